// The label over the character's head shows the load against the capacity, and from the capacity on that
// the character walks slowed, never a word that says no more can be carried (it goes on picking ore up).
#include "player/PlayerScene.h"

#include "presentation/CarryLoadLabel.h"

#include <string>

namespace {

using namespace player;

class CarryLoadLabelTest : public PlayerScene {};

TEST_F(CarryLoadLabelTest, ShowsTheCountAgainstTheCapacityAndMarksAHeavyLoad) {
    struct Case {
        int carried;
        const char* text;
    };
    // A capacity of 10 (the fixture's base at carry level 1).
    const Case cases[] = {{0, ""}, {4, "4/10"}, {9, "9/10"}, {10, "10/10 heavy"}, {17, "17/10 heavy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried);
        Parts p = MakePlayer(PlayerData{.withPanel = false});
        engine::GameObject* labelObject = scene->CreateObject("Load Label", p.root);
        auto* label = labelObject->AddComponent<engine::TextLabel>();
        labelObject->AddComponent<CarryLoadLabel>();
        p.behaviour->RestoreState({}, {}, "", std::string(static_cast<std::size_t>(c.carried), 'A'), 1, 1,
                                  "");
        Steps(2);
        ASSERT_EQ(p.behaviour->OreCapacity(), 10);
        EXPECT_EQ(label->GetText(), c.text);
        scene->DestroyImmediate(p.root);
    }
}

} // namespace
