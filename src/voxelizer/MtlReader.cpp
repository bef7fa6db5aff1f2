#include "voxelizer/MtlReader.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "voxelizer/ObjText.h"

namespace Kelvane {

namespace {

// Texture statements Assimp knows besides map_Kd; it stores them where the converter never
// looks. Any other word starting with m, b or r is a texture type it complains about.
constexpr std::array<std::string_view, 16> kOtherTextures = {
    "map_ka", "map_ks", "map_d",    "map_emissive", "map_ke", "map_bump", "bump",   "map_kn",
    "norm",   "refl",   "map_disp", "disp",         "map_ns", "map_pr",   "map_pm", "map_ps"};

constexpr std::size_t kIlluminationDigits = 9;

bool StartsWithNoCase(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && ::strncasecmp(line.data(), word.data(), word.size()) == 0;
}

class Parser {
public:
    Parser(ObjMaterials& materials, std::uint32_t* meshMaterial, std::string& refusal)
        : materials_(materials), meshMaterial_(meshMaterial), refusal_(refusal) {}

    bool Line(std::string_view line) {
        if (line.empty()) {
            return true;
        }
        const char second = line.size() > 1 ? line[1] : '\0';
        switch (line[0]) {
            case 'K':
            case 'k':
                return second == 'd' ? Diffuse(line) : IgnoredColour(line);
            case 'T':
                return second == 'f' ? IgnoredColour(line) : second == 'r' ? IgnoredNumber(line, 2) : true;
            case 'd':
                return line.starts_with("disp") ? Texture(line) : IgnoredNumber(line, 1);
            case 'N':
            case 'n':
                return second == 'e'                    ? NewMaterial(line)
                       : second == 's' || second == 'i' ? IgnoredNumber(line, 2)
                       : second == 'o'                  ? Texture(line)
                                                        : true;
            case 'm':
            case 'b':
            case 'r':
                return Texture(line);
            case 'i':
                return Illumination(line);
            case 'P':  // physically based values: Assimp reads them without a material to hold them
            case 'a':  // anisotropy: the same
                return false;
            default:  // comments and whatever Assimp skips
                return true;
        }
    }

private:
    // The blank-separated words after the statement's first `skip` characters, which must end
    // in a blank.
    static bool Words(std::string_view line, std::size_t skip, std::vector<std::string_view>& words) {
        words.clear();
        if (line.size() <= skip || !ObjText::IsBlank(line[skip])) {
            return false;
        }
        const char* p = line.data() + skip;
        const char* end = line.data() + line.size();
        for (;;) {
            while (p < end && ObjText::IsBlank(*p)) {
                ++p;
            }
            if (p == end) {
                return true;
            }
            const char* token = p;
            p = ObjText::TokenEnd(p, end);
            words.emplace_back(token, static_cast<std::size_t>(p - token));
        }
    }

    // Assimp reads the numbers into the current material: there must be one.
    bool Numbers(std::string_view line, std::size_t skip, std::size_t count) {
        if (materials_.current == ObjMaterials::kNone || !Words(line, skip, words_) ||
            words_.size() != count) {
            return false;
        }
        for (std::string_view w : words_) {
            if (!ObjText::IsNumber(w, true)) {
                return false;
            }
        }
        return true;
    }

    bool Diffuse(std::string_view line) {
        if (!Numbers(line, 2, 3)) {
            return false;
        }
        aiColor3D& c = materials_.List()[materials_.current].diffuse;
        c.r = ObjText::Number(words_[0].data());
        c.g = ObjText::Number(words_[1].data());
        c.b = ObjText::Number(words_[2].data());
        return true;
    }

    // Ka, Ks, Ke, Tf: one number (red only) or three.
    bool IgnoredColour(std::string_view line) {
        const char second = line.size() > 1 ? line[1] : '\0';
        if (line[0] != 'T' && second != 'a' && second != 's' && second != 'e') {
            return true;  // a K statement Assimp skips
        }
        return Numbers(line, 2, 1) || Numbers(line, 2, 3);
    }

