#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Rigidbody;

// A collision volume on the ground plane; heights are ignored. Solid colliders stop bodies; trigger
// colliders give trigger calls to every component on both objects.
class Collider : public Component {
public:
    bool IsTrigger = false;
    glm::vec3 Center{0.0f};

    // The shape in the collider's own frame, scaled by its object's scale.
    virtual ShapeDesc Shape() const = 0;
    Rigidbody* AttachedBody() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& t) {
        t.Field("IsTrigger", &Collider::IsTrigger).Field("Center", &Collider::Center);
    }
};

class BoxCollider : public Collider {
public:
    glm::vec3 Size{1.0f};
    ShapeDesc Shape() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t) { t.Field("Size", &BoxCollider::Size); }
};

class SphereCollider : public Collider {
public:
    float Radius = 0.5f;
    ShapeDesc Shape() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t) { t.Field("Radius", &SphereCollider::Radius); }
};

// Upright capsule: a circle of its radius on the ground plane.
class CapsuleCollider : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;
    ShapeDesc Shape() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& t) {
        t.Field("Radius", &CapsuleCollider::Radius).Field("Height", &CapsuleCollider::Height);
    }
};

} // namespace engine
