/*
 * Shows a sale as coins flying from the character to the money counter, a swelling of the counter
 * and a rising "+amount" text. The Sell event only sets a flag; LateUpdate compares the money with
 * the previous frame's and launches the effects when a rise and the flag meet in one frame. It
 * then steps coins, counter and text in that order, since a landing coin starts the counter's
 * pulse. Coins come from a pool created once in Awake.
 */
#include "presentation/MoneyFeedback.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Cameras.h"
#include "facilities/SellBehaviour.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel::Quarrow {
namespace {

constexpr float kPi = 3.14159265f;
constexpr glm::vec4 kCoinColor{1.0f, 0.8f, 0.15f, 1.0f};
// Where on the character the coins leave from, world units above its feet.
constexpr float kCoinsFromHeight = 1.8f;

} // namespace

float MoneyFeedback::CanvasScale() {
    const engine::Canvas* canvas = _canvas.Get(Object());
    return std::max(canvas ? canvas->ScaleFactor() : 1.0f, 1e-4f);
}

void MoneyFeedback::Reflect(engine::TypeBuilder<MoneyFeedback>& t) {
    t.Field("_coinIcon", &MoneyFeedback::_coinIcon)
        .Field("_counter", &MoneyFeedback::_counter)
        .Field("_plusText", &MoneyFeedback::_plusText)
        .Field("_maxCoins", &MoneyFeedback::_maxCoins)
        .Field("_coinValue", &MoneyFeedback::_coinValue)
        .Field("_flightSeconds", &MoneyFeedback::_flightSeconds)
        .Field("_coinStagger", &MoneyFeedback::_coinStagger)
        .Field("_coinSize", &MoneyFeedback::_coinSize)
        .Field("_pulseSeconds", &MoneyFeedback::_pulseSeconds)
        .Field("_pulseGrowth", &MoneyFeedback::_pulseGrowth)
        .Field("_plusSeconds", &MoneyFeedback::_plusSeconds)
        .Field("_plusRise", &MoneyFeedback::_plusRise)
        .Field("_settleSeconds", &MoneyFeedback::_settleSeconds);
}

// A coin still waiting for its staggered start already counts as flying. Spending restarts the
// quiet time as well, because any change of the money resets _sinceChange.
bool MoneyFeedback::Settled() const {
    const bool flying = std::any_of(_flights.begin(), _flights.end(), [](const Coin& c) { return c.flying; });
    return !flying && _pulse <= 0.0f && _sinceChange >= _settleSeconds;
}

void MoneyFeedback::Awake() {
    engine::Scene* scene = Object().OwnerScene();
    if (!scene) return;
    // The pool's size is fixed here; a later change of _maxCoins adds no coins. A negative value
    // gives an empty pool.
    _flights.resize(static_cast<std::size_t>(std::max(_maxCoins, 0)));
    for (Coin& coin : _flights) {
        engine::GameObject* o = scene->CreateObject("Flying Coin", &Object());
        auto* rect = o->AddComponent<engine::UiRect>();
        rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
        auto* image = o->AddComponent<engine::UiImage>();
        image->Color = kCoinColor;
        image->Icon = "coin";
        o->SetActive(false);
        coin.image.Reset(image);
    }
    // The resting offsets are remembered because StepPulse and StepPlus compute each frame from
    // them; working from the current offsets would make the rectangles drift.
    if (const engine::UiRect* counter = _counter.Get()) {
        _counterMin = counter->OffsetMin;
        _counterMax = counter->OffsetMax;
    }
    if (engine::UiText* plus = _plusText.Get()) {
        plus->SetText("");
        if (const auto* rect = plus->Object().GetComponent<engine::UiRect>()) {
            _plusMin = rect->OffsetMin;
            _plusMax = rect->OffsetMax;
        }
    }
}

void MoneyFeedback::OnEnable() {
    SellBehaviour::Sell.Add(this, &MoneyFeedback::OnSell);
}

void MoneyFeedback::OnDisable() {
    SellBehaviour::Sell.Remove(this, &MoneyFeedback::OnSell);
}

void MoneyFeedback::OnSell() {
    // The event carries no amount. Several sales in one frame therefore show as one sum, taken
    // from the change of the money.
    _salePending = true;
}

// Reuses idle coins from the pool; when fewer are free than asked for, the rest are left out. With
// no camera, player or screen point no coins fly, but the caller still shows the amount.
void MoneyFeedback::Launch(int coins) {
    if (!_player) _player.Reset(Object().OwnerScene()->FindObjectOfType<PlayerBehaviour>());
    const engine::Camera* camera = engine::Camera::Main();
    const PlayerBehaviour* player = _player.Get();
    if (!camera || !player) return;
    const auto at =
        camera->WorldToScreenPoint(player->Object().Position() + glm::vec3(0.0f, kCoinsFromHeight, 0.0f));
    if (!at) return;
    const glm::vec2 from = *at / CanvasScale();
    int launched = 0;
    for (Coin& coin : _flights) {
        if (launched >= coins) break;
        if (coin.flying) continue;
        // Spreads successive coins over three columns at -12, 0 and 12 units.
        coin.from = from + glm::vec2(static_cast<float>(launched % 3 - 1) * 12.0f, 0.0f);
        // A negative age is the waiting time: with a stagger of 0.05 s the third coin starts at
        // -0.1 s.
        coin.age = -_coinStagger * static_cast<float>(launched);
        coin.flying = true;
        ++launched;
    }
}

