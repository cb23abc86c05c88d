#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class GameObject;
class Collider;
class TypeInfo;

// A behaviour on a scene object. The engine calls the virtual steps below in the order the lifecycle fixes:
// Awake when its object first becomes active in the scene, OnEnable/OnDisable each time it starts or stops
// being enabled and active, Start once before its first FixedUpdate, trigger call or Update, then the
// per-step and per-frame calls while enabled and active, and OnDestroy when it goes (if it was awoken).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& Object() const { return *owner_; }
    GameObject* Owner() const { return owner_; }
    std::string PrintName() const override;
    const std::string& Name() const;
    const TypeInfo* Type() const { return type_; }

    bool Enabled() const { return enabled_; }
    // Enabling an already enabled component still reaches OnEnableRequested, which some components use
    // (a virtual camera switched on again becomes the live one).
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return inScene_; }
    bool Started() const { return started_; }
    bool Awoken() const { return awoken_; }
    bool Destroyed() const { return destroyed_; }

    // Routines run on this component and stop when its object is deactivated or it is destroyed.
    Routine::Id StartRoutine(Routine routine);
    void StopRoutine(Routine::Id id);
    void StopAllRoutines();

    template <class T> T* GetComponent() const;

    // Lifecycle steps.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

protected:
    virtual void OnEnableRequested(bool /*enabled*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Lifecycle;
    friend class Cloner;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool inScene_ = false; // enabled and its object active in a scene; OnEnable has run
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    std::size_t sceneIndex_ = static_cast<std::size_t>(-1);
    // Places in the scene's lists by class: one for the class and each registered base, nearest first.
    static constexpr int kIndexedLevels = 4;
    std::uint32_t classSlot_[kIndexedLevels] = {};
    unsigned char indexedLevels_ = 0; // 0: not in a list
    bool unindexed_ = false;          // in the scene without a list (a class not registered, or too deep)
    // Places in the scene's lists of components with a FixedUpdate, Update and LateUpdate of their own.
    std::size_t stepIndex_[3] = {static_cast<std::size_t>(-1), static_cast<std::size_t>(-1),
                                 static_cast<std::size_t>(-1)};

public:
    // Steps a registered class does not override; the frame skips them.
    static constexpr unsigned char kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4;
    // The steps class T leaves to this base, known at compile time, registered or not.
    template <class T> static constexpr unsigned char StepsLeftToBase() {
        unsigned char unused = 0;
        if constexpr (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            unused |= kFixedUpdate;
        if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>) unused |= kUpdate;
        if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) unused |= kLateUpdate;
        return unused;
    }

private:
    unsigned char unusedSteps_ = 0;
};

} // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
} // namespace engine
