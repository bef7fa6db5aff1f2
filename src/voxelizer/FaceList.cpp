/*
 * Packs a short list of face directions into one word: a count in the low bits, then a table index
 * per side in the order added. Reading looks the index up again, so only directions in kFaceQuads
 * can be stored.
 */
#include "voxelizer/FaceList.h"

#include <cstring>

#include "voxelizer/ModelAsset.h"

namespace Kelvane {

namespace {

static_assert(FaceList::kCapacity * 3 + 4 <= 32, "the sides and their count fill one word");

// Compared bit for bit: a side read back must be the vector that was added, -0 apart from +0.
int QuadOf(const engine::Vec3& face) {
    for (std::size_t i = 0; i < kFaceQuads.size(); ++i) {
        if (std::memcmp(&face, &kFaceQuads[i].direction, sizeof(engine::Vec3)) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

FaceList::FaceList(std::initializer_list<engine::Vec3> faces) {
    for (const engine::Vec3& f : faces) {
        Add(f);
    }
}

FaceList::FaceList(const std::vector<engine::Vec3>& faces) {
    for (const engine::Vec3& f : faces) {
        Add(f);
    }
}

bool FaceList::Add(const engine::Vec3& face) {
    const std::size_t count = size();
    const int quad = QuadOf(face);
    // A refused side leaves the list unchanged. Repeats are not refused and take a slot each.
    if (quad < 0 || count >= kCapacity) {
        return false;
    }
    // OR suffices because slots past the count are still zero; with two sides stored, the third
    // lands at kCountBits + 2 * kSideBits.
    bits_ |= static_cast<std::uint32_t>(quad) << (kCountBits + kSideBits * count);
    bits_ = (bits_ & ~kCountMask) | static_cast<std::uint32_t>(count + 1);
    return true;
}

engine::Vec3 FaceList::operator[](std::size_t i) const {
    // The index is not checked against size().
    const std::uint32_t quad = (bits_ >> (kCountBits + kSideBits * i)) & ((1u << kSideBits) - 1);
    return kFaceQuads[quad].direction;
}

std::vector<engine::Vec3> FaceList::ToVector() const {
    std::vector<engine::Vec3> out;
    out.reserve(size());
    for (const engine::Vec3& f : *this) {
        out.push_back(f);
    }
    return out;
}

std::uint8_t FaceList::Quads() const {
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        // Order and repeats are lost here: indices 2, 5 and 2 give 36.
        mask = static_cast<std::uint8_t>(mask | 1u << ((bits_ >> (kCountBits + kSideBits * i)) & 7u));
    }
    return mask;
}

}  // namespace Kelvane
