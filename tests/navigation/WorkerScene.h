/*
 * Builds workers in code, each with two body models, three pickaxes and a set of hand ores, on top
 * of the navigation scene. SetUp puts a game manager into the scene and points it at a tuning
 * record that the fixture itself owns. MakeWorker then assembles a hidden object tree, names its
 * parts, fills the worker's data fields with references to those names and finally shows the tree.
 * The test gets the parts back as plain pointers, to drive the worker and look at what it changed.
 */
#pragma once

#include "NavigationScene.h"

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "engine/components/Rendering.h"
#include "core/Ore.h"
#include "navigation/Wagon.h"
#include "navigation/Worker.h"

#include <array>
#include <memory>

namespace nav {

// Workers built in code the way the worker template builds them, under a game manager that holds a
// tuning record with three grade materials.
class WorkerScene : public NavigationScene {
protected:
    // MakeWorker walks this list in order, so a position here is also the index in Parts::ores and
    // in the worker's _ores: entry 2 is the gold piece, named "ore2". Reordering it changes which
    // piece a test finds at an index.
    static constexpr std::array<OreType, 8> kHandOres{OreType::Stone,   OreType::Iron,      OreType::Gold,
                                                      OreType::Diamond, OreType::Sapphire,  OreType::Ruby,
                                                      OreType::Emerald, OreType::Aquamarine};

    void SetUp() override {
        NavigationScene::SetUp();
        config = std::make_unique<GameConfig>();
        config->WorkerWaypointMoveSpeed = 2.0f;
        config->WorkerWaypointTurnSpeed = 1000.0f;
        config->WagonMoveSpeed = 3.0f;
        // Three different colours, so that a grade's material can be told from the others by
        // colour alone.
        for (const glm::vec4 colour : {glm::vec4(0.5f, 0.5f, 0.5f, 1), glm::vec4(0.6f, 0.3f, 0.2f, 1),
                                       glm::vec4(1.0f, 0.8f, 0.1f, 1)}) {
            engine::Material m;
            m.color = colour;
            config->_workerMaterials.push_back(m);
        }
        auto* manager = scene->CreateObject("GameManager")->AddComponent<Kestrum::GameManager>();
        manager->SetConfigForTests(engine::Ref<GameConfig>(config.get()));
    }
    void TearDown() override {
        // The base teardown runs while the record still exists, because the manager in the scene
        // holds a reference to it; only afterwards is the record freed.
        NavigationScene::TearDown();
        config.reset();
    }

    // Plain pointers to objects that the scene created; a test must neither delete them nor keep
    // them past the scene.
    struct Parts {
        Worker* worker;
        engine::Animator* rookie;
        engine::Animator* miner;
        engine::MeshRenderer* body;
        engine::GameObject* pickaxesParent;
        std::vector<engine::GameObject*> pickaxes;
        std::vector<Ore*> ores;
    };

    Parts MakeWorker(const std::string& name, glm::vec3 position = {0, 0, 0}) {
        Parts p{};
        engine::GameObject* root = scene->CreateObject(name);
        // Kept hidden until every field is set, so that the worker finds its models, pickaxes and
        // ores in place when it wakes.
        root->SetActive(false);
        root->SetPosition(position);
        p.rookie = scene->CreateObject("Rookie", root)->AddComponent<engine::Animator>();
        engine::GameObject* minerBody = scene->CreateObject("Miner", root);
        // The miner model is moved out of the way, not switched off: for a worker at the origin it
        // stands at y = -1000 with its animator still on an active object.
        minerBody->SetLocalPosition({0, -1000, 0});
        p.miner = minerBody->AddComponent<engine::Animator>();
        p.body = minerBody->AddComponent<engine::MeshRenderer>();
        p.body->Materials = {engine::Material{}, engine::Material{}};
        p.pickaxesParent = scene->CreateObject("Pickaxes", minerBody);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* pickaxe =
                scene->CreateObject("Pickaxe" + std::to_string(i), p.pickaxesParent);
            pickaxe->SetActive(false);
            p.pickaxes.push_back(pickaxe);
        }
        engine::GameObject* hand = scene->CreateObject("Hand", minerBody);
        for (OreType type : kHandOres) {
            engine::GameObject* piece = scene->CreateObject(std::string(OreTypeName(type)), hand);
            piece->SetActive(false);
            auto* ore = piece->AddComponent<Ore>();
            ore->Type = type;
            p.ores.push_back(ore);
        }
        p.worker = root->AddComponent<Worker>();

        // The worker's name goes in front of each part's name, since all workers of a test share
        // one set of fields: "A/ore2" and "B/ore2" stay apart as long as the workers' names
        // differ.
        auto id = [&](const std::string& part) { return name + "/" + part; };
        fields.Name(id("rookie"), p.rookie);
        fields.Name(id("miner"), p.miner);
        fields.Name(id("body"), p.body);
        fields.Name(id("pickaxes"), p.pickaxesParent);
        nlohmann::json pickaxes = nlohmann::json::array(), ores = nlohmann::json::array();
        for (std::size_t i = 0; i < p.pickaxes.size(); ++i) {
            fields.Name(id("pickaxe" + std::to_string(i)), p.pickaxes[i]);
            pickaxes.push_back("#" + id("pickaxe" + std::to_string(i)));
        }
        for (std::size_t i = 0; i < p.ores.size(); ++i) {
            fields.Name(id("ore" + std::to_string(i)), p.ores[i]);
            ores.push_back("#" + id("ore" + std::to_string(i)));
        }
        fields.Set(*p.worker, "_renderer", "#" + id("body"));
        fields.Set(*p.worker, "_models", {"#" + id("rookie"), "#" + id("miner")});
        fields.Set(*p.worker, "_pickaxesParent", "#" + id("pickaxes"));
        fields.Set(*p.worker, "_pickaxes", pickaxes);
        fields.Set(*p.worker, "_ores", ores);
        fields.Set(*p.worker, "_state", "Rookie");
        root->SetActive(true);
        return p;
    }

    static bool BothModels(const Parts& p, const std::string& parameter) {
        // A mismatch fails the test but does not stop it; the value returned is then the miner's.
        EXPECT_EQ(p.rookie->GetBool(parameter), p.miner->GetBool(parameter)) << parameter;
        return p.miner->GetBool(parameter);
    }

    std::unique_ptr<GameConfig> config;
};

} // namespace nav
