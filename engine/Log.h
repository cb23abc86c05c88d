#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log: error and information lines. Every line is kept in memory (tests read it back),
// echoed to stderr when asked, and appended to a file when one is set.
class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);

    static void SetFile(const std::string& path);
    static void SetEcho(bool echo);

    static const std::vector<LogLine>& Lines();
    static void Clear();
    // Number of kept lines that contain the given text.
    static int Count(std::string_view contains);
    static int CountErrors();
};

} // namespace engine
