/*
 * Draws a price from the player's money over time while the player stands in the trigger, then
 * raises an event for the owner. SetCost loads the price and both timers, entering arms the pad,
 * and each stay call first runs down the delay, then pays a share, and at the end disarms the pad
 * and calls Invoke. Money drawn so far is also reported to the game manager as held, until the
 * purchase completes or a new price replaces it.
 */
#include "facilities/TaskUpgrade.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/components/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel::Quarrow {

namespace {

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kUnaffordableEmphasis = 0.35f;

int PlayerMoney() {
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    return game ? game->MoneyAmount() : 0;
}

const GameConfig* Config() {
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    return game ? &game->Config() : nullptr;
}

} // namespace

void TaskUpgrade::SetMax(bool max) {
    _max = max;
    if (max) Percentage = 0.0f;
    UpdateText();
}

// Takes this pad's share out of the manager's held total without giving money back to the player.
// Zeroing _held makes a second call harmless, as when SetCost runs from the owner's handler just
// after completion.
void TaskUpgrade::ReleaseHeld() {
    if (_held == 0) return;
    if (Kestrum::GameManager* game = Kestrum::GameManager::Instance()) game->HoldInPayments(-_held);
    _held = 0;
}

void TaskUpgrade::SetCost(int cost) {
    // A new price ends the purchase in progress: what it took is spent.
    ReleaseHeld();
    UpgradeCost = cost;
    RemainingCost = cost;
    _previousCost = cost;
    Percentage = 0.0f;
    const GameConfig* config = Config();
    WaitTimer = config ? config->PlayerUpgradeDelay : 0.0f;
    RemainingTimer = config ? config->PlayerUpgradeDuration : 0.0f;
    UpdateText();
}

void TaskUpgrade::UpdateText() {
    if (engine::TextLabel* label = _upgradeText.Get())
        label->SetText(_max ? std::string("MAX") : std::to_string(RemainingCost));
    if (engine::UiImage* fill = _fillImage.Get()) fill->SetFillAmount(Percentage);
}

void TaskUpgrade::Update() {
    engine::TextLabel* label = _upgradeText.Get();
    if (!label) return;
    const bool unaffordable = RemainingCost > PlayerMoney();
    label->Color = unaffordable ? kRed : kWhite;
    label->OutlineColor = unaffordable ? kRed : kBlack;
    // What cannot be bought yet steps back, so that the prices within reach stand out.
    label->Emphasis = unaffordable ? kUnaffordableEmphasis : 1.0f;
}

void TaskUpgrade::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    Set = true;
    const GameConfig* config = Config();
    // Only the delay starts again on entry. RemainingTimer and RemainingCost keep their values, so
    // a player who left halfway goes on from there.
    WaitTimer = config ? config->PlayerUpgradeDelay : 0.0f;
}

void TaskUpgrade::OnTriggerStay(engine::Collider& other) {
    if (!other.Object().CompareTag("Player") || !Set) return;
    // The player must be able to cover the whole remainder, not just the next share; until then
    // even the delay stands still.
    if (PlayerMoney() < RemainingCost) return;
    if (_max) {
        Percentage = 0.0f;
        UpdateText();
        return;
    }
    const float step = engine::Time::DeltaTime();
    if (WaitTimer > 0.0f) {
        WaitTimer -= step;
        return;
    }
    // Without a payment time the whole price is still drawn, in one step, before the purchase completes.
    if (RemainingTimer > 0.0f || (PaymentDuration() <= 0.0f && RemainingCost > 0)) {
        PaymentStep(step);
        return;
    }
    // Disarmed before the event, because the owner may set the next price while handling it. The
    // player has to step in again to buy another level.
    Set = false;
    UpdateText();
    engine::Audio::Play(engine::Sound::Buy);
    // Paid in full: the money is spent, and the owner's purchase is saved as it handles the event.
    ReleaseHeld();
    Invoke();
}

float TaskUpgrade::PaymentDuration() {
    const GameConfig* config = Config();
    return config ? config->PlayerUpgradeDuration : 0.0f;
}

void TaskUpgrade::PaymentStep(float step) {
    const float duration = PaymentDuration();
    if (duration <= 0.0f) {
        Percentage = 1.0f;
    } else {
        // With a duration of 2 and 1.5 left, t is 0.75 and a quarter of the price is due. The
        // clamps keep the share between 0 and 1.
        const float t = RemainingTimer / duration;
        Percentage = t >= 0.0f ? 1.0f - std::min(t, 1.0f) : 1.0f;
    }
    // Rounding down keeps the price whole: at a quarter of 10, 7.5 becomes 7, so 3 is due if
    // nothing was drawn before. Taking the difference from the last paid remainder means fractions
    // do not add up to an error.
    RemainingCost = static_cast<int>(std::floor((1.0f - Percentage) * static_cast<float>(UpgradeCost)));
    const int amount = _previousCost - RemainingCost;
    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    // The timer moves on only when the spend succeeds, also for an amount of 0, which short steps
    // and the first one can give. After a refusal the next call works out the same share again.
    if (game && game->TrySpendMoney(amount)) {
        if (amount > 0) {
            engine::Audio::Play(engine::Sound::PayTick);
            game->HoldInPayments(amount);
            _held += amount;
            _taken += amount;
        }
        _previousCost = RemainingCost;
        RemainingTimer = duration <= 0.0f ? 0.0f : RemainingTimer - step;
    }
    UpdateText();
}

// The payment code calls only this, so a derived pad can override it to raise an event of its own.
void TaskUpgrade::Invoke() {
    if (UpgradeLevel.HasListeners()) UpgradeLevel.Raise();
}

} // namespace Vantrel::Quarrow
