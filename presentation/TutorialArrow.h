#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Cameras.h"

namespace Vantrel::Quarrow {

// The marker of one tutorial stage, standing at the stage's target. It may ask for the pointer line and
// for a short camera shot of the target, taken by its own virtual camera after a delay.
class TutorialArrow : public engine::Component {
public:
    float Delay() const { return _delay; }
    float WaitDuration() const { return _waitDuration; }
    bool ActivateCamera() const { return _activateCamera; }
    bool ActivateDash() const { return _activateDash; }
    engine::VirtualCamera* Camera() const { return _camera.Get(); }

    void ToggleCamera(bool active);

    // The shot's camera starts off: data cannot switch a component off, and a marker shown with its camera
    // on would take the view over.
    void Awake() override;

    static void Reflect(engine::TypeBuilder<TutorialArrow>& t) {
        t.Field("_delay", &TutorialArrow::_delay)
            .Field("_waitDuration", &TutorialArrow::_waitDuration)
            .Field("_camera", &TutorialArrow::_camera)
            .Field("_activateCamera", &TutorialArrow::_activateCamera)
            .Field("_activateDash", &TutorialArrow::_activateDash);
    }

private:
    float _delay = 0.0f;
    float _waitDuration = 0.0f;
    engine::Ref<engine::VirtualCamera> _camera;
    bool _activateCamera = false;
    bool _activateDash = false;
};

} // namespace Vantrel::Quarrow