    bool IgnoredNumber(std::string_view line, std::size_t skip) { return Numbers(line, skip, 1); }

    // Assimp reads the word after any statement starting with i as the illumination model.
    bool Illumination(std::string_view line) {
        if (!line.starts_with("illum") || materials_.current == ObjMaterials::kNone ||
            !Words(line, 5, words_) || words_.size() != 1 || words_[0].size() > kIlluminationDigits) {
            return false;
        }
        int model = 0;
        const auto [next, ec] = std::from_chars(words_[0].data(), words_[0].data() + words_[0].size(), model);
        if (ec != std::errc{} || next != words_[0].data() + words_[0].size() || words_[0][0] == '-') {
            return false;
        }
        materials_.List()[materials_.current].illumination = model;
        return true;
    }

    bool NewMaterial(std::string_view line) {
        if (!line.starts_with("newmtl") || !Words(line, 6, words_) || words_.size() != 1 ||
            !ObjText::IsName(words_[0]) || words_[0].data() + words_[0].size() != line.data() + line.size()) {
            return false;
        }
        const std::string name(words_[0]);
        std::uint32_t index = materials_.Find(name);
        if (index == ObjMaterials::kNone) {
            index = materials_.Add(name);
            if (meshMaterial_ != nullptr) {
                *meshMaterial_ = index;
            }
        }
        materials_.current = index;
        return true;
    }

    bool Texture(std::string_view line) {
        const bool diffuse = StartsWithNoCase(line, "map_kd");
        const bool other =
            std::any_of(kOtherTextures.begin(), kOtherTextures.end(),
                        [line](std::string_view known) { return StartsWithNoCase(line, known); });
        if (!diffuse && !other) {
            return false;
        }
        if (materials_.current == ObjMaterials::kNone) {
            // Assimp 5.2 stores such a texture in a material that is not there and crashes
            // (a reflection map it ignores).
            if (!StartsWithNoCase(line, "refl")) {
                refusal_ = "a texture before its first material (newmtl)";
            }
            return false;
        }
        if (diffuse) {
            if (!Words(line, 6, words_) || words_.size() != 1 || !ObjText::IsName(words_[0]) ||
                words_[0][0] == '-' || words_[0].data() + words_[0].size() != line.data() + line.size()) {
                return false;
            }
            materials_.List()[materials_.current].texture = std::string(words_[0]);
            return true;
        }
        // Options (-bm, -o, ...) read numbers Assimp may refuse.
        const std::size_t dash = line.find('-');
        return dash == std::string_view::npos || !ObjText::IsBlank(line[dash - 1]);
    }

    ObjMaterials& materials_;
    std::uint32_t* meshMaterial_;
    std::string& refusal_;
    std::vector<std::string_view> words_;
};

bool StartsWithByteOrderMark(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFE\xFF") || text.starts_with("\xFF\xFE") ||
           (!text.empty() && text[0] == '\0');
}

}  // namespace

bool MtlReader::Read(std::string_view text, ObjMaterials& materials, std::uint32_t* meshMaterial,
                     std::string& refusal) {
    // Assimp converts other encodings first, and reads an indented first line differently.
    if (StartsWithByteOrderMark(text) || (!text.empty() && ObjText::IsBlank(text[0]))) {
        return false;
    }
    Parser parser(materials, meshMaterial, refusal);
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && ObjText::IsBlank(text[at])) {
            ++at;  // Assimp skips indentation after each line it has read
        }
        std::size_t end = at;
        while (end < text.size() && !ObjText::IsLineEnd(text[end])) {
            if (text[end] == '\0' || text[end] == '\f') {
                return false;  // more line ends to Assimp
            }
            ++end;
        }
        if (!parser.Line(text.substr(at, end - at))) {
            return false;
        }
        at = end + 1;
    }
    return true;
}

}  // namespace Kelvane
