// The guide on the default level follows a way the character can walk: the tutorial's dashed line and the
// strip's edge arrow go round the stone school standing between the character and the stone mine's pad,
// with every facility bought the way between any two places the guide may point at keeps clear of every
// building and solid part, and the edge arrow never aims through a wall; a level put in the place of
// another is gone round too.
#include "support/BuildingBody.h"
#include "support/GameSceneLoad.h"
#include "support/SceneFixture.h"

#include "engine/GameObject.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "player/PlayerBehaviour.h"
#include "presentation/GuideWay.h"
#include "presentation/ObjectiveStrip.h"
#include "presentation/TutorialController.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Quarrow;

// How far a point on the ground lies from a shown solid box or circle.
float Gap(glm::vec2 p, const engine::Collider& c) {
    const engine::GameObject& o = *c.Owner();
    const glm::vec3 centre3 = o.TransformPoint(c.Center);
    const glm::vec2 centre(centre3.x, centre3.z);
    const engine::ShapeDesc d = c.Shape();
    if (d.kind == engine::ShapeDesc::Kind::Circle) return std::max(0.0f, glm::length(p - centre) - d.radius);
    const glm::vec3 right = o.TransformPoint(c.Center + glm::vec3(1, 0, 0)) - centre3;
    const glm::vec2 axis = glm::normalize(glm::vec2(right.x, right.z));
    const glm::vec2 off = p - centre;
    const glm::vec2 local(glm::dot(off, axis), glm::dot(off, glm::vec2(-axis.y, axis.x)));
    return glm::length(glm::max(glm::abs(local) - d.halfExtents, glm::vec2(0.0f)));
}

class GuideWayGame : public GameSceneLoad {
protected:
    // Stage 3, "Buy the stone mine", the character south of the stone school.
    void Play(glm::vec2 at) {
        auto store = engine::SettingsStore::InMemory();
        store->SetInt("Tier", 1);
        store->SetInt("Tutorial", 3);
        store->SetFloat("PlayerPosX", at.x);
        store->SetFloat("PlayerPosZ", at.y);
        Start(std::move(store));
    }
    // The tutorial done and every facility bought.
    void PlayFinishedSite() {
        auto store = engine::SettingsStore::InMemory();
        store->SetInt("Tier", 6);
        store->SetInt("Tutorial", 19);
        store->SetInt("DiamondFoundDiamond", 1);
        for (int i = 0; i < 2; ++i)
            store->SetInt("RefineryActive" + std::to_string(i), 1);
        store->SetFloat("PlayerPosX", 0.0f);
        store->SetFloat("PlayerPosZ", -10.0f);
        Start(std::move(store));
    }
    void Start(std::unique_ptr<engine::SettingsStore> store) {
        Open(std::move(store));
        Frames(150);
        for (engine::Collider* c : scene->FindObjectsOfType<engine::Collider>())
            if (!c->IsTrigger && !c->Owner()->GetComponentInParent<engine::Rigidbody>()) solids.push_back(c);
        ASSERT_FALSE(solids.empty());
    }
    // The least gap to a solid along a stretch of ground.
    float Clearance(glm::vec3 a, glm::vec3 b) const {
        float least = 1e9f;
        for (float u = 0.0f; u <= 1.0f; u += 0.01f) {
            const glm::vec3 p = glm::mix(a, b, u);
            for (const engine::Collider* c : solids)
                least = std::min(least, Gap({p.x, p.z}, *c));
        }
        return least;
    }
    std::vector<const engine::Collider*> solids;
};

TEST_F(GuideWayGame, TheDashedLineGoesRoundTheSchool) {
    Play({-5.5f, 3.5f});
    const auto* tutorial = scene->FindObjectOfType<TutorialController>();
    ASSERT_EQ(static_cast<int>(tutorial->Stage()), 3);
    const engine::LineRenderer* line = scene->FindObjectOfType<engine::LineRenderer>();
    ASSERT_TRUE(line && line->Object().ActiveInHierarchy());
    const std::vector<glm::vec3>& points = line->Positions;
    const glm::vec3 marker = tutorial->CurrentArrow()->Object().Position();
    const glm::vec3 player = scene->FindObjectOfType<PlayerBehaviour>()->Object().Position();
    ASSERT_LT(Clearance(player, marker), 0.01f) << "the school stands on the straight way";
    ASSERT_GE(points.size(), 3u);
    EXPECT_LT(glm::length(glm::vec2(points.back().x - marker.x, points.back().z - marker.z)), 0.01f);
    EXPECT_LT(glm::length(glm::vec2(points.front().x - player.x, points.front().z - player.z)), 1.0f);
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_GT(Clearance(points[i], points[i + 1]), 0.2f) << "stretch " << i << " through a solid";
}

TEST_F(GuideWayGame, TheEdgeArrowPointsAlongTheWayNotThroughTheSchool) {
    // Further south: the mine's pad is off the screen.
    Play({-5.5f, -10.0f});
    const auto* strip = scene->FindObjectOfType<ObjectiveStrip>();
    const auto* arrow = scene->Find("Objective Arrow");
    ASSERT_TRUE(arrow && arrow->ActiveInHierarchy()) << "the target is off the screen";
    const glm::vec3 target = strip->Pointed();
    const glm::vec3 aim = strip->Aim();
    const glm::vec3 player = scene->FindObjectOfType<PlayerBehaviour>()->Object().Position();
    ASSERT_LT(Clearance(player, target), 0.01f) << "the school stands on the straight way";
    EXPECT_GT(glm::length(glm::vec2(aim.x - target.x, aim.z - target.z)), 1.0f) << "aimed at a corner";
    EXPECT_GT(Clearance(aim, aim), 0.3f) << "a corner the character can stand on";
    // The arrow and the dashed line show the same way: the aim lies on the line.
    const std::vector<glm::vec3>& points = scene->FindObjectOfType<engine::LineRenderer>()->Positions;
    bool onLine = false;
    for (const glm::vec3& p : points)
        onLine = onLine || glm::length(glm::vec2(p.x - aim.x, p.z - aim.z)) < 0.3f;
    EXPECT_TRUE(onLine);
}

