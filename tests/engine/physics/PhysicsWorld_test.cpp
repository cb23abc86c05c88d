/*
 * Drives the physics world through its public calls and checks two things: where bodies end up and
 * which trigger events each step reports. A test builds a world, adds shapes and bodies, requests
 * moves or changes, calls Step, and then reads positions and Events, which describe that latest
 * step alone. Solid shapes block bodies and make no events among themselves, while a pair with a
 * trigger in it reports Enter, Stay and Exit. Parameterized suites run the same sequence over wall
 * speeds, over the ways an overlap can begin or end, and over rotated poses.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = TriggerEvent::Kind;

} // namespace

// Lets GoogleTest print events readably when a comparison fails. It is found by argument-dependent
// lookup in the namespace of TriggerEvent, which is why the unnamed namespace is closed before it
// and reopened after it.
void PrintTo(const TriggerEvent& e, std::ostream* os) {
    // Indexed by the enumerator's value, so the order here must follow that of Kind.
    static constexpr const char* kNames[] = {"Enter", "Stay", "Exit"};
    *os << kNames[static_cast<int>(e.kind)] << "(" << e.a << ", " << e.b << ")";
}

namespace {

constexpr float kDt = 0.02f;

ShapeDesc Box(glm::vec2 halfExtents, glm::vec2 offset = {}) {
    // Aggregate order is kind, offset, half extents, radius; a box leaves the radius at 0.
    return {ShapeDesc::Kind::Box, offset, halfExtents, 0.0f};
}
ShapeDesc Circle(float radius, glm::vec2 offset = {}) {
    return {ShapeDesc::Kind::Circle, offset, {}, radius};
}

// This step's events for one pair, in order.
std::vector<Kind> KindsFor(const PhysicsWorld& world, ShapeId a, ShapeId b) {
    std::vector<Kind> kinds;
    for (const TriggerEvent& e : world.Events()) {
        // The order of the ids matters: a pair asked for the wrong way round yields an empty list,
        // not an error.
        if (e.a == a && e.b == b) kinds.push_back(e.kind);
    }
    return kinds;
}

// A character: a body with a solid circle.
struct Walker {
    BodyId body;
    ShapeId shape;
};

Walker AddWalker(PhysicsWorld& world, glm::vec2 pos, float radius = 0.25f) {
    const BodyId body = world.AddBody(pos, 0.0f);
    // The circle sits at the body's own origin, so the body position is also the centre of the
    // circle. The false argument makes it solid rather than a trigger.
    return {body, world.AddShape(Circle(radius), false, {}, 0.0f, body)};
}

struct WallCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores and must
    // be unique within its suite. The same goes for the other case structs.
    std::string name;
    float stepLength; // metres per step
    float bodyRadius;
    float wallHalfThickness;
};

class WallStop : public testing::TestWithParam<WallCase> {};

TEST_P(WallStop, BodyMovedIntoWallStopsAtItAndStays) {
    const WallCase& c = GetParam();
    PhysicsWorld world;
    world.AddShape(Box({c.wallHalfThickness, 3.0f}), false, {3.0f, 0.0f}, 0.0f);
    const Walker walker = AddWalker(world, {0.0f, 0.0f}, c.bodyRadius);
    // The wall is centred on x = 3, so the body's centre stops half a wall and one radius before
    // it: 3 - 0.5 - 0.5 = 2.0 for Walk and 3 - 0.05 - 0.1 = 2.85 for the fast case.
    const float stop = 3.0f - c.wallHalfThickness - c.bodyRadius;

    for (int i = 0; i < 40; ++i) {
        const glm::vec2 at = world.BodyPosition(walker.body);
        // Each target starts from where the body really is, so it keeps pushing against the wall
        // after contact. In the fast case the second target is x = 3.0, the middle of a wall only
        // 0.1 thick, and the limit below is checked after each step, so being pushed back out
        // later is not enough.
        world.MoveBody(walker.body, at + glm::vec2{c.stepLength, 0.0f}, 0.0f);
        world.Step(kDt);
        ASSERT_LE(world.BodyPosition(walker.body).x, stop + 0.02f) << "step " << i;
    }
    const glm::vec2 rested = world.BodyPosition(walker.body);
    EXPECT_NEAR(rested.x, stop, 0.02f);
    EXPECT_NEAR(rested.y, 0.0f, 1e-4f);
    EXPECT_TRUE(world.Events().empty()) << "solid against solid is no trigger pair";

    // No move is requested here, so any change in position would come from leftover velocity or
    // from the solver pushing the body out.
    for (int i = 0; i < 20; ++i)
        world.Step(kDt);
    EXPECT_NEAR(world.BodyPosition(walker.body).x, rested.x, 1e-4f) << "drifted or bounced";
    EXPECT_NEAR(world.BodyPosition(walker.body).y, rested.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallStop,
                         testing::Values(WallCase{"Walk", 0.1f, 0.5f, 0.5f},
                                         WallCase{"Run", 0.4f, 0.25f, 0.25f},
                                         WallCase{"FastSmallBodyThinWall", 1.5f, 0.1f, 0.05f}),
                         [](const auto& info) { return info.param.name; });

TEST(PhysicsWorld, BodySlidesAlongWallItMovesInto) {
    PhysicsWorld world;
    // The near face is at x = 0.5, so a walker of radius 0.25 stops at x = 0.25. The y part of
    // each move must survive the contact: ten steps of 0.1 give 1.0.
    world.AddShape(Box({0.5f, 10.0f}), false, {1.0f, 0.0f}, 0.0f);
    const Walker walker = AddWalker(world, {0.0f, 0.0f});
    for (int i = 0; i < 10; ++i) {
        world.MoveBody(walker.body, world.BodyPosition(walker.body) + glm::vec2{0.1f, 0.1f}, 0.0f);
        world.Step(kDt);
    }
    EXPECT_NEAR(world.BodyPosition(walker.body).x, 0.25f, 0.02f);
    EXPECT_NEAR(world.BodyPosition(walker.body).y, 1.0f, 0.02f);
}

TEST(PhysicsWorld, MoveBodyTakesEffectOnlyInTheNextStep) {
    PhysicsWorld world;
    const Walker walker = AddWalker(world, {1.0f, 2.0f});

    world.MoveBody(walker.body, {5.0f, 5.0f}, 0.0f); // superseded by the next call
    world.MoveBody(walker.body, {1.1f, 1.9f}, 0.5f);
    // Compared exactly, since a pending move must not touch the stored pose at all.
    EXPECT_EQ(world.BodyPosition(walker.body), (glm::vec2{1.0f, 2.0f}));
    EXPECT_EQ(world.BodyAngle(walker.body), 0.0f);

    world.Step(kDt);
    EXPECT_NEAR(world.BodyPosition(walker.body).x, 1.1f, 1e-5f);
    EXPECT_NEAR(world.BodyPosition(walker.body).y, 1.9f, 1e-5f);
    EXPECT_NEAR(world.BodyAngle(walker.body), 0.5f, 1e-6f);

    // A step without a new request must leave the body at rest; a velocity kept from the last move
    // would carry it on.
    world.Step(kDt);
    EXPECT_NEAR(world.BodyPosition(walker.body).x, 1.1f, 1e-5f) << "kept moving after the step";
    EXPECT_NEAR(world.BodyPosition(walker.body).y, 1.9f, 1e-5f);
}

TEST(PhysicsWorld, TeleportTakesEffectAtOnceAndDropsPendingMove) {
    PhysicsWorld world;
    const Walker walker = AddWalker(world, {0.0f, 0.0f});
    world.MoveBody(walker.body, {0.1f, 0.0f}, 0.0f);
    // If the earlier move were still pending, the step below would pull the body back towards x =
    // 0.1.
    world.TeleportBody(walker.body, {4.0f, -1.0f}, 1.0f);
    EXPECT_EQ(world.BodyPosition(walker.body), (glm::vec2{4.0f, -1.0f}));
    EXPECT_NEAR(world.BodyAngle(walker.body), 1.0f, 1e-6f);
    world.Step(kDt);
    EXPECT_NEAR(world.BodyPosition(walker.body).x, 4.0f, 1e-5f);
    EXPECT_NEAR(world.BodyPosition(walker.body).y, -1.0f, 1e-5f);
}

TEST(PhysicsWorld, WalkingThroughTriggerGivesEnterThenStaysThenExit) {
    PhysicsWorld world;
    const ShapeId trigger = world.AddShape(Box({0.5f, 0.5f}), true, {3.0f, 0.0f}, 0.0f); // x in [2.5, 3.5]
    const Walker walker = AddWalker(world, {0.0f, 0.0f});                                // radius 0.25

    std::vector<Kind> kinds;
    float enteredAt = 0.0f;
    float exitedAt = 0.0f;
    for (int i = 1; i <= 60; ++i) {
        // The target is computed from the step number rather than from the current position, so
        // rounding errors don't add up over the 60 steps.
        world.MoveBody(walker.body, {0.1f * static_cast<float>(i), 0.0f}, 0.0f);
        world.Step(kDt);
        // The walker's shape comes first in the pair although the trigger was added before it: a
        // shape on a body is named ahead of one that belongs to no body. Events have to be
        // collected inside the loop because the next step replaces them.
        for (const Kind k : KindsFor(world, walker.shape, trigger)) {
            kinds.push_back(k);
            if (k == Kind::Enter) enteredAt = world.BodyPosition(walker.body).x;
            if (k == Kind::Exit) exitedAt = world.BodyPosition(walker.body).x;
        }
    }
    // Overlapping from x = 2.3 to 3.7: fifteen steps.
    std::vector<Kind> expected{Kind::Enter};
    // Contact lasts while the centre is between 2.25 and 3.75, the trigger's edges widened by the
    // radius. On a grid of 0.1 the first overlap is at 2.3 and the first step clear of it at 3.8.
    // One of the fifteen overlapping steps is the Enter, which leaves 14 Stays.
    expected.insert(expected.end(), 14, Kind::Stay);
    expected.push_back(Kind::Exit);
    EXPECT_EQ(kinds, expected);
    EXPECT_NEAR(enteredAt, 2.3f, 1e-4f);
    EXPECT_NEAR(exitedAt, 3.8f, 1e-4f);
    EXPECT_EQ(world.Events().size(), 0u) << "solid walker against nothing solid makes no events";
}

// Ways a trigger and a standing body come to overlap without the body walking in.
struct ArrivalCase {
    std::string name;
    // Given the world and the walker standing at the origin, makes the trigger overlap it and returns it.
    std::function<ShapeId(PhysicsWorld&, const Walker&)> arrive;
};

class TriggerArrival : public testing::TestWithParam<ArrivalCase> {};

TEST_P(TriggerArrival, EntersOnceThenStays) {
    PhysicsWorld world;
    const Walker walker = AddWalker(world, {0.0f, 0.0f});
    // The walker stands through a step first, so it is already at rest when the trigger arrives.
    world.Step(kDt);
    // The callback may run steps of its own to show that nothing was reported before the overlap,
    // but it must return before the step that should report the Enter.
    const ShapeId trigger = GetParam().arrive(world, walker);
    // 0 is the id that stands for no shape.
    ASSERT_NE(trigger, 0u);

    world.Step(kDt);
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Enter, walker.shape, trigger}}));
    world.Step(kDt);
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Stay, walker.shape, trigger}}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerArrival,
    testing::Values(
        ArrivalCase{"EnabledOver",
                    [](PhysicsWorld& w, const Walker&) {
                        const ShapeId t = w.AddShape(Box({1.0f, 1.0f}), true, {}, 0.0f);
                        // Disabled before any step has run, so the overlap is there but goes
                        // unreported until the shape is enabled again.
                        w.SetShapeEnabled(t, false);
                        w.Step(kDt);
                        EXPECT_TRUE(w.Events().empty());
                        w.SetShapeEnabled(t, true);
                        return t;
                    }},
        ArrivalCase{"AddedOver",
                    [](PhysicsWorld& w, const Walker&) {
                        return w.AddShape(Box({1.0f, 1.0f}), true, {}, 0.0f);
                    }},
        ArrivalCase{"ShapeTeleportedOver",
                    [](PhysicsWorld& w, const Walker&) {
                        const ShapeId t = w.AddShape(Box({1.0f, 1.0f}), true, {10.0f, 0.0f}, 0.0f);
                        w.Step(kDt);
                        EXPECT_TRUE(w.Events().empty());
                        // Centred at x = 0.5 with half extent 1, the box spans -0.5 to 1.5 and so
                        // covers the walker at the origin.
                        w.SetShapePose(t, {0.5f, 0.0f}, 0.0f);
                        return t;
                    }},
        ArrivalCase{"BodyTeleportedInside",
                    [](PhysicsWorld& w, const Walker& walker) {
                        const ShapeId t = w.AddShape(Box({1.0f, 1.0f}), true, {10.0f, 5.0f}, 0.0f);
                        w.Step(kDt);
                        EXPECT_TRUE(w.Events().empty());
                        w.TeleportBody(walker.body, {10.0f, 5.0f}, 0.0f);
                        return t;
                    }},
        ArrivalCase{"BodyEnabledInside",
                    [](PhysicsWorld& w, const Walker& walker) {
                        // Disabling the body has to silence the shapes attached to it, or the step
                        // below would already report the Enter.
                        w.SetBodyEnabled(walker.body, false);
                        const ShapeId t = w.AddShape(Box({1.0f, 1.0f}), true, {}, 0.0f);
                        w.Step(kDt);
                        EXPECT_TRUE(w.Events().empty());
                        w.SetBodyEnabled(walker.body, true);
                        return t;
                    }}),
    [](const auto& info) { return info.param.name; });

// Ways an overlap ends without anything moving apart.
struct DepartureCase {
    std::string name;
    std::function<void(PhysicsWorld&, const Walker&, ShapeId trigger)> depart;
};

class TriggerDeparture : public testing::TestWithParam<DepartureCase> {};

TEST_P(TriggerDeparture, ExitsOnceThenNothing) {
    PhysicsWorld world;
    const Walker walker = AddWalker(world, {0.0f, 0.0f});
    const ShapeId trigger = world.AddShape(Box({1.0f, 1.0f}), true, {}, 0.0f);
    world.Step(kDt);
    // Without a confirmed Enter, an Exit later on would prove nothing.
    ASSERT_EQ(KindsFor(world, walker.shape, trigger), std::vector<Kind>{Kind::Enter});

    GetParam().depart(world, walker, trigger);
    world.Step(kDt);
    // The Exit must still carry both ids, even in the cases where the shape or the whole body no
    // longer exists when the step runs.
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Exit, walker.shape, trigger}}));
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerDeparture,
    testing::Values(
        DepartureCase{"TriggerDisabled",
                      [](PhysicsWorld& w, const Walker&, ShapeId t) { w.SetShapeEnabled(t, false); }},
        DepartureCase{"TriggerRemoved", [](PhysicsWorld& w, const Walker&, ShapeId t) { w.RemoveShape(t); }},
        DepartureCase{"BodyShapeDisabled", [](PhysicsWorld& w, const Walker& walker,
                                              ShapeId) { w.SetShapeEnabled(walker.shape, false); }},
        DepartureCase{"BodyShapeRemoved",
                      [](PhysicsWorld& w, const Walker& walker, ShapeId) { w.RemoveShape(walker.shape); }},
        DepartureCase{"BodyDisabled", [](PhysicsWorld& w, const Walker& walker,
                                         ShapeId) { w.SetBodyEnabled(walker.body, false); }},
        DepartureCase{"BodyRemoved",
                      [](PhysicsWorld& w, const Walker& walker, ShapeId) { w.RemoveBody(walker.body); }}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicsWorld, RemovingBodyRemovesItsShapes) {
    PhysicsWorld world;
    world.AddShape(Box({1.0f, 1.0f}), true, {}, 0.0f);
    const Walker walker = AddWalker(world, {0.0f, 0.0f});
    world.AddShape(Box({0.2f, 0.2f}), true, {}, 0.0f, walker.body);
    // The free trigger, the walker's circle and the box attached to its body. Removing the body
    // takes the last two with it.
    ASSERT_EQ(world.ShapeCount(), 3u);
    world.RemoveBody(walker.body);
    EXPECT_EQ(world.ShapeCount(), 1u);
    EXPECT_EQ(world.AddShape(Circle(0.5f), false, {}, 0.0f, walker.body), 0u)
        << "a removed body takes no shapes";
}

TEST(PhysicsWorld, RunnerTriggerMeetsCoinTriggersInOrder) {
    PhysicsWorld world;
    const BodyId runner = world.AddBody({0.0f, 0.0f}, 0.0f);
    // Both sides are triggers here, and such a pair reports events as well. The coins are spaced
    // so that they don't touch each other.
    const ShapeId pickup = world.AddShape(Box({0.5f, 0.5f}), true, {}, 0.0f, runner); // x in [-0.5, 0.5]
    // Coins ahead of the runner, the last two side by side; ids rise along the path.
    const ShapeId c1 = world.AddShape(Circle(0.2f), true, {0.4f, 0.0f}, 0.0f);
    const ShapeId c2 = world.AddShape(Circle(0.1f), true, {0.85f, 0.0f}, 0.0f);
    const ShapeId c3 = world.AddShape(Circle(0.2f), true, {1.2f, 0.0f}, 0.0f);
    const ShapeId c4 = world.AddShape(Circle(0.2f), true, {2.0f, 0.3f}, 0.0f);
    const ShapeId c5 = world.AddShape(Circle(0.2f), true, {2.0f, -0.3f}, 0.0f);

    world.Step(kDt);
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Enter, pickup, c1}}));

    // Moves 1.2 in a single step. c1 ends at x = 0.6 and is left behind, while c2 (0.75 to 0.95)
    // and c3 (1.0 to 1.4) lie inside the new span.
    world.MoveBody(runner, {1.2f, 0.0f}, 0.0f); // pickup x in [0.7, 1.7]
    world.Step(kDt);
    EXPECT_EQ(world.Events(),
              (std::vector<TriggerEvent>{
                  {Kind::Enter, pickup, c2}, {Kind::Enter, pickup, c3}, {Kind::Exit, pickup, c1}}));

    world.MoveBody(runner, {1.6f, 0.0f}, 0.0f); // pickup x in [1.1, 2.1]
    world.Step(kDt);
    // Events come grouped as Enter, Stay, Exit, and by rising id within each group. That is why c3
    // follows c5 here even though its id is lower.
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Enter, pickup, c4},
                                                         {Kind::Enter, pickup, c5},
                                                         {Kind::Stay, pickup, c3},
                                                         {Kind::Exit, pickup, c2}}));
}

TEST(PhysicsWorld, BodyAgainstBodyPairNamesLowerShapeFirst) {
    PhysicsWorld world;
    const Walker first = AddWalker(world, {0.0f, 0.0f});
    const BodyId runner = world.AddBody({5.0f, 0.0f}, 0.0f);
    const ShapeId sensor = world.AddShape(Circle(0.5f), true, {}, 0.0f, runner);
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
    world.TeleportBody(runner, {0.5f, 0.0f}, 0.0f);
    world.Step(kDt);
    // Both shapes are on bodies, so the lower id goes first, whichever of the two is the trigger.
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Enter, first.shape, sensor}}));
}

struct PoseCase {
    std::string name;
    float triggerAngle;
    float bodyAngle;
    glm::vec2 shapeOffsetOnBody; // of the probe, in the body's frame
    glm::vec2 bodyPos;
    bool overlaps;
};

class RotatedOverlap : public testing::TestWithParam<PoseCase> {};

// A long thin trigger bar through the origin, probed with a small circle on a body.
TEST_P(RotatedOverlap, FollowsAngles) {
    const PoseCase& c = GetParam();
    PhysicsWorld world;
    // The bar is 4 long and 0.2 thick. Turned by 45 degrees it still reaches the point (1, 1),
    // which is about 1.41 from the origin, within its half length of 2.
    const ShapeId bar = world.AddShape(Box({2.0f, 0.1f}), true, {}, c.triggerAngle);
    const BodyId body = world.AddBody(c.bodyPos, c.bodyAngle);
    const ShapeId probe = world.AddShape(Circle(0.05f, c.shapeOffsetOnBody), false, {}, 0.0f, body);
    world.Step(kDt);
    EXPECT_EQ(KindsFor(world, probe, bar), c.overlaps ? std::vector<Kind>{Kind::Enter} : std::vector<Kind>{});
}

// 45 degrees in radians; a turn of 90 degrees is written as 2.0f * kQuarter. Positive angles turn
// +x towards +y.
constexpr float kQuarter = std::numbers::pi_v<float> / 4.0f;

// The touching case puts the probe at the bar's half length plus its own radius, 2.0 + 0.05 =
// 2.05; the next case moves it 0.01 further out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotatedOverlap,
    testing::Values(
        PoseCase{"PlusQuarterTurnReachesPlusPlus", kQuarter, 0.0f, {}, {1.0f, 1.0f}, true},
        PoseCase{"PlusQuarterTurnMissesPlusMinus", kQuarter, 0.0f, {}, {1.0f, -1.0f}, false},
        PoseCase{"MinusQuarterTurnReachesPlusMinus", -kQuarter, 0.0f, {}, {1.0f, -1.0f}, true},
        PoseCase{"UnrotatedMissesDiagonal", 0.0f, 0.0f, {}, {1.0f, 1.0f}, false},
        PoseCase{"UnrotatedReachesAlongX", 0.0f, 0.0f, {}, {1.9f, 0.0f}, true},
        // Body turned a quarter: its +x offset points along world +y.
        PoseCase{
            "BodyAngleTurnsShapeOffset", 2.0f * kQuarter, 2.0f * kQuarter, {1.5f, 0.0f}, {0.0f, 0.0f}, true},
        PoseCase{
            "BodyAngleTurnsShapeOffsetAwayFromBar", 0.0f, 2.0f * kQuarter, {1.5f, 0.0f}, {0.0f, 0.0f}, false},
        // Edges that just touch count as overlapping.
        PoseCase{"TouchingEdgeCounts", 0.0f, 0.0f, {}, {2.05f, 0.0f}, true},
        PoseCase{"GapDoesNotCount", 0.0f, 0.0f, {}, {2.06f, 0.0f}, false}),
    [](const auto& info) { return info.param.name; });

TEST(PhysicsWorld, ShapeOnBodyFollowsItsFrameOnBody) {
    PhysicsWorld world;
    const ShapeId target = world.AddShape(Circle(0.1f), true, {0.0f, 2.0f}, 0.0f);
    const BodyId body = world.AddBody({0.0f, 0.0f}, 0.0f);
    // Frame at (0, 1) turned a quarter: the offset along its +x lands at world (0, 2).
    const ShapeId probe =
        world.AddShape(Circle(0.1f, {1.0f, 0.0f}), true, {0.0f, 5.0f}, 0.0f, body); // starts far away
    world.Step(kDt);
    EXPECT_TRUE(world.Events().empty());
    // For a shape on a body the pose is relative to that body, which itself stays where it is. The
    // offset given in the shape's description is kept and turned with the new frame.
    world.SetShapePose(probe, {0.0f, 1.0f}, 2.0f * kQuarter);
    world.Step(kDt);
    EXPECT_EQ(world.Events(), (std::vector<TriggerEvent>{{Kind::Enter, probe, target}}));
}

} // namespace
} // namespace engine
