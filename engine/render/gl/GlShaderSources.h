/*
 * Holds the GLSL for three kinds of drawing: lit world geometry, a full-screen sky and flat
 * overlay quads for rectangles, icons and text. Both world fragment bodies call Lit() without
 * declaring it, so kWorldLighting has to come before them in the same shader, after the version
 * line. Stages join by name: vertex outputs such as vUv or vLocal must keep the name and type that
 * the fragment bodies read, and uRing is one uniform used by both world stages. Overlay fragments
 * write colour not multiplied by alpha; the text shader divides its mix by alpha, after discarding
 * zero, to keep to that.
 */
#pragma once

#include <string_view>

// Shader bodies without the version line (GlProgram puts the one for the context in front). They keep to
// what GLSL 3.30 and GLSL ES 3.00 share.
namespace engine::gl::shaders {

// Meshes, lines and particles. Rings are rebuilt in the vertex shader from uv so that one mesh serves every
// inner radius; uv.x is the fraction of the turn and uv.y runs from the inner to the outer edge.
inline constexpr std::string_view kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Instanced draws take the model and normal matrices per instance instead of from the uniforms.
layout(location = 4) in mat4 aInstanceModel;
layout(location = 8) in mat3 aInstanceNormal;
uniform int uInstanced;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec2 uRing;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = aPosition;
    if (uRing.x > 0.5) {
        float radius = mix(uRing.y, 0.5, aUv.y);
        float angle = aUv.x * 6.28318530718;
        p = vec3(sin(angle) * radius, 0.0, cos(angle) * radius);
    }
    mat4 model = uInstanced == 1 ? aInstanceModel : uModel;
    mat3 normalMatrix = uInstanced == 1 ? aInstanceNormal : uNormalMatrix;
    vec4 world = model * vec4(p, 1.0);
    vWorld = world.xyz;
    vNormal = normalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// The lighting of both world programs, put in front of each one's own part: the sun, the ambient light and
// a rim towards the camera.
inline constexpr std::string_view kWorldLighting = R"(
in vec3 vWorld;
in vec3 vNormal;
uniform int uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
vec4 Lit(vec4 color) {
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        vec3 toCamera = normalize(uCameraPosition - vWorld);
        // A cube by hand: pow() is a log and an exp a pixel on many GPUs, and a software one.
        float edge = 1.0 - max(dot(n, toCamera), 0.0);
        float rim = edge * edge * edge;
        color.rgb = color.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * rim * 0.18;
    }
    return vec4(min(color.rgb, vec3(1.0)), color.a);
}
)";

// The ring cut tests the raw vUv.x, so texture scale and offset move the pattern but not the
// filled part: with uFill 0.25, the first quarter turn from +z towards +x stays. Pattern 1 drops
// half of each unit of uv.x (0.3 stays, 0.7 goes), and pattern 2 darkens that half instead.
// Pattern 3 is a checkerboard: uv (1.2, 0.5) gives 1 + 0 = 1 and is darkened, (1.2, 1.5) gives 2
// and is not. fract, floor and mod keep the repeat unbroken below zero. Other values leave the
// colour alone. Patterns apply before Lit(), so they don't darken its rim light.
inline constexpr std::string_view kWorldFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform int uPattern;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform vec2 uRing;
uniform float uFill;
out vec4 fragColor;
void main() {
    vec4 color = uColor * vColor;
    if (uRing.x > 0.5 && vUv.x > uFill) discard;
    vec2 uv = vUv * uTextureScale + uTextureOffset;
    if (uPattern == 1) {
        if (fract(uv.x) >= 0.5) discard;
    } else if (uPattern == 2) {
        if (fract(uv.x) >= 0.5) color.rgb *= 0.6;
    } else if (uPattern == 3) {
        if (mod(floor(uv.x) + floor(uv.y), 2.0) > 0.5) color.rgb *= 0.75;
    }
    fragColor = Lit(color);
}
)";

// Opaque meshes without a pattern or a ring: the same lighting and nothing that can discard, so
// that hidden pixels are rejected by the depth test before they are shaded.
inline constexpr std::string_view kWorldPlainFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 color = uColor * vColor;
    fragColor = Lit(color);
}
)";

