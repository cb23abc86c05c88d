/*
 * Drives an output area's two piles, one for ore and one for gems, first by direct calls and then
 * with a player standing in its trigger volume. Areas are built and filled under the hidden level,
 * so their slot fields are in place before OpenLevel lets them wake. After that, stepping frames
 * carries pieces to their places and hands them to the player. Both piles give up the top piece
 * first, so the expected strings read in reverse of the filling order.
 */
#include "OreFlowScene.h"

#include "facilities/OreCollect.h"

#include <string>
#include <vector>

namespace oreflow {
namespace {

using OreCollectScene = OreFlowScene;

// Ore places run along x from the area's position, gem places one metre behind them.
glm::vec3 PlaceOf(const std::string& pile, int index, glm::vec3 origin) {
    // Must agree with the rows MakeOreCollect lays out: with the origin at (5, 0, 5), ore place 2
    // is (7, 0, 5) and gem place 0 is (5, 0, 6).
    return origin + glm::vec3(static_cast<float>(index), 0, pile == "gem" ? 1.0f : 0.0f);
}

TEST_F(OreCollectScene, PiecesFlyOntoTheNextPlaceAndAFullPileRefusesWithoutMakingAnything) {
    const glm::vec3 origin{5, 0, 5};
    OreCollect* area = MakeOreCollect("Area", origin, 3, 1);
    OpenLevel();
    Ore* gold = MakePiece(OreType::Gold, {0, 2, 0});
    // The area instantiates a copy, so this one loose piece can be offered again and again.
    ASSERT_TRUE(area->AddOre(gold));
    ASSERT_TRUE(area->AddOre(gold));
    EXPECT_FALSE(area->Full());
    ASSERT_TRUE(area->AddOre(gold));
    EXPECT_TRUE(area->Full());
    // Counted after the last accepted piece, so a copy made before the room check would show as a
    // difference.
    const std::size_t objects = scene->ObjectCount();
    EXPECT_FALSE(area->AddOre(gold));
    EXPECT_EQ(scene->ObjectCount(), objects) << "a refused piece makes no copy";

    // Ten frames are half a second of scene time, by which the flights must be over: the positions
    // below are compared to within 1e-4.
    Frames(10, kFrame);
    ASSERT_EQ(area->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const Ore* copy = area->Ores()[static_cast<std::size_t>(i)].Get();
        EXPECT_NE(copy, gold) << "the area keeps its own copy";
        EXPECT_EQ(copy->Type, OreType::Gold);
        EXPECT_EQ(copy->Object().Parent(), &area->Object());
        EXPECT_NEAR(glm::distance(copy->Object().Position(), PlaceOf("ore", i, origin)), 0.0f, 1e-4f);
    }

    // The freed top place is the next one filled.
    const Ore* top = area->Ores().back().Get();
    Ore* taken = nullptr;
    // TryGetOre hands out the piece itself, not a copy, so the caller has to destroy it. Two
    // pieces remain and place 2 is free again.
    ASSERT_TRUE(area->TryGetOre(taken));
    EXPECT_EQ(taken, top);
    EXPECT_FALSE(area->Full());
    scene->Destroy(&taken->Object());
    ASSERT_TRUE(area->AddOre(MakePiece(OreType::Iron)));
    Frames(10, kFrame);
    EXPECT_EQ(area->Ores().back()->Type, OreType::Iron);
    EXPECT_NEAR(glm::distance(area->Ores().back()->Object().Position(), PlaceOf("ore", 2, origin)), 0.0f,
                1e-4f);
}

TEST_F(OreCollectScene, AGemGoesToTheGemPileAndIsAnnouncedUnlessThatPileIsFull) {
    OreCollect* area = MakeOreCollect("Area", {5, 0, 5}, 3, 1);
    OpenLevel();
    std::vector<OreType> found;
    // Declared after the vector it fills, so the listener is removed before the vector goes away.
    Listen<OreCollect*, OreType> finds(OreCollect::DiamondFound, [&](OreCollect* from, OreType kind) {
        EXPECT_EQ(from, area);
        found.push_back(kind);
    });
    Ore* ruby = MakePiece(OreType::Ruby);
    // AddOre sorts by kind: a ruby lands in the gem pile and leaves the ore count at 0. With a
    // single gem place, that pile is now full.
    EXPECT_TRUE(area->AddOre(ruby));
    EXPECT_EQ(area->DiamondCount(), 1);
    EXPECT_EQ(area->Count(), 0);
    EXPECT_TRUE(area->DiamondFull());
    EXPECT_FALSE(area->AddOre(ruby));
    // The direct gem call is refused as well, and the list below still has one entry because
    // refused gems raise no event.
    EXPECT_FALSE(area->AddDiamond(MakePiece(OreType::Emerald)));
    EXPECT_EQ(found, (std::vector<OreType>{OreType::Ruby}));
}

// What a player standing in the area receives, one piece per collect interval, in order: 'G' a gem,
// 'O' an ore piece.
class Handover : public OreFlowScene {
protected:
    // Compares the stack sizes after each frame with those already noted, so pieces carried at the
    // start are left out. If both stacks grew in one frame, the gem would be written first.
    std::string Receive(PlayerBehaviour* player, int frames, std::vector<double>* times = nullptr) {
        std::string received;
        std::size_t gems = player->Diamonds().size(), ores = player->Ores().size();
        for (int i = 0; i < frames; ++i) {
            scene->Frame(kFrame);
            for (; gems < player->Diamonds().size(); ++gems)
                received += 'G';
            for (; ores < player->Ores().size(); ++ores)
                received += 'O';
            // Adds one stamp per new letter. The stamp is the time of the frame, so it is exact
            // only to one frame.
            if (times)
                while (times->size() < received.size())
                    times->push_back(engine::Time::Now());
        }
        return received;
    }

