// The ordered children of a scene object, kept next to their local positions.
//
// Children sit in one buffer with free room at the front, so a child leaves from either end in
// constant time and one in the middle moves only the shorter side; each child knows its slot, so
// finding it costs nothing. The children's local positions are mirrored in parallel arrays (one
// per axis), so a walk over the world positions of a group's members streams through memory
// instead of visiting every member object (see GameObject::ChildPosition).
//
// The child farthest from the parent's origin is kept between asks: children that joined since
// are folded in, a child that moves outwards is compared, and only a departure, a move of the
// farthest child inwards or a new rotation or scale of the parent makes it look at every child
// again, four at a time.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace hw {

class GameObject;

class ChildList {
  public:
    std::span<GameObject* const> Objects() const {
        return {objects_.data() + front_, objects_.size() - front_};
    }
    size_t Size() const { return objects_.size() - front_; }
    bool Empty() const { return Size() == 0; }
    GameObject* At(size_t index) const { return objects_[front_ + index]; }
    // Local position of the child at `index` as last set on it.
    Vec3 LocalPositionAt(size_t index) const {
        const size_t s = front_ + index;
        return {xs_[s], ys_[s], zs_[s]};
    }

    // Appends `child`, which must not be in a list.
    void PushBack(GameObject& child);
    // Takes out `child`, which must be in this list.
    void Erase(GameObject& child);
    // Forgets every child without telling them (the whole tree is being removed).
    void Clear();
    // Index of `child`, which must be in this list.
    size_t IndexOf(const GameObject& child) const;
    // Keeps the mirrored local position of `child` (in this list) up to date.
    void SetLocalPosition(const GameObject& child, Vec3 p);

    // The child whose local position, turned and scaled by `basis` (the parent's world rotation
    // and scale), lies farthest from the parent's origin: its index (-1 without children) and
    // that squared distance. The first of equally far children is the one.
    struct Farthest {
        int index = -1;
        float squared = 0;
    };
    Farthest FarthestBy(const glm::mat3& basis) const;

  private:
    void Compact();
    // Folds slots [begin, end) into the kept farthest child.
    void Scan(size_t begin, size_t end) const;

    std::vector<GameObject*> objects_;  // [front_, size) are the children in order
    std::vector<float> xs_, ys_, zs_;   // their local positions, parallel to objects_
    size_t front_ = 0;

    // The farthest child of slots [front_, farthestSeen_) as placed by farthestBasis_.
    mutable glm::mat3 farthestBasis_{1.0f};
    mutable size_t farthestSeen_ = 0;
    mutable size_t farthestSlot_ = 0;
    mutable float farthestSquared_ = -1;
    mutable bool farthestKept_ = false;
};

}  // namespace hw
