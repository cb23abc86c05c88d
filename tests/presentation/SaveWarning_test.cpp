// The overlay line that tells the player that progress is not being saved: drawn while the store cannot
// keep what changes, never for a store that was only meant to live in memory.
#include "support/GameSceneFixture.h"

#include "engine/render/SceneRenderer.h"
#include "level/StateDump.h"
#include "presentation/SaveWarning.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

class SaveWarningTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        warning = scene->CreateObject("Save Warning")->AddComponent<Vantrel::Quarrow::SaveWarning>();
    }

    std::vector<std::string> TextsDrawn() {
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        std::vector<std::string> texts;
        for (const auto& item : list.overlay)
            if (const auto* t = std::get_if<engine::OverlayText>(&item)) texts.push_back(t->text);
        return texts;
    }

    Vantrel::Quarrow::SaveWarning* warning = nullptr;
};

TEST_F(SaveWarningTest, NothingToSayForAStoreMeantForMemory) {
    Frames(2);
    EXPECT_EQ(warning->Shown(), "");
    EXPECT_TRUE(TextsDrawn().empty());
    EXPECT_EQ(Kestrum::DumpState()["saveWarning"], nullptr);
}

TEST_F(SaveWarningTest, ShownWhileTheStoreCannotSave) {
    const std::string nowhere =
        (std::filesystem::temp_directory_path() / "quarrow-no-such-folder" / "settings.db").string();
    engine::Settings::SetStore(engine::SettingsStore::Open(nowhere).store);
    Frames(1);
    EXPECT_EQ(warning->Shown(), "Progress is not being saved");
    EXPECT_EQ(TextsDrawn(), std::vector<std::string>{"Progress is not being saved"});
    EXPECT_EQ(Kestrum::DumpState()["saveWarning"], "Progress is not being saved");
}

TEST_F(SaveWarningTest, HiddenAgainOnceTheStoreSavesAgain) {
    const std::string nowhere =
        (std::filesystem::temp_directory_path() / "quarrow-no-such-folder" / "settings.db").string();
    engine::Settings::SetStore(engine::SettingsStore::Open(nowhere).store);
    Frames(1);
    ASSERT_EQ(warning->Shown(), "Progress is not being saved");
    engine::Settings::SetStore(engine::SettingsStore::InMemory());
    Frames(1);
    EXPECT_EQ(warning->Shown(), "");
    EXPECT_TRUE(TextsDrawn().empty());
}

// A browser copies the store elsewhere; while that copy fails nothing is saved, and the line says so until
// a copy works again.
TEST_F(SaveWarningTest, ShownWhileThePlatformsCopyFails) {
    const auto dir = std::filesystem::temp_directory_path() / "quarrow-save-warning-copy";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Settings::SetStore(engine::SettingsStore::Open((dir / "settings.db").string()).store);
    Frames(1);
    EXPECT_EQ(warning->Shown(), "");
    engine::Settings::Store().SetCopyFails(true);
    Frames(1);
    EXPECT_EQ(warning->Shown(), "Progress is not being saved");
    engine::Settings::Store().SetCopyFails(false);
    Frames(1);
    EXPECT_EQ(warning->Shown(), "");
    engine::Settings::SetStore(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
