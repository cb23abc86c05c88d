/*
 * Drives the game manager through a whole game: the delayed start, loading and replacing a level,
 * money, tiers, gem finds and the end screen. The tests build level templates and sometimes a HUD,
 * then either let frames pass until the start routine loads the level or call LoadLevel directly.
 * Results are read from the manager, the settings store, the recent analytics events and the HUD
 * objects. Values meant to be found by a load must be in the store before that load runs.
 */
#include "support/GameSceneFixture.h"

#include "engine/components/Cameras.h"
#include "presentation/CameraController.h"

#include <climits>
#include <ostream>
#include <string>
#include <vector>

using engine::ProgressionStatus;
using Kestrum::GameManager;
using Kestrum::LevelBehaviour;
using Vantrel::Quarrow::OreType;

namespace {
// Records its level's enable and disable calls, to see when a level copy comes and goes.
std::vector<engine::ProgressionEvent> Events() {
    // Copied into a vector so that tests can index the events and keep them after the recent list
    // is cleared.
    const auto& recent = engine::Analytics::Recent();
    return {recent.begin(), recent.end()};
}

// Records its level's enable and disable calls in order, with the analytics events sent by then, to see
// when a level copy comes and goes.
struct LevelProbe : engine::Component {
    // Static, because the probe sits on the template and each level copy brings its own: the calls
    // of all copies must end up in one place and outlast the copies. SetUp resets them for each
    // test.
    static inline int enabled = 0;
    static inline int disabled = 0;
    static inline std::vector<std::string> calls;
    void OnEnable() override {
        ++enabled;
        // The number of events sent so far shows the order: "enable after 1 events" means the
        // start event went out before the level was enabled.
        calls.push_back("enable after " + std::to_string(Events().size()) + " events");
    }
    void OnDisable() override {
        ++disabled;
        calls.push_back("disable");
    }
};
} // namespace

class GameManagerTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::TypeRegistry::Register<LevelProbe>("LevelProbe");
        LevelProbe::enabled = LevelProbe::disabled = 0;
        LevelProbe::calls.clear();
        // Differs from the 100 of a record without tuning, so a test can tell which of the two was
        // used.
        config->PlayerStartingMoney = 250;
        // LevelLoaded belongs to the class, not to one manager, and this handler holds the
        // fixture's address. TearDown must therefore clear it before the fixture goes away.
        GameManager::LevelLoaded.Add([this] { ++levelLoaded; });
    }
    void TearDown() override {
        GameManager::LevelLoaded.Clear();
        GameSceneFixture::TearDown();
    }

    // A game manager over one template whose first load has completed.
    GameManager* LoadedGame() {
        // Calls LoadLevel directly instead of waiting out the start routine. The one frame after
        // it is the level's first, in which LevelLoaded is raised.
        GameManager* game = AddGameManager({MakeLevelTemplate("Level0")});
        game->LoadLevel();
        Frames(1);
        return game;
    }

    int levelLoaded = 0;
};

TEST_F(GameManagerTest, NewPlayerStartsAfterOneSecondAndAnnouncesTheLevelAfterItsFirstFrame) {
    Hud hud = AddHud();
    AddGameManager({MakeLevelTemplate("Level0")});

    Frames(1, 0.25f); // first frame: the cover goes on, the load routine waits
    EXPECT_TRUE(hud.cover->Object().ActiveSelf());
    // Four frames make 1.0 s of game time but only 0.75 s since the first frame, so nothing is
    // loaded yet. The fifth completes the second, which is why the event carries the time 1.25.
    Frames(3, 0.25f);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(scene->FindObjectsOfType<LevelBehaviour>().empty());

    Frames(1, 0.25f); // one second after the first frame
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].status, ProgressionStatus::Start);
    EXPECT_EQ(Events()[0].name, "0");
    EXPECT_DOUBLE_EQ(Events()[0].time, 1.25);
    ASSERT_EQ(scene->FindObjectsOfType<LevelBehaviour>().size(), 1u);
    EXPECT_EQ(hud.money->GetText(), "250");
    EXPECT_EQ(Store().GetInt("Money", -1), 250);
    EXPECT_EQ(Store().GetInt("Tier", -1), 0);
    EXPECT_TRUE(hud.tutorial->ActiveSelf());
    // Loading and announcing are separate steps: the level exists here, but LevelLoaded waits for
    // the level's first frame.
    EXPECT_EQ(levelLoaded, 0);

    Frames(1, 0.125f); // the level's first frame
    EXPECT_EQ(levelLoaded, 1);
    EXPECT_GT(hud.cover->Color.w, 0.0f);
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(hud.cover->Color.w, 0.0f);
    // The cover has faded to alpha 0 but its object stays active.
    EXPECT_TRUE(hud.cover->Object().ActiveSelf());
    Frames(10);
    EXPECT_EQ(levelLoaded, 1) << "once per loaded level";
}

