/*
 * Reads the pointer once per frame, stores the deflection in a shared static value and raises
 * events for press, drag and release. Inside the dead zone the deflection is zero and Moved is not
 * raised; the keys set the deflection without raising an event.
 */
#include "player/InputController.h"

#include "engine/Input.h"

#include <algorithm>

namespace Kestrum {

void InputController::Reflect(engine::TypeBuilder<InputController>& t) {
    t.Field("_joystickSize", &InputController::_joystickSize)
        .Field("_joystickTreshold", &InputController::_joystickTreshold);
}

float InputController::JoystickSize() const {
    // A radius of 0 from the data would divide by zero.
    return std::max(_joystickSize * std::max(engine::Screen::Density(), 0.01f), 1.0f);
}

void InputController::Awake() {
    _joystick = glm::vec2(0.0f);
}

void InputController::Update() {
    const glm::vec3 pointer(engine::Input::PointerPosition(), 0.0f);
    if (engine::Input::PointerDown()) {
        _joystick = glm::vec2(0.0f);
        _lastInput = pointer;
        Pressed.Raise(pointer);
    } else if (engine::Input::PointerUp()) {
        _joystick = glm::vec2(0.0f);
        Released.Raise(pointer);
    } else if (engine::Input::PointerHeld()) {
        const float radius = JoystickSize();
        const glm::vec3 v = pointer - _lastInput;
        const float d = glm::length(v);
        if (d < _joystickTreshold * radius) {
            _joystick = glm::vec2(0.0f);
            return;
        }
        const glm::vec3 dir = d > 0.00001f ? v / d : glm::vec3(0.0f);
        // With radius 300 and the finger 450 away, the centre follows by 150, which leaves 300, a
        // deflection of length 1. Within the radius the centre stays put.
        _lastInput += dir * std::max(d - radius, 0.0f);
        _joystick = (glm::vec2(pointer) - glm::vec2(_lastInput)) / radius;
        Moved.Raise(pointer, glm::vec3(_joystick, 0.0f));
    } else {
        // Addition for desktop players: the arrows and WASD steer while no pointer is held.
        _joystick = engine::Input::KeyAxis();
    }
}

} // namespace Kestrum
