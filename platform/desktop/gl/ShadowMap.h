// The sun's depth map: the shadow casters' depth as the sun sees it, read back by the lit
// program with comparison, each lookup filtering four texels.
#pragma once

#include "platform/desktop/gl/GlHandles.h"

namespace trainsim::desktop {

class ShadowMap {
public:
    // Binds the map's framebuffer at `size` texels a side (made again when the size
    // changes), with its viewport, and clears it to the farthest depth.
    void Begin(int size);
    GLuint texture() const { return depth_.get(); }

private:
    GlFramebuffer fbo_;
    GlTexture depth_;
    int size_ = 0;
};

}  // namespace trainsim::desktop
