/*
 * Puts a triangle mesh on the GPU and draws it once or as many instanced copies. Upload records
 * the buffers and the vertex layout in a vertex array, which both draws then bind and leave bound.
 * The caller chooses the program and, for instanced draws, binds the instance buffer first.
 */
#include "engine/render/gl/GlMesh.h"

#include <cstddef>

namespace engine::gl {

// A mesh that was not uploaded holds zero names and makes no GL call here; otherwise the context
// must still be current.
GlMesh::~GlMesh() {
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Upload(const MeshData& data) {
    closed_ = data.closed;
    indexCount_ = static_cast<GLsizei>(data.indices.size());
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array stores this binding, so it must be made while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Unbound so that a later index buffer binding elsewhere does not replace this mesh's own.
    glBindVertexArray(0);
}

void GlMesh::Draw() const {
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

void GlMesh::DrawInstanced(std::size_t offset, GLsizei count) const {
    glBindVertexArray(vao_);
    const auto stride = static_cast<GLsizei>(sizeof(GlInstance));
    // The start goes into the pointers because the draw call takes no first instance. With tightly
    // packed 116-byte instances, instance 5 starts at byte 580: its colour is read there and its
    // model matrix from 596.
    const auto at = [offset](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GlInstance, color)));
    // A divisor of 1 steps to the next value once per instance instead of once per vertex.
    glVertexAttribDivisor(3, 1);
    for (GLuint column = 0; column < 4; ++column) {
        glEnableVertexAttribArray(4 + column);
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GlInstance, model) + column * sizeof(glm::vec4)));
        glVertexAttribDivisor(4 + column, 1);
    }
    for (GLuint column = 0; column < 3; ++column) {
        glEnableVertexAttribArray(8 + column);
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(GlInstance, normal) + column * sizeof(glm::vec3)));
        glVertexAttribDivisor(8 + column, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
    // Plain draws of this mesh read the constant white colour again.
    glDisableVertexAttribArray(3);
}

} // namespace engine::gl