    // Leaves one ore place free and both gem places filled. Bottom to top, the piles are stone,
    // iron, gold and sapphire, ruby.
    OreCollect* FilledArea(glm::vec3 at) {
        OreCollect* area = MakeOreCollect("Area", at, 4, 2);
        area->AddOreImmediate(MakePiece(OreType::Stone));
        area->AddOreImmediate(MakePiece(OreType::Iron));
        area->AddOreImmediate(MakePiece(OreType::Gold));
        area->AddDiamondImmediate(MakePiece(OreType::Sapphire));
        area->AddDiamondImmediate(MakePiece(OreType::Ruby));
        return area;
    }
};

TEST_F(Handover, GemsGoFirstWhileThePlayerHasRoomForThem) {
    const glm::vec3 at{5, 0, 5};
    OreCollect* area = FilledArea(at);
    PlayerBehaviour* player = MakePlayer(at);
    // Makes room for both gems; a player left at the default is full after one, as the next test
    // asserts.
    fields.Set(*player, "_diamondCapacity", 5);
    OpenLevel();
    EXPECT_EQ(Receive(player, 40), "GGOOO");
    EXPECT_EQ(player->DiamondsString(), "IH") << "top of the gem pile first";
    EXPECT_EQ(player->OresString(), "CBA") << "top of the ore pile first";
    EXPECT_EQ(area->Count() + area->DiamondCount(), 0);
}

TEST_F(Handover, APlayerWithAFullGemStackReceivesOreAndTheGemsStay) {
    const glm::vec3 at{5, 0, 5};
    OreCollect* area = FilledArea(at);
    PlayerBehaviour* player = MakePlayer(at);
    player->AddDiamond(MakePiece(OreType::Diamond));
    ASSERT_TRUE(player->DiamondFull());
    OpenLevel();
    EXPECT_EQ(Receive(player, 40), "OOO");
    EXPECT_EQ(area->DiamondCount(), 2);
}

TEST_F(Handover, OnePiecePerIntervalHoweverMuchThePlayerCarries) {
    const glm::vec3 at{5, 0, 5};
    OreCollect* area = MakeOreCollect("Area", at, 4, 1);
    for (int i = 0; i < 4; ++i)
        area->AddOreImmediate(MakePiece(OreType::Stone));
    PlayerBehaviour* player = MakePlayer(at);
    // Twelve pieces against a base capacity of 10 put the player over capacity, which neither
    // stops the handover nor changes its pace.
    for (int i = 0; i < 12; ++i)
        player->AddOre(MakePiece(OreType::Iron));
    ASSERT_GT(player->OrePercentage(), 1.0f);
    OpenLevel();
    std::vector<double> times;
    EXPECT_EQ(Receive(player, 40, &times), "OOOO");
    ASSERT_EQ(times.size(), 4u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], config->PlayerOreCollectInterval - 1e-4) << i;
        // A handover can only happen on a frame, so a gap may overrun the interval by one: 0.2 to
        // 0.25 seconds here.
        EXPECT_LE(times[i] - times[i - 1], config->PlayerOreCollectInterval + kFrame + 1e-4) << i;
    }
}

TEST_F(Handover, APlayerCarryingTheMostAnyoneCarriesReceivesNoMoreOreButStillGems) {
    const glm::vec3 at{5, 0, 5};
    OreCollect* area = FilledArea(at);
    PlayerBehaviour* player = MakePlayer(at);
    fields.Set(*player, "_diamondCapacity", 5);
    // Being over capacity does not refuse ore, so the stack is filled to the hard limit. Gems have
    // their own room and still come.
    for (int i = 0; i < PlayerBehaviour::MaxCarriedOres; ++i)
        player->AddOre(MakePiece(OreType::Iron));
    ASSERT_TRUE(player->OreAtLimit());
    OpenLevel();
    EXPECT_EQ(Receive(player, 40), "GG");
    EXPECT_EQ(area->Count(), 3);
    EXPECT_EQ(player->Ores().size(), static_cast<std::size_t>(PlayerBehaviour::MaxCarriedOres));
}

} // namespace
} // namespace oreflow
