#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {

// A surface: a colour and an optional procedural texture whose offset can scroll. Plain value: every
// renderer holds its own copies, so changing one character's face colour changes that character only.
struct Material {
    std::string name;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture; // "", "dashes", "stripes", "checker"
    glm::vec2 textureOffset{0.0f};
    bool emissive = false;

    bool Empty() const { return name.empty() && texture.empty() && color == glm::vec4(1.0f); }
};

} // namespace engine
