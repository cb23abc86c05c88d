#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"

namespace Vantrel::Quarrow {

class PlayerBehaviour;

// The load on the character's back as a label over its head, "6/8", so that the slower walk of a loaded
// character has a visible cause. The capacity only slows the character (it still picks up more), so at and
// past it the label says "heavy" beside the count rather than anything that reads as "no more". Hidden while
// nothing is carried.
class CarryLoadLabel : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<CarryLoadLabel>& t);

private:
    engine::Ref<PlayerBehaviour> _player; // found above the label when the data leaves it empty
    engine::Ref<engine::TextLabel> _label;
    glm::vec4 _color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _heavyColor{1.0f, 0.72f, 0.2f, 1.0f};
};

} // namespace Vantrel::Quarrow