// Frames of 1/64 s add up exactly: a wait of 0.95 s or 1.05 s would load a frame early or late.
TEST_F(GameManagerTest, TheLoadWaitsOneSecondAndReportsTheStartBeforeTheLevelIsMade) {
    // The first frame only starts the wait. After 63 more, 63/64 = 0.984375 s have passed and
    // nothing may exist; the 64th makes exactly one second.
    constexpr float dt = 1.0f / 64.0f;
    LevelBehaviour* level = MakeLevelTemplate("Level0");
    level->Object().AddComponent<LevelProbe>();
    AddGameManager({level});
    Frames(1, dt); // the first frame starts the wait
    Frames(63, dt);
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(scene->FindObjectsOfType<LevelBehaviour>().empty());
    Frames(1, dt);
    ASSERT_EQ(scene->FindObjectsOfType<LevelBehaviour>().size(), 1u);
    // Comparing the whole list also shows that the template itself was never enabled: the single
    // entry comes from the copy.
    EXPECT_EQ(LevelProbe::calls, std::vector<std::string>{"enable after 1 events"});
}

TEST_F(GameManagerTest, NoLevelsLogsAndLoadsNothing) {
    Hud hud = AddHud();
    AddGameManager({});

    // Three seconds are well past the one-second wait, so the missing events show that no load is
    // coming, not that it is late.
    Frames(3, 1.0f);

    EXPECT_EQ(engine::Log::Count("No levels found"), 1);
    EXPECT_FALSE(hud.cover->Object().ActiveSelf());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(levelLoaded, 0);
}

TEST_F(GameManagerTest, ReturningPlayerKeepsMoneyTierAndGemsAndSeesNoHint) {
    Hud hud = AddHud();
    // Written before the manager is made, since the load takes its values from the store. The
    // stored 12345 wins over the starting money of 250 and is shown shortened as "12K".
    Store().SetInt("Money", 12345);
    Store().SetInt("Tier", 3);
    Store().SetInt("DiamondFoundSapphire", 1);
    Store().SetInt("DiamondFoundRuby", 2); // only exactly 1 counts as found
    GameManager* game = LoadedGame();

    EXPECT_EQ(game->MoneyAmount(), 12345);
    EXPECT_EQ(hud.money->GetText(), "12K");
    EXPECT_EQ(game->PlayerTier(), 3);
    EXPECT_TRUE(game->GetDiamondFound(OreType::Sapphire));
    EXPECT_FALSE(game->GetDiamondFound(OreType::Ruby));
    // One found gem is enough, here the sapphire.
    EXPECT_TRUE(game->DiamondFound());
    EXPECT_FALSE(hud.tutorial->ActiveSelf());
}

struct LevelChoice {
    int savedLevel;
    std::string expectedTemplate;
    // Gives a failing case a readable name instead of a dump of the struct's bytes.
    friend void PrintTo(const LevelChoice& c, std::ostream* os) { *os << "PlayerLevel " << c.savedLevel; }
};

class LevelChoiceTest : public GameManagerTest, public ::testing::WithParamInterface<LevelChoice> {};

