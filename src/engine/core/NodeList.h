#pragma once
// The ordered, owned nodes of one parent (its children) or of a scene (its roots).
//
// A model root holds a million cubes that leave it one by one for their groups, and every
// cube asks for its sibling index: removal and index lookup must not walk the list. Each
// node remembers its slot; removing a node leaves a hole that the next positional access
// closes in one pass, and slots are renumbered only when an index is asked for after the
// order changed. Positions, counts and order read exactly as on a plain vector.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;

class NodeList {
public:
    NodeList();
    ~NodeList();
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    std::size_t Size() const { return nodes_.size() - holes_; }
    bool Empty() const { return Size() == 0; }
    Node* At(std::size_t index) const {
        if (holes_ > 0) {
            CloseHoles();
        }
        return nodes_[index].get();
    }
    Node* Back() const { return At(Size() - 1); }

    void Reserve(std::size_t count) { nodes_.reserve(count); }
    void PushBack(std::unique_ptr<Node> node);
    // Inserts at `index` (clamped to the end).
    void Insert(std::size_t index, std::unique_ptr<Node> node);
    // Takes `node`, which must be in this list, out of it.
    std::unique_ptr<Node> Remove(const Node& node);
    // The position of `node`, which must be in this list.
    std::size_t IndexOf(const Node& node) const;
    // Destroys every node, first to last.
    void Clear();

private:
    void CloseHoles() const;
    void Renumber() const;
    std::size_t SlotOf(const Node& node) const;

    // Holes (null entries) are left by removals until a positional access closes them.
    mutable std::vector<std::unique_ptr<Node>> nodes_;
    mutable std::size_t holes_ = 0;
    mutable std::size_t firstHole_ = 0;
    // Every node's slot is its position in nodes_ (holes counted).
    mutable bool slotsValid_ = true;
};

}  // namespace engine
