/*
 * Sells what a player carries while he stands in the sell volume, and checks the order of sale,
 * the money, the pace and the pieces in flight. The tests record the player's stacks and the money
 * from inside the Sell event, which is raised after the piece has left the player and been paid
 * for, but before it has finished its flight.
 */
#include "OreFlowScene.h"

#include "facilities/SellBehaviour.h"

#include <string>
#include <vector>

namespace oreflow {
namespace {

class SellScene : public OreFlowScene {
protected:
    static constexpr glm::vec3 kAt{5, 0, 5};

    void SetUp() override {
        OreFlowScene::SetUp();
        engine::GameObject* root = Child("Sell", level, kAt);
        Trigger(root, {2, 1, 2});
        Child("Sell.point", root, kAt + glm::vec3(0, 1, 3));
        sell = root->AddComponent<SellBehaviour>();
        fields.Set(*sell, "_sellPoint", "#Sell.point");
    }

    // Pieces flying into the sell point.
    int Flying() const {
        int n = 0;
        for (const auto& child : sell->Object().Children())
            n += child->GetComponent<Ore>() && !child->Destroying() ? 1 : 0;
        return n;
    }

    SellBehaviour* sell = nullptr;
};

TEST_F(SellScene, GemsGoFirstThenOreFromTheTopEachCreditedAsItLeavesThePlayer) {
    PlayerBehaviour* player = MakePlayer({100, 0, 100});
    // Room for both gems.
    fields.Set(*player, "_diamondCapacity", 2);
    player->AddDiamond(MakePiece(OreType::Diamond));
    player->AddDiamond(MakePiece(OreType::Ruby));
    for (OreType kind : {OreType::Stone, OreType::Iron, OreType::GoldRef})
        player->AddOre(MakePiece(kind));
    OpenLevel();
    // The player is still far away, so these frames must sell nothing; the list of sales below
    // starts with the first piece.
    Frames(20, kFrame);

    struct Sale {
        std::string gems, ores;
        int money;
        bool operator==(const Sale&) const = default;
    };
    std::vector<Sale> sales;
    Listen<> sold(SellBehaviour::Sell, [&] {
        sales.push_back({player->DiamondsString(), player->OresString(), game->MoneyAmount()});
    });
    player->Object().SetPosition(kAt);
    scene->Frame(kFrame);
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(Flying(), 1) << "credited while the piece is still on its way";

    // 40 frames of 0.05 s are 2 s: four more sales at 0.3 s take 1.2 s, and the rest lets the last
    // piece land.
    Frames(40, kFrame);
    // Ruby 110, Diamond 120, gold refined 90, iron 20, and stone, whose template sets no value, 10.
    EXPECT_EQ(sales,
              (std::vector<Sale>{
                  {"G", "ABF", 110}, {"", "ABF", 230}, {"", "AB", 320}, {"", "A", 340}, {"", "", 350}}));
    EXPECT_EQ(Flying(), 0) << "every piece vanished at the end of its flight";
}

TEST_F(SellScene, LeavingStopsSellingAtOnceWhileThePieceInFlightStillVanishes) {
    PlayerBehaviour* player = MakePlayer(kAt);
    for (int i = 0; i < 3; ++i)
        player->AddOre(MakePiece(OreType::Iron));
    int sales = 0;
    Listen<> sold(SellBehaviour::Sell, [&] { ++sales; });
    OpenLevel();
    // Stops in the frame of the first sale, so the player leaves before the next interval is over.
    ASSERT_TRUE(RunUntil([&] { return sales == 1; }));
    player->Object().SetPosition({100, 0, 100});
    EXPECT_EQ(Flying(), 1);
    // 1 s would be enough for three more sales if leaving did not stop them.
    Frames(20, kFrame);
    EXPECT_EQ(sales, 1);
    EXPECT_EQ(game->MoneyAmount(), 20);
    EXPECT_EQ(player->Ores().size(), 2u);
    EXPECT_EQ(Flying(), 0);
}

TEST_F(SellScene, SellsOnePiecePerDepositInterval) {
    PlayerBehaviour* player = MakePlayer(kAt);
    for (int i = 0; i < 6; ++i)
        player->AddOre(MakePiece(OreType::Stone));
    std::vector<double> times;
    Listen<> sold(SellBehaviour::Sell, [&] { times.push_back(engine::Time::Now()); });
    OpenLevel();
    Frames(30, kFrame);
    // 1.5 s: the first at once, then one each 0.3 s.
    ASSERT_GE(times.size(), 5u);
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], config->PlayerOreDepositInterval - 1e-4) << i;
    // Each stone brings 10, so the total shows that every event stands for one payment.
    EXPECT_EQ(game->MoneyAmount(), 10 * static_cast<int>(times.size()));
}

} // namespace
} // namespace oreflow
