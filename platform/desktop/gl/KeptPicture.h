// The last picture drawn, kept off screen with what lay under its lively UI objects (the scene
// and the graphics before them), so that a frame in which only a pulsing button changed redraws
// that button's corner and copies the rest.
#pragma once

#include <glm/vec2.hpp>

#include "platform/desktop/gl/GlHandles.h"

namespace trainsim::desktop {

// A rectangle of window pixels, origin top left.
struct PixelRect {
    glm::ivec2 min{0};
    glm::ivec2 max{0};  ///< one past the last pixel
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
};

class KeptPicture {
public:
    // Whether the window's own framebuffer can be copied to and from (not multisampled).
    void Probe();
    bool usable() const { return usable_; }

    // The window's framebuffer as it stands: under the lively objects, or the whole picture.
    void KeepUnder(glm::ivec2 size);
    void KeepFrame(glm::ivec2 size, const PixelRect& area);
    bool HoldsUnder(glm::ivec2 size) const { return usable_ && keptUnder_ && size == size_; }
    bool HoldsFrame(glm::ivec2 size) const { return HoldsUnder(size) && keptFrame_; }
    void Forget() { keptUnder_ = keptFrame_ = false; }
    // The window's framebuffer moved on without the kept picture following it.
    void FrameStale() { keptFrame_ = false; }

    // Puts the kept picture back on the window's framebuffer, or what was under it in `area`.
    void RestoreFrame() const { Copy(frame_.framebuffer.get(), 0, {{0, 0}, size_}); }
    void RestoreUnder(const PixelRect& area) const { Copy(under_.framebuffer.get(), 0, area); }

private:
    struct Layer {
        GlRenderbuffer colour;
        GlFramebuffer framebuffer;
    };
    void Resize(glm::ivec2 size);
    // Copies `area` between two framebuffers of the same size (0 is the window's).
    void Copy(GLuint from, GLuint to, const PixelRect& area) const;

    bool usable_ = false;
    glm::ivec2 size_{0};
    Layer under_;
    Layer frame_;
    bool keptUnder_ = false;
    bool keptFrame_ = false;
};

}  // namespace trainsim::desktop
