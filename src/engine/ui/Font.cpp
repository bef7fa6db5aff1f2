/*
 * Loads a font face through FreeType, rasterises glyphs on demand into texture pages and lays out
 * text as quads. Layout decodes the UTF-8, breaks it into lines, then walks each line with a pen,
 * fetching glyphs through Glyph, which calls Rasterise and Reserve only on a cache miss. The face
 * holds one pixel size at a time, so SetPixelSize has to precede any rasterising, kerning or
 * reading of metrics. Even measuring a line can add glyphs to the pages.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

// The face belongs to the library and must be released first. The null checks let Load drop a
// half-built Impl on failure.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Impl() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

namespace {

// A spare pixel after each glyph keeps linear filtering from picking up its neighbour.
constexpr int kPadding = 1;
constexpr const char* kDefaultName = "DejaVuSans.ttf";

// FreeType's 26.6 fixed point has 64 units to a pixel: 96 becomes 1.5.
float FromFixed(FT_Pos v) {
    return static_cast<float>(v) / 64.0f;
}

// Fills lines greedily, pushing the finished ones and returning the last for the caller to add. A
// single word wider than wrapWidth is not split and gets a line of its own. Repeated spaces inside
// a line survive as empty words, but leading ones vanish because current is still empty.
std::u32string SplitWordsInto(std::u32string_view paragraph, float wrapWidth, int pixelSize, Font& font,
                              std::vector<std::u32string>& lines) {
    std::u32string current;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(U' ', start);
        if (end == std::u32string_view::npos) {
            end = paragraph.size();
        }
        const std::u32string_view word = paragraph.substr(start, end - start);
        std::u32string candidate =
            current.empty() ? std::u32string(word) : current + U' ' + std::u32string(word);
        if (!current.empty() && font.MeasureLine(candidate, pixelSize) > wrapWidth) {
            lines.push_back(std::move(current));
            current = std::u32string(word);
        } else {
            current = std::move(candidate);
        }
        start = end + 1;
    }
    return current;
}

std::vector<std::u32string> BreakLines(std::u32string_view text, float wrapWidth, int pixelSize, Font& font) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The <= lets the loop run once more after a final newline, so "a\n" gives two lines and an
    // empty text gives one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos) {
            end = text.size();
        }
        const std::u32string_view paragraph = text.substr(start, end - start);
        if (wrapWidth > 0.0f) {
            // The argument is evaluated before push_back runs, so the earlier wrapped lines are
            // already in place when the last one is added.
            lines.push_back(SplitWordsInto(paragraph, wrapWidth, pixelSize, font, lines));
        } else {
            lines.emplace_back(paragraph);
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // A stray continuation byte or a sequence cut off by the end of the text becomes one
        // replacement character.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= text.size())) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask
        // 0x0F, leaving 2; the next bytes make it 0x82 and then 0x20AC, the euro sign.
        char32_t cp = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (c >> 6) == 0x2;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(valid ? cp : U'\uFFFD');
        // After a bad sequence only one byte is skipped, so in C3 41 the letter A is still
        // decoded.
        i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    if (FT_Init_FreeType(&impl->library) != 0) {
        Log::Error("Font: FreeType could not start");
        return nullptr;
    }
    if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
        Log::Error("Font: cannot load " + path);
        return nullptr;
    }
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::string Font::FindDefaultPath() {
    namespace fs = std::filesystem;
    // The error_code overloads make missing files and folders count as not found instead of
    // throwing.
    std::error_code ec;
    if (const char* env = std::getenv("CUBEPAINT_FONT"); env != nullptr && fs::is_regular_file(env, ec)) {
        return env;
    }
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"}) {
        if (fs::is_regular_file(p, ec)) {
            return p;
        }
    }
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().filename() == kDefaultName) {
                return it->path().string();
            }
        }
    }
    return {};
}

std::shared_ptr<Font> Font::Default() {
    // The search runs once per process, and a failure is remembered too: later calls return null
    // without logging again.
    static const std::shared_ptr<Font> font = [] {
        const std::string path = FindDefaultPath();
        if (path.empty()) {
            Log::Error(
                "Font: DejaVuSans.ttf not found (install the fonts-dejavu-core package or set "
                "CUBEPAINT_FONT to a font file); text is not drawn");
            return std::shared_ptr<Font>();
        }
        return Load(path);
    }();
    return font;
}

void Font::SetPixelSize(int pixelSize) {
    if (pixelSize != currentSize_) {
        FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
        currentSize_ = pixelSize;
    }
}

// Packs glyphs left to right on shelves, each as tall as its tallest glyph, and only ever on the
// newest page. A 10 x 12 glyph moves shelfX_ on by 11 and makes the shelf at least 13 high.
// Anything that would not fit an empty page is refused up front.
bool Font::Reserve(int width, int height, int& x, int& y) {
    if (width + kPadding > kPageSize || height + kPadding > kPageSize) {
        return false;
    }
    if (pages_.empty() || shelfX_ + width + kPadding > kPageSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || shelfY_ + height + kPadding > kPageSize) {
        auto page = std::make_shared<Texture>(kPageSize, kPageSize, TextureFormat::RGBA8);
        // White with zero alpha: glyphs only write alpha, so filtered edges fade out without
        // darkening.
        for (std::size_t i = 0; i < page->Pixels().size(); i += 4) {
            page->Pixels()[i] = page->Pixels()[i + 1] = page->Pixels()[i + 2] = 255;
            page->Pixels()[i + 3] = 0;
        }
        pages_.push_back(std::move(page));
        shelfX_ = shelfY_ = shelfHeight_ = 0;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

GlyphInfo Font::Rasterise(char32_t codepoint) {
    GlyphInfo info;
    if (FT_Load_Char(impl_->face, codepoint, FT_LOAD_RENDER) != 0) {
        return info;
    }
    const FT_GlyphSlot slot = impl_->face->glyph;
    const FT_Bitmap& bmp = slot->bitmap;
    info.advance = FromFixed(slot->advance.x);
    info.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
    const auto w = static_cast<int>(bmp.width);
    const auto h = static_cast<int>(bmp.rows);
    int x = 0;
    int y = 0;
    // Blank glyphs such as the space, and oversized ones, keep their advance but get no size or
    // page, and Layout makes no quad for them.
    if (w == 0 || h == 0 || !Reserve(w, h, x, y)) {
        return info;
    }
    Texture& page = *pages_.back();
    auto& px = page.Pixels();
    for (int row = 0; row < h; ++row) {
        // Bitmaps run top-down, textures bottom-up.
        const int ty = y + h - 1 - row;
        for (int col = 0; col < w; ++col) {
            // Rows are pitch bytes apart, which may be more than the glyph's width.
            const std::uint8_t coverage = bmp.buffer[row * bmp.pitch + col];
            px[static_cast<std::size_t>((ty * kPageSize + x + col) * 4 + 3)] = coverage;
        }
    }
    page.MarkChanged();
    info.size = {static_cast<float>(w), static_cast<float>(h)};
    info.page = static_cast<int>(pages_.size()) - 1;
    constexpr auto kSize = static_cast<float>(kPageSize);
    info.uvMin = {static_cast<float>(x) / kSize, static_cast<float>(y) / kSize};
    info.uvMax = {static_cast<float>(x + w) / kSize, static_cast<float>(y + h) / kSize};
    return info;
}

const GlyphInfo& Font::Glyph(char32_t codepoint, int pixelSize) {
    const auto key = std::make_pair(codepoint, pixelSize);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        SetPixelSize(pixelSize);
        it = glyphs_.emplace(key, Rasterise(codepoint)).first;
    }
    return it->second;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(impl_->face)) {
        return 0.0f;
    }
    // Glyph lookups served from the cache do not touch the face, so it may still be set to another
    // size.
    SetPixelSize(pixelSize);
    FT_Vector delta{};
    FT_Get_Kerning(impl_->face, FT_Get_Char_Index(impl_->face, left), FT_Get_Char_Index(impl_->face, right),
                   FT_KERNING_DEFAULT, &delta);
    return FromFixed(delta.x);
}

float Font::MeasureLine(std::u32string_view line, int pixelSize) {
    float pen = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Must add up kerning and advance exactly as Layout does, or lines would break at other
        // widths than they are drawn with.
        pen += (i > 0 ? Kerning(line[i - 1], line[i], pixelSize) : 0.0f) + Glyph(line[i], pixelSize).advance;
    }
    return pen;
}

TextLayout Font::Layout(std::string_view utf8, int pixelSize, float wrapWidth) {
    TextLayout layout;
    if (pixelSize <= 0) {
        return layout;
    }
    SetPixelSize(pixelSize);
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    layout.ascender = FromFixed(m.ascender);
    layout.descender = FromFixed(m.descender);
    layout.lineHeight = FromFixed(m.height);
    for (const std::u32string& text : BreakLines(DecodeUtf8(utf8), wrapWidth, pixelSize, *this)) {
        TextLine line;
        line.firstQuad = layout.quads.size();
        float pen = 0.0f;
        for (std::size_t i = 0; i < text.size(); ++i) {
            pen += i > 0 ? Kerning(text[i - 1], text[i], pixelSize) : 0.0f;
            const GlyphInfo& g = Glyph(text[i], pixelSize);
            if (g.size.x > 0.0f) {
                // Quads are relative to the baseline of their own line, with y upwards: pen 20,
                // bearing (1, 9) and size 6 x 11 give corners (21, -2) and (27, 9).
                const Vec2 topLeft{pen + g.bearing.x, g.bearing.y};
                layout.quads.push_back({{topLeft.x, topLeft.y - g.size.y},
                                        {topLeft.x + g.size.x, topLeft.y},
                                        g.uvMin,
                                        g.uvMax,
                                        g.page});
            }
            pen += g.advance;
        }
        line.quadCount = layout.quads.size() - line.firstQuad;
        line.width = pen;
        layout.width = std::max(layout.width, pen);
        layout.lines.push_back(line);
    }
    return layout;
}

}  // namespace engine
