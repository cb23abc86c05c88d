#pragma once

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "app/GameTypes.h"
#include "engine/Settings.h"
#include "engine/components/Ui.h"
#include "engine/services/Analytics.h"
#include "level/LevelBehaviour.h"
#include "presentation/UIController.h"
#include "support/DataFields.h"
#include "support/SceneFixture.h"

#include <memory>
#include <string>
#include <vector>

// A scene fixture with the game's types registered, a fresh in-memory settings store, no analytics file,
// a tuning record owned by the test, level templates kept as loose trees, and builders for the game
// manager and the overlay.
class GameSceneFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Vantrel::Quarrow::RegisterGameTypes();
        engine::Settings::SetStore(engine::SettingsStore::InMemory());
        engine::Analytics::SetFile("");
        engine::Analytics::ClearRecent();
        config = std::make_unique<Vantrel::Quarrow::GameConfig>();
    }

    engine::SettingsStore& Store() { return engine::Settings::Store(); }

    // A dormant level template: a loose tree that no scene updates.
    Kestrum::LevelBehaviour* MakeLevelTemplate(const std::string& name) {
        templates.push_back(std::make_unique<engine::GameObject>(name));
        return templates.back()->AddComponent<Kestrum::LevelBehaviour>();
    }

    // A game manager over the given templates; its first frame is the next frame.
    Kestrum::GameManager* AddGameManager(const std::vector<Kestrum::LevelBehaviour*>& levels) {
        auto* game = scene->CreateObject("GameManager")->AddComponent<Kestrum::GameManager>();
        game->SetConfigForTests(config.get());
        std::vector<engine::Ref<Kestrum::LevelBehaviour>> refs(levels.begin(), levels.end());
        game->SetLevelsForTests(std::move(refs));
        return game;
    }

    // The overlay's elements, as the game scene lays them out: the end panel holds the result panels, the
    // bar and its percentage; the cover, the end panel and the hint panel start hidden.
    struct Hud {
        Kestrum::UIController* ui = nullptr;
        engine::UiText* money = nullptr;
        engine::UiText* level = nullptr;
        engine::UiImage* cover = nullptr;
        engine::GameObject* endgame = nullptr;
        engine::GameObject* success = nullptr;
        engine::GameObject* fail = nullptr;
        engine::GameObject* tutorial = nullptr;
        engine::UiImage* fill = nullptr;
        engine::UiText* percent = nullptr;
    };
    Hud AddHud() {
        Hud h;
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        h.money = scene->CreateObject("Money", canvas)->AddComponent<engine::UiText>();
        h.level = scene->CreateObject("Level", canvas)->AddComponent<engine::UiText>();
        h.cover = scene->CreateObject("BlackScreen", canvas)->AddComponent<engine::UiImage>();
        h.cover->Color = {0.0f, 0.0f, 0.0f, 1.0f};
        h.cover->Object().SetActive(false);
        h.endgame = scene->CreateObject("EndgamePanel", canvas);
        h.success = scene->CreateObject("Success", h.endgame);
        h.fail = scene->CreateObject("Fail", h.endgame);
        h.fill = scene->CreateObject("Fill", h.endgame)->AddComponent<engine::UiImage>();
        h.percent = scene->CreateObject("Percent", h.endgame)->AddComponent<engine::UiText>();
        h.endgame->SetActive(false);
        h.tutorial = scene->CreateObject("TutorialPanel", canvas);
        h.tutorial->SetActive(false);

        h.ui = canvas->AddComponent<Kestrum::UIController>();
        DataFields f;
        f.Name("money", &h.money->Object());
        f.Name("level", &h.level->Object());
        f.Name("cover", &h.cover->Object());
        f.Name("endgame", h.endgame);
        f.Name("success", h.success);
        f.Name("fail", h.fail);
        f.Name("tutorial", h.tutorial);
        f.Name("fill", &h.fill->Object());
        f.Name("percent", &h.percent->Object());
        f.Set(*h.ui, "_moneyText", "#money");
        f.Set(*h.ui, "_levelText", "#level");
        f.Set(*h.ui, "_blackScreen", "#cover");
        f.Set(*h.ui, "_endgamePanel", "#endgame");
        f.Set(*h.ui, "_successPanel", "#success");
        f.Set(*h.ui, "_failPanel", "#fail");
        f.Set(*h.ui, "_tutorialPanel", "#tutorial");
        f.Set(*h.ui, "_endgameFill", "#fill");
        f.Set(*h.ui, "_endgameText", "#percent");
        return h;
    }

    std::unique_ptr<Vantrel::Quarrow::GameConfig> config;
    std::vector<std::unique_ptr<engine::GameObject>> templates;
};
