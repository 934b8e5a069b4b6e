#pragma once
// Storage for a scene's components: one pool per component class, carved from chunks, so the components of
// one class lie side by side in memory and the per-frame walks over thousands of them (a crowd's followers)
// read memory in order instead of hopping across the heap. Sanitizer builds allocate every component on its
// own, so that a use after destruction is still caught.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace haul::engine {

class Component;

class ComponentPool {
public:
    ComponentPool(size_t blockSize, size_t alignment);
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void* Allocate();
    void Release(void* block);

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    size_t _blockSize;
    size_t _alignment;
    std::vector<std::byte*> _chunks;
    FreeBlock* _free = nullptr;
    size_t _nextChunkBlocks = 8;
};

// A scene's pools, one per component class.
class ComponentPools {
public:
    // Memory for one component of the class with this type index; `deleter` learns where it goes back to.
    void* Allocate(uint32_t typeIndex, size_t size, size_t alignment, struct ComponentDeleter& deleter);

private:
    std::vector<std::unique_ptr<ComponentPool>> _pools;  // by type index
};

// Destroys a component and gives its memory back where it came from.
struct ComponentDeleter {
    ComponentPool* pool = nullptr;  // none: the memory came from operator new
    void* block = nullptr;          // the start of the complete object
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDeleter>;

}  // namespace haul::engine
