#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Ui.h"
#include "facilities/UpgradeType.h"

namespace Vantrel::Quarrow {

// Marks one element of an upgrade panel with the purchase it belongs to and its text label.
class TaskUpgradeUIElement : public engine::Component {
public:
    UpgradeType Type() const { return _upgradeType; }
    engine::UiText* Text() const { return _upgradeText.Get(); }

    static void Reflect(engine::TypeBuilder<TaskUpgradeUIElement>& t) {
        t.Field("_upgradeType", &TaskUpgradeUIElement::_upgradeType)
            .Field("_upgradeText", &TaskUpgradeUIElement::_upgradeText);
    }

private:
    UpgradeType _upgradeType = UpgradeType::Level;
    engine::Ref<engine::UiText> _upgradeText;
};

} // namespace Vantrel::Quarrow
