// The components of one type that can show this frame: mesh renderers created and on an object
// active in the hierarchy, particle effects played lately, every created interface canvas. The
// draw lists in the render phase walk only these, so the models switched off under every egg, and
// the effects that seldom play, cost nothing per frame. Each world keeps its own lists (a world
// service). A component holds a ShownEntry<Self> member named `shown_`, made with `this`, and
// calls Show and Hide as its state changes, once it is on an object; it leaves the list when
// destroyed. The order is not the order of creation.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/WorldService.h"

namespace hw {

template <class T>
class ShownEntry;

// One world's shown components of type T.
template <class T>
class ShownList {
  public:
    ShownList() = default;
    ShownList(const ShownList&) = delete;
    ShownList& operator=(const ShownList&) = delete;
    // A component that outlives its world (held by a handle's owner) is simply no longer listed.
    ~ShownList() {
        for (T* owner : items_) ShownEntry<T>::Forget(*owner);
    }
    const std::vector<T*>& All() const { return items_; }

  private:
    friend class ShownEntry<T>;
    std::vector<T*> items_;
};

template <class T>
class ShownEntry {
  public:
    explicit ShownEntry(T* owner) : owner_(owner) {}
    ShownEntry(const ShownEntry&) = delete;
    ShownEntry& operator=(const ShownEntry&) = delete;
    ~ShownEntry() { Hide(); }

    void Show() {
        if (list_) return;
        list_ = &WorldService<ShownList<T>>(owner_->GetWorld());
        index_ = list_->items_.size();
        list_->items_.push_back(owner_);
    }
    void Hide() {
        if (!list_) return;
        std::vector<T*>& all = list_->items_;
        T* last = all.back();
        all[index_] = last;
        last->shown_.index_ = index_;
        all.pop_back();
        list_ = nullptr;
    }
    bool Shown() const { return list_ != nullptr; }

    // Every shown instance of T in a world.
    static const std::vector<T*>& All(World& world) {
        return WorldService<ShownList<T>>(world).All();
    }

  private:
    friend class ShownList<T>;
    static void Forget(T& owner) { owner.shown_.list_ = nullptr; }
    T* owner_;
    ShownList<T>* list_ = nullptr;
    size_t index_ = 0;
};

}  // namespace hw
