// The live instances of one component type, so that a pass that needs only those (the draw lists
// in the render phase) does not walk every object of a large scene. A component holds a
// LiveEntry<Self> member made with `this`; it joins the list when made and leaves when destroyed.
// The order is not the order of creation.
#pragma once

#include <cstddef>
#include <vector>

namespace hw {

template <class T>
class LiveEntry {
  public:
    explicit LiveEntry(T* owner) : index_(All().size()) { All().push_back(owner); }
    LiveEntry(const LiveEntry&) = delete;
    LiveEntry& operator=(const LiveEntry&) = delete;
    ~LiveEntry() {
        std::vector<T*>& all = All();
        T* last = all.back();
        all[index_] = last;
        last->live_.index_ = index_;
        all.pop_back();
    }

    // Every live instance of T, in all worlds.
    static std::vector<T*>& All() {
        // Never destroyed, so that a component outliving static destruction can still leave it.
        static auto* all = new std::vector<T*>;
        return *all;
    }

  private:
    size_t index_;
};

}  // namespace hw
