#include "level/LevelCheck.h"

#include "core/GameConfig.h"
#include "core/OreType.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "facilities/Ore.h"
#include "navigation/Worker.h"

#include <set>

namespace Kestrum {
namespace {

using engine::Component;
using engine::GameObject;
using engine::LoadError;

bool Is(const Component& c, const char* typeName) {
    const engine::TypeInfo* wanted = engine::TypeRegistry::Find(typeName);
    return wanted && c.Type() && c.Type()->IsA(*wanted);
}

std::vector<Component*> All(GameObject& root, const char* typeName) {
    std::vector<Component*> out;
    root.Visit([&](GameObject& o) {
        for (const auto& c : o.Components())
            if (Is(*c, typeName)) out.push_back(c.get());
        return true;
    });
    return out;
}

// Where an object sits in its file, as far as the hierarchy tells (instances' insides are approximate).
std::string PointerOf(const GameObject& o) {
    std::vector<std::size_t> path;
    for (const GameObject* g = &o; g->Parent(); g = g->Parent()) {
        const GameObject* p = g->Parent();
        for (std::size_t i = 0; i < p->ChildCount(); ++i)
            if (p->Child(i) == g) path.push_back(i);
    }
    std::string s = "/root";
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        s += "/children/" + std::to_string(*it);
    return s;
}

std::set<const engine::Object*> Refs(const Component& c, const std::string& field) {
    std::set<const engine::Object*> out;
    if (const engine::FieldInfo* f = c.Type() ? c.Type()->FindField(field) : nullptr)
        if (f->visitRefs) f->visitRefs(c, [&](std::size_t, const engine::Object* o) { out.insert(o); });
    return out;
}

void CheckConfig(const std::string& path, const Vantrel::Quarrow::GameConfig& g,
                 std::vector<LoadError>& errors) {
    auto err = [&](const std::string& field, const std::string& what) {
        errors.push_back({path, "/fields/" + field, what});
    };
    if (g.OrePrefabs.size() != 11)
        err("OrePrefabs", "expected 11 ore templates, one per ore kind in kind order");
    for (std::size_t i = 0; i < g.OrePrefabs.size(); ++i) {
        const Vantrel::Quarrow::Ore* ore = g.OrePrefabs[i].Get();
        if (!ore)
            err("OrePrefabs/" + std::to_string(i), "expected an ore template");
        else if (static_cast<std::size_t>(ore->Type) != i)
            err("OrePrefabs/" + std::to_string(i),
                "the template at position " + std::to_string(i) + " is of kind " +
                    engine::EnumRegistry::Name(ore->Type) + ", expected " +
                    engine::EnumRegistry::Name(static_cast<Vantrel::Quarrow::OreType>(i)));
    }
    if (g._workerMaterials.size() != 3)
        err("_workerMaterials", "expected 3 worker materials, one per miner grade");
    if (!g.WorkerPrefab) err("WorkerPrefab", "expected the worker template");
    if (!(g.PlayerUpgradeDuration > 0)) err("PlayerUpgradeDuration", "must be above 0");
    if (!(g.PlayerWorkerCapacity > 0)) err("PlayerWorkerCapacity", "must be above 0");
    if (!(g.WorkerMiningSpeed > 0)) err("WorkerMiningSpeed", "must be above 0");
    if (!(g.CrowdActorFollowSpeed > 0)) err("CrowdActorFollowSpeed", "must be above 0");
    if (g.CrowdMaxActors < g.PlayerWorkerCapacity)
        err("CrowdMaxActors", "must be at least PlayerWorkerCapacity");
}

void CheckLevel(const std::string& path, GameObject& root, std::vector<LoadError>& errors) {
    auto err = [&](const GameObject& o, const std::string& what) {
        errors.push_back({path, PointerOf(o), o.Name() + ": " + what});
    };
    const bool mining = !All(root, "TaskBehaviour").empty();

    // Waypoints agents walk must lie under a waypoint manager, on objects that are active in the data
    // (a manager takes in only what is active when it is created). Ore places are not walked.
    std::set<const engine::Object*> orePlaces;
    for (Component* c : All(root, "OreCollect")) {
        for (auto* o : Refs(*c, "_slots"))
            orePlaces.insert(o);
        for (auto* o : Refs(*c, "_diamondSlots"))
            orePlaces.insert(o);
    }
    for (Component* w : All(root, "Waypoint")) {
        if (orePlaces.count(w)) continue;
        bool covered = false;
        for (const GameObject* o = w->Owner(); o; o = o->Parent()) {
            if (!o->ActiveSelf()) break;
            for (const auto& c : o->Components())
                if (Is(*c, "WaypointManager")) covered = true;
            if (covered) break;
        }
        if (!covered) err(*w->Owner(), "waypoint not covered by any waypoint manager");
    }

    if (mining) {
        if (All(root, "PlayerBehaviour").empty()) err(root, "a mining level needs a player");
        if (All(root, "TutorialController").empty()) err(root, "a mining level needs a tutorial");
        if (All(root, "SpawnBehaviour").empty()) err(root, "a mining level needs a spawner");
    }
    for (Component* p : All(root, "PlayerBehaviour")) {
        std::size_t colliders = 0;
        p->Owner()->Visit([&](GameObject& o) {
            colliders += o.GetComponents<engine::Collider>().size();
            return true;
        });
        if (colliders != 1)
            err(*p->Owner(), "the player needs exactly one collider (found " + std::to_string(colliders) +
                                 "): each collider pays pads on its own");
    }
    for (Component* s : All(root, "SpawnBehaviour")) {
        const auto durations = s->Type()->Read(*s, "_speedUpgradeDurations");
        const auto costs = s->Type()->Read(*s, "_speedUpgradeCosts");
        if (durations.is_array() && costs.is_array() && durations.size() < costs.size() + 1)
            err(*s->Owner(), "the spawner has " + std::to_string(costs.size() + 1) + " speed levels but " +
                                 std::to_string(durations.size()) + " spawn durations");
    }
    std::set<const engine::Object*> mineAreas;
    for (Component* m : All(root, "MineBehaviour"))
        for (const engine::TypeInfo* t = m->Type(); t; t = t->base)
            for (const auto& f : t->fields)
                if (f.visitRefs)
                    f.visitRefs(*m, [&](std::size_t, const engine::Object* o) {
                        if (auto* c = dynamic_cast<const Component*>(o); c && Is(*c, "OreCollect"))
                            mineAreas.insert(c);
                    });
    for (Component* a : All(root, "OreCollect")) {
        if (Refs(*a, "_slots").empty()) err(*a->Owner(), "an output area needs at least one ore place");
        if (mineAreas.count(a) && Refs(*a, "_diamondSlots").empty())
            err(*a->Owner(), "a mine's output area needs at least one gem place");
    }
    for (Component* r : All(root, "RefineryBehaviour")) {
        const auto length = r->Type()->Read(*r, "Length");
        const auto convert = r->Type()->Read(*r, "ConvertLength");
        if (length.is_number() && convert.is_number() && !(convert.get<float>() < length.get<float>()))
            err(*r->Owner(), "ConvertLength must be below Length, or nothing is ever refined");
        // Pieces move against the belt's forward axis, in its own frame: only a belt whose forward points
        // towards falling local depth carries them on to ConvertLength and Length.
        const auto speed = r->Type()->Read(*r, "Speed");
        for (const engine::Object* o : Refs(*r, "_conveyorBelt"))
            if (auto* belt = dynamic_cast<const GameObject*>(o); belt && speed.is_number()) {
                const float depthPerSecond = -speed.get<float>() * belt->Forward().z;
                if (!(depthPerSecond > 0.0f))
                    err(*r->Owner(), "the belt carries pieces away from its end: with this Speed and the "
                                     "belt's rotation their local depth never grows");
            }
    }
    // A new player stands at the origin: a volume there would act before the player has moved.
    root.Visit([&](GameObject& o) {
        for (auto* c : o.GetComponents<engine::Collider>()) {
            if (!c->IsTrigger || c->AttachedBody()) continue;
            const glm::vec3 p = o.TransformPoint(c->Center);
            const engine::ShapeDesc d = c->Shape();
            const glm::vec2 half =
                d.kind == engine::ShapeDesc::Kind::Box ? d.halfExtents : glm::vec2(d.radius);
            if (std::abs(p.x) <= half.x && std::abs(p.z) <= half.y &&
                o.GetComponentInParent<engine::Rigidbody>() == nullptr) {
                bool player = false;
                for (const GameObject* g = &o; g; g = g->Parent())
                    for (const auto& pc : g->Components())
                        if (Is(*pc, "PlayerBehaviour")) player = true;
                if (!player) err(o, "a trigger volume covers the level's origin, where a new player stands");
            }
        }
        return true;
    });
}

} // namespace

std::vector<LoadError> CheckLevels(engine::AssetDatabase& db) {
    std::vector<LoadError> errors;
    for (const auto& [path, asset] : db.Assets())
        if (auto* g = dynamic_cast<const Vantrel::Quarrow::GameConfig*>(asset)) CheckConfig(path, *g, errors);
    for (const auto& [path, root] : db.Templates()) {
        bool level = false;
        for (const auto& c : root->Components())
            if (Is(*c, "LevelBehaviour")) level = true;
        if (level) CheckLevel(path, *root, errors);
    }
    return errors;
}

} // namespace Kestrum
