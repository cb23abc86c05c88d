// The character as its template builds it, with the shipped tuning's speeds, carry capacity and sale pace,
// carrying a load and walking on at full stick through a sell point as its template builds it: a player who
// walks into the area to sell does not stop at once, and a load that outlasts the crossing leaves the area
// unsold. The crossings go the short way across, where the walk through is shortest.
#include "ShippedCharacterScene.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace player {
namespace {

struct Walk {
    const char* name;
    float loadOfCapacity; // the load carried, in capacities (1: full, and so at the slowest pace)
    float east;           // the way across: +1 eastwards, -1 westwards
    float nearSide;       // how far toward the camera of the area's middle the walk passes
};

class SellCrossingTest : public ShippedCharacterScene, public ::testing::WithParamInterface<Walk> {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        sellPoint = Build("templates/sell_point.json");
        ASSERT_TRUE(sellPoint);
    }

    engine::GameObject* sellPoint = nullptr;
};

TEST_P(SellCrossingTest, WalkingOnThroughTheAreaSellsTheWholeLoad) {
    const Walk& walk = GetParam();
    PlayerBehaviour* carrier = character->GetComponent<PlayerBehaviour>();
    carrier->SetCarryLevel(1);
    const int load = static_cast<int>(std::lround(walk.loadOfCapacity * carrier->OreCapacity()));
    ASSERT_GT(load, 0);
    int worth = 0;
    for (int i = 0; i < load; ++i) {
        Ore* piece = NewOre(OreType::Stone);
        worth += piece->Value();
        carrier->AddOre(piece);
    }
    const int money = game->MoneyAmount();

    // From far enough to walk in at the load's pace, and on till well past the area.
    const glm::vec3 centre = sellPoint->Position() - glm::vec3(0.0f, 0.0f, walk.nearSide);
    const glm::vec2 d(walk.east, 0.0f);
    character->GetComponent<PlayerController>()->MoveTo(centre - glm::vec3(d.x, 0.0f, 0.0f) * 5.0f,
                                                        glm::vec3(0.0f, 90.0f * walk.east, 0.0f));
    Steps(1);
    for (int step = 0; step < 600; ++step) {
        Stick(d);
        if ((character->Position().x - centre.x) * walk.east > 5.0f) break;
    }
    Release();
    ASSERT_GT((character->Position().x - centre.x) * walk.east, 5.0f) << "did not get through the area";
    EXPECT_EQ(carrier->Ores().size(), 0u) << "of " << load << " pieces";
    EXPECT_EQ(game->MoneyAmount() - money, worth);
}

INSTANTIATE_TEST_SUITE_P(Loads, SellCrossingTest,
                         ::testing::Values(Walk{"FullLoadEastwardsThroughTheMiddle", 1.0f, 1.0f, 0.0f},
                                           Walk{"LoadPastTheCapacityWestwards", 1.5f, -1.0f, 0.0f},
                                           Walk{"LoadPastTheCapacityOverTheNearRim", 1.5f, 1.0f, 1.2f},
                                           Walk{"TheLargestLoadSeenInPlayWestwards", 1.75f, -1.0f, 0.6f}),
                         [](const ::testing::TestParamInfo<Walk>& info) { return info.param.name; });

} // namespace
} // namespace player
