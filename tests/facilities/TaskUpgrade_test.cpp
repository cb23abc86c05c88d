/*
 * Drives one upgrade pad with a scripted player and checks how it takes money over time: first a
 * delay after stepping on, then small shares per step, then one event when the price is met. Tests
 * set money and price, move the player on or off, advance fixed steps, and read the balance, the
 * label, the fill and the count of purchases. The last two tests also follow the saved money,
 * which still counts a part payment as the player's until the purchase completes or the price
 * changes.
 */
#include "TaskScene.h"

#include <string>
#include <vector>

using namespace tasks;

namespace {

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kBlack{0, 0, 0, 1};

} // namespace

// One pad on its own; each frame is one physics step.
class TaskUpgradeTest : public TaskScene {
protected:
    static constexpr float kStep = 0.02f;

    // The pad and the player exist before the level opens, and one step runs before the listener
    // is attached, so nothing raised while starting up counts as a purchase.
    void SetUp() override {
        TaskScene::SetUp();
        p = MakePad("pad", {0, 0, 0});
        player = MakePlayerBody();
        OpenLevel();
        Step();
        fired = std::make_unique<Listen<>>(p.pad->UpgradeLevel, [this] { ++purchases; });
    }
    // The listener hangs on the pad's event, so it goes before the base class tears down the scene
    // that holds the pad.
    void TearDown() override {
        fired.reset();
        TaskScene::TearDown();
    }

    void Step(int n = 1) { Frames(n, kStep); }
    void StepOn() { player->SetPosition({0, 0, 0}); }
    void StepOff() { player->SetPosition({100, 0, 100}); }
    // Works only while the label holds a number: std::stoi throws on text such as MAX.
    int Owed() const { return std::stoi(p.label->GetText()); }

    // Steps until the pad fires, recording the money after each step; false if it never does.
    bool PayInFull(std::vector<int>& money, int limit = 200) {
        // The loop ends on the first purchase, so the last entry is the money after the completing
        // step. purchases must be 0 on entry: if it is already 1, nothing is stepped or recorded
        // and the result is still true.
        for (int i = 0; i < limit && purchases == 0; ++i) {
            Step();
            money.push_back(game->MoneyAmount());
        }
        return purchases == 1;
    }

    Pad p;
    engine::GameObject* player = nullptr;
    int purchases = 0;
    std::unique_ptr<Listen<>> fired;
};

TEST_F(TaskUpgradeTest, DrawsThePriceInProportionToTheTimeStoodAfterTheDelay) {
    SetMoney(150);
    p.pad->SetCost(100);
    EXPECT_EQ(p.label->GetText(), "100");
    StepOn();

    std::vector<int> money;
    ASSERT_TRUE(PayInFull(money));
    // The delay (0.2 s, ten steps after the step of entering) charges nothing.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(money[static_cast<std::size_t>(i)], 150) << "step " << i;
    // Then about 2 per step (100 over 1 s of 0.02 s steps), never more than one step's share plus rounding.
    int drawing = 0;
    for (std::size_t i = 1; i < money.size(); ++i) {
        const int drawn = money[i - 1] - money[i];
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, 3) << "step " << i;
        if (drawn > 0) ++drawing;
    }
    // The full payment is about 50 draws of 2, so 45 leaves room for rounding but rules out a
    // payment made in a few large draws.
    EXPECT_GE(drawing, 45);
    const int paid = 150 - game->MoneyAmount();
    EXPECT_GE(paid, 97);
    EXPECT_LE(paid, 100);
    EXPECT_FALSE(p.pad->GetSet());

    // The next purchase waits for the player to step off and on again, though the player still stands here.
    p.pad->SetCost(40);
    // 100 is enough for the new price of 40, so an unchanged balance can only come from the pad
    // being disarmed, not from lack of money.
    SetMoney(100);
    Step(100);
    EXPECT_EQ(game->MoneyAmount(), 100);
    EXPECT_EQ(purchases, 1);
    StepOff();
    // Steps run while the player is away, so the pad can see it leave before it returns.
    Step(2);
    StepOn();
    money.clear();
    purchases = 0;
    ASSERT_TRUE(PayInFull(money));
    EXPECT_GE(100 - game->MoneyAmount(), 38);
}

