#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/Event.h"
#include "engine/Reflection.h"

#include <glm/glm.hpp>

namespace Kestrum {

// Turns the primary pointer into a floating joystick: the centre is placed where the finger goes down,
// the deflection is the finger's offset divided by the radius, and a finger beyond the radius drags the
// centre after it. Positions are screen pixels with z = 0.
class InputController : public SingletonBehaviour<InputController> {
public:
    engine::Event<glm::vec3> Pressed;
    // Pointer position and deflection (x, y, 0).
    engine::Event<glm::vec3, glm::vec3> Moved;
    engine::Event<glm::vec3> Released;

    // The current deflection, x to the screen's right and y up: zero, or of length from the dead zone to 1.
    static glm::vec2 Joystick() { return _joystick; }
    // Addition, read by the on-screen joystick: the stick's centre (pixels) and its radius in pixels.
    glm::vec3 LastInput() const { return _lastInput; }
    float JoystickSize() const;

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<InputController>& t);

private:
    static inline glm::vec2 _joystick{0.0f};

    // In the screen's own units (pixels on a screen of density 1, more pixels on a denser one), so that the
    // same thumb movement gives the same speed on every screen.
    float _joystickSize = 300.0f;
    float _joystickTreshold = 0.0f;
    glm::vec3 _lastInput{0.0f};
};

} // namespace Kestrum
