// What stops the character stays where it is at every level of every facility of the default level, and no
// facility's building lets the character in at any level: a school's room, where the recruits sit at their
// desks, a refinery's floor among its machines, a stand or a hut. A school's doors let workers through, who
// walk their ways, but not the character's body.
#include "support/BuildingBody.h"
#include "support/GameSceneLoad.h"

#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "facilities/TaskBehaviour.h"
#include "player/PlayerBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A collider's outline seen from above, in world x and z: a box given by its centre, half sizes
// and the direction of its own x axis, or a circle.
struct Solid {
    glm::vec2 centre, half, axis;
    float radius; // a circle when above 0
    // Compares within 1e-4, so rounding differences between two loads do not make an unmoved part
    // look moved. std::find relies on this operator.
    bool operator==(const Solid& o) const {
        return glm::all(glm::epsilonEqual(centre, o.centre, 1e-4f)) &&
               glm::all(glm::epsilonEqual(half, o.half, 1e-4f)) &&
               glm::all(glm::epsilonEqual(axis, o.axis, 1e-4f)) && std::abs(radius - o.radius) < 1e-4f;
    }
    // The distance from `p` to the outline. Inside a circle it is negative, inside a box it is 0.
    // For a box with half sizes (2, 1) on the x axis, a point (5, 5) from the centre leaves (3,
    // 4), a gap of 5.
    float Gap(glm::vec2 p) const {
        const glm::vec2 d = p - centre;
        if (radius > 0.0f) return glm::length(d) - radius;
        // Projects the offset on the box's own two axes, which turns it into the box's frame; this
        // needs `axis` to be of unit length.
        const glm::vec2 local(glm::dot(d, axis), glm::dot(d, glm::vec2(-axis.y, axis.x)));
        return glm::length(glm::max(glm::abs(local) - half, glm::vec2(0.0f)));
    }
};

// Drops the height and keeps the ground outline.
Solid SolidOf(const engine::Collider& c) {
    const engine::GameObject& o = *c.Owner();
    const engine::ShapeDesc d = c.Shape();
    const glm::vec3 p = o.TransformPoint(c.Center);
    // Transforming a point one unit along local x and subtracting the centre leaves only the
    // direction, with rotation and scale; normalizing below removes the scale.
    const glm::vec3 x = o.TransformPoint(c.Center + glm::vec3(1, 0, 0)) - p;
    return {{p.x, p.z},
            d.halfExtents,
            glm::normalize(glm::vec2(x.x, x.z)),
            d.kind == engine::ShapeDesc::Kind::Circle ? d.radius : 0.0f};
}

// Load opens the level afresh at a chosen facility level, and Solids then reads what blocks the
// way in it.
class SolidAtEveryLevel : public GameSceneLoad {
protected:
    // Every facility bought, every one at the given level (or its last).
    void Load(int level) {
        // A test calls Load several times, so the previous scene is destroyed first and the active
        // scene pointer cleared before a new one opens.
        scene.reset();
        engine::Scene::SetActive(nullptr);
        // A fresh store each time, so nothing saved at the previous level carries over.
        auto s = engine::SettingsStore::InMemory();
        s->SetInt("Tier", 6);
        s->SetInt("Tutorial", 19);
        s->SetInt("DiamondFoundDiamond", 1);
        for (int i = 0; i < 6; ++i)
            s->SetInt("TaskLevel" + std::to_string(i), level);
        // Refineries are only switched on; the level goes to the two spawners.
        for (int i = 0; i < 2; ++i) {
            s->SetInt("RefineryActive" + std::to_string(i), 1);
            s->SetInt("SpawnLevel" + std::to_string(i), level);
            s->SetInt("SpawnSpeed" + std::to_string(i), level);
        }
        s->SetFloat("PlayerPosX", 0.0f);
        s->SetFloat("PlayerPosZ", -10.0f);
        Open(std::move(s));
        Frames(240);
    }

    // The solid colliders that are shown, by the facility (a child of the level) they belong to.
    std::map<std::string, std::vector<Solid>> Solids() const {
        std::map<std::string, std::vector<Solid>> out;
        for (engine::Collider* c : scene->FindObjectsOfType<engine::Collider>()) {
            // Triggers do not stop a body, and anything under a Rigidbody, such as the player, is
            // not part of a facility's fixed outline.
            if (c->IsTrigger || c->Owner()->GetComponentInParent<engine::Rigidbody>()) continue;
            const engine::GameObject* facility = c->Owner();
            // Climbs until the parent is the root: a desk in a room in a school under the level
            // ends at the school.
            while (facility->Parent() && facility->Parent()->Parent())
                facility = facility->Parent();
            out[facility->Name()].push_back(SolidOf(*c));
        }
        return out;
    }
};

// Level 1 is the baseline. Higher levels may add solid parts, but each part of the baseline must
// still be found in the same place.
TEST_F(SolidAtEveryLevel, EveryFacilityKeepsItsSolidPartsAtEveryLevel) {
    Load(1);
    const auto first = Solids();
    // An empty baseline would let the loops below pass without checking anything.
    ASSERT_GE(first.size(), 6u);
    for (int level = 2; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Load(level);
        const auto now = Solids();
        for (const auto& [facility, solids] : first) {
            // Stops here if the facility is missing, since `now.at` below would throw.
            ASSERT_TRUE(now.count(facility)) << facility << " lost every solid part";
            for (const Solid& s : solids)
                EXPECT_NE(std::find(now.at(facility).begin(), now.at(facility).end(), s),
                          now.at(facility).end())
                    << facility << ": the solid part at (" << s.centre.x << ", " << s.centre.y << ") is gone";
        }
    }
}

