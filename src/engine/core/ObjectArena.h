#pragma once
// Instantiating a model copies hundreds of thousands of nodes and components. Made one by one
// with new, each costs a heap block to make and another trip through the heap to free, and
// freeing a model's worth of small blocks was most of the cost of closing it. While an
// ObjectArena is open on a thread, Scene's copies (and ComponentT::Clone) are placed one after
// another in large blocks instead. Each object still has a life of its own: whoever owns it
// deletes it whenever it likes, and a block goes back to the heap once the last object placed
// in it is deleted.
//
// Like the object registry it belongs to, it is for the main thread: objects in an arena are
// deleted on the thread that made them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

class ObjectArena {
public:
    // Opens the arena on this thread (arenas nest; the innermost is used).
    ObjectArena();
    // Closes it; the objects made in it live on.
    ~ObjectArena();
    ObjectArena(const ObjectArena&) = delete;
    ObjectArena& operator=(const ObjectArena&) = delete;

    // A new T in the arena open on this thread, or on the heap when none is.
    template <class T, class... Args>
    static std::unique_ptr<T> Make(Args&&... args) {
        ObjectArena* arena = current_;
        if (arena == nullptr || sizeof(T) > kMaxObjectSize) {
            return std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        }
        void* memory = arena->Allocate(sizeof(T), alignof(T));
        T* object = nullptr;
        Object::nextArenaBlock_ = arena->block_;
        try {
            object = ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            Object::nextArenaBlock_ = 0;
            ReleaseBlock(arena->block_);
            throw;
        }
        return std::unique_ptr<T>(object);
    }

    // Called as an object placed in block `block` is deleted.
    static void ReleaseBlock(std::uint32_t block);
    // Blocks holding objects (or being filled), for tests.
    static std::size_t BlockCount();

private:
    // Larger objects are rare and go to the heap, so that a block wastes little at its end.
    static constexpr std::size_t kMaxObjectSize = 1024;

    void* Allocate(std::size_t size, std::size_t alignment);
    void StartBlock();

    static thread_local ObjectArena* current_;
    ObjectArena* outer_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::uint32_t block_ = 0;  // 0: none yet
};

}  // namespace engine
