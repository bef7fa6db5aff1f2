#pragma once
// A model cube's visible sides, in the order they were found. What the converter makes is
// always unit axis vectors, kept packed in a FaceList: a million cubes then need no heap block
// each. A list read from a file may hold any vectors; the first that a FaceList cannot hold
// moves the whole list to the heap, so every list reads back as it was made.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "voxelizer/FaceList.h"

namespace Kelvane {

class AssetFaceList {
public:
    AssetFaceList() = default;
    AssetFaceList(std::initializer_list<engine::Vec3> faces);
    explicit AssetFaceList(const FaceList& faces) : packed_(faces) {}
    explicit AssetFaceList(const std::vector<engine::Vec3>& faces);
    AssetFaceList(const AssetFaceList& other);
    AssetFaceList& operator=(const AssetFaceList& other);
    AssetFaceList(AssetFaceList&&) noexcept = default;
    AssetFaceList& operator=(AssetFaceList&&) noexcept = default;
    ~AssetFaceList() = default;

    void push_back(const engine::Vec3& face);
    std::size_t size() const { return others_ ? others_->size() : packed_.size(); }
    bool empty() const { return size() == 0; }
    engine::Vec3 operator[](std::size_t i) const { return others_ ? (*others_)[i] : packed_[i]; }
    std::vector<engine::Vec3> ToVector() const;

    using Iterator = IndexIterator<AssetFaceList>;
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    // Side by side, as vectors compare (a -0 equals a +0).
    friend bool operator==(const AssetFaceList& a, const AssetFaceList& b);

private:
    FaceList packed_;  // unused once others_ is set
    std::unique_ptr<std::vector<engine::Vec3>> others_;
};

}  // namespace Kelvane
