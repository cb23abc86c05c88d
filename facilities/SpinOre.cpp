/*
 * Runs two endless tween sequences, one moving the first child up and down and one turning that
 * child's own first child. Start finds both objects and starts the loops, and OnDestroy stops
 * them, since they would never finish by themselves. A missing child simply leaves its sequence
 * out.
 */
#include "facilities/SpinOre.h"

#include "engine/Scene.h"
#include "engine/math/Math.h"

namespace Vantrel::Quarrow {

namespace {

constexpr float kRiseHeight = 0.1f;
constexpr float kTurnDegrees = 180.0f;

} // namespace

void SpinOre::Start() {
    engine::GameObject& piece = Object();
    _ore.Reset(piece.ChildCount() > 0 ? piece.Child(0) : nullptr);
    _pivot.Reset(_ore && _ore->ChildCount() > 0 ? _ore->Child(0) : nullptr);
    engine::TweenSystem& tweens = piece.OwnerScene()->Tweens();
    // With the default duration of 2 seconds, the rise, the fall and each half turn take 1 second
    // apiece, so the pivot turns twice per bob.
    const float half = _duration * 0.5f;

    if (engine::GameObject* ore = _ore.Get()) {
        _moveSeq = tweens.Sequence(ore);
        _moveSeq.Append(tweens.MoveY(*ore, kRiseHeight, half, true).SetEase(engine::Ease::Linear))
            .Append(tweens.MoveY(*ore, 0.0f, half, true).SetEase(engine::Ease::Linear))
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1);
    }

    if (engine::GameObject* pivot = _pivot.Get()) {
        // Each repetition turns from the facing at the start again, not on from where the last one ended.
        const glm::quat start = pivot->LocalRotation();
        // The setter runs on every step of the tween, so it looks the pivot up through a Ref
        // instead of keeping a raw pointer.
        const engine::Ref<engine::GameObject> target(pivot);
        auto turn = tweens.Float(
            pivot, [] { return 0.0f; },
            [target, start](float degrees) {
                if (engine::GameObject* p = target.Get())
                    p->SetLocalRotation(start * engine::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}));
            },
            kTurnDegrees, half);
        _turnSeq = tweens.Sequence(pivot);
        _turnSeq.Append(turn.SetEase(engine::Ease::Linear)).SetEase(engine::Ease::Linear).SetLoops(-1);
    }
}

void SpinOre::OnDestroy() {
    _moveSeq.Kill();
    _turnSeq.Kill();
}

} // namespace Vantrel::Quarrow
