#include "engine/core/NodeList.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Node.h"

namespace engine {

NodeList::NodeList() = default;

NodeList::~NodeList() {
    Clear();
}

void NodeList::Clear() {
    CloseHoles();
    nodes_.clear();
    slotsValid_ = true;
}

void NodeList::PushBack(std::unique_ptr<Node> node) {
    node->listSlot_ = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(std::move(node));
}

void NodeList::Insert(std::size_t index, std::unique_ptr<Node> node) {
    CloseHoles();
    index = std::min(index, nodes_.size());
    if (index == nodes_.size()) {
        PushBack(std::move(node));
        return;
    }
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    slotsValid_ = false;
}

std::size_t NodeList::SlotOf(const Node& node) const {
    if (slotsValid_) {
        assert(node.listSlot_ < nodes_.size() && nodes_[node.listSlot_].get() == &node);
        return node.listSlot_;
    }
    // After an insertion or a move: a walk, as cheap as a vector's own erase would be.
    const auto it =
        std::find_if(nodes_.begin(), nodes_.end(), [&node](const auto& p) { return p.get() == &node; });
    assert(it != nodes_.end() && "the node is not in this list");
    return static_cast<std::size_t>(it - nodes_.begin());
}

std::unique_ptr<Node> NodeList::Remove(const Node& node) {
    const std::size_t slot = SlotOf(node);
    std::unique_ptr<Node> owned = std::move(nodes_[slot]);
    if (slot + 1 == nodes_.size()) {
        nodes_.pop_back();
        while (holes_ > 0 && nodes_.back() == nullptr) {
            nodes_.pop_back();
            --holes_;
        }
    } else {
        firstHole_ = holes_ == 0 ? slot : std::min(firstHole_, slot);
        ++holes_;
    }
    return owned;
}

void NodeList::CloseHoles() const {
    if (holes_ == 0) {
        return;
    }
    const auto first = nodes_.begin() + static_cast<std::ptrdiff_t>(firstHole_);
    nodes_.erase(std::remove(first, nodes_.end(), nullptr), nodes_.end());
    holes_ = 0;
    slotsValid_ = false;  // renumbered when an index is next asked for
}

void NodeList::Renumber() const {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        nodes_[i]->listSlot_ = static_cast<std::uint32_t>(i);
    }
    slotsValid_ = true;
}

std::size_t NodeList::IndexOf(const Node& node) const {
    CloseHoles();
    if (!slotsValid_) {
        Renumber();
    }
    return SlotOf(node);
}

}  // namespace engine
