// Memory for scene objects: fixed-size blocks carved from large slabs, so that the objects of a
// scene lie close together in few pages (huge pages where the system allows them). A walk over the
// members of a big group then stays within the processor's caches and address translation cache.
// Used when objects are created; blocks are reused after their object has gone.
#pragma once

#include <cstddef>
#include <new>

namespace hw {

// Blocks of one size and alignment, shared by every world of the program.
void* PoolAllocate(size_t size, size_t align);
void PoolFree(void* block, size_t size, size_t align);

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(PoolAllocate(sizeof(T), alignof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        PoolFree(p, sizeof(T), alignof(T));
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace hw
