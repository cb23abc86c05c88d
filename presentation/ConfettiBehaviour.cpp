/*
 * Plays the particle system on its own object each time TutorialController raises its Confetti
 * event, listening only between OnEnable and OnDisable.
 */
#include "presentation/ConfettiBehaviour.h"

#include "presentation/TutorialController.h"

namespace Vantrel::Quarrow {

void ConfettiBehaviour::Awake() {
    _particles.Reset(GetComponent<engine::ParticleSystem>());
}

void ConfettiBehaviour::OnEnable() {
    TutorialController::Confetti.Add(this, &ConfettiBehaviour::Pop);
}

void ConfettiBehaviour::OnDisable() {
    TutorialController::Confetti.Remove(this, &ConfettiBehaviour::Pop);
}

void ConfettiBehaviour::Pop() {
    if (engine::ParticleSystem* particles = _particles.Get()) particles->Play();
}

} // namespace Vantrel::Quarrow
