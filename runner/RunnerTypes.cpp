/*
 * Adds the runner's two player components and four kinds of level content to the engine's type
 * registry, pairing each class with a string equal to the class name without its namespace.
 */
#include "runner/RunnerTypes.h"

#include "engine/Reflection.h"
#include "runner/RunnerPlayerBehaviour.h"
#include "runner/RunnerPlayerController.h"
#include "runner/content/Barrier.h"
#include "runner/content/Coin.h"
#include "runner/content/CoinCounter.h"
#include "runner/content/EndPanelFill.h"

namespace Vantrel::Quarrow {

void RegisterRunnerTypes() {
    engine::TypeRegistry::Register<Kestrum::Runner::RunnerPlayerBehaviour>("RunnerPlayerBehaviour");
    engine::TypeRegistry::Register<Kestrum::Runner::RunnerPlayerController>("RunnerPlayerController");
    engine::TypeRegistry::Register<Coin>("Coin");
    engine::TypeRegistry::Register<CoinCounter>("CoinCounter");
    engine::TypeRegistry::Register<Barrier>("Barrier");
    engine::TypeRegistry::Register<EndPanelFill>("EndPanelFill");
}

} // namespace Vantrel::Quarrow
