#pragma once

#include "engine/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;

// A scene object: name, tag, own active flag, a transform (local pose under its parent), ordered children
// and components. It owns its children and components. Objects that belong to no scene are dormant (the
// trees of loaded templates): readable like any object, never updated, never found by scene searches.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string PrintName() const override { return name_ + " (GameObject)"; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active in the scene: its own flag and every parent's flag set, and it lives in a scene.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene* OwnerScene() const { return scene_; }
    bool Dormant() const { return scene_ == nullptr; }
    bool Destroying() const { return destroying_; }

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t i) const { return children_[i].get(); }
    GameObject* FindChild(const std::string& name) const; // direct children by name
    GameObject* Root();
    bool IsChildOf(const GameObject& ancestor) const;
    // Moves this object under a new parent (nullptr: the top of its scene). With keepWorld the world pose is
    // kept, otherwise the local pose is.
    void SetParent(GameObject* parent, bool keepWorld = true);
    // Builds loose trees (templates being loaded): the child joins without any lifecycle calls.
    void AdoptLooseChild(std::unique_ptr<GameObject> child);

    // Transform.
    glm::vec3 LocalPosition() const { return localPosition_; }
    glm::quat LocalRotation() const { return localRotation_; }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat q);
    void SetLocalScale(glm::vec3 s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;
    glm::mat4 LocalToWorld() const;
    // Moves on at every write of this transform or a parent's, and at every new parent, and never comes
    // back to a value it had: each such change takes a stamp later than all before it, and this is the
    // latest stamp up the parent chain. Whoever remembers it (physics for its colliders and bodies, an
    // agent at rest) knows the world pose is unchanged while it stays the same. Inline for an object at the
    // top of the scene: every physics step asks it of every collider's object.
    std::uint64_t PoseStamp() const { return parent_ ? ChainPoseStamp() : poseStamp_; }
    // Moves on whenever an object that a collider watches has its world values marked stale (a write of
    // its transform or a parent's, a new parent). Physics reads every watched object's PoseStamp after
    // such a change, which leaves that object fresh, so the next change reaches it again: while this stays
    // the same, no watched object's PoseStamp has moved.
    static std::uint64_t WatchedPoseChanges() { return watchedPoseChanges_; }
    // Does what a write that stores the values the transform already holds does: the stamp moves on, so
    // what follows it (physics) sees a write, while every world value stays as it is.
    void RewriteLocalPose() { MarkPoseChanged(); }

    // Components.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    // Moves on whenever a component joins an object through AddComponent. The copies that Instantiate
    // makes are not counted: their objects are new, so nothing found before the copy sits on them.
    static std::uint64_t ComponentsAdded() { return componentsAdded_; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Depth first, this object first; skips inactive objects unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same into one list: a whole scene's search makes no list per object.
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Visits this object and its descendants depth first; stops when fn returns false.
    template <class Fn> bool Visit(Fn&& fn);

private:
    friend class Scene;
    friend class Lifecycle;
    friend class Cloner;
    friend class PhysicsSystem;
    std::uint64_t ChainPoseStamp() const; // PoseStamp of an object under a parent
    void MarkPoseChanged();
    // World values are computed on first read and kept until this transform or a parent's changes.
    // A stale object has only stale descendants, so marking stops at the first one already stale.
    void MarkWorldStale();
    bool WorldCached(unsigned char bit) const;
    enum : unsigned char {
        kWorldPosition = 1,
        kWorldRotation = 2,
        kWorldScale = 4,
        kWorldMatrix = 8,
        kWorldPoseStamp = 16,
        kInverseLocal = 32,
    };

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // Colliders that physics places from this object's pose.
    std::uint32_t poseWatchers_ = 0;
    static inline std::uint64_t watchedPoseChanges_ = 0;
    std::uint64_t poseStamp_ = 0;
    static inline std::uint64_t lastPoseStamp_ = 0;
    static inline std::uint64_t componentsAdded_ = 0;

    mutable bool worldStale_ = true;
    mutable unsigned char worldCached_ = 0;
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable glm::mat4 localToWorld_{1.0f};
    mutable std::uint64_t worldPoseStamp_ = 0;
    mutable glm::quat inverseLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 safeLocalScale_{1.0f};
};

} // namespace engine

#include "engine/CachedCast.h"
#include "engine/Component.h"

namespace engine {

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // Also for a class that is not registered, the frame visits only the steps it has.
    static_cast<Component*>(raw)->unusedSteps_ = Component::StepsLeftToBase<T>();
    AddComponent(std::move(c));
    return raw;
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->Destroyed())
            if (auto* t = CachedCast<T>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->Destroyed())
            if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !Dormant() && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !Dormant() && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (!c->Destroyed())
            if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
    for (const auto& child : children_)
        child->AppendComponentsInChildren(out, includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class Fn> bool GameObject::Visit(Fn&& fn) {
    if (!fn(*this)) return false;
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (!children_[i]->Visit(fn)) return false;
    return true;
}

} // namespace engine
