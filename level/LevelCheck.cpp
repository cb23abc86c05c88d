/*
 * Inspects a database's game config assets and level templates and returns the problems as a list,
 * each entry with the path, a pointer into the data and a sentence on what is wrong. CheckData
 * loads everything and puts the loading errors first; CheckLevels works on what the database
 * already holds and passes each config and level to its own check. The level check finds
 * components by registered type name and reads many fields by name, so these strings must follow a
 * rename. For placement, each facility is reduced to footprints on the x-z plane, which are
 * compared pair by pair and then tested against a grid of ground the player can walk.
 */
#include "level/LevelCheck.h"

#include "core/GameConfig.h"
#include "core/OreType.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "core/Ore.h"
#include "navigation/Worker.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace Kestrum {
namespace {

using engine::Component;
using engine::GameObject;
using engine::LoadError;

// A type name that is not registered, or a component without a type, gives false instead of
// failing. Callers that got a component through this test may use its Type() without a null check.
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
    // The indices are gathered from the object upwards and then written in reverse, root first.
    // The third child of the root's second child becomes /root/children/1/children/2, and the root
    // itself stays /root.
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

// An empty result can mean that the field holds no references, that it is not a reference field or
// that the type has no field of this name. Being a set, it counts an object referenced twice only
// once.
std::set<const engine::Object*> Refs(const Component& c, const std::string& field) {
    std::set<const engine::Object*> out;
    if (const engine::FieldInfo* f = c.Type() ? c.Type()->FindField(field) : nullptr)
        if (f->visitRefs) f->visitRefs(c, [&](std::size_t, const engine::Object* o) { out.insert(o); });
    return out;
}

// A footprint on the ground, as the world's axes bound it.
struct Footprint {
    // In these vectors y holds the world's z. Add only ever widens the bounds, so a default
    // footprint keeps the origin inside it; one that must not include the origin has to be seeded
    // with a point of its own first.
    glm::vec2 min{0.0f}, max{0.0f};
    void Add(glm::vec3 p) {
        min = glm::min(min, glm::vec2(p.x, p.z));
        max = glm::max(max, glm::vec2(p.x, p.z));
    }
};

// The local box's corners taken through the object's transform, so that scale and rotation count.
Footprint BoxFootprint(const GameObject& o, glm::vec3 center, glm::vec3 size, float* top = nullptr) {
    Footprint f;
    // Seeded with the transformed centre, which lies inside the box, so that the zero defaults do
    // not stretch the footprint to the world's origin.
    f.min = f.max = glm::vec2(o.TransformPoint(center).x, o.TransformPoint(center).z);
    float highest = -1e9f;
    // The three low bits of i choose the side on x, y and z: i = 5 is binary 101 and gives +x, -y,
    // +z. All eight corners are needed because a tilted box can have any of them outermost or
    // highest.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner =
            center + size * glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        const glm::vec3 w = o.TransformPoint(corner);
        f.Add(w);
        highest = std::max(highest, w.y);
    }
    if (top) *top = highest;
    return f;
}

// How far two footprints reach into each other along the shallower axis; 0 when they only touch.
float Overlap(const Footprint& a, const Footprint& b) {
    // Footprints from (0,0) to (4,4) and from (3,1) to (6,3) give a depth of (4,3) - (3,1) =
    // (1,2), so the result is 1. A gap on either axis makes that component negative, and the outer
    // max turns it into 0.
    const glm::vec2 depth = glm::min(a.max, b.max) - glm::max(a.min, b.min);
    return std::max(0.0f, std::min(depth.x, depth.y));
}

// The object itself counts as well as its ancestors, so a child of a moving body is treated as
// moving too.
bool UnderBody(const GameObject& o) {
    for (const GameObject* g = &o; g; g = g->Parent())
        if (g->GetComponent<engine::Rigidbody>()) return true;
    return false;
}

// The object pointer is borrowed from the level's tree, which must outlive the volume.
struct Volume {
    const GameObject* object;
    Footprint footprint;
    bool round = false; // the ellipse inside the footprint
};

