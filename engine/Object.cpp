/*
 * Gives each Object a numbered slot on construction and takes it back on destruction, with a
 * generation that tells successive users of one slot apart.
 */
#include "engine/Object.h"

namespace engine {

std::uint32_t ObjectRegistry::Add(Object* object, std::uint32_t& generation) {
    auto& slots = slots_;
    auto& free = freeSlots_;
    if (slots.empty()) slots.push_back({});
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
    auto& slots = slots_;
    if (slot == 0 || slot >= slots.size() || !slots[slot].object) return;
    slots[slot].object = nullptr;
    // A slot first used at generation 1 moves to 2 here, so a handle holding 1 stays empty even
    // after the slot is reused.
    ++slots[slot].generation;
    freeSlots_.push_back(slot);
}

std::size_t ObjectRegistry::LiveCount() {
    // Slot 0 holds no object: from an empty registry, three adds and one removal give 4 - 1 - 1 =
    // 2.
    return slots_.empty() ? 0 : slots_.size() - 1 - freeSlots_.size();
}

Object::Object() {
    slot_ = ObjectRegistry::Add(this, generation_);
}

Object::~Object() {
    ObjectRegistry::Remove(slot_);
}

} // namespace engine
