// The money counter's reward on the default level: coins fly and a "+N" rises for money a sale brings, and
// for nothing else (the money a game starts with, or a rise without a sale).
#include "support/GameSceneLoad.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/components/Ui.h"
#include "player/PlayerBehaviour.h"

#include <string>

namespace {

class MoneyFeedbackGame : public GameSceneLoad {
protected:
    std::string Plus() const { return scene->Find("Money Gain")->GetComponent<engine::UiText>()->Text; }
    int CoinsFlying() const {
        int n = 0;
        for (const engine::UiImage* image : scene->FindObjectsOfType<engine::UiImage>())
            if (image->Object().Name() == "Flying Coin") ++n;
        return n;
    }
    // Frames in which a "+N" or a coin showed.
    int FramesWithReward(int frames) {
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (!Plus().empty() || CoinsFlying() > 0) ++shown;
        }
        return shown;
    }
};

TEST_F(MoneyFeedbackGame, OnlyASaleIsRewarded) {
    auto store = engine::SettingsStore::InMemory();
    // A new game (its starting money), the character a few steps from the first sell point.
    store->SetInt("Tier", 1);
    store->SetInt("Tutorial", 1);
    store->SetFloat("PlayerPosX", 5.0f);
    store->SetFloat("PlayerPosZ", -1.0f);
    Open(std::move(store));
    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    EXPECT_EQ(FramesWithReward(150), 0) << "the starting money is no gain";
    ASSERT_GT(game->MoneyAmount(), 0);

    game->AddMoney(50);
    EXPECT_EQ(FramesWithReward(60), 0) << "money from elsewhere than a sale";

    // Ore carried onto the sell point.
    auto* player = scene->FindObjectOfType<Vantrel::Quarrow::PlayerBehaviour>();
    player->RestoreState({5.0f, 0.0f, -6.0f}, {}, "", "AA", 1, 1, "");
    const int before = game->MoneyAmount();
    bool plusShown = false;
    int coins = 0;
    for (int i = 0; i < 240 && !plusShown; ++i) {
        Frames(1);
        coins = std::max(coins, CoinsFlying());
        plusShown = !Plus().empty();
    }
    ASSERT_GT(game->MoneyAmount(), before) << "the ore was sold";
    EXPECT_TRUE(plusShown);
    EXPECT_EQ(Plus().substr(0, 1), "+");
    Frames(5);
    EXPECT_GT(std::max(coins, CoinsFlying()), 0) << "coins fly to the counter";
}

} // namespace