// Flooded from the open ground round a facility, the places the character's body fits never lie inside its
// building as it is drawn.
TEST_F(SolidAtEveryLevel, NoFacilitysBuildingLetsTheCharacterInAtAnyLevel) {
    constexpr float kCell = 0.1f;
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Load(level);
        const auto* player = scene->FindObjectOfType<Vantrel::Quarrow::PlayerBehaviour>();
        // The body is treated as a circle of this radius: its centre may be wherever every gap is
        // at least that wide.
        const float radius = player->Object().GetComponent<engine::CapsuleCollider>()->Radius;
        // Parts of all facilities are pooled, because a neighbour's wall can also block the ground
        // round this one.
        std::vector<Solid> solids;
        for (const auto& [facility, list] : Solids())
            solids.insert(solids.end(), list.begin(), list.end());
        int facilities = 0;
        for (const engine::GameObject* facility : Facilities(*scene)) {
            const std::vector<BuildingPart> body = BuildingBody(*facility);
            if (body.empty()) continue;
            ++facilities;
            SCOPED_TRACE(facility->Name());
            glm::vec2 bodyLo(1e9f), bodyHi(-1e9f);
            for (const BuildingPart& part : body) {
                // The half diagonal covers a part however it is turned: half sizes (3, 4) give 5
                // on every side.
                const float reach = glm::length(part.half);
                bodyLo = glm::min(bodyLo, part.centre - reach);
                bodyHi = glm::max(bodyHi, part.centre + reach);
            }
            // The ground round it to three metres out, flooded from its edge.
            const glm::vec2 lo = bodyLo - 3.0f;
            // The 6 is three metres on both sides: a building 10 wide gives about 160 cells.
            const int w = static_cast<int>((bodyHi.x - bodyLo.x + 6.0f) / kCell);
            const int h = static_cast<int>((bodyHi.y - bodyLo.y + 6.0f) / kCell);
            // The middle of a cell: cell (0, 0) is tested at `lo` plus 0.05 on both axes.
            auto centre = [&](int x, int z) { return lo + (glm::vec2(x, z) + 0.5f) * kCell; };
            // Keeps only solids whose enclosing circle, widened by the body's radius, can touch
            // the grid, which shortens the test made for each cell.
            std::vector<const Solid*> near;
            for (const Solid& solid : solids)
                if (glm::length(solid.centre - glm::clamp(solid.centre, lo, lo + glm::vec2(w, h) * kCell)) <
                    glm::length(solid.half) + solid.radius + radius + 0.01f)
                    near.push_back(&solid);
            // One byte per cell, row by row; 0 is free ground not reached yet.
            std::vector<std::uint8_t> state(static_cast<std::size_t>(w) * h, 0); // 1 blocked, 2 reached
            for (int z = 0; z < h; ++z)
                for (int x = 0; x < w; ++x)
                    for (const Solid* solid : near)
                        if (solid->Gap(centre(x, z)) < radius) {
                            state[z * w + x] = 1;
                            break;
                        }
            std::vector<glm::ivec2> open;
            // Every free cell on the four edges is a start. Cells are marked as they are pushed,
            // so a corner seen by both loops enters once.
            for (int x = 0; x < w; ++x)
                for (int z : {0, h - 1})
                    if (state[z * w + x] == 0) state[z * w + x] = 2, open.push_back({x, z});
            for (int z = 0; z < h; ++z)
                for (int x : {0, w - 1})
                    if (state[z * w + x] == 0) state[z * w + x] = 2, open.push_back({x, z});
            while (!open.empty()) {
                const glm::ivec2 p = open.back();
                open.pop_back();
                // Only straight steps, so the flood cannot slip diagonally between two blocked
                // cells.
                for (const glm::ivec2 step :
                     {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                    const glm::ivec2 n = p + step;
                    // The bounds are tested before the index is used; any state but 0 is blocked
                    // or already reached.
                    if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h || state[n.y * w + n.x]) continue;
                    state[n.y * w + n.x] = 2;
                    open.push_back(n);
                }
            }
            int inside = 0;
            glm::vec2 first(0.0f), part(0.0f);
            for (int z = 0; z < h; ++z)
                for (int x = 0; x < w; ++x) {
                    const glm::vec2 p = centre(x, z);
                    if (state[z * w + x] != 2) continue;
                    const auto in = std::find_if(body.begin(), body.end(),
                                                 [&](const BuildingPart& b) { return b.Covers(p); });
                    // All hits are counted, but only the first is kept for the message.
                    if (in != body.end() && inside++ == 0) first = p, part = in->centre;
                }
            EXPECT_EQ(inside, 0) << "the character walks into the building, to (" << first.x << ", "
                                 << first.y << "), into its part at (" << part.x << ", " << part.y << ")";
        }
        // Facilities without a drawn building were skipped, so this makes sure that enough of them
        // were really tested.
        EXPECT_GE(facilities, 12);
    }
}

} // namespace
