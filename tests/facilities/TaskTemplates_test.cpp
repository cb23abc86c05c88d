/*
 * Runs the school, spawner, dismiss area and mine templates from the game's data in a small level
 * of their own, to check that the data and the components work together. The fixture writes the
 * level file to a temporary directory beside a link to the templates, loads it through a separate
 * asset database and looks up the four components. The tests then steer a player body, money and
 * tier, and mostly wait for a condition within a frame limit instead of counting exact frames.
 */
#include "TaskScene.h"

#include "core/OreType.h"
#include "facilities/MineBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/WorkerFire.h"

#include <filesystem>
#include <fstream>

using namespace tasks;

namespace {

// A level file of its own, next to the game's templates, that places each template once with overrides.
constexpr const char* kLevel = R"({
  "root": {
    "id": "level", "name": "Template Level",
    "components": [{"type": "WaypointManager"}],
    "children": [
      {"id": "school", "template": "templates/school.json", "position": [0, 0, 10],
       "overrides": {"SchoolBehaviour": {"Tier": 1, "ActivateCost": 40, "_upgradeTo": "IronMiner"},
                     "caption/TextLabel": {"Text": "IRON SCHOOL"}}},
      {"id": "spawner", "template": "templates/spawner.json", "position": [-14, 0, 10],
       "overrides": {"SpawnBehaviour": {"_unlockTier": 1}}},
      {"id": "dismiss", "template": "templates/dismiss_area.json", "position": [14, 0, 10]},
      {"id": "mine", "template": "templates/mine.json", "position": [0, 0, -30],
       "overrides": {"MineBehaviour": {"Tier": 1, "ActivateCost": 60, "UpgradeCosts": [500, 900]}}}
    ]
  }
})";

} // namespace

