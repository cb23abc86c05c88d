/*
 * Keeps a table of the live events, each with callbacks that count on demand, so totals come from
 * the events themselves and nothing here has to follow subscriptions.
 */
#include "engine/Event.h"

#include <map>
#include <string_view>

namespace engine {
namespace {
// A static inside the function is built on first use, so an event constructed during static
// initialisation elsewhere can already register, and such an event is destroyed before the map is.
std::map<std::uint64_t, EventRegistry::Entry>& Entries() {
    static std::map<std::uint64_t, EventRegistry::Entry> entries;
    return entries;
}
std::uint64_t nextId = 1;

// The source tree's folder as the compiler saw it, from this file's own place, so that names read
// "navigation/Agent.h:21" wherever the tree lies.
std::string_view SourceRoot() {
    constexpr std::string_view self = __builtin_FILE();
    constexpr std::string_view tail = "engine/EventRegistry.cpp";
    // From "/src/engine/EventRegistry.cpp" the 24 characters of tail come off and "/src/" stays. A
    // path without that ending gives an empty root, and file names are then left whole.
    return self.ends_with(tail) ? self.substr(0, self.size() - tail.size()) : std::string_view();
}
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

std::map<std::string, std::size_t> EventRegistry::ListenersByDeclaration() {
    const std::string_view root = SourceRoot();
    std::map<std::string, std::size_t> out;
    for (auto& [id, e] : Entries()) {
        std::string_view file = e.where.file_name();
        if (!root.empty() && file.starts_with(root)) file.remove_prefix(root.size());
        out[std::string(file) + ":" + std::to_string(e.where.line())] += e.listenerCount();
    }
    return out;
}

std::size_t EventRegistry::TotalListeners() {
    std::size_t n = 0;
    for (auto& [id, e] : Entries())
        n += e.listenerCount();
    return n;
}

} // namespace engine
