// After the tutorial the objective strip points at the cheapest pad on offer, and it keeps up with pads
// that are made, hidden, put at max or destroyed while the game runs, although it does not search the
// whole scene for pads each time it looks.
#include "app/GameTypes.h"
#include "facilities/TaskUpgrade.h"
#include "presentation/ObjectiveStrip.h"
#include "support/SceneFixture.h"

#include <functional>
#include <string>
#include <vector>

using Vantrel::Quarrow::ObjectiveStrip;
using Vantrel::Quarrow::TaskUpgrade;

namespace {

class ObjectiveStripTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Vantrel::Quarrow::RegisterGameTypes();
        strip = scene->CreateObject("Objective Strip")->AddComponent<ObjectiveStrip>();
    }

    TaskUpgrade* AddPad(const std::string& name, float x, int cost) {
        engine::GameObject* o = scene->CreateObject(name);
        o->SetPosition({x, 0.0f, 0.0f});
        auto* pad = o->AddComponent<TaskUpgrade>();
        pad->SetCost(cost);
        return pad;
    }

    // Long enough for the strip to look again (it looks every quarter second).
    void Settle() { Frames(20); }

    float TargetX() const { return strip->Current().target.x; }

    ObjectiveStrip* strip = nullptr;
};

TEST_F(ObjectiveStripTest, PointsAtTheCheapestPadAsPadsComeAndGo) {
    AddPad("Far", 1.0f, 50);
    TaskUpgrade* middle = AddPad("Middle", 2.0f, 30);
    Settle();
    ASSERT_TRUE(strip->HasObjective());
    EXPECT_EQ(TargetX(), 2.0f);
    EXPECT_EQ(strip->Current().cost, 30);
    EXPECT_EQ(strip->Current().text, "Buy the next upgrade");

    TaskUpgrade* cheap = AddPad("Made later", 3.0f, 10);
    Settle();
    EXPECT_EQ(TargetX(), 3.0f) << "a pad made after the strip first looked";

    cheap->Object().SetActive(false);
    Frames(1);
    EXPECT_EQ(TargetX(), 2.0f) << "a hidden pad is left at once";
    cheap->Object().SetActive(true);
    Settle();
    EXPECT_EQ(TargetX(), 3.0f) << "and found again when shown";

    cheap->SetMax(true);
    Settle();
    EXPECT_EQ(TargetX(), 2.0f) << "a pad at max sells nothing";

    scene->Destroy(&middle->Object());
    Frames(2);
    EXPECT_EQ(TargetX(), 1.0f) << "a destroyed pad is left";

    cheap->SetMax(false);
    cheap->SetCost(5);
    AddPad("Another", 4.0f, 70);
    Settle();
    EXPECT_EQ(TargetX(), 3.0f);

    scene->DestroyImmediate(&cheap->Object());
    Frames(1);
    EXPECT_EQ(TargetX(), 1.0f);
}

TEST_F(ObjectiveStripTest, OfEqualPricesTheFirstInTheSceneWins) {
    engine::GameObject* site = scene->CreateObject("Site");
    AddPad("Dearer", 1.0f, 40);
    TaskUpgrade* second = AddPad("Second", 2.0f, 20);
    Settle();
    EXPECT_EQ(TargetX(), 2.0f);
    // A pad made later under an object listed before the others comes first in the scene.
    engine::GameObject* early = scene->CreateObject("Early", site);
    early->SetPosition({3.0f, 0.0f, 0.0f});
    early->AddComponent<TaskUpgrade>()->SetCost(20);
    Settle();
    EXPECT_EQ(TargetX(), 3.0f);
    second->SetCost(19);
    Settle();
    EXPECT_EQ(TargetX(), 2.0f);
}

// Pads moved in the scene after the strip listed them change which of two equal prices comes first.
TEST_F(ObjectiveStripTest, OfEqualPricesTheFirstInTheSceneWinsAfterPadsMove) {
    engine::GameObject* site = scene->CreateObject("Site");
    TaskUpgrade* first = AddPad("First", 1.0f, 20);
    TaskUpgrade* second = AddPad("Second", 2.0f, 20);
    engine::GameObject& a = first->Object();
    engine::GameObject& b = second->Object();
    Settle();
    ASSERT_EQ(TargetX(), 1.0f);
    struct Move {
        const char* what;
        std::function<void()> move;
        float target;
    };
    const std::vector<Move> moves = {
        {"the second under an object listed before the first", [&] { b.SetParent(site); }, 2.0f},
        {"the second back to the top, now last", [&] { b.SetParent(nullptr); }, 1.0f},
        {"the first under the second, after the second's own components", [&] { a.SetParent(&b); }, 2.0f},
        {"the first before the second again", [&] { a.SetParent(site); }, 1.0f},
    };
    for (const Move& m : moves) {
        m.move();
        Settle();
        EXPECT_EQ(TargetX(), m.target) << m.what;
    }
}

} // namespace
