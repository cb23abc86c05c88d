#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Object;

// Every scene object, component and asset has a slot here. A slot's generation moves on when its object is
// destroyed, so handles to it read as empty from then on and a reused slot is never confused with it.
class ObjectRegistry {
public:
    static std::uint32_t Add(Object* object, std::uint32_t& generation);
    static void Remove(std::uint32_t slot);
    // Inline: every handle read goes through here.
    static Object* Get(std::uint32_t slot, std::uint32_t generation) {
        if (slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // Constant-initialised, so objects made during static start-up find them ready; slot 0, "no object",
    // is put in by the first Add.
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> freeSlots_;
};

// Base of everything a handle can point at.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Generation() const { return generation_; }
    // Name as the log prints it: "name (Type)".
    virtual std::string PrintName() const = 0;

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// A handle to an object that reads as empty once the object is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* object) { Reset(object); }

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

    T* Get() const {
        if (slot_ == 0) return nullptr;
        Object* o = ObjectRegistry::Get(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }
    bool operator==(const T* other) const { return Get() == other; }
    // True when it was set to an object, destroyed or not.
    bool WasSet() const { return slot_ != 0; }
    void Reset(const T* object = nullptr) {
        if (!object) {
            slot_ = generation_ = 0;
            return;
        }
        const Object* o = object;
        slot_ = o->Slot();
        generation_ = o->Generation();
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T> bool IsAlive(const Ref<T>& r) {
    return r.Get() != nullptr;
}

} // namespace engine
