#pragma once

#include <functional>
#include <string>

namespace robustness {

// Runs work in a child process with a mount table of its own (as the superuser, or in a user namespace of
// its own otherwise), so that a test can mount a tiny file system or make a folder read-only for the game
// without touching the machine. Mounts made by setup are gone with the child.
struct OwnMountsRun {
    bool ran = false;    // false: this machine allows no mount table of our own (or setup failed)
    std::string skipped; // why not
    int status = -1;     // work's result
};
OwnMountsRun RunWithOwnMounts(const std::function<std::string()>& setup, const std::function<int()>& work);

// Setup steps, each returning an error text, empty on success.
std::string MountTmpfs(const std::string& folder, int kilobytes);
std::string BindReadOnly(const std::string& folder);
// Writes a file until the file system is full.
std::string FillUp(const std::string& file);

} // namespace robustness
