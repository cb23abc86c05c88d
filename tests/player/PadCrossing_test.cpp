// The character as its template builds it, with the shipped tuning's speeds, carry capacity and pad timings,
// walking at full stick across an upgrade pad as its template builds it, with money enough: a player on the
// way somewhere else must not pay for what the pad sells, not even when a full load slows the walk to its
// slowest. Standing on the same pad buys it.
#include "ShippedCharacterScene.h"

#include "facilities/TaskUpgrade.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <ostream>
#include <string>

namespace player {
namespace {

struct Crossing {
    const char* name;
    glm::vec2 direction; // on the ground: x, and z away from the camera
    bool loaded;         // carrying a full load, and so at the slowest pace
};

void PrintTo(const Crossing& crossing, std::ostream* out) {
    *out << crossing.name;
}

class PadCrossingTest : public ShippedCharacterScene, public ::testing::WithParamInterface<Crossing> {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        engine::GameObject* built = Build("templates/pads/upgrade_pad.json");
        ASSERT_TRUE(built);
        pad = built->GetComponent<TaskUpgrade>();
        game->AddMoney(1000 - game->MoneyAmount());
        pad->SetCost(500);
    }

    // Puts the character `distance` metres before the pad's middle, facing the way it will walk.
    void StartBefore(glm::vec2 direction, float distance) {
        const glm::vec3 centre = pad->Object().Position();
        const glm::vec3 start = centre - glm::vec3(direction.x, 0.0f, direction.y) * distance;
        character->GetComponent<PlayerController>()->MoveTo(
            start, glm::degrees(std::atan2(direction.x, direction.y)) * glm::vec3(0.0f, 1.0f, 0.0f));
        Steps(1);
    }

    TaskUpgrade* pad = nullptr;
};

TEST_P(PadCrossingTest, WalkingAcrossAnAffordablePadPaysNothing) {
    const glm::vec2 d = glm::normalize(GetParam().direction);
    if (GetParam().loaded) {
        PlayerBehaviour* carrier = character->GetComponent<PlayerBehaviour>();
        carrier->SetCarryLevel(1);
        for (int i = 0; i < carrier->OreCapacity(); ++i)
            carrier->AddOre(NewOre(OreType::Stone));
    }
    // Far enough before it to be at full speed when it gets there, and on till well past it.
    StartBefore(d, 6.0f);
    bool armed = false;
    const glm::vec3 centre = pad->Object().Position();
    for (int step = 0; step < 800; ++step) {
        Stick(d); // the stick's up is away from the camera
        armed = armed || pad->GetSet();
        const glm::vec3 at = character->Position() - centre;
        if (glm::dot(glm::vec2(at.x, at.z), d) > 6.0f) break;
    }
    Release();
    EXPECT_TRUE(armed) << "the walk never touched the pad";
    const glm::vec3 at = character->Position() - centre;
    EXPECT_GT(glm::dot(glm::vec2(at.x, at.z), d), 6.0f) << "did not get past the pad";
    EXPECT_EQ(pad->Taken(), 0);
    EXPECT_EQ(game->MoneyAmount(), 1000);
}

TEST_F(PadCrossingTest, StandingOnThePadBuysIt) {
    int bought = 0;
    pad->UpgradeLevel.Add([&] { ++bought; });
    StartBefore({0.0f, 1.0f}, 0.0f);
    for (int step = 0; step < 250 && bought == 0; ++step)
        Steps(1);
    EXPECT_EQ(bought, 1);
    EXPECT_GE(1000 - game->MoneyAmount(), 490);
}

INSTANTIATE_TEST_SUITE_P(Ways, PadCrossingTest,
                         ::testing::Values(Crossing{"AwayFromTheCamera", {0.0f, 1.0f}, false},
                                           Crossing{"TowardsTheCamera", {0.0f, -1.0f}, false},
                                           Crossing{"Sideways", {1.0f, 0.0f}, false},
                                           Crossing{"CornerToCorner", {1.0f, 1.3f}, false},
                                           Crossing{"LoadedAwayFromTheCamera", {0.0f, 1.0f}, true},
                                           Crossing{"LoadedTowardsTheCamera", {0.0f, -1.0f}, true},
                                           Crossing{"LoadedSideways", {1.0f, 0.0f}, true},
                                           Crossing{"LoadedCornerToCorner", {1.0f, 1.3f}, true},
                                           Crossing{"LoadedAlongTheDiagonal", {1.0f, 1.6f}, true}),
                         [](const ::testing::TestParamInfo<Crossing>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace player
