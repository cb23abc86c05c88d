#pragma once

#include "engine/render/PrimitiveMeshData.h"

#include "engine/render/gl/Gl.h"

namespace engine::gl {

// A mesh kept on the GPU: positions at attribute 0, normals 1, uv 2. Attribute 3 (vertex colour) is left
// to its constant value, which the renderer sets to white.
// One instance of an instanced draw, as the world shader reads it.
struct GlInstance {
    glm::vec4 color{1.0f};
    glm::mat4 model{1.0f};
    glm::vec3 normal[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class GlMesh {
public:
    GlMesh() = default;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    ~GlMesh();

    void Upload(const MeshData& data);
    void Draw() const;
    // Draws `count` copies with per-instance data from the bound array buffer, starting at byte
    // `offset`: colour at attribute 3, model matrix at 4 to 7, normal matrix at 8 to 10 (see
    // GlInstance). Attribute 3 reads its constant value again afterwards.
    void DrawInstanced(std::size_t offset, GLsizei count) const;
    bool Closed() const { return closed_; }

private:
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
    bool closed_ = true;
};

} // namespace engine::gl
