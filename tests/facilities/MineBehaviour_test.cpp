/*
 * Steps a mine through frames and checks how loads travel from its crew to the output area at each
 * of its three levels. At level 1 the miners are objects that carry loads themselves; at level 2
 * the crew is a number from which a worker steps out; at level 3 wagons carry the loads. Each test
 * builds the mine, opens the level, restores a saved state and then steps frames, watching piles,
 * object counts and announced events. Pile size, unload amount and crew size are chosen so that a
 * load falls due only when the test wants one.
 */
#include "OreFlowScene.h"

#include "facilities/MineBehaviour.h"

#include <cmath>
#include <string>
#include <vector>

namespace oreflow {
namespace {

// A mine at the origin with three levels: mining spots along x, the drop point six metres in front of
// them with one waiting place behind it, a door line and an inner path behind, the wagons' drop point and
// the output area off to the side.
class MineScene : public OreFlowScene {
protected:
    // Handles to the parts the tests look at. The pointers own nothing.
    struct Site {
        MineBehaviour* mine = nullptr;
        OreCollect* area = nullptr;
        SlotWaypoint* spots = nullptr;
        engine::GameObject* rocks = nullptr;
        engine::GameObject* door = nullptr;
        engine::GameObject* rails = nullptr;
        std::vector<engine::GameObject*> stones;
        engine::TextLabel* counter = nullptr;
    };

    // The default unload amount is so large that no load falls due during a test that does not ask
    // for one.
    Site MakeMine(int spots = 5, float unloadAmount = 1.0e6f, int gemPlaces = 2) {
        Site s;
        engine::GameObject* root = Child("Mine", level);
        s.area = MakeOreCollect("Mine.output", {-8, 0, -6}, 4, gemPlaces);

        engine::GameObject* group = Child("Mine.spots", root);
        s.spots = group->AddComponent<SlotWaypoint>();
        fields.Set(*s.spots, "_type", "Mine");
        fields.Set(*s.spots, "_slots", MakeRow("Mine.spot", {0, 0, 0}, spots, WaypointType::Mine, group));
        // Gives the component the name that "#Mine.spotGroup" in the data below refers to; the
        // counter label and the wagons are named for the same reason.
        fields.Name("Mine.spotGroup", s.spots);

        MakeWaypoint("Mine.drop", {0, 0, -6}, WaypointType::Deposit, root);
        MakeWaypoint("Mine.dropWait", {1, 0, -6}, WaypointType::Move, root);
        MakeWaypoint("Mine.door", {0, 0, 3}, WaypointType::Move, root);
        MakeWaypoint("Mine.inside", {0, 0, 5}, WaypointType::Move, root);
        MakeWaypoint("Mine.inner", {0, 0, 6}, WaypointType::InnerMine, root);
        MakeWaypoint("Mine.wagonDrop", {4, 0, -6}, WaypointType::Deposit, root);
        Child("Mine.wagons", root, {4, 0, 5});
        s.rocks = Child("Mine.rocks", root);
        s.door = Child("Mine.doorway", root);
        s.rails = Child("Mine.rails", root);
        nlohmann::json stones = nlohmann::json::array();
        // Four stones stand for the whole stock, so each covers a quarter of it.
        for (int i = 0; i < 4; ++i) {
            s.stones.push_back(Child("Mine.stone" + std::to_string(i), s.rocks));
            stones.push_back("#Mine.stone" + std::to_string(i));
        }
        s.counter = Child("Mine.counter", root)->AddComponent<engine::TextLabel>();
        fields.Name("Mine.counterLabel", s.counter);

        fields.Name("wagon", Template("wagon/stone")->GetComponent<Wagon>());
        nlohmann::json gemWagons = nlohmann::json::array();
        for (const char* file : kGemWagons) {
            fields.Name(file, Template(file)->GetComponent<Wagon>());
            gemWagons.push_back(std::string("#") + file);
        }

        s.mine = root->AddComponent<MineBehaviour>();
        const nlohmann::json data = {{"WorkerType", "StoneMiner"},
                                     {"UpgradeCosts", {10, 20}},
                                     {"CounterText", "#Mine.counterLabel"},
                                     {"_waypoints", {"#Mine.spotGroup"}},
                                     {"_depositQueue", {"#Mine.drop", "#Mine.dropWait"}},
                                     {"_entranceQueue", {"#Mine.door"}},
                                     {"_innerWaypoints", {"#Mine.inside", "#Mine.inner"}},
                                     {"_innerMine", "#Mine.inner"},
                                     {"_wagonDeposit", "#Mine.wagonDrop"},
                                     {"_wagonPrefab", "#wagon"},
                                     {"_wagonPrefabsDiamond", gemWagons},
                                     {"_wagonsParent", "#Mine.wagons"},
                                     {"_rocksParent", "#Mine.rocks"},
                                     {"_doorTransform", "#Mine.doorway"},
                                     {"_railsTransform", "#Mine.rails"},
                                     {"_unloadAmount", unloadAmount},
                                     {"_oreCollect", "#Mine.output"},
                                     {"_stones", stones}};
        // A json object is walked in key order, not in the order written above, so no field may
        // depend on another having been set first.
        for (auto& [field, value] : data.items())
            fields.Set(*s.mine, field, value);
        return s;
    }

