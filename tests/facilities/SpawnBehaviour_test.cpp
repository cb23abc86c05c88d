/*
 * Runs a worker spawner through its restore, timer, tiers, purchases and pick-ups, and checks the
 * events it raises. Nothing spawns before RestoreState, so the tests set the tier, open the level,
 * run a frame and then restore. The level sets the capacity, which is level + 2, and the speed
 * level chooses the interval from a list. The events all go to one log that Take empties, so a
 * check sees only what happened since the last Take.
 */
#include "TaskScene.h"

#include "facilities/SpawnBehaviour.h"
#include "facilities/SpawnUpgrade.h"
#include "support/UpgradePanelBuilder.h"

#include <string>
#include <vector>

using namespace tasks;

// A spawner with its spawn point, a pick-up area of six slots, a counter, its upgrade panel and its
// upgrade volume; the spawner's events go to a log.
class SpawnScene : public TaskScene {
protected:
    void SetUp() override {
        TaskScene::SetUp();
        // The listeners exist before BuildSpawner makes the spawner, so its first events are
        // logged too.
        Listen<>* pickup = new Listen<>(SpawnBehaviour::WorkerPickup, [this] { log.push_back("pickup"); });
        pickups.reset(pickup);
        auto record = [this](const std::string& what) {
            // The name is captured by value: the parameter is gone by the time the event calls the
            // handler.
            return [this, what](SpawnBehaviour*, int n) { log.push_back(what + " " + std::to_string(n)); };
        };
        counts.emplace_back(std::make_unique<Listen<SpawnBehaviour*, int>>(SpawnBehaviour::WorkerCountUpdate,
                                                                           record("count")));
        counts.emplace_back(
            std::make_unique<Listen<SpawnBehaviour*, int>>(SpawnBehaviour::LevelUpdate, record("level")));
        counts.emplace_back(
            std::make_unique<Listen<SpawnBehaviour*, int>>(SpawnBehaviour::SpeedUpdate, record("speed")));
    }
    // The listeners go first, before the base class takes the scene apart.
    void TearDown() override {
        pickups.reset();
        counts.clear();
        TaskScene::TearDown();
    }

    void BuildSpawner(const nlohmann::json& data = {}) {
        engine::GameObject* root = Child("spawner", level, {-10, 0, 0});
        engine::GameObject* point = Child("spawner.point", root, {0, 0, 3});
        fields.Name("spawner.point", point);
        area = MakeCollectArea("spawner.area", {-10, 0, -4}, 6);
        counter = Child("spawner.counter", root)->AddComponent<engine::TextLabel>();
        fields.Name("spawner.counter", counter);
        panel = BuildUpgradePanel(*scene, "spawner.panel", {-16, 0, 0});
        panel.ui->Object().SetParent(root);
        fields.Name("spawner.panel", panel.ui);
        upgradeVolume = Child("spawner.upgrade", root, {0, 0, 8});
        Trigger(upgradeVolume, {1, 1, 1});
        // No field names the spawner for this volume; its place under the spawner's root is the
        // only tie made here.
        upgradeVolume->AddComponent<SpawnUpgrade>();
        spawner = root->AddComponent<SpawnBehaviour>();
        // Two costs give three levels of each kind, and the three durations match the speed levels
        // one to one.
        nlohmann::json all = {
            {"_spawnPoint", "#spawner.point"},          {"_collectArea", "#spawner.area"},
            {"_upgradeArea", "#spawner.panel"},         {"_counterText", "#spawner.counter"},
            {"_levelUpgradeCosts", {100, 200}},         {"_speedUpgradeCosts", {50, 70}},
            {"_speedUpgradeDurations", {2.0, 1.0, 0.5}}};
        for (auto& [k, v] : data.items())
            all[k] = v;
        // Set last, when every object that a # name refers to has been registered.
        for (auto& [k, v] : all.items())
            fields.Set(*spawner, k, v);
    }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // Counts workers in the whole scene, also those that have left the area, so it shows creation
    // and not occupancy.
    int Workers() const { return static_cast<int>(scene->FindObjectsOfType<Worker>().size()); }

