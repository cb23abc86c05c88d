// The objective strip on the default level, over stores of a new game and of games under way: what it
// says and where its arrow points.
#include "support/GameSceneLoad.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "facilities/MineBehaviour.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/WorkerCollect.h"
#include "player/PlayerBehaviour.h"
#include "presentation/ObjectiveStrip.h"
#include "presentation/RefineryLoadSign.h"
#include "presentation/TutorialController.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Vantrel::Quarrow;

// The default level's facilities by task id, in the order of its list.
constexpr int kStoneSchool = 0, kStoneMine = 1, kIronSchool = 2, kIronMine = 3;
// A first crew: with it, a mine wants no more recruits trained.
constexpr int kCrew = 5;

// Each test writes saved keys into a store, loads it, and then reads what the strip decided:
// Current() for the words, price and target, Pointed() for the arrow, and Earn() for the second
// line. All the keys have to be set before the store is handed over. A test that loads a second
// game calls TearDown and SetUp in between, and any object looked up before that belongs to the
// old scene and must not be used again.
class ObjectiveStripGame : public GameSceneLoad {
protected:
    // A game past the tutorial at a tier, with the rest of its saved keys set by the test.
    static std::unique_ptr<engine::SettingsStore> Game(int tier, int money) {
        // These are defaults only: a test may set the same key again before loading, as the guide
        // test does with "Tutorial".
        auto s = engine::SettingsStore::InMemory();
        s->SetInt("Tier", tier);
        s->SetInt("Tutorial", 19);
        s->SetInt("Money", money);
        s->SetInt("DiamondFoundDiamond", 1);
        s->SetFloat("PlayerPosX", 4.0f);
        s->SetFloat("PlayerPosZ", 2.0f);
        return s;
    }

    // Takes the store over and runs long enough for the level to load and the strip to settle.
    // Tests that watch the frames in between call Open themselves.
    void Play(std::unique_ptr<engine::SettingsStore> store) {
        Open(std::move(store));
        Frames(150);
    }

    // Dereferences the search result directly, so it is only for use once the scene with the strip
    // has been opened.
    const ObjectiveStrip& Strip() const { return *scene->FindObjectOfType<ObjectiveStrip>(); }
    std::string Earn() const { return scene->Find("Objective Earn")->GetComponent<engine::UiText>()->Text; }

    // The named object has to exist; the result is null when it lacks the component.
    template <class T> T* Named(const char* name) const { return scene->Find(name)->GetComponent<T>(); }

