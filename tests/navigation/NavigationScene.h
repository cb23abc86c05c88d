#pragma once

#include "support/DataFields.h"
#include "support/SceneFixture.h"

#include "engine/Settings.h"
#include "engine/math/Math.h"
#include "engine/store/SettingsStore.h"
#include "facilities/OreTypes.h"
#include "navigation/Agent.h"
#include "navigation/NavigationTypes.h"
#include "navigation/OverlapWaypoint.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Waypoint.h"
#include "navigation/WaypointManager.h"

#include <string>
#include <vector>

namespace nav {

using namespace Vantrel::Quarrow;

// A free listener on a class-level event for the length of a test (free listeners have no owner that the
// scene could outlive, so they must be taken off again).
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

// A level object holding waypoints that are laid out while it is hidden (so that groups and the manager
// see their data when they wake), and agents that walk them at a fixed frame time.
class NavigationScene : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        RegisterNavigationTypes();
        RegisterOreTypes();
        engine::Settings::SetStore(engine::SettingsStore::InMemory());
        level = scene->CreateObject("Level");
        level->SetActive(false);
    }

    template <class W = Waypoint>
    W* AddWaypoint(const std::string& name, glm::vec3 position, WaypointType type = WaypointType::Move,
                   float wait = 0.0f, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = scene->CreateObject(name, parent ? parent : level);
        o->SetPosition(position);
        auto* w = o->AddComponent<W>();
        fields.Set(*w, "_type", engine::EnumRegistry::Name(type));
        fields.Set(*w, "_waitDuration", wait);
        fields.Name(name, w);
        return w;
    }

    // A group whose slots are its children, one metre apart along x.
    SlotWaypoint* AddGroup(const std::string& name, glm::vec3 position, int slots,
                           WaypointType type = WaypointType::Move) {
        auto* group = AddWaypoint<SlotWaypoint>(name, position, type);
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < slots; ++i) {
            const std::string slot = name + "." + std::to_string(i);
            AddWaypoint(slot, position + glm::vec3(static_cast<float>(i), 0.0f, 0.0f), WaypointType::Move,
                        0.0f, &group->Object());
            list.push_back("#" + slot);
        }
        fields.Set(*group, "_slots", list);
        return group;
    }

    // Shows the level and puts its manager on it, which takes in every waypoint now active.
    WaypointManager* OpenLevel() {
        level->SetActive(true);
        return level->AddComponent<WaypointManager>();
    }

    template <class A = Agent>
    A* AddAgent(const std::string& name, glm::vec3 position, float moveSpeed = 2.0f,
                float turnSpeed = 1000.0f) {
        engine::GameObject* o = scene->CreateObject(name);
        o->SetPosition(position);
        auto* a = o->AddComponent<A>();
        a->MoveSpeed = moveSpeed;
        a->TurnSpeed = turnSpeed;
        return a;
    }

    static std::vector<engine::Ref<Waypoint>> Path(std::initializer_list<Waypoint*> waypoints) {
        std::vector<engine::Ref<Waypoint>> out;
        for (Waypoint* w : waypoints)
            out.emplace_back(w);
        return out;
    }

    // Runs frames until the condition holds; false after the limit.
    template <class Fn> bool RunUntil(Fn&& done, int maxFrames = 2000, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            scene->Frame(dt);
        }
        return done();
    }

    engine::GameObject* level = nullptr;
    DataFields fields;
};

} // namespace nav
