#pragma once

#include "core/OreType.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "engine/components/Rendering.h"
#include "presentation/GuideWay.h"
#include "presentation/TutorialArrow.h"
#include "presentation/TutorialStage.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace Vantrel::Quarrow {

class OreCollect;

// The guided first loop of a level. It does not watch the game: the level object moves it on when the
// event that ends the current stage happens. Each stage shows its marker, a pointer line on the ground
// from the player when the marker asks for one, and a short camera shot of the target. The line leads to
// the marker unless the objective strip names a nearer step (the ore that pays for the marked purchase,
// say), and after the tutorial to wherever the strip points. It also shows the gem-found screen the first
// time each gem kind turns up.
class TutorialController : public engine::Component {
public:
    // A gem kind was found for the first time.
    static inline engine::Event<> Confetti;

    TutorialStage Stage() const { return _stage; }
    // A marker's camera is showing its target; the player is held still meanwhile.
    bool CameraActive() const { return _cameraActive; }
    bool CameraRoutineRunning() const { return _cameraRoutine; }
    // The gem-found screen is up, waiting to be closed.
    bool DiamondFoundShown() const;
    TutorialArrow* CurrentArrow() const { return _currentActive.Get(); }
    int ArrowCount() const { return static_cast<int>(_arrows.size()); }

    // Enters a stage; disableCamera keeps its camera shot from starting (a restored stage).
    void SetStage(int stage, bool disableCamera);
    void NextStage();
    // Hides the pointer line and the current marker.
    void DeactivateCurrent();
    // Where the pointer line leads from the next frame on, in place of the marker; nothing: to the marker,
    // and after the tutorial no line. Forgotten when the stage changes.
    void LeadTo(std::optional<glm::vec3> target) { _lead = target; }
    std::optional<glm::vec3> Lead() const { return _lead; }

    void EnableDiamondFound(OreType oreType);
    void DisableDiamondFound();
    // The gem-found screen's close button.
    void DiamondFoundOnClick();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TutorialController>& t) {
        t.Field("_arrows", &TutorialController::_arrows)
            .Field("_diamondFoundCanvas", &TutorialController::_diamondFoundCanvas)
            .Field("_diamondFoundPanels", &TutorialController::_diamondFoundPanels)
            .Field("_lineRenderer", &TutorialController::_lineRenderer)
            .Field("_playerTransform", &TutorialController::_playerTransform)
            .Field("_slideSpeed", &TutorialController::_slideSpeed)
            .Field("_playerOffset", &TutorialController::_playerOffset)
            .Field("_settleWaitLimit", &TutorialController::_settleWaitLimit)
            .Method("DiamondFoundOnClick", &TutorialController::DiamondFoundOnClick);
    }

private:
    void OnDiamondFound(OreCollect* area, OreType oreType);
    engine::Routine CameraRoutine();
    void ShowLine(bool shown) const;
    void StopCameraShot();
    bool CounterSettled() const;

    TutorialStage _stage = TutorialStage::AcademyActivate;
    std::vector<engine::Ref<TutorialArrow>> _arrows;
    engine::Ref<engine::GameObject> _diamondFoundCanvas;
    std::vector<engine::Ref<engine::GameObject>> _diamondFoundPanels;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::GameObject> _playerTransform;
    float _slideSpeed = 3.0f;
    float _playerOffset = 0.1f;
    // Addition: the longest wait, seconds, after a marker's delay for the money counter to settle.
    float _settleWaitLimit = 2.0f;
    engine::Ref<TutorialArrow> _currentActive;
    bool _cameraActive = false;
    bool _cameraRoutine = false;
    // The marker whose camera the running shot switched on, so that the same one is switched off.
    engine::Ref<TutorialArrow> _shotArrow;
    GuideWay _way; // the pointer line's way round the buildings
    std::optional<glm::vec3> _lead;
};

} // namespace Vantrel::Quarrow
