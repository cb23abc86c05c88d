#pragma once

#include "engine/store/SettingsStore.h"

#include <csignal>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::test {

// Another process that opens a store, commits "holder" = its process id, and keeps the store open until
// released or killed.
class HolderProcess {
public:
    explicit HolderProcess(const std::string& path) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            char status = '0';
            {
                auto opened = SettingsStore::Open(path);
                if (opened.store != nullptr && opened.error.empty()) {
                    opened.store->SetInt("holder", static_cast<int>(getpid()));
                    opened.store->Commit();
                    status = '1';
                }
                [[maybe_unused]] ssize_t n = write(ready[1], &status, 1);
                char ignored;
                n = read(release[0], &ignored, 1); // returns when the parent lets go
            }
            _exit(status == '1' ? 0 : 1);
        }
        close(ready[1]);
        close(release[0]);
        releaseFd_ = release[1];
        char status = 0;
        ready_ = read(ready[0], &status, 1) == 1 && status == '1';
        close(ready[0]);
    }
    ~HolderProcess() { Kill(); }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    bool Ready() const { return ready_; }
    pid_t Pid() const { return pid_; }

    // Lets the holder close its store and exit; true when it exited cleanly.
    bool Release() {
        if (pid_ <= 0) return false;
        close(releaseFd_);
        return Wait() == 0;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        close(releaseFd_);
        Wait();
    }

private:
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int releaseFd_ = -1;
    bool ready_ = false;
};

} // namespace engine::test