// The sky: one triangle over the whole screen on the far plane, a gradient from bottom to top.
inline constexpr std::string_view kSkyVertex = R"(
out float vHeight;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// vHeight is 0 at the two lower corners of the triangle and 2 at the upper one, which lies off
// screen, so the visible part runs from 0 at the bottom edge to 1 at the top. Halfway up it is
// 0.5: a channel with 0.2 in uBottom and 0.6 in uTop comes out as 0.4. The clamp keeps a value
// interpolated slightly outside that range from going past either colour. The gradient follows the
// screen alone, so turning the camera doesn't shift it. Alpha is written as 1, and the alpha of
// both uniforms is ignored.
inline constexpr std::string_view kSkyFragment = R"(
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBottom.rgb, uTop.rgb, clamp(vHeight, 0.0, 1.0)), 1.0);
}
)";

// Overlay quads in pixels, origin bottom left; vLocal is the pixel inside the rectangle.
inline constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform vec4 uRect;
uniform vec2 uViewport;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vLocal = aPosition.xy * uRect.zw;
    vUv = vec2(aPosition.x, 1.0 - aPosition.y);
    gl_Position = vec4((uRect.xy + vLocal) / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rectangles with rounded corners and a fill amount; fill methods 0 horizontal, 1 vertical, 2 radial.
inline constexpr std::string_view kRectFragment = R"(
in vec2 vLocal;
in vec2 vUv;
uniform vec2 uSize;
uniform vec4 uColor;
uniform float uRadius;
uniform int uFillMethod;
uniform float uFill;
uniform int uFillReversed;
uniform int uIcon;
uniform float uIconAngle;
out vec4 fragColor;

// Which side of the line from a to b a point lies on (positive: to the left, going from a to b).
float Side(vec2 p, vec2 a, vec2 b) {
    vec2 e = b - a;
    return e.x * (p.y - a.y) - e.y * (p.x - a.x);
}

// Signed distance, pixels, to the edge from a to b of a shape wound anticlockwise (inside negative).
float EdgeDistance(vec2 p, vec2 a, vec2 b) {
    vec2 e = normalize(b - a);
    return dot(p - a, vec2(e.y, -e.x));
}

vec4 Coin() {
    vec2 c = vLocal - uSize * 0.5;
    float r = min(uSize.x, uSize.y) * 0.5;
    float d = length(c);
    float alpha = clamp(r - d + 0.5, 0.0, 1.0);
    float shade = 1.0;
    if (d > 0.84 * r) shade = 0.8;                               // the rim
    if (abs(d - 0.6 * r) < max(0.05 * r, 0.75)) shade = 0.86;     // the ring inside it
    return vec4(uColor.rgb * shade, uColor.a * alpha);
}

vec4 Gem() {
    vec2 h = uSize * 0.5;
    vec2 p = vLocal - h;
    // Corners of the outline: the table at the top, the girdle at its widest, the point below.
    vec2 tl = vec2(-0.55, 0.8) * h, tr = vec2(0.55, 0.8) * h;
    vec2 gl = vec2(-1.0, 0.3) * h, gr = vec2(1.0, 0.3) * h;
    vec2 bottom = vec2(0.0, -0.95) * h;
    float d = max(max(EdgeDistance(p, bottom, gr), EdgeDistance(p, gr, tr)),
                  max(max(EdgeDistance(p, tr, tl), EdgeDistance(p, tl, gl)), EdgeDistance(p, gl, bottom)));
    float alpha = clamp(0.5 - d, 0.0, 1.0);
    // Facets lit from the upper left.
    vec2 il = vec2(-0.3, 0.3) * h, ir = vec2(0.3, 0.3) * h;
    float shade;
    if (p.y > gl.y) {
        if (Side(p, tl, il) < 0.0) shade = 1.1;
        else if (Side(p, tr, ir) > 0.0) shade = 0.9;
        else shade = 1.3;
    } else {
        if (Side(p, bottom, il) > 0.0) shade = 0.95;
        else if (Side(p, bottom, ir) < 0.0) shade = 0.62;
        else if (p.x < 0.0) shade = 1.15;
        else shade = 0.8;
    }
    // A thin light line where the crown meets the girdle.
    if (abs(p.y - gl.y) < max(0.015 * uSize.y, 0.75)) shade = 1.35;
    return vec4(min(uColor.rgb * shade, vec3(1.0)), uColor.a * alpha);
}

// The icon's own frame: centred, turned by uIconAngle, one unit to the nearer edge.
vec2 IconPoint() {
    vec2 p = vLocal - uSize * 0.5;
    float c = cos(uIconAngle), s = sin(uIconAngle);
    return vec2(c * p.x + s * p.y, -s * p.x + c * p.y) / (min(uSize.x, uSize.y) * 0.5);
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float Box(vec2 p, vec2 lo, vec2 hi) {
    vec2 q = abs(p - (lo + hi) * 0.5) - (hi - lo) * 0.5;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}

// From a distance in icon units: the shape in the colour with a dark rim, smooth over a pixel.
vec4 Shape(float d) {
    float pixel = 2.0 / min(uSize.x, uSize.y);
    float alpha = clamp(0.5 - d / pixel, 0.0, 1.0);
    float rim = clamp((d + 0.14) / pixel, 0.0, 1.0);
    return vec4(mix(uColor.rgb, uColor.rgb * 0.25, rim), uColor.a * alpha);
}

// An arrow head pointing along the icon's x.
vec4 Arrow() {
    vec2 p = IconPoint();
    vec2 a = vec2(0.95, 0.0), b = vec2(-0.8, 0.62), c = vec2(-0.4, 0.0), d = vec2(-0.8, -0.62);
    float outside = max(max(EdgeDistance(p, a, b), EdgeDistance(p, d, a)),
                        min(EdgeDistance(p, b, c), EdgeDistance(p, c, d)));
    return Shape(outside);
}

// Two chevrons: speed.
vec4 Chevrons() {
    vec2 p = IconPoint();
    float d = 1e9;
    for (int i = 0; i < 2; ++i) {
        float x = i == 0 ? -0.42 : 0.38;
        d = min(d, min(Segment(p, vec2(x - 0.3, 0.62), vec2(x + 0.3, 0.0)),
                       Segment(p, vec2(x + 0.3, 0.0), vec2(x - 0.3, -0.62))));
    }
    return Shape(d - 0.17);
}

// Three rising bars: level and capacity.
vec4 Bars() {
    vec2 p = IconPoint();
    float d = min(Box(p, vec2(-0.85, -0.8), vec2(-0.38, -0.15)),
                  min(Box(p, vec2(-0.23, -0.8), vec2(0.23, 0.3)), Box(p, vec2(0.38, -0.8), vec2(0.85, 0.78))));
    return Shape(d);
}

void main() {
    if (uIcon != 0) {
        vec4 icon = uIcon == 1 ? Coin() : uIcon == 2 ? Gem() : uIcon == 3 ? Arrow() : uIcon == 4 ? Chevrons() : Bars();
        if (icon.a <= 0.0) discard;
        fragColor = icon;
        return;
    }
    float alpha = 1.0;
    if (uRadius > 0.0) {
        vec2 halfSize = uSize * 0.5;
        vec2 q = abs(vLocal - halfSize) - (halfSize - vec2(uRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - uRadius;
        alpha = clamp(0.5 - d, 0.0, 1.0);
    }
    if (uFill < 1.0) {
        if (uFillMethod == 2) {
            vec2 d = vLocal - uSize * 0.5;
            float turn = atan(d.x, d.y) / 6.28318530718;
            if (turn < 0.0) turn += 1.0;
            if (uFillReversed == 1) turn = 1.0 - turn;
            if (turn > uFill) discard;
        } else {
            float along = uFillMethod == 0 ? vLocal.x : vLocal.y;
            float extent = uFillMethod == 0 ? uSize.x : uSize.y;
            if (uFillReversed == 1) along = extent - along;
            alpha *= clamp(uFill * extent - along + 0.5, 0.0, 1.0);
        }
    }
    if (alpha <= 0.0) discard;
    fragColor = vec4(uColor.rgb, uColor.a * alpha);
}
)";

// Text: red holds the glyphs, green their outline; the glyphs are laid over the outline.
inline constexpr std::string_view kTextFragment = R"(
in vec2 vLocal;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() {
    vec2 mask = texture(uTexture, vUv).rg;
    float fillAlpha = mask.r * uColor.a;
    float outlineAlpha = mask.g * uOutlineColor.a * (1.0 - fillAlpha);
    float alpha = fillAlpha + outlineAlpha;
    if (alpha <= 0.0) discard;
    fragColor = vec4((uColor.rgb * fillAlpha + uOutlineColor.rgb * outlineAlpha) / alpha, alpha);
}
)";

} // namespace engine::gl::shaders
