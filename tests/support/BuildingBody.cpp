/*
 * Works out what a building covers on the ground by walking its object tree and flattening the
 * meshes that count into boxes and ellipses. Facilities() finds the buildings of a level,
 * BuildingBody() gathers the parts of one, and BuildingPart::Covers() tests a ground point, given
 * as x and z, against one part. Parts are a snapshot of positions and scales, so gather them again
 * after something moves, appears or is hidden.
 */
#include "support/BuildingBody.h"

#include "core/Ore.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"
#include "facilities/ConveyorBelt.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskBehaviour.h"
#include "navigation/Agent.h"

#include <cmath>
#include <optional>

namespace {

using namespace Vantrel::Quarrow;

bool IsFacility(const engine::GameObject& o) {
    return o.GetComponent<TaskBehaviour>() || o.GetComponent<RefineryBehaviour>() ||
           o.GetComponent<SellBehaviour>() || o.GetComponent<SpawnBehaviour>();
}

std::optional<BuildingPart> PartOf(const engine::GameObject& o, const engine::MeshRenderer& mesh) {
    constexpr float kKnee = 0.3f, kHead = 1.8f, kWaist = 0.9f;
    const glm::vec3 p = o.Position(), s = o.LossyScale();
    const glm::vec3 x = o.TransformPoint({1, 0, 0}) - p;
    BuildingPart part{
        {p.x, p.z}, glm::vec2(s.x, s.z) * 0.5f, glm::normalize(glm::vec2(x.x, x.z)), mesh.Mesh != "Cube"};
    // The part must overlap the heights from 0.3 to 1.8. One that is 1 high counts when centred at
    // 2, as it reaches down to 1.5, but not when centred at 2.5.
    const bool standing = p.y - s.y * 0.5f < kHead && p.y + s.y * 0.5f > kKnee;
    float inset = 0.05f; // the character may touch a part's side
    if (o.Name() == "Floor")
        inset = 0.5f;                             // inside its walls
    else if (mesh.Mesh == "Cone" && s.y > kWaist) // standing on its base, narrowing upwards
        part.half *= 1.0f - kWaist / s.y;
    else if (mesh.Mesh == "Sphere" && standing)
        part.half *= 0.7f;
    else if ((mesh.Mesh != "Cube" && mesh.Mesh != "Cylinder") || !standing)
        return std::nullopt;
    // Taken off each side after the scaling, so a cylinder 0.1 wide or less vanishes. What is left
    // must be positive, because Covers() divides by it.
    part.half -= inset;
    if (part.half.x <= 0.0f || part.half.y <= 0.0f) return std::nullopt;
    return part;
}

void AddBody(const engine::GameObject& o, std::vector<BuildingPart>& out) {
    // Returning here leaves out the object's children as well.
    if (!o.ActiveInHierarchy() || o.GetComponent<Agent>() || o.GetComponent<Ore>() ||
        o.GetComponent<OreCollect>() || o.GetComponent<ConveyorBelt>() || o.GetComponent<engine::Rigidbody>())
        return;
    if (const auto* mesh = o.GetComponent<engine::MeshRenderer>(); mesh && mesh->IsActiveAndEnabled())
        if (const auto part = PartOf(o, *mesh)) out.push_back(*part);
    for (const auto& child : o.Children())
        AddBody(*child, out);
}

} // namespace

bool BuildingPart::Covers(glm::vec2 p) const {
    const glm::vec2 d = p - centre;
    // The offset is turned into the part's own axes and divided by its half sizes, so the edge
    // lies at 1 for a box and an ellipse alike; a point exactly on it is not covered.
    const glm::vec2 local = glm::vec2(glm::dot(d, axis), glm::dot(d, glm::vec2(-axis.y, axis.x))) / half;
    return round ? glm::dot(local, local) < 1.0f : std::abs(local.x) < 1.0f && std::abs(local.y) < 1.0f;
}

std::vector<const engine::GameObject*> Facilities(const engine::Scene& scene) {
    std::vector<const engine::GameObject*> out;
    // The first school that has a parent identifies the level, and only that parent's direct
    // children are considered. Without such a school the list is empty.
    for (const auto* school : scene.FindObjectsOfType<SchoolBehaviour>())
        if (const engine::GameObject* level = school->Object().Parent()) {
            for (const auto& child : level->Children())
                if (IsFacility(*child)) out.push_back(child.get());
            break;
        }
    return out;
}

std::vector<BuildingPart> BuildingBody(const engine::GameObject& facility) {
    std::vector<BuildingPart> out;
    AddBody(facility, out);
    return out;
}
