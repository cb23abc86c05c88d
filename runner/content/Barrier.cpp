#include "runner/content/Barrier.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/TweenSystem.h"
#include "engine/components/Collider.h"
#include "runner/RunnerPlayerBehaviour.h"

namespace Vantrel::Quarrow {

void Barrier::Tackle() {
    if (_tackled) return;
    _tackled = true;
    // About the local x axis, so that the top falls away from a runner coming along +z.
    if (engine::Scene* scene = Object().OwnerScene())
        scene->Tweens()
            .RotateBy(Object(), _tipAngle, {1.0f, 0.0f, 0.0f}, _tipSeconds)
            .SetEase(engine::Ease::OutBounce);
}

// The runner ends its run on the contact and leaves the barrier to react.
void Barrier::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().GetComponent<Kestrum::Runner::RunnerPlayerBehaviour>()) Tackle();
}

} // namespace Vantrel::Quarrow
