#include "TaskScene.h"

#include "facilities/CapacitySign.h"
#include "facilities/SchoolBehaviour.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include <string>
#include <vector>

using namespace tasks;

// A school at the origin with five seats, two level marks, a line of four, a path of a seat, the upgrade
// point and the exit, and a pick-up area of four slots beside it.
class SchoolScene : public TaskScene {
protected:
    // Entries in data replace the defaults of the same key, so a test can pass just Active and
    // keep the rest. Each object is given its name before a field refers to it as # plus that
    // name.
    void BuildSchool(const nlohmann::json& data = {}) {
        area = MakeCollectArea("pickup", {6, 0, -2}, 4);
        engine::GameObject* signObject = Child("sign", level);
        nlohmann::json marks = nlohmann::json::array(), chairs = nlohmann::json::array();
        for (int i = 0; i < 2; ++i) {
            markObjects.push_back(Child("mark" + std::to_string(i), signObject));
            fields.Name("mark" + std::to_string(i), markObjects.back());
            marks.push_back("#mark" + std::to_string(i));
        }
        sign = signObject->AddComponent<CapacitySign>();
        fields.Set(*sign, "_greenSprites", marks);
        fields.Name("sign", sign);
        for (int i = 0; i < 5; ++i) {
            chairObjects.push_back(Child("chair" + std::to_string(i), level));
            fields.Name("chair" + std::to_string(i), chairObjects.back());
            chairs.push_back("#chair" + std::to_string(i));
        }
        // Three costs make four levels: one price for each step up, and none at the top.
        nlohmann::json all = {{"WorkerType", "Rookie"},    {"UpgradeCosts", {40, 60, 90}},
                              {"_collectArea", "#pickup"}, {"_capacitySign", "#sign"},
                              {"_upgradeTo", "IronMiner"}, {"_chairs", chairs}};
        for (auto& [k, v] : data.items())
            all[k] = v;
        school = MakeFacility<SchoolBehaviour>(
            "school", 0, 4, {WaypointType::Sit, WaypointType::Upgrade, WaypointType::Exit}, all);
        // The helpers and the tests read the facility through f, so it has to be filled here
        // before any of them is used.
        f = school;
    }

    // The cast is unchecked. It holds because BuildSchool makes the task as a SchoolBehaviour, so
    // call this only after BuildSchool.
    SchoolBehaviour* School() const { return static_cast<SchoolBehaviour*>(f.task); }
    int SeatsShown() const {
        int n = 0;
        for (auto* c : chairObjects)
            n += c->ActiveSelf() ? 1 : 0;
        return n;
    }
    int MarksShown() const {
        int n = 0;
        for (auto* m : markObjects)
            n += m->ActiveSelf() ? 1 : 0;
        return n;
    }

    WorkerCollect* area = nullptr;
    CapacitySign* sign = nullptr;
    std::vector<engine::GameObject*> markObjects;
    std::vector<engine::GameObject*> chairObjects;
    Facility school;
    Facility f;
};

class SchoolLevels : public SchoolScene, public ::testing::WithParamInterface<int> {};

TEST_P(SchoolLevels, EachLevelAddsASeatAndAMark) {
    // Levels 1 to 4 give capacities 3, 4, 5 and 6, seats 3, 4, 5 and 5, and marks 0, 1, 2 and 2.
    // Level 4 is the case where the capacity outgrows the seats and the marks run out.
    const int level = GetParam();
    BuildSchool({{"Active", true}});
    OpenLevel();
    Frames(1, kFrame);
    // Both worker counts are zero, so the counter must read 0 of the capacity.
    School()->RestoreToState(level, 0, 0);
    EXPECT_EQ(School()->GetCapacity(), level + 2);
    EXPECT_EQ(SeatsShown(), std::min(level + 2, 5)) << "of five seats";
    EXPECT_EQ(MarksShown(), std::min(level - 1, 2)) << "of two marks";
    EXPECT_EQ(f.counter->GetText(), "0/" + std::to_string(level + 2));
    const std::vector<std::string> price{"40", "60", "90", "MAX"};
    // The price shown is that of the next step, at index level - 1: level 3 shows 90, and level 4,
    // with no cost left, shows MAX.
    EXPECT_EQ(f.upgrade.label->GetText(), price[static_cast<std::size_t>(level - 1)]);
}

