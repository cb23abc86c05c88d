/*
 * Makes the upgrade panel's types known to the engine's registries by name.
 */
#include "facilities/UpgradePanelTypes.h"

#include "engine/Reflection.h"
#include "facilities/TaskUpgradeUI.h"
#include "facilities/TaskUpgradeUIElement.h"
#include "facilities/UpgradeType.h"

namespace Vantrel::Quarrow {

void RegisterUpgradePanelTypes() {
    // These numbers repeat the values of UpgradeType and must change together with them.
    engine::EnumRegistry::Register<UpgradeType>({{"Level", 0}, {"Speed", 1}});
    engine::TypeRegistry::Register<TaskUpgradeUI>("TaskUpgradeUI");
    engine::TypeRegistry::Register<TaskUpgradeUIElement>("TaskUpgradeUIElement");
}

} // namespace Vantrel::Quarrow
