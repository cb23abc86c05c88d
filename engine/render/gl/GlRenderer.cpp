/*
 * Draws a whole RenderList with OpenGL: the 3D world first, then labels and the screen overlay on
 * top. Render sets up the state for the frame and calls the other drawing methods in a fixed
 * order, and they rely on the program, depth and blend state it leaves them. Opaque things come
 * first and write depth, the sky fills what they leave open, and see-through things follow without
 * writing depth. Init must have succeeded before the first Render. Label shifts and text fits are
 * kept from one frame to the next.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/render/CameraProjection.h"
#include "engine/render/LabelLayout.h"
#include "engine/render/TextFit.h"
#include "engine/render/ViewFrustum.h"
#include "engine/render/gl/GlShaderSources.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine::gl {
namespace {

// Init fills meshes_ by position in this list, while DrawMesh and DrawInstanced look meshes up by
// enum value, so the order here has to match the enum's.
constexpr PrimitiveMesh kMeshKinds[] = {PrimitiveMesh::Cube, PrimitiveMesh::Sphere,  PrimitiveMesh::Cylinder,
                                        PrimitiveMesh::Cone, PrimitiveMesh::Capsule, PrimitiveMesh::Plane,
                                        PrimitiveMesh::Ring};

// Meshes this large (bounding radius, world units) are the ground and the like.
constexpr float kLargeRadius = 12.0f;

// A label of no emphasis is drawn this much smaller and this opaque.
constexpr float kSteppedBackSize = 0.72f;
constexpr float kSteppedBackAlpha = 0.5f;
// How far a label may be moved from its point to find room, in pixels at 960 high.
constexpr float kLabelReach = 110.0f;
// Two labels side by side with less than about a space between them read as one line.
constexpr float kLabelSideGap = 10.0f;

// The margin below one lets an alpha that is only rounded down still count as opaque, and so write
// depth and skip the sorting.
bool Opaque(const glm::vec4& color) {
    return color.w >= 0.999f;
}

// Where the anchor lies within a box, as a fraction from its bottom left corner with y up.
// DrawText subtracts this share of the box: a 200 by 40 text anchored Top at (500, 900) gets its
// corner at (400, 860).
glm::vec2 AnchorFraction(TextAnchor anchor) {
    switch (anchor) {
    case TextAnchor::BottomLeft:
        return {0.0f, 0.0f};
    case TextAnchor::Bottom:
        return {0.5f, 0.0f};
    case TextAnchor::BottomRight:
        return {1.0f, 0.0f};
    case TextAnchor::Left:
        return {0.0f, 0.5f};
    case TextAnchor::Center:
        return {0.5f, 0.5f};
    case TextAnchor::Right:
        return {1.0f, 0.5f};
    case TextAnchor::TopLeft:
        return {0.0f, 1.0f};
    case TextAnchor::Top:
        return {0.5f, 1.0f};
    case TextAnchor::TopRight:
        return {1.0f, 1.0f};
    }
    return {0.5f, 0.5f};
}

// The fractions are 0, 0.5 or 1, so limits halfway between them tell the three apart without
// comparing floats for equality.
TextAlign AlignOf(TextAnchor anchor) {
    const float x = AnchorFraction(anchor).x;
    return x < 0.25f ? TextAlign::Left : x > 0.75f ? TextAlign::Right : TextAlign::Center;
}

} // namespace

// What Render works out once from the camera and the target size and hands to the drawing methods.
// right and up are the camera's axes in world space, used to turn flat particles towards it.
struct GlRenderer::Frame {
    RenderCamera camera;
    glm::mat4 view{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    glm::vec2 viewport{1.0f};
};

// The names are still 0 if Init stopped early. The context must be current here.
GlRenderer::~GlRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// Stops at the first program that fails to build, leaving its message in error; the meshes and
// buffers are then not made.
bool GlRenderer::Init(int samples, std::string* error) {
    samples_ = samples;
    // The shared lighting code goes in front, since GLSL needs functions declared before they are
    // used.
    const auto lit = [](std::string_view own) {
        return std::string(shaders::kWorldLighting) + std::string(own);
    };
    if (!world_.Build("world", shaders::kWorldVertex, lit(shaders::kWorldFragment), error)) return false;
    if (!plain_.Build("world-plain", shaders::kWorldVertex, lit(shaders::kWorldPlainFragment), error))
        return false;
    if (!sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!rect_.Build("rect", shaders::kOverlayVertex, shaders::kRectFragment, error)) return false;
    if (!text_.Build("text", shaders::kOverlayVertex, shaders::kTextFragment, error)) return false;
    for (int detail = 0; detail < kPrimitiveDetails; ++detail)
        for (std::size_t i = 0; i < std::size(kMeshKinds); ++i)
            meshes_[static_cast<std::size_t>(detail)][i].Upload(BuildPrimitiveMesh(kMeshKinds[i], detail));
    glGenBuffers(1, &instanceBuffer_);
    // A unit square for rectangles and texts; uRect gives each its place and size in pixels.
    MeshData quad;
    quad.vertices = {{{0, 0, 0}, {0, 0, -1}, {0, 0}},
                     {{1, 0, 0}, {0, 0, -1}, {1, 0}},
                     {{1, 1, 0}, {0, 0, -1}, {1, 1}},
                     {{0, 1, 0}, {0, 0, -1}, {0, 1}}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad.closed = false;
    quad_.Upload(quad);
    // A core profile refuses to draw without a vertex array bound, even when, as for the sky, no
    // attribute is read.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void GlRenderer::Render(const RenderList& list, glm::ivec2 size, GlTextCache& text) {
    target_.Begin(size, samples_);
    const glm::vec2 viewport(target_.Size());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so writing must be on or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClearColor(list.sky.bottom.x, list.sky.bottom.y, list.sky.bottom.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Frame frame;
    frame.camera = list.camera;
    frame.view = ViewMatrix(list.camera);
    // Begin raises each side of the target to at least one pixel, so the aspect ratio never
    // divides by zero.
    frame.viewProjection = ProjectionMatrix(list.camera, viewport.x / viewport.y) * frame.view;
    const glm::quat rotation = glm::normalize(list.camera.rotation);
    frame.right = rotation * glm::vec3(1, 0, 0);
    frame.up = rotation * glm::vec3(0, 1, 0);
    frame.viewport = viewport;

    // With the frame's alpha at one, drawing at alpha 0.3 gives 0.3 + 1 * 0.7 = 1 again.
    glEnable(GL_BLEND);
    // Alpha is kept at one so that the read-back frame is opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);

    // Uniforms belong to a program, so both need the frame's values. world_ comes last because it
    // must stay in use: the sorting loop below already calls DrawMesh, which sets its uniforms.
    for (GlProgram* program : {&plain_, &world_}) {
        program->Use();
        program->Set("uViewProjection", frame.viewProjection);
        program->Set("uLightDirection", glm::normalize(list.light.direction));
        program->Set("uLightColor", list.light.color * list.light.intensity);
        program->Set("uAmbient", list.light.ambient);
        program->Set("uCameraPosition", list.camera.position);
        program->Set("uInstanced", 0);
    }
    // Opaque meshes without pattern are gathered for instancing, and subjects wait until the
    // silhouettes are drawn. Patterned meshes and rings are drawn at once, as they need uniforms
    // of their own. Pointers into list.meshes are enough, since the list does not change during
    // the call.
    std::vector<std::pair<float, const MeshDraw*>> blended;
    std::vector<const MeshDraw*> plain;
    std::vector<const MeshDraw*> subjects;
    for (const MeshDraw& draw : list.meshes) {
        if (Opaque(draw.color)) {
            if (draw.subject)
                subjects.push_back(&draw);
            else if (draw.pattern == TexturePattern::None && draw.mesh != PrimitiveMesh::Ring)
                plain.push_back(&draw);
            else
                DrawMesh(draw);
        } else if (draw.color.w > 0.0f) {
            // The depth of the mesh's origin stands for the whole mesh. View space z grows away
            // from the camera here.
            const glm::vec4 at = frame.view * glm::vec4(glm::vec3(draw.model[3]), 1.0f);
            blended.emplace_back(at.z, &draw);
        }
    }
    DrawInstanced(plain, frame);
    // DrawInstanced leaves plain_ in use, and DrawMesh sets uniforms on world_.
    world_.Use();
    if (!list.silhouettes.empty()) {
        // Where the world lies in front of a subject; the subject itself is drawn over its visible part next.
        glDepthMask(GL_FALSE);
        // Passes only where something nearer is already in the depth buffer. Subjects are not in
        // it yet, so one cannot cause a silhouette by covering itself or another.
        glDepthFunc(GL_GREATER);
        for (const MeshDraw& draw : list.silhouettes)
            DrawMesh(draw);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    for (const MeshDraw* draw : subjects)
        DrawMesh(*draw);
    // Behind everything opaque, so only the pixels it shows are shaded.
    DrawSky(list.sky);
    // DrawSky has switched to its own program.
    world_.Use();
    DrawLines(list.lines, frame);
    // See-through meshes are still hidden by opaque ones but do not hide each other.
    glDepthMask(GL_FALSE);
    // Far to near, so that each blends over what lies behind it: depth 20 is drawn before depth 5.
    // The sort is stable, so meshes at equal depth keep the list's order and do not swap from
    // frame to frame.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, draw] : blended)
        DrawMesh(*draw);
    DrawParticles(list.particles, frame);
    glDepthMask(GL_TRUE);

    // From here on the order of drawing alone decides what is on top. Culling and winding are
    // reset because the last mesh drawn may have changed them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    DrawLabels(list, frame, text);
    lastTexts_.clear();
    for (const OverlayItem& item : list.overlay) {
        if (const auto* rect = std::get_if<OverlayRect>(&item)) DrawRect(*rect, viewport);
        // Only texts that were really drawn are recorded; labels are kept apart in lastLabels_.
        if (const auto* label = std::get_if<OverlayText>(&item)) {
            if (auto drawn = DrawText(*label, viewport, text)) lastTexts_.push_back(std::move(*drawn));
        }
    }
    glBindVertexArray(0);
    target_.Resolve();
    text.EndFrame();
}

// Draws one triangle whose corners the vertex shader makes without any attributes. It leaves depth
// unwritten and then turns writing on again for the opaque lines.
void GlRenderer::DrawSky(const RenderSky& sky) {
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    sky_.Use();
    sky_.Set("uTop", sky.top);
    sky_.Set("uBottom", sky.bottom);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// Draws one mesh with world_, which must already be in use. It sets every uniform that varies by
// mesh, so no value is left over from the mesh before, but it leaves culling and winding as this
// mesh needed them.
void GlRenderer::DrawMesh(const MeshDraw& draw) {
    const glm::mat3 linear(draw.model);
    const float determinant = glm::determinant(linear);
    // The normal matrix needs an inverse, which a flattened matrix lacks. The determinant is about
    // the product of the scales: 0.001 on each axis gives 1e-9 and is drawn, 0.00005 gives about
    // 1e-13 and is not.
    if (std::abs(determinant) < 1e-12f) return; // scaled to nothing
    const bool ring = draw.mesh == PrimitiveMesh::Ring;
    if (ring && draw.fill <= 0.0f) return;
    const GlMesh& mesh = meshes_[static_cast<std::size_t>(std::clamp(draw.detail, 0, kPrimitiveDetails - 1))]
                                [static_cast<std::size_t>(draw.mesh)];
    // The back faces of a closed mesh are hidden by its front, so they can be skipped; an open one
    // is seen from both sides.
    if (mesh.Closed()) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    // A mirroring model matrix turns the winding over.
    glFrontFace(determinant > 0.0f ? GL_CCW : GL_CW);
    world_.Set("uModel", draw.model);
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling: a
    // scale of (2, 1, 1) turns into (0.5, 1, 1) for normals.
    world_.Set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
    world_.Set("uColor", draw.color);
    world_.Set("uLit", draw.unlit ? 0 : 1);
    world_.Set("uPattern", static_cast<int>(draw.pattern));
    world_.Set("uTextureOffset", draw.textureOffset);
    world_.Set("uTextureScale", draw.textureScale);
    world_.Set("uRing", glm::vec2(ring ? 1.0f : 0.0f, std::clamp(draw.ringInner, 0.0f, 0.499f)));
    // Partial filling is for rings; other meshes are always whole.
    world_.Set("uFill", ring ? std::min(draw.fill, 1.0f) : 1.0f);
    mesh.Draw();
}

// Draws plain opaque meshes with one call for each run that shares mesh, detail, winding and
// lighting. It sorts them so that such runs lie together, uploads all the instances at once and
// then draws range by range. plain_ is left in use unless there was nothing to draw.
void GlRenderer::DrawInstanced(std::vector<const MeshDraw*>& draws, const Frame& frame) {
    // Packs what must be equal within a batch into one number. With three details, say, mesh 2 at
    // detail 1, mirrored and lit, gives 2 * 3 + 1 = 7, then 7 * 2 + 1 = 15, then 15 * 2 = 30.
    const auto keyOf = [](const MeshDraw* d) {
        const bool mirrored = glm::determinant(glm::mat3(d->model)) < 0.0f;
        return ((static_cast<int>(d->mesh) * kPrimitiveDetails +
                 std::clamp(d->detail, 0, kPrimitiveDetails - 1)) *
                    2 +
                (mirrored ? 1 : 0)) *
                   2 +
               (d->unlit ? 1 : 0);
    };
    struct Keyed {
        bool large; // ground and the like, drawn after everything standing on it
        int batch;
        float depth;
        const MeshDraw* draw;
        bool SameBatch(const Keyed& o) const { return large == o.large && batch == o.batch; }
    };
    std::vector<Keyed> keyed;
    keyed.reserve(draws.size());
    for (const MeshDraw* d : draws) {
        if (std::abs(glm::determinant(glm::mat3(d->model))) < 1e-12f) continue; // scaled to nothing
        // One instance can be far larger than the rest of its kind, so size is judged by mesh
        // drawn, not by kind.
        keyed.push_back({PrimitiveBoundingRadius(d->model) > kLargeRadius, keyOf(d),
                         (frame.view * glm::vec4(glm::vec3(d->model[3]), 1.0f)).z, d});
    }
    if (keyed.empty()) return;
    // Near to far, so that what lies behind fails the depth test before it is shaded.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // When just one of the two is large, the small one goes first.
        if (a.large != b.large) return b.large;
        // Batch goes before depth, as a batch has to be unbroken for a single call; near to far
        // therefore holds only within a batch.
        return a.batch != b.batch ? a.batch < b.batch : a.depth < b.depth;
    });
    // Filled in sorted order, so that each batch is one unbroken range of the buffer. The vector
    // is a member to keep its memory between frames.
    instances_.resize(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        const MeshDraw& d = *keyed[i].draw;
        GlInstance& instance = instances_[i];
        instance.color = d.color;
        instance.model = d.model;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        for (int c = 0; c < 3; ++c)
            instance.normal[c] = normal[c];
    }
    // This buffer must stay bound through the loop below, since GlMesh::DrawInstanced reads the
    // instances from it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(GlInstance)),
                 instances_.data(), GL_STREAM_DRAW);
    plain_.Use();
    plain_.Set("uInstanced", 1);
    // The colour comes with each instance, so the uniform is plain white.
    plain_.Set("uColor", glm::vec4(1.0f));
    plain_.Set("uRing", glm::vec2(0.0f));
    // Batches 4, 4, 4, 9 give two draws: three instances from offset 0, then one starting three
    // instances in.
    for (std::size_t first = 0; first < keyed.size();) {
        std::size_t end = first;
        while (end < keyed.size() && keyed[end].SameBatch(keyed[first]))
            ++end;
        const MeshDraw& d = *keyed[first].draw;
        const GlMesh& mesh = meshes_[static_cast<std::size_t>(std::clamp(d.detail, 0, kPrimitiveDetails - 1))]
                                    [static_cast<std::size_t>(d.mesh)];
        if (mesh.Closed()) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        // Takes the mirrored bit back out of the key: 30 / 2 = 15 is odd, so the winding is
        // clockwise.
        glFrontFace((keyed[first].batch / 2) % 2 == 1 ? GL_CW : GL_CCW);
        plain_.Set("uLit", d.unlit ? 0 : 1);
        mesh.DrawInstanced(first * sizeof(GlInstance), static_cast<GLsizei>(end - first));
        first = end;
    }
    plain_.Set("uInstanced", 0);
}

// Turns each line into a flat ribbon of two triangles. Needs world_ in use.
void GlRenderer::DrawLines(const std::vector<LineDraw>& lines, const Frame& frame) {
    if (lines.empty()) return;
    std::vector<StreamVertex> vertices;
    vertices.reserve(lines.size() * 6);
    for (const LineDraw& line : lines) {
        const glm::vec3 along = line.to - line.from;
        const float length = glm::length(along);
        // Taken from the line's middle, so the whole ribbon gets one direction. The cross product
        // below makes its width lie across both the line and the view, which turns its broad side
        // to the camera; a flat line faces straight up instead.
        const glm::vec3 toCamera = frame.camera.position - (line.from + line.to) * 0.5f;
        const glm::vec3 facing = line.flat ? glm::vec3(0, 1, 0) : toCamera;
        glm::vec3 side = length > 1e-6f ? glm::cross(along, facing) : glm::vec3(0.0f);
        // Seen end on (or a flat line standing upright), any side will do.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : frame.right;
        side *= line.width * 0.5f;
        const glm::vec3 normal = glm::length(facing) > 1e-6f ? glm::normalize(facing) : glm::vec3(0, 1, 0);
        const float u = length * line.patternScale;
        const StreamVertex a{line.from - side, normal, {0, 0}, line.color};
        const StreamVertex b{line.from + side, normal, {0, 1}, line.color};
        const StreamVertex c{line.to + side, normal, {u, 1}, line.color};
        const StreamVertex d{line.to - side, normal, {u, 0}, line.color};
        // Even a line of no length adds its six vertices, so that line i always starts at vertex i
        // * 6 in the drawing loop.
        vertices.insert(vertices.end(), {a, b, c, a, c, d});
    }
    stream_.Upload(vertices);
    glDisable(GL_CULL_FACE);
    // The vertices are already in world space and carry their own colours, so matrices and colour
    // are neutral.
    world_.Set("uModel", glm::mat4(1.0f));
    world_.Set("uNormalMatrix", glm::mat3(1.0f));
    world_.Set("uColor", glm::vec4(1.0f));
    world_.Set("uLit", 0);
    world_.Set("uTextureScale", glm::vec2(1.0f));
    world_.Set("uRing", glm::vec2(0.0f));
    world_.Set("uFill", 1.0f);
    // Opaque lines first, writing depth; see-through ones after them without.
    for (int pass = 0; pass < 2; ++pass) {
        glDepthMask(pass == 0 ? GL_TRUE : GL_FALSE);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Keeps a line for its own pass: at alpha 0.5 Opaque is false, which differs from pass
            // 0 and matches pass 1. Invisible lines are left out of both.
            if (Opaque(lines[i].color) != (pass == 0) || lines[i].color.w <= 0.0f) continue;
            world_.Set("uPattern", static_cast<int>(lines[i].pattern));
            world_.Set("uTextureOffset", lines[i].textureOffset);
            stream_.Draw(static_cast<GLint>(i * 6), 6);
        }
    }
    glDepthMask(GL_TRUE);
}

// Draws cube particles as meshes straight away and gathers the flat ones into a single draw after
// them. Render has turned depth writing off and left world_ in use.
void GlRenderer::DrawParticles(const std::vector<ParticleDraw>& particles, const Frame& frame) {
    if (particles.empty()) return;
    world_.Set("uPattern", 0);
    world_.Set("uTextureOffset", glm::vec2(0.0f));
    world_.Set("uTextureScale", glm::vec2(1.0f));
    world_.Set("uRing", glm::vec2(0.0f));
    world_.Set("uFill", 1.0f);

    std::vector<StreamVertex> quads;
    // Points back at the viewer: for an unturned camera right cross up is (0, 0, 1), the way it
    // looks, so the sign is flipped.
    const glm::vec3 normal = -glm::cross(frame.right, frame.up);
    for (const ParticleDraw& p : particles) {
        if (p.color.w <= 0.0f || p.size <= 0.0f) continue;
        if (p.shape == ParticleShape::Cube) {
            MeshDraw cube;
            // Read from the right: scaled about its own centre, turned, then moved into place.
            cube.model = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(p.size));
            cube.color = p.color;
            DrawMesh(cube);
            continue;
        }
        const glm::vec3 r = frame.right * (p.size * 0.5f);
        const glm::vec3 u = frame.up * (p.size * 0.5f);
        const StreamVertex a{p.position - r - u, normal, {0, 0}, p.color};
        const StreamVertex b{p.position + r - u, normal, {1, 0}, p.color};
        const StreamVertex c{p.position + r + u, normal, {1, 1}, p.color};
        const StreamVertex d{p.position - r + u, normal, {0, 1}, p.color};
        quads.insert(quads.end(), {a, b, c, a, c, d});
    }
    if (quads.empty()) return;
    stream_.Upload(quads);
    // Set after the loop, not before it, because each DrawMesh for a cube changes culling, the
    // model matrix and the colour.
    glDisable(GL_CULL_FACE);
    world_.Set("uModel", glm::mat4(1.0f));
    world_.Set("uNormalMatrix", glm::mat3(1.0f));
    world_.Set("uColor", glm::vec4(1.0f));
    world_.Set("uLit", 0);
    stream_.Draw(0, static_cast<GLsizei>(quads.size()));
}

// Projects the labels, ranks them, lets PlaceLabels move them apart or drop them, and draws the
// ones that remain. Each label's shift is remembered by its key, so that the next frame's placing
// can start from where it was. placed, last, boxes and shown are matched by index and must stay in
// step.
void GlRenderer::DrawLabels(const RenderList& list, const Frame& frame, GlTextCache& text) {
    struct Placed {
        LabelRank rank;
        std::uint64_t key;
        OverlayText item;
    };
    std::vector<Placed> placed;
    placed.reserve(list.labels.size());
    for (const WorldLabel& label : list.labels) {
        const auto screen = WorldToScreen(frame.camera, frame.viewport, label.position);
        if (!screen) continue;
        // A label whose point is off the screen is not drawn: kept whole on it, it would point nowhere.
        const glm::vec2 at = screen->pixel + label.pixelOffset;
        if (at.x < 0.0f || at.y < 0.0f || at.x > frame.viewport.x || at.y > frame.viewport.y) continue;
        const float emphasis = std::clamp(label.emphasis, 0.0f, 1.0f);
        OverlayText item;
        item.position = at;
        item.anchor = TextAnchor::Center;
        item.text = label.text;
        // Emphasis blends between stepped back and full: at 0.5 a 20 pixel label becomes 20 *
        // (0.72 + 0.14) = 17.2 pixels, and its alpha is scaled by 0.75.
        item.pixelSize = label.pixelSize * (kSteppedBackSize + (1.0f - kSteppedBackSize) * emphasis);
        const float alpha = kSteppedBackAlpha + (1.0f - kSteppedBackAlpha) * emphasis;
        item.color = label.color * glm::vec4(1.0f, 1.0f, 1.0f, alpha);
        item.outlineColor = label.outlineColor * glm::vec4(1.0f, 1.0f, 1.0f, alpha);
        item.outlineWidth = label.outlineWidth;
        placed.push_back({{label.priority, emphasis, screen->depth}, label.key, std::move(item)});
    }
    // The most important first: they keep their places.
    {
        std::vector<LabelRank> ranks;
        ranks.reserve(placed.size());
        for (const Placed& p : placed)
            ranks.push_back(p.rank);
        std::vector<Placed> ordered;
        ordered.reserve(placed.size());
        // Each index may come only once, as the entry is moved out of placed.
        for (const std::size_t i : PlacingOrder(ranks))
            ordered.push_back(std::move(placed[i]));
        placed = std::move(ordered);
    }
    std::vector<LabelHistory> last(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Key 0 marks a label without an identity, so it has no history and none is stored for it.
        if (placed[i].key == 0) continue;
        const auto it = labelShifts_.find(placed[i].key);
        if (it != labelShifts_.end()) last[i] = {true, it->second};
    }
    std::vector<LabelBox> boxes;
    boxes.reserve(placed.size());
    for (const Placed& p : placed) {
        const OverlayText& item = p.item;
        // The same rounding as in DrawText, so that the box measured here is the size of the text
        // drawn later.
        const TextTexture* texture =
            text.Get(item.text, static_cast<int>(std::lround(item.pixelSize)),
                     static_cast<int>(std::lround(std::max(item.outlineWidth, 0.0f))), AlignOf(item.anchor));
        // A text without a texture gets an empty box rather than none, which keeps the indexes
        // matched.
        const glm::vec2 half = texture ? glm::vec2(texture->box) * 0.5f : glm::vec2(0.0f);
        boxes.push_back({item.position - half, item.position + half});
    }
    // Distances are given for a screen 960 high. At 1440 the unit is 1.5, so the reach is 165
    // pixels and the side gap 15.
    const float unit = frame.viewport.y / 960.0f;
    LabelRoom room;
    room.screen = frame.viewport;
    room.keepOut = list.labelKeepOut;
    room.gap = 2.0f * unit;
    room.sideGap = kLabelSideGap * unit;
    room.margin = 4.0f * unit;
    room.maxMove = kLabelReach * unit;
    // boxes is changed in place: afterwards it holds where the labels ended up.
    const std::vector<bool> shown = PlaceLabels(boxes, room, last);
    lastLabels_.clear();
    // Cleared only after last was filled from it. Rebuilding it each frame also drops labels that
    // are gone or were not shown.
    labelShifts_.clear();
    // Stores the move away from the label's own point, not the place on screen, so it stays valid
    // while the point moves. A box centre moved from (500, 300) to (500, 324) is kept as (0, 24).
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (shown[i] && placed[i].key != 0)
            labelShifts_[placed[i].key] = (boxes[i].min + boxes[i].max) * 0.5f - placed[i].item.position;
    // Far to near, so that the nearer is drawn over the farther should their outlines touch.
    for (std::size_t i = placed.size(); i-- > 0;) {
        if (!shown[i]) continue;
        // The label's anchor is Center, so the middle of its box is the position to draw at.
        placed[i].item.position = (boxes[i].min + boxes[i].max) * 0.5f;
        DrawText(placed[i].item, frame.viewport, text);
        lastLabels_.push_back({placed[i].item.text, boxes[i]});
    }
}

// Draws one overlay rectangle, given by its corner and size in pixels; with nothing to show it
// returns before touching any state.
void GlRenderer::DrawRect(const OverlayRect& rect, glm::vec2 viewport) {
    if (rect.fill <= 0.0f || rect.color.w <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    rect_.Use();
    rect_.Set("uRect", glm::vec4(rect.position, rect.size));
    rect_.Set("uViewport", viewport);
    rect_.Set("uSize", rect.size);
    rect_.Set("uColor", rect.color);
    // A corner cannot be rounder than half the shorter side: a radius of 30 on a 200 by 40
    // rectangle becomes 20.
    rect_.Set("uRadius", std::clamp(rect.cornerRadius, 0.0f, std::min(rect.size.x, rect.size.y) * 0.5f));
    rect_.Set("uFillMethod", static_cast<int>(rect.fillMethod));
    rect_.Set("uFill", std::min(rect.fill, 1.0f));
    rect_.Set("uFillReversed", rect.fillReversed ? 1 : 0);
    rect_.Set("uIcon", static_cast<int>(rect.icon));
    rect_.Set("uIconAngle", rect.iconAngle);
    quad_.Draw();
}

// Draws one text, fitted to its box if it has one, and returns where it landed, or nothing if it
// was not drawn. Also used for labels, which ignore the result.
std::optional<DrawnText> GlRenderer::DrawText(const OverlayText& item, glm::vec2 viewport,
                                              GlTextCache& text) {
    if (item.color.w <= 0.0f && item.outlineColor.w <= 0.0f) return std::nullopt;
    const int outline = static_cast<int>(std::lround(std::max(item.outlineWidth, 0.0f)));
    FittedText fitted{item.text, static_cast<int>(std::lround(item.pixelSize))};
    if (item.fitBox.x > 0.0f || item.fitBox.y > 0.0f) {
        // Fitting measures a text many times, so results are kept by everything that affects them.
        // Box sides are rounded to whole pixels, so 199.6 and 200.4 share one fit.
        const FitKey key{item.text, fitted.pixelSize, outline, static_cast<int>(std::lround(item.fitBox.x)),
                         static_cast<int>(std::lround(item.fitBox.y))};
        auto found = fits_.find(key);
        if (found == fits_.end()) {
            // Texts change now and then (a price, the next objective): an old fit is rarely asked again.
            if (fits_.size() >= 256) fits_.clear();
            // The outline is drawn round the box; it has to fit too.
            const FittedText fit =
                FitText(item.text, fitted.pixelSize, item.fitBox, [&](const std::string& s, int size) {
                    // The outline counts on both sides: a text 90 wide with an outline of 3
                    // measures 96.
                    return glm::vec2(text.Measure(s, size)) + glm::vec2(2.0f * static_cast<float>(outline));
                });
            found = fits_.emplace(key, fit).first;
        }
        fitted = found->second;
    }
    const TextTexture* texture = text.Get(fitted.text, fitted.pixelSize, outline, AlignOf(item.anchor));
    if (!texture) return std::nullopt;
    // Whole pixels keep the glyphs sharp.
    const glm::vec2 box(texture->box);
    // The texture has padding around the text's box, so the rounded box corner is moved out by
    // that much. Bottom left at (100.4, 50) with a padding of 4 rounds to (100, 50) and draws from
    // (96, 46).
    const glm::vec2 corner = glm::round(item.position - box * AnchorFraction(item.anchor)) -
                             glm::vec2(static_cast<float>(texture->padding));
    text_.Use();
    text_.Set("uRect", glm::vec4(corner, glm::vec2(texture->size)));
    text_.Set("uViewport", viewport);
    text_.Set("uTexture", 0);
    text_.Set("uColor", item.color);
    // Without an outline its colour is made fully transparent, whatever the item asks for.
    text_.Set("uOutlineColor", outline > 0 ? item.outlineColor : glm::vec4(0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    quad_.Draw();
    // Adds the padding back, so the box reported is the text's own. The text reported is the one
    // given, without any line break put in by fitting, while the size is the fitted one.
    const glm::vec2 min = corner + glm::vec2(static_cast<float>(texture->padding));
    return DrawnText{item.text, {min, min + box}, fitted.pixelSize};
}

} // namespace engine::gl
