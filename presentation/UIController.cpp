/*
 * Drives the overlay's texts, panels and cover from calls made by other objects, plus one input
 * event. Start resets the end-of-level panels and subscribes to presses, which close the hint
 * panel; OnDestroy undoes that subscription. ActivateEndgamePanel starts a routine and keeps its
 * id, so that a later call or ResetUI can stop it before it shows a result. Update turns the fill
 * image's amount into the percentage text while that text is visible.
 */
#include "presentation/UIController.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "player/InputController.h"

#include <cmath>
#include <string>

namespace Kestrum {
namespace {
constexpr float kFadeSeconds = 0.25f;

void Show(const engine::Ref<engine::GameObject>& panel, bool active) {
    if (engine::GameObject* o = panel.Get()) o->SetActive(active);
}
} // namespace

void UIController::Reflect(engine::TypeBuilder<UIController>& t) {
    t.Field("_moneyText", &UIController::_moneyText)
        .Field("_levelText", &UIController::_levelText)
        .Field("_blackScreen", &UIController::_blackScreen)
        .Field("_endgamePanel", &UIController::_endgamePanel)
        .Field("_successPanel", &UIController::_successPanel)
        .Field("_failPanel", &UIController::_failPanel)
        .Field("_tutorialPanel", &UIController::_tutorialPanel)
        .Field("_endgameFill", &UIController::_endgameFill)
        .Field("_endgameText", &UIController::_endgameText)
        .Field("_lunchBoxPos", &UIController::_lunchBoxPos)
        .Method("LoadButton", &UIController::LoadButton);
}

void UIController::SetMoneyText(int amount) {
    engine::UiText* text = _moneyText.Get();
    if (!text) return;
    // Tested from the largest unit down, and integer division drops the remainder: 1,999,999 shows
    // as 1M. Amounts from 1,000 to 9,999 stay in full because the K form starts at 10,000.
    // Negative amounts reach the last branch and are written in full too.
    if (amount >= 1'000'000'000)
        text->SetText(std::to_string(amount / 1'000'000'000) + "B");
    else if (amount >= 1'000'000)
        text->SetText(std::to_string(amount / 1'000'000) + "M");
    else if (amount >= 10'000)
        text->SetText(std::to_string(amount / 1'000) + "K");
    else
        text->SetText(std::to_string(amount));
}

void UIController::SetLevelText(int levelIndex) {
    if (engine::UiText* text = _levelText.Get()) text->SetText("Level " + std::to_string(levelIndex + 1));
}

void UIController::ActivateBlackScreen() {
    if (engine::UiImage* cover = _blackScreen.Get()) cover->Object().SetActive(true);
}

void UIController::ToggleBlackScreen(bool active, bool /*immediate*/) {
    engine::UiImage* cover = _blackScreen.Get();
    engine::Scene* scene = cover ? cover->Object().OwnerScene() : nullptr;
    if (!scene) return;
    // A new fade replaces one still running, so that the last request wins.
    _blackScreenFade.Kill();
    // The tween calls the lambdas on later frames, so they hold a Ref and test it; a raw pointer
    // could dangle once the image is destroyed.
    const engine::Ref<engine::UiImage> ref(cover);
    _blackScreenFade = scene->Tweens().Float(
        &cover->Object(), [ref] { return ref ? ref->Color.w : 0.0f; },
        [ref](float a) {
            if (ref) ref->Color.w = a;
        },
        active ? 1.0f : 0.0f, kFadeSeconds);
}

void UIController::ToggleTutorialPanel(bool active) {
    Show(_tutorialPanel, active);
}

void UIController::ActivateEndgamePanel(bool success) {
    // Stops a sequence still waiting, so that of two calls in quick succession only the later one
    // shows its result.
    StopRoutine(_endGameRoutine);
    _endGameRoutine = StartRoutine(EndGameRoutine(success));
}

engine::Routine UIController::EndGameRoutine(bool success) {
    Show(_endgamePanel, true);
    co_await engine::WaitForSeconds{0.5f};
    co_await engine::WaitForSeconds{0.5f};
    // Both panels are set, so one left up by an earlier result is hidden. They follow the
    // background panel by one second, the two waits of 0.5 together.
    Show(_successPanel, success);
    Show(_failPanel, !success);
}

void UIController::LoadButton() {
    ResetUI();
    if (GameManager* game = GameManager::Instance()) game->LoadLevel();
}

void UIController::ResetUI() {
    // A screen still counting down would show its result over the next run's.
    StopRoutine(_endGameRoutine);
    _endGameRoutine = 0;
    Show(_endgamePanel, false);
    Show(_successPanel, false);
    Show(_failPanel, false);
    if (engine::UiImage* fill = _endgameFill.Get()) fill->SetFillAmount(0.0f);
    if (engine::UiText* text = _endgameText.Get()) text->SetText("0%");
}

void UIController::Start() {
    ResetUI();
    if (InputController* input = InputController::Instance()) {
        input->Pressed.Add(this, &UIController::OnPressed);
        _subscribed = true;
    }
}

void UIController::Update() {
    engine::UiText* text = _endgameText.Get();
    if (!text || !text->Object().ActiveInHierarchy()) return;
    const float fill = _endgameFill ? _endgameFill->GetFillAmount() : 0.0f;
    // Rounded up, so that a fill just above zero already counts: 0.001 shows as 1%, while 0.5
    // shows as 50%. Without a fill image the text reads 0%.
    text->SetText(std::to_string(static_cast<int>(std::ceil(fill * 100.0f))) + "%");
}

void UIController::OnDestroy() {
    // Only after a subscription: asking for the input controller otherwise could create one while the
    // scene is being torn down.
    if (!_subscribed) return;
    if (InputController* input = InputController::Instance())
        input->Pressed.Remove(this, &UIController::OnPressed);
}

void UIController::OnPressed(glm::vec3 /*position*/) {
    ToggleTutorialPanel(false);
}

} // namespace Kestrum
