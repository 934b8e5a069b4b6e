/*
 * Hands out component memory from per-class free lists and takes it back through the deleter
 * stored with each component. An empty list is refilled by carving a new chunk, and released
 * blocks return to the list while chunks stay until the pool dies.
 */
#include "platform/engine/objects/component_pool.h"

#include <algorithm>
#include <new>

#include "platform/engine/objects/component.h"

namespace haul::engine {

namespace {
constexpr size_t kMaxChunkBlocks = 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
}  // namespace

// A block must hold a FreeBlock while unused and keep its neighbour aligned, so the size is
// rounded up: 20 bytes at alignment 8 become (20 + 7) / 8 * 8 = 24.
ComponentPool::ComponentPool(size_t blockSize, size_t alignment)
    : _blockSize((std::max(blockSize, sizeof(FreeBlock)) + alignment - 1) / alignment * alignment),
      _alignment(alignment) {}

// Runs no component destructors, so the components must be gone before their pool.
ComponentPool::~ComponentPool() {
    for (std::byte* chunk : _chunks)
        ::operator delete(chunk, std::align_val_t(_alignment));
}

void* ComponentPool::Allocate() {
    if (!_free) {
        const size_t blocks = _nextChunkBlocks;
        // Chunks grow from 8 blocks to 16, 32 and so on, up to 1024.
        _nextChunkBlocks = std::min(_nextChunkBlocks * 2, kMaxChunkBlocks);
        auto* chunk =
            static_cast<std::byte*>(::operator new(blocks* _blockSize, std::align_val_t(_alignment)));
        _chunks.push_back(chunk);
        // Linked so that the first block comes out first: creation order is memory order.
        for (size_t i = blocks; i-- > 0;)
            _free = ::new (static_cast<void*>(chunk + i * _blockSize)) FreeBlock{_free};
    }
    FreeBlock* block = _free;
    _free = block->next;
    return block;
}

void ComponentPool::Release(void* block) {
    // The block released last is handed out next.
    _free = ::new (block) FreeBlock{_free};
}

void* ComponentPools::Allocate(uint32_t typeIndex, size_t size, size_t alignment, ComponentDeleter& deleter) {
    if (!kPooled) {
        deleter = ComponentDeleter{nullptr, ::operator new(size)};
        return deleter.block;
    }
    if (typeIndex >= _pools.size()) _pools.resize(typeIndex + 1);
    std::unique_ptr<ComponentPool>& pool = _pools[typeIndex];
    if (!pool) pool = std::make_unique<ComponentPool>(size, alignment);
    deleter = ComponentDeleter{pool.get(), pool->Allocate()};
    return deleter.block;
}

void ComponentDeleter::operator()(Component* component) const {
    // The destructor is virtual, so this destroys the complete object before its block is reused.
    component->~Component();
    if (pool)
        pool->Release(block);
    else
        ::operator delete(block);
}

}  // namespace haul::engine
