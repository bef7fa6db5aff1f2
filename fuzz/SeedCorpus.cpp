// Writes the seed corpus of every fuzz target: small, valid files of each kind, made by the
// game's own writers where it has one, so the fuzzers start from inputs that reach deep.
//   fuzz_seeds OUT GAME_JSON   ->  OUT/<target>/<seed>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/FileSystem.h"
#include "engine/core/Preferences.h"
#include "persistence/JsonData.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelBuilder.h"
#include "voxelizer/VoxBytes.h"
#include "voxelizer/VoxWriter.h"
#include "voxelizer/VoxelSampler.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The OUT folder; main sets it before any seeds are written, and the seed and dictionary paths are
// built from it.
fs::path out;

// Makes the target's folder when needed and replaces a seed of the same name. A stream that
// reports failure ends the whole program with 1.
void Seed(const std::string& target, const std::string& name, const void* data, std::size_t size) {
    fs::create_directories(out / target);
    std::ofstream file(out / target / name, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) {
        std::cerr << "fuzz_seeds: cannot write " << (out / target / name) << "\n";
        std::exit(1);
    }
}
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    Seed(target, name, bytes.data(), bytes.size());
}
void Seed(const std::string& target, const std::string& name, const std::string& text) {
    Seed(target, name, text.data(), text.size());
}

// A libFuzzer dictionary, OUT/<target>.dict: words the mutations splice in, which random
// bytes would rarely spell (chunk names, keys, numbers at the edges of their ranges).
void Dictionary(const std::string& target, const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += "\"";
        for (const char c : word) {
            // Unsigned, because a plain char may be negative and would then index before the start
            // of kHex.
            const auto byte = static_cast<unsigned char>(c);
            static const char kHex[] = "0123456789abcdef";
            // Quotes and backslashes would end or alter the quoted word, so they are escaped like
            // unprintable bytes: a quote becomes \x22, byte 0xff becomes \xff.
            if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
                text += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
            } else {
                text += c;
            }
        }
        text += "\"\n";
    }
    // The stream does not create folders, so OUT must exist by now; the callers write their seeds
    // first, which creates it.
    std::ofstream file(out / (target + ".dict"), std::ios::trunc);
    file << text;
}

// Numbers a JSON reader must take or refuse with care.
const std::vector<std::string> kJsonNumbers{
    "1e10", "-1e10", "2147483648", "-2147483649", "1e39",
    "-0",   "0.5",   "1e-45",      "99999999999", "18446744073709551616"};
// Turns each key into the start of a JSON member, quoted and with its colon, then adds values that
// can follow it. The keys are taken by value because they are rewritten in place.
std::vector<std::string> JsonWords(std::vector<std::string> keys) {
    for (std::string& key : keys) {
        key = "\"" + key + "\":";
    }
    keys.insert(keys.end(), kJsonNumbers.begin(), kJsonNumbers.end());
    // The last two are JSON strings holding an escaped null character and half of a surrogate
    // pair, which on its own is no valid character.
    keys.insert(keys.end(), {"null", "true", "false", "[]", "{}", "\"\\u0000\"", "\"\\ud800\""});
    return keys;
}

// A w x h x d block of voxels coloured in diagonal stripes of `colours` indices.
Kelvane::VoxScene Block(int w, int h, int d, int colours) {
    Kelvane::VoxScene scene;
    scene.palette = Kelvane::VoxScene::DefaultPalette();
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            for (int z = 0; z < d; ++z) {
                // Indices run from 1 to `colours` and leave out 0, which the .vox format keeps for
                // empty space. With three colours, voxel (2, 2, 1) gets 1 + 5 % 3 = 3. `colours`
                // must be at least 1 for the remainder and at most 255 to fit the byte.
                scene.voxels.push_back({x, y, z, static_cast<std::uint8_t>(1 + (x + y + z) % colours)});
            }
        }
    }
    return scene;
}

