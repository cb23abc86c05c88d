/*
 * Follows ore through a refinery: from the player's stack into a queue, onto a belt one piece at a
 * time, past the conversion depth and into a separate output area. Intake and release run at
 * different intervals, so the queue grows while the player unloads. Pieces under way already claim
 * output places, which is how the refinery knows when to refuse more. The remaining tests cover
 * purchase on the pad, waking after a hidden purchase, and destruction. MakeRefinery must run
 * before OpenLevel, because the parts wake with the fields they have by then.
 */
#include "OreFlowScene.h"

#include "facilities/ConveyorBelt.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/TaskActivate.h"

#include <string>
#include <vector>

namespace oreflow {
namespace {

// A refinery whose volume is 2 m square at kAt, its pad 5 m in front, and a belt turned half round so
// that pieces on it gain local depth; its output area stands apart.
class RefineryScene : public OreFlowScene {
protected:
    static constexpr glm::vec3 kAt{5, 0, 5};
    static constexpr glm::vec3 kPad{5, 0, 0};

    // Builds everything under the hidden level and lets the caller's fields override the standard
    // wiring.
    RefineryBehaviour* MakeRefinery(int outputPlaces, const nlohmann::json& data = {}) {
        engine::GameObject* root = Child("Refinery", level, kAt);
        Trigger(root, {2, 1, 2});
        engine::GameObject* purchase = Child("Refinery.purchase", root, kAt);
        // The pad hangs under the purchase object, so hiding that object after the purchase hides
        // the pad too.
        engine::GameObject* pad = Child("Refinery.pad", purchase, kPad);
        Trigger(pad, {1, 1, 1});
        fields.Name("Refinery.activate", pad->AddComponent<TaskActivate>());
        Child("Refinery.structure", root, kAt);
        Child("Refinery.landing", root, kAt + glm::vec3(0, 1, 2));
        engine::GameObject* belt = Child("Refinery.belt", root, kAt + glm::vec3(0, 0.5f, 3));
        // The half turn points local +z towards world -z: seen from the belt at z 8, the landing
        // point at z 7 has local depth 1.
        belt->SetEulerAngles({0, 180, 0});
        belt->AddComponent<ConveyorBelt>();
        // Far enough away that a player at kAt or kPad is outside its volume, which starts at x
        // 10, and so takes nothing back. It is a child of the level, not of the refinery.
        MakeOreCollect("Refinery.output", {12, 0, 0}, outputPlaces, 1);
        auto* refinery = root->AddComponent<RefineryBehaviour>();
        const nlohmann::json wiring = {{"_unlockTier", 3},
                                       {"PurchaseArea", "#Refinery.purchase"},
                                       {"ActivateCost", 30},
                                       {"ActivateArea", "#Refinery.activate"},
                                       {"Structure", "#Refinery.structure"},
                                       {"_oreCollectArea", "#Refinery.output"},
                                       {"_collectTransform", "#Refinery.landing"},
                                       {"_conveyorBelt", "#Refinery.belt"},
                                       {"Speed", 1.0f}};
        // The second set is applied last and wins. Without an argument it is null, not an object,
        // and is skipped.
        for (const nlohmann::json* set : {&wiring, &data})
            if (set->is_object())
                for (auto& [field, value] : set->items())
                    fields.Set(*refinery, field, value);
        return refinery;
    }

