#include "engine/core/ObjectPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HW_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HW_POOL_CHECKED 1
#endif
#endif

namespace hw {

#ifndef HW_POOL_CHECKED
namespace {

constexpr size_t kSlabBytes = size_t(2) << 20;  // one huge page

struct SizePool {
    size_t block = 0;
    int slabs = 0;
    void* freeList = nullptr;  // freed blocks, linked through their first word
    char* next = nullptr;      // unused rest of the newest slab
    char* end = nullptr;
};

struct Pools {
    std::mutex mutex;
    std::map<std::pair<size_t, size_t>, SizePool> bySize;
    std::vector<void*> slabs;  // kept for the life of the program
};

Pools& ThePools() {
    static Pools* pools = new Pools();  // never destroyed: blocks may be freed during exit
    return *pools;
}

}  // namespace
#endif

void* PoolAllocate(size_t size, size_t align) {
#ifdef HW_POOL_CHECKED
    // Under the address checker every object gets memory of its own, so that a use after
    // removal is caught.
    return ::operator new(size, std::align_val_t(align));
#else
    Pools& pools = ThePools();
    std::lock_guard<std::mutex> lock(pools.mutex);
    SizePool& pool = pools.bySize[{size, align}];
    if (pool.block == 0) pool.block = (std::max(size, sizeof(void*)) + align - 1) / align * align;
    if (pool.freeList) {
        void* block = pool.freeList;
        pool.freeList = *static_cast<void**>(block);
        return block;
    }
    if (!pool.next || pool.next + pool.block > pool.end) {
        void* slab = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!slab) throw std::bad_alloc();
        // A pool's first slab is touched page by page, as objects come (a level's few hundred
        // objects fill a fraction of it); the slabs of a pool that grows past it are huge pages.
        if (pool.slabs++ > 0) madvise(slab, kSlabBytes, MADV_HUGEPAGE);
        pools.slabs.push_back(slab);
        pool.next = static_cast<char*>(slab);
        pool.end = pool.next + kSlabBytes;
    }
    void* block = pool.next;
    pool.next += pool.block;
    return block;
#endif
}

void PoolFree(void* block, size_t size, size_t align) {
#ifdef HW_POOL_CHECKED
    (void)size;
    ::operator delete(block, std::align_val_t(align));
#else
    Pools& pools = ThePools();
    std::lock_guard<std::mutex> lock(pools.mutex);
    SizePool& pool = pools.bySize[{size, align}];
    *static_cast<void**>(block) = pool.freeList;
    pool.freeList = block;
#endif
}

}  // namespace hw