INSTANTIATE_TEST_SUITE_P(OneToMax, SchoolLevels, ::testing::Values(1, 2, 3, 4));

TEST_F(SchoolScene, ALevelBelowOneIsRefused) {
    BuildSchool({{"Active", true}});
    OpenLevel();
    Frames(1, kFrame);
    // Level 2 is set first so that a refusal can be told from a fall back to level 1: the capacity
    // must stay 4, not drop to 3.
    School()->SetLevel(2);
    School()->SetLevel(0);
    School()->SetLevel(-3);
    EXPECT_EQ(School()->GetLevel(), 2);
    EXPECT_EQ(School()->GetCapacity(), 4);
}

TEST_F(SchoolScene, TakesOnlyRookiesUpToItsCapacityOnePerDepositInterval) {
    BuildSchool({{"Active", true}});
    OpenLevel();
    PlayerBehaviour* player = MakePlayer();
    // The gold miner joins first and so stands at the front of the player's list; the school has
    // to pass over him to reach the rookies.
    player->AddWorker(MakeWorker({0, 0, 20}, WorkerState::GoldMiner));
    // Five rookies against a capacity of three: two must stay with the player, who ends with those
    // two and the gold miner.
    for (int i = 0; i < 5; ++i)
        player->AddWorker(MakeWorker({0, 0, 20}));
    Frames(1, kFrame);
    player->Object().SetPosition({0, 0, 0});

    // Frames of 0.16 s: eight physics steps each, against an interval of 0.5 s.
    std::vector<float> times;
    float now = 0.0f;
    // 40 frames of 0.16 s are 6.4 s, far more than three deposits need, so a fourth worker would
    // have time to get in if the capacity did not hold.
    for (int frame = 0; frame < 40; ++frame) {
        const int before = School()->WorkerCount();
        Frames(1, 0.16f);
        now += 0.16f;
        // A frame that took two workers would add a single entry and leave the list short of
        // three, so the size check below also covers taking one at a time.
        if (School()->WorkerCount() > before) times.push_back(now);
        EXPECT_LE(School()->WorkerCount(), 3);
    }
    ASSERT_EQ(times.size(), 3u) << "level 1 holds three, line included";
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], config->PlayerWorkerDepositInterval - 1e-4f);
    ASSERT_EQ(player->Workers().size(), 3u);
    EXPECT_EQ(player->Workers()[0]->State(), WorkerState::GoldMiner) << "another grade is never taken";
}

// Either order of the first frames (and so of the two arrival listeners): the trained worker leaves the
// school's count and joins the pick-up area's in the same call, and is pickable only on its slot.
class SchoolExit : public SchoolScene, public ::testing::WithParamInterface<bool> {};

