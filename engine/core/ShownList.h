// The components of one type that can show this frame: mesh renderers created and on an object
// active in the hierarchy, particle effects played lately, every interface canvas. The draw lists
// in the render phase walk only these, so the models switched off under every egg, and the
// effects that seldom play, cost nothing per frame. A component holds a ShownEntry<Self> member
// named `shown_`, made with `this`, and calls Show and Hide as its state changes; it leaves the
// list when destroyed. The order is not the order of creation.
#pragma once

#include <cstddef>
#include <vector>

namespace hw {

template <class T>
class ShownEntry {
  public:
    explicit ShownEntry(T* owner) : owner_(owner) {}
    ShownEntry(const ShownEntry&) = delete;
    ShownEntry& operator=(const ShownEntry&) = delete;
    ~ShownEntry() { Hide(); }

    void Show() {
        if (index_ != kHidden) return;
        index_ = All().size();
        All().push_back(owner_);
    }
    void Hide() {
        if (index_ == kHidden) return;
        std::vector<T*>& all = All();
        T* last = all.back();
        all[index_] = last;
        last->shown_.index_ = index_;
        all.pop_back();
        index_ = kHidden;
    }
    bool Shown() const { return index_ != kHidden; }

    // Every shown instance of T, in all worlds.
    static std::vector<T*>& All() {
        // Never destroyed, so that a component outliving static destruction can still leave it.
        static auto* all = new std::vector<T*>;
        return *all;
    }

  private:
    static constexpr size_t kHidden = static_cast<size_t>(-1);
    T* owner_;
    size_t index_ = kHidden;
};

}  // namespace hw
