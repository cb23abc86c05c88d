/*
 * Gives the engine's registries a string name for the presentation components and for the values
 * of the tutorial's stage enum. One function makes the calls in a straight line and keeps no state
 * of its own. A component's registration pairs a C++ type with a name, while the enum's pairs the
 * name of each value with its number.
 */
#include "presentation/PresentationTypes.h"

#include "engine/Reflection.h"
#include "presentation/CameraController.h"
#include "presentation/CarryLoadLabel.h"
#include "presentation/ConfettiBehaviour.h"
#include "presentation/JoystickView.h"
#include "presentation/MoneyFeedback.h"
#include "presentation/ObjectiveStrip.h"
#include "presentation/PadArmingCue.h"
#include "presentation/PurchaseCelebration.h"
#include "presentation/RefineryLoadSign.h"
#include "presentation/SaveWarning.h"
#include "presentation/TutorialArrow.h"
#include "presentation/TutorialController.h"
#include "presentation/TutorialStage.h"
#include "presentation/UIController.h"

namespace Vantrel::Quarrow {

void RegisterPresentationTypes() {
    // The name is a literal of its own, so renaming the class leaves the registered string as it
    // was. This class is qualified because it lives in Kestrum, not in the namespace around this
    // function.
    engine::TypeRegistry::Register<Kestrum::UIController>("UIController");
    engine::TypeRegistry::Register<CameraController>("CameraController");
    // The pairs repeat TutorialStage by hand and the compiler does not compare the two lists, so a
    // stage added or renumbered there must be changed here too. The same numbers are saved as
    // progress and index the controller's markers: Sell is 8 in both lists and selects _arrows[8].
    engine::EnumRegistry::Register<TutorialStage>({{"AcademyActivate", 0},
                                                   {"WorkerPickup", 1},
                                                   {"AcademyDrop", 2},
                                                   {"MineActivate", 3},
                                                   {"AcademyPickup", 4},
                                                   {"MineDrop", 5},
                                                   {"MineDropComplete", 6},
                                                   {"MineCollect", 7},
                                                   {"Sell", 8},
                                                   {"UpgradeMine", 9},
                                                   {"UpgradeFinished", 10},
                                                   {"RefineryActivate1", 11},
                                                   {"RefineryOreCollect", 12},
                                                   {"RefineryOreDeposit", 13},
                                                   {"RefineryOrePickup", 14},
                                                   {"RefineryOreSell", 15},
                                                   {"RefineryComplete1", 16},
                                                   {"RefineryActivate2", 17},
                                                   {"WorkerPickup2", 18},
                                                   {"Complete", 19}});
    engine::TypeRegistry::Register<TutorialArrow>("TutorialArrow");
    engine::TypeRegistry::Register<TutorialController>("TutorialController");
    engine::TypeRegistry::Register<ConfettiBehaviour>("ConfettiBehaviour");
    engine::TypeRegistry::Register<JoystickView>("JoystickView");
    engine::TypeRegistry::Register<SaveWarning>("SaveWarning");
    engine::TypeRegistry::Register<CarryLoadLabel>("CarryLoadLabel");
    engine::TypeRegistry::Register<RefineryLoadSign>("RefineryLoadSign");
    engine::TypeRegistry::Register<ObjectiveStrip>("ObjectiveStrip");
    engine::TypeRegistry::Register<MoneyFeedback>("MoneyFeedback");
    engine::TypeRegistry::Register<PurchaseCelebration>("PurchaseCelebration");
    engine::TypeRegistry::Register<PadArmingCue>("PadArmingCue");
}

} // namespace Vantrel::Quarrow
