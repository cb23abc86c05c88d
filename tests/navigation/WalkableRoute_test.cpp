// The autoplay's way round walls, walked by a body that a wall stops: from a spot right beside a wall
// the way to a goal behind it goes round the wall, not into it.
#include "navigation/WalkableRoute.h"

#include "support/SceneFixture.h"

#include "engine/GameObject.h"
#include "engine/components/Collider.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

struct Wall {
    glm::vec2 centre, size;
};

struct WalkCase {
    const char* name;
    std::vector<Wall> walls;
    glm::vec2 start, goal;
    friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};

constexpr float kBody = 0.35f; // the character's radius
constexpr float kStride = 0.1f;

float Gap(glm::vec2 p, const Wall& w) {
    return glm::length(glm::max(glm::abs(p - w.centre) - w.size * 0.5f, glm::vec2(0.0f)));
}

class WalkableRouteTest : public SceneFixture, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkableRouteTest, AStartBesideAWallReachesAGoalBehindIt) {
    const WalkCase& c = GetParam();
    std::vector<engine::Ref<engine::Collider>> solids;
    for (const Wall& w : c.walls) {
        engine::GameObject* o = scene->CreateObject("Wall");
        o->SetPosition({w.centre.x, 0.0f, w.centre.y});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->Size = {w.size.x, 2.0f, w.size.y};
        solids.emplace_back(box);
    }
    for (const Wall& w : c.walls)
        ASSERT_GE(Gap(c.start, w), kBody) << "the start itself must be a spot the body can stand on";

    Vantrel::Quarrow::WalkableRoute route;
    route.SetObstacles(solids);
    glm::vec2 at = c.start;
    int stopped = 0;
    for (int step = 0; step < 600 && glm::length(at - c.goal) > kStride; ++step) {
        const glm::vec3 next = route.Next({at.x, 0.0f, at.y}, {c.goal.x, 0.0f, c.goal.y});
        const glm::vec2 towards(next.x - at.x, next.z - at.y);
        ASSERT_GT(glm::length(towards), 0.0f);
        const glm::vec2 stride = glm::normalize(towards) * std::min(kStride, glm::length(towards));
        auto free = [&](glm::vec2 p) {
            return std::none_of(c.walls.begin(), c.walls.end(),
                                [&](const Wall& w) { return Gap(p, w) < kBody; });
        };
        // A body pressed against a wall slides along it, as the physics lets the character do.
        if (free(at + stride))
            at += stride;
        else if (free(at + glm::vec2(stride.x, 0.0f)) && std::abs(stride.x) > 1e-3f)
            at.x += stride.x;
        else if (free(at + glm::vec2(0.0f, stride.y)) && std::abs(stride.y) > 1e-3f)
            at.y += stride.y;
        else
            ++stopped;
    }
    EXPECT_LE(glm::length(at - c.goal), kStride) << "stopped at (" << at.x << ", " << at.y << ")";
    EXPECT_EQ(stopped, 0) << "the way led into a wall";
}

