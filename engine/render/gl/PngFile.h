#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// Writes RGBA pixels given with the bottom row first (as GL reads them) as an opaque PNG.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bottomUpRgba);

} // namespace engine::gl
