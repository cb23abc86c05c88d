#pragma once

#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

// Triangles are wound anticlockwise as seen on screen from the side their normal points to. In the
// left-handed world this means cross(b - a, c - a) points against the normal.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    bool closed = true; // false: both sides are visible
};

// The unit primitive as described at PrimitiveMesh. For the ring, uv.x is the fraction of the turn
// (clockwise seen from above, from +z) and uv.y is 0 on the inner edge and 1 on the outer; its positions
// use the default inner radius and a backend may move them to the one asked for. Round primitives have
// fewer segments at a higher level of detail (see kPrimitiveDetails); the others are the same at every one.
MeshData BuildPrimitiveMesh(PrimitiveMesh kind, int detail = 0);

} // namespace engine
