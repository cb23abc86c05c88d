#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/RememberedLookup.h"
#include "engine/components/Ui.h"

#include <glm/glm.hpp>

#include <vector>

namespace Vantrel::Quarrow {

class PlayerBehaviour;

// The money counter's reward: on a sale, coins fly from the character to the counter's coin, a "+N" rises
// beside the counter and the counter swells for a moment as each coin lands. Settled() says when all that is
// over and the money has stood still for a moment, so that a camera move can wait for the payoff to be seen.
class MoneyFeedback : public engine::Component {
public:
    bool Settled() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<MoneyFeedback>& t);

private:
    struct Coin {
        engine::Ref<engine::UiImage> image;
        engine::RememberedComponent<engine::UiRect> rect; // the image's
        glm::vec2 from{0.0f};                             // reference pixels
        float age = 0.0f;                                 // seconds; below zero: not yet set off
        bool flying = false;
    };

    void OnSell();
    void Launch(int coins);
    void StepCoins(float dt, glm::vec2 to);
    void StepPulse(float dt);
    void StepPlus(float dt);
    float CanvasScale();

    engine::Ref<engine::UiImage> _coinIcon; // where the coins land
    engine::Ref<engine::UiRect> _counter;   // swells as they land
    engine::Ref<engine::UiText> _plusText;  // "+N"
    int _maxCoins = 6;
    float _coinValue = 10.0f; // money a flying coin stands for, up to _maxCoins
    float _flightSeconds = 0.55f;
    float _coinStagger = 0.06f; // seconds between two coins of one sale
    float _coinSize = 30.0f;    // reference pixels
    float _pulseSeconds = 0.22f;
    float _pulseGrowth = 0.12f; // of the counter's size, at the height of a pulse
    float _plusSeconds = 0.9f;
    float _plusRise = 34.0f;     // reference pixels
    float _settleSeconds = 0.3f; // the money stands still this long before the counter counts as settled

    // Looked up every frame: the canvas above, the coin icon's and the "+N" text's rectangles.
    engine::RememberedComponentInParent<engine::Canvas> _canvas;
    engine::RememberedComponent<engine::UiRect> _iconRect;
    engine::RememberedComponent<engine::UiRect> _plusRect;
    std::vector<Coin> _flights;
    engine::Ref<PlayerBehaviour> _player;
    bool _salePending = false;
    bool _started = false;
    int _lastMoney = 0;
    float _sinceChange = 1e9f;
    float _pulse = 0.0f; // seconds left
    glm::vec2 _counterMin{0.0f}, _counterMax{0.0f};
    float _plusAge = 1e9f;
    int _plusAmount = 0;
    glm::vec2 _plusMin{0.0f}, _plusMax{0.0f};
};

} // namespace Vantrel::Quarrow
