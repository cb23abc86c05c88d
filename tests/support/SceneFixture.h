#pragma once

#include "engine/EngineTypes.h"
#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh active scene per test, a reset clock, input and log, a seeded generator, and the check that no
// listener outlives the scene.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterEngineTypes();
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Log::Clear();
        engine::Random::Seed(1);
        scene = std::make_unique<engine::Scene>("TestScene");
        engine::Scene::SetActive(scene.get());
    }
    void TearDown() override {
        scene.reset();
        EXPECT_EQ(engine::EventRegistry::DanglingListeners(), 0u) << "a listener outlived its owner";
    }

    // Runs n frames at a fixed frame time.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            scene->Frame(dt);
    }

    std::unique_ptr<engine::Scene> scene;
};
