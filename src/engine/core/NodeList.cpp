/*
 * Stores owned node pointers in a raw array, or in place while the capacity is 1, and transfers
 * them in and out as unique_ptr. Removal nulls an entry and counts it as a hole. Operations that
 * need true positions squeeze the holes out first, which makes the slots stored in the nodes stale
 * until IndexOf renumbers them.
 */
#include "engine/core/NodeList.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/core/Node.h"

namespace engine {

NodeList::~NodeList() {
    Clear();
    if (!InPlace()) {
        delete[] heap_;
    }
}

void NodeList::Clear() {
    // Indexed and re-read each time: a destructor may reach this list through its parent.
    for (std::uint32_t i = 0; i < size_; ++i) {
        // The entry is nulled before the delete runs, so a destructor that looks at this list
        // finds a hole, not a half-destroyed node.
        delete std::exchange(Nodes()[i], nullptr);
    }
    size_ = 0;
    holes_ = 0;
    SetSlotsValid(true);
}

void NodeList::Reserve(std::size_t count) {
    if (count <= capacity_) {
        return;
    }
    // The old entries are copied before heap_ is assigned, because heap_ and one_ share storage.
    auto** grown = new Node*[count];
    if (size_ > 0) {
        std::memcpy(grown, Nodes(), size_ * sizeof(Node*));
    }
    if (!InPlace()) {
        delete[] heap_;
    }
    heap_ = grown;
    capacity_ = static_cast<std::uint32_t>(count);
}

void NodeList::PushBack(std::unique_ptr<Node> node) {
    if (size_ == capacity_) {
        Reserve(std::max<std::size_t>(4, 2 * std::size_t{capacity_}));
    }
    // The slot counts holes, so appending keeps valid slots valid.
    node->listSlot_ = size_;
    Nodes()[size_++] = node.release();
}

void NodeList::Insert(std::size_t index, std::unique_ptr<Node> node) {
    CloseHoles();
    if (index >= size_) {
        PushBack(std::move(node));
        return;
    }
    if (size_ == capacity_) {
        Reserve(2 * std::size_t{capacity_});
    }
    Node** nodes = Nodes();
    std::memmove(nodes + index + 1, nodes + index, (size_ - index) * sizeof(Node*));
    nodes[index] = node.release();
    ++size_;
    SetSlotsValid(false);
}

std::size_t NodeList::SlotOf(const Node& node) const {
    if (SlotsValid()) {
        assert(node.listSlot_ < size_ && Nodes()[node.listSlot_] == &node);
        return node.listSlot_;
    }
    // After an insertion or a move: a walk, as cheap as a vector's own erase would be.
    Node* const* nodes = Nodes();
    Node* const* at = std::find(nodes, nodes + size_, &node);
    assert(at != nodes + size_ && "the node is not in this list");
    return static_cast<std::size_t>(at - nodes);
}

std::unique_ptr<Node> NodeList::Remove(const Node& node) {
    const std::size_t slot = SlotOf(node);
    std::unique_ptr<Node> owned(std::exchange(Nodes()[slot], nullptr));
    if (slot + 1 == size_) {
        --size_;
        // Trailing holes go too, so the last entry is never null: removing C from [A, null, C]
        // leaves size_ 1 and holes_ 0.
        while (holes_ > 0 && Nodes()[size_ - 1] == nullptr) {
            --size_;
            --holes_;
        }
    } else {
        ++holes_;
    }
    return owned;
}

void NodeList::CloseHoles() const {
    if (holes_ == 0) {
        return;
    }
    Node** nodes = Nodes();
    size_ = static_cast<std::uint32_t>(std::remove(nodes, nodes + size_, nullptr) - nodes);
    holes_ = 0;
    SetSlotsValid(false);  // renumbered when an index is next asked for
}

void NodeList::Renumber() const {
    for (std::uint32_t i = 0; i < size_; ++i) {
        Nodes()[i]->listSlot_ = i;
    }
    SetSlotsValid(true);
}

std::size_t NodeList::IndexOf(const Node& node) const {
    // A slot is an index only without holes: in [A, null, C], C has slot 2 but index 1.
    CloseHoles();
    if (!SlotsValid()) {
        Renumber();
    }
    return SlotOf(node);
}

}  // namespace engine
