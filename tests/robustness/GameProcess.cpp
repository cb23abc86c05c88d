/*
 * Starts a program with its standard output on a pipe, hands that output out line by line against
 * a deadline, and collects the exit status. Fill moves bytes from the pipe into buffer_, ReadLine
 * cuts lines from it, and ended_ records that no more bytes will come. Every path that reaps the
 * child leaves its result in status_, which the signalling and waiting methods consult before
 * using pid_. Callers drain the output before Wait, since a child blocked on a full pipe would not
 * end.
 */
#include "GameProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace robustness {

std::string GameProcess::Binary() {
    // A long run can play a copy while the build goes on.
    if (const char* game = std::getenv("QUARROW_GAME"); game && *game) return game;
    return std::string(QUARROW_BINARY_DIR) + "/quarrow";
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::string& errorFile) {
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of other children started meanwhile; one holding the write end
    // would delay the end of output. The descriptor that adddup2 makes for standard output does
    // not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    const std::string binary = Binary();
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers refer into the strings of argv, so argv must stay unchanged until the spawn;
    // the list ends with a null pointer.
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read would never report the end of the output.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (pid_ <= 0) ended_ = true;
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !status_) Kill();
    if (out_ >= 0) close(out_);
}

bool GameProcess::Fill(Clock::time_point deadline) {
    if (ended_) return false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{out_, POLLIN, 0};
        // A negative timeout would make poll wait for ever, so a deadline already past counts as
        // 0: what is waiting in the pipe is still read.
        const int rc = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return false;
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

std::optional<std::string> GameProcess::ReadLine(Clock::time_point deadline) {
    for (;;) {
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        // Output that ends without a newline still yields its last piece as a line: "a\nb" gives
        // "a", then "b", then nothing.
        if (ended_) {
            if (buffer_.empty()) return std::nullopt;
            std::string last = std::move(buffer_);
            buffer_.clear();
            return last;
        }
        if (!Fill(deadline)) {
            // Once the output has ended, another turn hands out the rest of buffer_. After a
            // deadline, a partial line stays there for the next call.
            if (ended_) continue;
            return std::nullopt;
        }
    }
}

void GameProcess::Kill() {
    if (pid_ <= 0 || status_) return;
    kill(pid_, SIGKILL);
    Wait();
}

void GameProcess::Continue() {
    if (pid_ > 0 && !status_) kill(pid_, SIGCONT);
}

bool GameProcess::WaitStopped() {
    if (status_ || pid_ <= 0) return false;
    int raw = 0;
    while (waitpid(pid_, &raw, WUNTRACED) < 0 && errno == EINTR) {
    }
    // A stop leaves status_ empty, because the child still exists and has to be continued or
    // killed, then reaped.
    if (WIFSTOPPED(raw)) return true;
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return false;
}

int GameProcess::Wait() {
    // A child can be reaped only once, so later calls answer from status_. After SIGKILL, signal
    // 9, that is 128 + 9 = 137.
    if (status_) return *status_;
    if (pid_ <= 0) return -1;
    int raw = 0;
    while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return *status_;
}

std::vector<std::string> GameProcess::RestOfOutput() {
    std::vector<std::string> lines;
    const auto forever = Clock::now() + std::chrono::hours(1);
    while (auto line = ReadLine(forever))
        lines.push_back(*line);
    return lines;
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& errorFile) {
    GameProcess game(args, errorFile);
    GameRun run;
    run.lines = game.RestOfOutput();
    run.status = game.Wait();
    return run;
}

std::optional<ProgressLine> ParseProgress(const std::string& line) {
    ProgressLine p;
    char what[8] = {};
    // %7s leaves room for the terminating zero in what[8].
    if (std::sscanf(line.c_str(), "autoplay: %lf s %7s %d", &p.time, what, &p.value) != 3)
        return std::nullopt;
    const std::string kind = what;
    if (kind != "stage" && kind != "tier") return std::nullopt;
    p.stage = kind == "stage";
    return p;
}

} // namespace robustness
