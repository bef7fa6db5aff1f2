/*
 * Adds points to a hashed grid by putting each at the front of its cell's chain, growing the table
 * first so that the slot reference stays valid.
 */
#include "voxelizer/SpatialHash.h"

#include <algorithm>

namespace Kelvane {

void SpatialHash::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{0, -1});
    for (const Slot& s : old) {
        if (s.head >= 0) {
            // Chains hold indices into points_, so moving the heads is enough.
            slots_[SlotOf(s.key)] = s;
        }
    }
}

void SpatialHash::Add(int id, engine::Vec3 position) {
    if (2 * (usedSlots_ + 1) > slots_.size()) {
        Grow();
    }
    const std::int64_t key = Key(CellOf(position.x), CellOf(position.y), CellOf(position.z));
    Slot& slot = slots_[SlotOf(key)];
    if (slot.head < 0) {
        slot.key = key;
        ++usedSlots_;
    }
    points_.push_back({id, slot.head, position});
    slot.head = static_cast<int>(points_.size() - 1);
}

}  // namespace Kelvane
