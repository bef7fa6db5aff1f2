#include "voxelizer/ModelAssetWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/FileSystem.h"

namespace Kelvane {

namespace {

// Appends through a cursor into bytes already sized: a million cubes make some thirty
// million small appends, and a vector's insert per value was most of the writer's time. The
// bytes are not cleared first: every one is written before it is read, and clearing a
// hundred megabytes cost as much as the appends. Given a writer, the bytes go out to it each
// time the buffer fills, so a large asset is never held whole: fresh memory for all of it
// cost more than serialising it.
class Out {
public:
    explicit Out(std::size_t capacity, const engine::FileSystem::PieceWriter* writer = nullptr)
        : bytes_(new std::uint8_t[capacity]), capacity_(capacity), writer_(writer) {}

    void U8(std::uint8_t v) { Put(&v, 1); }
    void U32(std::uint32_t v) {
        const std::uint8_t le[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                    static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        Put(le, 4);
    }
    void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
    void Count(std::size_t n) { U32(static_cast<std::uint32_t>(n)); }
    void F32(float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    void Vec(const engine::Vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Colour(const engine::Color& c) {
        F32(c.r);
        F32(c.g);
        F32(c.b);
        F32(c.a);
    }
    void Text(const std::string& s) {
        Count(s.size());
        Put(s.data(), s.size());
    }
    void Raw(const char* s, std::size_t n) { Put(s, n); }
    // Room for `n` more bytes, written through the pointer returned; Commit(end) then takes
    // them. A value at a time through Put() reloads the cursor after every byte stored (the
    // bytes may alias it), which is most of the time of a cube's twenty values.
    std::uint8_t* Room(std::size_t n) {
        if (at_ + n > capacity_) {
            Make(n);
        }
        return bytes_.get() + at_;
    }
    void Commit(const std::uint8_t* end) { at_ = static_cast<std::size_t>(end - bytes_.get()); }
    void Flush() {
        if (writer_ != nullptr && at_ > 0) {
            (*writer_)(bytes_.get(), at_);
            at_ = 0;
        }
    }

    const std::uint8_t* Data() const { return bytes_.get(); }
    std::size_t Size() const { return at_; }

private:
    void Put(const void* data, std::size_t n) {
        if (at_ + n > capacity_) {
            Make(n);
        }
        std::memcpy(bytes_.get() + at_, data, n);
        at_ += n;
    }
    // Room for `n` more bytes: handed out, or grown.
    void Make(std::size_t n) {
        Flush();
        if (at_ + n > capacity_) {
            const std::size_t grown = std::max(2 * capacity_, at_ + n);
            std::unique_ptr<std::uint8_t[]> more(new std::uint8_t[grown]);
            std::memcpy(more.get(), bytes_.get(), at_);
            bytes_ = std::move(more);
            capacity_ = grown;
        }
    }

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_;
    std::size_t at_ = 0;
    const engine::FileSystem::PieceWriter* writer_;
};

// Little-endian stores at a cursor, as Out's own values are written.
std::uint8_t* Le(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
    return p + 4;
}
std::uint8_t* Le(std::uint8_t* p, float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    return Le(p, u);
}
std::uint8_t* Le(std::uint8_t* p, const engine::Vec3& v) {
    return Le(Le(Le(p, v.x), v.y), v.z);
}

// A cube's bytes before its face list: position, colour, colour index, visible face, count.
constexpr std::size_t kCubeHead = 12 + 16 + 4 + 12 + 4;
constexpr std::size_t kCubeTail = 1 + 4;  // kept faces, block

void WriteCube(Out& out, const AssetCube& c) {
    std::uint8_t* p = out.Room(kCubeHead + 12 * c.visibleFaces.size() + kCubeTail);
    p = Le(p, c.position);
    p = Le(Le(Le(Le(p, c.color.r), c.color.g), c.color.b), c.color.a);
    p = Le(p, static_cast<std::uint32_t>(c.colorIndex));
    p = Le(p, c.visibleFace);
    p = Le(p, static_cast<std::uint32_t>(c.visibleFaces.size()));
    for (const engine::Vec3& f : c.visibleFaces) {
        p = Le(p, f);
    }
    *p++ = c.keptFaces;
    p = Le(p, static_cast<std::uint32_t>(c.block));
    out.Commit(p);
}

void WriteGroup(Out& out, const AssetGroup& g) {
    out.Text(g.name);
    out.I32(g.colorIndex);
    out.Colour(g.originalColor);
    out.I32(g.numberMaterial);
    out.I32(g.lodMaterial);
    for (float h : g.lodHeights) {
        out.F32(h);
    }
    out.Count(g.cubes.size());
    for (const AssetCube& c : g.cubes) {
        WriteCube(out, c);
    }
    out.Count(g.listCubeRemains.size());
    for (int i : g.listCubeRemains) {
        out.I32(i);
    }
    out.Count(g.blocks.size());
    for (const AssetBlock& b : g.blocks) {
        out.Text(b.name);
        out.Count(b.cubeInBlock.size());
        for (int i : b.cubeInBlock) {
            out.I32(i);
        }
    }
}

void Serialise(const ModelAsset& m, Out& out) {
    out.Raw(ModelAssetWriter::kSignature, 8);
    out.U32(ModelAssetWriter::kVersion);
    out.Text(m.name);
    out.F32(m.cubeSize);
    out.I32(m.numberOfCubeEachSetting);
    out.F32(m.delayTime);
    out.Vec(m.boundsMin);
    out.Vec(m.boundsMax);
    out.F32(m.sizeX);
    out.F32(m.sizeZ);
    out.Count(m.groups.size());
    for (const AssetGroup& g : m.groups) {
        WriteGroup(out, g);
    }
    out.Count(m.coloredBotCubeIndex.size());
    for (const CubeAddress& a : m.coloredBotCubeIndex) {
        out.I32(a.colorIndex);
        out.I32(a.cubeIndex);
    }
    out.Vec(m.ground.position);
    out.Vec(m.ground.scale);
    out.Raw(ModelAssetWriter::kEndMarker, 4);
}

// A piece small enough to stay in cache between serialising and writing it.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// A cube takes about 80 bytes; one allocation instead of a doubling series of copies.
std::size_t ExpectedBytes(const ModelAsset& m) {
    return 256 + 96 * m.CubeCount();
}

}  // namespace

std::vector<std::uint8_t> ModelAssetWriter::Write(const ModelAsset& model) {
    Out out(ExpectedBytes(model));
    Serialise(model, out);
    return {out.Data(), out.Data() + out.Size()};
}

bool ModelAssetWriter::Save(const ModelAsset& model, const std::string& path) {
    return engine::FileSystem::WriteAtomic(path, [&model](const engine::FileSystem::PieceWriter& write) {
        Out out(std::min(kPiece, ExpectedBytes(model)), &write);
        Serialise(model, out);
        out.Flush();
    });
}

}  // namespace Kelvane
