#pragma once

#include "core/ClassName.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"

#include <mutex>
#include <string>
#include <vector>

namespace Kestrum {

// Base of a component that exists once per running game and is reached from anywhere through Instance().
// Callers ask Instance() at each use instead of keeping the result: the cached instance is looked up again
// once it is destroyed, and after the quit notification every answer is empty.
template <class T> class SingletonBehaviour : public engine::Component {
public:
    // The one T of the active scene, created on a new object when there is none; nothing while the
    // application quits (or when no scene is active).
    static T* Instance() {
        if (_applicationIsQuitting) return nullptr;
        // The answer is asked for many times a frame; once found, reading the handle is enough.
        if (T* found = _instance.Get()) return found;
        // Recursive, so that a T whose Awake asks for its own instance while being created cannot deadlock.
        std::lock_guard<std::recursive_mutex> guard(Lock);
        if (_instance) return _instance.Get();
        engine::Scene* scene = engine::Scene::Active();
        if (!scene) return nullptr;
        const std::string prefix = "[SceneSingleton (" + scene->Name() + ")] ";
        const std::vector<T*> found = scene->template FindObjectsOfType<T>();
        _instance.Reset(found.empty() ? nullptr : found.front());
        if (found.size() > 1) {
            engine::Log::Error(prefix + "Something went really wrong - there should never be more than 1 "
                                        "singleton! Reopening the scene might fix it.");
        } else if (found.empty()) {
            const std::string className = ClassName(typeid(T));
            engine::GameObject* holder = scene->CreateObject("(scene singleton) " + className);
            _instance.Reset(holder->template AddComponent<T>());
            engine::Log::Info(prefix + "An instance of " + className + " is needed in the scene, so '" +
                              holder->PrintName() + "' was created.");
        } else {
            engine::Log::Info(prefix + "Using instance already created: " + found.front()->Object().Name());
        }
        return _instance.Get();
    }

    // Marks the class as shutting down; for good.
    void OnApplicationQuit() final { _applicationIsQuitting = true; }

protected:
    SingletonBehaviour() = default;
    // For classes made in tests only, which start every test afresh; the game's singletons never call it.
    static void ClearQuitFlagForTests() { _applicationIsQuitting = false; }

private:
    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex Lock;
    static inline bool _applicationIsQuitting = false;
};

} // namespace Kestrum
