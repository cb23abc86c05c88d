#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/TweenSystem.h"
#include "engine/components/RememberedLookup.h"
#include "engine/components/Ui.h"

#include <string>

namespace Kestrum {
class GameManager;
}

namespace Vantrel::Quarrow {

// A trigger area on the ground with an on-screen panel: the panel slides into view while the player stands
// in the area and offers a level and a speed purchase. It buys nothing itself: a press raises an event,
// and the owner pays, applies the upgrade and hands the new level and the next price back.
class TaskUpgradeUI : public engine::Component {
public:
    static constexpr float SlideDuration = 0.4f;

    engine::Event<> UpgradeLevel;
    engine::Event<> UpgradeSpeed;

    int Level() const { return _level; }
    int LevelCost() const { return _levelCost; }
    bool LevelMax() const { return _levelMax; }
    void SetLevelMax(bool levelMax);
    int SpeedLevel() const { return _speedLevel; }
    int SpeedCost() const { return _speedCost; }
    bool SpeedMax() const { return _speedMax; }
    void SetSpeedMax(bool speedMax);
    // True once fully open; presses count only then.
    bool IsOpen() const { return _active; }

    void SetLevel(int level, int levelCost);
    void SetSpeedLevel(int speedLevel, int speedCost);
    void ToggleUpgradePanel(bool active);
    void ClosePanel();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    virtual void UpdateLevelText();
    virtual void UpdateSpeedText();
    virtual void OnUpgradeLevel();
    virtual void OnUpgradeSpeed();

    static void Reflect(engine::TypeBuilder<TaskUpgradeUI>& t);

private:
    float PanelHeight() const;
    float ClosedHeight() const;
    void SlideTo(float height, bool opening);
    // A buy button's colour and its price's outline as the data gives them.
    struct RowLook {
        glm::vec4 button{1.0f};
        glm::vec4 outline{0.0f, 0.0f, 0.0f, 1.0f};
    };
    void ApplyPriceColour(const Kestrum::GameManager* game, engine::UiText* text, int cost, bool max,
                          engine::GameObject* button, engine::RememberedComponent<engine::UiImage>& imageOf,
                          const RowLook& look) const;

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::UiRect> _upgradePanel;
    engine::Ref<engine::UiRect> _closedPos;
    engine::Ref<engine::GameObject> _levelButton;
    engine::Ref<engine::UiText> _levelText;
    engine::Ref<engine::UiText> _levelCostText;
    engine::Ref<engine::GameObject> _speedButton;
    engine::Ref<engine::UiText> _speedText;
    engine::Ref<engine::UiText> _speedCostText;
    // Additions: a caption naming whose upgrades these are, and, so that an unaffordable price reads without
    // telling red from green, a dark button under it and a light outline round it.
    engine::Ref<engine::UiText> _caption;
    std::string _captionText;
    glm::vec4 _unaffordableButtonColor{0.24f, 0.25f, 0.3f, 1.0f};
    glm::vec4 _unaffordableOutlineColor{1.0f, 1.0f, 1.0f, 1.0f};
    RowLook _levelLook;
    RowLook _speedLook;
    // The buy buttons' images, coloured every frame.
    engine::RememberedComponent<engine::UiImage> _levelButtonImage;
    engine::RememberedComponent<engine::UiImage> _speedButtonImage;
    bool _active = false;
    engine::Tween _panelTween;
    float _panelYPosition = 0.0f;
    int _level = 0;
    int _levelCost = 0;
    bool _levelMax = false;
    int _speedLevel = 0;
    int _speedCost = 0;
    bool _speedMax = false;
};

} // namespace Vantrel::Quarrow
