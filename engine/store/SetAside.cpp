#include "engine/store/SetAside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// 0 on success, else errno. A hard link fails rather than replace; where links are not supported, a
// checked rename is the fallback.
int MoveNoReplace(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
    if (errno == EEXIST) return EEXIST;
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

SetAsideResult SetAsideCorrupt(const std::string& path) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    SetAsideResult result;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (Exists(target) || Exists(target + "-wal")) continue;
        const int err = MoveNoReplace(path, target);
        if (err == EEXIST) continue;
        if (err != 0) {
            result.error = std::strerror(err);
            return result;
        }
        result.newPath = target;
        // A log left next to a fresh file would be replayed into it.
        if (Exists(path + "-wal") && MoveNoReplace(path + "-wal", target + "-wal") != 0)
            unlink((path + "-wal").c_str());
        unlink((path + "-shm").c_str());
        return result;
    }
    result.error = "no free name to move it to";
    return result;
}

} // namespace engine
