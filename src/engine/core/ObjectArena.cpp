#include "engine/core/ObjectArena.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {

// Below glibc's threshold for mapping a block of its own, so blocks come from the heap and
// reuse what a closed model gave back instead of faulting in fresh pages.
constexpr std::size_t kBlockBytes = 64 * 1024 - 32;

struct Block {
    char* memory = nullptr;
    // Live objects placed in it, plus one while an arena fills it.
    std::uint32_t users = 0;
};

struct Blocks {
    std::vector<Block> blocks{Block{}};  // id 0 stays empty: it means "not in an arena"
    std::vector<std::uint32_t> freeIds;
    std::size_t used = 0;
};

Blocks& TheBlocks() {
    static auto* blocks = new Blocks();  // never destroyed: objects may outlive statics
    return *blocks;
}

}  // namespace

thread_local ObjectArena* ObjectArena::current_ = nullptr;

ObjectArena::ObjectArena() : outer_(current_) {
    current_ = this;
}

ObjectArena::~ObjectArena() {
    assert(current_ == this && "arenas close in the reverse order of opening");
    current_ = outer_;
    if (block_ != 0) {
        ReleaseBlock(block_);
    }
}

void* ObjectArena::Allocate(std::size_t size, std::size_t alignment) {
    auto at = reinterpret_cast<std::uintptr_t>(next_);
    at = (at + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (block_ == 0 || at + size > reinterpret_cast<std::uintptr_t>(end_)) {
        StartBlock();
        at = reinterpret_cast<std::uintptr_t>(next_);
        at = (at + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    }
    next_ = reinterpret_cast<char*>(at + size);
    ++TheBlocks().blocks[block_].users;
    return reinterpret_cast<void*>(at);
}

void ObjectArena::StartBlock() {
    if (block_ != 0) {
        ReleaseBlock(block_);
    }
    Blocks& b = TheBlocks();
    if (b.freeIds.empty()) {
        b.freeIds.push_back(static_cast<std::uint32_t>(b.blocks.size()));
        b.blocks.emplace_back();
    }
    block_ = b.freeIds.back();
    b.freeIds.pop_back();
    Block& block = b.blocks[block_];
    block.memory = static_cast<char*>(::operator new(kBlockBytes));
    block.users = 1;
    ++b.used;
    next_ = block.memory;
    end_ = block.memory + kBlockBytes;
}

void ObjectArena::ReleaseBlock(std::uint32_t id) {
    Blocks& b = TheBlocks();
    Block& block = b.blocks[id];
    assert(block.users > 0);
    if (--block.users == 0) {
        ::operator delete(std::exchange(block.memory, nullptr));
        b.freeIds.push_back(id);
        --b.used;
    }
}

std::size_t ObjectArena::BlockCount() {
    return TheBlocks().used;
}

}  // namespace engine
