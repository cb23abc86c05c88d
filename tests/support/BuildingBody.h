#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

// A part of a facility's building as it is drawn on the ground: a box, or the ellipse inside that box for
// a round part.
struct BuildingPart {
    glm::vec2 centre, half, axis; // half sizes along its own axes, axis its local x
    bool round;
    bool Covers(glm::vec2 p) const;
};

// The facilities of the scene's level: its mines, schools, refineries, sell points and spawners.
std::vector<const engine::GameObject*> Facilities(const engine::Scene& scene);

// What a facility's building covers on the ground as it is shown now: its floor, inside the margin its walls
// take, and the ground under each part of it that stands at the height of the character's body; not what
// moves about or lies on the ground (workers, wagons, ore and the places ore is put down).
std::vector<BuildingPart> BuildingBody(const engine::GameObject& facility);
