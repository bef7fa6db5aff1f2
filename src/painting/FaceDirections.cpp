/*
 * Maps the six axis vectors to bit positions and keeps a set of them as a mask. Adding, testing
 * and listing share one axis table, so its order decides both the bit a direction owns and its
 * place in the result of ToVector.
 */
#include "painting/FaceDirections.h"

#include <array>
#include <bit>

namespace Kelvane {

namespace {

constexpr std::array<engine::Vec3, 6> kAxes{{
    {0, 1, 0},
    {0, -1, 0},
    {-1, 0, 0},
    {1, 0, 0},
    {0, 0, 1},
    {0, 0, -1},
}};

// The comparison is exact, so a scaled or slightly turned vector gives -1. {1, 0, 0} gives 3,
// which Add turns into the mask value 8.
int AxisIndex(const engine::Vec3& direction) {
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        if (kAxes[i] == direction) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

FaceDirections::FaceDirections(std::initializer_list<engine::Vec3> directions) {
    for (const engine::Vec3& d : directions) {
        Add(d);
    }
}

bool FaceDirections::Add(const engine::Vec3& direction) {
    const int index = AxisIndex(direction);
    if (index < 0) {
        return false;
    }
    bits_ = static_cast<std::uint8_t>(bits_ | (1u << index));
    return true;
}

bool FaceDirections::Contains(const engine::Vec3& direction) const {
    const int index = AxisIndex(direction);
    return index >= 0 && (bits_ & (1u << index)) != 0;
}

std::size_t FaceDirections::size() const {
    return static_cast<std::size_t>(std::popcount(bits_));
}

std::vector<engine::Vec3> FaceDirections::ToVector() const {
    std::vector<engine::Vec3> out;
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        if ((bits_ & (1u << i)) != 0) {
            out.push_back(kAxes[i]);
        }
    }
    return out;
}

}  // namespace Kelvane
