#pragma once

#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "player/InputController.h"
#include "presentation/CameraController.h"
#include "runner/ICollectible.h"
#include "runner/IObstacle.h"
#include "runner/RunnerPlayerBehaviour.h"
#include "runner/RunnerPlayerController.h"
#include "support/GameSceneFixture.h"

#include <optional>
#include <string>
#include <vector>

// Level content that only counts what happens to it.
struct ObstacleProbe : engine::Component, Kestrum::IObstacle {
    void Tackle() override {}
};
struct CollectibleProbe : engine::Component, Kestrum::ICollectible {
    static inline int pickups = 0;
    void Pickup() override { ++pickups; }
};
struct ObstacleAndCollectibleProbe : engine::Component, Kestrum::IObstacle, Kestrum::ICollectible {
    void Tackle() override {}
    void Pickup() override { ++CollectibleProbe::pickups; }
};

// The game scene's singletons (game manager, input, overlay, camera rig with its follow point) and one track
// template that a test fills before the first frame; Load() lets the game manager copy it in as it does in
// play, and returns once the copy has raised Loaded.
class RunnerScene : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::TypeRegistry::Register<ObstacleProbe>("ObstacleProbe");
        engine::TypeRegistry::Register<CollectibleProbe>("CollectibleProbe");
        engine::TypeRegistry::Register<ObstacleAndCollectibleProbe>("ObstacleAndCollectibleProbe");
        CollectibleProbe::pickups = 0;

        track = MakeLevelTemplate("Track");
        game = AddGameManager({track});
        input = scene->CreateObject("Input")->AddComponent<Kestrum::InputController>();
        hud = AddHud();
        follower = scene->CreateObject("Follower");
        engine::GameObject* rigObject = scene->CreateObject("CameraRig");
        rigObject->SetActive(false);
        CameraController* rig = rigObject->AddComponent<CameraController>();
        DataFields f;
        f.Name("follower", follower);
        f.Set(*rig, "_playerFollower", "#follower");
        rigObject->SetActive(true);
        loadedToken = Kestrum::GameManager::LevelLoaded.Add([this] { ++levelsLoaded; });
    }
    void TearDown() override {
        Kestrum::GameManager::LevelLoaded.Remove(loadedToken);
        GameSceneFixture::TearDown();
    }

    engine::GameObject* Put(const std::string& name, glm::vec3 at) {
        auto child = std::make_unique<engine::GameObject>(name);
        child->SetLocalPosition(at);
        engine::GameObject* raw = child.get();
        track->Object().AdoptLooseChild(std::move(child));
        return raw;
    }
    void AddRunner(glm::vec3 at) {
        engine::GameObject* o = Put("Runner", at);
        o->AddComponent<engine::Rigidbody>();
        auto* volume = o->AddComponent<engine::CapsuleCollider>();
        volume->IsTrigger = true;
        volume->Radius = 0.35f;
        o->AddComponent<Kestrum::Runner::RunnerPlayerBehaviour>();
        o->AddComponent<Kestrum::Runner::RunnerPlayerController>();
    }
    void AddFinish(float z) { Put("Finish Line", {0.0f, 0.0f, z})->SetTag("Finish"); }
    // A unit box of level content in the runner's way.
    template <class Probe> void AddProbe(glm::vec3 at) {
        engine::GameObject* o = Put("Probe", at);
        o->AddComponent<engine::BoxCollider>()->IsTrigger = true;
        o->AddComponent<Probe>();
    }

    void Load() {
        for (int i = 0; i < 240 && levelsLoaded == 0; ++i)
            Frames(1);
        ASSERT_EQ(levelsLoaded, 1) << "the track was not loaded";
        runner = scene->FindObjectOfType<Kestrum::Runner::RunnerPlayerController>();
        ASSERT_NE(runner, nullptr);
        behaviour = runner->GetComponent<Kestrum::Runner::RunnerPlayerBehaviour>();
    }

    // One frame with the primary pointer as the platform reports it.
    void Pointer(bool down, bool up, bool held, glm::vec2 at) {
        engine::Input::SetPointer(down, up, held, at);
        Frames(1);
        engine::Input::SetPointer(false, false, held, at);
    }
    void Press(glm::vec2 at = kAnchor) { Pointer(true, false, true, at); }
    void Hold(glm::vec2 at = kAnchor) { Pointer(false, false, true, at); }
    void Release(glm::vec2 at = kAnchor) { Pointer(false, true, false, at); }

    glm::vec3 RunnerPosition() const { return runner->Object().Position(); }

    // FinishGame's trace: the reported outcomes and the stored level number.
    std::vector<engine::ProgressionStatus> Outcomes() const {
        std::vector<engine::ProgressionStatus> out;
        for (const auto& e : engine::Analytics::Recent())
            if (e.status == engine::ProgressionStatus::Complete ||
                e.status == engine::ProgressionStatus::Fail)
                out.push_back(e.status);
        return out;
    }
    std::optional<int> StoredLevel() {
        const int v = Store().GetInt("PlayerLevel", -1);
        return v < 0 ? std::nullopt : std::optional<int>(v);
    }

    // The input controller's default joystick is 300 pixels across with no dead zone.
    static constexpr glm::vec2 kAnchor{270.0f, 300.0f};
    static constexpr float kJoystickPixels = 300.0f;

    Kestrum::LevelBehaviour* track = nullptr;
    Kestrum::GameManager* game = nullptr;
    Kestrum::InputController* input = nullptr;
    Hud hud;
    engine::GameObject* follower = nullptr;
    Kestrum::Runner::RunnerPlayerController* runner = nullptr;
    Kestrum::Runner::RunnerPlayerBehaviour* behaviour = nullptr;
    int levelsLoaded = 0;
    std::uint64_t loadedToken = 0;
};
