#pragma once

#include "engine/Object.h"
#include "engine/physics/PhysicsWorld.h"

#include <map>
#include <set>
#include <unordered_map>

namespace engine {

class Scene;
class Collider;
class Rigidbody;
class GameObject;

// Binds colliders and bodies of a scene to the ground-plane physics world (world x -> plane x, world
// z -> plane y) and turns its overlap events into trigger calls on components.
class PhysicsSystem {
public:
    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem();

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    void Step(float dt);
    void DispatchTriggers();

    std::size_t ColliderCount() const { return shapes_.size(); }
    PhysicsWorld& World() { return world_; }

private:
    struct ShapeEntry {
        Ref<Collider> collider;
        Ref<GameObject> object;
        BodyId body = 0;
        std::uint64_t poseStamp = 0;
    };
    struct BodyEntry {
        Ref<Rigidbody> rigidbody;
        Ref<GameObject> object;
        std::uint64_t poseStamp = 0;
    };
    void Call(Collider& self, Collider& other, int kind);
    void SyncShapePose(ShapeId id, ShapeEntry& entry);

    Scene& scene_;
    PhysicsWorld world_;
    std::map<ShapeId, ShapeEntry> shapes_;
    std::unordered_map<std::uint32_t, ShapeId> shapeOfCollider_; // by object slot
    std::map<BodyId, BodyEntry> bodies_;
    std::unordered_map<std::uint32_t, BodyId> bodyOfRigidbody_;
    std::set<std::pair<ShapeId, ShapeId>> pairs_;
    // GameObject::WatchedPoseChanges when the shapes' poses were last compared.
    std::uint64_t seenPoseChanges_ = 0;
};

} // namespace engine
