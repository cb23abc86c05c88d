#pragma once

#include "engine/render/LabelLayout.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Everything one frame draws, as plain values. The scene fills it, a backend draws it; nothing here
// refers to a window or a graphics API.
//
// World frame: x right, y up, z forward (left-handed). Screen frame: pixels of the drawable, origin at
// the bottom left, y up.

// Unit primitives, centred on the origin of their model matrix:
//  Cube      1 x 1 x 1.
//  Sphere    diameter 1.
//  Cylinder  diameter 1, height 2 (y from -1 to 1).
//  Cone      base diameter 1 at y = -0.5, apex at y = 0.5.
//  Capsule   diameter 1, height 2 (two half spheres joined by a cylinder of height 1).
//  Plane     1 x 1 on xz, facing +y, seen from both sides.
//  Ring      flat ring on xz, outer radius 0.5, inner radius MeshDraw::ringInner, seen from both sides;
//            MeshDraw::fill draws only an arc of it.
enum class PrimitiveMesh { Cube, Sphere, Cylinder, Cone, Capsule, Plane, Ring };

// Levels of detail of the round primitives: 0 the finest, for meshes large on screen; each further level
// has fewer segments, for meshes only a few pixels across.
inline constexpr int kPrimitiveDetails = 4;

// Procedural textures on the mesh's uv (see MeshDraw::textureScale and textureOffset):
//  Dashes   first half of every unit of u drawn, second half left out (see-through).
//  Stripes  first half of every unit of u in the colour, second half darker.
//  Checker  unit squares of uv alternating the colour and a darker tone.
enum class TexturePattern { None, Dashes, Stripes, Checker };

struct RenderCamera {
    glm::vec3 position{0.0f};
    // The camera looks along its local +z, with its local +y up and +x to the screen's right.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fovDegrees = 60.0f; // vertical
    // Where the view's centre lies on the screen, in halves of its height from the middle (-0.2: a tenth of
    // the height below it): a lens shift, which moves the picture without turning the camera.
    float shiftY = 0.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

// A vertical gradient behind the world.
struct RenderSky {
    glm::vec4 top{0.42f, 0.68f, 0.95f, 1.0f};
    glm::vec4 bottom{0.82f, 0.92f, 1.0f, 1.0f};
};

struct RenderLight {
    // The way the light travels (from the light towards the scene).
    glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
    glm::vec3 color{1.0f};
    float intensity = 0.65f;
    glm::vec3 ambient{0.5f};
};

struct MeshDraw {
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f}; // alpha below 1 is drawn blended, after everything opaque
    bool unlit = false;
    TexturePattern pattern = TexturePattern::None;
    glm::vec2 textureOffset{0.0f}; // added to uv after scaling, for scrolling
    glm::vec2 textureScale{1.0f};
    // Ring only: the part of the ring drawn, 0..1, clockwise seen from above, starting at local +z.
    float fill = 1.0f;
    float ringInner = 0.4f; // Ring only: inner radius, below the outer radius 0.5
    int detail = 0;         // level of detail, 0 to kPrimitiveDetails - 1
    // Part of an object shown through what hides it: drawn after RenderList::silhouettes.
    bool subject = false;
};

// A flat band between two points that faces the camera, or lies flat facing up.
struct LineDraw {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float width = 0.1f; // world units
    bool flat = false;  // lies in the horizontal plane instead of turning to the camera
    glm::vec4 color{1.0f};
    TexturePattern pattern = TexturePattern::None;
    glm::vec2 textureOffset{0.0f};
    float patternScale = 1.0f; // pattern repeats per world unit along the line; v runs across it
};

enum class ParticleShape { Quad, Cube };

// A particle: an unlit quad facing the camera, or a small lit cube.
struct ParticleDraw {
    glm::vec3 position{0.0f};
    float size = 0.1f; // world units
    glm::vec4 color{1.0f};
    ParticleShape shape = ParticleShape::Quad;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // cubes only
};

// Which point of the text's box sits on the given position. Lines of several-line text are aligned to
// the same side (left, centre or right).
enum class TextAnchor { BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight };

// Text placed at a world point, projected to the screen and drawn flat at a fixed pixel size over the
// world (under the overlay), centred on the point. Labels never cover one another, the screen's edges or
// RenderList::labelKeepOut: the more emphatic, then the nearer, keep their places and the others move
// aside, or are left out when there is no room near their point. A higher priority comes before both. A label
// of low emphasis steps back: smaller and fainter.
struct WorldLabel {
    glm::vec3 position{0.0f};
    std::string text;
    float pixelSize = 28.0f;
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 2.0f; // pixels
    glm::vec2 pixelOffset{0.0f};
    float emphasis = 1.0f; // 0 stepped back .. 1 full size and colour
    int priority = 0;      // higher keeps its place first, before emphasis and nearness count
    std::uint64_t key = 0; // the same label from frame to frame keeps to its side (0: none)
};

// A world label as it was drawn: its text and its box, screen pixels.
struct DrawnLabel {
    std::string text;
    LabelBox box;
};

// Horizontal fills from the left, vertical from the bottom, radial clockwise from the top;
// fillReversed starts from the right, the top, or runs anticlockwise.
enum class FillMethod { Horizontal, Vertical, Radial };

// A picture drawn in an overlay rectangle's colour, fitted to the rectangle:
//  Coin  a round coin with a rim and an inner ring, as wide as the rectangle's smaller side.
//  Gem   a cut gem seen from the side, its facets in lighter and darker tones, filling the rectangle.
//  Arrow     an arrow head pointing right, turned by OverlayRect::iconAngle, with a dark rim.
//  Chevrons  two chevrons pointing right (speed), with a dark rim.
//  Bars      three rising bars (level, capacity), with a dark rim.
// Arrow, Chevrons and Bars are as wide as the rectangle's smaller side.
enum class OverlayIcon { None, Coin, Gem, Arrow, Chevrons, Bars };

// A coloured rectangle (an image without a picture, a panel, a bar).
struct OverlayRect {
    glm::vec2 position{0.0f}; // bottom-left corner, pixels
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};
    float fill = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool fillReversed = false;
    float cornerRadius = 0.0f;            // pixels; half the smaller side gives a circle or a pill
    OverlayIcon icon = OverlayIcon::None; // instead of the rectangle; fill and corners do not apply
    float iconAngle = 0.0f;               // radians, anticlockwise
};

struct OverlayText {
    glm::vec2 position{0.0f}; // pixels
    TextAnchor anchor = TextAnchor::Center;
    std::string text; // UTF-8, '\n' breaks lines
    float pixelSize = 32.0f;
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f; // pixels
    // Pixels; a text wider than this is drawn smaller, or on two lines if it is tall enough. Zero: as given.
    glm::vec2 fitBox{0.0f};
};

// An overlay text as it was drawn: the text it was given, its box (screen pixels) and its pixel size.
struct DrawnText {
    std::string text;
    LabelBox box;
    int pixelSize = 0;
};

// Overlay items are drawn in list order, later ones over earlier ones.
using OverlayItem = std::variant<OverlayRect, OverlayText>;

struct RenderList {
    RenderCamera camera;
    RenderSky sky;
    RenderLight light;
    std::vector<MeshDraw> meshes;
    // Flat, unlit copies of the subjects' opaque meshes, drawn only where something opaque lies in front of
    // them, so that a character hidden behind a building still shows.
    std::vector<MeshDraw> silhouettes;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
    std::vector<WorldLabel> labels;
    // Screen boxes that no world label may cover (overlay counters, the character).
    std::vector<LabelBox> labelKeepOut;
    std::vector<OverlayItem> overlay;
};

} // namespace engine
