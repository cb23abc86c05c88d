/*
 * Sends information and error lines through one Write, which stores the line, then echoes it and
 * appends it to the file if those are switched on. One shared LogState holds the settings and the
 * kept lines for the whole run. Clear and the trimming touch only the lines in memory, so the
 * counts can be lower than what the file holds.
 */
#include "engine/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::vector<LogLine> lines;
    std::unique_ptr<std::ofstream> file;
    bool echo = false;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Long runs must not grow without bound; old lines are only of interest to tests.
    if (s.lines.size() > 100000) s.lines.erase(s.lines.begin(), s.lines.begin() + 50000);
    s.lines.push_back({level, std::string(text)});
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (s.file) {
        *s.file << prefix << text << '\n';
        // Flushed line by line, so the file already has the latest message if the program stops
        // abruptly.
        s.file->flush();
    }
}

} // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    if (path.empty()) {
        s.file.reset();
        return;
    }
    s.file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*s.file) {
        // The stream is dropped before Error runs, because Error goes through Write, which would
        // otherwise use it.
        s.file.reset();
        Error("cannot open log file " + path);
    }
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

const std::vector<LogLine>& Log::Lines() {
    return State().lines;
}

void Log::Clear() {
    State().lines.clear();
}

int Log::Count(std::string_view contains) {
    int n = 0;
    for (const auto& l : State().lines)
        if (l.text.find(contains) != std::string::npos) ++n;
    return n;
}

int Log::CountErrors() {
    int n = 0;
    for (const auto& l : State().lines)
        if (l.level == LogLevel::Error) ++n;
    return n;
}

} // namespace engine
