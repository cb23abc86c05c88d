/*
 * Checks the game's own mine, refinery and sell point templates by playing them, rather than
 * reading their fields alone. Each test writes a small level file into a scratch directory, loads
 * it through a second asset database and instantiates it into the scene. The overrides in that
 * file must reach the parts, and the parts must then work together: miners and wagons fill an
 * area, a belt refines ore, and a sale pays money. The level object of the base fixture stays
 * hidden, since this site brings its own waypoint manager.
 */
#include "OreFlowScene.h"

#include "facilities/MineBehaviour.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SellBehaviour.h"

#include <filesystem>
#include <fstream>

namespace oreflow {
namespace {

// A level file of its own, next to the game's templates, that places each template once with overrides.
constexpr const char* kLevel = R"({
  "root": {
    "id": "level", "name": "Ore Flow Level",
    "components": [{"type": "WaypointManager"}],
    "children": [
      {"id": "ironMine", "template": "templates/mine.json", "position": [0, 0, 12],
       "overrides": {"MineBehaviour": {"Tier": 2, "WorkerType": "IronMiner", "_unloadAmount": 2,
                                       "_wagonPrefab": "templates/wagon/iron.json"},
                     "caption/TextLabel": {"Text": "IRON MINE"}}},
      {"id": "refinery", "template": "templates/refinery.json", "position": [14, 0, 12],
       "overrides": {"RefineryBehaviour": {"_unlockTier": 3, "Speed": 1.5}}},
      {"id": "sell", "template": "templates/sell_point.json", "position": [-12, 0, 12],
       "overrides": {"SellBehaviour": {"_unlockTier": 1}}}
    ]
  }
})";

