/*
 * Checks how workers move between waiting areas, the player's crowd and the dismiss area, and how
 * a sign shows an amount as marks. A worker joins an area by walking or by being placed, and can
 * be picked up once it stands on its slot; a player in the area then receives one worker per
 * interval until the crowd is full. Taking a worker frees its slot for one that waits without. The
 * dismiss area works the other way: it takes workers from the crowd and walks them along its
 * waypoints to an exit.
 */
#include "TaskScene.h"

#include "facilities/CapacitySign.h"
#include "facilities/WorkerFire.h"

#include <string>
#include <vector>

using namespace tasks;

class WorkerCollectTest : public TaskScene {};

TEST_F(WorkerCollectTest, HandsOutInOrderOfAssignmentSkippingWorkersStillWalking) {
    WorkerCollect* area = MakeCollectArea("area", {0, 0, 0}, 3);
    OpenLevel();
    Frames(1, kFrame);
    // The first worker assigned starts 30 away and the second about 2, so they arrive in the
    // opposite order to their assignment.
    Worker* a = MakeWorker({0, 0, 30});
    Worker* b = MakeWorker({1, 0, 2});
    area->AddWorker(a);
    area->AddWorker(b);
    EXPECT_EQ(area->Count(), 2);
    // Count includes workers on their way; PickableCount only those that have arrived.
    EXPECT_EQ(area->PickableCount(), 0);
    ASSERT_TRUE(RunUntil([&] { return area->PickableCount() == 1; }));
    EXPECT_FALSE(b->Working) << "the later worker arrived first";
    EXPECT_TRUE(a->Working);

    PlayerBehaviour* player = MakePlayer({0, 0, 0});
    Frames(1, kFrame);
    ASSERT_EQ(player->Workers().size(), 1u);
    EXPECT_EQ(player->Workers()[0].Get(), b);
    EXPECT_EQ(area->Count(), 1);
    EXPECT_EQ(area->Workers()[0].Get(), a);
    EXPECT_FALSE(b->CurrentWaypoint) << "its slot is freed";

    // The player stays in the area, so the first worker is handed over once it gets there.
    ASSERT_TRUE(RunUntil([&] { return player->Workers().size() == 2; }));
    EXPECT_EQ(player->Workers()[1].Get(), a);
    EXPECT_EQ(area->Count(), 0);
}

TEST_F(WorkerCollectTest, OneWorkerPerIntervalOfFrameTimeUntilTheCrowdIsFull) {
    // Five workers wait for three places, so the crowd's capacity ends the handover, not the
    // supply.
    config->PlayerWorkerCapacity = 3;
    WorkerCollect* area = MakeCollectArea("area", {0, 0, 0}, 5);
    OpenLevel();
    Frames(1, kFrame);
    for (int i = 0; i < 5; ++i)
        area->PlaceWorker(MakeWorker());
    PlayerBehaviour* player = MakePlayer({0, 0, 0});

    // Frames of 0.1 s, five physics steps each; the interval is 0.3 s.
    std::vector<int> frameOfHandover;
    for (int frame = 0; frame < 30; ++frame) {
        const std::size_t before = player->Workers().size();
        Frames(1, kFrame);
        // Adds the frame once per worker gained, so two in one frame would show up as a gap of 0.
        for (std::size_t n = before; n < player->Workers().size(); ++n)
            frameOfHandover.push_back(frame);
        EXPECT_LE(player->Workers().size(), before + 1) << "one per interval, however many steps";
    }
    ASSERT_EQ(frameOfHandover.size(), 3u);
    EXPECT_EQ(frameOfHandover[0], 0);
    for (std::size_t i = 1; i < frameOfHandover.size(); ++i) {
        // 0.3 s is three frames of 0.1 s; a fourth is allowed because the summed frame times may
        // fall just short.
        EXPECT_GE(frameOfHandover[i] - frameOfHandover[i - 1], 3);
        EXPECT_LE(frameOfHandover[i] - frameOfHandover[i - 1], 4);
    }
    EXPECT_EQ(area->Count(), 2) << "a full crowd is handed nothing";
}

TEST_F(WorkerCollectTest, PlacedWorkersStandOnTheNextSlotAndArePickableAtOnce) {
    WorkerCollect* area = MakeCollectArea("area", {0, 0, 0}, 3);
    OpenLevel();
    Frames(1, kFrame);
    std::vector<Worker*> workers;
    for (int i = 0; i < 3; ++i) {
        workers.push_back(MakeWorker({5, 0, 5}));
        area->PlaceWorker(workers.back());
        EXPECT_EQ(workers.back()->CurrentWaypoint.Get(), area->Slots()->GetSlot(i));
        // No frame runs between placing and checking, so PlaceWorker itself moves the worker from
        // (5, 0, 5) to the slot.
        EXPECT_EQ(workers.back()->Object().Position(), area->Slots()->GetSlot(i)->Position());
        EXPECT_EQ(area->PickableCount(), i + 1);
    }
    EXPECT_TRUE(area->Full());

    Worker* extra = MakeWorker({5, 0, 5});
    // PlaceWorker on a full area does nothing: the worker is not counted and stays where it was.
    // AddWorker, in the next test, accepts one beyond the slots.
    area->PlaceWorker(extra);
    EXPECT_EQ(area->Count(), 3);
    EXPECT_EQ(extra->Object().Position(), glm::vec3(5, 0, 5));
}