// The hidden level object of TaskScene stays unused here: the instantiated template level brings
// its own WaypointManager, so OpenLevel is not called.
class TaskTemplates : public TaskScene {
protected:
    void SetUp() override {
        TaskScene::SetUp();
        // The test name is part of the path, so two tests of one run do not share a directory.
        dir = std::filesystem::temp_directory_path() /
              ("quarrow-task-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Remains of an aborted run under the same name would make creating the link below fail.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "levels");
        // The level names its templates by paths relative to the database root, so they have to be
        // found under this directory too.
        std::filesystem::create_directory_symlink(std::filesystem::path(QUARROW_DATA_DIR) / "templates",
                                                  dir / "templates");
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the database reads the file.
        std::ofstream(dir / "levels" / "templates.json") << kLevel;
        levelDb = std::make_unique<engine::AssetDatabase>(dir.string());
        engine::GameObject* templ = levelDb->Template("levels/templates.json");
        // Each loading error is reported without stopping, so all of them are seen even if the
        // template then turns out null.
        for (const auto& e : levelDb->Errors())
            ADD_FAILURE() << e.Format();
        ASSERT_NE(templ, nullptr);
        site = scene->Instantiate(*templ, nullptr);
        school = site->GetComponentInChildren<SchoolBehaviour>(true);
        spawner = site->GetComponentInChildren<SpawnBehaviour>(true);
        fire = site->GetComponentInChildren<WorkerFire>(true);
        mine = site->GetComponentInChildren<MineBehaviour>(true);
        ASSERT_TRUE(school && spawner && fire && mine);
    }
    void TearDown() override {
        TaskScene::TearDown();
        levelDb.reset();
        // Removing the tree deletes the link itself and does not follow it, so the real templates
        // stay. It comes last, after the scene and the database that used the files.
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::AssetDatabase> levelDb;
    engine::GameObject* site = nullptr;
    SchoolBehaviour* school = nullptr;
    SpawnBehaviour* spawner = nullptr;
    WorkerFire* fire = nullptr;
    MineBehaviour* mine = nullptr;
};

TEST_F(TaskTemplates, ASchoolIsBoughtTrainsARookieAndHandsItBackAsTheGradeOfItsOverride) {
    EXPECT_EQ(school->Tier, 1);
    EXPECT_EQ(school->UpgradeTo(), WorkerState::IronMiner);
    Frames(1, kFrame);
    EXPECT_EQ(school->GetActivateArea()->GetRemainingCost(), 40);
    EXPECT_FALSE(school->CollectArea()->Object().ActiveInHierarchy())
        << "its working parts wait for the purchase";

    SetMoney(40);
    PlayerBehaviour* player = MakePlayer(school->GetActivateArea()->Object().Position());
    ASSERT_TRUE(RunUntil([&] { return school->Active; }, 200, 0.05f));
    // The player had exactly the price of 40 from the override, so the purchase must use all of
    // it.
    EXPECT_EQ(game->MoneyAmount(), 0);
    // The school is active before its working parts appear, so this is a second wait, of at most
    // 40 frames of 0.05 s, or 2 s.
    ASSERT_TRUE(RunUntil([&] { return school->CollectArea()->Object().ActiveInHierarchy(); }, 40, 0.05f));

    // The deposit volume is where the pad was.
    Worker* rookie = MakeWorker(player->Object().Position() + glm::vec3(0, 0, -1));
    player->AddWorker(rookie);
    ASSERT_TRUE(RunUntil([&] { return school->WorkerCount() == 1; }, 20, 0.05f));
    EXPECT_TRUE(player->Workers().empty());
    // The player goes far away so that the trained worker stays in the collect area until it has
    // been checked.
    player->Object().SetPosition({100, 0, 100});

    ASSERT_TRUE(RunUntil([&] { return school->CollectArea()->PickableCount() == 1; }, 1200, 0.05f));
    EXPECT_EQ(rookie->State(), WorkerState::IronMiner);
    EXPECT_EQ(school->WorkerCount(), 0);

    player->Object().SetPosition(school->CollectArea()->Object().Position());
    ASSERT_TRUE(RunUntil([&] { return player->Workers().size() == 1; }, 20, 0.05f));
    // The pointer is compared, not just the grade: training changes the same worker and does not
    // replace it.
    EXPECT_EQ(player->Workers()[0].Get(), rookie);
}

TEST_F(TaskTemplates, ASpawnerFillsItsPickupAreaAndShowsItsPanelFromTierTwo) {
    EXPECT_EQ(spawner->UnlockTier(), 1);
    game->UpdateTier(1);
    Frames(1, kFrame);
    spawner->RestoreState(1, 1, 0);
    EXPECT_FLOAT_EQ(spawner->SpawnDuration(), 4.0f);
    // At 4 s each, three spawns take about 12 s; the limit of 400 frames of 0.1 s leaves ample
    // time for the walk to the area.
    ASSERT_TRUE(RunUntil([&] { return spawner->CollectArea()->PickableCount() == 3; }, 400));
    Frames(1, kFrame);
    EXPECT_EQ(spawner->CollectArea()->Count(), 3);
    EXPECT_FALSE(spawner->UpgradeArea()->Object().ActiveSelf());
    // No gem is found in this test, so tier 2 alone brings up the spawner's panel, unlike the
    // upgrade pad of a bought facility.
    game->UpdateTier(2);
    Frames(1, kFrame);
    EXPECT_TRUE(spawner->UpgradeArea()->Object().ActiveSelf());
}

TEST_F(TaskTemplates, TheDismissAreaWalksAWorkerOutAndRemovesIt) {
    Frames(1, kFrame);
    PlayerBehaviour* player = MakePlayer();
    Worker* worker = MakeWorker(fire->Object().Position() + glm::vec3(1, 0, -1));
    player->AddWorker(worker);
    // The reference turns false once the worker is destroyed. The raw pointer would dangle then
    // and must not be used after the wait.
    const engine::Ref<Worker> dismissed(worker);
    player->Object().SetPosition(fire->Object().Position());
    ASSERT_TRUE(RunUntil([&] { return !dismissed; }, 300));
    EXPECT_TRUE(player->Workers().empty());
}

TEST_F(TaskTemplates, APadsFillGrowsOnTheGroundAsItIsPaid) {
    Frames(1, kFrame);
    SetMoney(1000);
    engine::GameObject* padObject = &school->GetActivateArea()->Object();
    engine::GameObject* fill = nullptr;
    for (std::size_t i = 0; i < padObject->ChildCount(); ++i)
        if (padObject->Child(i)->GetComponent<engine::UiImage>()) fill = padObject->Child(i);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->LocalScale().x, 0.0f);
    MakePlayer(padObject->Position());
    Frames(10, 0.05f);
    const float paid = school->GetActivateArea()->GetPercentage();
    // Without this the checks below could pass with nothing paid, as the fill starts at scale 0.
    ASSERT_GT(paid, 0.0f);
    // The scale follows the paid share up to 1.9, so half paid gives 0.95. It grows along x and z,
    // the two ground axes.
    EXPECT_NEAR(fill->LocalScale().x, 1.9f * paid, 1e-4f);
    EXPECT_NEAR(fill->LocalScale().z, 1.9f * paid, 1e-4f);
}

// The stone mine for sale in a new game, and a mine for sale at a tier whose bought facilities sell
// levels: neither shows its upgrade pad, and standing where the pad lies pays nothing and raises nothing.
TEST_F(TaskTemplates, AMineForSaleNeitherShowsNorSellsItsUpgradePad) {
    game->UpdateTier(1);
    Frames(1, kFrame);
    engine::GameObject& pad = mine->GetUpgradeArea()->Object();
    EXPECT_FALSE(pad.ActiveInHierarchy()) << "a new game at the stone mine's purchase";
    EXPECT_TRUE(mine->GetActivateArea()->Object().ActiveInHierarchy());

    // Tier, gem and money now all allow an upgrade, which leaves the missing purchase as the only
    // obstacle.
    game->UpdateTier(3);
    game->SetDiamondFound(OreType::Diamond);
    SetMoney(2000);
    MakePlayer(pad.Position());
    Frames(200, 0.05f);
    EXPECT_FALSE(pad.ActiveInHierarchy());
    EXPECT_FALSE(mine->Active);
    EXPECT_EQ(mine->GetLevel(), 1);
    EXPECT_EQ(game->MoneyAmount(), 2000);

    // Once bought, the same pad is there and sells the next level.
    mine->ActivateTask();
    // The player has stood at the pad's place since before the purchase, so the pad must begin to
    // sell without a new step onto it.
    ASSERT_TRUE(RunUntil([&] { return pad.ActiveInHierarchy(); }, 40, 0.05f));
    ASSERT_TRUE(RunUntil([&] { return mine->GetLevel() == 2; }, 200, 0.05f));
    // The direct activation takes no money, so only the first level price is gone: 2000 - 500 =
    // 1500.
    EXPECT_EQ(game->MoneyAmount(), 1500);
}
