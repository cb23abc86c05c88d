#include "presentation/PadArmingCue.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "facilities/TaskUpgrade.h"

#include <algorithm>

namespace Vantrel::Quarrow {

namespace {

// The pad counts in physics steps and the screen draws frames, which need not alternate: the ring stays
// lit this long after the last count so that it does not flicker.
constexpr float kHold = 0.1f;
// Lit at once to this share of the lit colour, the rest coming as the wait runs out.
constexpr float kFirstGlow = 0.4f;
constexpr float kGrowth = 0.08f; // the ring's growth when fully lit

} // namespace

void PadArmingCue::Reflect(engine::TypeBuilder<PadArmingCue>& t) {
    t.Field("_pad", &PadArmingCue::_pad)
        .Field("_ring", &PadArmingCue::_ring)
        .Field("_litColor", &PadArmingCue::_litColor);
}

void PadArmingCue::Start() {
    if (!_pad.Get()) _pad = Object().GetComponent<TaskUpgrade>();
    if (engine::MeshRenderer* ring = _ring.Get()) {
        if (!ring->Materials.empty()) _ringColor = ring->Materials[0].color;
        _ringScale = ring->Object().LocalScale();
    }
    if (const TaskUpgrade* pad = _pad.Get()) {
        _lastWait = pad->GetWaitTimer();
        _lastPayment = pad->GetRemainingTimer();
        _delay = _lastWait;
    }
}

void PadArmingCue::LateUpdate() {
    const TaskUpgrade* pad = _pad.Get();
    engine::MeshRenderer* ring = _ring.Get();
    if (!pad || !ring || ring->Materials.empty()) return;

    const float wait = pad->GetWaitTimer();
    const float payment = pad->GetRemainingTimer();
    _delay = std::max(_delay, wait);
    const bool counted = wait < _lastWait || payment < _lastPayment;
    _lastWait = wait;
    _lastPayment = payment;
    _sinceMoved = counted ? 0.0f : _sinceMoved + engine::Time::FrameDeltaTime();

    float glow = 0.0f;
    if (pad->GetSet() && !pad->Max() && _sinceMoved <= kHold) {
        const float waited = _delay > 0.0f ? std::clamp(1.0f - wait / _delay, 0.0f, 1.0f) : 1.0f;
        glow = kFirstGlow + (1.0f - kFirstGlow) * waited;
    }
    ring->Materials[0].color = glm::mix(_ringColor, _litColor, glow);
    ring->Object().SetLocalScale(_ringScale * (1.0f + kGrowth * glow));
}

} // namespace Vantrel::Quarrow