TEST_F(WorkerCollectTest, AWorkerSentToAFullAreaWaitsUntilASlotIsFreed) {
    // With room for one, the player takes a single worker and so frees exactly one slot.
    config->PlayerWorkerCapacity = 1;
    WorkerCollect* area = MakeCollectArea("area", {0, 0, 0}, 2);
    OpenLevel();
    Frames(1, kFrame);
    area->PlaceWorker(MakeWorker());
    area->PlaceWorker(MakeWorker());
    Worker* late = MakeWorker({0, 0, 6});
    area->AddWorker(late);
    EXPECT_EQ(area->Count(), 3);
    Frames(30, kFrame);
    EXPECT_TRUE(late->Working);
    EXPECT_FALSE(late->CurrentWaypoint);
    EXPECT_EQ(area->PickableCount(), 2);

    MakePlayer({0, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return !late->Working; }));
    // Slot 0 belonged to the worker placed first, which is also the first handed out.
    EXPECT_EQ(late->CurrentWaypoint.Get(), area->Slots()->GetSlot(0));
    EXPECT_EQ(area->Count(), 2);
}

TEST_F(WorkerCollectTest, TheDismissAreaTakesTheLastWorkerOfAnyGradeAndRemovesItAtTheExit) {
    auto* fire = Child("fire", level, {0, 0, 0})->AddComponent<WorkerFire>();
    Trigger(&fire->Object(), {2, 1, 2});
    Waypoint* walk = MakeWaypoint("fire.walk", {0, 0, 4}, WaypointType::Move, &fire->Object());
    Waypoint* exit = MakeWaypoint("fire.exit", {4, 0, 4}, WaypointType::Exit, &fire->Object());
    // The two waypoints are given by name in walking order, before the level opens.
    fields.Set(*fire, "_waypoints", {"#fire.walk", "#fire.exit"});
    OpenLevel();
    PlayerBehaviour* player = MakePlayer();
    Worker* rookie = MakeWorker({0, 0, 1});
    Worker* miner = MakeWorker({0, 0, 1}, WorkerState::IronMiner);
    player->AddWorker(rookie);
    // The miner joins last and is of another grade than the rookie, so taking it shows that only
    // the order in the crowd counts.
    player->AddWorker(miner);
    Frames(1, kFrame);

    int atWalk = 0;
    bool exited = false;
    // The event is shared by all agents, hence the filter on the miner.
    Listen<Waypoint*, Agent*> reached(Agent::WaypointReached, [&](Waypoint* w, Agent* a) {
        if (a == miner && w == walk) ++atWalk;
        if (a == miner && w == exit) exited = true;
    });
    player->Object().SetPosition({0, 0, 0});
    Frames(1, 0.02f);
    Frames(1, 0.02f);
    ASSERT_EQ(player->Workers().size(), 1u);
    EXPECT_EQ(player->Workers()[0].Get(), rookie);
    EXPECT_EQ(fire->Workers().size(), 1u);
    // The player leaves after one worker is taken, so the rookie stays in the crowd.
    player->Object().SetPosition({100, 0, 100});

    // The reference turns false once the worker is destroyed, where the plain pointer would
    // dangle.
    const engine::Ref<Worker> dismissed(miner);
    ASSERT_TRUE(RunUntil([&] { return exited; }, 500, 0.02f));
    EXPECT_EQ(atWalk, 1);
    EXPECT_TRUE(fire->Workers().empty());
    Frames(1, 0.02f);
    EXPECT_TRUE(dismissed) << "it goes 0.05 s after reaching the exit";
    // One frame after the exit is 0.02 s, too early for the 0.05 s; three frames make 0.06 s.
    Frames(2, 0.02f);
    EXPECT_FALSE(dismissed);
}

// One case for the sign: the amount set and which of its three marks must then be visible.
struct Marks {
    int amount;
    std::vector<bool> shown;
};

class CapacitySignMarks : public TaskScene, public ::testing::WithParamInterface<Marks> {};

TEST_P(CapacitySignMarks, ShowsTheFirstAmountMarks) {
    engine::GameObject* o = Child("sign", level);
    nlohmann::json list = nlohmann::json::array();
    std::vector<engine::GameObject*> marks;
    for (int i = 0; i < 3; ++i) {
        marks.push_back(Child("mark" + std::to_string(i), o));
        // The names registered here are what the "#mark" entries in the list refer to.
        fields.Name("mark" + std::to_string(i), marks.back());
        list.push_back("#mark" + std::to_string(i));
    }
    auto* sign = o->AddComponent<CapacitySign>();
    fields.Set(*sign, "_greenSprites", list);
    OpenLevel();
    for (engine::GameObject* mark : marks)
        EXPECT_FALSE(mark->ActiveSelf()) << "all hidden when created";
    sign->SetAmount(GetParam().amount);
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i]->ActiveSelf(), GetParam().shown[i]) << "mark " << i;
}

// Amounts outside the range are held to it: 7 shows all three marks and -1 shows none.
INSTANTIATE_TEST_SUITE_P(Amounts, CapacitySignMarks,
                         ::testing::Values(Marks{0, {false, false, false}}, Marks{2, {true, true, false}},
                                           Marks{3, {true, true, true}}, Marks{7, {true, true, true}},
                                           Marks{-1, {false, false, false}}));
