#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"

#include <glm/glm.hpp>

namespace Vantrel::Quarrow {

class RefineryBehaviour;

// The sign over a refinery's intake: what it holds against what it has room for, "4/9", and "FULL" once it
// takes no more, with the intake's ground lit the same colour, so that a player carrying ore sees at once
// why nothing is taken. Blank while the refinery is not bought or holds nothing.
class RefineryLoadSign : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<RefineryLoadSign>& t);

private:
    engine::Ref<RefineryBehaviour> _refinery; // found above the sign when the data leaves it empty
    engine::Ref<engine::TextLabel> _label;
    engine::Ref<engine::MeshRenderer> _intake; // its material 0 takes the full colour
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _fullColor{1.0f, 0.25f, 0.2f, 1.0f};
    glm::vec4 _intakeColor{0.0f}; // as the data gave it, restored when room comes back
    bool _intakeLit = false;
};

} // namespace Vantrel::Quarrow
