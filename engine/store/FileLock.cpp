#include "engine/store/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

std::string ReadHolder(int fd) {
    char buffer[32] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

void WriteHolder(int fd) {
    const std::string text = std::to_string(getpid()) + "\n";
    // Only informative for the refusal message: a failure here leaves the lock itself intact.
    if (ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
}

} // namespace

FileLock::FileLock(std::string path) : path_(std::move(path)) {
    // A holder removes the file as it lets go, so the file locked may no longer be the one at the path
    // by the time the lock is granted: then it is tried again on the file that is there now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            reason_ = std::strerror(errno);
            return;
        }
        int rc;
        do {
            rc = flock(fd_, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) break;
        struct stat locked {};
        struct stat named {};
        if (fstat(fd_, &locked) == 0 && stat(path_.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            state_ = State::Held;
            WriteHolder(fd_);
            return;
        }
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        reason_ = "the lock file keeps being replaced";
        return;
    }
    const int err = errno;
    if (err == EWOULDBLOCK) {
        state_ = State::HeldElsewhere;
        const std::string holder = ReadHolder(fd_);
        reason_ = holder.empty() ? "held by another process" : "held by process " + holder;
    } else {
        reason_ = std::strerror(err);
    }
    close(fd_);
    fd_ = -1;
}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    // Removed while still held, so that whoever opened it meanwhile sees it is gone (above). A killed
    // process leaves it behind, unlocked, for the next one to take.
    unlink(path_.c_str());
    close(fd_);
}

} // namespace engine
