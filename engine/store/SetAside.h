#pragma once

#include <string>

namespace engine {

struct SetAsideResult {
    std::string newPath; // empty when the file could not be moved
    std::string error;
};

// Renames a damaged store file to "<path>.corrupt-<unix time>" (with a counter if that name is taken),
// never replacing an existing file. Its write-ahead log goes along under the matching name, so that the
// pair still opens together; the shared-memory index is only a cache and is removed.
SetAsideResult SetAsideCorrupt(const std::string& path);

} // namespace engine