    SpawnBehaviour* spawner = nullptr;
    WorkerCollect* area = nullptr;
    engine::TextLabel* counter = nullptr;
    UpgradePanelParts panel;
    engine::GameObject* upgradeVolume = nullptr;
    std::vector<std::string> log;
    std::unique_ptr<Listen<>> pickups;
    std::vector<std::unique_ptr<Listen<SpawnBehaviour*, int>>> counts;
};

using Log = std::vector<std::string>;

TEST_F(SpawnScene, AFreshGameSpawnsAtTheFirstIntervalUpToThreeWithoutLevelEvents) {
    BuildSpawner();
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    // The arguments are the level, the speed level and the number of waiting workers. A new
    // spawner is already at 1 and 1, so no level or speed event follows.
    spawner->RestoreState(1, 1, 0);
    EXPECT_EQ(Take(), Log{}) << "the values do not change";
    EXPECT_EQ(spawner->Capacity(), 3);
    EXPECT_FLOAT_EQ(spawner->SpawnDuration(), 2.0f);
    EXPECT_EQ(panel.ui->LevelCost(), 100);
    EXPECT_EQ(panel.ui->SpeedCost(), 50);
    EXPECT_FALSE(panel.ui->LevelMax());

    // The first attempt on the first running frame, then one per 2 s, the timer restarting at each.
    std::vector<int> spawnedAt;
    // 100 frames of 0.1 s are 10 s. With attempts near frames 0, 21 and 42, a fourth would fall
    // near 63, so the run is long enough to show that the capacity stops it.
    for (int frame = 0; frame < 100; ++frame) {
        const int before = Workers();
        Frames(1, kFrame);
        if (Workers() > before) spawnedAt.push_back(frame);
    }
    ASSERT_EQ(spawnedAt.size(), 3u) << "the capacity";
    EXPECT_EQ(spawnedAt[0], 0);
    // 2 s are 20 frames, and the attempt comes on the frame after the timer has run out. The
    // margin of one allows for rounding in the timer.
    EXPECT_NEAR(spawnedAt[1] - spawnedAt[0], 21, 1);
    EXPECT_NEAR(spawnedAt[2] - spawnedAt[1], 21, 1);
    EXPECT_EQ(area->PickableCount(), 3);
    EXPECT_EQ(counter->GetText(), "3/3");
    for (const auto& w : area->Workers()) {
        EXPECT_EQ(w->State(), WorkerState::Rookie);
        EXPECT_EQ(w->Object().Parent(), &spawner->Object());
    }
    const Log events = Take();
    EXPECT_EQ(events.back(), "count 3");
    for (const std::string& e : events)
        EXPECT_EQ(e.rfind("count ", 0), 0u) << "arrivals raise only the count: " << e;
}

// One tier with what it should allow: spawning and the upgrade panel open at different tiers.
struct TierCase {
    int tier;
    bool spawns;
    bool panelShown;
};

class SpawnByTier : public SpawnScene, public ::testing::WithParamInterface<TierCase> {};

TEST_P(SpawnByTier, SpawnsFromTierOneAndShowsThePanelFromTierTwo) {
    BuildSpawner();
    game->UpdateTier(GetParam().tier);
    OpenLevel();
    Frames(1, kFrame);
    spawner->RestoreState(1, 1, 0);
    // A text the spawner would not write itself, so any update of the counter shows. At tier 0 it
    // must survive 30 frames.
    counter->SetText("untouched");
    Frames(30, kFrame);
    EXPECT_EQ(Workers() > 0, GetParam().spawns);
    EXPECT_EQ(counter->GetText() != "untouched", GetParam().spawns);
    EXPECT_EQ(panel.ui->Object().ActiveSelf(), GetParam().panelShown);
}

// Tier 4 shows that the conditions are lower limits and not matches of a single tier.
INSTANTIATE_TEST_SUITE_P(Tiers, SpawnByTier,
                         ::testing::Values(TierCase{0, false, false}, TierCase{1, true, false},
                                           TierCase{2, true, true}, TierCase{4, true, true}));

TEST_F(SpawnScene, NothingSpawnsBeforeTheRestore) {
    BuildSpawner();
    // Tier 3 would allow both spawning and the panel, so only the absent restore holds the spawner
    // back.
    game->UpdateTier(3);
    OpenLevel();
    Frames(50, kFrame);
    EXPECT_EQ(Workers(), 0);
    EXPECT_FALSE(spawner->Spawning);
}