// Holds the site and its three facilities for each test. The pointers belong to the scene and are
// valid only until TearDown.
class OreFlowTemplates : public OreFlowScene {
protected:
    void SetUp() override {
        OreFlowScene::SetUp();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name keeps the directories of different tests apart, and clearing it first
        // removes what an aborted run left behind.
        dir = std::filesystem::temp_directory_path() /
              ("quarrow-ore-flow-templates-" + std::string(test->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "levels");
        // Template paths are relative to the database root, so the link makes
        // "templates/mine.json" in the level file resolve to the game's real data.
        std::filesystem::create_directory_symlink(std::filesystem::path(QUARROW_DATA_DIR) / "templates",
                                                  dir / "templates");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the database reads it.
        std::ofstream(dir / "levels" / "ore_flow.json") << kLevel;
        levelDb = std::make_unique<engine::AssetDatabase>(dir.string());
        engine::GameObject* templ = levelDb->Template("levels/ore_flow.json");
        for (const auto& e : levelDb->Errors())
            ADD_FAILURE() << e.Format();
        ASSERT_NE(templ, nullptr);
        site = scene->Instantiate(*templ, nullptr);
        mine = site->GetComponentInChildren<MineBehaviour>(true);
        refinery = site->GetComponentInChildren<RefineryBehaviour>(true);
        sell = site->GetComponentInChildren<SellBehaviour>(true);
        ASSERT_TRUE(mine && refinery && sell);
    }
    // The scene is taken down while levelDb, which owns the site's template, still exists. The
    // files go last; remove_all deletes the link itself and does not follow it into the game's
    // data.
    void TearDown() override {
        OreFlowScene::TearDown();
        levelDb.reset();
        std::filesystem::remove_all(dir);
    }

    // Searches the tree by object name, which is "Rock Face" and not an id from the data. A
    // missing name fails the test and gives null.
    static engine::GameObject* Part(engine::GameObject& root, const std::string& name) {
        engine::GameObject* found = nullptr;
        root.Visit([&](engine::GameObject& o) {
            if (o.Name() == name) found = &o;
            return found == nullptr;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::AssetDatabase> levelDb;
    engine::GameObject* site = nullptr;
    MineBehaviour* mine = nullptr;
    RefineryBehaviour* refinery = nullptr;
    SellBehaviour* sell = nullptr;
};

TEST_F(OreFlowTemplates, AMineWorksItsThreeLevelsWithTheKindOfItsOverrides) {
    game->SetDiamondFound(OreType::Diamond);
    EXPECT_EQ(mine->Tier, 2);
    EXPECT_EQ(mine->MaxLevel(), 3);
    // Starts at level 1 with three miners, so both upgrades below are still to come.
    mine->RestoreToState(1, 3, 0);
    mine->ActivateImmediate();
    OreCollect* area = mine->OreCollectArea();
    // The default limit of 1200 frames gives the miners a minute of scene time to walk, dig and
    // carry.
    ASSERT_TRUE(RunUntil([&] { return area->Count() == 1; }));
    EXPECT_EQ(area->Ores().back()->Type, OreType::Iron) << "carried by a miner from the rock face";
    EXPECT_EQ(mine->Miners().size(), 3u);
    EXPECT_EQ(Part(mine->Object(), "Caption")->GetComponent<engine::TextLabel>()->GetText(), "IRON MINE");

    engine::GameObject* rockFace = Part(mine->Object(), "Rock Face");
    engine::GameObject* door = Part(mine->Object(), "Door");
    engine::GameObject* rails = Part(mine->Object(), "Rails");
    EXPECT_TRUE(rockFace->ActiveSelf());
    EXPECT_FALSE(door->ActiveSelf());

    mine->UpgradeTaskLevel();
    // No frame runs in between: the upgrade itself swaps the rock face for the door.
    EXPECT_FALSE(rockFace->ActiveSelf());
    EXPECT_TRUE(door->ActiveSelf());
    EXPECT_FALSE(rails->ActiveSelf());
    // MinerCount lags behind the three entries in Miners and reaches 3 only once they have gone
    // inside.
    ASSERT_TRUE(RunUntil([&] { return mine->MinerCount() == 3; })) << "the miners walked in through the door";

    mine->UpgradeTaskLevel();
    EXPECT_TRUE(rails->ActiveSelf());
    // Loads brought out at level 2 may have filled the pile, which would hold the mining.
    for (Ore* piece = nullptr; area->TryGetOre(piece);)
        scene->Destroy(&piece->Object());
    // Read after the pile is emptied, so the wait below ends only on a new arrival.
    const int before = area->Count();
    bool wagonSeen = false;
    ASSERT_TRUE(RunUntil([&] {
        // Sampled on every pass, so a wagon that shows up only briefly is still noticed.
        wagonSeen |= !mine->Wagons().empty();
        return area->Count() > before;
    }));
    EXPECT_TRUE(wagonSeen);
    EXPECT_EQ(area->Ores().back()->Type, OreType::Iron) << "the iron wagon of the override";
}

TEST_F(OreFlowTemplates, ARefineryBeltCarriesRawOreThroughTheFurnaceIntoItsOutputArea) {
    EXPECT_EQ(refinery->UnlockTier(), 3);
    // A piece is refined only if the conversion depth comes before the end of the belt, so the
    // template has to keep this order.
    EXPECT_LT(refinery->ConvertLength, refinery->Length);
    refinery->ActivateImmediate();
    const glm::vec3 intake = refinery->GetActivateArea()->Object().Position();
    PlayerBehaviour* player = MakePlayer(intake);
    player->AddOre(MakePiece(OreType::Iron));
    player->AddOre(MakePiece(OreType::Gold));
    ASSERT_TRUE(RunUntil([&] { return refinery->OreCollectArea()->Count() == 2; }));
    // The player gives from the top of the stack, so gold, added last, comes out first.
    EXPECT_EQ(refinery->OreCollectArea()->Ores()[0]->Type, OreType::GoldRef);
    EXPECT_EQ(refinery->OreCollectArea()->Ores()[1]->Type, OreType::IronRef);
    EXPECT_TRUE(player->Ores().empty());
}

TEST_F(OreFlowTemplates, ASellPointTakesThePlayersPieces) {
    EXPECT_EQ(sell->UnlockTier(), 1);
    PlayerBehaviour* player = MakePlayer(sell->Object().Position());
    player->AddOre(MakePiece(OreType::IronRef));
    // The player starts without money, so the balance is the price of the single refined iron
    // piece.
    ASSERT_TRUE(RunUntil([&] { return game->MoneyAmount() == 55; }));
    EXPECT_TRUE(player->Ores().empty());
}

} // namespace
} // namespace oreflow
