#include "engine/core/GameObject.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hw {

namespace {
// Shared by all objects, so no two computed matrices carry the same stamp. It is incremented
// before use, which leaves 0 to mean no matrix yet or no parent.
uint64_t g_worldStamp = 0;  // unique stamps for cached world matrices
}

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    // The table entry is filed under the old name, so it must go before `name_` changes.
    if (inWorld_) world_->RemoveFromTable(world_->byName_, name_, this, nameIndex_);
    name_ = std::move(name);
    if (inWorld_) world_->AddToTable(world_->byName_, name_, this, nameIndex_);
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++world_->layerStamp_;
}

void GameObject::SetTag(std::string tag) {
    if (inWorld_) world_->RemoveFromTable(world_->byTag_, tag_, this, tagIndex_);
    tag_ = std::move(tag);
    if (inWorld_) world_->AddToTable(world_->byTag_, tag_, this, tagIndex_);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // The whole subtree takes its new state before any component hears of it, so that a
    // component created by this activation already sees its children active.
    std::vector<GameObject*> changed;
    CollectActiveChanges(parent_ ? parent_->activeInHierarchy_ : true, changed);
    // The list is empty when an ancestor is inactive, since the object's own flag then changes
    // nothing. Everything in it has switched to the same state, so one flag serves for all.
    if (inWorld_ && !changed.empty()) world_->OnActiveChanged(changed, activeInHierarchy_);
}

void GameObject::CollectActiveChanges(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;  // the subtree below keeps its state too
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (GameObject* c : children_.Objects()) c->CollectActiveChanges(now, changed);
}

void GameObject::MarkTransformChanged() {
    ++localStamp_;
    // Descendants are not queued one by one: `physicsUsers_` counts their colliders too, so moving
    // a bare parent still queues it. The flag and the slot keep an object already queued from
    // being added again.
    if (physicsUsers_ > 0 && inWorld_ && !transformQueued_) world_->QueueTransformChanged(this);
    if (inWorld_ && movedSlot_ == kNotMoved && world_->movedRead_) world_->QueueMoved(this);
}

void GameObject::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    // The parent's list holds its own copy of the position, which ChildPosition reads, so both
    // must change together.
    if (parent_) parent_->children_.SetLocalPosition(*this, p);
    MarkTransformChanged();
}

void GameObject::SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkTransformChanged();
}

void GameObject::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkTransformChanged();
}

const Mat4& GameObject::RefreshWorldMatrix() const {
    uint64_t parentStamp = 0;
    if (parent_) {
        // Brings the parent up to date first, or its stamp could be stale. If it moves and its
        // stamp goes from 7 to 8, the 7 remembered here no longer matches and this matrix is
        // rebuilt.
        parent_->WorldMatrix();
        parentStamp = parent_->worldStamp_;
    }
    if (worldStamp_ == 0 || parentStamp != parentStampSeen_ || localStamp_ != localStampSeen_) {
        const Mat4 local = ComposeTransform(localPosition_, localRotation_, localScale_);
        worldMatrix_ = parent_ ? parent_->worldMatrix_ * local : local;
        worldStamp_ = ++g_worldStamp;
        parentStampSeen_ = parentStamp;
        localStampSeen_ = localStamp_;
    }
    return worldMatrix_;
}

// The inverse of an object's world matrix, kept for the object and matrix last asked about (by
// the object and its matrix's stamp): the members of one group placed one after another, or the
// bodies under one root that the simulation moved, share one inversion. The object is part of the
// key so that the kept inverse never depends on stamps being unique across worlds.
const Mat4& GameObject::InverseWorldMatrix() const {
    struct Kept {
        const GameObject* object = nullptr;
        uint64_t stamp = 0;
        Mat4 inverse{1.0f};
    };
    thread_local Kept kept;
    const uint64_t stamp = WorldStamp();
    if (kept.object != this || kept.stamp != stamp) {
        kept.object = this;
        kept.stamp = stamp;
        kept.inverse = glm::inverse(WorldMatrix());
    }
    return kept.inverse;
}

