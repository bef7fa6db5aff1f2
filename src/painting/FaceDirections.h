#pragma once
// A set of the six axis directions a cube side can face, held as six bits: every cube of a
// model carries one, and a list of vectors would cost a heap block per cube.
// Order of iteration: up, down, left, right, forward, back.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"

namespace Kelvane {

class FaceDirections {
public:
    FaceDirections() = default;
    FaceDirections(std::initializer_list<engine::Vec3> directions);

    // Adds a unit axis vector; false (and nothing added) for any other vector.
    bool Add(const engine::Vec3& direction);
    bool Contains(const engine::Vec3& direction) const;
    std::size_t size() const;
    bool empty() const { return bits_ == 0; }
    void clear() { bits_ = 0; }
    std::vector<engine::Vec3> ToVector() const;

    friend bool operator==(const FaceDirections&, const FaceDirections&) = default;

private:
    std::uint8_t bits_ = 0;
};

}  // namespace Kelvane
