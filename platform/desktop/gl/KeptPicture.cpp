// Copies between the window's framebuffer and two kept layers of its size.
#include "platform/desktop/gl/KeptPicture.h"

namespace trainsim::desktop {

// Keeps colour copies of the window in two off-screen layers and blits them back. Probe must run
// first, since until then the keeping calls do nothing. Each keeping call sizes the layers, copies
// from framebuffer 0 and then marks its layer as held.
void KeptPicture::Probe() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    // Nothing can be copied into a multisampled framebuffer.
    usable_ = sampleBuffers == 0;
}

void KeptPicture::Resize(glm::ivec2 size) {
    // The handle is tested too, as a matching size alone does not prove the layers exist.
    if (size == size_ && under_.framebuffer) {
        return;
    }
    // New storage has undefined contents, so neither layer may count as held.
    Forget();
    size_ = size;
    for (Layer* layer : {&under_, &frame_}) {
        layer->colour = NewRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, layer->colour.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        layer->framebuffer = NewFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, layer->framebuffer.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  layer->colour.get());
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void KeptPicture::KeepUnder(glm::ivec2 size) {
    if (!usable_ || size.x <= 0 || size.y <= 0) {
        return;
    }
    Resize(size);
    Copy(0, under_.framebuffer.get(), {{0, 0}, size});
    keptUnder_ = true;
}

void KeptPicture::KeepFrame(glm::ivec2 size, const PixelRect& area) {
    if (!usable_ || size.x <= 0 || size.y <= 0) {
        return;
    }
    Resize(size);
    Copy(0, frame_.framebuffer.get(), area);
    keptFrame_ = true;
}

void KeptPicture::Copy(GLuint from, GLuint to, const PixelRect& area) const {
    if (area.Empty()) {
        return;
    }
    // Same size, same place: nothing scaled or filtered. GL counts rows from the bottom.
    const GLint x0 = area.min.x;
    const GLint x1 = area.max.x;
    // Flips the rows: in a window 720 high, rows 10 to 50 from the top become 670 to 710.
    const GLint y0 = size_.y - area.max.y;
    const GLint y1 = size_.y - area.min.y;
    // A scissor left on would clip the blit.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the window bound, whichever way the copy went.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace trainsim::desktop