// Exact for an ellipse on the world's axes: scaled to a unit circle, the box stays a box.
bool EllipseMeetsBox(const Footprint& ellipse, const Footprint& box) {
    const glm::vec2 centre = (ellipse.min + ellipse.max) * 0.5f;
    // The lower bound on the radii keeps a flat ellipse from causing a division by zero.
    const glm::vec2 radii = glm::max((ellipse.max - ellipse.min) * 0.5f, glm::vec2(1e-4f));
    // Clamping finds the box's nearest point on each axis separately, which still holds after
    // scaling by the radii. With centre (0,0), radii (2,1) and a box from (1.5,0.8) to (3,2), d is
    // (0.75,0.8) and its square 1.2025: no contact, although the two footprints overlap.
    const glm::vec2 nearest = glm::clamp(centre, box.min, box.max);
    const glm::vec2 d = (nearest - centre) / radii;
    return glm::dot(d, d) < 1.0f;
}

// What a facility places on the ground: the trigger volumes that act when stood on, and the models that
// would hide them. Flat markings (planes, rings, anything no higher than a pad's paint) hide nothing.
struct FacilityParts {
    const GameObject* root;
    std::vector<Volume> triggers, models;
};

// Gathers the parts from the whole subtree of the facility, so volumes and models on nested
// children count as the facility's own.
FacilityParts PartsOf(GameObject& facility) {
    // Compared with a model's highest world y, so it is a height above y = 0 and not the model's
    // own thickness.
    constexpr float kMarkingHeight = 0.08f;
    FacilityParts parts{&facility, {}, {}};
    facility.Visit([&](GameObject& o) {
        if (UnderBody(o)) return true; // a moving character goes where it likes
        for (auto* c : o.GetComponents<engine::Collider>()) {
            if (!c->IsTrigger) continue;
            const engine::ShapeDesc d = c->Shape();
            // A circle takes its radius from the shape and is stored as the square around it,
            // marked round. Of the other kinds only box colliders are taken, with their corners
            // run through the transform.
            if (d.kind == engine::ShapeDesc::Kind::Circle) {
                const glm::vec3 p = o.TransformPoint(c->Center);
                parts.triggers.push_back(
                    {&o, {{p.x - d.radius, p.z - d.radius}, {p.x + d.radius, p.z + d.radius}}, true});
            } else if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
                parts.triggers.push_back({&o, BoxFootprint(o, box->Center, box->Size)});
            }
        }
        for (auto* m : o.GetComponents<engine::MeshRenderer>()) {
            if (m->Mesh == "Plane" || m->Mesh == "Ring") continue;
            float top = 0.0f;
            // Takes the mesh as one unit wide around the object's origin, so the object's scale
            // gives the size. Anything but a cube is then treated as the ellipse inside its
            // footprint.
            const Footprint f = BoxFootprint(o, glm::vec3(0.0f), glm::vec3(1.0f), &top);
            if (top > kMarkingHeight) parts.models.push_back({&o, f, m->Mesh != "Cube"});
        }
        return true;
    });
    return parts;
}

// A null volume means that no contact was found. Both pointers lead into the vectors that were
// compared, so a contact must be used before those vectors change or go away.
struct Contact {
    const Volume* volume = nullptr;
    const Volume* other = nullptr;
    float depth = 0.0f;
};

// The deepest reach of one of the volumes into one of the others, past a touch.
Contact DeepestOverlap(const std::vector<Volume>& volumes, const std::vector<Volume>& others) {
    constexpr float kTouch = 0.01f;
    Contact deepest;
    // A pair must beat both the touch tolerance and the deepest pair so far, so on equal depth the
    // first one found stays. The cheap rectangle test comes first; a round volume must then also
    // meet the other's rectangle with its ellipse.
    for (const Volume& v : volumes)
        for (const Volume& w : others)
            if (const float d = Overlap(v.footprint, w.footprint);
                d > std::max(kTouch, deepest.depth) &&
                (!v.round || EllipseMeetsBox(v.footprint, w.footprint)) &&
                (!w.round || EllipseMeetsBox(w.footprint, v.footprint)))
                deepest = {&v, &w, d};
    return deepest;
}

