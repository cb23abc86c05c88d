/*
 * Ties the tuning values of GameConfig to text names, so that the engine's type builder can reach
 * the members by name. Reflect passes on pairs of a name and a member pointer; it reads no value
 * and checks no range, so code that uses a setting has to cope with whatever the object holds.
 */
#include "core/GameConfig.h"

#include "core/Ore.h"
#include "navigation/Worker.h"

namespace Vantrel::Quarrow {

// Being a member of the class, this function can name members that outside code may not be able to
// reach.
void GameConfig::Reflect(engine::TypeBuilder<GameConfig>& t) {
    // The compiler checks the member pointer but not the text beside it. Renaming a member
    // therefore breaks the build here, while a misspelt text still builds and registers the member
    // under the wrong name. The calls form one chained expression, so a new entry goes before the
    // final semicolon.
    t.Field("PlayerStartingMoney", &GameConfig::PlayerStartingMoney)
        .Field("PlayerMoveSpeed", &GameConfig::PlayerMoveSpeed)
        .Field("PlayerRotationSpeed", &GameConfig::PlayerRotationSpeed)
        .Field("PlayerAcceleration", &GameConfig::PlayerAcceleration)
        .Field("PlayerWorkerCapacity", &GameConfig::PlayerWorkerCapacity)
        .Field("PlayerWorkerCollectInterval", &GameConfig::PlayerWorkerCollectInterval)
        .Field("PlayerWorkerDepositInterval", &GameConfig::PlayerWorkerDepositInterval)
        .Field("PlayerOreCapacityBase", &GameConfig::PlayerOreCapacityBase)
        .Field("PlayerOreCapacityPerUpgrade", &GameConfig::PlayerOreCapacityPerUpgrade)
        .Field("PlayerOreCollectInterval", &GameConfig::PlayerOreCollectInterval)
        .Field("PlayerOreDepositInterval", &GameConfig::PlayerOreDepositInterval)
        .Field("PlayerOreRefineInterval", &GameConfig::PlayerOreRefineInterval)
        .Field("PlayerUpgradeDelay", &GameConfig::PlayerUpgradeDelay)
        .Field("PlayerUpgradeDuration", &GameConfig::PlayerUpgradeDuration)
        .Field("CrowdRootLength", &GameConfig::CrowdRootLength)
        .Field("CrowdMaxActors", &GameConfig::CrowdMaxActors)
        .Field("CrowdActorFollowSpeed", &GameConfig::CrowdActorFollowSpeed)
        .Field("CrowdSpacing", &GameConfig::CrowdSpacing)
        .Field("MineStoneCount", &GameConfig::MineStoneCount)
        .Field("WorkerPrefab", &GameConfig::WorkerPrefab)
        .Field("WorkerSpawnInterval", &GameConfig::WorkerSpawnInterval)
        .Field("WorkerWaypointMoveSpeed", &GameConfig::WorkerWaypointMoveSpeed)
        .Field("WorkerWaypointTurnSpeed", &GameConfig::WorkerWaypointTurnSpeed)
        .Field("WorkerMiningSpeed", &GameConfig::WorkerMiningSpeed)
        .Field("WorkerMiningDuration", &GameConfig::WorkerMiningDuration)
        .Field("WorkerDiamondChance", &GameConfig::WorkerDiamondChance)
        .Field("WagonMoveSpeed", &GameConfig::WagonMoveSpeed)
        .Field("OrePrefabs", &GameConfig::OrePrefabs)
        .Field("_workerMaterials", &GameConfig::_workerMaterials)
        .Field("TutorialCameraBlendTime", &GameConfig::TutorialCameraBlendTime);
}

} // namespace Vantrel::Quarrow