    PlayerBehaviour* LoadedPlayer(glm::vec3 at, int pieces, OreType kind = OreType::Stone) {
        PlayerBehaviour* player = MakePlayer(at);
        for (int i = 0; i < pieces; ++i)
            player->AddOre(MakePiece(kind));
        return player;
    }
};

TEST_F(RefineryScene, ActivationOnThePadGrowsTheBuildingAndTakesNothingUntilItHasGrown) {
    config->PlayerUpgradeDelay = 0.1f;
    config->PlayerUpgradeDuration = 0.2f;
    RefineryBehaviour* refinery = MakeRefinery(5);
    // The pad is at z 0 and the refinery's volume spans z 4 to 6, so the player can buy here
    // without delivering.
    PlayerBehaviour* player = LoadedPlayer(kPad, 3);
    game->AddMoney(100);
    int activated = 0;
    Listen<RefineryBehaviour*> once(RefineryBehaviour::Activated, [&](RefineryBehaviour* r) {
        EXPECT_EQ(r, refinery);
        ++activated;
    });
    OpenLevel();
    scene->Frame(kFrame);
    // One frame of 0.05 seconds is shorter than the 0.1 second delay, so nothing is bought yet,
    // but the pad already shows the cost.
    EXPECT_FALSE(refinery->Active);
    EXPECT_EQ(refinery->GetActivateArea()->GetUpgradeCost(), 30);

    ASSERT_TRUE(RunUntil([&] { return refinery->Active; }));
    EXPECT_EQ(game->MoneyAmount(), 70);
    EXPECT_FALSE(level->FindChild("Refinery")->FindChild("Refinery.purchase")->ActiveSelf());
    // Moved into the volume as soon as the purchase is made, so ore is on offer for the whole
    // growth.
    player->Object().SetPosition(kAt);
    int growingFrames = 0;
    while (!refinery->Interactable && growingFrames < 100) {
        scene->Frame(kFrame);
        ++growingFrames;
        // Asked again after the frame, because the frame that ends the growth may already take a
        // piece.
        if (!refinery->Interactable) {
            EXPECT_EQ(player->Ores().size(), 3u) << "taken while growing";
        }
    }
    EXPECT_NEAR(static_cast<float>(growingFrames) * kFrame, RefineryBehaviour::ActivateDuration, 2 * kFrame);
    // Two frames are 0.1 seconds, enough for the first piece but too short for a second at 0.2
    // second intervals.
    Frames(2, kFrame);
    EXPECT_EQ(player->Ores().size(), 2u) << "taken once grown";
    // Two more seconds would reveal an activation announced twice.
    Frames(40, kFrame);
    EXPECT_EQ(activated, 1);
}

TEST_F(RefineryScene, DepositsArePacedByTheCollectIntervalAndTheBeltDrainsTheQueueOnePerRefineInterval) {
    // Ten places for six pieces, so a full output never slows the intake and only the intervals
    // set the pace.
    RefineryBehaviour* refinery = MakeRefinery(10);
    refinery->ActivateImmediate();
    PlayerBehaviour* player = LoadedPlayer(kAt, 6);
    int added = 0, removed = 0;
    Listen<RefineryBehaviour*, int> up(RefineryBehaviour::OreAdded,
                                       [&](RefineryBehaviour*, int) { ++added; });
    Listen<RefineryBehaviour*, int> down(RefineryBehaviour::OreRemoved,
                                         [&](RefineryBehaviour*, int) { ++removed; });
    OpenLevel();

    std::vector<double> taken, released;
    std::size_t mostQueued = 0;
    ASSERT_TRUE(RunUntil([&] {
        // The stack only shrinks from 6, so the difference is the number taken so far and cannot
        // wrap below zero.
        while (taken.size() < 6 - player->Ores().size())
            taken.push_back(engine::Time::Now());
        // Belt and output together count the pieces that have left the queue, so a piece stepping
        // off the belt is not counted as a new release.
        const std::size_t onBelt =
            refinery->BeltOres().size() + static_cast<std::size_t>(refinery->OreCollectArea()->Count());
        while (released.size() < onBelt)
            released.push_back(engine::Time::Now());
        mostQueued = std::max(mostQueued, refinery->QueueOres().size());
        return refinery->OreCollectArea()->Count() == 6;
    }));
    // Checked before the loop, which indexes both lists up to 5.
    ASSERT_EQ(taken.size(), 6u);
    ASSERT_EQ(released.size(), 6u);
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_GE(taken[i] - taken[i - 1], config->PlayerOreCollectInterval - 1e-4) << i;
        EXPECT_GE(released[i] - released[i - 1], config->PlayerOreRefineInterval - 1e-4) << i;
    }
    // At 0.2 seconds per deposit and 0.5 per release, the sixth piece comes in about a second
    // after the first, when only about three can have left.
    EXPECT_GT(mostQueued, 1u) << "a quick deposit fills the queue";
    // Pieces lying in the output area still count, so the total stays at 6 after the belt has run
    // empty.
    EXPECT_EQ(refinery->Count(), 6);
    EXPECT_EQ(added, 6) << "announced as taken, not as arrived";
    EXPECT_EQ(removed, 0);

