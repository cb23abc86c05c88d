#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"

#include <glm/glm.hpp>

namespace Vantrel::Quarrow {

class TaskUpgrade;

// A pad waits a moment before it takes money, so that walking across it costs nothing; this lights the
// pad's ring while the player stands on it, brightening as the wait runs out and staying lit while it
// pays, so that a player standing there sees at once that the pad has noticed them.
class PadArmingCue : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<PadArmingCue>& t);

private:
    engine::Ref<TaskUpgrade> _pad; // found on this object when the data leaves it empty
    engine::Ref<engine::MeshRenderer> _ring;
    glm::vec4 _litColor{1.0f, 0.82f, 0.15f, 1.0f};
    glm::vec4 _ringColor{1.0f}; // as the data gave it, shown again once the player has left
    glm::vec3 _ringScale{1.0f};
    float _lastWait = 0.0f, _lastPayment = 0.0f;
    float _delay = 0.0f;      // the longest wait seen: the pad's whole delay
    float _sinceMoved = 1.0f; // seconds since the wait or the payment last ran
};

} // namespace Vantrel::Quarrow
