/*
 * Tests how a worker changes its looks and load: by upgrade, by choosing a gem, and by the kind of
 * waypoint it is granted. The upgrade and gem tests call the worker directly and check at once.
 * The waypoint tests give it a route and advance frames, reading the animator flags of both bodies
 * along the way. The last test covers what a worker and a wagon take from the tuning record on
 * creation.
 */
#include "WorkerScene.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace nav {
namespace {

// The sitting test adds this once per call of its predicate, so it must equal the frame length
// RunUntil advances by.
constexpr float kDt = 1.0f / 60.0f;

class WorkerUpgrade : public WorkerScene, public ::testing::WithParamInterface<WorkerState> {};

TEST_P(WorkerUpgrade, ShowsTheMinerBodyAndOnlyTheGradesPickaxeOreAndMaterial) {
    const Parts p = MakeWorker("W");
    const WorkerState grade = GetParam();
    // StoneMiner uses index 0 of the pickaxes, ores and materials, and GoldMiner index 2.
    const std::size_t index = static_cast<std::size_t>(grade) - 1;

    p.worker->Upgrade(grade);

    EXPECT_EQ(p.worker->State(), grade);
    EXPECT_EQ(p.rookie->Object().LocalPosition(), glm::vec3(0, -1000, 0));
    EXPECT_EQ(p.miner->Object().LocalPosition(), glm::vec3(0, 0, 0));
    for (std::size_t i = 0; i < p.pickaxes.size(); ++i)
        EXPECT_EQ(p.pickaxes[i]->ActiveSelf(), i == index) << "pickaxe " << i;
    // The upgrade itself makes the ore visible although the worker carries nothing yet;
    // SetDiamond, by contrast, only selects a piece.
    for (std::size_t i = 0; i < p.ores.size(); ++i)
        EXPECT_EQ(p.ores[i]->Object().ActiveSelf(), i == index) << "hand ore " << i;
    EXPECT_EQ(p.worker->Ore(), p.ores[index]);
    ASSERT_EQ(p.body->Materials.size(), 2u);
    EXPECT_EQ(p.body->Materials[1].color, config->_workerMaterials[index].color);

    // The grade changes only once.
    p.worker->Upgrade(grade == WorkerState::GoldMiner ? WorkerState::StoneMiner : WorkerState::GoldMiner);
    // The second grade asked for differs from the first in each case, so a repeated change would
    // show up in the state, pickaxe, ore and colour.
    EXPECT_EQ(p.worker->State(), grade);
    EXPECT_TRUE(p.pickaxes[index]->ActiveSelf());
    EXPECT_EQ(p.worker->Ore(), p.ores[index]);
    EXPECT_EQ(p.body->Materials[1].color, config->_workerMaterials[index].color);
}

INSTANTIATE_TEST_SUITE_P(EachGrade, WorkerUpgrade,
                         ::testing::Values(WorkerState::StoneMiner, WorkerState::IronMiner,
                                           WorkerState::GoldMiner));

TEST_F(WorkerScene, UpgradeToRookieOrToAGradePastTheArraysChangesNothing) {
    // Grade 4 would give index 3, one past the three pieces, and grade -1 would give -2. Both are
    // refused with a log entry, while Rookie is ignored silently.
    for (const auto& [grade, logged] :
         std::vector<std::pair<WorkerState, bool>>{{WorkerState::Rookie, false},
                                                   {static_cast<WorkerState>(4), true},
                                                   {static_cast<WorkerState>(-1), true}}) {
        SCOPED_TRACE(static_cast<int>(grade));
        // Clearing the log first makes the count below belong to this case alone.
        engine::Log::Clear();
        const Parts p = MakeWorker("W" + std::to_string(static_cast<int>(grade)));
        p.worker->Upgrade(grade);
        EXPECT_EQ(p.worker->State(), WorkerState::Rookie);
        EXPECT_EQ(p.rookie->Object().LocalPosition(), glm::vec3(0, 0, 0));
        for (auto* pickaxe : p.pickaxes)
            EXPECT_FALSE(pickaxe->ActiveSelf());
        // A rookie already selects the first ore, so this is the value from before the call and
        // not a result of it.
        EXPECT_EQ(p.worker->Ore(), p.ores[0]);
        EXPECT_EQ(engine::Log::Count("no pickaxe, hand piece or material for grade"), logged ? 1 : 0);
    }
}

TEST_F(WorkerScene, DiamondChoosesTheGemOrTheGradesOreWithoutShowingIt) {
    const Parts p = MakeWorker("W");
    p.worker->Upgrade(WorkerState::GoldMiner);
    // Has to be set before SetDiamond, which picks the piece by this kind.
    p.worker->DiamondType = OreType::Ruby;

    p.worker->SetDiamond(true);
    // Ruby is the sixth entry of kHandOres, hence index 5.
    EXPECT_EQ(p.worker->Ore(), p.ores[5]);
    EXPECT_FALSE(p.ores[5]->Object().ActiveSelf()) << "shown only by the next write of Carrying";
    p.worker->SetCarrying(true);
    EXPECT_TRUE(p.ores[5]->Object().ActiveSelf());

    p.worker->SetDiamond(false);
    // Back to the GoldMiner's own ore at index 2; the gem kind left in DiamondType no longer
    // counts.
    EXPECT_EQ(p.worker->Ore(), p.ores[2]);
}

TEST_F(WorkerScene, DiamondOfAKindWithoutAHandPieceIsRefused) {
    const Parts p = MakeWorker("W");
    p.worker->Upgrade(WorkerState::IronMiner);
    // One kind lies past the last gem, 10, and one is negative. Gold does have a hand piece, but
    // it is a grade's ore and is not accepted as a gem.
    for (const OreType kind : {static_cast<OreType>(11), OreType::Gold, static_cast<OreType>(-4)}) {
        SCOPED_TRACE(static_cast<int>(kind));
        engine::Log::Clear();
        p.worker->DiamondType = kind;
        p.worker->SetDiamond(true);
        EXPECT_FALSE(p.worker->Diamond());
        // A refusal leaves the IronMiner's ore selected, at index 1.
        EXPECT_EQ(p.worker->Ore(), p.ores[1]);
        EXPECT_EQ(engine::Log::Count("W: no hand piece for gem kind"), 1);
    }
}

// One kind of waypoint and whether a worker granted it should carry its ore on the way there.
struct GrantCase {
    const char* name;
    WaypointType type;
    bool group; // a slot group of this type whose slots are plain Move waypoints
    bool carries;
};

std::ostream& operator<<(std::ostream& out, const GrantCase& c) {
    return out << c.name;
}

class WorkerGrant : public WorkerScene, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(WorkerGrant, CarriesTowardDepositAndCarryOnly) {
    const GrantCase& c = GetParam();
    // Only the group gets the type under test; its two slots stay Move, so the group cases show
    // whose type the worker reads.
    Waypoint* w = c.group ? AddGroup("G", {0, 0, 5}, 2, c.type) : AddWaypoint("W", {0, 0, 5}, c.type);
    Waypoint* after = AddWaypoint("After", {0, 0, 8});
    OpenLevel();
    const Parts p = MakeWorker("Worker");
    p.worker->Upgrade(WorkerState::StoneMiner);
    p.worker->AddWaypoint(Path({w, after}));

