#pragma once

#include "engine/physics/TriggerEvent.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// A collision shape in its own frame: a box of the given half extents or a circle of the given radius,
// centred at `offset` from the frame's origin (the box is axis-aligned in that frame).
struct ShapeDesc {
    enum class Kind { Box, Circle } kind = Kind::Box;
    glm::vec2 offset{};
    glm::vec2 halfExtents{0.5f};
    float radius = 0.5f;
};

// The ground-plane physics world: static shapes, character bodies that carry shapes, and trigger events.
//
// Coordinates are 2D metres; angles are radians, positive turning +x toward +y.
//
// Shapes: a shape with body 0 is static; its pose is in world space and SetShapePose teleports it. A shape
// on a body has its pose in the body's frame; SetShapePose changes that frame. Solid shapes of bodies are
// stopped by solid static shapes and by other bodies' solid shapes. Trigger shapes never push anything.
//
// Bodies are dynamic, keep their angle unless told, feel no gravity and no friction. TeleportBody takes
// effect at once and drops a pending move. MoveBody takes effect in the next Step (the last call before a
// Step wins): the body is given the velocity that reaches the target in that step's dt, solid shapes
// stop or deflect it, and the velocity is cleared after the step so the body never coasts. One step
// moves a body at most 2 m (Box2D's per-step cap), ample for walking speeds. A body comes to rest about
// half a centimetre short of a solid box (the solver's contact skin); a solid shape placed over a body
// pushes it out over the next steps.
//
// Trigger events are computed from the shapes' exact outlines after each Step, over every pair made of a
// shape on a body and an enabled shape not on that body, where at least one of the two is a trigger.
// Touching outlines count as overlapping. A pair gets Enter in the first step it overlaps, Stay in each
// later step while it lasts, and Exit in the first step it does not, including when either shape (or its
// body) is disabled or removed; an Exit may therefore name an id that no longer exists. Within a step the
// events are all Enters, then all Stays, then all Exits, each group ordered by (a, b).
//
// Ids start at 1 and are never reused. Calls with an unknown id do nothing; queries on one return zero.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Returns 0 when `body` is not a live body.
    ShapeId AddShape(const ShapeDesc& desc, bool trigger, glm::vec2 pos, float angle, BodyId body = 0);
    void RemoveShape(ShapeId shape);
    void SetShapeEnabled(ShapeId shape, bool enabled);
    void SetShapePose(ShapeId shape, glm::vec2 pos, float angle);

    BodyId AddBody(glm::vec2 pos, float angle);
    void RemoveBody(BodyId body);
    // A disabled body does not move or collide, and its shapes count as disabled.
    void SetBodyEnabled(BodyId body, bool enabled);
    void TeleportBody(BodyId body, glm::vec2 pos, float angle);
    void MoveBody(BodyId body, glm::vec2 target, float angle);
    glm::vec2 BodyPosition(BodyId body) const;
    float BodyAngle(BodyId body) const;

    void Step(float dt);
    const std::vector<TriggerEvent>& Events() const;
    std::size_t ShapeCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
