// A map from an object's address to a pointer, held in one array (open addressing with linear
// probing), so a look-up is one or two cache lines. The physics world keeps its bodies and the
// colliders of each object in these while it syncs with the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hw {

template <class Key, class Value>
class PointerMap {
  public:
    Value* Find(const Key* key) const {
        if (size_ == 0) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return slots_[i].value;
            if (!slots_[i].key) return nullptr;
        }
    }

    // Asks for the cache line where `key` would be, ahead of a Find.
    void Prefetch(const Key* key) const {
        if (size_ != 0) __builtin_prefetch(&slots_[Home(key)]);
    }

    // Sets the value of `key` (a null value removes it).
    void Set(const Key* key, Value* value) {
        if (!value) {
            Erase(key);
            return;
        }
        if (2 * (size_ + 1) > slots_.size()) Grow();
        size_t i = Home(key);
        while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask_;
        if (!slots_[i].key) ++size_;
        slots_[i] = {key, value};
    }

    void Erase(const Key* key) {
        if (size_ == 0) return;
        size_t i = Home(key);
        while (slots_[i].key != key) {
            if (!slots_[i].key) return;
            i = (i + 1) & mask_;
        }
        // Shift later entries of the probe run back into the hole.
        for (size_t j = (i + 1) & mask_; slots_[j].key; j = (j + 1) & mask_) {
            const size_t home = Home(slots_[j].key);
            if (((j - home) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --size_;
    }

    size_t Size() const { return size_; }

    template <class F>
    void ForEach(F&& visit) const {
        for (const Slot& s : slots_)
            if (s.key) visit(s.key, s.value);
    }

  private:
    struct Slot {
        const Key* key = nullptr;
        Value* value = nullptr;
    };

    size_t Home(const Key* key) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                   32) &
               mask_;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        size_ = 0;
        for (const Slot& s : old)
            if (s.key) Set(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace hw