void MoneyFeedback::StepCoins(float dt, glm::vec2 to) {
    for (Coin& coin : _flights) {
        engine::UiImage* image = coin.image.Get();
        if (!image || !coin.flying) continue;
        coin.age += dt;
        const float u = std::clamp(coin.age / std::max(_flightSeconds, 1e-3f), 0.0f, 1.0f);
        if (coin.age >= _flightSeconds) {
            coin.flying = false;
            image->Object().SetActive(false);
            // Each landing restarts the pulse at full length, even when one is already running.
            _pulse = _pulseSeconds;
            continue;
        }
        // Coins stay hidden until their wait is over.
        image->Object().SetActive(coin.age >= 0.0f);
        // An arc that first rises and leans outwards, then speeds into the counter.
        const float e = u * u * (3.0f - 2.0f * u);
        // Control point of a quadratic Bezier curve. At e = 0.5 the coin's place is a quarter
        // start, half this point and a quarter target.
        const glm::vec2 bend = coin.from + glm::vec2(60.0f, 90.0f);
        const glm::vec2 p = (1.0f - e) * (1.0f - e) * coin.from + 2.0f * (1.0f - e) * e * bend + e * e * to;
        // Shrinks the coin to 65% of its size by landing, so a coin of 40 arrives as 26.
        const float half = _coinSize * (1.0f - 0.35f * u) * 0.5f;
        engine::UiRect* rect = coin.rect.Get(image->Object());
        if (!rect) continue;
        rect->OffsetMin = p - half;
        rect->OffsetMax = p + half;
    }
}

void MoneyFeedback::StepPulse(float dt) {
    engine::UiRect* counter = _counter.Get();
    if (!counter) return;
    _pulse = std::max(_pulse - dt, 0.0f);
    const float u = _pulseSeconds > 0.0f ? 1.0f - _pulse / _pulseSeconds : 1.0f;
    // Half a sine wave: no growth at the start, the full _pulseGrowth midway, and back to none.
    // With no pulse left the counter gets its resting size exactly.
    const float grow = _pulse > 0.0f ? _pulseGrowth * std::sin(kPi * u) : 0.0f;
    // Growing about the centre keeps the counter in place while it swells.
    const glm::vec2 centre = (_counterMin + _counterMax) * 0.5f;
    const glm::vec2 half = (_counterMax - _counterMin) * 0.5f * (1.0f + grow);
    counter->OffsetMin = centre - half;
    counter->OffsetMax = centre + half;
}

void MoneyFeedback::StepPlus(float dt) {
    engine::UiText* plus = _plusText.Get();
    if (!plus) return;
    _plusAge += dt;
    if (_plusAge >= _plusSeconds) {
        plus->SetText("");
        // Cleared with the text, so the next sale starts a new sum.
        _plusAmount = 0;
        return;
    }
    const float u = _plusAge / _plusSeconds;
    plus->SetText("+" + std::to_string(_plusAmount));
    // Opaque for the first 70% of its life, then fading evenly: at u = 0.85 the alpha is 0.5.
    plus->Color.w = u < 0.7f ? 1.0f : 1.0f - (u - 0.7f) / 0.3f;
    plus->OutlineColor.w = plus->Color.w;
    if (engine::UiRect* rect = _plusRect.Get(plus->Object())) {
        // Rises fast and slows down: half the time covers three quarters of _plusRise.
        const glm::vec2 up(0.0f, _plusRise * (1.0f - (1.0f - u) * (1.0f - u)));
        rect->OffsetMin = _plusMin + up;
        rect->OffsetMax = _plusMax + up;
    }
}

void MoneyFeedback::LateUpdate() {
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    if (!game) return;
    const int money = game->MoneyAmount();
    // The first frame only takes the current money as the baseline, so a balance that is already
    // there is not shown as income.
    if (!_started) {
        _started = true;
        _lastMoney = money;
    }
    const float dt = engine::Time::DeltaTime();
    const int delta = money - _lastMoney;
    _lastMoney = money;
    _sinceChange = delta != 0 ? 0.0f : _sinceChange + dt;
    // Both are needed: money gained without a sale starts no effect, and neither does a sale that
    // leaves the total no higher.
    if (delta > 0 && _salePending) {
        // Rounds up, so a coin value of 5 turns a gain of 12 into 3 coins, and even the smallest
        // gain sends one.
        const int coins =
            std::clamp(static_cast<int>(std::ceil(static_cast<float>(delta) / _coinValue)), 1, _maxCoins);
        Launch(coins);
        // A gain while the text is still showing adds to it: 10 and then 5 read "+15", with the
        // display time started afresh.
        _plusAmount = _plusAge < _plusSeconds ? _plusAmount + delta : delta;
        _plusAge = 0.0f;
    }
    // Dropped every frame, so a sale is not matched with a rise in some later frame.
    _salePending = false;

    const float scale = CanvasScale();
    // The target is worked out anew each frame, so coins in flight follow the icon if the layout
    // moves it.
    glm::vec2 to(0.0f);
    if (const engine::UiImage* icon = _coinIcon.Get())
        if (const engine::UiRect* rect = _iconRect.Get(icon->Object())) to = rect->Rect().Center() / scale;
    StepCoins(dt, to);
    StepPulse(dt);
    StepPlus(dt);
}

} // namespace Vantrel::Quarrow
