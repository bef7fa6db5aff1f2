/*
 * Fills, copies and compares face lists in either storage; both filling constructors go through
 * push_back, the one place that decides when a list moves to the heap.
 */
#include "voxelizer/AssetFaceList.h"

namespace Kelvane {

AssetFaceList::AssetFaceList(std::initializer_list<engine::Vec3> faces) {
    for (const engine::Vec3& f : faces) {
        push_back(f);
    }
}

AssetFaceList::AssetFaceList(const std::vector<engine::Vec3>& faces) {
    for (const engine::Vec3& f : faces) {
        push_back(f);
    }
}

AssetFaceList::AssetFaceList(const AssetFaceList& other)
    : packed_(other.packed_),
      others_(other.others_ ? std::make_unique<std::vector<engine::Vec3>>(*other.others_) : nullptr) {}

AssetFaceList& AssetFaceList::operator=(const AssetFaceList& other) {
    if (this != &other) {
        packed_ = other.packed_;
        others_ = other.others_ ? std::make_unique<std::vector<engine::Vec3>>(*other.others_) : nullptr;
    }
    return *this;
}

void AssetFaceList::push_back(const engine::Vec3& face) {
    // Once others_ is set the packed list is not tried again: a later axis vector put there would
    // drop out of the order.
    if (!others_ && packed_.Add(face)) {
        return;
    }
    if (!others_) {
        // The packed faces are copied over before the new one: two held and a third refused make
        // three in others_.
        others_ = std::make_unique<std::vector<engine::Vec3>>(packed_.ToVector());
    }
    others_->push_back(face);
}

std::vector<engine::Vec3> AssetFaceList::ToVector() const {
    return others_ ? *others_ : packed_.ToVector();
}

// Reads through size() and operator[], so the two sides may be stored differently.
bool operator==(const AssetFaceList& a, const AssetFaceList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace Kelvane
