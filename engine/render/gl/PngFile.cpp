/*
 * Turns a bottom-up RGBA buffer over, makes it opaque and passes it to stb_image_write, which does
 * the encoding.
 */
#include "engine/render/gl/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstring>

namespace engine::gl {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& bottomUpRgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // A 2 x 3 image needs 24 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || bottomUpRgba.size() < row * height) return false;
    std::vector<std::uint8_t> topDown(row * height);
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 is input row 2.
        std::memcpy(&topDown[row * y], &bottomUpRgba[row * (height - 1 - y)], row);
    }
    for (std::size_t i = 3; i < topDown.size(); i += 4)
        topDown[i] = 255;
    return stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row)) != 0;
}

} // namespace engine::gl
