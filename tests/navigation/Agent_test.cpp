/*
 * Runs agents and waypoint managers through simulated frames and checks who is granted a waypoint,
 * when it is released, and how the agent moves onto it. Queuing a waypoint puts the agent on the
 * manager's waiting list, a grant sets CurrentWaypoint, and arrival raises WaypointReached. The
 * grant takes one frame and the first step toward the target comes in the next, so the small frame
 * counts matter. Waypoints a manager is meant to know are created before that manager.
 */
#include "NavigationScene.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <functional>
#include <set>

namespace nav {
namespace {

// Timing tolerances are given in frames of this length, as a grant can fall only on a frame: 2 *
// kDt is about 0.033 s.
constexpr float kDt = 1.0f / 60.0f;

// Unwraps the references into raw pointers, front of the queue first, so a whole queue can be
// compared with an expected vector in one check.
std::vector<Waypoint*> QueueOf(const Agent& agent) {
    std::vector<Waypoint*> out;
    for (const auto& w : agent.WaypointQueue())
        out.push_back(w.Get());
    return out;
}

// False has two causes: the manager has no list for the waypoint at all, or it has one without
// this agent. A test that needs to tell them apart has to look at WaitingList itself.
bool Lists(const WaypointManager& manager, const Waypoint& waypoint, const Agent& agent) {
    const auto* list = manager.WaitingList(waypoint);
    return list && std::find(list->begin(), list->end(), engine::Ref<Agent>(&agent)) != list->end();
}

TEST_F(NavigationScene, PlainWaypointGoesToWhoQueuedItFirstEvenIfAnotherStandsCloser) {
    Waypoint* w = AddWaypoint("W", {0, 0, 0}, WaypointType::Move, 0.5f);
    Waypoint* x = AddWaypoint("X", {0, 0, 5});
    OpenLevel();
    // The close agent is made first so that it also asks first in every frame.
    Agent* close = AddAgent("Close", {1, 0, 0});
    Agent* far = AddAgent("Far", {0, 0, -10});
    far->AddWaypoint(Path({w, x}));
    // The far agent has queued for w by now, so queue order and distance favour different agents
    // and the test can tell which one decides.
    close->AddWaypoint(w);

    Frames(1);
    EXPECT_EQ(far->CurrentWaypoint.Get(), w);
    EXPECT_FALSE(close->CurrentWaypoint);

    // The condition doubles as a check while the frames run: a grant to the close agent before the
    // far one has moved on to x is reported at once, not just missed at the end.
    ASSERT_TRUE(RunUntil([&] {
        if (close->CurrentWaypoint) ADD_FAILURE() << "the close agent got in before the far one left";
        return far->CurrentWaypoint.Get() == x;
    }));
    EXPECT_EQ(close->Object().Position(), glm::vec3(1, 0, 0)) << "it waited where it stood";
    // The close agent asks before the far one within a frame, so when the grant of x frees w, its
    // own ask for that frame is already over. It gets w in the following frame.
    Frames(1);
    EXPECT_EQ(close->CurrentWaypoint.Get(), w);
}

// Walking to w1 takes nearly 2 s and its wait is 1 s. Counted from the grant, the wait would be
// over before arrival and w2 would follow at once; counted from arrival, w2 comes 1 s later.
TEST_F(NavigationScene, WaitCountsFromArrivalNotFromTheGrant) {
    Waypoint* w1 = AddWaypoint("W1", {0, 0, 4}, WaypointType::Move, 1.0f);
    Waypoint* w2 = AddWaypoint("W2", {0, 0, 8}, WaypointType::Move, 1.0f);
    Waypoint* w3 = AddWaypoint("W3", {0, 0, 12});
    OpenLevel();
    Agent* agent = AddAgent("A", {0, 0, 0});
    agent->AddWaypoint(Path({w1, w2, w3}));
    double arrived = -1.0;
    Listen<Waypoint*, Agent*> onReached(Agent::WaypointReached, [&](Waypoint* w, Agent*) {
        if (w == w1) arrived = engine::Time::Now();
    });

    Frames(1);
    EXPECT_EQ(agent->CurrentWaypoint.Get(), w1) << "granted in the frame it first asks";
    ASSERT_TRUE(RunUntil([&] { return agent->CurrentWaypoint.Get() == w2; }));
    const double granted = engine::Time::Now();

    // Guards the premise: if the walk were shorter than the wait, the check below could not tell
    // the two ways of counting apart so clearly.
    ASSERT_GT(arrived, 1.5) << "4 m at 2 m/s takes longer than the wait";
    EXPECT_NEAR(granted - arrived, 1.0, 2.0 * kDt);
}

// Occupied follows the grant, not the position. The grant of w2 frees w1 in the same step,
// although the agent is still within 0.2 m of w1 and has 5 m to go.
TEST_F(NavigationScene, NewGrantFreesTheOldWaypointWhileTheAgentStillStandsOnIt) {
    Waypoint* w1 = AddWaypoint("W1", {0, 0, 1}, WaypointType::Move, 0.5f);
    Waypoint* w2 = AddWaypoint("W2", {0, 0, 6});
    OpenLevel();
    Agent* agent = AddAgent("A", {0, 0, 0});
    agent->AddWaypoint(Path({w1, w2}));

    ASSERT_TRUE(RunUntil([&] {
        if (agent->CurrentWaypoint.Get() == w1) {
            EXPECT_TRUE(w1->Occupied());
        }
        return agent->CurrentWaypoint.Get() == w2;
    }));
    EXPECT_FALSE(w1->Occupied());
    EXPECT_TRUE(w2->Occupied());
    EXPECT_LT(glm::distance(agent->Object().Position(), w1->Position()), 0.2f);
}

// One line of four places: held has the indices occupied before the agent joins, queued the
// indices it is expected to queue for, in that order.
struct LineCase {
    const char* name;
    std::set<int> held;
    std::vector<int> queued;
};

// Lets the test framework print the case name in its messages instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class LineJoining : public NavigationScene, public ::testing::WithParamInterface<LineCase> {};

// Joins a line in which some places are already held and compares three views of the result: the
// agent's queue, the order of the WaypointAdd events and the manager's waiting lists.
TEST_P(LineJoining, QueuesTheFreePlacesFromTheBackForward) {
    std::vector<Waypoint*> places;
    for (int i = 0; i < 4; ++i)
        places.push_back(AddWaypoint("L" + std::to_string(i), {0, 0, static_cast<float>(i)}));
    WaypointManager* manager = OpenLevel();
    // Occupies the places directly, with no agent behind them, so they stay held while the line is
    // joined.
    for (int i : GetParam().held)
        places[static_cast<std::size_t>(i)]->Occupy();
    Agent* agent = AddAgent("A", {0, 0, 10});
    std::vector<Waypoint*> announced;
    // The listener has to exist before AddWaypointQueue, because the events are compared right
    // after that call with no frame in between.
    Listen<Waypoint*, Agent*> onAdd(Agent::WaypointAdd, [&](Waypoint* w, Agent*) { announced.push_back(w); });

    agent->AddWaypointQueue(Path({places[0], places[1], places[2], places[3]}));

    std::vector<Waypoint*> expected;
    for (int i : GetParam().queued)
        expected.push_back(places[static_cast<std::size_t>(i)]);
    EXPECT_EQ(QueueOf(*agent), expected);
    EXPECT_EQ(announced, expected);
    // Goes over the places that were left out too: the agent must not be waiting on a place it did
    // not queue for.
    for (Waypoint* place : places)
        EXPECT_EQ(Lists(*manager, *place, *agent),
                  std::find(expected.begin(), expected.end(), place) != expected.end())
            << place->Object().Name();
}

// The expected lists fit one pattern: place 0 is queued, and so is a place whose neighbour in
// front is held. With 0 and 2 held, 3 and 1 have a held place ahead while 2 has the free 1 ahead,
// which gives 3, 1, 0. A held place can be queued as well, as 1 and 0 are in FrontTwoHeld.
INSTANTIATE_TEST_SUITE_P(ThreeCases, LineJoining,
                         ::testing::Values(LineCase{"FrontTwoHeld", {0, 1}, {2, 1, 0}},
                                           LineCase{"NoneHeld", {}, {0}},
                                           LineCase{"GapBehindTheFront", {0, 2}, {3, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReachedCase {
    const char* name;
    bool reroute; // clears the path before giving the next waypoint
    double delay; // from the arrival to the grant of the next waypoint
};

std::ostream& operator<<(std::ostream& out, const ReachedCase& c) {
    return out << c.name;
}

class ReachedListener : public NavigationScene, public ::testing::WithParamInterface<ReachedCase> {};

// The next waypoint is given from inside the arrival event of w1, which has a wait of 2 s.
// Appended to the path, it is granted after that wait; given after ClearWaypoints, it is granted
// about one frame after arrival.
TEST_P(ReachedListener, ReroutingSkipsTheWaitAppendingDoesNot) {
    Waypoint* w1 = AddWaypoint("W1", {0, 0, 0.5f}, WaypointType::Move, 2.0f);
    Waypoint* next = AddWaypoint("Next", {3, 0, 0.5f});
    OpenLevel();
    Agent* agent = AddAgent("A", {0, 0, 0});
    agent->AddWaypoint(w1);
    double arrived = -1.0;
    Listen<Waypoint*, Agent*> onReached(Agent::WaypointReached, [&](Waypoint* w, Agent* a) {
        if (w != w1) return;
        arrived = engine::Time::Now();
        // Clearing has to come first, since it empties the queue and would otherwise drop the new
        // waypoint too.
        if (GetParam().reroute) a->ClearWaypoints();
        a->AddWaypoint(next);
    });

    ASSERT_TRUE(RunUntil([&] { return agent->CurrentWaypoint.Get() == next; }));
    ASSERT_GT(arrived, 0.0);
    EXPECT_NEAR(engine::Time::Now() - arrived, GetParam().delay, 1.5 * kDt);
}

INSTANTIATE_TEST_SUITE_P(TwoListeners, ReachedListener,
                         ::testing::Values(ReachedCase{"ClearsAndReroutes", true, kDt},
                                           ReachedCase{"Appends", false, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two managers are present. The second lacks Known, which makes one message; both lack Stray,
// which makes two. The counts still hold after 300 frames, so the agent's repeated asking does not
// log again.
TEST_F(NavigationScene, WaypointNoManagerCoversLogsOncePerManagerAndIsNeverGranted) {
    Waypoint* known = AddWaypoint("Known", {0, 0, 1});
    OpenLevel();
    scene->CreateObject("Other area")->AddComponent<WaypointManager>();
    engine::GameObject* elsewhere = scene->CreateObject("Elsewhere");
    Waypoint* stray = AddWaypoint("Stray", {0, 0, 3}, WaypointType::Move, 0.0f, elsewhere);
    Agent* agent = AddAgent("A", {0, 0, 0});

    agent->AddWaypoint(Path({known, stray}));
    Frames(300);

    EXPECT_EQ(engine::Log::Count("Known waypoint not found"), 1) << "the second manager does not know it";
    EXPECT_EQ(engine::Log::Count("Stray waypoint not found"), 2);
    // With Stray never granted, nothing replaces Known: the agent keeps holding it and stands
    // there with Stray left in its queue.
    EXPECT_EQ(agent->CurrentWaypoint.Get(), known);
    EXPECT_LT(glm::distance(agent->Object().Position(), known->Position()), 0.2f);
    EXPECT_EQ(QueueOf(*agent), std::vector<Waypoint*>{stray});
}

struct TurnCase {
    float offsetDegrees; // between the agent's facing and the direction to its target
    bool walks;
};

// The cases sit just inside and just outside the two-degree limit. The negative one shows that the
// size of the angle counts, not its side.
TEST_F(NavigationScene, TurnsOnTheSpotWhenMoreThanTwoDegreesOff) {
    const std::vector<TurnCase> cases{
        {0.0f, true}, {1.99f, true}, {2.01f, false}, {-2.01f, false}, {90.0f, false}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TurnCase c = cases[i];
        SCOPED_TRACE(c.offsetDegrees);
        // One lane per case, each with its own manager.
        engine::GameObject* lane = scene->CreateObject("Lane" + std::to_string(i));
        const glm::vec3 origin{10.0f * static_cast<float>(i), 0.0f, 0.0f};
        Waypoint* target = AddWaypoint("T", origin + glm::vec3(0, 0, 5), WaypointType::Move, 0.0f, lane);
        lane->AddComponent<WaypointManager>();
        // No turning of its own, so the facing it starts with is the one judged.
        Agent* agent = AddAgent("A", origin, 2.0f, 0.0f);
        const glm::quat look = engine::LookRotation({0.001f, 0.0f, 5.001f});
        agent->Object().SetRotation(look * engine::AngleAxis(c.offsetDegrees, {0, 1, 0}));
        agent->AddWaypoint(target);

        Frames(1); // the grant
        ASSERT_EQ(agent->CurrentWaypoint.Get(), target);
        Frames(1);
        EXPECT_EQ(agent->Running(), c.walks);
        // The lanes are 10 m apart along x and the target lies along z, so a z above 0 means that
        // the agent has walked.
        EXPECT_EQ(agent->Object().Position().z > 0.0f, c.walks);
    }
}

// Tries a distance on either side of the limit, 0.19 m and 0.21 m, with an agent of speed 0 that
// cannot close the gap itself.
TEST_F(NavigationScene, ArrivesWithinTwentyCentimetres) {
    for (const auto& [distance, arrives] :
         std::vector<std::pair<float, bool>>{{0.19f, true}, {0.21f, false}}) {
        SCOPED_TRACE(distance);
        engine::GameObject* lane = scene->CreateObject("Lane");
        Waypoint* target = AddWaypoint("T", {0, 0, distance}, WaypointType::Move, 0.0f, lane);
        lane->AddComponent<WaypointManager>();
        // It does not walk, so only where it stands decides.
        Agent* agent = AddAgent("A", {0, 0, 0}, 0.0f);
        agent->AddWaypoint(target);
        bool reached = false;
        Listen<Waypoint*, Agent*> onReached(Agent::WaypointReached,
                                            [&](Waypoint*, Agent*) { reached = true; });

        Frames(2); // the grant, then the first step toward it
        EXPECT_EQ(reached, arrives);
        // Both rounds use the same spot. Removing the agent and the lane at once leaves the second
        // round without the first one's manager and waypoint.
        scene->DestroyImmediate(&agent->Object());
        scene->DestroyImmediate(lane);
    }
}

// A plain waypoint would go to the agent listed first. Here the first agent is listed but still
// asks for the blocked waypoint ahead of it in its queue, so the overlap waypoint goes to the
// second. A grant takes the second off the list, while the first stays on it.
TEST_F(NavigationScene, OverlapWaypointGoesToAnyListedAgentThatAsks) {
    Waypoint* blocked = AddWaypoint("Blocked", {0, 0, 1});
    Waypoint* overlap = AddWaypoint<OverlapWaypoint>("Overlap", {0, 0, 3});
    WaypointManager* manager = OpenLevel();
    // No agent holds this one, so nothing frees it during the test.
    blocked->Occupy();
    Agent* first = AddAgent("First", {0, 0, 0});
    Agent* second = AddAgent("Second", {1, 0, 0});
    first->AddWaypoint(Path({blocked, overlap})); // listed first, but stuck asking for the blocked one
    second->AddWaypoint(overlap);

    Frames(1);
    EXPECT_EQ(second->CurrentWaypoint.Get(), overlap);
    EXPECT_FALSE(first->CurrentWaypoint);
    EXPECT_TRUE(Lists(*manager, *overlap, *first));
    EXPECT_FALSE(Lists(*manager, *overlap, *second));
}

TEST_F(NavigationScene, ManagerCopiedWithItsLevelTakesInTheActiveWaypointsOfTheCopy) {
    // A level template: the manager on its root, one waypoint under a hidden branch.
    engine::GameObject templ("Template");
    templ.AddComponent<WaypointManager>();
    auto* shown = new engine::GameObject("Shown");
    shown->AddComponent<Waypoint>();
    // The template takes ownership here; the raw pointer is just used while building it.
    templ.AdoptLooseChild(std::unique_ptr<engine::GameObject>(shown));
    auto* hidden = new engine::GameObject("Hidden");
    // Just the parent is switched off. The waypoint's own object is left alone, so the test covers
    // a waypoint that is inactive through its parent.
    hidden->SetActive(false);
    hidden->AdoptLooseChild(std::make_unique<engine::GameObject>("Under Hidden"));
    hidden->Child(0)->AddComponent<Waypoint>();
    templ.AdoptLooseChild(std::unique_ptr<engine::GameObject>(hidden));

    engine::GameObject* copy = scene->Instantiate(templ);
    const auto* manager = copy->GetComponent<WaypointManager>();
    // Looks up the copy's waypoint, not the template's. WaitingList gives null for a waypoint the
    // manager has not taken in, so a non-null result is the proof here.
    EXPECT_NE(manager->WaitingList(*copy->FindChild("Shown")->GetComponent<Waypoint>()), nullptr);
    const auto* hiddenWaypoint = copy->FindChild("Hidden")->Child(0)->GetComponent<Waypoint>();
    EXPECT_EQ(manager->WaitingList(*hiddenWaypoint), nullptr);
}

struct LeaveCase {
    const char* name;
    bool destroy; // destroyed instead of picked up (path cleared)
};

std::ostream& operator<<(std::ostream& out, const LeaveCase& c) {
    return out << c.name;
}

class LeavingAgent : public NavigationScene, public ::testing::WithParamInterface<LeaveCase> {};

// Held has a wait of 100 s, so the first agent is still holding it when it leaves. Both agents are
// also listed at Later, which shows whether leaving removes just the one entry.
TEST_P(LeavingAgent, FreesItsWaypointAndLeavesEveryWaitingList) {
    Waypoint* held = AddWaypoint("Held", {0, 0, 0.1f}, WaypointType::Move, 100.0f);
    Waypoint* later = AddWaypoint("Later", {0, 0, 4});
    WaypointManager* manager = OpenLevel();
    Agent* leaving = AddAgent("Leaving", {0, 0, 0});
    Agent* behind = AddAgent("Behind", {0, 0, -2});
    leaving->AddWaypoint(Path({held, later}));
    behind->AddWaypoint(Path({held, later}));
    Frames(5);
    ASSERT_EQ(leaving->CurrentWaypoint.Get(), held);
    // Counting starts after the setup frames, so the single event expected below belongs to the
    // leaving itself.
    int clears = 0;
    Listen<Agent*> onClear(Agent::WaypointClear, [&](Agent*) { ++clears; });

    if (GetParam().destroy) {
        scene->Destroy(&leaving->Object());
        // The destruction needs this frame to take effect, whereas ClearWaypoints is checked
        // without one. The leaving agent must not be used after it.
        Frames(1);
    } else {
        leaving->ClearWaypoints();
        EXPECT_FALSE(leaving->CurrentWaypoint);
        EXPECT_TRUE(leaving->WaypointQueue().empty());
    }

    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(held->Occupied());
    const auto* list = manager->WaitingList(*later);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(*list, std::vector<engine::Ref<Agent>>{engine::Ref<Agent>(behind)})
        << "only the agent behind still waits there";
    // Held is still free at this point in both cases, so the waiting agent needs one more frame to
    // ask for it and get it.
    Frames(1);
    EXPECT_EQ(behind->CurrentWaypoint.Get(), held);
}

INSTANTIATE_TEST_SUITE_P(PickedUpOrDestroyed, LeavingAgent,
                         ::testing::Values(LeaveCase{"PathCleared", false}, LeaveCase{"Destroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Workers' facing in seats, slots and mining spots comes from the waypoint they stand on.
TEST_F(NavigationScene, EasesOntoItsWaypointAndTurnsToTheWaypointsFacingOnArrival) {
    // At 0.15 m the spot is already within arrival range, so the agent eases onto it instead of
    // walking.
    Waypoint* spot = AddWaypoint("Spot", {0, 0, 0.15f});
    spot->Object().SetEulerAngles({0.0f, 90.0f, 0.0f});
    OpenLevel();
    // A tenth of the turn and a thirtieth of the gap per frame.
    Agent* agent = AddAgent("A", {0, 0, 0}, 2.0f, 6.0f);
    agent->AddWaypoint(spot);

    Frames(2); // the grant, then the first frame within 0.2 m
    EXPECT_FALSE(agent->Running());
    // Speed 2 at 60 frames a second gives a share of 2/60, so the first frame covers a thirtieth
    // of 0.15 m, or 0.005 m.
    EXPECT_NEAR(agent->Object().Position().z, 0.15f / 30.0f, 1e-5f) << "it eases, it does not jump";
    const float left = engine::Angle(agent->Object().Rotation(), spot->Rotation());
    // A tenth of the 90 degrees is turned in the first frame, which leaves about 81.
    EXPECT_GT(left, 70.0f);
    EXPECT_LT(left, 89.0f) << "it turns toward the spot's facing while it stands there";

    // Each frame leaves 29/30 of the gap, so it shrinks toward zero without a fixed end. After 300
    // frames well under a thousandth of it is left, hence the tolerances.
    Frames(300);
    EXPECT_NEAR(glm::distance(agent->Object().Position(), spot->Position()), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Angle(agent->Object().Rotation(), spot->Rotation()), 0.0f, 0.5f);
}

TEST_F(NavigationScene, MoveImmediatePutsTheAgentOnThePlaceAndFacingOfTheWaypointOrItsFirstFreeSlot) {
    Waypoint* seat = AddWaypoint("Seat", {3, 0, 4});
    seat->Object().SetEulerAngles({0.0f, 135.0f, 0.0f});
    SlotWaypoint* spots = AddGroup("Spots", {-5, 0, 0}, 2);
    OpenLevel();
    Waypoint* second = spots->GetSlot(1);
    second->Object().SetEulerAngles({0.0f, 60.0f, 0.0f});
    // Occupying the group once takes slot 0, which makes slot 1 the first free one.
    spots->Occupy();
    Agent* agent = AddAgent("A", {0, 0, 0});

    for (Waypoint* w : {seat, static_cast<Waypoint*>(spots)}) {
        SCOPED_TRACE(w->Object().Name());
        // For the group, the pose to match is that of the free slot, not of the group itself.
        const Waypoint* place = w == seat ? seat : second;
        agent->MoveImmediate(w);
        EXPECT_NEAR(glm::distance(agent->Object().Position(), place->Position()), 0.0f, 1e-5f);
        EXPECT_NEAR(engine::Angle(agent->Object().Rotation(), place->Rotation()), 0.0f, 1e-3f);
        EXPECT_TRUE(agent->WaypointQueue().empty());
    }
    // The move sets the pose without claiming anything: neither the seat nor the slot is held
    // afterwards, and the queue stays empty.
    EXPECT_FALSE(seat->Occupied());
    EXPECT_FALSE(second->Occupied());
}

// An agent standing at its waypoint stores the same pose frame after frame; whatever it reads changing
// afterwards (the waypoint's place or facing, its own place, a parent's pose, its speeds) must set it moving
// again, as it did before it came to rest.
TEST_F(NavigationScene, AnAgentAtRestFollowsEveryChangeOfWhatItReads) {
    Waypoint* spot = AddWaypoint("Spot", {2, 0, 3});
    OpenLevel();
    engine::GameObject* crew = scene->CreateObject("Crew");
    crew->SetPosition({1, 0, 1});
    Agent* agent = AddAgent("A", {2, 0, 2.9f}, 2.0f, 6.0f);
    agent->Object().SetParent(crew, true);
    agent->AddWaypoint(spot);
    engine::GameObject& self = agent->Object();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on one agent, each starting from where the last one came to
    // rest. The two that change the parent must come before the one that detaches the agent from
    // it.
    const std::vector<Case> cases = {
        {"nothing changes", [] {}},
        {"the waypoint moves a little",
         [&] {
             spot->Object().SetPosition({2.1f, 0, 3});
         }},
        {"the waypoint turns",
         [&] {
             spot->Object().SetEulerAngles({0, 120, 0});
         }},
        {"the agent is put a little off",
         [&] {
             self.SetPosition({2.0f, 0, 3.1f});
         }},
        {"the agent's parent moves",
         [&] {
             crew->SetPosition({1.1f, 0, 0.9f});
         }},
        {"the agent's parent turns",
         [&] {
             crew->SetEulerAngles({0, 30, 0});
         }},
        {"the agent gets a new parent", [&] { self.SetParent(nullptr, false); }},
        {"the waypoint turns with no turn speed, then with it back",
         [&] {
             agent->TurnSpeed = 0.0f;
             spot->Object().SetEulerAngles({0, 200, 0});
             Frames(30);
             // The spot has turned from 120 to 200 degrees, so 80 are open. At turn speed 6,
             // thirty frames would cut that to about 3; above 60 shows that the agent held still.
             EXPECT_GT(engine::Angle(self.Rotation(), spot->Rotation()), 60.0f) << "it cannot turn";
             agent->TurnSpeed = 6.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // It eases or walks back from where the change left it, it does not jump.
        const float away = glm::distance(self.Position(), spot->Position());
        Frames(1);
        // One frame closes about a thirtieth of a small gap, so at least half must be left; a jump
        // would leave nothing.
        EXPECT_GE(glm::distance(self.Position(), spot->Position()), 0.5f * away);
        Frames(1200);
        EXPECT_NEAR(glm::distance(self.Position(), spot->Position()), 0.0f, 1e-3f);
        EXPECT_NEAR(engine::Angle(self.Rotation(), spot->Rotation()), 0.0f, 0.5f);
        // At rest: a frame stores the same local pose, and still counts as a write for what follows poses.
        const glm::vec3 position = self.LocalPosition();
        const glm::quat rotation = self.LocalRotation();
        const std::uint64_t version = self.PoseStamp();
        Frames(1);
        // Compared without a tolerance on purpose: at rest the stored local pose has to be
        // identical, not just close.
        EXPECT_EQ(self.LocalPosition(), position);
        EXPECT_EQ(self.LocalRotation(), rotation);
        // The stamp still has to change, because whatever follows poses by their stamp would
        // otherwise miss this write.
        EXPECT_NE(self.PoseStamp(), version);
    }
}

} // namespace
} // namespace nav
