// A vertex list on the GPU, drawn as indexed triangles.
#pragma once

#include "platform/desktop/gl/Geometry.h"
#include "platform/desktop/gl/GlHandles.h"

namespace trainsim::desktop {

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    void Draw() const;
    // The indices two by two as lines, each a pixel wide at any distance.
    void DrawLines() const;
    bool empty() const { return count_ == 0; }

private:
    GlVertexArray vao_;
    GlBuffer vertices_;
    GlBuffer indices_;
    GLsizei count_ = 0;
};

}  // namespace trainsim::desktop
