#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace robustness {

// The game's executable as a child process. Its standard output is read line by line as it comes, so
// that a test can act at a moment of the run: kill it, or start a second game beside it.
class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    // The executable of this build.
    static std::string Binary();

    // Starts the executable with these arguments; standard error goes to errorFile.
    GameProcess(const std::vector<std::string>& args, const std::string& errorFile);
    ~GameProcess(); // a child still running is killed
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // The next whole line of output; nothing when the output ends or the deadline passes first.
    std::optional<std::string> ReadLine(Clock::time_point deadline);
    bool OutputEnded() const { return ended_ && buffer_.empty(); }
    // SIGKILL, then waits for the end.
    void Kill();
    // Waits until the game stops itself (--stop-at): false when it ends first. A stopped game keeps what
    // it holds (the store) but makes no progress until it is continued (SIGCONT).
    bool WaitStopped();
    void Continue();
    // Waits for the end: the exit code, or 128 + the signal that ended it.
    int Wait();
    // Every line printed until the end, after the lines already read.
    std::vector<std::string> RestOfOutput();

private:
    bool Fill(Clock::time_point deadline);

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string buffer_;
    std::optional<int> status_;
};

struct GameRun {
    int status = -1;
    std::vector<std::string> lines;
};
// Runs the executable to its end; standard error goes to errorFile.
GameRun RunGame(const std::vector<std::string>& args, const std::string& errorFile);

// An autoplay progress line ("autoplay: 12.5 s  stage 3"): which of stage or tier, its value and game time.
struct ProgressLine {
    bool stage = false;
    int value = -1;
    double time = 0.0;
};
std::optional<ProgressLine> ParseProgress(const std::string& line);

} // namespace robustness
