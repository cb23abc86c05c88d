#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

// Where carried pieces become money: the player standing in its volume gives up one piece per deposit
// interval, gems first. The value is credited the moment the piece leaves the player; the piece then flies
// to the sell point and vanishes.
class SellBehaviour : public engine::Component {
public:
    // Shared by all sell points: a piece was taken and its value credited.
    static inline engine::Event<> Sell;

    int UnlockTier() const { return _unlockTier; }
    float CollectTimer() const { return _collectTimer; }

    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<SellBehaviour>& t) {
        t.Field("_unlockTier", &SellBehaviour::_unlockTier).Field("_sellPoint", &SellBehaviour::_sellPoint);
    }

private:
    int _unlockTier = 0;
    engine::Ref<engine::GameObject> _sellPoint;
    float _collectTimer = 0.0f;
};

} // namespace Vantrel::Quarrow
