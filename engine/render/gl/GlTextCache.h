#pragma once

#include "engine/render/gl/Gl.h"
#include <SDL_ttf.h>

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace engine::gl {

enum class TextAlign { Left, Center, Right };

// A rasterised text: a two-channel texture (red the glyphs, green their outline). The text's own box is
// `box` pixels; the texture is larger by `padding` on every side so the outline fits.
struct TextTexture {
    GLuint texture = 0;
    glm::ivec2 size{0};
    glm::ivec2 box{0};
    int padding = 0;
    std::uint64_t lastUsedFrame = 0;
};

// Texts rasterised with SDL_ttf, kept as textures while they are drawn. Colours are applied when drawing,
// so a text whose colour is animated is rasterised once; a text not drawn for a while is dropped.
class GlTextCache {
public:
    GlTextCache() = default;
    GlTextCache(const GlTextCache&) = delete;
    GlTextCache& operator=(const GlTextCache&) = delete;
    ~GlTextCache();

    // A DejaVu font of the system, or empty when none is installed.
    static std::string DefaultFontPath();

    bool Open(const std::string& fontPath, std::string* error);
    bool HasFont() const { return !fontPath_.empty(); }

    // Null for an empty text or when it cannot be rasterised.
    const TextTexture* Get(const std::string& text, int pixelSize, int outlineWidth, TextAlign align);
    // The box `Get` would give the text, without rasterising it; zero when it cannot be measured.
    glm::ivec2 Measure(const std::string& text, int pixelSize);
    void EndFrame();

private:
    TTF_Font* Font(int pixelSize, int outlineWidth);
    bool Rasterise(const std::string& text, int pixelSize, int outlineWidth, TextAlign align,
                   TextTexture& out);

    using Key = std::tuple<std::string, int, int, int>;
    std::string fontPath_;
    bool ttfStarted_ = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::map<Key, TextTexture> textures_;
    std::uint64_t frame_ = 1;
};

} // namespace engine::gl
