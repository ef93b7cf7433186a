#include "engine/core/ChildList.h"

#include "engine/core/GameObject.h"

namespace hw {

void ChildList::PushBack(GameObject& child) {
    // Room freed at the front is taken back once it outgrows the children, which keeps the
    // buffer at most twice its size and a push constant time on average.
    if (front_ > 0 && front_ >= Size()) Compact();
    child.childSlot_ = objects_.size();
    objects_.push_back(&child);
    positions_.push_back(child.localPosition_);
}

void ChildList::Erase(GameObject& child) {
    const size_t slot = child.childSlot_;
    if (slot - front_ < objects_.size() - 1 - slot) {
        // Nearer the front: the children before it move one slot back.
        for (size_t k = slot; k > front_; --k) {
            objects_[k] = objects_[k - 1];
            positions_[k] = positions_[k - 1];
            objects_[k]->childSlot_ = k;
        }
        ++front_;
    } else {
        for (size_t k = slot; k + 1 < objects_.size(); ++k) {
            objects_[k] = objects_[k + 1];
            positions_[k] = positions_[k + 1];
            objects_[k]->childSlot_ = k;
        }
        objects_.pop_back();
        positions_.pop_back();
    }
    if (Empty()) Clear();
}

void ChildList::Clear() {
    objects_.clear();
    positions_.clear();
    front_ = 0;
}

size_t ChildList::IndexOf(const GameObject& child) const {
    return child.childSlot_ - front_;
}

void ChildList::SetLocalPosition(const GameObject& child, Vec3 p) {
    positions_[child.childSlot_] = p;
}

void ChildList::Compact() {
    objects_.erase(objects_.begin(), objects_.begin() + static_cast<std::ptrdiff_t>(front_));
    positions_.erase(positions_.begin(), positions_.begin() + static_cast<std::ptrdiff_t>(front_));
    front_ = 0;
    for (size_t k = 0; k < objects_.size(); ++k) objects_[k]->childSlot_ = k;
}

}  // namespace hw
