#pragma once

#include "engine/render/PrimitiveMeshData.h"

#include <epoxy/gl.h>

namespace engine::gl {

// A mesh kept on the GPU: positions at attribute 0, normals 1, uv 2. Attribute 3 (vertex colour) is left
// to its constant value, which the renderer sets to white.
class GlMesh {
public:
    GlMesh() = default;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    ~GlMesh();

    void Upload(const MeshData& data);
    void Draw() const;
    bool Closed() const { return closed_; }

private:
    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
    bool closed_ = true;
};

} // namespace engine::gl
