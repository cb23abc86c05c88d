/*
 * Moves each worker of the crowd towards a numbered place behind the character on every physics
 * step. A worker's position in _workers is its place number, so adding appends a place and
 * removing shifts the later ones forward. Each step first measures how far the character turned,
 * derives the spread from that angle, and then blends every worker towards its spread place.
 */
#include "player/CrowdBehaviour.h"

#include "core/GameManager.h"
#include "engine/Time.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Quarrow {

void CrowdBehaviour::TakeTuning() {
    if (_tuned) return;
    // The flag is already set here, so without a game manager the defaults stay, and a maximum of
    // 0 makes AddActor refuse.
    _tuned = true;
    if (Kestrum::GameManager* game = Kestrum::GameManager::Instance()) {
        const GameConfig& config = game->Config();
        _spacing = config.CrowdSpacing;
        _maxActors = config.CrowdMaxActors;
        _rootCount = config.CrowdRootLength > 0 ? config.CrowdRootLength : 1;
        _actorFollowSpeed = config.CrowdActorFollowSpeed;
    }
    // Starting from the real heading keeps the first step from reading the default +z as a turn.
    _prevForward = Object().Forward();
}

void CrowdBehaviour::Start() {
    TakeTuning();
}

float CrowdBehaviour::AntiCoriolisMultiplier() const {
    return 1.0f + std::max(_centrifugalEffect * _angleDelta, 0.0f);
}

bool CrowdBehaviour::AddActor(Worker* worker) {
    TakeTuning();
    if (!worker || static_cast<int>(_workers.size()) >= _maxActors) return false;
    _workers.emplace_back(worker);
    return true;
}

void CrowdBehaviour::AddActorImmediate(Worker* worker) {
    if (!worker) return;
    TakeTuning();
    // The size before the append is the place number the worker is about to get.
    worker->Object().SetPosition(Target(static_cast<int>(_workers.size()), 1.0f));
    worker->Object().SetRotation(Object().Rotation());
    worker->SetRunning(false);
    _workers.emplace_back(worker);
}

bool CrowdBehaviour::RemoveActor(Worker* worker) {
    if (_workers.empty()) return false;
    const auto it = std::find(_workers.begin(), _workers.end(), engine::Ref<Worker>(worker));
    if (it == _workers.end()) return false;
    _workers.erase(it);
    return true;
}

glm::vec3 CrowdBehaviour::GetOffset(int index) const {
    // The front row is row _rootCount - 1 of a full triangle, so the rows before it are skipped.
    // With a root of 3, index 0 gives c = 3, r = 2, k = 0: one spacing left and one back. Index 3
    // gives c = 6, r = 3, k = 0: 1.5 left, one up and two back.
    const int c = index + Triangular(_rootCount - 1);
    int r = 0;
    while (Triangular(r + 1) <= c)
        ++r;
    const int k = c - Triangular(r);
    return {_spacing.x * (static_cast<float>(k) - static_cast<float>(r) / 2.0f),
            _spacing.y * static_cast<float>(r + 1 - _rootCount),
            -_spacing.z * static_cast<float>(r + 2 - _rootCount)};
}

glm::vec3 CrowdBehaviour::Target(int index, float spread) const {
    const engine::GameObject& self = Object();
    return self.Position() + spread * (self.Rotation() * (self.LossyScale() * GetOffset(index)));
}

void CrowdBehaviour::FixedUpdate() {
    if (_workers.empty()) return;
    const glm::vec3 f = Object().Forward();
    const float norms = std::sqrt(glm::dot(f, f) * glm::dot(_prevForward, _prevForward));
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp; a
    // zero-length heading counts as no turn.
    _angleDelta = norms < 1e-15f ? 0.0f
                                 : std::acos(std::clamp(glm::dot(f, _prevForward) / norms, -1.0f, 1.0f)) *
                                       engine::kRadToDeg;
    _prevForward = f;

    const float spread = AntiCoriolisMultiplier();
    const float dt = engine::Time::DeltaTime();
    const glm::quat rotation = Object().Rotation();
    for (std::size_t i = 0; i < _workers.size(); ++i) {
        Worker* worker = _workers[i].Get();
        if (!worker) continue;
        engine::GameObject& body = worker->Object();
        const glm::vec3 target = Target(static_cast<int>(i), spread);
        const glm::vec3 position = body.Position();
        const float d = glm::distance(position, target);
        // Without dividing by the follow speed, so a follow speed of 0 cannot divide by zero.
        const float t = std::clamp((_actorFollowSpeed + _antiCoriolisEffect * d) * dt, 0.0f, 1.0f);
        // With follow speed 5, effect 2, distance 1.5 and a step of 0.02, t is 0.16. The cap of 1
        // keeps a worker from overshooting.
        body.SetPosition(position + (target - position) * t);
        body.SetRotation(rotation);
        worker->SetRunning(d > 0.1f);
    }
}

} // namespace Vantrel::Quarrow
