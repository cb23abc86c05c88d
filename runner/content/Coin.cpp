/*
 * Spins the coin's model until the coin is picked up, then hides it, plays the burst, reports the
 * value through Collected and destroys the object. The spin has no end of its own, so both Pickup
 * and OnDestroy kill it.
 */
#include "runner/content/Coin.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"

namespace Vantrel::Quarrow {

void Coin::Reflect(engine::TypeBuilder<Coin>& t) {
    t.Field("_value", &Coin::_value)
        .Field("_model", &Coin::_model)
        .Field("_burst", &Coin::_burst)
        .Field("_spinSeconds", &Coin::_spinSeconds);
}

void Coin::Start() {
    engine::GameObject* model = _model.Get();
    engine::Scene* scene = Object().OwnerScene();
    if (!model || !scene || _spinSeconds <= 0.0f) return;
    // Linear easing keeps the speed even where one full turn runs into the next.
    _spin = scene->Tweens()
                .RotateBy(*model, 360.0f, {0.0f, 1.0f, 0.0f}, _spinSeconds)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1);
}

void Coin::OnDestroy() {
    _spin.Kill();
}

void Coin::Pickup() {
    if (_taken) return;
    _taken = true;
    // No second contact while the burst plays.
    for (engine::Collider* collider : Object().GetComponents<engine::Collider>())
        collider->SetEnabled(false);
    _spin.Kill();
    if (engine::GameObject* model = _model.Get()) model->SetActive(false);
    // Puts off the destruction for the burst's Lifetime; without a burst there is no delay.
    float linger = 0.0f;
    if (engine::ParticleSystem* burst = _burst.Get()) {
        burst->Play();
        linger = burst->Lifetime;
    }
    Collected.Raise(_value);
    if (engine::Scene* scene = Object().OwnerScene()) scene->Destroy(&Object(), linger);
}

} // namespace Vantrel::Quarrow