// The plain block comes from VoxWriter; the other two are put together chunk by chunk, which
// allows a file with only size and voxel chunks and one with a scene graph.
void VoxSeeds() {
    using namespace Kelvane::voxbytes;
    std::string error;
    Seed("vox", "block.vox", *Kelvane::VoxWriter::Write(Block(3, 3, 2, 3), error));
    Seed("vox", "no-palette.vox", File(150, {Size(2, 1, 1), Xyzi({{0, 0, 0, 1}, {1, 0, 0, 9}})}));
    // A scene graph: a group placing one model twice (turned and moved) and another once.
    Seed("vox", "scene.vox",
         File(200, {Size(2, 1, 1), Xyzi({{0, 0, 0, 1}, {1, 0, 0, 2}}), Size(1, 2, 1),
                    Xyzi({{0, 0, 0, 3}, {0, 1, 0, 4}}), Transform(0, 1, "4", "0 0 0"), Group(1, {2, 4, 6}),
                    Transform(2, 3, "17", "5 0 0"), Shape(3, 0), Transform(4, 3, "4", "0 -4 2"),
                    Transform(6, 7, "40", "0 3 0"), Shape(7, 1)}));
    // The last two words are the largest and smallest 32-bit integers in little-endian order.
    // Their length is given because a string built from a bare literal stops at the first zero
    // byte, which would leave the second one empty.
    Dictionary("vox", {"VOX ", "MAIN", "SIZE", "XYZI", "RGBA", "nTRN", "nGRP", "nSHP", "PACK", "_t", "_r",
                       "2147483647 0 0", "-16777216", std::string("\xff\xff\xff\x7f", 4),
                       std::string("\0\0\0\x80", 4)});
}

// Takes small voxel scenes through sampling, building and writing, so the seeds are assets as
// ModelAssetWriter makes them. A scene the sampler refuses stops the program with its reason.
void ModelAssetSeeds() {
    const std::vector<std::pair<std::string, Kelvane::VoxScene>> models{
        {"block.model", Block(3, 2, 3, 3)},
        {"cube.model", Block(1, 1, 1, 1)},
    };
    for (const auto& [name, scene] : models) {
        std::string error;
        const auto sampled = Kelvane::VoxelSampler::Sample(scene, Kelvane::VoxelSamplerSettings{}, error);
        if (!sampled) {
            std::cerr << "fuzz_seeds: " << error << "\n";
            std::exit(1);
        }
        Seed("model_asset", name,
             Kelvane::ModelAssetWriter::Write(Kelvane::ModelBuilder::Build(*sampled, {})));
    }
    // Floats: NaN, infinity, -0, the largest finite; ints: 0, -1, the largest; text that is
    // not UTF-8.
    Dictionary("model_asset",
               {"CUBEPMDL", "END.", std::string("\0\0\xc0\x7f", 4), std::string("\0\0\x80\x7f", 4),
                std::string("\0\0\0\x80", 4), std::string("\xff\xff\x7f\x7f", 4), std::string("\0\0\0\0", 4),
                std::string("\xff\xff\xff\xff", 4), std::string("\xff\xff\xff\x7f", 4), "\xff", "\xc0\xaf"});
}

void SaveRecordSeeds() {
    Kelvane::JsonData record;
    record.modelIndex = 2;
    record.packModelIndex = 1;
    record.listColoredObjectIndex = std::vector<Kelvane::ColoredObjectIndex>{{1, 7}, {0, 0}, {1, 2}};
    // The three entries start with one value, two values and none, and the last has a default
    // colour, so the written lists differ in length.
    record.listColorObject =
        std::vector<Kelvane::ColoredObject>{{{0}, 0, engine::Color(0.5f, 0.25f, 1.0f, 1.0f)},
                                            {{7, 2}, 1, engine::Color(0, 0, 0, 1)},
                                            {{}, 2, {}}};
    Seed("save_record", "painted.json", record.ToJsonText());
    // A default-constructed record gives the seed for a save with nothing set.
    Seed("save_record", "new.json", Kelvane::JsonData{}.ToJsonText());
    Dictionary("save_record", JsonWords({"modelIndex", "packModelIndex", "listColoredObjectIndex",
                                         "parentSiblingIndex", "currentSiblingIndex", "listColorObject",
                                         "siblingIndex", "paintedColor", "listColored", "r", "g", "b", "a"}));
}

