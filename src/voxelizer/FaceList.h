#pragma once
// The sides a sampled cube was found from, in the order they were found: each a unit axis
// vector, one per sweep that reached the cube. A conversion samples a million cubes and more;
// their lists are held in the cubes, three bits a side, rather than each in a heap block of its
// own that grows as later sweeps add sides.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "engine/core/Math.h"

namespace Kelvane {

// Walks a list of sides by index, each read back by value.
template <class List>
class IndexIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = engine::Vec3;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = engine::Vec3;

    IndexIterator() = default;
    IndexIterator(const List* list, std::size_t at) : list_(list), at_(at) {}
    engine::Vec3 operator*() const { return (*list_)[at_]; }
    IndexIterator& operator++() {
        ++at_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator before = *this;
        ++at_;
        return before;
    }
    friend bool operator==(const IndexIterator& a, const IndexIterator& b) { return a.at_ == b.at_; }

private:
    const List* list_ = nullptr;
    std::size_t at_ = 0;
};

class FaceList {
public:
    // More than the six sweeps can add.
    static constexpr std::size_t kCapacity = 8;

    FaceList() = default;
    // Each side as Add() takes it.
    FaceList(std::initializer_list<engine::Vec3> faces);
    explicit FaceList(const std::vector<engine::Vec3>& faces);

    // Appends one of the face quads' directions (kFaceQuads), to the bit (a zero is +0);
    // false, and nothing added, for any other vector or a full list.
    bool Add(const engine::Vec3& face);

    std::size_t size() const { return bits_ & kCountMask; }
    bool empty() const { return size() == 0; }
    engine::Vec3 operator[](std::size_t i) const;
    engine::Vec3 front() const { return (*this)[0]; }
    std::vector<engine::Vec3> ToVector() const;
    // Bit i set: face quad kFaceQuads[i] shows one of the sides.
    std::uint8_t Quads() const;

    using Iterator = IndexIterator<FaceList>;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    friend bool operator==(const FaceList&, const FaceList&) = default;

private:
    // The count in the low bits, then each side's quad index, the first lowest.
    static constexpr std::uint32_t kCountBits = 4;
    static constexpr std::uint32_t kCountMask = (1u << kCountBits) - 1;
    static constexpr std::uint32_t kSideBits = 3;

    std::uint32_t bits_ = 0;
};

}  // namespace Kelvane
