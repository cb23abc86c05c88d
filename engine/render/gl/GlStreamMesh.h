#pragma once

#include "engine/render/gl/Gl.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::gl {

struct StreamVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Triangles rebuilt every frame (lines, particle quads), with a colour per vertex.
class GlStreamMesh {
public:
    GlStreamMesh() = default;
    GlStreamMesh(const GlStreamMesh&) = delete;
    GlStreamMesh& operator=(const GlStreamMesh&) = delete;
    ~GlStreamMesh();

    void Upload(const std::vector<StreamVertex>& vertices);
    void Draw(GLint first, GLsizei count) const;

private:
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
};

} // namespace engine::gl
