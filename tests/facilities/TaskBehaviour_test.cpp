/*
 * Exercises a facility's worker counting, purchase, levels and upgrade pad by building facilities
 * in code and running the scene frame by frame. Facilities are built while the level object is
 * inactive, OpenLevel then wakes them with their fields filled in, and at least one frame runs
 * before anything is checked. In the logging fixture, six handlers append to one list and Take
 * empties it, so an expectation covers just what was raised since the previous Take. The events
 * belong to the class rather than to one facility, so a log mixes the events of all facilities in
 * the scene.
 */
#include "TaskScene.h"

#include "core/OreType.h"
#include "facilities/MineBehaviour.h"

#include <string>
#include <vector>

using namespace tasks;

// One facility of the base class; the six class-level events are written to a log as they come.
class TaskBehaviourTest : public TaskScene {
protected:
    void SetUp() override {
        TaskScene::SetUp();
        listeners.emplace_back(std::make_unique<Listen<TaskBehaviour*>>(
            TaskBehaviour::TaskActivated, [this](TaskBehaviour*) { log.push_back("activated"); }));
        listeners.emplace_back(std::make_unique<Listen<TaskBehaviour*>>(
            TaskBehaviour::WorkerPickup, [this](TaskBehaviour*) { log.push_back("pickup"); }));
        listeners.emplace_back(std::make_unique<Listen<TaskBehaviour*>>(
            TaskBehaviour::WorkerAdd, [this](TaskBehaviour*) { log.push_back("add"); }));
        counts.emplace_back(std::make_unique<Listen<TaskBehaviour*, int>>(
            TaskBehaviour::WorkerCountUpdate,
            [this](TaskBehaviour*, int n) { log.push_back("workers " + std::to_string(n)); }));
        counts.emplace_back(std::make_unique<Listen<TaskBehaviour*, int>>(
            TaskBehaviour::WaitingCountUpdate,
            [this](TaskBehaviour*, int n) { log.push_back("waiting " + std::to_string(n)); }));
        counts.emplace_back(std::make_unique<Listen<TaskBehaviour*, int>>(
            TaskBehaviour::LevelUpdate, [this](TaskBehaviour* t, int n) {
                // The handler reads the level while the event is being raised. The object still
                // holds the old level and n is the new one, so a first upgrade is logged as "level
                // 1->2".
                log.push_back("level " + std::to_string(t->GetLevel()) + "->" + std::to_string(n));
            }));
    }
    void TearDown() override {
        // Destroying the Listen objects removes the handlers. This comes before the base
        // tear-down, so nothing raised while the scene goes away can reach the log; the handlers
        // also capture this fixture and must not outlive it.
        listeners.clear();
        counts.clear();
        TaskScene::TearDown();
    }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap empties the log as it returns it, so a second call without new events gives an
        // empty list.
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    // A Listen cannot be copied or moved, so each is held by pointer. The event's argument types
    // are part of its type, hence one list for the plain events and one for those that carry a
    // number.
    std::vector<std::unique_ptr<Listen<TaskBehaviour*>>> listeners;
    std::vector<std::unique_ptr<Listen<TaskBehaviour*, int>>> counts;
};

using Log = std::vector<std::string>;

