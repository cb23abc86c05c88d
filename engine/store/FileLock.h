#pragma once

#include <string>

namespace engine {

// An exclusive advisory lock on a side file, held for the lifetime of this object, which removes the file
// as it lets go. The operating system drops the lock when the process dies, so a lock file left behind by
// a killed process blocks nobody. The lock
// belongs to the open file, not to the process: a second lock on the same file within one process is
// refused as well.
class FileLock {
public:
    enum class State { Held, HeldElsewhere, Unavailable };

    // Tries once and never waits.
    explicit FileLock(std::string path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State GetState() const { return state_; }
    const std::string& Path() const { return path_; }
    // Why the lock is not held: the system's reason, or the process id the holder wrote into the file.
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
    State state_ = State::Unavailable;
    int fd_ = -1;
};

} // namespace engine
