#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_set>

namespace engine {

// dynamic_cast<T*>(object), with the classes it failed for remembered: a search of the scene asks it of
// every component there, nearly always of a class that does not match, and a failed dynamic_cast walks the
// class's whole ancestry. Whether a class derives from T never changes, so the answer is the same. The
// classes seen last sit in a small table in front of the full set. An object whose class is T itself (the
// usual match: look-ups ask for the class they want) is answered by comparing class identities, with no
// search at all; a class identity that compares unequal only means the general path decides.
template <class T, class Base> T* CachedCast(Base* object) {
    if (object == nullptr) return nullptr;
    constexpr std::size_t kRecent = 64;
    thread_local const std::type_info* recentNotT[kRecent] = {};
    thread_local std::unordered_set<const std::type_info*> notT;
    const std::type_info* type = &typeid(*object);
    if constexpr (requires(Base * b) { static_cast<T*>(b); })
        if (type == &typeid(T)) return static_cast<T*>(object);
    const std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kRecent;
    if (recentNotT[slot] == type) return nullptr;
    if (notT.count(type) != 0) {
        recentNotT[slot] = type;
        return nullptr;
    }
    T* cast = dynamic_cast<T*>(object);
    if (cast == nullptr) {
        notT.insert(type);
        recentNotT[slot] = type;
    }
    return cast;
}

} // namespace engine
