#pragma once
// Every node and component is an Object with a generation-checked id, so code can hold a
// Handle to something other code may destroy and ask whether it still exists.
#include <cstdint>
#include <new>
#include <type_traits>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;       // slot in the registry
    std::uint32_t generation = 0;  // 0 only in the null id
    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class ObjectArena;

class Object {
public:
    Object();
    // A copy is a new object with an id of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId Id() const { return id_; }

    // The object registered under id, or nullptr once it was destroyed.
    static Object* Resolve(ObjectId id);
    // A hint ahead of resolving `id` soon: asks the memory system for its registry entry.
    static void PrefetchEntry(ObjectId id);
    static std::size_t LiveCount();
    // Objects destroyed so far in the whole program. While it has not moved, every object
    // that existed before still exists (see Survivor).
    static std::uint64_t DestroyedCount() { return destroyedCount_; }

    // Runs the destructor of the dynamic type, then gives the memory back to the heap or to
    // the ObjectArena block it was placed in.
    void operator delete(Object* object, std::destroying_delete_t);
    // The heap, as for any object; the pair is what new uses when a constructor throws.
    void* operator new(std::size_t size) { return ::operator new(size); }
    void operator delete(void* memory) { ::operator delete(memory); }

private:
    friend class ObjectArena;
    // Set by ObjectArena right before it constructs an object in one of its blocks; the
    // object's registration (its Object constructor runs before anything else of it) takes
    // the value and leaves 0 for every later object.
    static inline thread_local std::uint32_t nextArenaBlock_ = 0;

    static inline std::uint64_t destroyedCount_ = 0;
    ObjectId id_;
};

// A weak reference that turns null when its target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}                                       // NOLINT(google-explicit-constructor)
    Handle(T* target) : id_(target ? target->Id() : ObjectId{}) {}  // NOLINT(google-explicit-constructor)
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : id_(other.Id()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }
    // Get() soon costs no wait for the registry (see Object::PrefetchEntry).
    void Prefetch() const { Object::PrefetchEntry(id_); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id_;
};

// An object that code calling out to hooks keeps using afterwards, when a hook may have
// destroyed it. Asking whether it still exists looks nothing up while no object at all was
// destroyed since (hooks rarely destroy anything, and waking a model up asks hundreds of
// thousands of times); otherwise the registry answers, as for a Handle.
template <class T>
class Survivor {
public:
    explicit Survivor(T* target) : target_(target), handle_(target), destroyed_(Object::DestroyedCount()) {}

    T* Get() const { return destroyed_ == Object::DestroyedCount() ? target_ : handle_.Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* target_;
    Handle<T> handle_;
    std::uint64_t destroyed_;
};

}  // namespace engine