    // One frame is enough for the worker to be granted the first waypoint of its route.
    Frames(1);
    ASSERT_TRUE(p.worker->CurrentWaypoint);
    EXPECT_EQ(p.worker->Carrying(), c.carries);
    EXPECT_EQ(BothModels(p, Worker::Carry1), c.carries);
    // The upgrade left the ore visible, so a grant that does not carry must actively hide it. Ore
    // and pickaxes are never shown together after a grant: exactly one of the two is active.
    EXPECT_EQ(p.ores[0]->Object().ActiveSelf(), c.carries);
    EXPECT_EQ(p.pickaxesParent->ActiveSelf(), !c.carries);

    // A plain Move grant next puts the ore away again.
    ASSERT_TRUE(RunUntil([&] { return p.worker->CurrentWaypoint.Get() == after; }));
    // For the carrying kinds this shows that the flag is cleared again; for the others, that it
    // stays off.
    EXPECT_FALSE(p.worker->Carrying());
    EXPECT_FALSE(p.ores[0]->Object().ActiveSelf());
    EXPECT_TRUE(p.pickaxesParent->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(EachKind, WorkerGrant,
                         ::testing::Values(GrantCase{"Move", WaypointType::Move, false, false},
                                           GrantCase{"Sit", WaypointType::Sit, false, false},
                                           GrantCase{"Upgrade", WaypointType::Upgrade, false, false},
                                           GrantCase{"Exit", WaypointType::Exit, false, false},
                                           GrantCase{"Mine", WaypointType::Mine, false, false},
                                           GrantCase{"Deposit", WaypointType::Deposit, false, true},
                                           GrantCase{"Carry", WaypointType::Carry, false, true},
                                           GrantCase{"InnerMine", WaypointType::InnerMine, false, false},
                                           // The group's own type decides, not its slot's.
                                           GrantCase{"CarryGroup", WaypointType::Carry, true, true},
                                           GrantCase{"MoveGroup", WaypointType::Move, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerScene, SitsFromArrivalUntilSomeOneSevenSecondsBeforeItsWaitEnds) {
    // The worker stands up 1.7 seconds before the wait ends: a wait of 5 leaves 5 - 1.7 = 3.3
    // seconds of sitting. A wait of 1 is shorter than that lead, so the worker never sits.
    for (const auto& [wait, seated] : std::vector<std::pair<float, float>>{{5.0f, 3.3f}, {1.0f, 0.0f}}) {
        SCOPED_TRACE(wait);
        engine::GameObject* lane = scene->CreateObject("Lane");
        // Only 0.1 away: at speed 2 that takes 0.05 seconds, about three frames.
        Waypoint* seat = AddWaypoint("Seat", {0, 0, 0.1f}, WaypointType::Sit, wait, lane);
        Waypoint* away = AddWaypoint("Away", {0, 0, 5}, WaypointType::Move, 0.0f, lane);
        // Added once both waypoints are in the lane.
        lane->AddComponent<WaypointManager>();
        const Parts p = MakeWorker("Sitter");
        p.worker->AddWaypoint(Path({seat, away}));

        float sitting = 0.0f;
        double stoodUp = -1.0;
        // The predicate also does the measuring. It sums the seated frames and notes when the
        // worker stood up, dropping that time if it sits down again, so the last rise counts.
        ASSERT_TRUE(RunUntil([&] {
            if (BothModels(p, Worker::Sitting)) {
                sitting += kDt;
                stoodUp = -1.0;
            } else if (sitting > 0.0f && stoodUp < 0.0) {
                stoodUp = engine::Time::Now();
            }
            return p.worker->CurrentWaypoint.Get() == away;
        }));
        // The tolerance of one and a half frames covers counting in whole frames.
        EXPECT_NEAR(sitting, seated, 1.5f * kDt);
        if (seated > 0.0f) {
            EXPECT_NEAR(engine::Time::Now() - stoodUp, 1.7, 1.5 * kDt);
        }

        // Worker and lane are both removed so that the next case, which reuses their names, starts
        // with only its own objects.
        scene->DestroyImmediate(&p.worker->Object());
        scene->DestroyImmediate(lane);
    }
}

TEST_F(WorkerScene, CreationTakesSpeedsFromTheTuningRecordAndGivesEachModelItsOwnOffsets) {
    const Parts a = MakeWorker("A");
    const Parts b = MakeWorker("B");
    EXPECT_EQ(a.worker->MoveSpeed, 2.0f);
    EXPECT_EQ(a.worker->TurnSpeed, 1000.0f);
    EXPECT_EQ(a.worker->Ore(), a.ores[0]);
    EXPECT_FALSE(BothModels(a, Worker::Mining1));
    // A set drops equal values, so two workers with two models and two offsets each reach 2 x 2 x
    // 2 = 8 only if no value repeats.
    std::set<float> offsets;
    for (const Parts* p : {&a, &b})
        for (const engine::Animator* model : {p->rookie, p->miner}) {
            offsets.insert(model->GetFloat("WalkingOffset"));
            offsets.insert(model->GetFloat("MiningOffset"));
        }
    EXPECT_EQ(offsets.size(), 8u) << "every model of every worker draws its own two values";

    auto* wagon = scene->CreateObject("Wagon")->AddComponent<Wagon>();
    EXPECT_EQ(wagon->MoveSpeed, 3.0f);
    // The wagon has its own move speed but shares the worker's turn speed.
    EXPECT_EQ(wagon->TurnSpeed, 1000.0f);
}

} // namespace
} // namespace nav
