#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

namespace engine {

// The physics body of a moving character. Colliders on its object move with it. A physics move takes
// effect in the next physics step (solid colliders stop it) and Position() reads the old place until then;
// writing the object's transform instead teleports the body.
class Rigidbody : public Component {
public:
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Sets the rotation at once (the body never turns by physics).
    void SetRotation(glm::quat rotation);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Rigidbody>&) {}

private:
    friend class PhysicsSystem;
    bool hasMove_ = false;
    glm::vec3 movePosition_{0.0f};
    bool hasTurn_ = false;
    glm::quat moveRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
