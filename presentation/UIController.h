#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/TweenSystem.h"
#include "engine/components/Ui.h"

#include <glm/glm.hpp>

namespace Kestrum {

// The screen overlay: money counter, level label, the black cover shown while a level loads, the hint
// panel for a new player and the end-of-level panels with their percentage counter.
class UIController : public SingletonBehaviour<UIController> {
public:
    // Short form, rounded down: 9999, 10K, 999K, 1M, 2B.
    void SetMoneyText(int amount);
    // "Level 1" for index 0.
    void SetLevelText(int levelIndex);
    // Shows the cover at once, whatever its opacity.
    void ActivateBlackScreen();
    // Fades the cover's opacity to 1 or 0 over 0.25 seconds; the fade is never skipped, whatever
    // `immediate` says, and the cover's object stays active.
    void ToggleBlackScreen(bool active, bool immediate);
    void ToggleTutorialPanel(bool active);
    void ActivateEndgamePanel(bool success);
    // The reload button.
    void LoadButton();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIController>& t);

private:
    void ResetUI();
    void OnPressed(glm::vec3 position);
    engine::Routine EndGameRoutine(bool success);

    engine::Ref<engine::UiText> _moneyText;
    engine::Ref<engine::UiText> _levelText;
    engine::Ref<engine::UiImage> _blackScreen;
    engine::Ref<engine::GameObject> _endgamePanel;
    engine::Ref<engine::GameObject> _successPanel;
    engine::Ref<engine::GameObject> _failPanel;
    engine::Ref<engine::GameObject> _tutorialPanel;
    engine::Ref<engine::UiImage> _endgameFill;
    engine::Ref<engine::UiText> _endgameText;
    glm::vec3 _lunchBoxPos{0.0f};

    engine::Tween _blackScreenFade;
    engine::Routine::Id _endGameRoutine = 0;
    bool _subscribed = false;
};

} // namespace Kestrum