TEST_F(TaskBehaviourTest, CountChangesAreAnnouncedOncePerFrameWithTheFinalCount) {
    Facility f = MakeFacility("task", 0, 4, {WaypointType::Move}, {{"Active", true}, {"Capacity", 5}});
    OpenLevel();
    Frames(1, kFrame);
    // A count that starts at zero is not a change, so the first frame raises nothing.
    EXPECT_EQ(Take(), Log{});

    Worker* a = MakeWorker({0, 0, 8});
    Worker* b = MakeWorker({0, 0, 9});
    Worker* c = MakeWorker({0, 0, 10});
    f.task->AddWorker(a);
    f.task->AddWorker(b);
    EXPECT_EQ(Take(), Log{}) << "nothing is announced at the moment of the change";
    // The worker is marked as working inside AddWorker, although the events wait for the next
    // frame.
    EXPECT_TRUE(a->Working);
    Frames(1, kFrame);
    // Two additions give one set of events with the total, not "waiting 1" followed by "waiting
    // 2". The order within the set is checked too.
    EXPECT_EQ(Take(), (Log{"waiting 2", "add", "workers 2"}));
    EXPECT_EQ(f.counter->GetText(), "2/5");

    // One leaves and another comes within a frame: the counts are as before, so nothing is raised.
    f.task->RemoveWorker(a);
    // The count runs 2, 1, 2 between frames and ends where it was last announced. From here on b
    // and c are the workers inside.
    f.task->AddWorker(c);
    Frames(1, kFrame);
    EXPECT_EQ(Take(), Log{});

    // A drop raises the pick-up before the new waiting count, and no add.
    f.task->RemoveWorker(b);
    f.task->RemoveWorker(c);
    Frames(1, kFrame);
    EXPECT_EQ(Take(), (Log{"pickup", "waiting 0", "workers 0"}));
    EXPECT_EQ(f.counter->GetText(), "0/5");

    // Removing a worker that is not there changes nothing.
    f.task->RemoveWorker(a);
    Frames(1, kFrame);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(TaskBehaviourTest, AFullFacilityTakesNoWorkerAndOneForSaleCountsNothing) {
    Facility full = MakeFacility("full", 0, 2, {}, {{"Active", true}, {"Capacity", 1}});
    Facility forSale = MakeFacility("forSale", 20, 2, {}, {{"Capacity", 3}});
    OpenLevel();
    Frames(1, kFrame);
    Worker* a = MakeWorker({0, 0, 8});
    Worker* b = MakeWorker({0, 0, 9});
    full.task->AddWorker(a);
    // Capacity is 1 and a already fills it, so b is turned away and its Working flag stays false.
    full.task->AddWorker(b);
    EXPECT_EQ(full.task->WorkerCount(), 1);
    EXPECT_FALSE(b->Working);

    // The capacity of 3 would have room. What differs is that this facility was not given Active,
    // and a count raised by it would show up as further entries in the shared log.
    forSale.task->AddWorker(MakeWorker({20, 0, 8}));
    Frames(1, kFrame);
    EXPECT_EQ(Take(), (Log{"waiting 1", "add", "workers 1"})) << "only the bought facility is heard";
}

TEST_F(TaskBehaviourTest, ForSaleItShowsThePurchaseAreaAndBuyingGrowsTheBuildingOnce) {
    Facility f = MakeFacility("task", 0, 2, {}, {{"ActivateCost", 30}, {"Capacity", 3}});
    OpenLevel();
    Frames(1, kFrame);
    EXPECT_TRUE(f.purchase->ActiveSelf());
    EXPECT_FALSE(f.structure->ActiveSelf());
    EXPECT_FALSE(f.entities->ActiveSelf());
    // Only the height is zero while for sale, so the building can grow upwards from a flat
    // footprint.
    EXPECT_EQ(f.structure->LocalScale(), glm::vec3(1, 0, 1));
    EXPECT_EQ(f.money->GetText(), "30");
    EXPECT_EQ(f.activate.label->GetText(), "30");

    // Paid on its pad.
    SetMoney(30);
    // This is the place of the activate pad, which MakeFacility puts 5 m in front of the facility
    // and outside its volume.
    engine::GameObject* player = MakePlayerBody({0, 0, -5});
    ASSERT_TRUE(RunUntil([&] { return f.task->Active; }, 100, 0.02f));
    EXPECT_EQ(Take(), Log{"activated"});
    // One coin may be left at the moment of purchase, so the check does not insist on zero.
    EXPECT_LE(game->MoneyAmount(), 1);
    EXPECT_FALSE(f.purchase->ActiveSelf());
    EXPECT_TRUE(f.structure->ActiveSelf());
    EXPECT_FALSE(f.entities->ActiveSelf()) << "the working parts appear when the building has grown";
    EXPECT_EQ(f.counter->GetText(), "0/3");

    // The bounce-out curve: it reaches full height early (t = 1/2.75), drops back, and settles at 1.
    Frames(9, 0.02f);
    const float first = f.structure->LocalScale().y;
    EXPECT_NEAR(first, engine::Evaluate(engine::Ease::OutBounce, 0.2f / TaskBehaviour::ActivateDuration),
                0.05f);
    // Thirteen frames, 0.26 s, fall in the dip after the first touch of full height. A curve that
    // rose once and stayed at 1 would fail here.
    Frames(4, 0.02f);
    EXPECT_LT(f.structure->LocalScale().y, 1.0f);
    Frames(15, 0.02f);
    EXPECT_EQ(f.structure->LocalScale(), glm::vec3(1));
    EXPECT_TRUE(f.entities->ActiveSelf());

    // The pad no longer buys it again: it went with the purchase area and lost its buyer.
    EXPECT_FALSE(f.activate.pad->Object().ActiveInHierarchy());
    EXPECT_FALSE(static_cast<TaskActivate*>(f.activate.pad)->Activate.HasListeners());
    // With money in hand again, a second purchase would show as a lower amount. The player also
    // steps off and on, so that merely having stayed on the pad cannot explain why nothing is
    // bought.
    SetMoney(100);
    player->SetPosition({100, 0, 100});
    Frames(2, 0.02f);
    player->SetPosition({0, 0, -5});
    Frames(100, 0.02f);
    EXPECT_EQ(game->MoneyAmount(), 100);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(TaskBehaviourTest, ARestoredFacilityIsShownBoughtAtOnceAndSilently) {
    Facility f = MakeFacility("task", 0, 2, {}, {{"Capacity", 3}});
    OpenLevel();
    Frames(1, kFrame);
    // No frame runs between this call and the checks, so the full size and the working parts must
    // be in place when it returns. The ten frames afterwards show that no event follows late.
    f.task->ActivateImmediate();
    EXPECT_TRUE(f.task->Active);
    EXPECT_TRUE(f.structure->ActiveSelf());
    EXPECT_TRUE(f.entities->ActiveSelf());
    EXPECT_FALSE(f.purchase->ActiveSelf());
    EXPECT_EQ(f.structure->LocalScale(), glm::vec3(1));
    Frames(10, kFrame);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(TaskBehaviourTest, LevelsAreBoughtOnTheUpgradePadUntilMax) {
    Facility f =
        MakeFacility("task", 0, 2, {}, {{"Active", true}, {"Capacity", 3}, {"UpgradeCosts", {50, 80}}});
    // The pad is hidden below tier 2 or without a found gem, so both are set before a level can be
    // bought by standing on it.
    game->UpdateTier(2);
    game->SetDiamondFound(OreType::Ruby);
    OpenLevel();
    Frames(1, kFrame);
    // Two prices give three levels: 50 leads from level 1 to 2 and 80 from 2 to 3.
    EXPECT_EQ(f.task->MaxLevel(), 3);
    EXPECT_EQ(f.upgrade.label->GetText(), "50");
    EXPECT_EQ(Take(), Log{});

    SetMoney(1000);
    engine::GameObject* player = MakePlayerBody({3, 0, -5});
    ASSERT_TRUE(RunUntil([&] { return f.task->GetLevel() == 2; }, 200, 0.02f));
    EXPECT_EQ(Take(), Log{"level 1->2"}) << "raised before the level changes";
    EXPECT_EQ(f.upgrade.label->GetText(), "80");
    const int afterFirst = game->MoneyAmount();
    // Up to two coins less than the price of 50 are accepted at the moment the level rises.
    EXPECT_GE(1000 - afterFirst, 48);

    // Standing on, nothing more is bought until the player steps off and on.
    Frames(100, 0.02f);
    EXPECT_EQ(f.task->GetLevel(), 2);
    player->SetPosition({100, 0, 100});
    // The frames in between let the physics notice that the player has left; moving away and back
    // without one would not count as stepping off.
    Frames(2, 0.02f);
    player->SetPosition({3, 0, -5});
    ASSERT_TRUE(RunUntil([&] { return f.task->GetLevel() == 3; }, 200, 0.02f));
    EXPECT_EQ(Take(), Log{"level 2->3"});
    EXPECT_EQ(f.upgrade.label->GetText(), "MAX");
    EXPECT_TRUE(f.upgrade.pad->Max());

    // At max the pad sells nothing more.
    const int atMax = game->MoneyAmount();
    player->SetPosition({100, 0, 100});
    Frames(2, 0.02f);
    player->SetPosition({3, 0, -5});
    Frames(200, 0.02f);
    // The direct call bypasses the pad, so the facility itself must refuse a level beyond the
    // last.
    f.task->UpgradeTaskLevel();
    EXPECT_EQ(game->MoneyAmount(), atMax);
    EXPECT_EQ(f.task->GetLevel(), 3);
    EXPECT_EQ(Take(), Log{});
}

TEST_F(TaskBehaviourTest, WithoutUpgradePricesThePadShowsMaxOnTheFirstFrame) {
    Facility f = MakeFacility("task", 0, 2, {}, {{"Active", true}, {"Capacity", 4}});
    OpenLevel();
    Frames(1, kFrame);
    EXPECT_EQ(f.task->MaxLevel(), 1);
    EXPECT_TRUE(f.upgrade.pad->Max());
    EXPECT_EQ(f.upgrade.label->GetText(), "MAX");

    // The same level again raises nothing but still refreshes the counter.
    f.counter->SetText("");
    // The cleared text makes the refresh visible. It happens inside SetLevel, as no frame runs
    // before the check.
    f.task->SetLevel(1);
    EXPECT_EQ(Take(), Log{});
    EXPECT_EQ(f.counter->GetText(), "0/4");
}

// One case: the tier and whether a gem was found, with the expected visibility of a bought
// facility's pad. Facilities for sale are expected hidden in every case.
struct Visibility {
    int tier;
    bool gem;
    bool shown;
};

class UpgradePadVisibility : public TaskScene, public ::testing::WithParamInterface<Visibility> {};

// A facility for sale never shows its upgrade pad, wherever the pad sits: the mine, which does nothing
// else while for sale, included.
TEST_P(UpgradePadVisibility, NeedsTierTwoAndAGemAndThePurchase) {
    const Visibility v = GetParam();
    Facility bought = MakeFacility("bought", 0, 1, {}, {{"Active", true}, {"UpgradeCosts", {10}}});
    Facility forSale = MakeFacility("forSale", 20, 1, {}, {{"UpgradeCosts", {10}}});
    // The three stand 20 m apart, so their volumes and pads do not overlap.
    Facility mineForSale = MakeFacility<MineBehaviour>("mine", 40, 1, {}, {{"UpgradeCosts", {10}}});
    game->UpdateTier(v.tier);
    if (v.gem) game->SetDiamondFound(OreType::Emerald);
    OpenLevel();
    Frames(2, kFrame);
    EXPECT_EQ(bought.upgrade.pad->Object().ActiveSelf(), v.shown);
    EXPECT_FALSE(forSale.upgrade.pad->Object().ActiveSelf());
    EXPECT_FALSE(mineForSale.upgrade.pad->Object().ActiveSelf());
    // Bought by a direct call, without money or a player. Tier and gem stay the same, so a change
    // in visibility comes from the purchase alone.
    mineForSale.task->ActivateTask();
    Frames(1, kFrame);
    EXPECT_EQ(mineForSale.upgrade.pad->Object().ActiveSelf(), v.shown) << "once bought";
}

TEST_F(TaskBehaviourTest, AFacilityForSaleSellsNoLevelOnItsUpgradePad) {
    Facility mine = MakeFacility<MineBehaviour>("mine", 0, 1, {}, {{"UpgradeCosts", {500, 900}}});
    // Tier and gem would let a bought facility show its pad, and 2000 coins cover both prices, 500
    // and 900. Being for sale is the only thing left to stop the upgrade.
    game->UpdateTier(3);
    game->SetDiamondFound(OreType::Diamond);
    OpenLevel();
    Frames(1, kFrame);
    SetMoney(2000);
    MakePlayerBody({3, 0, -5});
    Frames(100, 0.05f);
    EXPECT_EQ(mine.task->GetLevel(), 1);
    EXPECT_EQ(game->MoneyAmount(), 2000);
    mine.task->UpgradeTaskLevel();
    EXPECT_EQ(mine.task->GetLevel(), 1) << "nothing to raise before the purchase";
    EXPECT_EQ(Take(), Log{});
}

// A gem at tier 1 and tier 5 without a gem both fail, so neither condition makes up for the other.
// Tier 2 with a gem is the lowest case that shows the pad.
INSTANTIATE_TEST_SUITE_P(TierAndGem, UpgradePadVisibility,
                         ::testing::Values(Visibility{0, false, false}, Visibility{1, true, false},
                                           Visibility{2, false, false}, Visibility{5, false, false},
                                           Visibility{2, true, true}, Visibility{4, true, true}));