TEST_P(SchoolExit, ATrainedWorkerBecomesPickableOnlyOnItsSlot) {
    // The order is chosen before anything is built, so that it already applies to the first frame.
    scene->SetReverseStartOrder(GetParam());
    BuildSchool({{"Active", true}});
    OpenLevel();
    Frames(1, kFrame);
    Worker* worker = MakeWorker({0, 0, 8});
    // The worker is handed over directly; no player is needed for the walk along the path.
    School()->AddWorker(worker);

    std::vector<std::string> events;
    // The handler writes to events by reference, so events is declared first and outlives the
    // listener.
    Listen<TaskBehaviour*, int> workers(TaskBehaviour::WorkerCountUpdate, [&](TaskBehaviour*, int n) {
        events.push_back("workers " + std::to_string(n));
    });
    Listen<TaskBehaviour*, int> waiting(TaskBehaviour::WaitingCountUpdate, [&](TaskBehaviour*, int n) {
        events.push_back("waiting " + std::to_string(n));
    });

    // The path follows the order given to MakeFacility: seat 0, upgrade point 1, exit 2.
    Waypoint* exit = f.path[2];
    bool exited = false;
    Listen<Waypoint*, Agent*> reached(Agent::WaypointReached, [&](Waypoint* w, Agent* a) {
        // Other points and other agents raise the same event, so both are compared.
        if (a == worker && w == exit) exited = true;
    });
    ASSERT_TRUE(RunUntil([&] { return exited; }, 600, 0.05f));
    EXPECT_EQ(worker->State(), WorkerState::IronMiner) << "raised at the upgrade point";
    // Read in the frame of the arrival, before any further one: the worker is counted once in all,
    // as 0 in the school and 1 waiting.
    EXPECT_EQ(School()->WorkerCount(), 0);
    EXPECT_EQ(School()->WaitingCount(), 1);
    // Drops what the walk raised so far. The next frame must then raise exactly the two changed
    // counts, the waiting one first.
    events.clear();
    Frames(1, 0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"waiting 1", "workers 0"}));

    Waypoint* slot = area->Slots()->GetSlot(0);
    // The loop is limited to 400 frames, 20 s, so a worker that never arrives fails the check
    // after it instead of hanging the test. Until then he counts as waiting but cannot be picked
    // up.
    for (int frame = 0; frame < 400 && worker->Working; ++frame) {
        EXPECT_EQ(area->PickableCount(), 0);
        Frames(1, 0.05f);
    }
    EXPECT_FALSE(worker->Working);
    // An agent stops within the threshold of its target, not exactly on it.
    EXPECT_LE(glm::distance(worker->Object().Position(), slot->Position()), Agent::_treshold);
    EXPECT_EQ(area->PickableCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(StartOrders, SchoolExit, ::testing::Bool());

// A trained worker that reaches the pick-up area and is taken by the player before the school's next frame
// leaves the waiting count as it was; the pick-up must still be told.
TEST_F(SchoolScene, AWorkerArrivingAndTakenWithinOneFrameCountsAsAPickup) {
    BuildSchool({{"Active", true}});
    OpenLevel();
    PlayerBehaviour* player = MakePlayer();
    Frames(1, kFrame);
    int pickups = 0;
    Listen<TaskBehaviour*> pickup(TaskBehaviour::WorkerPickup, [&](TaskBehaviour*) { ++pickups; });
    // A placed worker can be picked up at once, which lets the arrival and the pick-up fall into
    // the single frame below.
    area->PlaceWorker(MakeWorker({6, 0, -2}, WorkerState::IronMiner));
    player->Object().SetPosition({6, 0, -2});
    Frames(1, kFrame);
    ASSERT_EQ(player->Workers().size(), 1u);
    // The count went from 0 to 1 and back to 0 between two frames, so comparing counts alone would
    // show no change.
    EXPECT_EQ(School()->WaitingCount(), 0);
    EXPECT_EQ(pickups, 1);
}

TEST_F(SchoolScene, AWorkerAlreadyAMinerPassesTheUpgradePointUnchanged) {
    BuildSchool({{"Active", true}});
    OpenLevel();
    Frames(1, kFrame);
    Worker* miner = MakeWorker({0, 0, 8}, WorkerState::StoneMiner);
    // Added directly, because the school takes only rookies from the player.
    School()->AddWorker(miner);
    // Count includes workers still walking to their slot, so this holds once the miner has been
    // handed on, with the upgrade point behind him.
    ASSERT_TRUE(RunUntil([&] { return area->Count() == 1; }, 600, 0.05f));
    EXPECT_EQ(miner->State(), WorkerState::StoneMiner);
}

TEST_F(SchoolScene, RestoreBringsBackTheWaitingWorkersAndTheNextFrameCorrectsWhatDidNotFit) {
    // A live level object, so that re-created workers have somewhere to belong other than the scene root.
    game->SetLevelsForTests({MakeLevelTemplate("LiveLevel")});
    game->LoadLevel();
    ASSERT_NE(game->LevelTransform(), nullptr);
    BuildSchool();
    OpenLevel();
    Frames(1, kFrame);
    std::vector<std::string> events;
    Listen<TaskBehaviour*, int> workers(TaskBehaviour::WorkerCountUpdate, [&](TaskBehaviour*, int n) {
        events.push_back("workers " + std::to_string(n));
    });
    Listen<TaskBehaviour*, int> waiting(TaskBehaviour::WaitingCountUpdate, [&](TaskBehaviour*, int n) {
        events.push_back("waiting " + std::to_string(n));
    });
    Listen<TaskBehaviour*> pickup(TaskBehaviour::WorkerPickup,
                                  [&](TaskBehaviour*) { events.push_back("pickup"); });
    Listen<TaskBehaviour*> add(TaskBehaviour::WorkerAdd, [&](TaskBehaviour*) { events.push_back("add"); });
    Listen<TaskBehaviour*, int> levels(TaskBehaviour::LevelUpdate, [&](TaskBehaviour*, int n) {
        events.push_back("level " + std::to_string(n));
    });

    // As the level object restores a bought facility: the saved state, then the bought look.
    School()->RestoreToState(2, 2, 5);
    School()->ActivateImmediate();
    EXPECT_EQ(events, (std::vector<std::string>{"level 2"}));
    events.clear();
    EXPECT_EQ(area->Count(), 4) << "cut to the slots";
    EXPECT_EQ(area->PickableCount(), 4);
    for (const auto& w : area->Workers()) {
        EXPECT_EQ(w->State(), WorkerState::IronMiner);
        EXPECT_EQ(w->Object().Parent(), game->LevelTransform());
    }
    EXPECT_EQ(School()->WorkerCount(), 2) << "the workers of the line and inside";

    // What did not come back was not taken by the player: the count is corrected, nothing is picked up,
    // and the workers that came back were not handed over again.
    Frames(1, kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"waiting 4"}));
    EXPECT_EQ(f.counter->GetText(), "2/4");
    events.clear();
    Frames(5, kFrame);
    EXPECT_TRUE(events.empty());
}