    // The level restore's order: the saved state, then the bought look.
    static void Restore(const Site& s, int level, int workers, int waiting = 0) {
        // The waiting argument is the ore already lying on the output area: 2 gives a pile of two
        // pieces.
        s.mine->RestoreToState(level, workers, waiting);
        s.mine->ActivateImmediate();
    }

    // Counts worker objects in the scene. Crew members inside a level 2 or 3 mine exist only as a
    // number and are not included, which is how the tests tell the two forms apart.
    int WorkerObjects() const { return static_cast<int>(scene->FindObjectsOfType<Worker>().size()); }
    int WagonObjects() const { return static_cast<int>(scene->FindObjectsOfType<Wagon>().size()); }

    static int RocksShown(const Site& s) {
        int shown = 0;
        for (const engine::GameObject* rock : s.stones)
            shown += rock->ActiveSelf() ? 1 : 0;
        return shown;
    }
};

struct RateCase {
    int level;
    int miners;
    // The crew after the falling return and the level bonus: 25 miners give 24 + 1^0.6 = 25, and
    // 24 miners at level 3 give 24 * 1.5 = 36.
    float effectiveMiners;
};

class MineRate : public MineScene, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MineRate, GrowsWithTheCrewUpTo24ThenLessAndHalfAgainAtTheTopLevel) {
    const RateCase c = GetParam();
    const Site s = MakeMine();
    OpenLevel();
    Restore(s, c.level, c.miners);
    scene->Frame(0.1f);
    EXPECT_EQ(s.mine->MiningCount(), c.miners);
    // One frame of 0.1 s stays far below the unload amount, so the progress is the rate times the
    // time: 56 miners at level 3 give 4.8 times the mining speed.
    EXPECT_NEAR(s.mine->MineAmount(), 0.1f * c.effectiveMiners * config->WorkerMiningSpeed, 1e-4f);
}

// 56 miners: 24 + 32^0.6 = 32. Level 3 is the top level of a mine with two upgrade prices.
INSTANTIATE_TEST_SUITE_P(Crews, MineRate,
                         ::testing::Values(RateCase{2, 24, 24.0f}, RateCase{2, 25, 25.0f},
                                           RateCase{2, 56, 32.0f}, RateCase{3, 24, 36.0f},
                                           RateCase{3, 56, 48.0f}));

TEST_F(MineScene, ProgressOfExactlyTheUnloadAmountWaitsForTheNextFrame) {
    const Site s = MakeMine(5, 1.0f);
    OpenLevel();
    Restore(s, 2, 2);
    // Two miners add 0.5 a frame, so two frames reach exactly 1.0 and the third passes it. These
    // steps are exact in binary, so the test really hits equality and would catch a "reached"
    // check in place of "exceeded".
    scene->Frame(0.25f);
    scene->Frame(0.25f);
    EXPECT_FLOAT_EQ(s.mine->MineAmount(), 1.0f);
    EXPECT_EQ(s.mine->MinerCount(), 2);
    scene->Frame(0.25f);
    EXPECT_FLOAT_EQ(s.mine->MineAmount(), 0.0f) << "the excess is dropped";
    EXPECT_EQ(s.mine->MinerCount(), 1) << "one came out with the load";
    // The worker outside still belongs to the crew; only the number inside went down.
    EXPECT_EQ(s.mine->WorkerCount(), 2);
}

TEST_F(MineScene, AFullOrePileHoldsTheProgressWhereItIs) {
    const Site s = MakeMine();
    OpenLevel();
    // Four waiting pieces fill the pile, which MakeMine gives four ore places.
    Restore(s, 2, 4, 4);
    ASSERT_TRUE(s.area->Full());
    // A second of mining must add nothing at all, not build up a load that would burst out once
    // there is room.
    Frames(10, 0.1f);
    EXPECT_EQ(s.mine->MineAmount(), 0.0f);
    Ore* taken = nullptr;
    ASSERT_TRUE(s.area->TryGetOre(taken));
    // The piece taken from the pile is now the test's to remove.
    scene->Destroy(&taken->Object());
    scene->Frame(0.1f);
    EXPECT_GT(s.mine->MineAmount(), 0.0f);
}

TEST_F(MineScene, AtTheTopLevelWagonsUnderWayNeverOutnumberTheRoomOnThePile) {
    // Forty loads a second, and the wagons unload one at a time.
    const Site s = MakeMine(5, 1.0f);
    OpenLevel();
    Restore(s, 3, 40);
    int mostWagons = 0;
    EXPECT_TRUE(RunUntil([&] {
        // Sampled after each frame because the wagons are gone again by the time the pile has
        // settled.
        mostWagons = std::max(mostWagons, WagonObjects());
        return s.area->Full();
    }));
    // Equality checks both sides: never more wagons than the four places, and the limit was really
    // reached, so the test did not pass through a slow mine.
    EXPECT_EQ(mostWagons, s.area->OreCapacity());
    Frames(100, 0.1f);
    EXPECT_EQ(WagonObjects(), 0) << "a full pile sends out no more";
}

// One load at each level, carried by the miner, by a worker from inside and by a wagon.
class MineLoad : public MineScene, public ::testing::WithParamInterface<int> {};

TEST_P(MineLoad, TravelsToTheOutputAreaTheLevelsWay) {
    const int mineLevel = GetParam();
    // Without this, level 1 would send a diamond and the checks for stone below would fail.
    game->SetDiamondFound(OreType::Diamond);
    // A load every six seconds (four at the top level): each is delivered before the next leaves.
    const Site s = MakeMine(5, 6.0f);
    OpenLevel();
    Restore(s, mineLevel, 1);
    // Copied before any frame runs, so that the level 1 case can follow the same miner after it
    // has left its spot.
    const std::vector<engine::Ref<Worker>> placed = s.mine->Miners();
    // Peaks, since a carrier may already be gone when its load is counted on the pile.
    int mostWorkers = 0, mostWagons = 0;
    ASSERT_TRUE(RunUntil([&] {
        mostWorkers = std::max(mostWorkers, WorkerObjects());
        mostWagons = std::max(mostWagons, WagonObjects());
        return s.area->Count() == 1;
    }));
    EXPECT_EQ(s.area->Ores().back()->Type, OreType::Stone);
    EXPECT_EQ(s.area->DiamondCount(), 0);
    switch (mineLevel) {
    case 1:
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(mostWorkers, 1) << "the miner itself carried it";
        EXPECT_EQ(mostWagons, 0);
        // Only level 1 uses up the stone stock; the other two cases expect it untouched.
        EXPECT_EQ(s.mine->StoneCount(), config->MineStoneCount - 1);
        EXPECT_TRUE(RunUntil([&] { return placed[0]->Mining(); })) << "back at a spot";
        break;
    case 2:
        EXPECT_EQ(mostWorkers, 1) << "one worker came out";
        EXPECT_EQ(mostWagons, 0);
        EXPECT_EQ(s.mine->StoneCount(), config->MineStoneCount);
        // The worker on its way back still counts as crew, though it is not inside.
        EXPECT_EQ(s.mine->WorkerCount(), 1);
        EXPECT_TRUE(RunUntil([&] { return s.mine->MinerCount() == 1 && WorkerObjects() == 0; }))
            << "it went back in and is a number again";
        break;
    case 3:
        EXPECT_EQ(mostWorkers, 0);
        EXPECT_EQ(mostWagons, 1);
        EXPECT_EQ(WagonObjects(), 0) << "the wagon is gone once unloaded";
        EXPECT_TRUE(s.mine->Wagons().empty());
        // The wagon took the load, so the miner never left the inside count.
        EXPECT_EQ(s.mine->MinerCount(), 1);
        EXPECT_EQ(s.mine->StoneCount(), config->MineStoneCount);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MineLoad, ::testing::Values(1, 2, 3));

// Records who carries each level-1 load: the loader's path is cleared just before the stone count drops.
class LoaderLog {
public:
    // Takes the miners in the mine's order, since their index is what gets logged. The callbacks
    // hold this object's address, so it must not be copied or moved. It sees a load only while the
    // stone count changes, so the stock must stay above one, where the count stops falling.
    explicit LoaderLog(std::vector<engine::Ref<Worker>> miners)
        : miners_(std::move(miners)), clear_(Agent::WaypointClear, [this](Agent* a) { lastCleared_ = a; }),
          stone_(MineBehaviour::StoneCountUpdate, [this](MineBehaviour*, int) {
              for (std::size_t i = 0; i < miners_.size(); ++i)
                  if (miners_[i].Get() == lastCleared_) {
                      loaders.push_back(static_cast<int>(i));
                      // A miner without a gem is logged as stone, so both lists get one entry for
                      // each load and share an index.
                      gems.push_back(miners_[i]->Diamond() ? miners_[i]->DiamondType : OreType::Stone);
                  }
          }) {}

    // -1 marks a load that fell due while nobody could carry it.
    void Lost() { loaders.push_back(-1), gems.push_back(OreType::Stone); }

    std::vector<int> loaders;
    std::vector<OreType> gems;

private:
    std::vector<engine::Ref<Worker>> miners_;
    const Agent* lastCleared_ = nullptr;
    // The listeners are declared after the data their callbacks use: members are destroyed in
    // reverse order, so listening ends before that data goes.
    Listen<Agent*> clear_;
    Listen<MineBehaviour*, int> stone_;
};

// Runs frames, noting each threshold pass that found no loader, until `loads` passes have happened.
void RunLoads(engine::Scene& scene, const MineBehaviour& mine, LoaderLog& log, std::size_t loads) {
    // The cap of 4000 frames, 200 seconds of play, ends the loop if the mine stalls; the caller's
    // size check then fails instead of the test hanging. The target is the total length of the
    // log, including earlier runs.
    for (int frame = 0; frame < 4000 && log.loaders.size() < loads; ++frame) {
        const float before = mine.MineAmount();
        const std::size_t logged = log.loaders.size();
        scene.Frame(0.05f);
        // Progress only falls when a load is due, because it then goes back to zero. A fall
        // without a new log entry in the same frame is a load nobody took, so both values must be
        // read before the frame.
        if (mine.MineAmount() < before && log.loaders.size() == logged) log.Lost();
    }
}

TEST_F(MineScene, Level1LoadsPassThroughTheMinersInOrderAndALoadIsLostWhileAllAreAway) {
    game->SetDiamondFound(OreType::Diamond);
    // Three miners mine 3 per second: a load every half second, while a round trip takes about three.
    const Site s = MakeMine(5, 1.5f);
    OpenLevel();
    Restore(s, 1, 3);
    // Created after the restore, which is what places the miners.
    LoaderLog log(s.mine->Miners());
    ASSERT_EQ(s.mine->Miners().size(), 3u);
    RunLoads(*scene, *s.mine, log, 12);

    ASSERT_GE(log.loaders.size(), 5u);
    EXPECT_EQ(std::vector<int>(log.loaders.begin(), log.loaders.begin() + 3), (std::vector<int>{0, 1, 2}));
    std::size_t next = 3;
    // Skips the run of lost loads after the first three; the number of them depends on walking
    // times, so only "at least one" is required.
    while (next < log.loaders.size() && log.loaders[next] == -1)
        ++next;
    EXPECT_GT(next, 3u) << "a load fell due while every miner was away";
    ASSERT_LT(next, log.loaders.size());
    EXPECT_EQ(log.loaders[next], 0) << "the first is back first and carries again";
    // Leaves out the -1 entries, so the stock may have dropped only by the loads that had a
    // carrier.
    const auto carried = std::count_if(log.loaders.begin(), log.loaders.end(), [](int i) { return i >= 0; });
    EXPECT_EQ(s.mine->StoneCount(), config->MineStoneCount - static_cast<int>(carried))
        << "lost loads take no stone";
}

TEST_F(MineScene, UntilTheFirstDiamondIsFoundEveryLevel1LoadIsADiamond) {
    // A new game, and no chance of a gem by roll.
    const Site s = MakeMine(5, 1.0f);
    OpenLevel();
    Restore(s, 1, 2);
    LoaderLog log(s.mine->Miners());
    std::vector<OreType> found;
    Listen<OreCollect*, OreType> finds(OreCollect::DiamondFound,
                                       [&](OreCollect*, OreType kind) { found.push_back(kind); });
    // Both miners set out with a gem, as neither find has been marked when the second leaves.
    RunLoads(*scene, *s.mine, log, 2);
    ASSERT_EQ(log.gems.size(), 2u);
    EXPECT_EQ(log.gems, (std::vector<OreType>{OreType::Diamond, OreType::Diamond}));
    ASSERT_TRUE(RunUntil([&] { return s.area->DiamondCount() == 1; }));
    // The run stops when the first gem lands, so one find is expected although two gems were sent.
    EXPECT_EQ(found, (std::vector<OreType>{OreType::Diamond}));
    EXPECT_EQ(s.area->Diamonds().back()->Type, OreType::Diamond);

    // Once the find is marked, loads are ore again.
    game->SetDiamondFound(OreType::Diamond);
    const std::size_t before = log.gems.size();
    RunLoads(*scene, *s.mine, log, before + 2);
    // Starts behind the loads logged before the find was marked. Lost loads are skipped because
    // they are entered as stone anyway and would prove nothing.
    for (std::size_t i = before; i < log.gems.size(); ++i)
        if (log.loaders[i] >= 0) {
            EXPECT_EQ(log.gems[i], OreType::Stone) << "load " << i;
        }
}

TEST_F(MineScene, StoneShowsAsRocksAndNeverDropsBelowOne) {
    // 100 stone over 4 rocks: 25 a rock.
    const Site s = MakeMine(5, 0.5f);
    OpenLevel();
    std::vector<int> announced;
    Listen<MineBehaviour*, int> stone(MineBehaviour::StoneCountUpdate,
                                      [&](MineBehaviour*, int count) { announced.push_back(count); });
    struct Case {
        int written;
        int stoneCount;
        int rocks;
    };
    // Rocks are the stock divided by 25, rounded up: 76 still needs a fourth rock, 75 fills
    // exactly three, and 26 needs two. Zero and -3 are raised to 1, which keeps one rock.
    for (const Case c : {Case{76, 76, 4}, Case{75, 75, 3}, Case{26, 26, 2}, Case{25, 25, 1}, Case{1, 1, 1},
                         Case{0, 1, 1}, Case{-3, 1, 1}}) {
        SCOPED_TRACE(c.written);
        s.mine->RestoreStoneCount(c.written);
        EXPECT_EQ(s.mine->StoneCount(), c.stoneCount);
        EXPECT_EQ(RocksShown(s), c.rocks);
    }
    // Seven writes give five announcements: the last two leave the count at 1, and an unchanged
    // count is not announced.
    EXPECT_EQ(announced, (std::vector<int>{76, 75, 26, 25, 1}));

    game->SetDiamondFound(OreType::Diamond);
    Restore(s, 1, 1);
    ASSERT_TRUE(RunUntil([&] { return s.area->Count() == 1; }));
    EXPECT_EQ(s.mine->StoneCount(), 1) << "mining goes on on the last stone";
    // The load delivered from the last stone changed no count, so nothing was added to the five.
    EXPECT_EQ(announced.size(), 5u);
    EXPECT_EQ(RocksShown(s), 1);
}

TEST_F(MineScene, Level1RestoreOfEightPlacesFiveMinersOnTheFirstSpots) {
    // Six spots, so that the limit of five has to come from the mine and not from a lack of
    // places.
    const Site s = MakeMine(6);
    OpenLevel();
    // The three saved workers above the limit are dropped.
    Restore(s, 1, 8, 2);
    scene->Frame(kFrame);
    ASSERT_EQ(s.mine->Miners().size(), 5u);
    EXPECT_EQ(WorkerObjects(), 5);
    EXPECT_EQ(s.mine->WorkerCount(), 5);
    EXPECT_EQ(s.mine->GetCapacity(), 5);
    for (int i = 0; i < 5; ++i) {
        const Worker* w = s.mine->Miners()[static_cast<std::size_t>(i)].Get();
        EXPECT_EQ(w->State(), WorkerState::StoneMiner);
        EXPECT_EQ(w->CurrentWaypoint.Get(), s.spots->GetSlot(i)) << i;
        // Restored miners stand on their spots at once; a miner still walking there after one
        // frame would be off by more than this.
        EXPECT_NEAR(glm::distance(w->Object().Position(), s.spots->GetSlot(i)->Position()), 0.0f, 1e-4f);
    }
    EXPECT_FALSE(s.spots->GetSlot(5)->Occupied());
    // Level 1 shows the crew against its limit; the level 3 test expects the bare number.
    EXPECT_EQ(s.counter->GetText(), "5/5");
    EXPECT_TRUE(s.rocks->ActiveSelf());
    EXPECT_FALSE(s.door->ActiveSelf());
    EXPECT_EQ(s.area->Count(), 2);
}

TEST_F(MineScene, Level3RestoreKeepsTheCrewInsideAsANumber) {
    const Site s = MakeMine();
    OpenLevel();
    int countEvents = 0;
    // Listening starts before the restore, otherwise an announcement made during it would be
    // missed.
    Listen<TaskBehaviour*, int> counts(TaskBehaviour::WorkerCountUpdate,
                                       [&](TaskBehaviour*, int) { ++countEvents; });
    Restore(s, 3, 8, 2);
    scene->Frame(kFrame);
    EXPECT_EQ(s.mine->MinerCount(), 8);
    EXPECT_EQ(s.mine->WorkerCount(), 8);
    EXPECT_EQ(WorkerObjects(), 0);
    EXPECT_EQ(countEvents, 0) << "the restored count is not news";
    ASSERT_EQ(s.area->Count(), 2);
    for (const auto& piece : s.area->Ores())
        EXPECT_EQ(piece->Type, OreType::Stone) << "the kind the ore wagon carries";
    EXPECT_EQ(s.counter->GetText(), "8");
    EXPECT_FALSE(s.rocks->ActiveSelf());
    EXPECT_TRUE(s.door->ActiveSelf());
    EXPECT_TRUE(s.rails->ActiveSelf());
}

TEST_F(MineScene, RestoredGemsComeBackAsDiamondsUpToTheGemPlaces) {
    const Site s = MakeMine(5, 1.0e6f, 2);
    OpenLevel();
    Restore(s, 2, 0);
    // Three saved gems meet two gem places, so the third is not brought back.
    s.mine->RestoreDiamondCount(3);
    ASSERT_EQ(s.area->DiamondCount(), 2);
    for (const auto& gem : s.area->Diamonds())
        EXPECT_EQ(gem->Type, OreType::Diamond);
}

TEST_F(MineScene, GemCountChangesAreAnnouncedOncePerFrameWithAPickupBeforeTheCount) {
    const Site s = MakeMine();
    OpenLevel();
    Restore(s, 2, 0);
    // Lets the mine take note of the starting counts before anyone listens. With no crew, only the
    // test changes the piles from here on.
    scene->Frame(kFrame);
    std::vector<std::string> heard;
    Listen<MineBehaviour*> pickup(MineBehaviour::DiamondPickup,
                                  [&](MineBehaviour*) { heard.push_back("pickup"); });
    Listen<MineBehaviour*, int> count(MineBehaviour::DiamondCountUpdate, [&](MineBehaviour*, int n) {
        heard.push_back("count " + std::to_string(n));
    });
    Ore* ruby = MakePiece(OreType::Ruby);
    s.area->AddOre(ruby);
    // Adding the same piece again counts as a second gem. Both come before the frame, so "count 2"
    // is heard and "count 1" is not.
    s.area->AddOre(ruby);
    scene->Frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"count 2"}));
    heard.clear();
    Ore* taken = nullptr;
    ASSERT_TRUE(s.area->TryGetDiamond(taken));
    scene->Frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"pickup", "count 1"}));
}