TEST_P(LevelChoiceTest, TheSavedLevelPicksTheTemplateByRemainder) {
    Store().SetInt("PlayerLevel", GetParam().savedLevel);
    AddGameManager({MakeLevelTemplate("Level0"), MakeLevelTemplate("Level1"), MakeLevelTemplate("Level2")});

    // The first frame starts the wait and the next two add 0.5 s each, so the level appears at the
    // end of the third.
    Frames(1, 0.5f);
    Frames(2, 0.5f);

    auto levels = scene->FindObjectsOfType<LevelBehaviour>();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->Object().Name(), GetParam().expectedTemplate);
    EXPECT_EQ(levels[0]->Object().Parent(), nullptr) << "at the top of the scene";
}

// With three templates, 4 leaves remainder 1 and 5 leaves 2. In C++ -4 % 3 is -1, and that case
// must end at the first template.
INSTANTIATE_TEST_SUITE_P(Levels, LevelChoiceTest,
                         ::testing::Values(LevelChoice{0, "Level0"}, LevelChoice{4, "Level1"},
                                           LevelChoice{5, "Level2"},
                                           // A damaged store must not index the list with a negative
                                           // remainder.
                                           LevelChoice{-4, "Level0"}));

TEST_F(GameManagerTest, LoadLevelReplacesTheLevelWithinTheCall) {
    LevelBehaviour* level = MakeLevelTemplate("Level0");
    level->Object().AddComponent<LevelProbe>();
    level->Skybox.color = {0.2f, 0.3f, 0.4f, 1.0f};
    GameManager* game = AddGameManager({level});
    game->LoadLevel();
    Frames(1);
    ASSERT_EQ(levelLoaded, 1);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show after
    // the second load.
    const engine::Ref<LevelBehaviour> first(scene->FindObjectOfType<LevelBehaviour>());
    EXPECT_EQ(scene->Skybox().color, level->Skybox.color);

    // Clears only the list of calls. The counters run on, so enabled is 2 below: one for each
    // load.
    LevelProbe::calls.clear();
    game->LoadLevel();

    EXPECT_FALSE(first) << "the old level is gone within the call";
    // No events are counted because LoadLevel called directly sends no start event; that comes
    // from the start routine.
    EXPECT_EQ(LevelProbe::calls, (std::vector<std::string>{"disable", "enable after 0 events"}))
        << "the old level is gone before the copy is made";
    EXPECT_EQ(LevelProbe::disabled, 1);
    EXPECT_EQ(LevelProbe::enabled, 2) << "the new copy is enabled within the call";
    ASSERT_EQ(scene->FindObjectsOfType<LevelBehaviour>().size(), 1u);
    EXPECT_EQ(game->LevelTransform(), &scene->FindObjectOfType<LevelBehaviour>()->Object());
    // Still the count of the first load: the new level is announced in its own first frame.
    EXPECT_EQ(levelLoaded, 1);
    Frames(1);
    EXPECT_EQ(levelLoaded, 2);
}

TEST_F(GameManagerTest, TheCopyStandsWhereTheTemplateStands) {
    LevelBehaviour* level = MakeLevelTemplate("Level0");
    level->Object().SetPosition({12.0f, 0.0f, -7.5f});
    level->Object().SetRotation(glm::quat(glm::vec3(0.0f, glm::radians(90.0f), 0.0f)));
    GameManager* game = AddGameManager({level});
    game->LoadLevel();
    const engine::GameObject* copy = game->LevelTransform();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &level->Object());
    EXPECT_EQ(copy->Parent(), nullptr) << "at the top of the scene";
    EXPECT_NEAR(glm::distance(copy->Position(), glm::vec3(12.0f, 0.0f, -7.5f)), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(copy->Rotation(), level->Object().Rotation())), 1.0f, 1e-5f);
}

