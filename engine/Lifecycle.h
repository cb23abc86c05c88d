#pragma once

namespace engine {

class GameObject;
class Component;
class Scene;

// The rules that move components through Awake, OnEnable, OnDisable and the Start queue as objects are
// shown, hidden, created, moved between scenes and destroyed.
class Lifecycle {
public:
    // Re-evaluates whether the object (and its subtree) is active in its scene and runs the calls that
    // follow from a change.
    static void Refresh(GameObject& object);
    // A component just added to an object.
    static void Attach(Component& component);
    static void SetEnabled(Component& component, bool enabled);
    // Gives a subtree to a scene (or takes it out of one) without any calls; Refresh follows.
    static void MoveToScene(GameObject& object, Scene* scene);
    // OnDisable of the whole subtree, then OnDestroy of the whole subtree; marks everything as going.
    static void TearDown(GameObject& object);

private:
    static void Activate(Component& c);
    static void Deactivate(Component& c);
};

} // namespace engine
