/*
 * Adds up coin values from a static event while enabled, zeroes the sum on level load, and
 * rewrites both texts after each change.
 */
#include "runner/content/CoinCounter.h"

#include "core/GameManager.h"
#include "runner/content/Coin.h"

#include <string>

namespace Vantrel::Quarrow {

void CoinCounter::OnEnable() {
    Coin::Collected.Add(this, &CoinCounter::OnCollected);
    Kestrum::GameManager::LevelLoaded.Add(this, &CoinCounter::OnLevelLoaded);
    Show();
}

void CoinCounter::OnDisable() {
    Coin::Collected.Remove(this, &CoinCounter::OnCollected);
    // Both events are static and can outlive this component, so each Add needs its matching
    // Remove.
    Kestrum::GameManager::LevelLoaded.Remove(this, &CoinCounter::OnLevelLoaded);
}

void CoinCounter::OnCollected(int value) {
    _count += value;
    Show();
}

// Each track is a new run.
void CoinCounter::OnLevelLoaded() {
    _count = 0;
    Show();
}

void CoinCounter::Show() {
    if (engine::UiText* text = _text.Get()) text->SetText(std::to_string(_count));
    if (engine::UiText* summary = _summaryText.Get()) {
        std::string line = _summaryFormat;
        // Only the first {0} is replaced: "{0} coins" at 12 gives "12 coins"; a format without it
        // shows unchanged.
        if (const auto at = line.find("{0}"); at != std::string::npos)
            line.replace(at, 3, std::to_string(_count));
        summary->SetText(line);
    }
}

} // namespace Vantrel::Quarrow