// Wherever the character stands south of the stone school, the edge arrow points where it can walk
// straight on, not at a corner or the pad behind the school.
class GuideArrowFrom : public GuideWayGame, public ::testing::WithParamInterface<glm::vec2> {};

TEST_P(GuideArrowFrom, TheEdgeArrowNeverPointsThroughTheSchool) {
    Play(GetParam());
    const auto* strip = scene->FindObjectOfType<ObjectiveStrip>();
    const auto* arrow = scene->Find("Objective Arrow");
    ASSERT_TRUE(arrow && arrow->ActiveInHierarchy()) << "the target is off the screen";
    const glm::vec3 player = scene->FindObjectOfType<PlayerBehaviour>()->Object().Position();
    ASSERT_LT(Clearance(player, strip->Pointed()), 0.01f) << "the school stands on the straight way";
    EXPECT_GT(Clearance(player, strip->Aim()), 0.2f)
        << "aimed at (" << strip->Aim().x << ", " << strip->Aim().z << ") through the school";
}

INSTANTIATE_TEST_SUITE_P(SouthOfTheSchool, GuideArrowFrom,
                         ::testing::Values(glm::vec2(-6.0f, -10.0f), glm::vec2(-4.0f, -10.0f),
                                           glm::vec2(-2.0f, -8.0f), glm::vec2(-8.0f, -8.0f),
                                           glm::vec2(-12.0f, -8.0f)));

TEST_F(GuideWayGame, WithEverythingBoughtTheWayBetweenAnyTwoPlacesKeepsClearOfSolids) {
    PlayFinishedSite();
    // The places the guide points at: the pads, rings and areas that are shown.
    std::vector<glm::vec3> places;
    for (const engine::Collider* c : scene->FindObjectsOfType<engine::Collider>())
        if (c->IsTrigger && !c->Owner()->GetComponentInParent<engine::Rigidbody>())
            places.push_back(c->Owner()->TransformPoint(c->Center) * glm::vec3(1, 0, 1));
    ASSERT_GE(places.size(), 20u);
    // The buildings as they are drawn: a way over one runs under its machines or walls on the screen.
    std::vector<BuildingPart> buildings;
    for (const engine::GameObject* facility : Facilities(*scene))
        for (const BuildingPart& part : BuildingBody(*facility))
            buildings.push_back(part);
    auto overBuilding = [&](glm::vec3 a, glm::vec3 b) {
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.05f));
        for (int i = 0; i <= steps; ++i) {
            const glm::vec3 p = glm::mix(a, b, static_cast<float>(i) / steps);
            for (const BuildingPart& part : buildings)
                if (part.Covers({p.x, p.z})) return true;
        }
        return false;
    };
    GuideWay way;
    int crossed = 0;
    for (const glm::vec3& from : places)
        for (const glm::vec3& to : places) {
            if (from == to) continue;
            way.Forget();
            const std::vector<glm::vec3>& walk = way.To(*scene, from, to, kDt);
            for (std::size_t i = 0; i + 1 < walk.size(); ++i)
                if ((Clearance(walk[i], walk[i + 1]) <= 0.2f || overBuilding(walk[i], walk[i + 1])) &&
                    ++crossed <= 5)
                    ADD_FAILURE() << "from (" << from.x << ", " << from.z << ") to (" << to.x << ", " << to.z
                                  << "): the stretch from (" << walk[i].x << ", " << walk[i].z << ") to ("
                                  << walk[i + 1].x << ", " << walk[i + 1].z << ") runs through a building";
        }
    EXPECT_EQ(crossed, 0) << "stretches through a building, of " << places.size() * (places.size() - 1)
                          << " ways";
}

// A level put in the place of another: the way goes round the new one's walls, not the gone ones'.
class GuideWayScene : public SceneFixture {
protected:
    engine::BoxCollider* Wall(glm::vec3 at, glm::vec3 size) {
        engine::GameObject* o = scene->CreateObject("Wall");
        o->SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->Size = size;
        return box;
    }
};

TEST_F(GuideWayScene, AReplacedLevelsWallsAreGoneRoundToo) {
    GuideWay way;
    engine::BoxCollider* old = Wall({0.0f, 0.0f, 5.0f}, {4.0f, 2.0f, 1.0f});
    const glm::vec3 from(0.0f), to(0.0f, 0.0f, 10.0f);
    ASSERT_GT(way.To(*scene, from, to, 1.0f / 60.0f).size(), 2u) << "round the first wall";
    scene->DestroyImmediate(&old->Object());
    const engine::BoxCollider* now = Wall({0.0f, 0.0f, 6.0f}, {8.0f, 2.0f, 1.0f});
    const std::vector<glm::vec3>& walk = way.To(*scene, from, to, 1.0f / 60.0f);
    for (std::size_t i = 0; i + 1 < walk.size(); ++i)
        for (float u = 0.0f; u <= 1.0f; u += 0.01f) {
            const glm::vec3 p = glm::mix(walk[i], walk[i + 1], u);
            ASSERT_GT(Gap({p.x, p.z}, *now), 0.2f) << "stretch " << i << " runs through the new wall";
        }
}

} // namespace
