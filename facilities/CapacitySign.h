#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <vector>

namespace Vantrel::Quarrow {

// A row of lit marks showing a small number, such as a facility's level.
class CapacitySign : public engine::Component {
public:
    // Shows the first amount marks and hides the rest.
    void SetAmount(int amount);

    void Awake() override;

    static void Reflect(engine::TypeBuilder<CapacitySign>& t) {
        t.Field("_greenSprites", &CapacitySign::_greenSprites);
    }

private:
    std::vector<engine::Ref<engine::GameObject>> _greenSprites;
};

} // namespace Vantrel::Quarrow
