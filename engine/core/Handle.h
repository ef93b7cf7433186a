// Handles to scene objects and components that know when their target is gone.
// A handle reads as empty once its target has been removed at the end of a frame; until then a
// target that is only marked for destruction still answers (it is still a child of its parent).
#pragma once

#include <memory>

namespace hw {

class GameObject;
class Component;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(const std::shared_ptr<T>& target) : weak_(target), raw_(target.get()) {}
    template <class U>
    Ref(const Ref<U>& other) : weak_(other.weak_), raw_(other.raw_) {}

    // The target, or nullptr once it has been removed.
    T* Get() const { return weak_.expired() ? nullptr : raw_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        weak_.reset();
        raw_ = nullptr;
    }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> weak_;
    T* raw_ = nullptr;
};

using ObjectRef = Ref<GameObject>;

}  // namespace hw