// An odd tier reports mine (tier + 1) / 2: tier 1 gives 1, tier 3 gives 2 and tier 5 gives 3. The
// steps run on one manager and build on each other: going back to 2 leaves the tier at 3,
// repeating 3 reports nothing, and jumping from 3 to 5 is accepted.
TEST_F(GameManagerTest, OddTiersReportAMineUnlock) {
    GameManager* game = LoadedGame();
    struct Step {
        int tier;
        int expectedTier;
        const char* report; // null: nothing reported
    };
    const Step steps[] = {{1, 1, "MineUnlocked1"}, {2, 2, nullptr}, {3, 3, "MineUnlocked2"},
                          {2, 3, nullptr},         {3, 3, nullptr}, {5, 5, "MineUnlocked3"}};
    for (const Step& s : steps) {
        // Cleared before each step, so one event at most belongs to the step being checked.
        engine::Analytics::ClearRecent();
        game->UpdateTier(s.tier);
        EXPECT_EQ(game->PlayerTier(), s.expectedTier) << "UpdateTier(" << s.tier << ")";
        EXPECT_EQ(Store().GetInt("Tier", -1), s.expectedTier);
        if (s.report) {
            ASSERT_EQ(Events().size(), 1u) << "UpdateTier(" << s.tier << ")";
            EXPECT_EQ(Events()[0].status, ProgressionStatus::Undefined);
            EXPECT_EQ(Events()[0].name, s.report);
        } else {
            EXPECT_TRUE(Events().empty()) << "UpdateTier(" << s.tier << ")";
        }
    }
}

TEST_F(GameManagerTest, SpendingExactlyTheBalanceSucceedsAndOneMoreIsRefused) {
    Hud hud = AddHud();
    GameManager* game = LoadedGame();
    ASSERT_EQ(game->MoneyAmount(), 250);

    EXPECT_TRUE(game->TrySpendMoney(250));
    EXPECT_EQ(game->MoneyAmount(), 0);
    EXPECT_EQ(Store().GetInt("Money", -1), 0);
    EXPECT_EQ(hud.money->GetText(), "0");

    // A refused purchase takes nothing: the balance stays 0 rather than going to -1.
    EXPECT_FALSE(game->TrySpendMoney(1));
    EXPECT_EQ(game->MoneyAmount(), 0);
    game->AddMoney(40);
    EXPECT_EQ(Store().GetInt("Money", -1), 40);
    EXPECT_EQ(hud.money->GetText(), "40");
}

TEST_F(GameManagerTest, AddMoneySaturatesInsteadOfWrapping) {
    GameManager* game = LoadedGame();
    // The balance is already 250, so a plain sum would overflow, which is undefined for int. The
    // balance stops at INT_MAX instead, and spending exactly that leaves 0.
    game->AddMoney(INT_MAX);
    EXPECT_EQ(game->MoneyAmount(), INT_MAX);
    EXPECT_EQ(Store().GetInt("Money", -1), INT_MAX);
    EXPECT_TRUE(game->TrySpendMoney(INT_MAX));
    EXPECT_EQ(game->MoneyAmount(), 0);
}

struct Finish {
    bool success;
    ProgressionStatus status;
    // The first level has number 0: success moves on to 1, failure keeps 0 for another try.
    int storedLevel;
    friend void PrintTo(const Finish& f, std::ostream* os) { *os << (f.success ? "success" : "failure"); }
};

class FinishGameTest : public GameManagerTest, public ::testing::WithParamInterface<Finish> {};

TEST_P(FinishGameTest, ReportsStoresTheLevelAndShowsTheEndScreenAfterASecondAndAHalf) {
    Hud hud = AddHud();
    GameManager* game = LoadedGame();
    auto* endCam = scene->CreateObject("EndCam")->AddComponent<engine::VirtualCamera>();
    engine::GameObject* rigObject = scene->CreateObject("Rig");
    // Kept inactive until _endgameCam is set, so the controller has its camera by the time it is
    // enabled. The name "end" given to the object is what "#end" refers to.
    rigObject->SetActive(false);
    auto* rig = rigObject->AddComponent<CameraController>();
    DataFields f;
    f.Name("end", &endCam->Object());
    f.Set(*rig, "_endgameCam", "#end");
    rigObject->SetActive(true);
    game->SetDisableSaveForTests(true); // the level number is written all the same
    engine::Analytics::ClearRecent();
    // The camera has to be off at this point, or finding it on after FinishGame would prove
    // nothing.
    ASSERT_FALSE(endCam->Enabled());

    game->FinishGame(GetParam().success);

    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].status, GetParam().status);
    // The event names the level just played, even when success has already raised the current
    // level to 1.
    EXPECT_EQ(Events()[0].name, "0");
    EXPECT_EQ(game->CurrentLevel, GetParam().storedLevel);
    EXPECT_EQ(Store().GetInt("PlayerLevel", -1), GetParam().storedLevel);
    EXPECT_TRUE(endCam->Enabled());
    EXPECT_EQ(scene->FindObjectsOfType<LevelBehaviour>().size(), 1u) << "the level is not reloaded";

    // Frames of 1/64 s add up exactly: 1.4 s or 1.6 s would show the panel a frame early or late.
    Frames(95, 1.0f / 64.0f);
    EXPECT_FALSE(hud.endgame->ActiveSelf());
    Frames(1, 1.0f / 64.0f);
    EXPECT_TRUE(hud.endgame->ActiveSelf());
    // The success or failure part is checked a second after its parent panel has opened.
    Frames(4, 0.25f);
    EXPECT_EQ(hud.success->ActiveSelf(), GetParam().success);
    EXPECT_EQ(hud.fail->ActiveSelf(), !GetParam().success);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FinishGameTest,
                         ::testing::Values(Finish{true, ProgressionStatus::Complete, 1},
                                           Finish{false, ProgressionStatus::Fail, 0}));

