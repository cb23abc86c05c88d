/*
 * Owns the framebuffers a frame is drawn in and carries the finished picture to the window or to
 * memory. Begin picks and binds the buffer to draw in, Resolve turns multisampled colour into
 * plain colour, and BlitToWindow and Read then take it from the plain buffer. That order matters,
 * since Read returns nothing until Resolve has marked a picture as drawn. In direct mode the
 * window's own framebuffer 0 is used instead, so there is nothing to resolve or copy.
 */
#include "engine/render/gl/GlFrameTarget.h"

#include <algorithm>

namespace engine::gl {

// Deleting the buffers needs the OpenGL context still current.
GlFrameTarget::~GlFrameTarget() {
    Release();
}

void GlFrameTarget::Release() {
    const GLuint framebuffers[] = {multisampleFramebuffer_, framebuffer_};
    const GLuint renderbuffers[] = {multisampleColor_, multisampleDepth_, color_, depth_};
    for (GLuint f : framebuffers) {
        if (f) glDeleteFramebuffers(1, &f);
    }
    for (GLuint r : renderbuffers) {
        if (r) glDeleteRenderbuffers(1, &r);
    }
    // Zeroed names let Release run again, or Create start afresh. Clearing drawn_ keeps Read from
    // returning the contents of new, undrawn buffers.
    multisampleFramebuffer_ = multisampleColor_ = multisampleDepth_ = framebuffer_ = color_ = depth_ = 0;
    drawn_ = false;
}

bool GlFrameTarget::Create(glm::ivec2 size, int samples) {
    // Writes each new name straight into its member, so Release can free whatever exists when
    // Create gives up halfway.
    auto storage = [&](GLuint& buffer, GLenum format, int count) {
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        if (count > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, format, size.x, size.y);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        }
    };
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    storage(color_, GL_RGBA8, 0);
    storage(depth_, GL_DEPTH24_STENCIL8, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    if (samples > 0) {
        glGenFramebuffers(1, &multisampleFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer_);
        storage(multisampleColor_, GL_RGBA8, samples);
        storage(multisampleDepth_, GL_DEPTH24_STENCIL8, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, multisampleColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  multisampleDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }
    return true;
}

void GlFrameTarget::Begin(glm::ivec2 size, int samples) {
    // A minimised window may report 0 by 0, which no complete framebuffer can have.
    size = glm::max(size, glm::ivec2(1));
    if (direct_) {
        size_ = size;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size_.x, size_.y);
        return;
    }
    // Compares with the count asked for, not the one in use: if 8 is asked and the driver allows
    // 4, comparing with 4 would rebuild the buffers every frame.
    if (size != size_ || samples != requestedSamples_) {
        Release();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));
        if (!Create(size, samples_)) {
            // Without multisampling rather than without a picture.
            Release();
            samples_ = 0;
            Create(size, 0);
        }
        size_ = size;
        requestedSamples_ = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? multisampleFramebuffer_ : framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

void GlFrameTarget::Resolve() {
    if (samples_ > 0 && !direct_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        // A multisample resolve cannot scale, so both rectangles are the same.
        glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // What was resolved need not be kept: a tiled GPU then never writes the samples out.
        if (!IsDesktopGl()) {
            // OpenGL ES 3.0 has this call in its core; desktop OpenGL only gained it after 3.3.
            const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT};
            glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, attachments);
        }
    }
    drawn_ = true;
}

void GlFrameTarget::BlitToWindow(glm::ivec2 windowSize) const {
    if (direct_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes copy pixel for pixel; otherwise the picture is stretched smoothly.
    const GLenum filter = windowSize == size_ ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> GlFrameTarget::Read(int& width, int& height) const {
    width = height = 0;
    if (!drawn_) return {};
    width = size_.x;
    height = size_.y;
    // Four bytes a pixel: 1280 by 720 takes 3,686,400 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, direct_ ? 0 : framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

} // namespace engine::gl
