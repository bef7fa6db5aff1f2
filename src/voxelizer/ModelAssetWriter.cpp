#include "voxelizer/ModelAssetWriter.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FileSystem.h"

namespace Kelvane {

namespace {

// Appends through a cursor into bytes already sized: a million cubes make some thirty
// million small appends, and a vector's insert per value was most of the writer's time.
class Out {
public:
    explicit Out(std::size_t expected) : bytes_(expected) {}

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

    std::vector<std::uint8_t> Take() {
        bytes_.resize(at_);
        return std::move(bytes_);
    }

private:
    void Put(const void* data, std::size_t n) {
        if (at_ + n > bytes_.size()) {
            bytes_.resize(std::max(2 * bytes_.size(), at_ + n));
        }
        std::memcpy(bytes_.data() + at_, data, n);
        at_ += n;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void WriteCube(Out& out, const AssetCube& c) {
    out.Vec(c.position);
    out.Colour(c.color);
    out.I32(c.colorIndex);
    out.Vec(c.visibleFace);
    out.Count(c.visibleFaces.size());
    for (const engine::Vec3& f : c.visibleFaces) {
        out.Vec(f);
    }
    out.U8(c.keptFaces);
    out.I32(c.block);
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

}  // namespace

std::vector<std::uint8_t> ModelAssetWriter::Write(const ModelAsset& m) {
    // A cube takes about 80 bytes; one allocation instead of a doubling series of copies.
    Out out(256 + 96 * m.CubeCount());
    out.Raw(kSignature, 8);
    out.U32(kVersion);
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
    out.Raw(kEndMarker, 4);
    return out.Take();
}

bool ModelAssetWriter::Save(const ModelAsset& model, const std::string& path) {
    const std::vector<std::uint8_t> bytes = Write(model);
    return engine::FileSystem::WriteAtomic(path, bytes.data(), bytes.size());
}

}  // namespace Kelvane
