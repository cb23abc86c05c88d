/*
 * Supplies a type's component lookup, chosen at compile time so that non-component types yield
 * null, and its unused-step bits.
 */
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
    return Component::StepsLeftToBase<T>();
}

} // namespace engine