// The whole way at once, as the guide draws it: from the start to the goal, corners between, and no
// stretch of it closer to a wall than the body can come.
TEST_P(WalkableRouteTest, TheWholeWayKeepsTheBodyOffEveryWall) {
    const WalkCase& c = GetParam();
    std::vector<engine::Ref<engine::Collider>> solids;
    for (const Wall& w : c.walls) {
        engine::GameObject* o = scene->CreateObject("Wall");
        o->SetPosition({w.centre.x, 0.0f, w.centre.y});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->Size = {w.size.x, 2.0f, w.size.y};
        solids.emplace_back(box);
    }
    Vantrel::Quarrow::WalkableRoute route;
    route.SetObstacles(solids);
    const std::vector<glm::vec3> way = route.Way({c.start.x, 0.5f, c.start.y}, {c.goal.x, 0.5f, c.goal.y});
    ASSERT_GE(way.size(), 3u) << "a wall stands between: the way turns";
    EXPECT_EQ(glm::vec2(way.front().x, way.front().z), c.start);
    EXPECT_EQ(glm::vec2(way.back().x, way.back().z), c.goal);
    // From a start beside a wall the first stretch may begin as close as the start is.
    float closest = kBody;
    for (const Wall& w : c.walls)
        closest = std::min(closest, Gap(c.start, w));
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        EXPECT_EQ(way[i].y, 0.5f);
        const glm::vec2 a(way[i].x, way[i].z), b(way[i + 1].x, way[i + 1].z);
        for (float u = 0.0f; u <= 1.0f; u += 0.01f) {
            const glm::vec2 p = glm::mix(a, b, u);
            for (const Wall& w : c.walls)
                ASSERT_GE(Gap(p, w), (i == 0 ? closest : kBody) - 0.05f)
                    << "stretch " << i << " at (" << p.x << ", " << p.y << ")";
        }
    }
    // With the walls gone, straight there.
    for (const auto& solid : solids)
        solid->Owner()->SetActive(false);
    EXPECT_EQ(route.Way({c.start.x, 0.0f, c.start.y}, {c.goal.x, 0.0f, c.goal.y}).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Walls, WalkableRouteTest,
                         ::testing::Values(
                             // A thin wall, the body touching it, the goal straight behind it.
                             WalkCase{
                                 "ThinWall", {{{0.0f, 0.0f}, {4.0f, 0.3f}}}, {0.4f, 0.51f}, {0.4f, -5.0f}},
                             // A block, the body a little off its face, the goal beyond its far corner.
                             WalkCase{"Block", {{{0.0f, 0.0f}, {3.0f, 3.0f}}}, {-0.5f, 1.9f}, {1.0f, -6.0f}},
                             // A corner of two walls, the body in it, the goal on the far side of both.
                             WalkCase{"Corner",
                                      {{{0.0f, 0.0f}, {4.0f, 0.3f}}, {{1.85f, 2.0f}, {0.3f, 4.0f}}},
                                      {1.2f, 0.6f},
                                      {3.5f, -3.0f}}));

// The route remembers its last answer and its last search; a wall shown or hidden between two questions
// must be heeded at once, as by a route that never saw the question before.
class WalkableRouteWallsTest : public SceneFixture {
protected:
    engine::GameObject* AddWall(Wall w, bool shown) {
        engine::GameObject* o = scene->CreateObject("Wall");
        o->SetPosition({w.centre.x, 0.0f, w.centre.y});
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->Size = {w.size.x, 2.0f, w.size.y};
        o->SetActive(shown);
        solids.emplace_back(box);
        return o;
    }
    // What a route asked this question for the first time answers.
    glm::vec3 Fresh(glm::vec3 from, glm::vec3 to) const {
        Vantrel::Quarrow::WalkableRoute route;
        route.SetObstacles(solids);
        return route.Next(from, to);
    }
    std::vector<engine::Ref<engine::Collider>> solids;
};