// Copies the configuration at `shipped` unchanged as one seed and adds a short handwritten one.
// That one gives its face colour as hex text and its edge colour as an array of numbers, so both
// spellings are in the corpus.
void GameConfigSeeds(const std::string& shipped) {
    const auto text = engine::FileSystem::ReadText(shipped);
    if (!text) {
        std::cerr << "fuzz_seeds: cannot read " << shipped << "\n";
        std::exit(1);
    }
    Seed("game_config", "game.json", *text);
    Seed("game_config", "smallest.json",
         std::string(R"({"characterManager": {"characterPacks": [{"packName": "P", "resourcesPath": "p/", )"
                     R"("charactersInPack": [{"modelName": "m", "isFree": false}]}]},)"
                     R"( "numberMaterials": {"faceColor": "#ffeeddcc", "edgeColor": [0.5, 0.5, 0.5]}})"));
    Dictionary("game_config",
               JsonWords({"gameManager", "characterManager", "characterPacks", "charactersInPack",
                          "modelName", "screenShot", "numberMaterials", "minZoom", "maxZoom",
                          "spriteLoadLimit", "targetFrameRate", "textureSize", "#ffffff"}));
}

void PreferencesSeeds() {
    // The store writes where the game keeps it; here that is the seed folder itself.
    engine::FileSystem::SetPersistentDataPath((out / "preferences").string());
    // Must follow the change of path, so that the store starts from the seed folder and not from
    // what it held before.
    engine::Preferences::Reload();
    engine::Preferences::SetInt("QORDA_BOMBS", 3);
    engine::Preferences::SetInt("QORDA_CURRENT_CHARACTER_PACK", 1);
    engine::Preferences::SetInt("TUTORIAL_STEP_SAVE_KEY", -1);
    engine::Preferences::SetInt("MusicPreference", 0);
    // This seed does not pass through Seed, so a failed save has to end the program here.
    if (!engine::Preferences::Save()) {
        std::exit(1);
    }
    Dictionary("preferences", JsonWords({"QORDA_BOMBS", "QORDA_MAGNIFIERS", "QORDA_CURRENT_CHARACTER",
                                         "FirstLoadGameKey", "TUTORIAL_STEP_SAVE_KEY"}));
}

// libpng hands over the encoded picture in pieces, in order; each is appended to the Bytes whose
// address was given to png_set_write_fn.
void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

// A 5 x 3 picture of any PNG colour type and bit depth, optionally interlaced, with a palette
// and transparency where asked.
Bytes Png(int colourType, int depth, bool interlaced, bool transparency) {
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero and
    // leads to the exit below. The null tests come first because png_jmpbuf needs a valid png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        std::cerr << "fuzz_seeds: cannot encode a PNG seed\n";
        std::exit(1);
    }
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    png_set_write_fn(png, &bytes, WritePngBytes, nullptr);
    // The header settings come before the palette and transparency, and png_write_info then writes
    // all of them ahead of the pixels.
    png_set_IHDR(png, info, kWidth, kHeight, depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 240, 200}};
    // Alpha for the first two palette entries: red is fully transparent and green about half; the
    // entries without a value stay opaque.
    png_byte alpha[2] = {0, 128};
    png_color_16 key{};
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette, 4);
    }
    if (transparency) {
        // A palette picture takes the alpha list. Grey and RGB pictures have no list, hence the
        // count of 0, and use `key` instead: the one colour, here all zeros, that counts as
        // transparent.
        png_set_tRNS(png, info, alpha, colourType == PNG_COLOR_TYPE_PALETTE ? 2 : 0, &key);
    }
    png_write_info(png, info);
    // Depends on colour type and depth: five pixels take 1 byte at 1-bit grey, 3 bytes at 4-bit
    // palette and 40 bytes at 16-bit RGBA.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(kHeight, Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // x counts bytes, not pixels. The cast wraps the pattern at 256: byte 4 of row 1 is 37 * 7
        // = 259, stored as 3.
        for (std::size_t x = 0; x < rowBytes; ++x) {
            // Palette pictures keep to the palette's four entries.
            rows[y][x] =
                static_cast<std::uint8_t>(colourType == PNG_COLOR_TYPE_PALETTE ? 0 : 37 * (x + 3 * y));
        }
        pointers.push_back(rows[y].data());
    }
    // Takes all rows at once because an interlaced picture is written in several passes over them;
    // `rows` must therefore outlive this call.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void PngSeeds() {
    struct Kind {
        const char* name;
        int colourType;
        int depth;
        bool interlaced;
        // Set only for grey and palette kinds below, as PNG forbids a tRNS chunk in colour types
        // that have their own alpha channel.
        bool transparency;
    };
    // Between them the kinds cover all five PNG colour types, with depths from 1 to 16 bits.
    const Kind kinds[] = {
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey8-key", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb16-interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
        {"palette4-alpha", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette8-interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, false},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"rgba8-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
        {"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    };
    for (const Kind& k : kinds) {
        Seed("png", std::string(k.name) + ".png", Png(k.colourType, k.depth, k.interlaced, k.transparency));
    }
    // PNG stores numbers big-endian, so the last three words are 16384, 512 and 2147483647.
    Dictionary("png", {"IHDR", "PLTE", "tRNS", "IDAT", "IEND", "gAMA", "sBIT", std::string("\0\0\x40\0", 4),
                       std::string("\0\0\x02\0", 4), std::string("\x7f\xff\xff\xff", 4)});
}

}  // namespace

