#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace fuzz {

// Fills `root` with the real data folder: its folders linked, its files copied, except the folders named
// in `own`, which are made empty for the fuzz program's own files. Instances and references in an input
// then load real templates and tuning records.
inline void MirrorData(const std::filesystem::path& root, std::initializer_list<const char*> own) {
    const std::filesystem::path real = QUARROW_DATA_DIR;
    auto isOwn = [&](const std::filesystem::path& name) {
        for (const char* o : own)
            if (name == o) return true;
        return false;
    };
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
        const std::filesystem::path name = entry.path().filename();
        if (isOwn(name)) continue;
        if (entry.is_directory())
            std::filesystem::create_directory_symlink(entry.path(), root / name);
        else
            std::filesystem::copy_file(entry.path(), root / name);
    }
    for (const char* o : own)
        std::filesystem::create_directory(root / o);
}

} // namespace fuzz
