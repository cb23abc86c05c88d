#include "engine/Event.h"

#include <map>

namespace engine {
namespace {
std::map<std::uint64_t, EventRegistry::Entry>& Entries() {
    static std::map<std::uint64_t, EventRegistry::Entry> entries;
    return entries;
}
std::uint64_t nextId = 1;
} // namespace

std::uint64_t EventRegistry::Add(Entry entry) {
    const auto id = nextId++;
    Entries()[id] = std::move(entry);
    return id;
}

void EventRegistry::Remove(std::uint64_t id) {
    Entries().erase(id);
}

std::size_t EventRegistry::DanglingListeners() {
    std::size_t n = 0;
    for (auto& [id, e] : Entries())
        n += e.listenersWithDeadOwner();
    return n;
}

std::size_t EventRegistry::TotalListeners() {
    std::size_t n = 0;
    for (auto& [id, e] : Entries())
        n += e.listenerCount();
    return n;
}

} // namespace engine
