// A depth texture with comparison on, behind a framebuffer with no colour.
#include "platform/desktop/gl/ShadowMap.h"

namespace trainsim::desktop {

// The depth texture and its framebuffer are made on the first call and again when the size
// differs; each call then binds, sets the viewport and clears, ready for the casters to be drawn.
// Nothing is restored, so the caller binds its own framebuffer and viewport afterwards.
void ShadowMap::Begin(int size) {
    if (size != size_ || !fbo_) {
        size_ = size;
        depth_ = NewTexture();
        glBindTexture(GL_TEXTURE_2D, depth_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Beyond the map's edge nothing is in shadow.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        // A lookup off the map compares with depth 1: a reference of 0.7 passes GL_LEQUAL and
        // counts as lit.
        const GLfloat farthest[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        fbo_ = NewFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_.get(), 0);
        // With no colour attachment, naming a colour buffer here would leave the framebuffer
        // incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
    glViewport(0, 0, size, size);
    // glClear obeys both the scissor box and the depth mask, so either one left over from earlier
    // drawing could keep old depth in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace trainsim::desktop
