/*
 * Checks what the player carries (workers, ore and gems), how that load is saved and restored, and
 * how it affects speed, along with the upgrades that raise carry capacity and top speed. Workers,
 * ore and gems are kept both as object lists and as strings with one character per item; the tests
 * compare the two after additions, removals and restores, since a mismatch would rebuild a
 * different load. Removal works from the end of the lists. Configuration is changed before the
 * player is built, and the upgrade tests first bring the player to the panel and let it open.
 */
#include "PlayerScene.h"

#include "engine/TweenSystem.h"

#include <limits>
#include <optional>
#include <ostream>

namespace player {
namespace {

class PlayerBehaviourTest : public PlayerScene {
protected:
    // The fallback tells a key that was not written from one saved as an empty string, which is
    // what an emptied crowd or load leaves behind.
    std::string Saved(const char* key) { return Store().GetString(key, "<none>"); }
};

TEST_F(PlayerBehaviourTest, HandingOverTheStoneMinerOfWXWLeavesWWAndTheRookiesInOrder) {
    Parts p = MakePlayer();
    Worker* first = NewWorker(WorkerState::Rookie);
    Worker* miner = NewWorker(WorkerState::StoneMiner);
    Worker* last = NewWorker(WorkerState::Rookie);
    // Set by hand so that the check below shows AddWorker clearing it.
    first->Working = true;
    for (Worker* w : {first, miner, last})
        p.behaviour->AddWorker(w);
    EXPECT_FALSE(first->Working);
    EXPECT_EQ(p.behaviour->WorkersString(), "WXW");
    EXPECT_EQ(Saved("PlayerCrowd"), "WXW");
    ASSERT_EQ(p.crowd->Workers().size(), 3u);

    Worker* out = nullptr;
    // Asking for a grade that is not in the crowd fails, leaves the out pointer null and changes
    // neither list nor string.
    EXPECT_FALSE(p.behaviour->TryRemoveWorker(WorkerState::GoldMiner, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(p.behaviour->WorkersString(), "WXW");

    ASSERT_TRUE(p.behaviour->TryRemoveWorker(WorkerState::StoneMiner, out));
    EXPECT_EQ(out, miner);
    EXPECT_EQ(p.behaviour->WorkersString(), "WW");
    EXPECT_EQ(Saved("PlayerCrowd"), "WW");
    ASSERT_EQ(p.behaviour->Workers().size(), 2u);
    // Taking the worker from the middle closes the gap and keeps the order of the others, in the
    // behaviour's list and in the crowd's alike.
    EXPECT_EQ(p.behaviour->Workers()[0].Get(), first);
    EXPECT_EQ(p.behaviour->Workers()[1].Get(), last);
    ASSERT_EQ(p.crowd->Workers().size(), 2u);
    EXPECT_EQ(p.crowd->Workers()[0].Get(), first);
    EXPECT_EQ(p.crowd->Workers()[1].Get(), last);

    // Without a grade, the worker added last leaves.
    ASSERT_TRUE(p.behaviour->TryRemoveWorker(out));
    EXPECT_EQ(out, last);
    EXPECT_EQ(Saved("PlayerCrowd"), "W");
    ASSERT_TRUE(p.behaviour->TryRemoveWorker(WorkerState::Rookie, out));
    EXPECT_EQ(Saved("PlayerCrowd"), "");
    // With the crowd empty, both overloads report failure.
    EXPECT_FALSE(p.behaviour->TryRemoveWorker(out));
    EXPECT_FALSE(p.behaviour->TryRemoveWorker(WorkerState::Rookie, out));
}

struct HandOverCase {
    const char* name;
    // One character per worker in the order of pick-up, the same form as the saved string.
    std::string carried;
    std::optional<WorkerState> grade; // none: any grade
    std::size_t leaves;               // the index of the worker handed over
    std::string left;
    friend void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }
};

class HandOverTest : public PlayerScene, public ::testing::WithParamInterface<HandOverCase> {};

// The most recently picked-up worker of the grade leaves, and its own character leaves the string.
TEST_P(HandOverTest, TheLastPickedUpWorkerAskedForLeavesTheCrowdAndTheString) {
    const HandOverCase& c = GetParam();
    Parts p = MakePlayer();
    std::vector<Worker*> workers;
    for (const char ch : c.carried) {
        // Grades are stored as an offset from 'W': 'W' is 0, the rookie, and 'X' is 1, the stone
        // miner. 'Y' and 'Z' follow for iron and gold.
        workers.push_back(NewWorker(static_cast<WorkerState>(ch - 'W')));
        p.behaviour->AddWorker(workers.back());
    }
    Worker* out = nullptr;
    ASSERT_TRUE(c.grade ? p.behaviour->TryRemoveWorker(*c.grade, out) : p.behaviour->TryRemoveWorker(out));
    EXPECT_EQ(out, workers[c.leaves]);
    EXPECT_EQ(p.behaviour->WorkersString(), c.left);
    EXPECT_EQ(Store().GetString("PlayerCrowd", "<none>"), c.left);
    // The same index is dropped from the expected list, so the loop below checks the order of
    // those who stay as well as their number.
    workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(c.leaves));
    ASSERT_EQ(p.crowd->Workers().size(), workers.size());
    for (std::size_t i = 0; i < workers.size(); ++i)
        EXPECT_EQ(p.crowd->Workers()[i].Get(), workers[i]) << i;
}

// Repeated grades show which copy goes. A rookie out of "WXW" is the one at index 2, which leaves
// "WX"; deleting the first 'W' in the string instead would leave "XW" and no longer match the
// list.
INSTANTIATE_TEST_SUITE_P(Strings, HandOverTest,
                         ::testing::Values(HandOverCase{"RookieOfWXW", "WXW", WorkerState::Rookie, 2, "WX"},
                                           HandOverCase{"AnyOfWXW", "WXW", std::nullopt, 2, "WX"},
                                           HandOverCase{"RookieOfWWX", "WWX", WorkerState::Rookie, 1, "WX"},
                                           HandOverCase{"StoneMinerOfXWX", "XWX", WorkerState::StoneMiner, 2,
                                                        "XW"},
                                           HandOverCase{"AnyOfXYW", "XYW", std::nullopt, 2, "XY"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerBehaviourTest, AFullPlayerRefusesTheWorker) {
    config->PlayerWorkerCapacity = 2;
    Parts p = MakePlayer();
    // The third worker is one too many: it enters neither list, and the saved string stays at two
    // characters.
    for (int i = 0; i < 3; ++i)
        p.behaviour->AddWorker(NewWorker(WorkerState::Rookie));
    EXPECT_TRUE(p.behaviour->WorkerFull());
    EXPECT_EQ(p.behaviour->Workers().size(), 2u);
    EXPECT_EQ(p.crowd->Workers().size(), 2u);
    EXPECT_EQ(Saved("PlayerCrowd"), "WW");
}

TEST_F(PlayerBehaviourTest, OrePiecesStackOnTheBackAndTheTopOneGoesFirst) {
    Parts p = MakePlayer();
    int collected = 0;
    p.behaviour->OreCollected.Add([&] { ++collected; });
    std::vector<Ore*> pieces;
    // Ore kinds are stored as an offset from 'A', so stone is 'A' and iron is 'B', and this order
    // of pick-up is saved as "BBA".
    for (OreType type : {OreType::Iron, OreType::Iron, OreType::Stone}) {
        pieces.push_back(NewOre(type));
        // The pieces start away from the player, so reaching the right place on the back takes a
        // real move.
        pieces.back()->Object().SetPosition({5.0f, 0.0f, 5.0f});
        p.behaviour->AddOre(pieces.back());
    }
    EXPECT_EQ(collected, 3);
    EXPECT_EQ(Saved("PlayerOres"), "BBA");
    // Time for the pieces to arrive: at 0.02 seconds a step, 26 steps are 0.52 seconds.
    Steps(26);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        engine::GameObject& piece = pieces[i]->Object();
        EXPECT_EQ(piece.Parent(), p.oreStack);
        // Pieces are 0.07 apart and the first already sits one spacing up, so the three rest at
        // 0.07, 0.14 and 0.21.
        EXPECT_NEAR(glm::distance(piece.LocalPosition(), {0.0f, 0.07f * static_cast<float>(i + 1), 0.0f}),
                    0.0f, 1e-5f);
        EXPECT_NEAR(engine::Angle(piece.LocalRotation(), engine::kIdentityRotation), 0.0f, 1e-3f);
    }

    Ore* out = nullptr;
    ASSERT_TRUE(p.behaviour->TryRemoveOre(out, false));
    EXPECT_EQ(out, pieces[2]);
    EXPECT_EQ(out->Type, OreType::Stone);
    EXPECT_EQ(p.behaviour->OresString(), "BB");
    EXPECT_EQ(Saved("PlayerOres"), "BB");
    p.behaviour->TryRemoveOre(out, false);
    p.behaviour->TryRemoveOre(out, false);
    // The two calls above emptied the stack. A further one fails and resets the out pointer, which
    // still held the last piece.
    EXPECT_FALSE(p.behaviour->TryRemoveOre(out, false));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Saved("PlayerOres"), "");
}

TEST_F(PlayerBehaviourTest, TheSellerTakesTheGemBeforeAnyOreAndTheRefineryNever) {
    Parts p = MakePlayer();
    Ore* stone = NewOre(OreType::Stone);
    p.behaviour->AddOre(stone);
    Ore* ruby = NewOre(OreType::Ruby);
    EXPECT_FALSE(p.behaviour->DiamondFull());
    int collected = 0;
    // Subscribed after the stone was added, so the count covers the gem alone.
    p.behaviour->OreCollected.Add([&] { ++collected; });
    p.behaviour->AddDiamond(ruby);
    EXPECT_EQ(collected, 1) << "a gem taken is ore collected";
    // One gem fills the gem stack here, although there is still room for ore.
    EXPECT_TRUE(p.behaviour->DiamondFull());
    // Gems share the letters of the ore kinds: a ruby is 'I', kind 8 counted from 'A'.
    EXPECT_EQ(Saved("PlayerDiamonds"), "I");
    Steps(26);
    EXPECT_EQ(ruby->Object().Parent(), p.diamondStack);
    EXPECT_NEAR(ruby->Object().LocalPosition().y, 0.15f, 1e-5f);

    Ore* out = nullptr;
    // With false as the second argument the gem is passed over, even though it was picked up later
    // than the stone.
    ASSERT_TRUE(p.behaviour->TryRemoveOre(out, false));
    EXPECT_EQ(out, stone);
    EXPECT_EQ(p.behaviour->DiamondsString(), "I");
    // The stone goes back on, so the next removal has both a gem and a piece of ore to choose
    // from.
    p.behaviour->AddOre(stone);

    ASSERT_TRUE(p.behaviour->TryRemoveOre(out, true));
    EXPECT_EQ(out, ruby);
    EXPECT_EQ(Saved("PlayerDiamonds"), "");
    EXPECT_EQ(Saved("PlayerOres"), "A");
    // Once the gem is gone, the same request falls through to the ore.
    ASSERT_TRUE(p.behaviour->TryRemoveOre(out, true));
    EXPECT_EQ(out, stone);
}

TEST_F(PlayerBehaviourTest, RestoringXZAADAndGAtCarryLevelThreeRebuildsTheLoad) {
    Parts p = MakePlayer();
    std::vector<int> carry, speed;
    p.behaviour->CarryLevelUpdate.Add([&](int l) { carry.push_back(l); });
    p.behaviour->SpeedLevelUpdate.Add([&](int l) { speed.push_back(l); });
    int collected = 0;
    p.behaviour->OreCollected.Add([&] { ++collected; });

    // After position and angles come the workers, the ore, the carry level, the speed level and
    // last the gems.
    p.behaviour->RestoreState({2.0f, 0.0f, 3.0f}, {0.0f, 90.0f, 0.0f}, "XZ", "AAD", 3, 1, "G");

    EXPECT_EQ(p.root->Position(), glm::vec3(2.0f, 0.0f, 3.0f));
    EXPECT_EQ(carry, std::vector<int>{3});
    EXPECT_EQ(speed, std::vector<int>{1});
    // Rebuilding a saved load is not collecting, so listeners that react to newly collected ore
    // are not triggered.
    EXPECT_EQ(collected, 0);
    // The capacity is 10 at level 1 and grows by 5 per further level, so level 3 gives 20.
    EXPECT_EQ(p.behaviour->OreCapacity(), 10 + 2 * 5);

    ASSERT_EQ(p.behaviour->Workers().size(), 2u);
    EXPECT_EQ(p.behaviour->Workers()[0]->State(), WorkerState::StoneMiner);
    EXPECT_EQ(p.behaviour->Workers()[1]->State(), WorkerState::GoldMiner);
    EXPECT_EQ(p.crowd->Workers().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Worker* w = p.behaviour->Workers()[i].Get();
        EXPECT_FALSE(w->Working);
        EXPECT_EQ(w->Object().Parent(), nullptr) << "no level: the player's parent";
        // The expected place is worked out from the restored position and heading, so workers
        // placed before the player was moved and turned would fail here.
        const glm::vec3 place = p.root->TransformPoint(p.crowd->GetOffset(static_cast<int>(i)));
        EXPECT_NEAR(glm::distance(w->Object().Position(), place), 0.0f, 1e-5f);
    }

    ASSERT_EQ(p.behaviour->Ores().size(), 3u);
    // 'A' is stone and 'D', three letters on, is refined stone.
    const OreType kinds[] = {OreType::Stone, OreType::Stone, OreType::StoneRef};
    for (std::size_t i = 0; i < 3; ++i) {
        const Ore* ore = p.behaviour->Ores()[i].Get();
        EXPECT_EQ(ore->Type, kinds[i]);
        EXPECT_EQ(ore->Object().Parent(), p.oreStack);
        // No step has run since the restore: the pieces have to be in place at once, without the
        // flight of a normal pick-up.
        EXPECT_NEAR(
            glm::distance(ore->Object().LocalPosition(), {0.0f, 0.07f * static_cast<float>(i + 1), 0.0f}),
            0.0f, 1e-6f);
    }
    ASSERT_EQ(p.behaviour->Diamonds().size(), 1u);
    const Ore* gem = p.behaviour->Diamonds()[0].Get();
    EXPECT_EQ(gem->Type, OreType::Diamond);
    EXPECT_EQ(gem->Object().Parent(), p.diamondStack);
    EXPECT_NEAR(glm::distance(gem->Object().LocalPosition(), {0.0f, 0.15f, 0.0f}), 0.0f, 1e-6f);

    EXPECT_EQ(p.behaviour->WorkersString(), "XZ");
    EXPECT_EQ(p.behaviour->OresString(), "AAD");
    EXPECT_EQ(p.behaviour->DiamondsString(), "G");
    EXPECT_FALSE(Store().HasKey("PlayerCrowd")) << "a restore writes no strings";
}

struct DamagedCase {
    const char* name;
    std::string workers, ores, gems;
    std::string keptWorkers, keptOres, keptGems;
    // The number of log entries expected, one for each skipped character.
    int errors;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedSaveTest : public PlayerScene, public ::testing::WithParamInterface<DamagedCase> {};

// A character that names no grade or ore kind would index past the templates; it is skipped.
TEST_P(DamagedSaveTest, CharactersNamingNothingAreSkippedAndTheStringsMatchWhatWasRebuilt) {
    Parts p = MakePlayer();
    const DamagedCase& c = GetParam();
    p.behaviour->RestoreState({}, {}, c.workers, c.ores, 1, 1, c.gems);

    EXPECT_EQ(p.behaviour->WorkersString(), c.keptWorkers);
    EXPECT_EQ(p.behaviour->OresString(), c.keptOres);
    EXPECT_EQ(p.behaviour->DiamondsString(), c.keptGems);
    // String and list have to shrink together. If a skipped character stayed in the string, later
    // removals would take the wrong one out.
    EXPECT_EQ(p.behaviour->Workers().size(), c.keptWorkers.size());
    EXPECT_EQ(p.behaviour->Ores().size(), c.keptOres.size());
    EXPECT_EQ(p.behaviour->Diamonds().size(), c.keptGems.size());
    EXPECT_EQ(engine::Log::Count("names no"), static_cast<std::size_t>(c.errors));
    // Counts the workers in the whole scene, so one created for a skipped character and then left
    // out of the list would show up.
    EXPECT_EQ(scene->FindObjectsOfType<Worker>().size(), c.keptWorkers.size());
}

// The bad characters sit next to the valid ranges: '[' follows 'Z', 'V' precedes 'W', '@' precedes
// 'A' and 'L' follows 'K', which the last case accepts as a gem. Valid characters after a bad one
// are still restored, so "AL@B" becomes "AB" with two log entries.
INSTANTIATE_TEST_SUITE_P(
    Saves, DamagedSaveTest,
    ::testing::Values(DamagedCase{"GradePastGold", "X[Z", "", "", "XZ", "", "", 1},
                      DamagedCase{"GradeBelowRookie", "VW", "", "", "W", "", "", 1},
                      DamagedCase{"OreKindPastTheTemplates", "", "AL@B", "", "", "AB", "", 2},
                      DamagedCase{"GemKindPastTheTemplates", "", "", "GZ", "", "", "G", 1},
                      DamagedCase{"Clean", "WXYZ", "ABCDEF", "K", "WXYZ", "ABCDEF", "K", 0}));

// A damaged save may hold any carry level; the capacity saturates rather than wrapping negative.
TEST_F(PlayerBehaviourTest, AHugeSavedCarryLevelGivesTheLargestCapacity) {
    Parts p = MakePlayer();
    // Computed plainly, 10 + (max - 1) * 5 does not fit an int.
    p.behaviour->RestoreState({}, {}, "", "A", std::numeric_limits<int>::max(), 1, "");
    EXPECT_EQ(p.behaviour->OreCapacity(), std::numeric_limits<int>::max());
    // One piece out of the largest capacity is a tiny share, but it must not come out as zero or
    // negative.
    EXPECT_GT(p.behaviour->OrePercentage(), 0.0f);
}

// Output areas hand out ore past the capacity, which only slows the character: such a load comes back
// whole, and the next piece adds to it.
TEST_F(PlayerBehaviourTest, AnOreLoadSavedPastTheCapacityComesBackWhole) {
    Parts p = MakePlayer();
    const std::string saved = std::string(10, 'A') + std::string(8, 'B');
    p.behaviour->RestoreState({}, {}, "", saved, 1, 1, "");
    ASSERT_EQ(p.behaviour->OreCapacity(), 10);
    EXPECT_EQ(p.behaviour->OresString(), saved);
    EXPECT_EQ(p.behaviour->Ores().size(), saved.size());
    // The 18th piece lies at 18 * 0.07 = 1.26, so the stack goes on upwards past the capacity of
    // 10.
    EXPECT_NEAR(p.behaviour->Ores().back()->Object().LocalPosition().y, 0.07f * 18.0f, 1e-5f);
    EXPECT_EQ(engine::Log::Count("restoring"), 0u);

    // The load is already eight pieces over, yet the gold is accepted and its 'C' is added at the
    // end.
    p.behaviour->AddOre(NewOre(OreType::Gold));
    EXPECT_EQ(Store().GetString("PlayerOres", ""), saved + "C");
}

// No play carries more than the bound, so a longer string is damage: cut there, and said so.
TEST_F(PlayerBehaviourTest, AnOreStringPastTheCarriedBoundIsCutThereAndLogged) {
    Parts p = MakePlayer();
    const std::size_t bound = PlayerBehaviour::MaxCarriedOres;
    p.behaviour->RestoreState({}, {}, "", std::string(bound + 7, 'A'), 1, 1, "");
    EXPECT_EQ(p.behaviour->OresString(), std::string(bound, 'A'));
    EXPECT_EQ(p.behaviour->Ores().size(), bound);
    // This limit is separate from the capacity, which is 10 at this level and was passed long
    // before.
    EXPECT_TRUE(p.behaviour->OreAtLimit());
    EXPECT_EQ(engine::Log::Count("the saved ore string holds more pieces than a character carries"), 1u);
}

// A crowd saved longer than the capacity would leave workers that join nothing in the level.
TEST_F(PlayerBehaviourTest, ASavedCrowdLongerThanTheCapacityRestoresUpToTheCapacityOnly) {
    config->PlayerWorkerCapacity = 2;
    Parts p = MakePlayer();
    p.behaviour->RestoreState({}, {}, "XYZW", "", 1, 1, "");
    EXPECT_EQ(p.behaviour->WorkersString(), "XY");
    EXPECT_EQ(p.behaviour->Workers().size(), 2u);
    EXPECT_EQ(p.crowd->Workers().size(), 2u);
    // The two workers beyond the capacity are not created at all.
    EXPECT_EQ(scene->FindObjectsOfType<Worker>().size(), 2u);

    Worker* out = nullptr;
    // The iron miner is 'Y', the last one kept. Had the string stayed at "XYZW", taking 'Y' out
    // would have left "XZW".
    ASSERT_TRUE(p.behaviour->TryRemoveWorker(WorkerState::IronMiner, out));
    EXPECT_EQ(p.behaviour->WorkersString(), "X");
}

struct LoadCase {
    int pieces;
    float throttle;
    bool sweat;
};

class LoadTest : public PlayerScene, public ::testing::WithParamInterface<LoadCase> {};

// A capacity of 10: full speed up to 5 pieces, then down to half speed at 10; sweat above 90 %.
TEST_P(LoadTest, TheLoadSetsThrottleAndSweat) {
    Parts p = MakePlayer();
    // A new player is at level 0, so the level has to be set before the capacity can be relied on.
    p.behaviour->SetCarryLevel(1);
    ASSERT_EQ(p.behaviour->OreCapacity(), 10);
    for (int i = 0; i < GetParam().pieces; ++i)
        p.behaviour->AddOre(NewOre(OreType::Stone));
    // The load takes effect when a frame runs, not inside AddOre.
    Steps(1);
    EXPECT_NEAR(p.controller->Throttle(), GetParam().throttle, 1e-5f);
    EXPECT_EQ(p.sweat->Object().ActiveSelf(), GetParam().sweat);
}

// Between 5 and 10 pieces the throttle falls by 0.1 per piece: 8 pieces give 1 - 3 * 0.1 = 0.7.
// Nine pieces are exactly 90 % and do not sweat yet; 14 are past the capacity, and the throttle
// stays at 0.5.
INSTANTIATE_TEST_SUITE_P(Pieces, LoadTest,
                         ::testing::Values(LoadCase{0, 1.0f, false}, LoadCase{5, 1.0f, false},
                                           LoadCase{8, 0.7f, false}, LoadCase{9, 0.6f, false},
                                           LoadCase{10, 0.5f, true}, LoadCase{14, 0.5f, true}));

TEST_F(PlayerBehaviourTest, HandingOreOverLightensTheLoadAtTheNextFrame) {
    Parts p = MakePlayer();
    p.behaviour->SetCarryLevel(1);
    for (int i = 0; i < 10; ++i)
        p.behaviour->AddOre(NewOre(OreType::Stone));
    Steps(1);
    ASSERT_TRUE(p.sweat->Object().ActiveSelf());
    Ore* out = nullptr;
    // Half the load goes, which leaves 5 of 10 pieces, the largest load still carried at full
    // speed.
    for (int i = 0; i < 5; ++i)
        p.behaviour->TryRemoveOre(out, false);
    Steps(1);
    EXPECT_FLOAT_EQ(p.controller->Throttle(), 1.0f);
    EXPECT_FALSE(p.sweat->Object().ActiveSelf());
}

class UpgradeTest : public PlayerBehaviourTest {
protected:
    // Tier 2 shows the panel; the player walks in and waits for it to open.
    Parts OpenPanel(const PlayerData& data = PlayerData{}) {
        Parts p = MakePlayer(data);
        game->UpdateTier(2);
        // Puts both levels at 1; without this they would be 0 and the panel would not start from
        // "Level-1".
        p.behaviour->RestoreState({}, {}, "", "", 1, 1, "");
        // The panel reacts to the tier in a frame, so it gets one before the player is placed on
        // it.
        Steps(1);
        p.root->SetPosition(panel.ui->Object().Position());
        Steps(25);
        return p;
    }
};

TEST_F(UpgradeTest, TheCarryUpgradeIsBoughtWithExactlyItsPriceAndRefusedOneBelow) {
    Parts p = OpenPanel();
    EXPECT_EQ(panel.levelText->Text, "Level-1");
    EXPECT_EQ(panel.levelCost->Text, "50");
    // One short of the price of 50: the click must change neither the level nor the money.
    game->AddMoney(49);
    panel.levelButton->Click();
    EXPECT_EQ(p.behaviour->CarryLevel(), 1);
    EXPECT_EQ(game->MoneyAmount(), 49);

    std::vector<int> levels;
    p.behaviour->CarryLevelUpdate.Add([&](int l) { levels.push_back(l); });
    // Now exactly 50, which is enough and leaves nothing.
    game->AddMoney(1);
    panel.levelButton->Click();
    EXPECT_EQ(p.behaviour->CarryLevel(), 2);
    EXPECT_EQ(game->MoneyAmount(), 0);
    EXPECT_EQ(levels, std::vector<int>{2});
    EXPECT_EQ(p.behaviour->OreCapacity(), 15);
    EXPECT_EQ(panel.levelText->Text, "Level-2");
    EXPECT_EQ(panel.levelCost->Text, "100");
}

TEST_F(UpgradeTest, AtTheTopCarryLevelThePanelShowsMaxAndAFurtherPurchaseDoesNothing) {
    // The list holds the price of each step up, so a single price means two levels.
    Parts p = OpenPanel({.carryCosts = {30}});
    game->AddMoney(1000);
    panel.levelButton->Click();
    ASSERT_EQ(p.behaviour->CarryLevel(), 2);
    EXPECT_EQ(p.behaviour->MaxCarryLevel(), 2);
    EXPECT_TRUE(panel.ui->LevelMax());
    EXPECT_EQ(panel.levelText->Text, "MAX");
    EXPECT_FALSE(panel.levelButton->Object().ActiveSelf());

    // The button is hidden by now, so the handler is called directly to show that it checks the
    // top level itself. The money stays at 1000 - 30 = 970.
    panel.ui->OnUpgradeLevel();
    EXPECT_EQ(p.behaviour->CarryLevel(), 2);
    EXPECT_EQ(game->MoneyAmount(), 970);
}

TEST_F(UpgradeTest, TheSpeedUpgradeRaisesTheTopSpeedUpToItsLastLevel) {
    Parts p = OpenPanel({.speedCosts = {40, 60}});
    EXPECT_EQ(panel.speedText->Text, "Level-1");
    // Covers both prices exactly: 100 - 40 leaves 60 for the second step.
    game->AddMoney(100);
    panel.speedButton->Click();
    EXPECT_EQ(p.behaviour->SpeedLevel(), 2);
    // Level 2 multiplies the base speed of 5 by 1.1.
    EXPECT_FLOAT_EQ(p.controller->MoveSpeed(), 5.0f * 1.1f);
    EXPECT_EQ(panel.speedCost->Text, "60");
    panel.speedButton->Click(); // 60 left: just enough
    EXPECT_EQ(p.behaviour->SpeedLevel(), 3);
    EXPECT_EQ(game->MoneyAmount(), 0);
    EXPECT_TRUE(panel.ui->SpeedMax());
    EXPECT_EQ(panel.speedText->Text, "MAX");
    panel.ui->OnUpgradeSpeed();
    EXPECT_EQ(p.behaviour->SpeedLevel(), 3);
}

TEST_F(UpgradeTest, AnEmptySpeedListIsOneLevelAlwaysAtTheTop) {
    Parts p = OpenPanel({.speedCosts = {}});
    EXPECT_TRUE(panel.ui->SpeedMax());
    // More than enough money, so the refusal can come only from the level being at its top.
    game->AddMoney(1000);
    panel.ui->OnUpgradeSpeed();
    EXPECT_EQ(p.behaviour->SpeedLevel(), 1);
    EXPECT_EQ(game->MoneyAmount(), 1000);
}

TEST_F(PlayerBehaviourTest, ThePanelIsShownFromTierTwoOn) {
    Parts p = MakePlayer();
    Steps(1);
    EXPECT_FALSE(panel.ui->Object().ActiveSelf());
    game->UpdateTier(1);
    // The panel follows the tier when a frame runs, so a step goes before each check.
    Steps(1);
    EXPECT_FALSE(panel.ui->Object().ActiveSelf());
    game->UpdateTier(2);
    Steps(1);
    EXPECT_TRUE(panel.ui->Object().ActiveSelf());
    (void)p;
}

struct LevelSetterCase {
    const char* name;
    // Member pointers let one test body cover both the carry and the speed level, which follow the
    // same rules.
    void (PlayerBehaviour::*set)(int);
    int (PlayerBehaviour::*get)() const;
    engine::Event<int> PlayerBehaviour::*update;
    friend void PrintTo(const LevelSetterCase& c, std::ostream* os) { *os << c.name; }
};

class LevelSetterTest : public PlayerScene, public ::testing::WithParamInterface<LevelSetterCase> {};

TEST_P(LevelSetterTest, LevelsOfZeroOrLessAreIgnoredAndRepeatsRaiseNothing) {
    const LevelSetterCase& c = GetParam();
    Parts p = MakePlayer();
    PlayerBehaviour& b = *p.behaviour;
    std::vector<int> raised;
    (b.*c.update).Add([&](int level) { raised.push_back(level); });
    (b.*c.set)(0);
    (b.*c.set)(-2);
    // Refused values leave the initial level of 0 as it was.
    EXPECT_EQ((b.*c.get)(), 0);
    EXPECT_TRUE(raised.empty());
    (b.*c.set)(2);
    (b.*c.set)(2);
    (b.*c.set)(3);
    // The second call with 2 changes nothing and so raises nothing.
    EXPECT_EQ(raised, (std::vector<int>{2, 3}));
    EXPECT_EQ((b.*c.get)(), 3);
    // Capacity depends on the carry level alone: 10 + 2 * 5 = 20 at level 3.
    if (c.set == &PlayerBehaviour::SetCarryLevel) {
        EXPECT_EQ(b.OreCapacity(), 20);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelSetterTest,
    ::testing::Values(LevelSetterCase{"Carry", &PlayerBehaviour::SetCarryLevel, &PlayerBehaviour::CarryLevel,
                                      &PlayerBehaviour::CarryLevelUpdate},
                      LevelSetterCase{"Speed", &PlayerBehaviour::SetSpeedLevel, &PlayerBehaviour::SpeedLevel,
                                      &PlayerBehaviour::SpeedLevelUpdate}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace player
