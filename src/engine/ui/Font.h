#pragma once
// A FreeType font face with a glyph atlas: glyphs are rasterised on first use, per pixel
// size, into RGBA8 pages (white, alpha = coverage) that the renderer samples. A full page is
// never grown, a new page is opened instead, so texture coordinates handed out stay valid.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Texture.h"
#include "engine/ui/TextLayout.h"

namespace engine {

struct GlyphInfo {
    Vec2 bearing{0.0f};  // left edge and top edge from the pen position on the baseline
    Vec2 size{0.0f};     // bitmap size in pixels
    float advance = 0.0f;
    int page = 0;
    Vec2 uvMin{0.0f};
    Vec2 uvMax{0.0f};
};

class Font {
public:
    static constexpr int kPageSize = 512;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads a font file; logs an error and returns nullptr when it cannot be read.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The interface font (DejaVu Sans), loaded once; nullptr, with one error in the log, when
    // no copy is found.
    static std::shared_ptr<Font> Default();
    // Where the interface font is: $CUBEPAINT_FONT, the Debian fonts-dejavu-core path, other
    // usual places, then a search of the system font folders. Empty when there is none.
    static std::string FindDefaultPath();

    // The glyph of a code point at a pixel size (rasterised now if new); the missing-glyph
    // box of the face when it has no such character.
    const GlyphInfo& Glyph(char32_t codepoint, int pixelSize);
    float Kerning(char32_t left, char32_t right, int pixelSize);
    // Lays out UTF-8 text; with wrapWidth > 0, lines break at spaces to fit that width.
    TextLayout Layout(std::string_view utf8, int pixelSize, float wrapWidth);
    // Width of one line of text (no wrapping), in pixels.
    float MeasureLine(std::u32string_view line, int pixelSize);

    const std::vector<TexturePtr>& Pages() const { return pages_; }

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    void SetPixelSize(int pixelSize);
    GlyphInfo Rasterise(char32_t codepoint);
    bool Reserve(int width, int height, int& x, int& y);

    std::unique_ptr<Impl> impl_;
    std::map<std::pair<char32_t, int>, GlyphInfo> glyphs_;
    std::vector<TexturePtr> pages_;
    int currentSize_ = 0;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
};

std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
