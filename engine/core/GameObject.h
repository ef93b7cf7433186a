// A scene object: name, tag, layer, active flags, a transform in a hierarchy, and components.
// Objects are owned by their World and reached through ObjectRef handles; destroying one takes
// effect at the end of the frame (until then it stays a child of its parent and answers).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/ChildList.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace hw {

class World;
class Component;
struct TypeInfo;

namespace detail {
// dynamic_cast<T*>(c), remembered by the class of c: whether a class is a T, and where in it the
// T lies, is the same for every object of the class, so a look-up made every frame pays for the
// walk over the class hierarchy once per class (in each thread, for each T). The classes met are
// kept in a table of 64 entries of two by the address of their type_info, the last met first: a
// panel's dozen classes often put two in one entry, and a third only asks again.
template <class T, class C>
T* ComponentAs(C* c) {
    static constexpr int32_t kNotA = std::numeric_limits<int32_t>::min();
    struct Seen {
        const std::type_info* type = nullptr;
        int32_t offset = 0;  // of the T in the object, from c; kNotA when the class is no T
    };
    thread_local Seen seen[64][2];
    const auto at = [c](const Seen& s) {
        return s.offset == kNotA ? nullptr
                                 : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
    };
    const std::type_info* type = &typeid(*c);
    Seen* entry = seen[(reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
    if (entry[0].type == type) return at(entry[0]);
    if (entry[1].type == type) return at(entry[1]);
    T* t = dynamic_cast<T*>(c);
    entry[1] = entry[0];
    entry[0].type = type;
    entry[0].offset =
        t ? static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kNotA;
    return t;
}
}  // namespace detail

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& GetWorld() const { return *world_; }
    ObjectRef Handle() { return ObjectRef(shared_from_this()); }

    // Identity.
    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    // Exact, case-sensitive comparison.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // Activation. An object is active in the hierarchy when it and all its ancestors are active.
    // Components of an object are created when it first becomes active in the hierarchy.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Marked for destruction at the end of this frame.
    bool IsDestroyPending() const { return destroyPending_; }

    // Local transform (relative to the parent).
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // World transform.
    const Mat4& WorldMatrix() const {
        // A root whose placement has not changed since its matrix was cached: the common case
        // when many children of one moving group are read in a frame.
        if (!parent_ && worldStamp_ != 0 && localStamp_ == localStampSeen_) return worldMatrix_;
        return RefreshWorldMatrix();
    }
    // Computed from the parent's matrix without refreshing this object's own cached matrix, so
    // a walk over the members of a group touches little memory per member.
    Vec3 Position() const {
        return parent_ ? Vec3(parent_->WorldMatrix() * Vec4(localPosition_, 1)) : localPosition_;
    }
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const { return Vec3(WorldMatrix() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Stamp that changes whenever the world transform may have changed.
    uint64_t WorldStamp() const {
        WorldMatrix();
        return worldStamp_;
    }

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    // Re-parent; keepWorld keeps the world placement (local values are recomputed), otherwise
    // the local values are kept. nullptr makes the object a root.
    void SetParent(GameObject* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.Size()); }
    GameObject* Child(int index) const { return children_.At(CheckedChildIndex(index)); }
    std::span<GameObject* const> Children() const { return children_.Objects(); }
    // World position of the child at `index`, read from this object's own list without visiting
    // the child: a walk over thousands of members of a group stays cheap.
    Vec3 ChildPosition(int index) const {
        return Vec3(WorldMatrix() * Vec4(children_.LocalPositionAt(CheckedChildIndex(index)), 1));
    }
    // The child farthest from this object's origin in the world, and how far: the first of
    // equally far children, index -1 without children. Kept between asks, so asking every frame
    // costs little even for a group of thousands (see ChildList).
    struct ChildReach {
        int index = -1;
        float distance = 0;
    };
    ChildReach FarthestChild() const;
    int SiblingIndex() const;
    bool IsChildOf(const GameObject& ancestor) const;  // true for itself too
    GameObject* Root();
    // A child with the exact name, searched depth-first (the object itself is not included).
    GameObject* FindChild(std::string_view name) const;

    // Components.
    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (T* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> GetRef() const {
        for (const auto& c : components_)
            if (T* t = detail::ComponentAs<T>(c.get())) return Ref<T>(std::shared_ptr<T>(c, t));
        return {};
    }
    template <class T>
    T& Add();
    Component& AddComponent(const TypeInfo& type);
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

    // Number of colliders on this object and its descendants (kept by the physics layer); lets
    // transform changes skip the physics world when nothing there cares.
    int PhysicsUsers() const { return physicsUsers_; }
    void AddPhysicsUsers(int delta);

    // The physics layer's link from the object to what it keeps of the object's colliders (its
    // first collider record), held here so that a sync over thousands of moved objects finds it
    // in memory it reads anyway.
    void* PhysicsLink() const { return physicsLink_; }
    void SetPhysicsLink(void* link) { physicsLink_ = link; }

    // Asks for the memory that re-parenting the object and reading its placement touch (its
    // parent, slot, local placement and flags), so that a walk over thousands of objects far apart
    // can overlap their cache misses.
    void PrefetchPlacement() const {
        __builtin_prefetch(&parent_);
        __builtin_prefetch(&transformQueued_);
    }

  private:
    friend class World;
    friend class ChildList;
    size_t CheckedChildIndex(int index) const {
        // A negative index turns into a huge one and is caught by the same test.
        if (static_cast<size_t>(index) >= children_.Size()) ThrowBadChildIndex(index);
        return static_cast<size_t>(index);
    }
    [[noreturn]] void ThrowBadChildIndex(int index) const;
    void MarkTransformChanged();
    const Mat4& RefreshWorldMatrix() const;
    const Mat4& InverseWorldMatrix() const;
    void RefreshActive();
    void CollectActiveChanges(bool parentActive, std::vector<GameObject*>& changed);
    void AttachComponent(std::shared_ptr<Component> c, const TypeInfo& type);

    // What a re-lay of a group and the physics world's sync read and write of each member (its
    // parent, slot, local placement, flags) comes first, in about two cache lines.
    GameObject* parent_ = nullptr;  // next to the local position: Position() reads both
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint64_t localStamp_ = 1;
    size_t childSlot_ = 0;  // where this object sits in its parent's list
    static constexpr size_t kNotMoved = static_cast<size_t>(-1);
    size_t movedSlot_ = kNotMoved;  // where it sits in the world's list of moved objects
    World* world_;
    void* physicsLink_ = nullptr;
    int physicsUsers_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool inWorld_ = false;
    bool transformQueued_ = false;

    mutable uint64_t localStampSeen_ = 0;
    mutable uint64_t parentStampSeen_ = 0;
    mutable uint64_t worldStamp_ = 0;
    mutable Mat4 worldMatrix_{1.0f};

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;

    ChildList children_;
    std::vector<std::shared_ptr<Component>> components_;

    // Book-keeping of the world's look-up tables.
    size_t worldIndex_ = 0;
    size_t tagIndex_ = 0;
    size_t nameIndex_ = 0;
};

}  // namespace hw

#include "engine/core/TypeInfo.h"

namespace hw {
template <class T>
T& GameObject::Add() {
    auto c = std::make_shared<T>();
    T& ref = *c;
    AttachComponent(std::move(c), TypeOf<T>());
    return ref;
}
}  // namespace hw
