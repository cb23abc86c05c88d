#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "runner/IObstacle.h"

namespace engine {
class Collider;
} // namespace engine

namespace Vantrel::Quarrow {

// A barrier across part of a runner track. Running into it ends the run; the barrier itself tips over.
class Barrier : public engine::Component, public Kestrum::IObstacle {
public:
    bool Tackled() const { return _tackled; }

    // Tips the barrier over forwards, once.
    void Tackle() override;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<Barrier>& t) {
        t.Field("_tipAngle", &Barrier::_tipAngle).Field("_tipSeconds", &Barrier::_tipSeconds);
    }

private:
    float _tipAngle = 80.0f;
    float _tipSeconds = 0.4f;
    bool _tackled = false;
};

} // namespace Vantrel::Quarrow