TEST_F(SpawnScene, ARestorePlacesNoMoreThanTheCapacityAllPickableAtOnce) {
    BuildSpawner();
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    // Five saved workers are cut to the capacity of three at level 1. They are placed ready for
    // pick-up, unlike spawned ones, which walk to their slots first.
    spawner->RestoreState(1, 1, 5);
    EXPECT_EQ(area->Count(), 3);
    EXPECT_EQ(area->PickableCount(), 3);
    EXPECT_TRUE(spawner->Spawning);
    Frames(1, kFrame);
    // Three workers placed together give one count event, raised by the frame and not by the
    // restore.
    EXPECT_EQ(Take(), Log{"count 3"});
    EXPECT_EQ(counter->GetText(), "3/3");
    // 5 s cover at least two intervals of 2 s, so attempts do come due while the spawner is full.
    Frames(50, kFrame);
    EXPECT_EQ(Workers(), 3) << "a full spawner creates nothing";
}

TEST_F(SpawnScene, ARestoreAtLevelTwoHoldsFour) {
    BuildSpawner();
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    spawner->RestoreState(2, 1, 9);
    // The speed level stays 1 and the count waits for the next frame, so the level is the only
    // event.
    EXPECT_EQ(Take(), Log{"level 2"});
    EXPECT_EQ(area->PickableCount(), 4);
    // The price of the step from level 2 to 3 is the second in the list.
    EXPECT_EQ(panel.ui->LevelCost(), 200);
}

TEST_F(SpawnScene, TakingAWorkerRaisesThePickupBeforeTheNewCount) {
    BuildSpawner();
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    spawner->RestoreState(1, 1, 3);
    Frames(1, kFrame);
    // Throws away the count of the restored three.
    Take();
    // With room for one worker the player takes exactly one of the three, however close the others
    // stand.
    config->PlayerWorkerCapacity = 1;
    MakePlayer(area->Object().Position());
    Frames(1, kFrame);
    EXPECT_EQ(area->PickableCount(), 2);
    // The outer parentheses are needed: the macro would split its arguments at a comma that stands
    // only inside braces.
    EXPECT_EQ(Take(), (Log{"pickup", "count 2"}));
    EXPECT_EQ(counter->GetText(), "2/3");
}

TEST_F(SpawnScene, ASpeedChangeKeepsThePendingTimeAndTheNewIntervalAppliesFromTheNextAttempt) {
    BuildSpawner({{"_speedUpgradeDurations", {3.0, 1.0, 0.5}}});
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    spawner->RestoreState(1, 1, 0);
    Frames(1, kFrame); // the first attempt: the timer is set to 3 s
    ASSERT_EQ(Workers(), 1);
    Frames(10, kFrame);
    // 3 s less ten frames of 0.1 s leaves 2 s, longer than the new interval of 1 s. A purchase
    // that reset or shortened the timer would therefore spawn visibly early.
    const float pending = spawner->SpawnTimer();
    EXPECT_NEAR(pending, 2.0f, 0.01f);

    SetMoney(60);
    spawner->UpgradeSpawnSpeed();
    EXPECT_EQ(Take(), Log{"speed 2"});
    EXPECT_EQ(game->MoneyAmount(), 10) << "the panel's speed price";
    EXPECT_EQ(spawner->SpeedLevel(), 2);
    EXPECT_FLOAT_EQ(spawner->SpawnDuration(), 1.0f);
    EXPECT_FLOAT_EQ(spawner->SpawnTimer(), pending);
    EXPECT_EQ(panel.ui->SpeedCost(), 70);

    std::vector<int> spawnedAt;
    // One worker exists, so two more fill the capacity of three: near frame 20 for the pending
    // time and near 31 for the new interval. The remaining frames must add nothing.
    for (int frame = 0; frame < 60; ++frame) {
        const int before = Workers();
        Frames(1, kFrame);
        if (Workers() > before) spawnedAt.push_back(frame);
    }
    ASSERT_EQ(spawnedAt.size(), 2u);
    EXPECT_NEAR(spawnedAt[0], 20, 1) << "the pending 2 s run out first";
    EXPECT_NEAR(spawnedAt[1] - spawnedAt[0], 11, 1) << "then the new interval";

    // Too little money buys nothing.
    SetMoney(69);
    spawner->UpgradeSpawnSpeed();
    EXPECT_EQ(spawner->SpeedLevel(), 2);
    EXPECT_EQ(game->MoneyAmount(), 69);
}

