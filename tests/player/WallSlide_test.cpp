// A character pushed against a wall at a slant slides along it, at the speed the slant leaves it, rather
// than stopping at it.
#include "player/PlayerScene.h"

#include <cmath>

namespace {

using namespace player;

class WallSlideTest : public PlayerScene {};

TEST_F(WallSlideTest, ASlantingPushIntoAWallSlidesAlongIt) {
    for (const float degrees : {20.0f, 45.0f, 70.0f}) { // away from straight into the wall
        SCOPED_TRACE(degrees);
        // A long wall across the way ahead (+z): its face 2 m off.
        engine::GameObject* wall = scene->CreateObject("Wall");
        wall->SetActive(false);
        wall->SetPosition({0.0f, 0.5f, 2.5f});
        wall->AddComponent<engine::BoxCollider>()->Size = {60.0f, 1.0f, 1.0f};
        wall->SetActive(true);
        Parts p = MakePlayer(PlayerData{.withPanel = false});
        const float a = glm::radians(degrees);
        Stick({std::sin(a), std::cos(a)});
        Steps(100); // two seconds at 5 m/s
        const glm::vec3 at = p.root->Position();
        EXPECT_NEAR(at.z, 2.0f - 0.3f, 0.05f) << "held at the wall's face";
        // Along the wall at the slant's share of the speed the whole way.
        EXPECT_NEAR(at.x, 5.0f * std::sin(a) * 2.0f, 0.3f);
        Release();
        scene->DestroyImmediate(p.root);
        scene->DestroyImmediate(wall);
        Steps(1);
    }
}

} // namespace

// The same on the default level, along the stone school's walls, through the real input path.
#include "support/GameSceneLoad.h"

#include "engine/components/Collider.h"
#include "player/PlayerBehaviour.h"

namespace {

class WallSlideGame : public GameSceneLoad {};

TEST_F(WallSlideGame, ACharacterPushedSlantwiseAlongTheSchoolsWallsSlides) {
    struct Case {
        const char* wall;
        glm::vec2 start; // on the ground, just off the wall
        glm::vec2 stick; // up the screen is +z, right is +x
        glm::vec2 along; // the way the wall runs
        float face;      // where the character stands against it, across the way it runs
    };
    // The stone school stands at (-6, 8): its left wall at x = -8.95, its back wall at z = 10.45.
    const Case cases[] = {
        {"left wall, walking up", {-9.6f, 6.0f}, {0.5f, 0.866f}, {0.0f, 1.0f}, -9.0f},
        {"back wall, walking right", {-7.5f, 11.1f}, {0.866f, -0.5f}, {1.0f, 0.0f}, 10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        auto store = engine::SettingsStore::InMemory();
        store->SetInt("Tier", 1);
        store->SetInt("Tutorial", 19);
        store->SetFloat("PlayerPosX", c.start.x);
        store->SetFloat("PlayerPosZ", c.start.y);
        Open(std::move(store));
        Frames(150);
        const auto* player = scene->FindObjectOfType<Vantrel::Quarrow::PlayerBehaviour>();
        const glm::vec3 from = player->Object().Position();
        const glm::vec2 press(270.0f, 600.0f);
        engine::Input::SetPointer(true, false, true, press);
        Frames(1);
        for (int i = 0; i < 60; ++i) {
            engine::Input::SetPointer(false, false, true, press + glm::vec2(c.stick.x, c.stick.y) * 120.0f);
            Frames(1);
        }
        engine::Input::SetPointer(false, true, false, press);
        Frames(1);
        const glm::vec3 to = player->Object().Position();
        const float slid = glm::dot(glm::vec2(to.x - from.x, to.z - from.z), c.along);
        // A second of walking at a slant of 60 degrees from the wall's normal: most of 0.87 of the way.
        const float across = c.along.x != 0.0f ? to.z : to.x;
        const auto* capsule = player->Object().GetComponent<engine::CapsuleCollider>();
        EXPECT_NEAR(std::abs(across - c.face), capsule->Radius, 0.1f) << "pressed against the wall";
        EXPECT_GT(slid, 2.5f) << "from (" << from.x << ", " << from.z << ") to (" << to.x << ", " << to.z
                              << ")";
        TearDown();
        SetUp();
    }
}

} // namespace
