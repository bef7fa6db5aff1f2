/*
 * Stores owned components in a growable array that starts in place and moves to a heap block once
 * its capacity is exceeded. Growing moves the entries, so pointers into the array do not survive
 * push_back or reserve.
 */
#include "engine/core/ComponentList.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"

namespace engine {

ComponentList::~ComponentList() {
    // The entries live in the block, so they are destroyed before it is released.
    clear();
    if (!InPlace()) {
        std::allocator<Element>().deallocate(heap_, capacity_);
    }
}

void ComponentList::reserve(std::size_t count) {
    if (count <= capacity_) {
        return;
    }
    Element* grown = std::allocator<Element>().allocate(count);
    // Fetched before heap_ and capacity_ change, while Data still leads to the old entries.
    Element* old = Data();
    for (std::uint32_t i = 0; i < size_; ++i) {
        std::construct_at(grown + i, std::move(old[i]));
        std::destroy_at(old + i);
    }
    if (!InPlace()) {
        std::allocator<Element>().deallocate(heap_, capacity_);
    }
    heap_ = grown;
    capacity_ = static_cast<std::uint32_t>(count);
}

void ComponentList::push_back(Element component) {
    if (size_ == capacity_) {
        // Doubles in size_t, so the product cannot wrap at 32 bits; a full list of 8 goes to 16.
        reserve(2 * std::size_t{capacity_});
    }
    std::construct_at(Data() + size_, std::move(component));
    ++size_;
}

ComponentList::Element ComponentList::Take(std::size_t index) {
    Element* data = Data();
    Element taken = std::move(data[index]);
    // Keeps the order: taking index 1 of A, B, C shifts C down and destroys the emptied last slot.
    // The index must be below size_.
    std::move(data + index + 1, data + size_, data + index);
    std::destroy_at(data + --size_);
    return taken;
}

void ComponentList::clear() {
    // A destructor may look at the list (through its node) while it runs: the entries stay
    // until all are gone, each null once destroyed.
    Element* data = Data();
    for (std::uint32_t i = 0; i < size_; ++i) {
        data[i].reset();
    }
    for (std::uint32_t i = 0; i < size_; ++i) {
        std::destroy_at(data + i);
    }
    size_ = 0;
}

}  // namespace engine
