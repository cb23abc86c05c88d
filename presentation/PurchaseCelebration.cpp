/*
 * Plays a particle burst and a scale bounce when a task or a refinery reports its activation. The
 * handlers are subscribed only while the component is enabled, and both lead to Celebrate, which
 * fires the burst at once and leaves the bounce to a routine that first waits out the rise. All
 * purchases share the one burst object, which is moved to the latest building.
 */
#include "presentation/PurchaseCelebration.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TweenSystem.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/TaskBehaviour.h"

namespace Vantrel::Quarrow {

void PurchaseCelebration::Reflect(engine::TypeBuilder<PurchaseCelebration>& t) {
    t.Field("_burst", &PurchaseCelebration::_burst)
        .Field("_burstHeight", &PurchaseCelebration::_burstHeight)
        .Field("_squash", &PurchaseCelebration::_squash)
        .Field("_bounceSeconds", &PurchaseCelebration::_bounceSeconds);
}

void PurchaseCelebration::OnEnable() {
    TaskBehaviour::TaskActivated.Add(this, &PurchaseCelebration::OnTaskActivated);
    RefineryBehaviour::Activated.Add(this, &PurchaseCelebration::OnRefineryActivated);
}

// Mirrors OnEnable pair by pair: a handler added there must be removed here too, or the static
// event would keep calling a disabled component.
void PurchaseCelebration::OnDisable() {
    TaskBehaviour::TaskActivated.Remove(this, &PurchaseCelebration::OnTaskActivated);
    RefineryBehaviour::Activated.Remove(this, &PurchaseCelebration::OnRefineryActivated);
}

void PurchaseCelebration::OnTaskActivated(TaskBehaviour* task) {
    if (task) Celebrate(task->Object(), task->GetStructure(), TaskBehaviour::ActivateDuration);
}

void PurchaseCelebration::OnRefineryActivated(RefineryBehaviour* refinery) {
    if (refinery)
        Celebrate(refinery->Object(), refinery->GetStructure(), RefineryBehaviour::ActivateDuration);
}

void PurchaseCelebration::Celebrate(engine::GameObject& building, engine::GameObject* structure,
                                    float riseSeconds) {
    if (engine::ParticleSystem* burst = _burst.Get()) {
        burst->Object().SetPosition(building.Position() + glm::vec3(0.0f, _burstHeight, 0.0f));
        burst->Play();
    }
    // The routine outlives this call by the whole rise, so it gets a Ref and looks the structure
    // up again after the wait. Without a structure there is only the burst.
    if (structure) StartRoutine(Bounce(engine::Ref<engine::GameObject>(structure), riseSeconds));
}

engine::Routine PurchaseCelebration::Bounce(engine::Ref<engine::GameObject> structure, float after) {
    // After the building has risen, so that its own rise is not cut short.
    co_await engine::WaitForSeconds{after};
    engine::GameObject* o = structure.Get();
    engine::Scene* scene = Object().OwnerScene();
    if (!o || !scene) co_return;
    // Wider and flatter: a squash of 0.1 gives a scale of (1.1, 0.9, 1.1).
    const glm::vec3 wide(1.0f + _squash, 1.0f - _squash, 1.0f + _squash);
    // The squash takes 30% of the time and the return 70%: 0.105 and 0.245 of 0.35 seconds. The
    // end scale is exactly one, so the structure is expected to rest at one.
    scene->Tweens()
        .Sequence(o)
        .Append(scene->Tweens().Scale(*o, wide, _bounceSeconds * 0.3f))
        .Append(scene->Tweens()
                    .Scale(*o, glm::vec3(1.0f), _bounceSeconds * 0.7f)
                    .SetEase(engine::Ease::OutBounce));
}

} // namespace Vantrel::Quarrow
