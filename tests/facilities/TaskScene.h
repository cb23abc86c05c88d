#pragma once

#include "support/DataFields.h"
#include "support/GameSceneFixture.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/WorkerCollect.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Waypoint.h"
#include "navigation/WaypointManager.h"
#include "navigation/Worker.h"
#include "player/PlayerBehaviour.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tasks {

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

// A game manager without levels over a tuning record of round numbers, a hidden level object that the
// facilities are built under (so that they and the waypoint manager wake with their data), the worker
// template from data, and a player body that the physics steps put into trigger volumes.
class TaskScene : public GameSceneFixture {
protected:
    // Frame time of most tests: five physics steps per frame.
    static constexpr float kFrame = 0.1f;

    void SetUp() override {
        GameSceneFixture::SetUp();
        config->PlayerStartingMoney = 0;
        config->PlayerUpgradeDelay = 0.2f;
        config->PlayerUpgradeDuration = 1.0f;
        config->PlayerWorkerCollectInterval = 0.3f;
        config->PlayerWorkerDepositInterval = 0.5f;
        config->PlayerWorkerCapacity = 10;
        config->WorkerWaypointMoveSpeed = 4.0f;
        config->WorkerWaypointTurnSpeed = 1000.0f;
        for (const glm::vec4 colour : {glm::vec4(0.5f, 0.5f, 0.5f, 1), glm::vec4(0.6f, 0.3f, 0.2f, 1),
                                       glm::vec4(1.0f, 0.8f, 0.1f, 1)}) {
            engine::Material grade;
            grade.color = colour;
            config->_workerMaterials.push_back(grade);
        }
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        config->WorkerPrefab.Reset(db->Template("templates/worker.json")->GetComponent<Worker>());
        game = AddGameManager({});
        level = scene->CreateObject("Level");
        level->SetActive(false);
    }
    void TearDown() override {
        GameSceneFixture::TearDown();
        db.reset();
    }

    // Shows the level under a waypoint manager; the first frame of its parts is the next frame.
    void OpenLevel() {
        level->SetActive(true);
        level->AddComponent<WaypointManager>();
    }

    void SetMoney(int amount) {
        game->TrySpendMoney(game->MoneyAmount());
        game->AddMoney(amount);
    }

    // A body tagged as the player, far from everything until moved.
    engine::GameObject* MakePlayerBody(glm::vec3 position = {100, 0, 100}) {
        engine::GameObject* body = scene->CreateObject("Player");
        body->SetTag("Player");
        body->SetPosition(position);
        body->AddComponent<engine::BoxCollider>()->Size = {0.5f, 1.0f, 0.5f};
        body->AddComponent<engine::Rigidbody>();
        return body;
    }

    // The player's carrying component on such a body, without a crowd: handed workers stay where they are.
    PlayerBehaviour* MakePlayer(glm::vec3 position = {100, 0, 100}) {
        return MakePlayerBody(position)->AddComponent<PlayerBehaviour>();
    }

    engine::GameObject* Child(const std::string& name, engine::GameObject* parent, glm::vec3 local = {}) {
        engine::GameObject* o = scene->CreateObject(name, parent);
        o->SetLocalPosition(local);
        return o;
    }

    // The shape is taken when the collider is enabled, so it is filled in on an inactive object.
    void Trigger(engine::GameObject* o, glm::vec3 size) {
        const bool active = o->ActiveSelf();
        o->SetActive(false);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->Size = size;
        box->IsTrigger = true;
        o->SetActive(active);
    }

    struct Pad {
        TaskUpgrade* pad = nullptr;
        engine::TextLabel* label = nullptr;
        engine::UiImage* fill = nullptr;
    };
    template <class P = TaskUpgrade>
    Pad MakePad(const std::string& name, glm::vec3 local, engine::GameObject* parent = nullptr) {
        Pad p;
        engine::GameObject* o = Child(name, parent ? parent : level, local);
        Trigger(o, {1.0f, 1.0f, 1.0f});
        p.label = Child(name + "Label", o)->AddComponent<engine::TextLabel>();
        p.fill = Child(name + "Fill", o)->AddComponent<engine::UiImage>();
        p.pad = o->AddComponent<P>();
        fields.Name(name + "Label", p.label);
        fields.Name(name + "Fill", p.fill);
        fields.Set(*p.pad, "_upgradeText", "#" + name + "Label");
        fields.Set(*p.pad, "_fillImage", "#" + name + "Fill");
        fields.Name(name, p.pad);
        return p;
    }

    Waypoint* MakeWaypoint(const std::string& name, glm::vec3 position, WaypointType type,
                           engine::GameObject* parent, float wait = 0.0f) {
        engine::GameObject* o = Child(name, parent);
        o->SetPosition(position);
        auto* w = o->AddComponent<Waypoint>();
        fields.Set(*w, "_type", engine::EnumRegistry::Name(type));
        fields.Set(*w, "_waitDuration", wait);
        fields.Name(name, w);
        return w;
    }

