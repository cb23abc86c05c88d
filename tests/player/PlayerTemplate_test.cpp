/*
 * Checks the player and upgrade panel templates in two ways: some expectations read the loaded
 * templates directly, others run on copies that Place() puts in a scene and wires together.
 * SetUp() loads both templates before each test, and Place() has to run before a test uses the
 * upgrade pointer. The last test takes the placed pair through a whole purchase, from stick input
 * through the opened panel and a screen hit test to the carry level and the money left.
 */
#include "PlayerScene.h"

#include "facilities/TaskUpgradeUIElement.h"

namespace player {
namespace {

// The character and its upgrade panel as the data files build them, wired the way a level wires them.
class PlayerTemplateTest : public PlayerScene {
protected:
    void SetUp() override {
        PlayerScene::SetUp();
        playerTemplate = db->Template("templates/player.json");
        panelTemplate = db->Template("templates/upgrade_panel.json");
        // A fatal failure here keeps the test body from running, so the tests use both templates
        // without checking them again.
        ASSERT_NE(playerTemplate, nullptr);
        ASSERT_NE(panelTemplate, nullptr);
    }

    // A copy of each under a hidden level object, so that the player wakes with its panel set.
    PlayerBehaviour* Place() {
        engine::GameObject* level = scene->CreateObject("Level");
        level->SetActive(false);
        engine::GameObject* area = scene->Instantiate(*panelTemplate, level);
        // Off to the +x side, the way the purchase test pushes the stick to reach it.
        area->SetPosition({4.0f, 0.0f, 0.0f});
        upgrade = area->GetComponent<TaskUpgradeUI>();
        engine::GameObject* character = scene->Instantiate(*playerTemplate, level);
        auto* behaviour = character->GetComponent<PlayerBehaviour>();
        // Name() gives the placed panel a key, and "#panel" refers to it by that key. The field
        // has to be set before the level is activated.
        DataFields f;
        f.Name("panel", upgrade);
        f.Set(*behaviour, "_upgradeArea", "#panel");
        level->SetActive(true);
        return behaviour;
    }

    engine::GameObject* playerTemplate = nullptr;
    engine::GameObject* panelTemplate = nullptr;
    // Null until Place() points it at the placed copy, not at the template's own component.
    TaskUpgradeUI* upgrade = nullptr;
};

TEST_F(PlayerTemplateTest, TheCharacterIsTaggedAndHasOneColliderABodyTwoModelsStacksAndHiddenSweat) {
    EXPECT_EQ(playerTemplate->Tag(), "Player");
    EXPECT_EQ(playerTemplate->GetComponentsInChildren<engine::Collider>(true).size(), 1u);
    EXPECT_FALSE(playerTemplate->GetComponent<engine::Collider>()->IsTrigger);
    EXPECT_NE(playerTemplate->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(playerTemplate->GetComponent<PlayerController>(), nullptr);
    EXPECT_NE(playerTemplate->GetComponent<CrowdBehaviour>(), nullptr);
    EXPECT_EQ(playerTemplate->GetComponentsInChildren<engine::Animator>(true).size(), 2u);
    const auto* face = playerTemplate->GetComponentInChildren<engine::MeshRenderer>(true);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Materials.at(0).name, "Face");

    PlayerBehaviour* player = Place();
    engine::GameObject& root = player->Object();
    EXPECT_NE(player->Controller(), nullptr);
    EXPECT_EQ(player->UpgradeArea(), upgrade);
    // The search has to include inactive objects, since the sweat is expected to be switched off.
    const auto* sweat = root.GetComponentInChildren<engine::ParticleSystem>(true);
    ASSERT_NE(sweat, nullptr);
    EXPECT_FALSE(sweat->Object().ActiveSelf());

    // Both models follow the throttle.
    player->Controller()->SetThrottle(0.6f);
    for (const auto* animator : root.GetComponentsInChildren<engine::Animator>(true))
        EXPECT_FLOAT_EQ(animator->GetSpeed(), 0.6f);
}

TEST_F(PlayerTemplateTest, ARestoredLoadSitsOnTheTwoStacks) {
    PlayerBehaviour* player = Place();
    // One letter stands for one thing carried or following: "XZ" gives two workers, "AAD" three
    // ores and "G" one diamond.
    player->RestoreState({}, {}, "XZ", "AAD", 3, 1, "G");
    ASSERT_EQ(player->Ores().size(), 3u);
    ASSERT_EQ(player->Diamonds().size(), 1u);
    engine::GameObject* oreStack = player->Ores()[0]->Object().Parent();
    engine::GameObject* gemStack = player->Diamonds()[0]->Object().Parent();
    ASSERT_NE(oreStack, nullptr);
    ASSERT_NE(gemStack, nullptr);
    EXPECT_NE(oreStack, gemStack);
    EXPECT_EQ(oreStack->Parent(), &player->Object());
    EXPECT_EQ(player->Workers().size(), 2u);
}

TEST_F(PlayerTemplateTest, ThePanelsElementsNameTheirPurchase) {
    const auto elements = panelTemplate->GetComponentsInChildren<TaskUpgradeUIElement>(true);
    ASSERT_EQ(elements.size(), 2u);
    // The order counts here: the Level element has to come before the Speed one in the hierarchy.
    EXPECT_EQ(elements[0]->Type(), UpgradeType::Level);
    EXPECT_EQ(elements[1]->Type(), UpgradeType::Speed);
    for (const auto* e : elements)
        EXPECT_NE(e->Text(), nullptr);
    EXPECT_TRUE(panelTemplate->GetComponent<engine::Collider>()->IsTrigger);
}

// Walking onto the pad slides the panel in; a press on its button, found on the screen, buys the upgrade.
TEST_F(PlayerTemplateTest, WalkingOntoThePadAndPressingTheButtonBuysACarryLevel) {
    PlayerBehaviour* player = Place();
    game->UpdateTier(2);
    player->RestoreState({}, {}, "", "", 1, 1, "");
    Steps(1);
    // Exactly the price of the next carry level, as the template sets it.
    const int price = upgrade->LevelCost();
    // With a price of zero, the money check at the end would pass without anything being paid.
    ASSERT_GT(price, 0);
    game->AddMoney(price);

    Stick({1.0f, 0.0f});
    // Stops at the step in which the panel opens; the limit of 100 keeps a panel that never opens
    // from hanging the test.
    for (int i = 0; i < 100 && !upgrade->IsOpen(); ++i)
        Steps(1);
    Release();
    ASSERT_TRUE(upgrade->IsOpen());

    const auto buttons = upgrade->Object().GetComponentsInChildren<engine::UiButton>();
    const engine::UiButton* level = nullptr;
    for (const auto* b : buttons)
        if (b->Method == "OnUpgradeLevel") level = b;
    ASSERT_NE(level, nullptr);
    const glm::vec2 centre = level->Object().GetComponent<engine::UiRect>()->Rect().Center();
    engine::UiButton* hit = engine::ButtonAt(centre);
    // The hit test at the button's centre must find this same button, so nothing else takes the
    // press there.
    ASSERT_EQ(hit, level);
    hit->Click();
    EXPECT_EQ(player->CarryLevel(), 2);
    // Exactly the price was added, so a balance of zero shows it was charged once and in full.
    EXPECT_EQ(game->MoneyAmount(), 0);
}

} // namespace
} // namespace player
