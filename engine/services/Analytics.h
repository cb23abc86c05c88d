#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };

struct ProgressionEvent {
    double time = 0.0; // game seconds
    ProgressionStatus status = ProgressionStatus::Undefined;
    std::string name;
};

// The analytics client: progression events, each written as one JSON object per line
// {"time": <game seconds>, "status": "start"|"complete"|"fail"|"undefined", "name": "..."} to the file set
// (appended, so that a run adds to the last one), and as an information line to the log.
class Analytics {
public:
    static void Progression(ProgressionStatus status, std::string_view name);

    // Empty: no file.
    static void SetFile(const std::string& path);
    static const std::string& File();

    // The last events, oldest first.
    static const std::deque<ProgressionEvent>& Recent();
    static void ClearRecent();

    static std::string_view StatusName(ProgressionStatus status);
    static std::string ToJsonLine(const ProgressionEvent& event);
};

} // namespace engine