// Where the player can walk when every building stands: a grid over the ground whose cells lie further
// than the player's radius from any solid collider, flooded from where a new player stands.
class WalkableGround {
public:
    WalkableGround(GameObject& root, float radius) {
        // Describes a collider on the ground plane: axis is the direction of its local x axis
        // there, and half is measured along that axis and its perpendicular.
        struct Solid {
            glm::vec2 centre, half, axis;
            float radius; // a circle when above 0
        };
        std::vector<Solid> solids;
        Footprint all;
        // Starting from the origin guarantees that the flood's starting cell lies inside the grid,
        // even when all colliders stand far to one side.
        all.min = all.max = glm::vec2(0.0f);
        root.Visit([&](GameObject& o) {
            if (UnderBody(o)) return true;
            for (auto* c : o.GetComponents<engine::Collider>()) {
                const engine::ShapeDesc d = c->Shape();
                const glm::vec3 p = o.TransformPoint(c->Center);
                const glm::vec2 centre(p.x, p.z);
                // Half the diagonal covers a box at whatever angle it is turned, so the bounds
                // need no corners.
                const float reach =
                    d.kind == engine::ShapeDesc::Kind::Circle ? d.radius : glm::length(d.halfExtents);
                all.Add({p.x - reach, 0, p.z - reach});
                all.Add({p.x + reach, 0, p.z + reach});
                // Triggers do not block the way, but they are skipped only after widening the
                // bounds: a volume outside all solids must still lie on the grid, or it could
                // never be reached.
                if (c->IsTrigger) continue;
                // Transforming a point one unit along local x shows how the object is turned on
                // the ground. If that direction has no horizontal part, normalizing it would
                // divide by zero, so the world's x axis is used.
                const glm::vec3 x = o.TransformPoint(c->Center + glm::vec3(1, 0, 0)) - p;
                const glm::vec2 axis = glm::length(glm::vec2(x.x, x.z)) > 0.0f
                                           ? glm::normalize(glm::vec2(x.x, x.z))
                                           : glm::vec2(1, 0);
                solids.push_back({centre, d.halfExtents, axis,
                                  d.kind == engine::ShapeDesc::Kind::Circle ? d.radius : 0.0f});
            }
            return true;
        });
        // The margin of 2 on each side leaves room to walk around the outermost solids. For bounds
        // from -10 to 10 the origin is -12 and the width 24 / 0.25 + 1 = 97 cells. These members
        // must be set before Centre, Index or Cell is called.
        origin_ = all.min - 2.0f;
        width_ = static_cast<int>((all.max.x - all.min.x + 4.0f) / kCell) + 1;
        depth_ = static_cast<int>((all.max.y - all.min.y + 4.0f) / kCell) + 1;
        std::vector<std::uint8_t> blocked(static_cast<std::size_t>(width_) * depth_, 0);
        for (int z = 0; z < depth_; ++z)
            for (int x = 0; x < width_; ++x) {
                const glm::vec2 c = Centre(x, z);
                for (const Solid& s : solids) {
                    const glm::vec2 d = c - s.centre;
                    // For a box, the offset is turned into the box's own axes, and what exceeds
                    // the half extents is the distance, 0 inside. With half extents (1,1), a cell
                    // centre at (1.3,0.5) in that frame exceeds them by (0.3,0), so the gap is 0.3
                    // and a player of radius 0.4 cannot stand there.
                    const float gap =
                        s.radius > 0.0f
                            ? glm::length(d) - s.radius
                            : glm::length(
                                  glm::max(glm::abs(glm::vec2(glm::dot(d, s.axis),
                                                              glm::dot(d, glm::vec2(-s.axis.y, s.axis.x)))) -
                                               s.half,
                                           glm::vec2(0.0f)));
                    if (gap < radius) {
                        blocked[Index(x, z)] = 1;
                        break;
                    }
                }
            }
        reached_.assign(blocked.size(), 0);
        const glm::ivec2 start = Cell({0.0f, 0.0f});
        std::vector<glm::ivec2> open{start};
        // The starting cell is marked without asking whether it is blocked, since the player is
        // placed there in any case.
        reached_[Index(start.x, start.y)] = 1;
        while (!open.empty()) {
            const glm::ivec2 c = open.back();
            open.pop_back();
            // Only the four side neighbours are tried, so the flood cannot slip diagonally between
            // two blocked cells that meet at a corner. Cells are marked when pushed, which keeps
            // each from entering the stack twice.
            for (const glm::ivec2 step :
                 {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                const glm::ivec2 n = c + step;
                if (n.x < 0 || n.y < 0 || n.x >= width_ || n.y >= depth_) continue;
                const std::size_t i = Index(n.x, n.y);
                if (blocked[i] || reached_[i]) continue;
                reached_[i] = 1;
                open.push_back(n);
            }
        }
    }

    // The player can stand somewhere inside the footprint.
    bool Reaches(const Footprint& f) const {
        // Converts the footprint to a range of cells and cuts it to the grid. One reached cell is
        // enough, and cells that the footprint's edge only partly covers count too.
        const glm::ivec2 a = Cell(f.min), b = Cell(f.max);
        for (int z = std::max(0, a.y); z <= std::min(depth_ - 1, b.y); ++z)
            for (int x = std::max(0, a.x); x <= std::min(width_ - 1, b.x); ++x)
                if (reached_[Index(x, z)]) return true;
        return false;
    }

private:
    static constexpr float kCell = 0.25f;
    // The floor matters for points just outside the grid: -0.1 / 0.25 is -0.4 and must become cell
    // -1, where plain truncation would give cell 0.
    glm::ivec2 Cell(glm::vec2 p) const { return glm::ivec2(glm::floor((p - origin_) / kCell)); }
    glm::vec2 Centre(int x, int z) const { return origin_ + (glm::vec2(x, z) + 0.5f) * kCell; }
    std::size_t Index(int x, int z) const { return static_cast<std::size_t>(z) * width_ + x; }

    glm::vec2 origin_{0.0f};
    int width_ = 0, depth_ = 0;
    std::vector<std::uint8_t> reached_;
};

std::string Metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", static_cast<double>(m));
    return text;
}

