/*
 * Declares the tuning record as plain public members with defaults, plus the Reflect function that
 * names them for data files. The defaults matter beyond loading: GameManager::Config() hands out a
 * default-built record when no asset is assigned, and then many speeds, intervals and capacities
 * are zero.
 */
#pragma once

#include "engine/Asset.h"
#include "engine/Material.h"
#include "engine/Reflection.h"

#include <glm/glm.hpp>

#include <vector>

namespace Vantrel::Quarrow {

// Declared only, since the class holds these two just through engine::Ref.
class Worker;
class Ore;

// The game's global tuning numbers, a data asset under data/ read through GameManager::Instance()->Config().
// Nothing writes it while the game runs.
class GameConfig : public engine::Asset {
public:
    // The name RegisterCoreTypes registers the class under.
    static constexpr const char* TypeName = "GameConfig";
    static constexpr const char* MenuName = "Data/GameConfig";

    // Read as the player's money when the store holds no usable "Money" value.
    int PlayerStartingMoney = 100;
    float PlayerMoveSpeed = 0.0f;
    float PlayerRotationSpeed = 0.0f;
    float PlayerAcceleration = 0.0f;
    int PlayerWorkerCapacity = 0;
    float PlayerWorkerCollectInterval = 0.0f;
    float PlayerWorkerDepositInterval = 0.0f;
    int PlayerOreCapacityBase = 0;
    int PlayerOreCapacityPerUpgrade = 0;
    float PlayerOreCollectInterval = 0.0f;
    float PlayerOreDepositInterval = 0.0f;
    float PlayerOreRefineInterval = 0.0f;
    float PlayerUpgradeDelay = 0.0f;
    float PlayerUpgradeDuration = 0.0f;
    int CrowdRootLength = 3;
    int CrowdMaxActors = 0;
    float CrowdActorFollowSpeed = 0.0f;
    glm::vec3 CrowdSpacing{0.0f};
    // The stone count of a mine that has no saved count yet.
    int MineStoneCount = 0;
    engine::Ref<Worker> WorkerPrefab;
    float WorkerSpawnInterval = 0.0f;
    float WorkerWaypointMoveSpeed = 0.0f;
    float WorkerWaypointTurnSpeed = 0.0f;
    float WorkerMiningSpeed = 0.0f;
    float WorkerMiningDuration = 0.0f;
    float WorkerDiamondChance = 0.01f;
    float WagonMoveSpeed = 0.0f;
    std::vector<engine::Ref<Ore>> OrePrefabs;
    std::vector<engine::Material> _workerMaterials;
    float TutorialCameraBlendTime = 0.75f;

    // Lists the fields for data files (core/GameConfig.cpp).
    static void Reflect(engine::TypeBuilder<GameConfig>& t);
};

} // namespace Vantrel::Quarrow
