#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/TweenSystem.h"
#include "runner/ICollectible.h"

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace Vantrel::Quarrow {

// A spinning coin on a runner track. Picked up, it vanishes in a small burst and adds its value to the
// run's coin count; the mine's money is not touched.
class Coin : public engine::Component, public Kestrum::ICollectible {
public:
    // Raised with the coin's value when one is picked up.
    static inline engine::Event<int> Collected;

    bool Taken() const { return _taken; }

    void Pickup() override;

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<Coin>& t);

private:
    int _value = 1;
    engine::Ref<engine::GameObject> _model;
    engine::Ref<engine::ParticleSystem> _burst;
    // One turn takes this long; 0 keeps the coin still.
    float _spinSeconds = 1.5f;

    bool _taken = false;
    engine::Tween _spin;
};

} // namespace Vantrel::Quarrow
