/*
 * Turns strings into GPU textures and keeps them between frames. A lookup in Get that misses goes
 * to Rasterise, which renders each line through SDL_ttf, packs glyph coverage into the red channel
 * and outline coverage into the green, and uploads the result. Open has to succeed first, since
 * Get and Measure give nothing without a font path. Get stamps entries with the frame counter that
 * EndFrame advances, and EndFrame deletes those whose stamp is too old. Get, EndFrame and the
 * destructor make GL calls, so the owning context must be current.
 */
#include "engine/render/gl/GlTextCache.h"

#include "engine/Log.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace engine::gl {
namespace {

// An entry last used in frame 10 survives the EndFrame of frame 130 (difference 120) and goes in
// that of frame 131.
constexpr std::uint64_t kKeepFrames = 120;

// The result has at least one element: an empty text gives one empty line, and "a\n" gives "a" and
// "", so a trailing newline adds to the height.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The alpha of a white rendering as a tightly packed row-major (top row first) mask.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

Mask Render(TTF_Font* font, const std::string& line) {
    Mask mask;
    // An empty line becomes a 0 x 0 mask, which Blit skips while the line keeps its place in the
    // layout.
    if (line.empty()) return mask;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, so alpha is at
    // offset 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return mask;
    mask.width = rgba->w;
    mask.height = rgba->h;
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    SDL_LockSurface(rgba);
    for (int y = 0; y < mask.height; ++y) {
        // Rows are stepped by pitch, as SDL may pad them beyond four bytes per pixel.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < mask.width; ++x)
            mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return mask;
}

// Puts a mask into one channel of an RG image, keeping the larger value where they overlap.
void Blit(const Mask& mask, int left, int top, int channel, int width, int height,
          std::vector<std::uint8_t>& rg) {
    for (int y = 0; y < mask.height; ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < mask.width; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= width) continue;
            // Two bytes per texel: in an image 10 wide, x 3, y 2, channel 1 is byte (2 * 10 + 3) *
            // 2 + 1 = 47.
            auto& texel = rg[(static_cast<std::size_t>(ty) * width + tx) * 2 + channel];
            texel = std::max(texel, mask.alpha[static_cast<std::size_t>(y) * mask.width + x]);
        }
    }
}

} // namespace

// Fonts must be closed before TTF_Quit shuts the library down. Null fonts are failed opens that
// Font remembered.
GlTextCache::~GlTextCache() {
    for (auto& [key, entry] : textures_)
        glDeleteTextures(1, &entry.texture);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ttfStarted_) TTF_Quit();
}

std::string GlTextCache::DefaultFontPath() {
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        // The error_code overload reports an unreadable path as false instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

bool GlTextCache::Open(const std::string& fontPath, std::string* error) {
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            *error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        ttfStarted_ = true;
    }
    // The probe only shows that the file opens as a font; sizes in use are opened by Font. On
    // failure fontPath_ keeps its former value.
    TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 16);
    if (!probe) {
        *error = "font " + fontPath + ": " + TTF_GetError();
        return false;
    }
    TTF_CloseFont(probe);
    fontPath_ = fontPath;
    return true;
}

// The outline width is state of the TTF_Font itself, so each size and outline pair has its own
// handle. A failed open is stored as null, which logs the error once rather than on each call.
TTF_Font* GlTextCache::Font(int pixelSize, int outlineWidth) {
    const auto key = std::make_pair(pixelSize, outlineWidth);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (font && outlineWidth > 0) TTF_SetFontOutline(font, outlineWidth);
    if (!font) Log::Error(std::string("font ") + fontPath_ + ": " + TTF_GetError());
    fonts_.emplace(key, font);
    return font;
}

