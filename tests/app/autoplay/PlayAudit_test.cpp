// The play audit, frame by frame over a loaded level: a facility bought or raised that was not on offer,
// a level that goes back, and a tier that rises without a purchase are each a fault; frames in which
// nothing moves, and moves of what was on offer, are none.
#include "app/autoplay/PlayAudit.h"

#include "support/DataFields.h"
#include "support/GameSceneFixture.h"

#include "core/GameManager.h"
#include "facilities/TaskBehaviour.h"
#include "level/LevelBehaviour.h"

#include <string>
#include <vector>

namespace {

using Vantrel::Quarrow::TaskBehaviour;

class PlayAuditTest : public GameSceneFixture {
protected:
    // A loaded level of two facilities, neither with a pad: nothing is ever on offer.
    void SetUp() override {
        GameSceneFixture::SetUp();
        Kestrum::LevelBehaviour* level = MakeLevelTemplate("Level0");
        DataFields fields;
        nlohmann::json refs = nlohmann::json::array();
        for (const char* name : {"Mine", "School"}) {
            auto* o = new engine::GameObject(name);
            o->SetParent(&level->Object());
            auto* task = o->AddComponent<TaskBehaviour>();
            fields.Name(name, task);
            refs.push_back(std::string("#") + name);
        }
        fields.Set(*level, "_tasks", refs);
        game = AddGameManager({level});
        config->PlayerStartingMoney = 100;
        game->LoadLevel();
        Frames(2);
        Kestrum::LevelBehaviour* loaded = game->LevelTransform()->GetComponent<Kestrum::LevelBehaviour>();
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->Tasks().size(), 2u);
        for (const auto& t : loaded->Tasks())
            tasks.push_back(t.Get());
    }

    // One frame of the game and the audit after it; the lines the audit printed.
    std::string Frame() {
        Frames(1);
        testing::internal::CaptureStdout();
        audit.AfterFrame();
        return testing::internal::GetCapturedStdout();
    }

    Kestrum::GameManager* game = nullptr;
    std::vector<TaskBehaviour*> tasks;
    quarrow::PlayAudit audit;
};

TEST_F(PlayAuditTest, EachMoveOfWhatWasNotOnOfferIsOneFaultAndStillFramesAreNone) {
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(Frame(), "");

    tasks[1]->Active = true; // bought without a pad
    const std::string bought = Frame();
    EXPECT_NE(bought.find("facility purchase 1 rose from 0 to 1 without being for sale"), std::string::npos)
        << bought;
    EXPECT_EQ(audit.Faults(), 1);
    EXPECT_EQ(Frame(), "") << "a purchase is judged once, in its frame";

    tasks[0]->SetLevel(tasks[0]->GetLevel() + 2);
    const std::string raised = Frame();
    EXPECT_NE(raised.find("facility level 0 rose from"), std::string::npos) << raised;
    tasks[0]->SetLevel(tasks[0]->GetLevel() - 1);
    const std::string back = Frame();
    EXPECT_NE(back.find("facility level 0 went back from"), std::string::npos) << back;
    EXPECT_EQ(audit.Faults(), 3);

    // The tier moves on the frame after a purchase: no facility was bought in that frame.
    game->UpdateTier(game->PlayerTier() + 1);
    const std::string tier = Frame();
    EXPECT_NE(tier.find("without the purchase of a facility"), std::string::npos) << tier;
    EXPECT_EQ(audit.Faults(), 4);
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(audit.Faults(), 4);
}

} // namespace