// Workers that were in the line or inside when the game stopped were handed over by the player: they come
// back as rookies on the line's places, in order, and go through their training to the pick-up area.
struct TraineeCase {
    const char* name;
    int level;
    int saved;
    int restored;   // at most the seats: level + 2
    bool corrected; // the next frame writes the restored count
};

class SchoolTrainees : public SchoolScene, public ::testing::WithParamInterface<TraineeCase> {};

TEST_P(SchoolTrainees, ComeBackInTheLineAndAreTrainedAgain) {
    const TraineeCase& c = GetParam();
    BuildSchool();
    OpenLevel();
    Frames(1, kFrame);
    std::vector<int> counts;
    Listen<TaskBehaviour*, int> workers(TaskBehaviour::WorkerCountUpdate,
                                        [&](TaskBehaviour*, int n) { counts.push_back(n); });
    int adds = 0;
    Listen<TaskBehaviour*> add(TaskBehaviour::WorkerAdd, [&](TaskBehaviour*) { ++adds; });

    School()->RestoreToState(c.level, c.saved, 0);
    School()->ActivateImmediate();
    ASSERT_EQ(School()->WorkerCount(), c.restored);
    const auto& trainees = School()->Workers();
    for (int k = 0; k < c.restored; ++k) {
        const Worker* w = trainees[static_cast<std::size_t>(k)].Get();
        EXPECT_EQ(w->State(), WorkerState::Rookie) << k;
        EXPECT_TRUE(w->Working) << k;
        const Waypoint* place = f.line[std::min<std::size_t>(static_cast<std::size_t>(k), f.line.size() - 1)];
        EXPECT_LE(glm::distance(w->Object().Position(), place->Position()), 1e-4f) << k;
    }
    Frames(1, kFrame);
    EXPECT_EQ(counts, c.corrected ? std::vector<int>{c.restored} : std::vector<int>{});
    EXPECT_EQ(adds, 0) << "nothing was handed over";

    ASSERT_TRUE(RunUntil([&] { return area->PickableCount() == c.restored; }, 4000, 0.05f));
    EXPECT_EQ(School()->WorkerCount(), 0);
    for (const auto& w : area->Workers())
        EXPECT_EQ(w->State(), WorkerState::IronMiner);
}

INSTANTIATE_TEST_SUITE_P(Saved, SchoolTrainees,
                         ::testing::Values(TraineeCase{"Two", 1, 2, 2, false},
                                           TraineeCase{"AFullSchool", 2, 4, 4, false},
                                           TraineeCase{"MoreThanTheSeats", 1, 9, 3, true},
                                           TraineeCase{"Negative", 1, -3, 0, true}),
                         [](const ::testing::TestParamInfo<TraineeCase>& info) { return info.param.name; });
