#pragma once

#include "engine/GameObject.h"

namespace engine {

template <class T> Object* ComponentOf(GameObject& g) {
    if constexpr (std::is_base_of_v<Component, T>)
        return g.template GetComponent<T>();
    else
        return nullptr;
}

template <class T> unsigned char TypeRegistry::UnusedSteps() {
    unsigned char unused = 0;
    if constexpr (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        unused |= Component::kFixedUpdate;
    if constexpr (std::is_same_v<decltype(&T::Update), void (Component::*)()>) unused |= Component::kUpdate;
    if constexpr (std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        unused |= Component::kLateUpdate;
    return unused;
}

} // namespace engine
