/*
 * Loads the game scene from its data file and steps it by hand in frames of 1/60 second. SetUp()
 * puts the engine's shared clock, random seed, screen and input into a known state; the test then
 * calls Open() with its own settings store, and must do so before Frames(), as there is no scene
 * until then.
 */
#pragma once

#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

// The game scene of the data folder, headless, on a phone's portrait screen, over a store the test fills.
class GameSceneLoad : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine::RegisterEngineTypes();
        Vantrel::Quarrow::RegisterGameTypes();
        engine::Analytics::SetFile("");
        engine::Time::Reset();
        engine::Random::Seed(1);
        engine::Screen::Set(540, 960);
        engine::Input::Reset();
    }

    // The scene goes first, while it is still the active one and its database is still current;
    // the shared pointers are cleared afterwards.
    void TearDown() override {
        scene.reset();
        engine::Scene::SetActive(nullptr);
        engine::AssetDatabase::SetCurrent(nullptr);
        engine::Input::Reset();
        engine::Log::Clear();
    }

    // Makes the scene over the store; nothing has run yet.
    void Open(std::unique_ptr<engine::SettingsStore> store) {
        // Commits what the test wrote before ownership passes to the settings; `store` is empty
        // after the move.
        store->Commit();
        engine::Settings::SetStore(std::move(store));
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        engine::AssetDatabase::SetCurrent(db.get());
        auto data = db->LoadScene("scenes/game.json");
        ASSERT_TRUE(data && db->Errors().empty());
        scene = std::make_unique<engine::Scene>(data->name);
        // The scene is made active before it takes in its objects, so code that runs as they are
        // adopted already finds it.
        engine::Scene::SetActive(scene.get());
        scene->AdoptAll(std::move(data->roots));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene->Frame(kDt);
    }

    std::unique_ptr<engine::AssetDatabase> db;
    std::unique_ptr<engine::Scene> scene;
};
