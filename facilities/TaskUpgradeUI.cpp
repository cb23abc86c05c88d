/*
 * Slides an upgrade panel in and out as the player enters and leaves a trigger area, and turns
 * button presses into events. Start records the open height and the original colours, and SlideTo
 * then moves the panel between the open height and a freshly measured closed one. The _active flag
 * gates presses: it is set when an opening slide finishes and cleared as soon as a closing one
 * begins. Levels and prices come in through the setters, which redraw their row, while Update
 * recolours the prices against the player's money.
 */
#include "facilities/TaskUpgradeUI.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/components/Collider.h"

#include <string>

namespace Vantrel::Quarrow {

namespace {
const glm::vec4 kAffordable{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kUnaffordable{1.0f, 0.0f, 0.0f, 1.0f};

// Falls back to 1 when there is no canvas or its factor is not positive, so that ClosedHeight can
// divide by the result.
float ScaleOf(const engine::UiRect& rect) {
    const auto* canvas = rect.Object().GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}
} // namespace

// Data refers to the fields and methods by these strings, so a renamed string no longer matches
// the data that uses it.
void TaskUpgradeUI::Reflect(engine::TypeBuilder<TaskUpgradeUI>& t) {
    t.Field("_panel", &TaskUpgradeUI::_panel)
        .Field("_upgradePanel", &TaskUpgradeUI::_upgradePanel)
        .Field("_closedPos", &TaskUpgradeUI::_closedPos)
        .Field("_levelButton", &TaskUpgradeUI::_levelButton)
        .Field("_levelText", &TaskUpgradeUI::_levelText)
        .Field("_levelCostText", &TaskUpgradeUI::_levelCostText)
        .Field("_speedButton", &TaskUpgradeUI::_speedButton)
        .Field("_speedText", &TaskUpgradeUI::_speedText)
        .Field("_speedCostText", &TaskUpgradeUI::_speedCostText)
        .Field("_caption", &TaskUpgradeUI::_caption)
        .Field("_captionText", &TaskUpgradeUI::_captionText)
        .Field("_unaffordableButtonColor", &TaskUpgradeUI::_unaffordableButtonColor)
        .Field("_unaffordableOutlineColor", &TaskUpgradeUI::_unaffordableOutlineColor)
        .Method("OnUpgradeLevel", &TaskUpgradeUI::OnUpgradeLevel)
        .Method("OnUpgradeSpeed", &TaskUpgradeUI::OnUpgradeSpeed)
        .Method("ClosePanel", &TaskUpgradeUI::ClosePanel);
}

// The sliding part's height is its Shift; the closed height is the Shift that puts its bottom edge level
// with the marker's, measured now so that a change of screen size is followed.
float TaskUpgradeUI::PanelHeight() const {
    const engine::UiRect* panel = _upgradePanel.Get();
    return panel ? panel->Shift.y : 0.0f;
}

float TaskUpgradeUI::ClosedHeight() const {
    const engine::UiRect* panel = _upgradePanel.Get();
    const engine::UiRect* closed = _closedPos.Get();
    if (!panel) return 0.0f;
    if (!closed) return panel->Shift.y;
    // Rect edges are scaled by the canvas and Shift is not, hence the division. With Shift 0, the
    // panel's bottom at 200, the marker's at -400 and a scale of 2, the result is -300. Halfway
    // down, at Shift -100 with the bottom at 0, it is still -300, so this can be measured in the
    // middle of a slide.
    return panel->Shift.y + (closed->Rect().min.y - panel->Rect().min.y) / ScaleOf(*panel);
}

void TaskUpgradeUI::Start() {
    _active = false;
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    // The open height has to be read before the next line moves the panel to its closed position.
    _panelYPosition = PanelHeight();
    if (engine::UiRect* sliding = _upgradePanel.Get()) sliding->Shift.y = ClosedHeight();
    if (engine::UiText* caption = _caption.Get()) caption->SetText(_captionText);
    // Reads the colours set up in the data before Update starts overwriting them; ApplyPriceColour
    // returns to these once a price is affordable. A missing button or label leaves the RowLook
    // defaults.
    const auto lookOf = [](const engine::Ref<engine::GameObject>& button,
                           const engine::Ref<engine::UiText>& price) {
        RowLook look;
        const engine::GameObject* o = button.Get();
        if (const auto* image = o ? o->GetComponent<engine::UiImage>() : nullptr) look.button = image->Color;
        if (const engine::UiText* text = price.Get()) look.outline = text->OutlineColor;
        return look;
    };
    _levelLook = lookOf(_levelButton, _levelCostText);
    _speedLook = lookOf(_speedButton, _speedCostText);
}

void TaskUpgradeUI::SlideTo(float height, bool opening) {
    // Stops the slide in progress first, so that two tweens never drive the same Shift in opposite
    // directions.
    _panelTween.Kill();
    engine::UiRect* sliding = _upgradePanel.Get();
    engine::Scene* scene = Object().OwnerScene();
    // The completion runs later, when this component may be gone, so it goes through a Ref and
    // checks it instead of capturing this.
    const engine::Ref<TaskUpgradeUI> self(this);
    auto finish = [self, opening] {
        TaskUpgradeUI* ui = self.Get();
        if (!ui) return;
        if (opening)
            ui->_active = true;
        else if (engine::GameObject* panel = ui->_panel.Get())
            panel->SetActive(false);
    };
    // With nothing to animate, the end state is applied at once, so the panel still opens or
    // closes.
    if (!sliding || !scene) {
        finish();
        return;
    }
    const engine::Ref<engine::UiRect> rect(sliding);
    // The getter reads the current Shift, so a slide reversed halfway carries on from where the
    // panel is.
    _panelTween = scene->Tweens()
                      .Float(
                          &sliding->Object(), [rect] { return rect ? rect->Shift.y : 0.0f; },
                          [rect](float y) {
                              if (rect) rect->Shift.y = y;
                          },
                          height, SlideDuration)
                      .OnComplete(finish);
}

void TaskUpgradeUI::ToggleUpgradePanel(bool active) {
    if (active) {
        // The panel is shown before it slides in, but on closing it is hidden only by the
        // completion in SlideTo, so that the slide out stays visible.
        if (engine::GameObject* panel = _panel.Get()) panel->SetActive(true);
        SlideTo(_panelYPosition, true);
    } else {
        _active = false;
        SlideTo(ClosedHeight(), false);
    }
}

void TaskUpgradeUI::ClosePanel() {
    // Does nothing while the panel is still opening or already closing. Leaving the area has no
    // such check and also turns back a panel that is still opening.
    if (_active) ToggleUpgradePanel(false);
}

void TaskUpgradeUI::OnTriggerEnter(engine::Collider& other) {
    if (other.Object().CompareTag("Player")) ToggleUpgradePanel(true);
}

void TaskUpgradeUI::OnTriggerExit(engine::Collider& other) {
    if (other.Object().CompareTag("Player")) ToggleUpgradePanel(false);
}

void TaskUpgradeUI::SetLevel(int level, int levelCost) {
    _level = level;
    _levelCost = levelCost;
    UpdateLevelText();
}

void TaskUpgradeUI::SetSpeedLevel(int speedLevel, int speedCost) {
    _speedLevel = speedLevel;
    _speedCost = speedCost;
    UpdateSpeedText();
}

void TaskUpgradeUI::SetLevelMax(bool levelMax) {
    _levelMax = levelMax;
    UpdateLevelText();
}

void TaskUpgradeUI::SetSpeedMax(bool speedMax) {
    _speedMax = speedMax;
    UpdateSpeedText();
}

void TaskUpgradeUI::UpdateLevelText() {
    if (engine::UiText* text = _levelText.Get())
        text->SetText(_levelMax ? "MAX" : "Level-" + std::to_string(_level));
    if (engine::UiText* text = _levelCostText.Get())
        text->SetText(_levelMax ? "MAX" : std::to_string(_levelCost));
    // A row at its maximum has nothing left to sell, so its button goes away; clearing the flag
    // brings it back.
    if (engine::GameObject* button = _levelButton.Get()) button->SetActive(!_levelMax);
}

void TaskUpgradeUI::UpdateSpeedText() {
    if (engine::UiText* text = _speedText.Get())
        text->SetText(_speedMax ? "MAX" : "Level-" + std::to_string(_speedLevel));
    if (engine::UiText* text = _speedCostText.Get())
        text->SetText(_speedMax ? "MAX" : std::to_string(_speedCost));
    if (engine::GameObject* button = _speedButton.Get()) button->SetActive(!_speedMax);
}

void TaskUpgradeUI::OnUpgradeLevel() {
    if (_active) UpgradeLevel.Raise();
}

void TaskUpgradeUI::OnUpgradeSpeed() {
    if (_active) UpgradeSpeed.Raise();
}

void TaskUpgradeUI::ApplyPriceColour(const Kestrum::GameManager* game, engine::UiText* text, int cost,
                                     bool max, engine::GameObject* button,
                                     engine::RememberedComponent<engine::UiImage>& imageOf,
                                     const RowLook& look) const {
    if (!text) return;
    // Money equal to the price is enough: 50 in hand buys at 50. A row at its maximum, or a
    // missing game manager, counts as unaffordable.
    const bool affordable = !max && game && game->MoneyAmount() >= cost;
    text->Color = affordable ? kAffordable : kUnaffordable;
    text->OutlineColor = affordable ? look.outline : _unaffordableOutlineColor;
    if (engine::UiImage* image = button ? imageOf.Get(*button) : nullptr)
        image->Color = affordable ? look.button : _unaffordableButtonColor;
}

// Polling each frame lets the colours follow the player's money without listening for changes to
// it.
void TaskUpgradeUI::Update() {
    // Asked once for both rows, and as before only when there is a price to colour.
    engine::UiText* levelCost = _levelCostText.Get();
    engine::UiText* speedCost = _speedCostText.Get();
    const Kestrum::GameManager* game = levelCost || speedCost ? Kestrum::GameManager::Instance() : nullptr;
    ApplyPriceColour(game, levelCost, _levelCost, _levelMax, _levelButton.Get(), _levelButtonImage,
                     _levelLook);
    ApplyPriceColour(game, speedCost, _speedCost, _speedMax, _speedButton.Get(), _speedButtonImage,
                     _speedLook);
}

} // namespace Vantrel::Quarrow