TEST_F(TaskUpgradeTest, LabelAndFillFollowTheMoneyTakenSoFar) {
    SetMoney(500);
    p.pad->SetCost(200);
    StepOn();
    // Eleven steps cover entering and the delay, then twenty pay: 200 over 1 s is 4 per step, so
    // about 80 is taken, well inside the bounds below.
    Step(11 + 20);
    const int paid = 500 - game->MoneyAmount();
    EXPECT_GT(paid, 30);
    EXPECT_LT(paid, 200);
    // What is still owed is the price less what has been taken.
    EXPECT_EQ(Owed(), 200 - paid);
    EXPECT_EQ(p.pad->GetRemainingCost(), 200 - paid);
    // The tolerance of 0.02 is 4 of 200, one step's share.
    EXPECT_NEAR(p.fill->GetFillAmount(), static_cast<float>(paid) / 200.0f, 0.02f);
    EXPECT_EQ(p.label->Color, kWhite);
    EXPECT_EQ(p.label->OutlineColor, kBlack);
}

TEST_F(TaskUpgradeTest, SteppingOffFreezesThePadAndTheReturnRestartsOnlyTheDelay) {
    SetMoney(500);
    p.pad->SetCost(100);
    StepOn();
    Step(11 + 25);
    const int owed = Owed();
    const int money = game->MoneyAmount();
    EXPECT_LT(owed, 100);
    EXPECT_EQ(money, 500 - (100 - owed));

    StepOff();
    // Fifty steps are a whole payment time, so a pad that kept drawing would show it clearly.
    Step(50);
    EXPECT_EQ(game->MoneyAmount(), money);
    EXPECT_EQ(Owed(), owed);

    StepOn();
    Step(1); // entering: armed again, delay restarted
    EXPECT_FLOAT_EQ(p.pad->GetWaitTimer(), config->PlayerUpgradeDelay);
    Step(10);
    EXPECT_EQ(game->MoneyAmount(), money) << "the delay runs again before any payment";
    // Three steps at about 2 each take about 6, hence the bound of 7: the payment goes on at its
    // old pace and does not catch up for the time away.
    Step(3);
    EXPECT_LT(game->MoneyAmount(), money);
    EXPECT_LE(Owed(), owed);
    EXPECT_GE(Owed(), owed - 7);

    std::vector<int> rest;
    ASSERT_TRUE(PayInFull(rest));
    // Measured from the starting 500, so both visits together pay the price once.
    EXPECT_GE(500 - game->MoneyAmount(), 97);
    EXPECT_LE(500 - game->MoneyAmount(), 100);
}

