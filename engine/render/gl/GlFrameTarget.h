#pragma once

#include "engine/render/gl/Gl.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::gl {

// Where a frame is drawn: a multisampled buffer when the driver has one, resolved into a plain colour
// buffer that stays readable after the frame is shown (the window's own back buffer is undefined after a
// swap). In a browser the frame goes straight into the canvas instead, multisampled by the canvas itself
// when it was made so: the copies through buffers of our own would cost a phone's GPU the memory traffic
// of the whole picture two more times a frame, and it is only readable until the frame ends.
class GlFrameTarget {
public:
    GlFrameTarget() = default;
    // Draws into the window's own buffer, which the window made with `samples` (0: none).
    void DrawStraightToWindow(int samples) {
        direct_ = true;
        samples_ = samples;
    }
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;
    ~GlFrameTarget();

    // Recreates the buffers when the size or the sample count asked for changed; binds the one to draw in.
    void Begin(glm::ivec2 size, int samples);
    void Resolve();
    void BlitToWindow(glm::ivec2 windowSize) const;
    // RGBA, rows from the bottom up; empty before the first frame.
    std::vector<std::uint8_t> Read(int& width, int& height) const;

    glm::ivec2 Size() const { return size_; }
    int Samples() const { return samples_; }

private:
    void Release();
    bool Create(glm::ivec2 size, int samples);

    glm::ivec2 size_{0};
    int requestedSamples_ = -1;
    int samples_ = 0;
    bool drawn_ = false;
    bool direct_ = false;
    GLuint multisampleFramebuffer_ = 0;
    GLuint multisampleColor_ = 0;
    GLuint multisampleDepth_ = 0;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
};

} // namespace engine::gl