bool GlTextCache::Rasterise(const std::string& text, int pixelSize, int outlineWidth, TextAlign align,
                            TextTexture& out) {
    TTF_Font* fill = Font(pixelSize, 0);
    TTF_Font* outline = outlineWidth > 0 ? Font(pixelSize, outlineWidth) : nullptr;
    if (!fill || (outlineWidth > 0 && !outline)) return false;

    const std::vector<std::string> lines = SplitLines(text);
    std::vector<Mask> fills;
    std::vector<Mask> outlines;
    int widest = 0;
    for (const auto& line : lines) {
        fills.push_back(Render(fill, line));
        outlines.push_back(outline ? Render(outline, line) : Mask{});
        widest = std::max(widest, fills.back().width);
    }
    const int lineSkip = TTF_FontLineSkip(fill);
    const int lineHeight = TTF_FontHeight(fill);
    const int count = static_cast<int>(lines.size());
    out.padding = outlineWidth;
    // Three lines with a skip of 20 and a height of 24 make a box 2 * 20 + 24 = 64 high; an
    // outline of 2 makes the texture 68 high.
    out.box = {widest, (count - 1) * lineSkip + lineHeight};
    out.size = out.box + 2 * outlineWidth;
    if (widest == 0) return false;

    std::vector<std::uint8_t> rg(static_cast<std::size_t>(out.size.x) * out.size.y * 2, 0);
    for (int i = 0; i < count; ++i) {
        const Mask& glyphs = fills[static_cast<std::size_t>(i)];
        int left = outlineWidth;
        // With a widest line of 100, a line of 60 moves right by 20 when centred and by 40 when
        // right-aligned.
        if (align == TextAlign::Center) left += (widest - glyphs.width) / 2;
        if (align == TextAlign::Right) left += widest - glyphs.width;
        const int top = outlineWidth + i * lineSkip;
        Blit(glyphs, left, top, 0, out.size.x, out.size.y, rg);
        // The outlined rendering is larger; centre it on the plain one.
        const Mask& ring = outlines[static_cast<std::size_t>(i)];
        Blit(ring, left - (ring.width - glyphs.width) / 2, top - (ring.height - glyphs.height) / 2, 1,
             out.size.x, out.size.y, rg);
    }

    glGenTextures(1, &out.texture);
    glBindTexture(GL_TEXTURE_2D, out.texture);
    // Rows are tightly packed at two bytes per texel. Under GL's default alignment of 4, a row 5
    // wide would be read as 12 bytes instead of 10.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, out.size.x, out.size.y, 0, GL_RG, GL_UNSIGNED_BYTE, rg.data());
    // Only level 0 exists, and the default minifying filter needs mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// The pointer refers into the map, whose nodes stay put when others are added, so it holds until
// EndFrame drops that entry.
const TextTexture* GlTextCache::Get(const std::string& text, int pixelSize, int outlineWidth,
                                    TextAlign align) {
    if (!HasFont() || text.empty() || pixelSize <= 0) return nullptr;
    // Limits apply before the key is built, so sizes 600 and 900 share one entry at 512.
    pixelSize = std::min(pixelSize, 512);
    outlineWidth = std::clamp(outlineWidth, 0, 64);
    Key key{text, pixelSize, outlineWidth, static_cast<int>(align)};
    auto found = textures_.find(key);
    if (found == textures_.end()) {
        TextTexture entry;
        // A failed text is kept too (without a texture) so that it is not retried every frame.
        Rasterise(text, pixelSize, outlineWidth, align, entry);
        found = textures_.emplace(std::move(key), entry).first;
    }
    found->second.lastUsedFrame = frame_;
    return found->second.texture ? &found->second : nullptr;
}

// Uses the same size cap, line splitting and height formula as Rasterise; these must change
// together, or layout and drawing disagree.
glm::ivec2 GlTextCache::Measure(const std::string& text, int pixelSize) {
    if (!HasFont() || text.empty() || pixelSize <= 0) return {0, 0};
    TTF_Font* font = Font(std::min(pixelSize, 512), 0);
    if (!font) return {0, 0};
    const std::vector<std::string> lines = SplitLines(text);
    int widest = 0;
    for (const auto& line : lines) {
        int width = 0, height = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &width, &height) == 0)
            widest = std::max(widest, width);
    }
    const int count = static_cast<int>(lines.size());
    return {widest, (count - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font)};
}

void GlTextCache::EndFrame() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Stamps are never ahead of frame_, so the unsigned difference cannot wrap. Failed entries
        // age out too, after which Get tries them again.
        if (frame_ - it->second.lastUsedFrame > kKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

} // namespace engine::gl