void GameObject::SetPosition(Vec3 p) {
    if (parent_)
        SetLocalPosition(Vec3(parent_->InverseWorldMatrix() * Vec4(p, 1)));
    else
        SetLocalPosition(p);
}

Quat GameObject::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void GameObject::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 GameObject::LossyScale() const {
    // Multiplied axis by axis without regard to rotation: (2, 1, 1) over (1, 3, 1) gives (2, 3, 1)
    // even if the child is turned.
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    return Vec3(InverseWorldMatrix() * Vec4(world, 1));
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Only a move that keeps the world placement needs it (a group's re-lay does not).
    Vec3 worldPos{}, worldScale{};
    Quat worldRot{};
    if (keepWorld) {
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }
    if (parent_) {
        parent_->children_.Erase(*this);
        if (physicsUsers_)
            for (GameObject* a = parent_; a; a = a->parent_) a->physicsUsers_ -= physicsUsers_;
    }
    parent_ = parent;
    if (keepWorld) {
        if (parent_) {
            localPosition_ = Vec3(glm::inverse(parent_->WorldMatrix()) * Vec4(worldPos, 1));
            localRotation_ = glm::inverse(parent_->Rotation()) * worldRot;
            localScale_ = worldScale / parent_->LossyScale();
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    if (parent_) {
        parent_->children_.PushBack(*this);
        if (physicsUsers_)
            for (GameObject* a = parent_; a; a = a->parent_) a->physicsUsers_ += physicsUsers_;
    }
    MarkTransformChanged();
    // Most moves keep the object as active as it was (a member re-laid in its active group).
    if (activeInHierarchy_ != ((parent_ ? parent_->activeInHierarchy_ : true) && activeSelf_))
        RefreshActive();
    // A destroyed object stays destroyed wherever it goes, and one moved under a destroyed parent
    // leaves with it at the end of the frame.
    if (destroyPending_ || (parent_ && parent_->destroyPending_)) {
        destroyPending_ = false;
        world_->Destroy(*this);
    }
}

GameObject::ChildReach GameObject::FarthestChild() const {
    // The 3x3 part leaves out translation, so lengths are measured from this object's origin: a
    // child at (3, 4, 0) under scale 2 has squared length 100 and distance 10.
    const ChildList::Farthest f = children_.FarthestBy(glm::mat3(WorldMatrix()));
    return {f.index, f.squared > 0 ? std::sqrt(f.squared) : 0.0f};
}

int GameObject::SiblingIndex() const {
    return parent_ ? static_cast<int>(parent_->children_.IndexOf(*this)) : 0;
}

void GameObject::ThrowBadChildIndex(int index) const {
    throw std::out_of_range("child index " + std::to_string(index) + " of " + name_);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

GameObject* GameObject::Root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (GameObject* c : children_.Objects()) {
        // A match deep under the first child wins over a direct child that comes later.
        if (c->name_ == name) return c;
        if (GameObject* found = c->FindChild(name)) return found;
    }
    return nullptr;
}

void GameObject::AddPhysicsUsers(int delta) {
    for (GameObject* a = this; a; a = a->parent_) a->physicsUsers_ += delta;
}

void GameObject::AttachComponent(std::shared_ptr<Component> c, const TypeInfo& type) {
    c->object_ = this;
    c->type_ = &type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // Both back-pointers are set by now, so components created here can use them. On an inactive
    // object creation waits until it becomes active.
    if (inWorld_ && activeInHierarchy_) world_->CreateComponentsOf(*this);
    (void)ref;
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    auto c = type.create();
    Component& ref = *c;
    AttachComponent(std::move(c), type);
    return ref;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    // Matches the exact type by the address of its description; unlike Get, it does not find
    // derived types.
    for (const auto& c : components_)
        if (&c->Type() == &type) return c.get();
    return nullptr;
}

}  // namespace hw