void CheckConfig(const std::string& path, const Vantrel::Quarrow::GameConfig& g,
                 std::vector<LoadError>& errors) {
    auto err = [&](const std::string& field, const std::string& what) {
        errors.push_back({path, "/fields/" + field, what});
    };
    if (g.OrePrefabs.size() != 11)
        err("OrePrefabs", "expected 11 ore templates, one per ore kind in kind order");
    // An ore template's position must equal the numeric value of its kind, so reordering either
    // the list or the enum shows up here. The loop covers the entries present even if the count is
    // wrong, and an empty entry is reported before its kind is read.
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
    // Written as a negated comparison because, in a floating-point field, NaN fails it too; a test
    // for "at most 0" would let NaN pass.
    if (!(g.PlayerUpgradeDuration > 0)) err("PlayerUpgradeDuration", "must be above 0");
    if (!(g.PlayerWorkerCapacity > 0)) err("PlayerWorkerCapacity", "must be above 0");
    if (!(g.WorkerMiningSpeed > 0)) err("WorkerMiningSpeed", "must be above 0");
    if (!(g.CrowdActorFollowSpeed > 0)) err("CrowdActorFollowSpeed", "must be above 0");
    if (g.CrowdMaxActors < g.PlayerWorkerCapacity)
        err("CrowdMaxActors", "must be at least PlayerWorkerCapacity");
}

