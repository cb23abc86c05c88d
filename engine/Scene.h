#pragma once

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Routine.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class PhysicsSystem;
class TweenSystem;
class Collider;
class TypeInfo;

// The loaded scene: owns its top-level objects and runs the frame. One frame, in this order: Start of
// pending components; the fixed physics steps the accumulated time allows (FixedUpdate for all, the physics
// step, then trigger enter, stay and exit calls); Update; routines; animations; LateUpdate; destructions due.
class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    void SetBuildIndex(int index) { buildIndex_ = index; }

    // The scene that singletons and searches look at.
    static Scene* Active();
    static void SetActive(Scene* scene);

    // Creates an empty object at the top of the scene (or under parent); active at once.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Takes a built (dormant) tree into the scene under parent, then activates it: Awake and OnEnable run
    // within the call for what is active; Start waits for the next frame.
    GameObject* Adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);
    // Takes a loaded scene's top-level trees in at once: every object exists before the first Awake, so a
    // component waking early can find objects listed after it.
    void AdoptAll(std::vector<std::unique_ptr<GameObject>> trees);
    // Copies a template tree into the scene. References inside the copy that pointed into the template
    // point to the matching objects of the copy.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, GameObject* parent, glm::vec3 worldPosition,
                            glm::quat worldRotation);
    template <class T> T* Instantiate(const T& component, GameObject* parent = nullptr) {
        GameObject* copy = Instantiate(component.Object(), parent);
        return copy->GetComponent<T>();
    }

    // Destruction: at the end of this frame, after a delay, or within the call.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }

    // Searches skip inactive objects unless asked, and give what they find in the scene's order (see
    // ComesBefore).
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    // Whether a comes before b in the order the searches above go: the top objects in order, each object's
    // components before its children's, depth first. For two components of this scene.
    bool ComesBefore(const Component& a, const Component& b) const;
    // Calls fn(T*) for each live component of class T (or derived) in the scene that a search would find,
    // in no particular order; for a caller that orders what it finds itself (ComesBefore breaks ties).
    template <class T, class Fn> void ForEachObjectOfType(bool includeInactive, Fn&& fn) const;
    GameObject* FindWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;
    std::size_t ObjectCount() const;

    // The frame.
    void Frame(float deltaTime);
    float MaxFixedStepsPerFrame() const { return static_cast<float>(maxFixedSteps_); }
    void SetMaxFixedStepsPerFrame(int n) { maxFixedSteps_ = n; }
    // Runs pending Starts in reverse order, so tests can check that nothing relies on the order.
    void SetReverseStartOrder(bool reverse) { reverseStart_ = reverse; }

    // Application events.
    void Pause(bool paused);
    // Tells every component that the application quits, before anything is torn down.
    void NotifyQuit();

    // The sky behind the world; empty draws the default sky.
    const Material& Skybox() const { return skybox_; }
    void SetSkybox(Material sky) { skybox_ = std::move(sky); }

    PhysicsSystem& Physics() { return *physics_; }
    TweenSystem& Tweens() { return *tweens_; }

    // Routines.
    Routine::Id StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Routine::Id id);
    void StopRoutines(const Component& owner);
    std::size_t RoutineCount() const { return routines_.size(); }

    // Hooks for systems outside the game (the renderer reads the scene after LateUpdate).
    std::function<void(Scene&)> afterLateUpdate;

private:
    friend class GameObject;
    friend class Component;
    friend class Lifecycle;
    friend class PhysicsSystem;

    void Register(Component* c);
    void Unregister(Component* c);
    void Index(Component* c);
    void Unindex(Component* c);
    // The list of the live components of a registered class and its registered subclasses, in no order;
    // null when the index cannot answer (the class is not registered, or the scene holds a component of
    // a class that is not).
    const std::vector<Component*>* Indexed(const std::type_info& type) const;
    static bool Searchable(const Component* c, bool includeInactive) {
        return !c->Destroyed() && !c->Owner()->Destroying() &&
               (includeInactive || c->Owner()->ActiveInHierarchy());
    }
    void RunStarts();
    void RunFixedSteps(float deltaTime);
    void RunRoutines();
    void RunDestructions();
    void Compact();
    void DestroyNow(GameObject* object);
    void QueueStart(Component* c);
    void StartNow(Component* c);
    template <class Fn> void ForEachComponent(int step, Fn&& fn);

    struct RoutineEntry {
        Ref<Component> owner;
        Routine::Id id;
        Routine::Handle handle;
        bool cancelled = false;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double at;
    };

    std::string name_;
    int buildIndex_ = -1;
    std::vector<std::unique_ptr<GameObject>> roots_;
    // The scene's components by class, kept as they join and leave, each under its class and every
    // registered base, so that a search looks at the matches alone. The registered hierarchy decides what
    // a class's list holds; unindexed_ counts components of classes the index cannot place (searches then
    // walk the scene).
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byClass_;
    std::size_t unindexed_ = 0;
    std::vector<Component*> components_; // all components of the scene; nulls are compacted at frame end
    // The components whose class has its own FixedUpdate, Update or LateUpdate, in the order of
    // components_, so that the frame does not visit the many that have none.
    static constexpr int kFixedStep = 0, kUpdateStep = 1, kLateStep = 2;
    std::vector<Component*> steps_[3];
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startingBatch_;
    std::vector<RoutineEntry> routines_;
    std::vector<PendingDestroy> pendingDestroy_;
    Routine::Id nextRoutineId_ = 1;
    Routine::Id runningRoutine_ = 0;
    bool reverseStart_ = false;
    bool dirty_ = false;
    int maxFixedSteps_ = 8;
    double fixedAccumulator_ = 0.0;
    Material skybox_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<TweenSystem> tweens_;
};

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    if (const std::vector<Component*>* list = Indexed(typeid(T))) {
        for (Component* c : *list)
            if (Searchable(c, includeInactive))
                if (T* t = CachedCast<T>(c)) out.push_back(t);
        std::sort(out.begin(), out.end(), [this](const T* a, const T* b) { return ComesBefore(*a, *b); });
        return out;
    }
    for (const auto& root : roots_)
        root->AppendComponentsInChildren(out, includeInactive);
    std::erase_if(out, [](const T* t) { return t->Owner()->Destroying(); });
    return out;
}

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    if (const std::vector<Component*>* list = Indexed(typeid(T))) {
        T* first = nullptr;
        for (Component* c : *list)
            if (Searchable(c, includeInactive))
                if (T* t = CachedCast<T>(c); t && (!first || ComesBefore(*t, *first))) first = t;
        return first;
    }
    for (const auto& root : roots_)
        if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T, class Fn> void Scene::ForEachObjectOfType(bool includeInactive, Fn&& fn) const {
    if (const std::vector<Component*>* list = Indexed(typeid(T))) {
        for (std::size_t i = 0; i < list->size(); ++i)
            if (Component* c = (*list)[i]; Searchable(c, includeInactive))
                if (T* t = CachedCast<T>(c)) fn(t);
        return;
    }
    for (T* t : FindObjectsOfType<T>(includeInactive))
        fn(t);
}

} // namespace engine