    // The middle of an object's trigger volume, where the character stands to use it.
    static glm::vec3 Where(const engine::GameObject& o) {
        // The first trigger collider wins. Its centre is local and goes through the object's
        // transform, so an offset trigger gives a different point from the object's position,
        // which is the answer only when there is no trigger.
        for (const engine::Collider* c : o.GetComponents<engine::Collider>())
            if (c->IsTrigger) return o.TransformPoint(c->Center);
        return o.Position();
    }
    // Distance on the ground with height left out: (1, 0, 2) and (4, 5, 6) are 5 apart. Markers
    // may hang above their target, so height must not count.
    static float Ground(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(ObjectiveStripGame, ShowsAPriceFromTheFrameTheLevelHasLoaded) {
    struct Case {
        const char* game;
        int tier, stage, money;
    };
    const Case cases[] = {{"a new game", 0, 0, -1}, {"after the tutorial", 3, 19, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        auto store = engine::SettingsStore::InMemory();
        store->SetInt("Tier", c.tier);
        store->SetInt("Tutorial", c.stage);
        // The -1 of the new game leaves the key unset, so the game starts with its own money.
        if (c.money >= 0) store->SetInt("Money", c.money);
        if (c.tier > 0) store->SetInt("DiamondFoundDiamond", 1);
        Open(std::move(store));
        bool loaded = false;
        // Added before any frame of this loop runs, so the load is noticed in the very frame it
        // happens.
        const auto token = Kestrum::GameManager::LevelLoaded.Add([&] { loaded = true; });
        int framesLoaded = 0;
        // Waits at most 300 frames and stops after 30 checked ones. If the 40th frame finishes the
        // load, frames 40 to 69 are checked, the loading frame included.
        for (int frame = 0; frame < 300 && framesLoaded < 30; ++frame) {
            Frames(1);
            if (!loaded) continue;
            ++framesLoaded;
            ASSERT_TRUE(Strip().HasObjective()) << framesLoaded << " frames after the load";
            EXPECT_GT(Strip().Current().cost, 0) << framesLoaded << " frames after the load";
        }
        // The handler refers to this case's own flag, so it must not outlive the case.
        Kestrum::GameManager::LevelLoaded.Remove(token);
        // Also fails if the load came too late: it has to happen by the 271st frame for 30 to fit.
        EXPECT_EQ(framesLoaded, 30) << "the level loaded";
        TearDown();
        SetUp();
    }
}

TEST_F(ObjectiveStripGame, TrainedMinersWaitingForAnEmptyMineAreSentThere) {
    auto store = Game(4, 0);
    // Puts three trained miners at the iron school, under the key "TaskWaitingCount2".
    store->SetInt("TaskWaitingCount" + std::to_string(kIronSchool), 3);
    Play(std::move(store));
    // The starting condition: with workers already in the mine the strip could rightly say
    // something else.
    ASSERT_EQ(Named<MineBehaviour>("Iron Mine")->WorkerCount(), 0);
    EXPECT_EQ(Strip().Current().text, "Pick up miners for the iron mine");
    const WorkerCollect* pickUp = Named<SchoolBehaviour>("Iron School")->CollectArea();
    ASSERT_GT(pickUp->PickableCount(), 0);
    // Compared with the pick-up area, not with the school itself; half a unit is the tolerance
    // throughout these tests.
    EXPECT_LT(Ground(Strip().Pointed(), Where(pickUp->Object())), 0.5f);

    // With them in the crowd, to the mine.
    TearDown();
    SetUp();
    // No miners wait at the school this time, so the two in the crowd are what leads to the mine.
    store = Game(4, 0);
    store->SetString("PlayerCrowd", "YY");
    Play(std::move(store));
    EXPECT_EQ(Strip().Current().text, "Bring the miners to the iron mine");
    EXPECT_LT(Ground(Strip().Pointed(), Where(*scene->Find("Iron Mine"))), 0.5f);
}

TEST_F(ObjectiveStripGame, AFullPileIsCollectedAndAFullLoadSold) {
    const std::string pile = "TaskWaitingCount" + std::to_string(kStoneMine);
    auto store = Game(2, 0);
    // The crew is complete, so that recruits for this mine do not come before its ore.
    store->SetInt("TaskCount" + std::to_string(kStoneMine), kCrew);
    store->SetInt(pile, 100); // cut to the pile's room
    Play(std::move(store));
    const OreCollect* output = Named<MineBehaviour>("Stone Mine")->OreCollectArea();
    // Confirms that the stored 100 really filled the pile, whatever its room is.
    ASSERT_TRUE(output->Full());
    EXPECT_EQ(Strip().Current().text, "Collect the ore at the stone mine");
    EXPECT_LT(Ground(Strip().Pointed(), Where(output->Object())), 0.5f);

    // Loaded to the capacity, the load is sold first, at the nearest sell point.
    TearDown();
    SetUp();
    // The pile is full here as well, so the test shows that a full load goes before collecting
    // more.
    store = Game(2, 0);
    store->SetInt(pile, 100);
    store->SetString("PlayerOres", std::string(20, 'A'));
    Play(std::move(store));
    const PlayerBehaviour* player = scene->FindObjectOfType<PlayerBehaviour>();
    // The 20 pieces only have to reach the capacity. Checking against the player's own figure
    // keeps the test from passing with a load that is merely large.
    ASSERT_GE(static_cast<int>(player->Ores().size()), player->OreCapacity());
    EXPECT_EQ(Strip().Current().text, "Sell your ore at the sell point");
    EXPECT_LT(Ground(Strip().Pointed(), Where(*scene->Find("Sell Point 1"))), 0.5f);
}

TEST_F(ObjectiveStripGame, ShortOfMoneyItSaysHowMuchAndPointsAtTheOreThatEarnsIt) {
    // The cheapest purchase at tier 2 after the tutorial, and its price.
    auto crewed = Game(2, 0);
    // This first game, with no money, is only there to learn the purchase, its pad and its price.
    // They are copied out before the scene goes, so the table below follows the level's prices and
    // repeats none of them.
    crewed->SetInt("TaskCount" + std::to_string(kStoneMine), kCrew);
    Play(std::move(crewed));
    ASSERT_TRUE(Strip().HasObjective());
    const std::string purchase = Strip().Current().text;
    const glm::vec3 pad = Strip().Current().target;
    const int price = Strip().Current().cost;
    // The table uses price - 1 as an amount of money, which has to stay above zero.
    ASSERT_GT(price, 1);
    struct Case {
        const char* what;
        int money;
        const char* ores; // carried
        std::string earn;
        const char* pointedAt;
    };
    // With a price of 40, holding 10 gives "Earn 30 more" and holding 39 gives "Earn 1 more",
    // while 40 gives no second line, since having exactly the price is enough. The same single
    // piece of ore leads to the sell point when 1 is missing and to the pile when it cannot cover
    // the gap.
    const Case cases[] = {
        {"ore lying at the mine", 10, "",
         "Earn " + std::to_string(price - 10) + " more: get ore at the stone mine", "pile"},
        {"ore carried that pays for it", price - 1, "A", "Earn 1 more: sell your ore", "sell"},
        // Not sent away from the pile with a first piece that does not pay for it.
        {"ore carried, not enough yet", 10, "A",
         "Earn " + std::to_string(price - 10) + " more: get ore at the stone mine", "pile"},
        {"one short", price - 1, "", "Earn 1 more: get ore at the stone mine", "pile"},
        {"exactly the price", price, "", "", "pad"},
        {"more than the price", price + 1, "AA", "", "pad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto store = Game(2, c.money);
        store->SetInt("TaskCount" + std::to_string(kStoneMine), kCrew);
        store->SetInt("TaskWaitingCount" + std::to_string(kStoneMine), 3);
        store->SetString("PlayerOres", c.ores);
        Play(std::move(store));
        // The purchase stays the same in all the cases; only the second line and the arrow change
        // with money and ore.
        EXPECT_EQ(Strip().Current().text, purchase);
        EXPECT_EQ(Earn(), c.earn);
        const std::string at = c.pointedAt;
        // Pile and sell point are looked up in the scene just loaded. The pad is a plain position
        // from the first load, which still holds because the level is the same.
        const glm::vec3 expected = at == "pile"
                                       ? Where(Named<MineBehaviour>("Stone Mine")->OreCollectArea()->Object())
                                   : at == "sell" ? Where(*scene->Find("Sell Point 1"))
                                                  : pad;
        EXPECT_LT(Ground(Strip().Pointed(), expected), 0.5f) << "pointed at the " << at;
    }
}

TEST_F(ObjectiveStripGame, AFullRefineryShowsItAtItsIntakeAndTheStripSaysWhatToDo) {
    auto store = Game(4, 0);
    store->SetInt("RefineryActive0", 1);
    // Fourteen pieces against the nine the sign counts to, so that some are left in hand when the
    // refinery fills.
    store->SetString("PlayerOres", std::string(14, 'A'));
    // On the first refinery's intake.
    store->SetFloat("PlayerPosX", -1.6f);
    store->SetFloat("PlayerPosZ", 27.0f);
    Open(std::move(store));
    // Fewer frames than Play runs, so that the counting can be watched from its start.
    Frames(70); // loaded, not yet taking
    const RefineryBehaviour* refinery = Named<RefineryBehaviour>("Refinery 1");
    const auto* sign = refinery->Object().GetComponentInChildren<RefineryLoadSign>();
    ASSERT_TRUE(sign);
    const engine::TextLabel* label = sign->Object().GetComponent<engine::TextLabel>();
    const PlayerBehaviour* player = scene->FindObjectOfType<PlayerBehaviour>();
    // The saved position must really be on the intake, or nothing would go in and the loop below
    // would run to its end.
    ASSERT_LT(Ground(player->Object().Position(), Where(refinery->Object())), 1.0f);

    bool counted = false;
    // Ends as soon as the refinery is full; the 1200 frames are only a limit for a run in which it
    // never fills.
    for (int frame = 0; frame < 1200 && !refinery->Full(); ++frame) {
        Frames(1);
        // Only the counts in between are compared, since the full state has a word of its own. The
        // label must match in the same frame as the count.
        if (refinery->Count() > 0 && !refinery->Full()) {
            EXPECT_EQ(label->Text, std::to_string(refinery->Count()) + "/9");
            counted = true;
        }
    }
    ASSERT_TRUE(refinery->Full());
    EXPECT_TRUE(counted) << "the sign counted the pieces as they went in";
    // Gives the sign and the strip a moment to take up the full state.
    Frames(2);
    ASSERT_FALSE(player->Ores().empty()) << "ore left over that the refinery refuses";
    EXPECT_EQ(label->Text, "FULL");
    EXPECT_EQ(Strip().Current().text, "Refinery full: take its refined ore");
    // The arrow leads to where refined ore is taken out, not to the intake the character is
    // standing on.
    EXPECT_LT(Ground(Strip().Pointed(), Where(refinery->OreCollectArea()->Object())), 0.5f);
}

// What the strip says and where the guide leads, the edge arrow and the dashed line alike, over games in
// and after the tutorial: in the tutorial, short of the marked purchase's price, to what earns it and
// back to the pad once it can be paid; afterwards recruits in the crowd to a school, an affordable
// purchase before a full pile, recruits fetched for a new school, and a line also to a target off screen.
TEST_F(ObjectiveStripGame, TheStripAndTheGuideLeadToTheSameNextStep) {
    using Keys = std::function<void(engine::SettingsStore&)>;
    using Place = std::function<glm::vec3()>;
    // Builds a step that writes one numbered key later on, so key("TaskCount", 1, 5) sets
    // "TaskCount1" to 5. It captures by value because it runs after this call has returned.
    const auto key = [](const char* name, int index, int value) {
        return [=](engine::SettingsStore& s) { s.SetInt(name + std::to_string(index), value); };
    };
    const Keys stoneCrew = key("TaskCount", kStoneMine, kCrew);
    const Keys fullPile = key("TaskWaitingCount", kStoneMine, 100);
    // This and the places below are functions, not positions: the table is built before any scene
    // is loaded, and each case loads its own.
    const auto area = [this](const char* school) {
        return Where(Named<SchoolBehaviour>(school)->CollectArea()->Object());
    };
    // The tutorial's marker changes with the stage, so it is asked for its place only after the
    // case has been loaded.
    const Place marker = [this] {
        return scene->FindObjectOfType<TutorialController>()->CurrentArrow()->Object().Position();
    };
    const Place stonePile = [this] {
        return Where(Named<MineBehaviour>("Stone Mine")->OreCollectArea()->Object());
    };
    struct Case {
        const char* what;
        int tier, stage, money;
        std::vector<Keys> keys;
        const char* text;
        const char* earn; // how the second line ends; null: no second line
        Place target;
    };
    const Case cases[] = {
        {"tutorial, short, ore carried that pays for it",
         2,
         10,
         150,
         {stoneCrew, [](auto& s) { s.SetString("PlayerOres", "AA"); }},
         "Buy the iron school",
         ": sell your ore",
         [this] { return Where(*scene->Find("Sell Point 1")); }},
        {"tutorial, short, ore at the mine",
         3,
         11,
         160,
         {stoneCrew, key("TaskWaitingCount", kStoneMine, 3)},
         "Buy the refinery",
         ": get ore at the stone mine",
         stonePile},
        {"tutorial, short, iron miners waiting",
         4,
         17,
         0,
         {key("RefineryActive", 0, 1), key("TaskWaitingCount", kIronSchool, 2)},
         "Buy the second refinery",
         ": staff the iron mine",
         [&] { return area("Iron School"); }},
        {"tutorial, the price in hand",
         2,
         10,
         100000,
         {stoneCrew, [](auto& s) { s.SetString("PlayerOres", "AA"); }},
         "Buy the iron school",
         nullptr,
         marker},
        {"after, an affordable purchase and a full pile",
         2,
         19,
         100000,
         {stoneCrew, fullPile},
         "Upgrade the stone mine",
         nullptr,
         [this] { return Named<TaskBehaviour>("Stone Mine")->GetUpgradeArea()->Object().Position(); }},
        {"after, recruits carried",
         4,
         19,
         0,
         {stoneCrew, fullPile, key("RefineryActive", 0, 1),
          [](auto& s) { s.SetString("PlayerCrowd", "WW"); }},
         "Bring the recruits to the iron school",
         nullptr,
         [this] { return Where(*scene->Find("Iron School")); }},
        {"after, a new school without recruits",
         5,
         19,
         0,
         {stoneCrew, fullPile, key("RefineryActive", 0, 1), key("RefineryActive", 1, 1),
          key("TaskCount", kIronMine, kCrew), key("SpawnCount", 0, 3), key("SpawnCount", 1, 3)},
         "Pick up recruits for the gold school",
         nullptr,
         [this] {
             // Recruits are taken from the spawner's pick-up area, which is a separate object from
             // the spawner.
             return Where(scene->Find("Spawner 1")->GetComponent<SpawnBehaviour>()->CollectArea()->Object());
         }},
        {"after, the iron mine short of its crew and stone miners waiting for the opened stone mine",
         4,
         19,
         0,
         {key("TaskLevel", kStoneMine, 3), key("TaskCount", kStoneMine, 8), key("RefineryActive", 0, 1),
          key("TaskCount", kIronMine, 3), key("TaskWaitingCount", kStoneSchool, 2),
          key("TaskWaitingCount", kIronSchool, 2)},
         "Pick up miners for the iron mine",
         nullptr,
         [&] { return area("Iron School"); }},
        {"after, miners carried to a mine off screen",
         4,
         19,
         0,
         {stoneCrew, key("RefineryActive", 0, 1), [](auto& s) { s.SetString("PlayerCrowd", "YY"); }},
         "Bring the miners to the iron mine",
         nullptr,
         [this] { return Where(*scene->Find("Iron Mine")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = Game(c.tier, c.money);
        // Replaces the stage past the tutorial that Game has put in.
        store->SetInt("Tutorial", c.stage);
        // Runs after the defaults, so a case's own keys win over them.
        for (const Keys& k : c.keys)
            k(*store);
        Play(std::move(store));
        ASSERT_TRUE(Strip().HasObjective());
        EXPECT_EQ(Strip().Current().text, c.text);
        const std::string earn = Earn();
        // Only the two ends of the line are checked, as in "Earn 50 more: sell your ore", so the
        // amount between them may follow the level's prices.
        if (c.earn) {
            EXPECT_EQ(earn.rfind("Earn ", 0), 0u) << earn;
            const std::string tail = c.earn;
            // The length is checked first: for a shorter line the subtraction would wrap round to
            // a huge position and compare would throw.
            EXPECT_TRUE(earn.size() >= tail.size() &&
                        earn.compare(earn.size() - tail.size(), tail.size(), tail) == 0)
                << earn;
        } else {
            EXPECT_EQ(earn, "");
        }
        // Worked out once, after the load, and used for both the arrow and the line.
        const glm::vec3 target = c.target();
        EXPECT_LT(Ground(Strip().Pointed(), target), 0.5f) << "the arrow's target";
        const engine::LineRenderer* line = scene->FindObjectOfType<engine::LineRenderer>(true);
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->Object().ActiveInHierarchy()) << "the dashed line is shown";
        // Asserted, not just expected, because taking the last point of an empty list is
        // undefined.
        ASSERT_FALSE(line->Positions.empty());
        // Only the end of the line is compared; the way it takes there is left open.
        EXPECT_LT(Ground(line->Positions.back(), target), 0.5f) << "the line's end";
        TearDown();
        SetUp();
    }
}

// During the tutorial the strip says the current marker's words, and shows a price only for a stage that
// buys something: the pad at its marker, not the nearest pad of a stage that buys nothing.
TEST_F(ObjectiveStripGame, TheTutorialStripSaysTheStageAndPricesOnlyItsPurchase) {
    struct Case {
        int tier, stage;
        const char* text;
        const char* buys; // the facility whose pad the stage's marker stands at; null: nothing to buy
    };
    // Stages that buy and stages that do not are mixed, and "Stone Mine" comes twice: once to be
    // bought at stage 3 and once to be upgraded at stage 9.
    const Case cases[] = {
        {0, 0, "Buy the stone school", "Stone School"}, {1, 1, "Pick up recruits", nullptr},
        {1, 2, "Bring them to the school", nullptr},    {1, 3, "Buy the stone mine", "Stone Mine"},
        {2, 4, "Pick up your miners", nullptr},         {2, 8, "Sell the ore at the sell point", nullptr},
        {2, 9, "Upgrade the mine", "Stone Mine"},       {4, 12, "Collect ore", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto store = engine::SettingsStore::InMemory();
        store->SetInt("Tier", c.tier);
        store->SetInt("Tutorial", c.stage);
        // With nothing in hand the missing amount equals the full price, so one figure serves both
        // the cost and the second line.
        store->SetInt("Money", 0);
        if (c.tier >= 2) store->SetInt("DiamondFoundDiamond", 1);
        Play(std::move(store));
        ASSERT_TRUE(Strip().HasObjective());
        EXPECT_EQ(Strip().Current().text, c.text);
        int price = 0;
        if (c.buys) {
            const auto* task = Named<TaskBehaviour>(c.buys);
            // An active facility is paid for at its upgrade pad, any other at its activation pad,
            // so the same name leads to a different pad as the game goes on.
            const TaskUpgrade* pad = task->Active ? task->GetUpgradeArea() : task->GetActivateArea();
            price = pad->GetRemainingCost();
            ASSERT_GT(price, 0);
        }
        // For a stage without a purchase the price is still 0 here, so a cost borrowed from some
        // nearby pad would fail.
        EXPECT_EQ(Strip().Current().cost, price);
        // The beginning of the line is enough. Including " more" keeps a price of 25 from matching
        // a line that asks for 250.
        if (price > 0)
            EXPECT_EQ(Earn().rfind("Earn " + std::to_string(price) + " more", 0), 0u) << Earn();
        else
            EXPECT_EQ(Earn(), "") << "a stage that buys nothing asks for no money";
        TearDown();
        SetUp();
    }
}

} // namespace
