#include "presentation/PresentationTypes.h"

#include "engine/Reflection.h"
#include "presentation/CameraController.h"
#include "presentation/UIController.h"

namespace Vantrel::Quarrow {

void RegisterPresentationTypes() {
    engine::TypeRegistry::Register<Kestrum::UIController>("UIController");
    engine::TypeRegistry::Register<CameraController>("CameraController");
}

} // namespace Vantrel::Quarrow
