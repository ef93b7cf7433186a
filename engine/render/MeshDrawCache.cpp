/*
 * Finds out which cached mesh data has gone stale. ForgetDrawCaches clears the valid flag
 * throughout a subtree, while MovedObjects turns the world's moved objects into a hash set in
 * Take, against which Touch then tests a cache's chain of objects.
 */
#include "engine/render/MeshDrawCache.h"

#include <bit>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace hw {

void ForgetDrawCaches(const GameObject& root) {
    const TypeInfo* meshType = &TypeOf<MeshRenderer>();
    // An explicit stack, reused between calls for its storage, walks the tree without recursion.
    thread_local std::vector<const GameObject*> stack;
    stack.assign(1, &root);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->Components())
            if (&c->Type() == meshType)
                static_cast<const MeshRenderer&>(*c).DrawCache().valid = false;
        for (const GameObject* child : o->Children()) stack.push_back(child);
    }
}

void MovedObjects::Take(World& world) {
    world.TakeMovedObjects(taken_);
    count_ = taken_.size();
    if (count_ == 0) return;
    // At least half the slots stay empty, so every probe ends at a null. Five objects give 16
    // slots and a shift of 60, which leaves the top four bits of the hash as the index.
    const size_t size = std::bit_ceil(2 * count_);
    shift_ = 64 - std::countr_zero(size);
    slots_.assign(size, nullptr);
    for (const GameObject* o : taken_) {
        size_t i =
            static_cast<size_t>((reinterpret_cast<uintptr_t>(o) * 0x9E3779B97F4A7C15ull) >> shift_);
        while (slots_[i]) i = (i + 1) & (size - 1);
        slots_[i] = o;
    }
}

bool MovedObjects::Contains(const GameObject* o) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(o) * 0x9E3779B97F4A7C15ull) >>
                                        shift_);
         slots_[i]; i = (i + 1) & mask)
        if (slots_[i] == o) return true;
    return false;
}

bool MovedObjects::Touch(const MeshDrawCache& cache) const {
    // Take leaves the old slots in place when nothing moved, so they must not be probed then.
    if (count_ == 0) return false;
    for (const GameObject* o : cache.chain) {
        if (!o) return false;
        if (Contains(o)) return true;
    }
    // A deep tree: its upper part is read from the objects.
    for (const GameObject* o = cache.chain.back()->Parent(); o; o = o->Parent())
        if (Contains(o)) return true;
    return false;
}

}  // namespace hw