    Ore* piece = nullptr;
    // A removal is announced when a piece leaves the output area, not when it leaves the belt. The
    // frame after it gives the refinery time to report it.
    ASSERT_TRUE(refinery->OreCollectArea()->TryGetOre(piece));
    scene->Destroy(&piece->Object());
    scene->Frame(kFrame);
    EXPECT_EQ(removed, 1);
}

// One belt setup: the depth at which raw ore turns, the depth at which the belt ends, and the
// kinds put in and expected out.
struct ConvertCase {
    float convertLength;
    float length;
    OreType given;
    OreType received;
};

class RefineryConversion : public RefineryScene, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(RefineryConversion, RawOreIsRefinedPastTheConversionDepthWhenThatComesBeforeTheEnd) {
    const ConvertCase c = GetParam();
    // Both depths go in as overrides on top of the standard wiring, before the refinery wakes.
    RefineryBehaviour* refinery = MakeRefinery(3, {{"ConvertLength", c.convertLength}, {"Length", c.length}});
    refinery->ActivateImmediate();
    LoadedPlayer(kAt, 1, c.given);
    OpenLevel();
    ASSERT_TRUE(RunUntil([&] { return refinery->OreCollectArea()->Count() == 1; }));
    EXPECT_EQ(refinery->OreCollectArea()->Ores().back()->Type, c.received);
    EXPECT_TRUE(refinery->Ores().empty());
    // Lets the destruction of the belt's piece take effect before the tree is searched.
    scene->Frame(kFrame);
    int pieces = 0;
    // Returning true keeps the visit going through the whole tree. The output area is outside it,
    // so its copy does not count.
    refinery->Object().Visit([&](engine::GameObject& o) {
        pieces += o.GetComponent<Ore>() ? 1 : 0;
        return true;
    });
    EXPECT_EQ(pieces, 0) << "the belt's pieces are gone; only the output area's copy is left";
}

// With depths 1 and 2, raw ore is refined and refined iron stays as it is. With 2 and 2, or 3 and
// 2, the end is reached first or at the same depth, and the piece arrives raw.
INSTANTIATE_TEST_SUITE_P(Depths, RefineryConversion,
                         ::testing::Values(ConvertCase{1.0f, 2.0f, OreType::Stone, OreType::StoneRef},
                                           ConvertCase{1.0f, 2.0f, OreType::Gold, OreType::GoldRef},
                                           ConvertCase{1.0f, 2.0f, OreType::IronRef, OreType::IronRef},
                                           ConvertCase{2.0f, 2.0f, OreType::Iron, OreType::Iron},
                                           ConvertCase{3.0f, 2.0f, OreType::Stone, OreType::Stone}));

TEST_F(RefineryScene, PiecesInFlightCountTowardsTheOutputAreasPlaces) {
    RefineryBehaviour* refinery = MakeRefinery(3);
    refinery->ActivateImmediate();
    PlayerBehaviour* player = LoadedPlayer(kAt, 5);
    OpenLevel();
    // Ores holds the pieces taken but not yet delivered, so three of them claim all three places
    // while the output is still empty.
    ASSERT_TRUE(RunUntil([&] { return refinery->Ores().size() == 3; }));
    EXPECT_EQ(refinery->OreCollectArea()->Count(), 0) << "none has arrived yet";
    EXPECT_TRUE(refinery->Full());
    ASSERT_TRUE(RunUntil([&] { return refinery->OreCollectArea()->Count() == 3; }));
    // Five pieces less the three places leaves two with the player, who has been standing in the
    // volume all along.
    EXPECT_EQ(player->Ores().size(), 2u) << "refused while full";

    Ore* piece = nullptr;
    ASSERT_TRUE(refinery->OreCollectArea()->TryGetOre(piece));
    scene->Destroy(&piece->Object());
    // One freed place lets in one piece within a second, and that piece, still on its way, makes
    // the refinery full again.
    ASSERT_TRUE(RunUntil([&] { return player->Ores().size() == 1; }, 20));
    EXPECT_TRUE(refinery->Full());
}

TEST_F(RefineryScene, DestroyingTheRefineryStopsEveryRunningAnimation) {
    RefineryBehaviour* refinery = MakeRefinery(3);
    OpenLevel();
    Frames(1);
    // Has no tie to the refinery, which shows that its destruction stops the whole scene's tweens
    // and not just its own.
    engine::GameObject* elsewhere = scene->CreateObject("Elsewhere");
    bool completed = false;
    scene->Tweens().Move(*elsewhere, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { completed = true; });
    Frames(30);
    scene->Destroy(&refinery->Object());
    Frames(1);
    // Read one frame after the destruction; the object must stay here, short of its goal, with the
    // completion callback never run.
    const glm::vec3 stopped = elsewhere->Position();
    Frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(elsewhere->Position(), stopped);
    EXPECT_LT(stopped.x, 10.0f);
}

TEST_F(RefineryScene, ARefineryBoughtWhileHiddenStaysBoughtWhenItWakes) {
    RefineryBehaviour* refinery = MakeRefinery(3);
    refinery->ActivateImmediate();
    // Hidden on its own account as well, so opening the level does not wake it. It wakes two lines
    // later, after it was bought, and waking must not reset that state or bring the purchase
    // object back.
    refinery->Object().SetActive(false);
    OpenLevel();
    refinery->Object().SetActive(true);
    scene->Frame(kFrame);
    EXPECT_TRUE(refinery->Active);
    EXPECT_TRUE(refinery->Interactable);
    EXPECT_FALSE(level->FindChild("Refinery")->FindChild("Refinery.purchase")->ActiveSelf());
}

} // namespace
} // namespace oreflow
