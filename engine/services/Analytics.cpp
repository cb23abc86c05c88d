/*
 * Turns a progression event into one JSON line, sends it to the log and, when a path is set,
 * appends it to that file, then keeps the event in a short in-memory history. The path and the
 * history are one process-wide state behind static methods, so a path holds for later events until
 * it is changed.
 */
#include "engine/services/Analytics.h"

#include "engine/Log.h"
#include "engine/Time.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {
namespace {
constexpr std::size_t kRecentCapacity = 64;

struct State {
    std::string file;
    std::deque<ProgressionEvent> recent;
};
State& Shared() {
    static State state;
    return state;
}
} // namespace

std::string_view Analytics::StatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    case ProgressionStatus::Undefined:
        break;
    }
    return "undefined";
}

std::string Analytics::ToJsonLine(const ProgressionEvent& event) {
    // nlohmann::json quotes and escapes the name; joining by hand keeps the keys in this order,
    // where its default object would sort them.
    return "{\"time\": " + nlohmann::json(event.time).dump() + ", \"status\": \"" +
           std::string(StatusName(event.status)) + "\", \"name\": " + nlohmann::json(event.name).dump() + "}";
}

void Analytics::Progression(ProgressionStatus status, std::string_view name) {
    State& s = Shared();
    ProgressionEvent event{Time::Now(), status, std::string(name)};
    const std::string line = ToJsonLine(event);
    Log::Info("[Analytics] progression " + line);
    if (!s.file.empty()) {
        // Opened anew for each event, so closing flushes the line before the call returns.
        std::ofstream out(s.file, std::ios::app);
        if (out) out << line << '\n';
        if (!out) Log::Error("[Analytics] cannot write " + s.file);
    }
    s.recent.push_back(std::move(event));
    // The 65th event pushes out the first.
    if (s.recent.size() > kRecentCapacity) s.recent.pop_front();
}

void Analytics::SetFile(const std::string& path) {
    Shared().file = path;
}

const std::string& Analytics::File() {
    return Shared().file;
}

const std::deque<ProgressionEvent>& Analytics::Recent() {
    return Shared().recent;
}

void Analytics::ClearRecent() {
    Shared().recent.clear();
}

} // namespace engine
