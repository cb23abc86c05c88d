#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <vector>

namespace Vantrel::Quarrow {

class TaskUpgrade;
class TaskUpgradeUI;

// Hides the marks of a pad or of an upgrade panel's area once it has nothing more to sell: a ring on the
// ground and an "UPGRADE" over a facility at its top level ask the player to stand there for nothing. The
// pad's own label stays and reads "MAX". Sits on a child of the pad or the area, which stays shown.
class SoldOutLook : public engine::Component {
public:
    void LateUpdate() override;
    bool SoldOut() const;

    static void Reflect(engine::TypeBuilder<SoldOutLook>& t) { t.Field("_hidden", &SoldOutLook::_hidden); }

private:
    std::vector<engine::Ref<engine::GameObject>> _hidden;
    engine::Ref<TaskUpgrade> _pad;
    engine::Ref<TaskUpgradeUI> _panel;
    bool _looked = false;
};

} // namespace Vantrel::Quarrow
