#pragma once
// The ordered, owned nodes of one parent (its children) or of a scene (its roots).
//
// A model root holds a million cubes that leave it one by one for their groups, and every
// cube asks for its sibling index: removal and index lookup must not walk the list. Each
// node remembers its slot; removing a node leaves a hole that the next positional access
// closes in one pass, and slots are renumbered only when an index is asked for after the
// order changed. Positions, counts and order read exactly as on a plain vector.
//
// Every node holds one of these, so it is as small as a std::vector: an owning array with
// 32-bit size, capacity and hole count. A single node is kept in place of the array (a
// model's cubes each hold one child), so such a list needs no heap block.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class Node;

class NodeList {
public:
    NodeList() = default;
    ~NodeList();
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    std::size_t Size() const { return size_ - holes_; }
    bool Empty() const { return Size() == 0; }
    Node* At(std::size_t index) const {
        if (holes_ > 0) {
            CloseHoles();
        }
        return Nodes()[index];
    }
    Node* Back() const { return At(Size() - 1); }

    void Reserve(std::size_t count);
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
    static constexpr std::uint32_t kSlotsValid = 1u << 31;

    void CloseHoles() const;
    void Renumber() const;
    std::size_t SlotOf(const Node& node) const;
    bool InPlace() const { return capacity_ <= 1; }
    Node** Nodes() const { return InPlace() ? &one_ : heap_; }
    bool SlotsValid() const { return (flags_ & kSlotsValid) != 0; }
    void SetSlotsValid(bool valid) const { flags_ = valid ? kSlotsValid : 0; }

    // Owned; null entries are holes left by removals until a positional access closes them.
    union {
        Node** heap_;
        mutable Node* one_ = nullptr;  // while the capacity is 1
    };
    mutable std::uint32_t size_ = 0;  // entries, holes included
    std::uint32_t capacity_ = 1;
    mutable std::uint32_t holes_ = 0;
    // kSlotsValid: every node's slot is its position in the array (holes counted).
    mutable std::uint32_t flags_ = kSlotsValid;
};

}  // namespace engine