// OBJ files of the forms the lean reader takes, one with its material library after "====".
void ObjSeeds() {
    // Four positions, three texture coordinates and one normal, shared by the seeds below; their
    // face indices must stay within these counts.
    const std::string box =
        "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 0.5\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 "
        "1\n";
    Seed("obj", "plain.obj", box + "f 1 2 3\nf 1 3 4\n");
    // Faces with texture coordinates, with normals only, and with negative indices, which count
    // back from the latest entry: -1/-1/-1 is position 4, coordinate 3, normal 1.
    Seed("obj", "forms.obj",
         box + "o a\nf 1/1 2/2 3/3\ng b\nf 1//1 3//1 4//1\ns 1\nf -1/-1/-1 -2/-2/-1 -3/-3/-1\n");
    // ObjReaderFuzz cuts the input at the "====" line and writes the rest as lib.mtl, the name the
    // mtllib line asks for. Material "gone" is not in that library, and the line endings are
    // mixed, so both cases start in the corpus.
    Seed("obj", "library.obj",
         "mtllib lib.mtl\r\n" + box + "usemtl red\r\nf 1/1 2/2 3/3\r\nusemtl gone\r\nf 2 3 4\r\n" +
             "\n====\n# colours\nnewmtl red\nKd 1 0 0\nillum 2\nmap_Kd red.png\n\tNs 10\nnewmtl blue\nKd .1 "
             "0 1e0\n");
    Dictionary(
        "obj",
        {"v ",  "vt ",     "vn ",    "f ",   "o ",       "g ", "s ", "usemtl ", "mtllib lib.mtl", "newmtl ",
         "Kd ", "map_Kd ", "illum ", "\r\n", "\n====\n", "/",  "//", "-1",      "1e-5",           "\\\n"});
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fuzz_seeds OUT GAME_JSON\n";
        return 2;
    }
    // Has to come before the seed functions, which write below this folder. They exit with 1 on
    // failures they detect, so 0 is returned only after all of them have run.
    out = argv[1];
    VoxSeeds();
    ModelAssetSeeds();
    SaveRecordSeeds();
    GameConfigSeeds(argv[2]);
    PreferencesSeeds();
    PngSeeds();
    ObjSeeds();
    return 0;
}
