#pragma once

#include "support/DataFields.h"
#include "support/GameSceneFixture.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "facilities/MineBehaviour.h"
#include "core/Ore.h"
#include "facilities/OreCollect.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Wagon.h"
#include "navigation/Waypoint.h"
#include "navigation/WaypointManager.h"
#include "navigation/Worker.h"
#include "player/PlayerBehaviour.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace oreflow {

using namespace Vantrel::Quarrow;

// A free listener on an event for the length of a test.
template <class... Args> class Listen {
public:
    Listen(engine::Event<Args...>& event, std::function<void(Args...)> fn)
        : event_(event), token_(event.Add(std::move(fn))) {}
    ~Listen() { event_.Remove(token_); }
    Listen(const Listen&) = delete;
    Listen& operator=(const Listen&) = delete;

private:
    engine::Event<Args...>& event_;
    std::uint64_t token_;
};

// A game manager without levels over a tuning record whose piece, worker and wagon templates come from
// data; a hidden level object that the site is built under, so that its parts and the waypoint manager
// wake with their data; and a player that the physics steps put into trigger volumes.
class OreFlowScene : public GameSceneFixture {
protected:
    static constexpr float kFrame = 0.05f;
    static constexpr std::array<const char*, 11> kOreFiles{
        "ore/stone",   "ore/iron",     "ore/gold", "ore/stone_ref", "ore/iron_ref",  "ore/gold_ref",
        "ore/diamond", "ore/sapphire", "ore/ruby", "ore/emerald",   "ore/aquamarine"};
    static constexpr std::array<const char*, 5> kGemWagons{"wagon/diamond", "wagon/sapphire", "wagon/ruby",
                                                           "wagon/emerald", "wagon/aquamarine"};

    void SetUp() override {
        GameSceneFixture::SetUp();
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        for (const char* file : kOreFiles)
            config->OrePrefabs.emplace_back(Template(file)->GetComponent<Ore>());
        config->WorkerPrefab.Reset(Template("worker")->GetComponent<Worker>());
        for (int i = 0; i < 3; ++i)
            config->_workerMaterials.emplace_back();
        config->WorkerWaypointMoveSpeed = 4.0f;
        config->WorkerWaypointTurnSpeed = 1000.0f;
        config->WagonMoveSpeed = 4.0f;
        config->WorkerMiningSpeed = 1.0f;
        config->WorkerDiamondChance = 0.0f;
        config->MineStoneCount = 100;
        config->PlayerOreCollectInterval = 0.2f;
        config->PlayerOreDepositInterval = 0.3f;
        config->PlayerOreRefineInterval = 0.5f;
        config->PlayerOreCapacityBase = 10;
        game = AddGameManager({});
        level = scene->CreateObject("Level");
        level->SetActive(false);
    }
    void TearDown() override {
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        GameSceneFixture::TearDown();
        db.reset();
    }

    engine::GameObject* Template(const std::string& name) {
        engine::GameObject* t = db->Template("templates/" + name + ".json");
        EXPECT_NE(t, nullptr) << name;
        return t;
    }

    // Shows the level under a waypoint manager; the first frame of its parts is the next frame.
    void OpenLevel() {
        level->SetActive(true);
        level->AddComponent<WaypointManager>();
    }

    engine::GameObject* Child(const std::string& name, engine::GameObject* parent, glm::vec3 position = {}) {
        engine::GameObject* o = scene->CreateObject(name, parent);
        o->SetPosition(position);
        fields.Name(name, o);
        return o;
    }

    static void Trigger(engine::GameObject* o, glm::vec3 size) {
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->Size = size;
        box->IsTrigger = true;
    }

    Waypoint* MakeWaypoint(const std::string& name, glm::vec3 position, WaypointType type,
                           engine::GameObject* parent) {
        auto* w = Child(name, parent, position)->AddComponent<Waypoint>();
        fields.Set(*w, "_type", engine::EnumRegistry::Name(type));
        fields.Name(name, w);
        return w;
    }

    // Waypoints one metre apart along x from `start`, as a list of references.
    nlohmann::json MakeRow(const std::string& name, glm::vec3 start, int count, WaypointType type,
                           engine::GameObject* parent) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            const std::string id = name + std::to_string(i);
            MakeWaypoint(id, start + glm::vec3(static_cast<float>(i), 0, 0), type, parent);
            list.push_back("#" + id);
        }
        return list;
    }

    // An output area with its volume around `position`, ore places along x and gem places behind them.
    OreCollect* MakeOreCollect(const std::string& name, glm::vec3 position, int orePlaces, int gemPlaces) {
        engine::GameObject* o = Child(name, level, position);
        Trigger(o, {4.0f, 1.0f, 4.0f});
        auto* area = o->AddComponent<OreCollect>();
        fields.Set(*area, "_slots", MakeRow(name + ".ore", position, orePlaces, WaypointType::Move, o));
        fields.Set(*area, "_diamondSlots",
                   MakeRow(name + ".gem", position + glm::vec3(0, 0, 1), gemPlaces, WaypointType::Move, o));
        fields.Name(name, area);
        return area;
    }

    // The player's character with its ore and gem stacks, far from everything until moved.
    PlayerBehaviour* MakePlayer(glm::vec3 position = {100, 0, 100}) {
        engine::GameObject* body = scene->CreateObject("Player");
        body->SetTag("Player");
        body->SetPosition(position);
        body->AddComponent<engine::BoxCollider>()->Size = {0.5f, 1.0f, 0.5f};
        body->AddComponent<engine::Rigidbody>();
        Child("Player.ores", body, position + glm::vec3(0, 1, -0.3f));
        Child("Player.gems", body, position + glm::vec3(0, 1, 0.3f));
        body->SetActive(false);
        auto* player = body->AddComponent<PlayerBehaviour>();
        fields.Set(*player, "_oreStackTransform", "#Player.ores");
        fields.Set(*player, "_diamondStackTransform", "#Player.gems");
        fields.Set(*player, "_carryUpgradeCosts", {10});
        body->SetActive(true);
        return player;
    }

    // A piece copied from the tuning record's template of its kind, lying loose in the scene.
    Ore* MakePiece(OreType type, glm::vec3 position = {}) {
        const engine::GameObject& templ = config->OrePrefabs[static_cast<std::size_t>(type)]->Object();
        engine::GameObject* o = scene->Instantiate(templ, nullptr, position, glm::identity<glm::quat>());
        return o->GetComponent<Ore>();
    }

    // Runs frames until the condition holds; false after the limit.
    template <class Fn> bool RunUntil(Fn&& done, int maxFrames = 1200, float dt = kFrame) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene->Frame(dt);
        }
        return done();
    }

    std::unique_ptr<engine::AssetDatabase> db;
    Kestrum::GameManager* game = nullptr;
    engine::GameObject* level = nullptr;
    DataFields fields;
};

} // namespace oreflow
