/*
 * Turns the bytes of a model asset into a ModelAsset, or into one error text. Load fetches the
 * bytes and hands them to Read, which runs Parse and turns a thrown Rejected into an empty result
 * plus its message. Parse walks the bytes once, front to back, through a single In cursor, in
 * exactly the order Serialise in the writer emits them, so a change of layout must be made on both
 * sides. Index checks that need the whole model wait until the last byte has been read.
 */
#include "voxelizer/ModelAssetReader.h"

#include <cmath>
#include <cstring>

#include "engine/core/Format.h"
#include "voxelizer/InputFile.h"
#include "voxelizer/ModelAssetWriter.h"
#include "voxelizer/ModelChecker.h"

namespace Kelvane {

namespace {

// Thrown from any depth of the parse and caught in Read, so the readers below return plain values
// and need no error paths of their own.
struct Rejected {
    std::string message;
};

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;  // continuation bytes after the lead byte
        // The lead byte's high bits give the sequence length: E2 is 1110 0010, so two bytes
        // follow. A stray continuation byte such as 80, or F8 and above, matches no pattern and
        // leaves 0, which fails. The bytes left include the lead itself, hence >= rather than >.
        if (lead >= 0x80) {
            extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
            if (extra == 0 || extra >= s.size() - i) {
                return false;
            }
        }
        // The mask keeps the payload bits plus the zero that ends the length prefix, so nothing
        // extra gets in. E2 82 AC starts as 2, becomes 82 hex, then 20AC.
        char32_t code = lead & (0x7F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        // Smallest code each length may carry, indexed by continuation bytes. C0 80 decodes to 0,
        // below 0x80, so this overlong form is refused.
        constexpr char32_t kShortest[4] = {0, 0x80, 0x800, 0x10000};
        if (code < kShortest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// A forward-only cursor. Every read ends in Take, the one place that moves the position and tests
// for the end, so the position never passes the size and Left cannot wrap.
class In {
public:
    explicit In(const std::vector<std::uint8_t>& bytes) : b_(bytes) {}

    // Where reading is, for messages; kept as numbers so that reading costs no strings.
    int group = -1;
    // -1 means reading is not inside such a record, and Describe then leaves that part out.
    int cube = -1;
    int block = -1;

    // With group 2 and cube 5 set, "position" becomes "group 2 cube 5 position".
    std::string Describe(const char* what) const {
        std::string out;
        if (group >= 0) {
            out += engine::Format("group {0} ", group);
        }
        if (cube >= 0) {
            out += engine::Format("cube {0} ", cube);
        }
        if (block >= 0) {
            out += engine::Format("block {0} ", block);
        }
        return out + what;
    }

    std::size_t At() const { return at_; }
    std::size_t Left() const { return b_.size() - at_; }

    const std::uint8_t* Take(std::size_t n, const char* what) {
        // Compared with what is left instead of adding n to the position, a sum that a huge n
        // could overflow.
        if (n > Left()) {
            throw Rejected{engine::Format("truncated at byte {0} reading {1}", b_.size(), Describe(what))};
        }
        const std::uint8_t* p = b_.data() + at_;
        at_ += n;
        return p;
    }
    std::uint8_t U8(const char* what) { return *Take(1, what); }
    std::uint32_t U32(const char* what) {
        const std::uint8_t* p = Take(4, what);
        // Built by shifts, so the result does not depend on the host's byte order: 01 02 00 00
        // gives 513.
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    // FF FF FF FF comes out as -1, which is why index checks must test the lower bound too.
    int I32(const char* what) { return static_cast<int>(U32(what)); }
    // A count whose records (each at least `minBytes`) must fit in what is left of the file.
    std::size_t Count(const char* what, std::size_t minBytes) {
        // Saved before the count is read, so the message points at the count itself.
        const std::size_t at = at_;
        const std::uint32_t n = U32(what);
        // Dividing avoids the overflow a product could have, and refusing here stops a corrupt
        // count from driving a huge reserve. With 100 bytes left and 53 per record, 1 passes and 2
        // fails. minBytes must not be zero.
        if (std::size_t{n} > Left() / minBytes) {
            throw Rejected{engine::Format("malformed at byte {0}: {1} {2} cannot fit in the {3} bytes left",
                                          at, Describe(what), n, Left())};
        }
        return n;
    }
    // Every number of an asset is finite: none of its values can work as infinity or NaN.
    float F32(const char* what) {
        const std::uint32_t u = U32(what);
        float v = 0;
        std::memcpy(&v, &u, 4);
        if (!std::isfinite(v)) {
            throw Rejected{engine::Format("malformed at byte {0}: {1} is {2}, not a finite number", at_ - 4,
                                          Describe(what), v)};
        }
        return v;
    }
    engine::Vec3 Vec(const char* what) {
        // Separate declarators are evaluated left to right. As arguments of one function call the
        // reads could happen in any order and swap components.
        const float x = F32(what), y = F32(what), z = F32(what);
        return {x, y, z};
    }
    engine::Color Colour(const char* what) {
        const float r = F32(what), g = F32(what), b = F32(what), a = F32(what);
        return {r, g, b, a};
    }
    std::string Text(const char* what) {
        // One byte per unit makes Count prove the whole text is present, so the Take below cannot
        // run short. Length 0 gives an empty string.
        const std::size_t n = Count(what, 1);
        const std::uint8_t* p = Take(n, what);
        std::string text(reinterpret_cast<const char*>(p), n);
        if (!IsUtf8(text)) {
            throw Rejected{
                engine::Format("malformed at byte {0}: {1} is not UTF-8 text", at_ - n, Describe(what))};
        }
        return text;
    }

private:
    // Held by reference: the vector must outlive the cursor and stay unchanged while pointers from
    // Take are in use.
    const std::vector<std::uint8_t>& b_;
    std::size_t at_ = 0;
};

// A cube with an empty face list, 53 bytes: position, colour, colour index, visible face, face
// count, kept faces, block. It must not exceed the smallest record WriteCube makes, or valid
// counts would be refused.
constexpr std::size_t kMinCubeBytes = 12 + 16 + 4 + 12 + 4 + 1 + 4;

AssetCube ReadCube(In& in) {
    AssetCube c;
    c.position = in.Vec("position");
    c.color = in.Colour("color");
    c.colorIndex = in.I32("colorIndex");
    c.visibleFace = in.Vec("visibleFace");
    const std::size_t faces = in.Count("visibleFaces count", 12);
    for (std::size_t i = 0; i < faces; ++i) {
        c.visibleFaces.push_back(in.Vec("visibleFaces"));
    }
    c.keptFaces = in.U8("kept faces");
    // Six quads allow values up to 63; 64 would set a bit with no entry in kFaceQuads. The byte is
    // already consumed, so its offset is one back.
    if (c.keptFaces >= 1u << kFaceQuads.size()) {
        throw Rejected{engine::Format("malformed at byte {0}: {1} {2} name no face quad", in.At() - 1,
                                      in.Describe("kept-face bits"), int{c.keptFaces})};
    }
    c.block = in.I32("block");
    return c;
}

// Values are returned unchecked; CheckReferences tests their range later.
std::vector<int> ReadIndices(In& in, const char* what) {
    const std::size_t n = in.Count(what, 4);
    std::vector<int> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(in.I32(what));
    }
    return out;
}

AssetGroup ReadGroup(In& in, std::size_t index) {
    in.group = static_cast<int>(index);
    AssetGroup g;
    g.name = in.Text("name");
    g.colorIndex = in.I32("colorIndex");
    g.originalColor = in.Colour("originalColor");
    g.numberMaterial = in.I32("numberMaterial");
    g.lodMaterial = in.I32("lodMaterial");
    for (float& h : g.lodHeights) {
        h = in.F32("level heights");
    }
    const std::size_t cubes = in.Count("cube count", kMinCubeBytes);
    g.cubes.reserve(cubes);
    for (std::size_t c = 0; c < cubes; ++c) {
        in.cube = static_cast<int>(c);
        g.cubes.push_back(ReadCube(in));
    }
    // Cleared so that an error in the lists below does not name the last cube.
    in.cube = -1;
    g.listCubeRemains = ReadIndices(in, "listCubeRemains");
    // The smallest block is 8 bytes: a name length and an index count, both zero.
    const std::size_t blocks = in.Count("block count", 8);
    for (std::size_t b = 0; b < blocks; ++b) {
        AssetBlock block;
        in.block = static_cast<int>(b);
        block.name = in.Text("name");
        block.cubeInBlock = ReadIndices(in, "cubeInBlock");
        g.blocks.push_back(std::move(block));
    }
    in.group = -1;
    in.block = -1;
    return g;
}

// The message is built only when the check fails: reading walks every cube through here.
#define REQUIRE(ok, message)         \
    do {                             \
        if (!(ok)) {                 \
            throw Rejected{message}; \
        }                            \
    } while (false)

// Cross references, so that later code may index without checking.
void CheckReferences(const ModelAsset& m) {
    for (std::size_t gi = 0; gi < m.groups.size(); ++gi) {
        const AssetGroup& g = m.groups[gi];
        const int cubes = static_cast<int>(g.cubes.size());
        // For each cube, the block that lists it, or -1. Blocks {0, 2} and {1} give 0, 1, 0.
        std::vector<int> listedBy(g.cubes.size(), -1);
        for (std::size_t bi = 0; bi < g.blocks.size(); ++bi) {
            for (int c : g.blocks[bi].cubeInBlock) {
                REQUIRE(c >= 0 && c < cubes,
                        engine::Format("group {0} block {1} ({2}) lists cube {3}; the group has {4} cubes",
                                       gi, bi, g.blocks[bi].name, c, cubes));
                // Also catches a cube repeated within one block, as its entry is then already set.
                const int earlier = listedBy[static_cast<std::size_t>(c)];
                if (earlier >= 0) {
                    throw Rejected{engine::Format("group {0} cube {1} is in two blocks ({2} and {3})", gi, c,
                                                  g.blocks[static_cast<std::size_t>(earlier)].name,
                                                  g.blocks[bi].name)};
                }
                listedBy[static_cast<std::size_t>(c)] = static_cast<int>(bi);
            }
        }
        for (std::size_t ci = 0; ci < g.cubes.size(); ++ci) {
            const int b = g.cubes[ci].block;
            REQUIRE(b >= 0 && b < static_cast<int>(g.blocks.size()),
                    engine::Format("group {0} cube {1}: block {2} out of range (the group has {3} blocks)",
                                   gi, ci, b, g.blocks.size()));
            // A cube no block lists still holds -1 and fails here, since b is known to be at least
            // 0. Together with the loop above, each cube belongs to exactly one block and both
            // sides agree on which.
            REQUIRE(listedBy[ci] == b,
                    engine::Format("group {0} cube {1} names block {2}, which does not list it", gi, ci,
                                   g.blocks[static_cast<std::size_t>(b)].name));
        }
        for (std::size_t i = 0; i < g.listCubeRemains.size(); ++i) {
            const int c = g.listCubeRemains[i];
            REQUIRE(
                c >= 0 && c < cubes,
                engine::Format("group {0} listCubeRemains[{1}] = {2} out of range (the group has {3} cubes)",
                               gi, i, c, cubes));
        }
    }
    for (std::size_t i = 0; i < m.coloredBotCubeIndex.size(); ++i) {
        const CubeAddress& a = m.coloredBotCubeIndex[i];
        // Tested first: the && below then stops before indexing the groups with a bad colour
        // index.
        const bool groupOk = a.colorIndex >= 0 && a.colorIndex < static_cast<int>(m.groups.size());
        REQUIRE(
            groupOk && a.cubeIndex >= 0 &&
                a.cubeIndex < static_cast<int>(m.groups[static_cast<std::size_t>(a.colorIndex)].cubes.size()),
            engine::Format("bottom cube {0} ({1}, {2}) points at no cube", i, a.colorIndex, a.cubeIndex));
    }
}

ModelAsset Parse(const std::vector<std::uint8_t>& bytes) {
    In in(bytes);
    // The size test must come first, since memcmp reads 8 bytes whatever the vector holds.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), ModelAssetWriter::kSignature, 8) != 0) {
        throw Rejected{"not a model asset (no CUBEPMDL signature at byte 0)"};
    }
    in.Take(8, "the signature");
    const std::uint32_t version = in.U32("the version");
    if (version != ModelAssetWriter::kVersion) {
        throw Rejected{
            engine::Format("unsupported model asset version {0} at byte 8 (this build reads version {1})",
                           version, ModelAssetWriter::kVersion)};
    }
    ModelAsset m;
    m.name = in.Text("the model name");
    m.cubeSize = in.F32("cubeSize");
    m.numberOfCubeEachSetting = in.I32("numberOfCubeEachSetting");
    m.delayTime = in.F32("delayTime");
    // At this point only the name and these three settings are filled in; everything else in m
    // still has its default. Only the first complaint is reported.
    if (const std::vector<std::string> bad = ModelChecker::CheckSettings(m); !bad.empty()) {
        throw Rejected{"malformed: " + bad.front()};
    }
    m.boundsMin = in.Vec("the bounds");
    m.boundsMax = in.Vec("the bounds");
    m.sizeX = in.F32("sizeX");
    m.sizeZ = in.F32("sizeZ");
    // A group with an empty name and empty lists takes 56 bytes, so dividing by 40 never refuses a
    // count that fits.
    const std::size_t groups = in.Count("group count", 40);
    for (std::size_t g = 0; g < groups; ++g) {
        m.groups.push_back(ReadGroup(in, g));
    }
    const std::size_t bottoms = in.Count("bottom cube count", 8);
    for (std::size_t i = 0; i < bottoms; ++i) {
        const int colorIndex = in.I32("a bottom cube");
        const int cubeIndex = in.I32("a bottom cube");
        m.coloredBotCubeIndex.push_back({colorIndex, cubeIndex});
    }
    m.ground.position = in.Vec("the ground quad position");
    m.ground.scale = in.Vec("the ground quad scale");
    const std::size_t endAt = in.At();
    if (std::memcmp(in.Take(4, "the end marker"), ModelAssetWriter::kEndMarker, 4) != 0) {
        throw Rejected{engine::Format("malformed at byte {0}: no end marker", endAt)};
    }
    REQUIRE(in.Left() == 0,
            engine::Format("malformed: {0} bytes after the end marker at byte {1}", in.Left(), endAt));
    // Runs last because bottom cube addresses may point into any group.
    CheckReferences(m);
    return m;
}

}  // namespace

// Only Rejected is caught; other exceptions, such as a failed allocation, pass through to the
// caller. On success error is left as it was.
std::optional<ModelAsset> ModelAssetReader::Read(const std::vector<std::uint8_t>& bytes, std::string& error) {
    try {
        return Parse(bytes);
    } catch (const Rejected& r) {
        error = r.message;
        return std::nullopt;
    }
}

std::optional<ModelAsset> ModelAssetReader::Load(const std::string& path, std::string& error) {
    const auto bytes = InputFile::Read(path, error);
    if (!bytes) {
        return std::nullopt;
    }
    auto model = Read(*bytes, error);
    if (!model) {
        // Format builds the new text from the old error before the assignment replaces it. A
        // failed file read returns earlier, with the message as InputFile left it.
        error = engine::Format("model asset '{0}': {1}", path, error);
    }
    return model;
}

}  // namespace Kelvane