TEST_F(SpawnScene, AtTheTopLevelThePanelShowsMaxAndNothingIsCharged) {
    BuildSpawner();
    game->UpdateTier(2);
    OpenLevel();
    Frames(1, kFrame);
    spawner->RestoreState(1, 1, 0);
    SetMoney(1000);
    // The two steps cost 100 and 200, which leaves 700 of the 1000.
    spawner->UpgradeSpawnLevel();
    spawner->UpgradeSpawnLevel();
    EXPECT_EQ(Take(), (Log{"level 2", "level 3"}));
    EXPECT_EQ(game->MoneyAmount(), 700);
    EXPECT_EQ(spawner->Capacity(), 5);
    EXPECT_TRUE(panel.ui->LevelMax());
    EXPECT_EQ(panel.ui->LevelCost(), 200) << "the last price once at the top";
    // 700 would pay the last price of 200 again, so it is the top level that refuses the purchase
    // and not the money.
    spawner->UpgradeSpawnLevel();
    EXPECT_EQ(game->MoneyAmount(), 700);
    EXPECT_EQ(spawner->Level(), 3);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(SpawnScene, SavedLevelsPastTheListsTakeTheirLastEntries) {
    BuildSpawner({{"_speedUpgradeDurations", {2.0, 1.5}}});
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    // Speed level 3 asks for the third duration of a list of two and gets the last, 1.5 s.
    spawner->RestoreState(1, 3, 0);
    EXPECT_FLOAT_EQ(spawner->SpawnDuration(), 1.5f) << "a duration list shorter than the speed levels";
    // The levels themselves are kept as 9 and 7, as the checks further down show; only the
    // look-ups in the lists are held to the last entry.
    spawner->RestoreState(9, 7, 0);
    EXPECT_FLOAT_EQ(spawner->SpawnDuration(), 1.5f);
    EXPECT_EQ(panel.ui->LevelCost(), 200);
    EXPECT_EQ(panel.ui->SpeedCost(), 70);
    EXPECT_TRUE(panel.ui->LevelMax());
    EXPECT_TRUE(panel.ui->SpeedMax());

    // Zero or below leaves the levels as they are.
    Take();
    spawner->RestoreState(0, -2, 0);
    EXPECT_EQ(spawner->Level(), 9);
    EXPECT_EQ(spawner->SpeedLevel(), 7);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(SpawnScene, SpawnAllFillsTheAreaAtOnceWithWalkingWorkers) {
    BuildSpawner();
    game->UpdateTier(1);
    OpenLevel();
    Frames(1, kFrame);
    // One worker is placed ready at once and SpawnAll adds three to reach the capacity of four.
    // The three are counted immediately but can be picked up only after their walk.
    spawner->RestoreState(2, 1, 1);
    spawner->SpawnAll();
    EXPECT_EQ(area->Count(), 4);
    EXPECT_EQ(area->PickableCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return area->PickableCount() == 4; }));
}

TEST_F(SpawnScene, EachEntryIntoTheUpgradeVolumeBuysOneLevel) {
    BuildSpawner();
    game->UpdateTier(2);
    OpenLevel();
    Frames(1, kFrame);
    spawner->RestoreState(1, 1, 0);
    SetMoney(1000);
    engine::GameObject* player = MakePlayerBody(upgradeVolume->Position());
    // Staying inside for 20 frames must buy only once: 1000 less 100 is 900.
    Frames(20, kFrame);
    EXPECT_EQ(spawner->Level(), 2);
    EXPECT_EQ(game->MoneyAmount(), 900);
    player->SetPosition({100, 0, 100});
    // A frame outside is needed between the two moves, or the return would not count as a new
    // entry. The second entry costs 200 and leaves 700.
    Frames(1, kFrame);
    player->SetPosition(upgradeVolume->Position());
    Frames(1, kFrame);
    EXPECT_EQ(spawner->Level(), 3);
    EXPECT_EQ(game->MoneyAmount(), 700);
}
