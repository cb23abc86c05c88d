/*
 * Sets up a game scene in which a player character can be steered by a simulated finger, one
 * physics step per frame. SetUp fills the tuning record, including the worker and ore prefabs
 * loaded from templates, before it adds the game manager, the camera with its rig and the
 * joystick. MakePlayer builds the character hidden, connects its components through named data
 * fields and then shows it. After that a test moves time on with Steps, Stick and Release, which
 * all advance the scene, and makes workers and ores from the prefabs. Load errors gathered by the
 * asset database along the way fail the test at teardown.
 */
#pragma once

#include "support/GameSceneFixture.h"
#include "support/UpgradePanelBuilder.h"

#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "core/Ore.h"
#include "navigation/Worker.h"
#include "player/CrowdBehaviour.h"
#include "player/InputController.h"
#include "player/PlayerBehaviour.h"
#include "player/PlayerController.h"
#include "presentation/CameraController.h"

#include <memory>
#include <string>
#include <vector>

namespace player {

using namespace Vantrel::Quarrow;

// Level data of a player character built in code.
struct PlayerData {
    // One entry per upgrade, in the order they are bought; the lists go unchanged into the
    // behaviour's cost fields.
    std::vector<int> carryCosts{50, 100};
    std::vector<int> speedCosts{40};
    float centrifugal = 0.0f;
    float antiCoriolis = 0.0f;
    // When false, no panel is built and the behaviour's _upgradeArea is left unset.
    bool withPanel = true;
};

// A game scene with a tuning record, the camera rig and a main camera behind the origin looking down
// along +z, the joystick, and a player character built in code the way its template builds it. Frames
// last one physics step, so every frame is one step.
class PlayerScene : public GameSceneFixture {
protected:
    // Seconds per frame: 50 steps make one second of game time.
    static constexpr float kStep = 0.02f;
    // Used both as the joystick's size and as the pointer's travel per unit of deflection, so a
    // deflection of length 1 is exactly one joystick size.
    static constexpr float kStickRadius = 100.0f;
    static constexpr glm::vec2 kStickCentre{270.0f, 300.0f};
    static inline const glm::vec4 kFace{0.9f, 0.8f, 0.7f, 1.0f};

    void SetUp() override {
        GameSceneFixture::SetUp();
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        // The tuning is complete before AddGameManager runs, so anything read from it while the
        // manager wakes already has its test value.
        config->PlayerMoveSpeed = 5.0f;
        config->PlayerRotationSpeed = 50.0f;
        config->PlayerAcceleration = 50.0f;
        config->PlayerWorkerCapacity = 6;
        config->PlayerOreCapacityBase = 10;
        config->PlayerOreCapacityPerUpgrade = 5;
        config->CrowdRootLength = 3;
        config->CrowdMaxActors = 6;
        config->CrowdActorFollowSpeed = 5.0f;
        config->CrowdSpacing = {1.0f, 0.25f, 1.2f};
        for (int i = 0; i < 3; ++i)
            config->_workerMaterials.push_back(engine::Material{});
        if (engine::GameObject* worker = db->Template("templates/worker.json"))
            config->WorkerPrefab.Reset(worker->GetComponent<Worker>());
        // NewOre uses an OreType's number as the index into OrePrefabs, so these names must stand
        // in the order of the enum. A kind without a template leaves no gap: the ones after it
        // would move down by one.
        for (const char* kind : {"stone", "iron", "gold", "stone_ref", "iron_ref", "gold_ref", "diamond",
                                 "sapphire", "ruby", "emerald", "aquamarine"})
            if (engine::GameObject* ore = db->Template(std::string("templates/ore/") + kind + ".json"))
                config->OrePrefabs.emplace_back(ore->GetComponent<Ore>());
        game = AddGameManager({});

        engine::GameObject* cameraObject = scene->CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        // From a height of 9, looking 42 degrees down, the middle of the view meets the ground
        // about 10 units ahead, near z = 1, so a character at the origin is close to the centre of
        // the picture.
        cameraObject->SetPosition({0.0f, 9.0f, -9.0f});
        cameraObject->SetEulerAngles({42.0f, 0.0f, 0.0f});
        camera = cameraObject->AddComponent<engine::Camera>();

        follower = scene->CreateObject("PlayerFollower");
        engine::GameObject* rigObject = scene->CreateObject("CameraRig");
        // Hidden until its follower is set, as the input object below is until its joystick values
        // are, so that neither wakes with its fields unfilled.
        rigObject->SetActive(false);
        auto* rig = rigObject->AddComponent<CameraController>();
        DataFields f;
        f.Name("follower", follower);
        f.Set(*rig, "_playerFollower", "#follower");
        rigObject->SetActive(true);

        engine::GameObject* inputObject = scene->CreateObject("Input");
        inputObject->SetActive(false);
        auto* input = inputObject->AddComponent<Kestrum::InputController>();
        f.Set(*input, "_joystickSize", kStickRadius);
        f.Set(*input, "_joystickTreshold", 0.0f);
        inputObject->SetActive(true);
    }
    void TearDown() override {
        // Each load error becomes a failure of its own, so a test whose own checks all pass still
        // fails if a template was broken. The database is read before the base teardown and is
        // itself kept until the fixture goes.
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        GameSceneFixture::TearDown();
    }

