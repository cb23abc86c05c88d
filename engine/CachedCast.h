#pragma once

#include <typeinfo>
#include <unordered_set>

namespace engine {

// dynamic_cast<T*>(object), with the classes it failed for remembered: a search of the scene asks it of
// every component there, nearly always of a class that does not match, and a failed dynamic_cast walks the
// class's whole ancestry. Whether a class derives from T never changes, so the answer is the same.
template <class T, class Base> T* CachedCast(Base* object) {
    if (object == nullptr) return nullptr;
    thread_local std::unordered_set<const std::type_info*> notT;
    const std::type_info* type = &typeid(*object);
    if (notT.count(type) != 0) return nullptr;
    T* cast = dynamic_cast<T*>(object);
    if (cast == nullptr) notT.insert(type);
    return cast;
}

} // namespace engine