struct TakenCase {
    OreType kind;
    const char* heard;
};

class MinePickupWithinAFrame : public MineScene, public ::testing::WithParamInterface<TakenCase> {};

// A player standing on the output area takes each piece in the physics step after it lands, before the
// mine's next frame: the pile reads the same at both frames, yet a piece was taken.
TEST_P(MinePickupWithinAFrame, CountsAsAPickup) {
    const TakenCase c = GetParam();
    const Site s = MakeMine();
    OpenLevel();
    Restore(s, 2, 0);
    scene->Frame(kFrame);
    std::vector<std::string> heard;
    Listen<TaskBehaviour*> ore(TaskBehaviour::WorkerPickup, [&](TaskBehaviour*) { heard.push_back("ore"); });
    Listen<MineBehaviour*> gem(MineBehaviour::DiamondPickup, [&](MineBehaviour*) { heard.push_back("gem"); });
    Ore* piece = MakePiece(c.kind);
    // The second round starts from the same empty pile and must announce again, which shows that
    // the first pickup was neither remembered nor repeated.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(s.area->AddOre(piece));
        Ore* taken = nullptr;
        // The gem pile is tried first and the ore pile only if it gave nothing, so exactly one
        // piece is taken whichever kind was added.
        ASSERT_TRUE(s.area->TryGetDiamond(taken) || s.area->TryGetOre(taken));
        scene->Frame(kFrame);
        // Comparing the whole list also rules out a second announcement or one for the other kind.
        EXPECT_EQ(heard, (std::vector<std::string>{c.heard})) << "round " << round;
        heard.clear();
    }
    EXPECT_EQ(s.area->Count() + s.area->DiamondCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MinePickupWithinAFrame,
                         ::testing::Values(TakenCase{OreType::Stone, "ore"},
                                           TakenCase{OreType::Ruby, "gem"}));

} // namespace
} // namespace oreflow