// Each rule adds its own errors and the check goes on, so one run can report several problems of
// the same level.
void CheckLevel(const std::string& path, GameObject& root, std::vector<LoadError>& errors) {
    auto err = [&](const GameObject& o, const std::string& what) {
        errors.push_back({path, PointerOf(o), o.Name() + ": " + what});
    };
    // Having at least one facility of this type is what makes a level a mining level. Without one,
    // a missing player, tutorial or spawner is no error, though those that are present are still
    // checked.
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
        // Climbs from the waypoint to the root and stops at the first inactive object before
        // looking at its components. A manager on or above an inactive object therefore does not
        // cover the waypoint.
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
        // Counts colliders on the player and on everything below it, triggers included.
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
        // The base speed is a level of its own, so there is one more level than there are costs: 4
        // costs make 5 levels and need 5 durations. Spare durations are accepted, and the rule is
        // skipped if either field is not an array.
        if (durations.is_array() && costs.is_array() && durations.size() < costs.size() + 1)
            err(*s->Owner(), "the spawner has " + std::to_string(costs.size() + 1) + " speed levels but " +
                                 std::to_string(durations.size()) + " spawn durations");
    }
    std::set<const engine::Object*> mineAreas;
    // Collects the output areas that mines point to through whatever reference field they use,
    // going up the base types so that inherited fields count as well. Only these areas must offer
    // gem places below.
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
        // Equal lengths are reported too, since conversion has to come strictly before the end of
        // the belt.
        if (length.is_number() && convert.is_number() && !(convert.get<float>() < length.get<float>()))
            err(*r->Owner(), "ConvertLength must be below Length, or nothing is ever refined");
        // Pieces move against the belt's forward axis, in its own frame: only a belt whose forward points
        // towards falling local depth carries them on to ConvertLength and Length.
        const auto speed = r->Type()->Read(*r, "Speed");
        for (const engine::Object* o : Refs(*r, "_conveyorBelt"))
            if (auto* belt = dynamic_cast<const GameObject*>(o); belt && speed.is_number()) {
                // With Speed 2, a belt whose forward z is -1 gives +2 per second and passes, while
                // +1 gives -2 and is reported. A belt lying exactly sideways gives 0 and is
                // reported as well.
                const float depthPerSecond = -speed.get<float>() * belt->Forward().z;
                if (!(depthPerSecond > 0.0f))
                    err(*r->Owner(), "the belt carries pieces away from its end: with this Speed and the "
                                     "belt's rotation their local depth never grows");
            }
    }
    // Volumes of different facilities must lie apart: overlapping ones act together (one step pays two
    // pads), and one under another facility's model cannot be seen or reached.
    std::vector<FacilityParts> facilities;
    // A facility is what has a volume to stand in; markers, rocks and trees are not.
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        if (FacilityParts parts = PartsOf(*root.Child(i)); !parts.triggers.empty())
            facilities.push_back(std::move(parts));
    // Runs over ordered pairs because lying under a model works one way only: a's volume under b's
    // model differs from b's under a's. Overlap between triggers is mutual, so i < j reports it
    // once.
    for (std::size_t i = 0; i < facilities.size(); ++i)
        for (std::size_t j = 0; j < facilities.size(); ++j) {
            if (i == j) continue;
            const FacilityParts& a = facilities[i];
            const FacilityParts& b = facilities[j];
            auto report = [&](const Contact& c, const char* how) {
                err(*a.root, "the trigger volume of " + c.volume->object->Name() + " " + how + " " +
                                 c.other->object->Name() + " of " + b.root->Name() + " (" +
                                 PointerOf(*b.root) + ") by " + Metres(c.depth) + "; move them apart");
            };
            if (i < j)
                if (const Contact c = DeepestOverlap(a.triggers, b.triggers); c.volume)
                    report(c, "overlaps the trigger volume of");
            if (const Contact c = DeepestOverlap(a.triggers, b.models); c.volume) report(c, "lies under");
        }
    // Solid colliders must leave a way to every volume: with every building standing, the player walks
    // from where a new game starts to somewhere inside each one.
    if (!All(root, "PlayerBehaviour").empty()) {
        // Takes the largest radius found among the players' colliders, so the ground is judged for
        // the widest one.
        float radius = 0.0f;
        for (Component* p : All(root, "PlayerBehaviour"))
            p->Owner()->Visit([&](GameObject& o) {
                for (auto* c : o.GetComponents<engine::Collider>())
                    radius = std::max(radius, c->Shape().radius);
                return true;
            });
        const WalkableGround ground(root, radius);
        for (const FacilityParts& f : facilities)
            for (const Volume& v : f.triggers)
                if (!ground.Reaches(v.footprint))
                    err(*f.root, "the trigger volume of " + v.object->Name() +
                                     " cannot be reached: solid colliders close every way to it");
    }
    // A new player stands at the origin: a volume there would act before the player has moved.
    root.Visit([&](GameObject& o) {
        for (auto* c : o.GetComponents<engine::Collider>()) {
            if (!c->IsTrigger || c->AttachedBody()) continue;
            const glm::vec3 p = o.TransformPoint(c->Center);
            const engine::ShapeDesc d = c->Shape();
            const glm::vec2 half =
                d.kind == engine::ShapeDesc::Kind::Box ? d.halfExtents : glm::vec2(d.radius);
            // The bounds are inclusive: a volume centred at x = 1.5 with a half width of 1.5 just
            // touches the origin and is reported if z fits too. A circle is tested by the square
            // around it.
            if (std::abs(p.x) <= half.x && std::abs(p.z) <= half.y &&
                o.GetComponentInParent<engine::Rigidbody>() == nullptr) {
                // The player's own triggers are exempt, as they belong to the object that stands
                // at the origin.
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

// A template counts as a level only if its root object carries the level component; one found
// deeper in the tree does not make it a level.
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

std::vector<LoadError> CheckData(engine::AssetDatabase& db) {
    // Loading has to come first: both the error list and the checks that follow draw on what the
    // database holds at that moment.
    db.LoadEverything();
    std::vector<LoadError> errors = db.Errors();
    for (auto& e : CheckLevels(db))
        errors.push_back(std::move(e));
    return errors;
}

} // namespace Kestrum
