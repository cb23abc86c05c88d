#include "player/PlayerBehaviour.h"

#include "facilities/TaskUpgradeUI.h"
#include "player/CrowdBehaviour.h"
#include "player/PlayerController.h"

namespace Vantrel::Quarrow {

void PlayerBehaviour::AddWorker(Worker*) {}
bool PlayerBehaviour::TryRemoveWorker(WorkerState, Worker*& worker) {
    worker = nullptr;
    return false;
}
bool PlayerBehaviour::TryRemoveWorker(Worker*& worker) {
    worker = nullptr;
    return false;
}
void PlayerBehaviour::AddOre(Ore*) {}
void PlayerBehaviour::AddDiamond(Ore*) {}
bool PlayerBehaviour::TryRemoveOre(Ore*& ore, bool) {
    ore = nullptr;
    return false;
}
bool PlayerBehaviour::WorkerFull() const {
    return false;
}
float PlayerBehaviour::OrePercentage() const {
    return 0.0f;
}
bool PlayerBehaviour::DiamondFull() const {
    return false;
}
int PlayerBehaviour::MaxCarryLevel() const {
    return 1;
}
int PlayerBehaviour::MaxSpeedLevel() const {
    return 1;
}
PlayerController* PlayerBehaviour::Controller() const {
    return _controller.Get();
}
TaskUpgradeUI* PlayerBehaviour::UpgradeArea() const {
    return _upgradeArea.Get();
}
void PlayerBehaviour::SetCarryLevel(int) {}
void PlayerBehaviour::SetSpeedLevel(int) {}
void PlayerBehaviour::RestoreState(glm::vec3, glm::vec3, const std::string&, const std::string&, int, int,
                                   const std::string&) {}
void PlayerBehaviour::Awake() {}
void PlayerBehaviour::OnEnable() {}
void PlayerBehaviour::OnDisable() {}
void PlayerBehaviour::Update() {}
void PlayerBehaviour::Reflect(engine::TypeBuilder<PlayerBehaviour>&) {}
void PlayerBehaviour::OnUpgradeLevel() {}
void PlayerBehaviour::OnUpgradeSpeed() {}
void PlayerBehaviour::ApplyLoad() {}
void PlayerBehaviour::AddWorkerSilent(Worker*) {}
void PlayerBehaviour::AddOreSilent(Ore*) {}
void PlayerBehaviour::AddDiamondSilent(Ore*) {}
void PlayerBehaviour::SaveWorkers() const {}
void PlayerBehaviour::SaveOres() const {}
void PlayerBehaviour::SaveDiamonds() const {}

} // namespace Vantrel::Quarrow
