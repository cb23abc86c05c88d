/*
 * Forks a child, moves it into its own mount namespace, runs setup there and then work. A pipe
 * carries the error text of a failed preparation to the parent, while the result of work travels
 * as the exit status. The mount helpers are meant for setup, where their changes stay inside the
 * child's namespace.
 */
#include "OwnMounts.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace robustness {
namespace {

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

std::string EnterOwnMounts() {
    // The ids are read before unshare, because in a new user namespace they show as unmapped until
    // the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) return Errno("unshare(CLONE_NEWNS)");
    } else {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Errno("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        // Without privileges the kernel accepts gid_map only after setgroups is denied. For user
        // 1000 the uid line is "0 1000 1": id 0 inside is 1000 outside, for one id.
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map the user into its own namespace";
    }
    // Mounts can be shared with the parent namespace even after unshare; making the whole tree
    // private stops them from spreading back.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Errno("making mounts private");
    return {};
}

} // namespace

OwnMountsRun RunWithOwnMounts(const std::function<std::string()>& setup, const std::function<int()>& work) {
    int report[2];
    OwnMountsRun run;
    if (pipe(report) != 0) {
        run.skipped = Errno("pipe");
        return run;
    }
    // The fork also leaves the child with a single thread, which unshare requires for a new user
    // namespace.
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        std::string error = EnterOwnMounts();
        if (error.empty()) error = setup();
        if (!error.empty()) {
            [[maybe_unused]] const ssize_t n = write(report[1], error.data(), error.size());
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be flushed twice.
            _exit(125);
        }
        // Closed before work, so that the parent's read ends now and no process started by work
        // inherits the pipe.
        close(report[1]);
        _exit(work() & 0xff);
    }
    close(report[1]);
    if (child < 0) {
        run.skipped = Errno("fork");
        close(report[0]);
        return run;
    }
    char buffer[512];
    ssize_t n;
    // Reads until the child closes its end; no text at all means that setup succeeded and work was
    // started.
    while ((n = read(report[0], buffer, sizeof buffer)) > 0)
        run.skipped.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.ran = run.skipped.empty();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string MountTmpfs(const std::string& folder, int kilobytes) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return Errno("mounting a tmpfs on " + folder);
    return {};
}

std::string BindReadOnly(const std::string& folder) {
    struct statvfs vfs {};
    if (statvfs(folder.c_str(), &vfs) != 0) return Errno("statvfs " + folder);
    // A remount may not drop the flags the folder's own mount carries.
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    if (vfs.f_flag & ST_NOSUID) flags |= MS_NOSUID;
    if (vfs.f_flag & ST_NODEV) flags |= MS_NODEV;
    if (vfs.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    // A bind mount ignores the read-only flag when it is made, so a second call sets it. MS_BIND
    // in the remount limits the change to this mount, not the file system beneath.
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0)
        return Errno("making " + folder + " read-only");
    return {};
}

std::string FillUp(const std::string& file) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Errno("creating " + file);
    const std::string block(4096, 'f');
    std::string error;
    for (;;) {
        const ssize_t n = write(fd, block.data(), block.size());
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        // A full file system is the goal here, so ENOSPC leaves the error empty.
        if (n < 0 && errno != ENOSPC) error = Errno("filling " + file);
        break;
    }
    // Whatever part of a block is left.
    while (write(fd, "f", 1) == 1) {
    }
    close(fd);
    return error;
}

} // namespace robustness
