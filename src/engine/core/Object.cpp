#include "engine/core/Object.h"

#include <utility>
#include <vector>

#include "engine/core/ObjectArena.h"

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t arenaBlock = 0;  // the ObjectArena block holding the object; 0: the heap
};

// The registry lives for the whole program; objects are only created on the main thread.
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so that index 0 is never valid
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // never destroyed: objects may outlive statics
    return *registry;
}

ObjectId Register(Object* object, std::uint32_t arenaBlock) {
    Registry& r = TheRegistry();
    std::uint32_t index = 0;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
        // Trees are made many objects at a time, and the slots they take lie all over a
        // registry that is far larger than the cache: fetch the slot of a later one now.
        constexpr std::size_t kAhead = 8;
        if (r.free.size() >= kAhead) {
            __builtin_prefetch(&r.slots[r.free[r.free.size() - kAhead]], 1);
        }
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    r.slots[index].object = object;
    r.slots[index].arenaBlock = arenaBlock;
    ++r.live;
    return {index, r.slots[index].generation};
}

}  // namespace

Object::Object() : id_(Register(this, std::exchange(nextArenaBlock_, 0))) {}
Object::Object(const Object&) : id_(Register(this, std::exchange(nextArenaBlock_, 0))) {}

Object::~Object() {
    Registry& r = TheRegistry();
    Slot& slot = r.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    r.free.push_back(id_.index);
    --r.live;
    ++destroyedCount_;
}

Object* Object::Resolve(ObjectId id) {
    if (id.IsNull()) {
        return nullptr;
    }
    const Registry& r = TheRegistry();
    if (id.index >= r.slots.size()) {
        return nullptr;
    }
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

void Object::PrefetchEntry(ObjectId id) {
    const Registry& r = TheRegistry();
    if (id.index < r.slots.size()) {
        __builtin_prefetch(&r.slots[id.index]);
    }
}

std::size_t Object::LiveCount() {
    return TheRegistry().live;
}

void Object::operator delete(Object* object, std::destroying_delete_t) {
    const std::uint32_t block = TheRegistry().slots[object->id_.index].arenaBlock;
    void* memory = dynamic_cast<void*>(object);
    object->~Object();
    if (block != 0) {
        ObjectArena::ReleaseBlock(block);
    } else {
        ::operator delete(memory);
    }
}

}  // namespace engine
