#pragma once

#include "engine/render/RenderList.h"
#include "engine/render/TextFit.h"
#include "engine/render/gl/GlFrameTarget.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlStreamMesh.h"
#include "engine/render/gl/GlTextCache.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

namespace engine::gl {

// Draws a RenderList with the current GL context: the sky, opaque meshes (plain ones instanced, a draw per
// mesh kind) and lines, then blended ones back to front and particles, then world labels and the overlay
// in list order.
class GlRenderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    bool Init(int samples, std::string* error);
    void Render(const RenderList& list, glm::ivec2 size, GlTextCache& text);
    const GlFrameTarget& Target() const { return target_; }
    // Frames go straight into the window's buffer, multisampled with `samples` by the window itself.
    void DrawStraightToWindow(int samples) {
        samples_ = 0;
        target_.DrawStraightToWindow(samples);
    }

    const std::vector<DrawnLabel>& LastLabels() const { return lastLabels_; }
    const std::vector<DrawnText>& LastTexts() const { return lastTexts_; }

private:
    struct Frame;
    void DrawSky(const RenderSky& sky);
    void DrawMesh(const MeshDraw& draw);
    // Opaque meshes without a pattern, drawn as one instanced draw per mesh kind and detail.
    void DrawInstanced(std::vector<const MeshDraw*>& draws, const Frame& frame);
    void DrawLines(const std::vector<LineDraw>& lines, const Frame& frame);
    void DrawParticles(const std::vector<ParticleDraw>& particles, const Frame& frame);
    void DrawLabels(const RenderList& list, const Frame& frame, GlTextCache& text);
    void DrawRect(const OverlayRect& rect, glm::vec2 viewport);
    // The box the text was drawn in, if it was.
    std::optional<DrawnText> DrawText(const OverlayText& item, glm::vec2 viewport, GlTextCache& text);

    int samples_ = 0;
    GlFrameTarget target_;
    GlProgram world_;
    GlProgram plain_; // the world program without patterns, rings or discarded pixels
    GlProgram sky_;
    GlProgram rect_;
    GlProgram text_;
    std::array<std::array<GlMesh, 7>, kPrimitiveDetails> meshes_;
    GLuint instanceBuffer_ = 0;
    std::vector<GlInstance> instances_;
    GlMesh quad_;
    GlStreamMesh stream_;
    GLuint emptyVao_ = 0;
    std::vector<DrawnLabel> lastLabels_;
    std::unordered_map<std::uint64_t, glm::vec2> labelShifts_; // each label's move off its point, last frame
    std::vector<DrawnText> lastTexts_;
    // Fitting measures a text several times; its answer is kept for the frames that draw it again.
    using FitKey = std::tuple<std::string, int, int, int, int>;
    std::map<FitKey, FittedText> fits_;
};

} // namespace engine::gl
