#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"

#include <cstdint>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

// A pad that takes a price from the player's money bit by bit while the player stands on it, and fires
// when the whole price is paid. It does not know what it sells: its owner sets the price and listens.
class TaskUpgrade : public engine::Component {
public:
    // Fired when the pad has been paid in full.
    engine::Event<> UpgradeLevel;

    bool Max() const { return _max; }
    // At max nothing is for sale: the label reads "MAX" and the fill is empty.
    void SetMax(bool max);

    // Starts a new purchase at this price; the delay and the payment time start again, the arming stays.
    void SetCost(int cost);
    void UpdateText();

    int GetUpgradeCost() const { return UpgradeCost; }
    int GetRemainingCost() const { return RemainingCost; }
    float GetWaitTimer() const { return WaitTimer; }
    float GetRemainingTimer() const { return RemainingTimer; }
    float GetPercentage() const { return Percentage; }
    bool GetSet() const { return Set; }
    // Everything this pad has ever drawn from the player's money, for tools that look over a game.
    std::int64_t Taken() const { return _taken; }

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<TaskUpgrade>& t) {
        t.Field("_fillImage", &TaskUpgrade::_fillImage).Field("_upgradeText", &TaskUpgrade::_upgradeText);
    }

protected:
    virtual void Invoke();

    int UpgradeCost = 0;
    int RemainingCost = 0;
    float WaitTimer = 0.0f;
    float RemainingTimer = 0.0f;
    float Percentage = 0.0f;
    bool Set = false;

private:
    static float PaymentDuration();
    void PaymentStep(float step);

    bool _max = false;
    engine::Ref<engine::UiImage> _fillImage;
    engine::Ref<engine::TextLabel> _upgradeText;
    int _previousCost = 0;
    // Taken towards the purchase in progress, held by the game manager until the purchase completes.
    int _held = 0;
    std::int64_t _taken = 0;
    void ReleaseHeld();
};

} // namespace Vantrel::Quarrow