    struct Parts {
        engine::GameObject* root = nullptr;
        PlayerController* controller = nullptr;
        PlayerBehaviour* behaviour = nullptr;
        CrowdBehaviour* crowd = nullptr;
        engine::Rigidbody* body = nullptr;
        engine::Animator* animator = nullptr;
        engine::Animator* outline = nullptr;
        engine::MeshRenderer* face = nullptr;
        engine::GameObject* oreStack = nullptr;
        engine::GameObject* diamondStack = nullptr;
        engine::ParticleSystem* sweat = nullptr;
    };

    Parts MakePlayer(const PlayerData& data = PlayerData{}, glm::vec3 position = {0, 0, 0}) {
        // The panel comes first because the behaviour's _upgradeArea refers to it further down. It
        // is kept in the fixture's single panel member, so a second player made with a panel
        // replaces the parts of the first.
        if (data.withPanel) panel = BuildUpgradePanel(*scene, "PlayerUpgrade", {6.0f, 0.0f, 0.0f});
        Parts p;
        p.root = scene->CreateObject("Player");
        // The components are added and their fields filled while the root is hidden; showing it at
        // the end wakes them with their references set.
        p.root->SetActive(false);
        p.root->SetTag("Player");
        p.root->SetPosition(position);
        engine::GameObject* bodyModel = scene->CreateObject("Body", p.root);
        p.animator = bodyModel->AddComponent<engine::Animator>();
        p.face = scene->CreateObject("Mesh", bodyModel)->AddComponent<engine::MeshRenderer>();
        p.face->Materials = {engine::Material{}};
        p.face->Materials[0].color = kFace;
        p.outline = scene->CreateObject("Outline", p.root)->AddComponent<engine::Animator>();
        p.oreStack = scene->CreateObject("OreStack", p.root);
        p.oreStack->SetLocalPosition({0.0f, 1.0f, -0.4f});
        p.diamondStack = scene->CreateObject("DiamondStack", p.root);
        p.diamondStack->SetLocalPosition({0.0f, 2.0f, 0.0f});
        engine::GameObject* sweatObject = scene->CreateObject("Sweat", p.root);
        p.sweat = sweatObject->AddComponent<engine::ParticleSystem>();
        sweatObject->SetActive(false);
        auto* capsule = p.root->AddComponent<engine::CapsuleCollider>();
        capsule->Radius = 0.3f;
        p.body = p.root->AddComponent<engine::Rigidbody>();
        p.controller = p.root->AddComponent<PlayerController>();
        p.behaviour = p.root->AddComponent<PlayerBehaviour>();
        p.crowd = p.root->AddComponent<CrowdBehaviour>();

        // A new set of names for every call, so short names such as "body" need no prefix even
        // when a test makes two players.
        DataFields f;
        f.Name("body", p.animator);
        f.Name("outline", p.outline);
        f.Name("ores", p.oreStack);
        f.Name("gems", p.diamondStack);
        f.Name("sweat", p.sweat);
        f.Set(*p.controller, "_animator", "#body");
        f.Set(*p.controller, "_outlineAnimator", "#outline");
        f.Set(*p.behaviour, "_oreStackTransform", "#ores");
        f.Set(*p.behaviour, "_diamondStackTransform", "#gems");
        f.Set(*p.behaviour, "_sweatParticles", "#sweat");
        f.Set(*p.behaviour, "_carryUpgradeCosts", data.carryCosts);
        f.Set(*p.behaviour, "_speedUpgradeCosts", data.speedCosts);
        if (data.withPanel) {
            f.Name("panel", panel.ui);
            f.Set(*p.behaviour, "_upgradeArea", "#panel");
        }
        f.Set(*p.crowd, "_centrifugalEffect", data.centrifugal);
        f.Set(*p.crowd, "_antiCoriolisEffect", data.antiCoriolis);
        p.root->SetActive(true);
        return p;
    }

    // Frames of one physics step each.
    void Steps(int n) { Frames(n, kStep); }

    // Holds the finger at a deflection from where it went down; the stick reads it from the next step on.
    void Stick(glm::vec2 deflection) {
        // The press needs a frame of its own at the centre, so that the joystick has an origin
        // before the finger moves. The first call therefore takes two steps and later ones one:
        // Stick({0, 0.5}) presses at (270, 300), then holds at (270, 350).
        if (!pressed) {
            engine::Input::SetPointer(true, false, true, kStickCentre);
            Steps(1);
            pressed = true;
        }
        engine::Input::SetPointer(false, false, true, kStickCentre + deflection * kStickRadius);
        Steps(1);
    }
    void Release() {
        engine::Input::SetPointer(false, true, false, kStickCentre);
        Steps(1);
        // Clears the release after the one frame that saw it; no step is run here, so the idle
        // pointer is first seen in the next frame. With pressed reset, the next Stick starts with
        // a new press.
        engine::Input::SetPointer(false, false, false, kStickCentre);
        pressed = false;
    }

    Worker* NewWorker(WorkerState state) {
        // Copies the prefab that SetUp took from the worker template, so it can be called only
        // where that template was loaded.
        Worker* worker = scene->Instantiate(*config->WorkerPrefab.Get());
        worker->Upgrade(state);
        return worker;
    }
    Ore* NewOre(OreType type) {
        return scene->Instantiate(*config->OrePrefabs[static_cast<std::size_t>(type)].Get());
    }

    std::unique_ptr<engine::AssetDatabase> db;
    Kestrum::GameManager* game = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* follower = nullptr;
    UpgradePanelParts panel;
    bool pressed = false;
};

} // namespace player
