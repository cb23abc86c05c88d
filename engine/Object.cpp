#include "engine/Object.h"

namespace engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1); // slot 0 means "no object"
    return slots;
}

std::vector<std::uint32_t>& ObjectRegistry::FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}

std::uint32_t ObjectRegistry::Add(Object* object, std::uint32_t& generation) {
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    return index;
}

void ObjectRegistry::Remove(std::uint32_t slot) {
    auto& slots = Slots();
    if (slot == 0 || slot >= slots.size() || !slots[slot].object) return;
    slots[slot].object = nullptr;
    ++slots[slot].generation;
    FreeSlots().push_back(slot);
}

Object* ObjectRegistry::Get(std::uint32_t slot, std::uint32_t generation) {
    auto& slots = Slots();
    if (slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

std::size_t ObjectRegistry::LiveCount() {
    return Slots().size() - 1 - FreeSlots().size();
}

Object::Object() {
    slot_ = ObjectRegistry::Add(this, generation_);
}

Object::~Object() {
    ObjectRegistry::Remove(slot_);
}

} // namespace engine
