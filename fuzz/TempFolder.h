#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

// A fresh folder under the system's temporary folder for the life of the process; removed at exit.
// QUARROW_FUZZ_FOLDER names the folder instead: a run from a fixed seed must not see a random name, since
// the fuzzer learns from the bytes the program compares, and paths are among them.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem) {
        if (const char* fixed = std::getenv("QUARROW_FUZZ_FOLDER"); fixed && *fixed) {
            path_ = std::filesystem::path(fixed) / stem;
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
            if (!std::filesystem::create_directories(path_, ec)) std::abort();
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Removes everything inside, keeping the folder.
    void Empty() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    std::filesystem::path path_;
};

} // namespace fuzz
