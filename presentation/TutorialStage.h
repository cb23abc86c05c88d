#pragma once

namespace Vantrel::Quarrow {

// The steps of the tutorial, in the order a new player meets them; the number is what the settings store
// keeps and the index of the stage's marker.
enum class TutorialStage {
    AcademyActivate = 0,
    WorkerPickup = 1,
    AcademyDrop = 2,
    MineActivate = 3,
    AcademyPickup = 4,
    MineDrop = 5,
    MineDropComplete = 6,
    MineCollect = 7,
    Sell = 8,
    UpgradeMine = 9,
    UpgradeFinished = 10,
    RefineryActivate1 = 11,
    RefineryOreCollect = 12,
    RefineryOreDeposit = 13,
    RefineryOrePickup = 14,
    RefineryOreSell = 15,
    RefineryComplete1 = 16,
    RefineryActivate2 = 17,
    WorkerPickup2 = 18,
    Complete = 19,
};

inline constexpr int TutorialStageCount = 20;

} // namespace Vantrel::Quarrow