bool SamePoint(glm::vec3 a, glm::vec3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(WalkableRouteWallsTest, AWallShownBetweenTwoEqualQuestionsChangesTheAnswer) {
    // A far wall keeps the grid from being empty; the one that matters stands between the two points.
    AddWall({{20.0f, 20.0f}, {1.0f, 1.0f}}, true);
    engine::GameObject* between = AddWall({{0.0f, 0.0f}, {4.0f, 0.3f}}, false);
    const glm::vec3 from(0.4f, 0.0f, 2.0f), to(0.4f, 0.0f, -5.0f);
    Vantrel::Quarrow::WalkableRoute route;
    route.SetObstacles(solids);
    EXPECT_TRUE(SamePoint(route.Next(from, to), to)) << "nothing in the way: straight on";
    EXPECT_TRUE(SamePoint(route.Next(from, to), to));

    between->SetActive(true);
    const glm::vec3 round = route.Next(from, to);
    EXPECT_FALSE(SamePoint(round, to)) << "the wall shown in between was not heeded";
    EXPECT_TRUE(SamePoint(round, Fresh(from, to)));
    EXPECT_TRUE(SamePoint(route.Next(from, to), round)) << "asked again, standing still";

    between->SetActive(false);
    EXPECT_TRUE(SamePoint(route.Next(from, to), to)) << "the wall hidden again was not forgotten";
}

TEST_F(WalkableRouteWallsTest, AWallShownAcrossTheLastPathIsWalkedRound) {
    // The start lies nearer the wall's right end, so the first way goes round it; the second wall makes
    // that end the far one, and the same question must now be answered round the left end. Two far
    // posts keep the grid's extent the same whichever walls are shown.
    AddWall({{-15.0f, -15.0f}, {1.0f, 1.0f}}, true);
    AddWall({{15.0f, 15.0f}, {1.0f, 1.0f}}, true);
    AddWall({{0.0f, 0.0f}, {4.0f, 0.3f}}, true);
    engine::GameObject* extension = AddWall({{4.6f, 0.0f}, {5.2f, 0.3f}}, false);
    const glm::vec3 from(1.5f, 0.0f, 2.0f), to(1.5f, 0.0f, -5.0f);
    Vantrel::Quarrow::WalkableRoute route;
    route.SetObstacles(solids);
    const glm::vec3 right = route.Next(from, to);
    ASSERT_GT(right.x, 2.0f) << "the first way goes round the right end";

    extension->SetActive(true);
    const glm::vec3 left = route.Next(from, to);
    EXPECT_LT(left.x, -2.0f) << "the way still goes round the end the new wall closed";
    EXPECT_TRUE(SamePoint(left, Fresh(from, to)));

    // Hidden again: the way round the right end comes back, not the search made while the wall stood.
    extension->SetActive(false);
    const glm::vec3 again = route.Next(from, to);
    EXPECT_TRUE(SamePoint(again, Fresh(from, to)));
    EXPECT_TRUE(SamePoint(again, right));
}

TEST_F(WalkableRouteWallsTest, ASmallPostAnywhereAlongALongStraightWalkIsSeen) {
    // Long walks over open ground are checked in long strides; a post standing across the line is in the
    // way wherever along it it stands, and one a few metres off it is not.
    AddWall({{-30.0f, -30.0f}, {1.0f, 1.0f}}, true);
    AddWall({{30.0f, 30.0f}, {1.0f, 1.0f}}, true);
    engine::GameObject* post = AddWall({{0.0f, 0.0f}, {0.3f, 0.3f}}, false);
    struct Walk {
        glm::vec2 from, to;
    };
    const Walk walks[] = {{{-20.0f, 0.1f}, {20.0f, 0.1f}},
                          {{-18.0f, -15.0f}, {17.0f, 13.0f}},
                          {{3.0f, 22.0f}, {-2.0f, -21.0f}}};
    for (const Walk& w : walks) {
        for (const float along : {0.1f, 0.3f, 0.5f, 0.77f, 0.9f}) {
            const glm::vec2 on = w.from + (w.to - w.from) * along;
            const glm::vec2 side = glm::normalize(glm::vec2(w.from.y - w.to.y, w.to.x - w.from.x));
            for (const float off : {0.0f, 3.0f}) {
                const glm::vec2 at = on + side * off;
                post->SetPosition({at.x, 0.0f, at.y});
                post->SetActive(true);
                const glm::vec3 from(w.from.x, 0.0f, w.from.y), to(w.to.x, 0.0f, w.to.y);
                EXPECT_EQ(SamePoint(Fresh(from, to), to), off > 0.0f)
                    << "post " << along << " along the walk from (" << w.from.x << ", " << w.from.y << "), "
                    << off << " m off it";
                post->SetActive(false);
            }
        }
    }
}

} // namespace
