/*
 * Streams a list of coloured triangles into one vertex buffer and draws ranges of it. Upload
 * creates the GL objects on its first call and replaces the contents on each call, so it has to
 * run before Draw, with the same context current.
 */
#include "engine/render/gl/GlStreamMesh.h"

#include <cstddef>

namespace engine::gl {

// Needs the context that made the objects to be current still; a mesh that was never uploaded
// makes no GL call here.
GlStreamMesh::~GlStreamMesh() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlStreamMesh::Upload(const std::vector<StreamVertex>& vertices) {
    // The vertex array remembers these pointers together with buffer_, so they are set once and
    // stay valid when the store is replaced under the same buffer name. Locations 0 to 3 match the
    // inputs of kWorldVertex.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(StreamVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(StreamVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(StreamVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(StreamVertex, color)));
    }
    // The array buffer binding is not part of the vertex array's state, so it is bound again on
    // each call.
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A fresh store each frame so the driver need not wait for the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StreamVertex)),
                 vertices.data(), GL_STREAM_DRAW);
}

// Both first and count are in vertices: the second quad of two triangles is first 6, count 6.
void GlStreamMesh::Draw(GLint first, GLsizei count) const {
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, first, count);
}

} // namespace engine::gl
