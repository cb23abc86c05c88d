#include "presentation/TutorialController.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "facilities/OreCollect.h"
#include "presentation/MoneyFeedback.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace Vantrel::Quarrow {

namespace {
constexpr int FirstGem = static_cast<int>(OreType::Diamond);
constexpr float LineHeight = 0.01f;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
} // namespace

void TutorialController::Awake() {
    Show(_diamondFoundCanvas, false);
    _currentActive.Reset(_arrows.empty() ? nullptr : _arrows.front().Get());
    for (const auto& arrow : _arrows)
        if (TutorialArrow* a = arrow.Get()) {
            a->ToggleCamera(false);
            a->Object().SetActive(false);
        }
}

void TutorialController::OnEnable() {
    OreCollect::DiamondFound.Add(this, &TutorialController::OnDiamondFound);
}

void TutorialController::OnDisable() {
    OreCollect::DiamondFound.Remove(this, &TutorialController::OnDiamondFound);
    // A shot cut short must not leave the player held or the marker's view live.
    if (_cameraRoutine) {
        StopAllRoutines();
        StopCameraShot();
    }
}

void TutorialController::DeactivateCurrent() {
    ShowLine(false);
    if (TutorialArrow* arrow = _currentActive.Get()) arrow->Object().SetActive(false);
}

void TutorialController::SetStage(int stage, bool disableCamera) {
    DeactivateCurrent();
    _lead.reset();
    _stage = static_cast<TutorialStage>(stage);
    // A restart inside the ore-collect stage resumes before it, at the refinery's purchase.
    if (_stage != TutorialStage::RefineryOreCollect)
        if (Kestrum::GameManager* game = Kestrum::GameManager::Instance()) game->SaveTutorialStage(stage);

    _currentActive.Reset();
    if (stage < 0 || stage >= ArrowCount()) return;
    _currentActive = _arrows[static_cast<std::size_t>(stage)];
    TutorialArrow* arrow = _currentActive.Get();
    if (!arrow) return;
    arrow->Object().SetActive(true);
    // Update hides the line again when the marker does not want it.
    ShowLine(true);
    if (!disableCamera && !_cameraRoutine && arrow->ActivateCamera()) StartRoutine(CameraRoutine());
}

void TutorialController::NextStage() {
    SetStage(static_cast<int>(_stage) + 1, false);
}

engine::Routine TutorialController::CameraRoutine() {
    _cameraRoutine = true;
    const TutorialArrow* waiting = _currentActive.Get();
    co_await engine::WaitForSeconds{waiting ? waiting->Delay() : 0.0f};
    // The payoff of what ended the last stage (coins landing on the counter) is seen before the camera
    // moves away; a counter that never rests holds the shot back no longer than the limit.
    for (float waited = 0.0f; waited < _settleWaitLimit && !CounterSettled();
         waited += engine::Time::DeltaTime())
        co_await engine::NextFrame{};
    // The stage may have moved on during the delay: the shot is of the marker current now.
    if (TutorialArrow* arrow = _currentActive.Get()) {
        _cameraActive = true;
        _shotArrow.Reset(arrow);
        arrow->ToggleCamera(true);
        co_await engine::WaitForSeconds{arrow->WaitDuration()};
    }
    StopCameraShot();
}

bool TutorialController::CounterSettled() const {
    const engine::Scene* scene = Object().OwnerScene();
    const MoneyFeedback* counter = scene ? scene->FindObjectOfType<MoneyFeedback>() : nullptr;
    return !counter || counter->Settled();
}

void TutorialController::StopCameraShot() {
    if (TutorialArrow* shot = _shotArrow.Get()) shot->ToggleCamera(false);
    _shotArrow.Reset();
    _cameraActive = false;
    _cameraRoutine = false;
}

void TutorialController::ShowLine(bool shown) const {
    if (engine::LineRenderer* line = _lineRenderer.Get()) line->Object().SetActive(shown);
}

void TutorialController::Update() {
    const TutorialArrow* arrow = _currentActive.Get();
    const engine::GameObject* player = _playerTransform.Get();
    const bool marked = arrow && arrow->Object().ActiveInHierarchy() && arrow->ActivateDash();
    const bool over = _stage >= TutorialStage::Complete;
    const bool shown = player && (marked || (over && _lead));
    ShowLine(shown);
    engine::LineRenderer* line = _lineRenderer.Get();
    if (!shown || !line) return;

    // The line follows the way the character can walk to its end, round the buildings in between.
    const glm::vec3 p = player->Position();
    const glm::vec3 a = _lead ? *_lead : arrow->Object().Position();
    const std::vector<glm::vec3>& way = _way.To(*Object().OwnerScene(), p, a, engine::Time::DeltaTime());
    const glm::vec3 next = way.size() > 1 ? way[1] : a;
    glm::vec3 d{next.x - p.x, 0.0f, next.z - p.z};
    const float length = glm::length(d);
    d = length > 0.00001f ? d / length : glm::vec3(0.0f);
    line->Positions.resize(std::max<std::size_t>(way.size(), 2));
    line->SetPosition(0, {p.x + _playerOffset * d.x, LineHeight, p.z + _playerOffset * d.z});
    for (std::size_t i = 1; i + 1 < way.size(); ++i)
        line->SetPosition(i, {way[i].x, LineHeight, way[i].z});
    line->SetPosition(line->Positions.size() - 1, {a.x, LineHeight, a.z});
    line->LineMaterial.textureOffset.x -= _slideSpeed * engine::Time::DeltaTime();
}

void TutorialController::OnDiamondFound(OreCollect* /*area*/, OreType oreType) {
    // Only gems have a found flag; recording another kind would count as a gem found.
    if (static_cast<int>(oreType) < FirstGem) return;
    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    if (!game || game->GetDiamondFound(oreType)) return;
    game->SetDiamondFound(oreType);
    EnableDiamondFound(oreType);
}

void TutorialController::EnableDiamondFound(OreType oreType) {
    const int kind = static_cast<int>(oreType);
    if (kind < FirstGem) return;
    if (Confetti.HasListeners()) Confetti.Raise();
    engine::Audio::Play(engine::Sound::GemFind);
    Show(_diamondFoundCanvas, true);
    const auto panel = static_cast<std::size_t>(kind - FirstGem);
    if (panel < _diamondFoundPanels.size()) Show(_diamondFoundPanels[panel], true);
}

bool TutorialController::DiamondFoundShown() const {
    const engine::GameObject* canvas = _diamondFoundCanvas.Get();
    return canvas && canvas->ActiveSelf();
}

void TutorialController::DisableDiamondFound() {
    Show(_diamondFoundCanvas, false);
    for (const auto& panel : _diamondFoundPanels)
        Show(panel, false);
}

void TutorialController::DiamondFoundOnClick() {
    if (_stage == TutorialStage::MineDropComplete)
        SetStage(static_cast<int>(TutorialStage::MineCollect), false);
    DisableDiamondFound();
}

} // namespace Vantrel::Quarrow