TEST_F(GameManagerTest, DisableSaveKeepsMoneyAndTierOutButNotTheLevelOrGemFinds) {
    GameManager* game = AddGameManager({MakeLevelTemplate("Level0")});
    // Set before the load, because loading also writes the starting money, and the Money key must
    // stay absent throughout.
    game->SetDisableSaveForTests(true);
    game->LoadLevel();
    game->AddMoney(5);
    game->UpdateTier(2);
    game->SetDiamondFound(OreType::Emerald);
    game->FinishGame(true);

    // In memory the money still counts: 250 at the start plus 5.
    EXPECT_EQ(game->MoneyAmount(), 255);
    EXPECT_FALSE(Store().HasKey("Money"));
    EXPECT_FALSE(Store().HasKey("Tier"));
    EXPECT_EQ(Store().GetInt("DiamondFoundEmerald", 0), 1);
    EXPECT_EQ(Store().GetInt("PlayerLevel", 0), 1);
}

TEST_F(GameManagerTest, GemFlagsStartFalseAndOnlyGemsHaveThem) {
    GameManager* game = AddGameManager({MakeLevelTemplate("Level0")});
    EXPECT_FALSE(game->DiamondFound());
    EXPECT_FALSE(game->GetDiamondFound(OreType::Stone));
    EXPECT_FALSE(game->GetDiamondFound(OreType::Diamond));

    game->SetDiamondFound(OreType::Aquamarine);

    EXPECT_TRUE(game->DiamondFound());
    EXPECT_TRUE(game->GetDiamondFound(OreType::Aquamarine));
    // Setting one gem's flag must not touch another type, and Diamond has no flag of its own.
    EXPECT_FALSE(game->GetDiamondFound(OreType::Diamond));
    EXPECT_EQ(Store().GetInt("DiamondFoundAquamarine", 0), 1);
}

TEST_F(GameManagerTest, DamagedMoneyAndTierReadAsZero) {
    Store().SetInt("Money", -50);
    Store().SetInt("Tier", -2);
    GameManager* game = LoadedGame();
    // A stored key counts as a returning player's even when its value is bad: -50 becomes 0, not
    // the starting money of 250.
    EXPECT_EQ(game->MoneyAmount(), 0);
    EXPECT_EQ(game->PlayerTier(), 0);
    EXPECT_EQ(Store().GetInt("Money", -1), 0) << "the mended value is written back";
}

TEST_F(GameManagerTest, WithoutATuningRecordTheDefaultsOfANewRecordApply) {
    GameManager* game = AddGameManager({MakeLevelTemplate("Level0")});
    // Takes away the fixture's record with its 250, so the money below has to come from the
    // defaults of a new one.
    game->SetConfigForTests({});
    game->LoadLevel();
    EXPECT_EQ(game->MoneyAmount(), 100);
    EXPECT_FLOAT_EQ(game->Config().TutorialCameraBlendTime, 0.75f);
    EXPECT_EQ(game->Config().CrowdRootLength, 3);
    EXPECT_FLOAT_EQ(game->Config().WorkerDiamondChance, 0.01f);
}
