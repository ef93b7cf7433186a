// The ordered children of a scene object, kept next to their local positions.
//
// Children sit in one buffer with free room at the front, so a child leaves from either end in
// constant time and one in the middle moves only the shorter side; each child knows its slot, so
// finding it costs nothing. The children's local positions are mirrored in a parallel array, so a
// walk over the world positions of a group's members streams through memory instead of visiting
// every member object (see GameObject::ChildPosition).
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
    Vec3 LocalPositionAt(size_t index) const { return positions_[front_ + index]; }
    std::span<const Vec3> LocalPositions() const {
        return {positions_.data() + front_, positions_.size() - front_};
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

  private:
    void Compact();

    std::vector<GameObject*> objects_;  // [front_, size) are the children in order
    std::vector<Vec3> positions_;       // parallel to objects_
    size_t front_ = 0;
};

}  // namespace hw