    // A pick-up area with its slots one metre apart along x.
    WorkerCollect* MakeCollectArea(const std::string& name, glm::vec3 position, int slots) {
        engine::GameObject* o = Child(name, level);
        o->SetPosition(position);
        Trigger(o, {static_cast<float>(slots) + 1.0f, 1.0f, 2.0f});
        auto* group = o->AddComponent<SlotWaypoint>();
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < slots; ++i) {
            const std::string slot = name + ".slot" + std::to_string(i);
            MakeWaypoint(slot, position + glm::vec3(static_cast<float>(i), 0, 0), WaypointType::Move, o);
            list.push_back("#" + slot);
        }
        fields.Set(*group, "_slots", list);
        auto* area = o->AddComponent<WorkerCollect>();
        fields.Name(name, area);
        return area;
    }

    struct Facility {
        TaskBehaviour* task = nullptr;
        engine::GameObject* purchase = nullptr;
        Pad activate;
        Pad upgrade;
        engine::TextLabel* money = nullptr;
        engine::TextLabel* counter = nullptr;
        engine::GameObject* structure = nullptr;
        engine::GameObject* entities = nullptr;
        std::vector<Waypoint*> line;
        std::vector<Waypoint*> path;
    };

    // A facility at x = `at` whose volume is 2 m square, with a line of `lineLength` places in front and
    // a path of the given waypoint kinds behind it. Its pads stand outside its volume.
    template <class T = TaskBehaviour>
    Facility MakeFacility(const std::string& name, float at, int lineLength,
                          const std::vector<WaypointType>& path, const nlohmann::json& data = {}) {
        Facility f;
        engine::GameObject* root = Child(name, level, {at, 0, 0});
        Trigger(root, {2.0f, 1.0f, 2.0f});
        f.purchase = Child(name + "Purchase", root);
        f.activate = MakePad<TaskActivate>(name + "Activate", {0, 0, -5}, f.purchase);
        f.upgrade = MakePad<TaskUpgrade>(name + "Upgrade", {3, 0, -5}, root);
        f.money = Child(name + "Money", f.purchase)->AddComponent<engine::TextLabel>();
        f.counter = Child(name + "Counter", root)->AddComponent<engine::TextLabel>();
        f.structure = Child(name + "Structure", root);
        f.entities = Child(name + "Entities", root);
        nlohmann::json line = nlohmann::json::array(), route = nlohmann::json::array();
        for (int i = 0; i < lineLength; ++i) {
            const std::string id = name + ".line" + std::to_string(i);
            f.line.push_back(
                MakeWaypoint(id, {at, 0, 2.0f + static_cast<float>(i)}, WaypointType::Move, root));
            line.push_back("#" + id);
        }
        for (std::size_t i = 0; i < path.size(); ++i) {
            const std::string id = name + ".path" + std::to_string(i);
            f.path.push_back(MakeWaypoint(id, {at + 1.0f + static_cast<float>(i), 0, 0}, path[i], root));
            route.push_back("#" + id);
        }
        f.task = root->AddComponent<T>();
        for (auto [id, object] :
             std::vector<std::pair<std::string, engine::Object*>>{{"purchase", f.purchase},
                                                                  {"money", f.money},
                                                                  {"counter", f.counter},
                                                                  {"structure", f.structure},
                                                                  {"entities", f.entities}})
            fields.Name(name + "." + id, object);
        fields.Set(*f.task, "PurchaseArea", "#" + name + ".purchase");
        fields.Set(*f.task, "ActivateArea", "#" + name + "Activate");
        fields.Set(*f.task, "UpgradeArea", "#" + name + "Upgrade");
        fields.Set(*f.task, "MoneyText", "#" + name + ".money");
        fields.Set(*f.task, "CounterText", "#" + name + ".counter");
        fields.Set(*f.task, "Structure", "#" + name + ".structure");
        fields.Set(*f.task, "EntitiesParent", "#" + name + ".entities");
        fields.Set(*f.task, "_entranceQueue", line);
        fields.Set(*f.task, "_waypoints", route);
        if (data.is_object())
            for (auto& [field, value] : data.items())
                fields.Set(*f.task, field, value);
        return f;
    }

    // A worker copied from the worker template, standing at the place given.
    Worker* MakeWorker(glm::vec3 position = {0, 0, 0}, WorkerState grade = WorkerState::Rookie) {
        engine::GameObject* o =
            scene->Instantiate(config->WorkerPrefab->Object(), nullptr, position, glm::identity<glm::quat>());
        Worker* worker = o->GetComponent<Worker>();
        worker->Upgrade(grade);
        return worker;
    }

    // Runs frames until the condition holds; false after the limit.
    template <class Fn> bool RunUntil(Fn&& done, int maxFrames = 600, float dt = kFrame) {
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

} // namespace tasks