TEST_F(TaskUpgradeTest, TooLittleMoneyForTheRestMovesNothingAndShowsRed) {
    SetMoney(99);
    p.pad->SetCost(100);
    StepOn();
    // 200 steps are 4 s, far longer than the delay and the payment time together (1.2 s), and the
    // player is one short throughout.
    Step(200);
    EXPECT_EQ(game->MoneyAmount(), 99);
    EXPECT_EQ(purchases, 0);
    EXPECT_EQ(p.fill->GetFillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(p.pad->GetWaitTimer(), config->PlayerUpgradeDelay) << "the delay does not count down";
    EXPECT_EQ(p.label->Color, kRed);
    EXPECT_EQ(p.label->OutlineColor, kRed);

    // Exactly the owed amount is enough.
    SetMoney(100);
    Step();
    EXPECT_EQ(p.label->Color, kWhite);
    EXPECT_EQ(p.label->OutlineColor, kBlack);
    std::vector<int> money;
    ASSERT_TRUE(PayInFull(money));
    EXPECT_LE(game->MoneyAmount(), 3);
}

TEST_F(TaskUpgradeTest, APriceOfZeroCompletesAfterTheDelayAndThePaymentTimeWithoutCharging) {
    SetMoney(10);
    p.pad->SetCost(0);
    StepOn();
    std::vector<int> money;
    ASSERT_TRUE(PayInFull(money));
    EXPECT_EQ(game->MoneyAmount(), 10);
    // Entering, the delay, the payment time and the completing step.
    EXPECT_GE(money.size(), 1u + 10u + 50u);
    EXPECT_LE(money.size(), 1u + 11u + 51u + 1u);
}

TEST_F(TaskUpgradeTest, WithoutPaymentTimeTheWholePriceIsDrawnAtOnceAfterTheDelay) {
    config->PlayerUpgradeDuration = 0.0f;
    SetMoney(70);
    p.pad->SetCost(50);
    StepOn();
    std::vector<int> money;
    ASSERT_TRUE(PayInFull(money, 30));
    EXPECT_EQ(game->MoneyAmount(), 20);
    // One step draws it all, the next completes.
    ASSERT_GE(money.size(), 3u);
    // Read from the end: the last entry is the completing step, the one before it the draw from 70
    // to 20, and the one before that the last step of the delay.
    EXPECT_EQ(money[money.size() - 3], 70);
    EXPECT_EQ(money[money.size() - 2], 20);
    EXPECT_LE(money.size(), 1u + 11u + 2u);
}

TEST_F(TaskUpgradeTest, AtMaxTheLabelReadsMaxTheFillIsEmptyAndNothingIsSold) {
    SetMoney(1000);
    p.pad->SetCost(100);
    StepOn();
    Step(30);
    // Some of the price must be paid first, or the empty fill after SetMax would prove nothing.
    ASSERT_GT(p.fill->GetFillAmount(), 0.0f);
    p.pad->SetMax(true);
    EXPECT_EQ(p.label->GetText(), "MAX");
    EXPECT_EQ(p.fill->GetFillAmount(), 0.0f);
    const int money = game->MoneyAmount();
    Step(200);
    EXPECT_EQ(game->MoneyAmount(), money);
    EXPECT_EQ(purchases, 0);
    EXPECT_EQ(p.label->GetText(), "MAX");
}

TEST_F(TaskUpgradeTest, OnlyThePlayerArmsThePad) {
    SetMoney(1000);
    p.pad->SetCost(100);
    engine::GameObject* other = MakePlayerBody({0, 0, 0});
    // The body is built like the player's and stands on the pad, so only the tag tells them apart.
    // The real player is never moved here.
    other->SetTag("Untagged");
    Step(100);
    EXPECT_FALSE(p.pad->GetSet());
    EXPECT_EQ(game->MoneyAmount(), 1000);
}

TEST_F(TaskUpgradeTest, AnActivationPadFiresActivateInstead) {
    Pad a = MakePad<TaskActivate>("activation", {10, 0, 0});
    Step();
    int activated = 0;
    Listen<> onActivate(static_cast<TaskActivate*>(a.pad)->Activate, [&] { ++activated; });
    SetMoney(10);
    a.pad->SetCost(10);
    player->SetPosition({10, 0, 0});
    // A price of 10 over 1 s is 0.2 per step, so most steps take no whole coin; 100 steps still
    // cover the delay and the payment time.
    Step(100);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(purchases, 0);
    EXPECT_LE(game->MoneyAmount(), 1);
}

TEST_F(TaskUpgradeTest, APartPaymentIsSavedWithTheMoneyUntilThePurchaseCompletes) {
    SetMoney(500);
    p.pad->SetCost(100);
    StepOn();
    Step(11 + 25);
    const int taken = 500 - game->MoneyAmount();
    ASSERT_GT(taken, 0);
    ASSERT_EQ(purchases, 0);
    // What has left the balance is held as a payment, so balance and payments together still make
    // the 500 that is saved.
    EXPECT_EQ(game->MoneyInPayments(), taken);
    EXPECT_EQ(Store().GetInt("Money", -1), 500)
        << "a restart brings the pad back unpaid, and the money with it";

    StepOff();
    Step(20);
    EXPECT_EQ(Store().GetInt("Money", -1), 500) << "a pad left half paid still holds its part";

    StepOn();
    std::vector<int> money;
    ASSERT_TRUE(PayInFull(money));
    EXPECT_EQ(game->MoneyInPayments(), 0);
    EXPECT_EQ(Store().GetInt("Money", -1), game->MoneyAmount()) << "paid in full, the money is spent";
    EXPECT_EQ(game->MoneyAmount(), 400);
}

TEST_F(TaskUpgradeTest, ANewPriceEndsThePartPaymentAndSpendsWhatItTook) {
    SetMoney(500);
    p.pad->SetCost(100);
    StepOn();
    Step(11 + 25);
    const int left = game->MoneyAmount();
    ASSERT_LT(left, 500);
    p.pad->SetCost(200);
    // No step runs after SetCost, so the call itself closes the payment and writes the lower
    // balance.
    EXPECT_EQ(game->MoneyInPayments(), 0);
    EXPECT_EQ(Store().GetInt("Money", -1), left);
}
