// Uploads a mesh with position, normal and uv at attribute slots 0, 1 and 2.
#include "platform/desktop/gl/GpuMesh.h"

#include <cstddef>

namespace trainsim::desktop {

// Copies a mesh into GL buffers and records its layout in a vertex array, so that drawing needs
// one bind and one call. The constructor needs a current context; glBufferData copies the lists,
// so the caller may drop them afterwards. Both draw calls share the index count taken here and
// differ in how they group the indices.
GpuMesh::GpuMesh(const MeshData& data)
    : vao_(NewVertexArray()),
      vertices_(NewBuffer()),
      indices_(NewBuffer()),
      count_(static_cast<GLsizei>(data.indices.size())) {
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // This binding is stored in the bound vertex array, which is why the draws need not bind the
    // indices again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // Unbound so that a later index buffer bind elsewhere cannot alter this mesh.
    glBindVertexArray(0);
}

void GpuMesh::Draw() const {
    // Also covers a default-constructed mesh, which has no vertex array.
    if (count_ == 0) {
        return;
    }
    glBindVertexArray(vao_.get());
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::DrawLines() const {
    if (count_ == 0) {
        return;
    }
    glBindVertexArray(vao_.get());
    glDrawElements(GL_LINES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace trainsim::desktop
