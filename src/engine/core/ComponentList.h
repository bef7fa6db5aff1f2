#pragma once
// The components a node owns, in order. Reads like a std::vector of unique_ptrs, and is as
// small as one, but keeps up to two components in place: most nodes of a model (face quads
// with a mesh and its renderer, empty holder nodes) then need no heap block for the list.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace engine {

class Component;

class ComponentList {
public:
    using Element = std::unique_ptr<Component>;

    ComponentList() = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Element* begin() const { return Data(); }
    const Element* end() const { return Data() + size_; }
    const Element& operator[](std::size_t index) const { return Data()[index]; }

    void reserve(std::size_t count);
    void push_back(Element component);
    // Takes the component at `index` out of the list; the later ones move up.
    Element Take(std::size_t index);
    // Destroys every component, first to last, while they are still listed.
    void clear();

private:
    static constexpr std::uint32_t kInPlace = 2;

    bool InPlace() const { return capacity_ <= kInPlace; }
    Element* Data() { return InPlace() ? std::launder(reinterpret_cast<Element*>(inPlace_)) : heap_; }
    const Element* Data() const {
        return InPlace() ? std::launder(reinterpret_cast<const Element*>(inPlace_)) : heap_;
    }

    union {
        Element* heap_;
        alignas(Element) unsigned char inPlace_[kInPlace * sizeof(Element)];
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInPlace;
};

}  // namespace engine
