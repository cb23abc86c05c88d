#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "navigation/Worker.h"

#include <vector>

#include <glm/glm.hpp>

namespace Vantrel::Quarrow {

// Places the carried workers in a wedge behind the character: a front row of _rootCount places, each row
// behind one place wider. The formation spreads while the character turns, and a worker far from its
// place closes in faster than one near it. It only places workers; it never owns them.
class CrowdBehaviour : public engine::Component {
public:
    // Spread factor of the formation for the last physics step.
    float AntiCoriolisMultiplier() const;

    // Refused when the crowd already holds _maxActors; the worker then glides to its place.
    bool AddActor(Worker* worker);
    // Puts the worker on its place at once, with no maximum test (restoring a saved crowd).
    void AddActorImmediate(Worker* worker);
    // The workers behind it move up one place each.
    bool RemoveActor(Worker* worker);

    const std::vector<engine::Ref<Worker>>& Workers() const { return _workers; }
    // The place of an index in the character's own frame (x right, y up, z forward).
    glm::vec3 GetOffset(int index) const;
    int RootCount() const { return _rootCount; }
    float AngleDelta() const { return _angleDelta; }

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<CrowdBehaviour>& t) {
        t.Field("_centrifugalEffect", &CrowdBehaviour::_centrifugalEffect)
            .Field("_antiCoriolisEffect", &CrowdBehaviour::_antiCoriolisEffect);
    }

private:
    static int Triangular(int x) { return x * (x + 1) / 2; }
    // The tuning values are taken on the first frame, or earlier when a worker arrives before it (a level
    // restoring its crowd may start before the character does).
    void TakeTuning();
    glm::vec3 Target(int index, float spread) const;

    glm::vec3 _spacing{1.0f};
    int _rootCount = 1;
    float _actorFollowSpeed = 0.0f;
    float _centrifugalEffect = 0.0f;
    float _antiCoriolisEffect = 0.0f;
    std::vector<engine::Ref<Worker>> _workers;
    float _angleDelta = 0.0f;
    glm::vec3 _prevForward{0.0f, 0.0f, 1.0f};
    int _maxActors = 0;
    bool _tuned = false;
};

} // namespace Vantrel::Quarrow
