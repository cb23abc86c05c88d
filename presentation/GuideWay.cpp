#include "presentation/GuideWay.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"

namespace Vantrel::Quarrow {
namespace {

float Ground(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace

void GuideWay::Forget() {
    _gathered = false;
    _planned = false;
}

void GuideWay::Gather(const engine::Scene& scene) {
    // What stops the character: solid colliders that nothing carries (workers and the character have bodies).
    std::vector<engine::Ref<engine::Collider>> solids;
    for (engine::Collider* c : scene.FindObjectsOfType<engine::Collider>(true))
        if (!c->IsTrigger && !c->Owner()->GetComponentInParent<engine::Rigidbody>()) solids.emplace_back(c);
    _solids = solids;
    _route.SetObstacles(std::move(solids));
    _gathered = true;
}

const std::vector<glm::vec3>& GuideWay::To(const engine::Scene& scene, glm::vec3 from, glm::vec3 to,
                                           float dt) {
    if (_gathered)
        for (const engine::Ref<engine::Collider>& solid : _solids)
            if (!solid.Get()) {
                _gathered = _planned = false;
                break;
            }
    if (!_gathered) Gather(scene);
    _sincePlan += dt;
    // A way planned a moment ago is kept while the character walks along it; now and then it is asked
    // again anyway, for a building shown or hidden since (the search itself answers at once when nothing
    // has changed).
    const bool targetMoved = !_planned || Ground(to, _to) > 0.25f;
    const bool startMoved = Ground(from, _from) > 0.25f;
    if (targetMoved || (startMoved && _sincePlan >= ReplanSeconds) || Ground(from, _from) > 2.0f ||
        _sincePlan >= 1.0f) {
        _way = _route.Way(from, to);
        _from = from;
        _to = to;
        _planned = true;
        _sincePlan = 0.0f;
    }
    _way.front() = from;
    _way.back() = to;
    return _way;
}

} // namespace Vantrel::Quarrow
