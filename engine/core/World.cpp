/*
 * Holds the game objects and runs the frame: input, physics steps, component moments, routines,
 * delayed calls, tweens, rendering and removals, in that order but for the late moments, which
 * follow the tweens. Components enter the moment lists through RunCreation, sorted by creation
 * order, and a batch lets a whole scene be sorted as one group. Destroy only marks and queues;
 * RunRemovals does the unlinking, because lists and queues hold bare pointers that must be cleared
 * before the memory goes. A scene change requested during a frame is carried out after that
 * frame's removals.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/ObjectPool.h"

namespace hw {

World::World()
    : delays_(log_),
      routines_(log_),
      store_(std::make_unique<MemoryStore>()),
      audio_(std::make_unique<RecordingAudio>(this)) {}

World::~World() {
    // Remove everything with the usual removal moments, then drop the services that hold
    // references into the objects.
    routines_.Clear();
    tweens_.Clear();
    delays_.Clear();
    // Roots are enough: Destroy marks everything below them, and RemoveObjectTree takes the
    // children along.
    for (auto& o : objects_)
        if (!o->parent_) Destroy(*o);
    RunRemovals();
    // A service going may look for another one: it finds none.
    auto services = std::move(services_);
    // With the table empty, FindService answers null for every id while the services themselves
    // are being destroyed.
    services_.clear();
    services.clear();
    physics_.reset();
}

namespace detail {
std::shared_ptr<void>& ServiceSlot(World& world, size_t id) {
    // Slots appear on first use: asking for id 5 in a table of two grows it to six, the new ones
    // empty. FindService only reads and never grows it.
    if (id >= world.services_.size()) world.services_.resize(id + 1);
    return world.services_[id];
}

const void* FindService(const World& world, size_t id) {
    return id < world.services_.size() ? world.services_[id].get() : nullptr;
}
}  // namespace detail

// --- objects ---------------------------------------------------------------------------------

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto object =
        std::allocate_shared<GameObject>(PoolAllocator<GameObject>(), *this, std::move(name));
    GameObject& o = *object;
    // The object remembers its place in objects_, so that removal can fill the gap with the last
    // object without a search.
    o.worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    o.inWorld_ = true;
    AddToTable(byTag_, o.tag_, &o, o.tagIndex_);
    AddToTable(byName_, o.name_, &o, o.nameIndex_);
    if (parent) {
        o.parent_ = parent;
        parent->children_.PushBack(o);
    }
    // An object made under an inactive parent starts inactive in the hierarchy, whatever its own
    // flag says.
    o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    return o;
}

void World::AddToTable(ObjectTable& table, const std::string& key, GameObject* object,
                       size_t& index) {
    index = table.Add(key, object);
}

void World::RemoveFromTable(ObjectTable& table, const std::string& key, GameObject* object,
                            size_t index) {
    // A returned object has been moved into the freed position, so its stored index must follow.
    // The table's address tells which of the two indices that is.
    if (GameObject* moved = table.Remove(key, object, index))
        (&table == &byTag_ ? moved->tagIndex_ : moved->nameIndex_) = index;
}

// The whole subtree is marked at once, so that the moments still to run can skip its components,
// but only the top is queued. A child queued earlier on its own does no harm, since
// RemoveObjectTree returns at once for an object already out of the world.
void World::Destroy(GameObject& object) {
    if (object.destroyPending_ || !object.inWorld_) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (GameObject* c : o->children_.Objects()) stack.push_back(c);
    }
    destroyQueue_.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.removePending_) return;
    // From here on the frame loops pass the component over, though it stays in their lists until
    // RunRemovals has run its removal moment.
    component.removePending_ = true;
    ListenersChanged(component);
    componentDestroyQueue_.push_back(&component);
}

// Returns the first entry in table order that is active in the hierarchy, or null. An object
// waiting for removal is still in the table and can be found.
GameObject* World::FindWithTag(std::string_view tag) const {
    const std::vector<GameObject*>* list = byTag_.Find(tag);
    if (!list) return nullptr;
    for (GameObject* o : *list)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

GameObject* World::FindByName(std::string_view name) const {
    const std::vector<GameObject*>* list = byName_.Find(name);
    if (!list) return nullptr;
    for (GameObject* o : *list)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_) out.push_back(o.get());
    return out;
}

void World::KeepAcrossLoads(GameObject& object) {
    // The root is what gets recorded, because ReplaceScene decides root by root; keeping a child
    // therefore keeps its whole tree.
    GameObject* root = object.Root();
    if (!IsKeptAcrossLoads(*root)) kept_.push_back(root);
}

bool World::IsKeptAcrossLoads(const GameObject& object) const {
    return std::find(kept_.begin(), kept_.end(), &object) != kept_.end();
}

int World::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return -1;
}

int World::AddLayer(std::string name) {
    const int existing = LayerIndex(name);
    // A name already present keeps its index, so adding a layer twice is harmless.
    if (existing >= 0) return existing;
    layers_.push_back(std::move(name));
    return static_cast<int>(layers_.size() - 1);
}

void World::QueueTransformChanged(GameObject* object) {
    object->transformQueued_ = true;
    transformChanges_.push_back(object);
}

void World::QueueMoved(GameObject* object) {
    // The slot lets RemoveObjectTree blank this entry directly, without searching or shifting the
    // others.
    object->movedSlot_ = moved_.size();
    moved_.push_back(object);
}

void World::TakeMovedObjects(std::vector<GameObject*>& out) {
    movedRead_ = true;
    out.clear();
    for (GameObject* o : moved_) {
        // Blank entries are objects removed after they were queued.
        if (!o) continue;
        o->movedSlot_ = GameObject::kNotMoved;
        out.push_back(o);
    }
    moved_.clear();
}

void World::TakeTransformChanges(std::vector<GameObject*>& out) {
    out.clear();
    // The swap also gives the queue the caller's emptied buffer, so its capacity is used again.
    out.swap(transformChanges_);
    for (GameObject* o : out) o->transformQueued_ = false;
}

// --- creation and activation -----------------------------------------------------------------

void World::CreateComponentsOf(GameObject& object) {
    // Collects uncreated components depth first, parents before children. Children are pushed in
    // reverse so that the first comes off the stack first: for A and B, all of A's subtree
    // precedes B. An inactive object hides its subtree, whose components wait for activation.
    std::vector<Component*> pending;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy_ || o->destroyPending_) continue;
        for (auto& c : o->components_)
            if (!c->created_ && !c->removePending_) pending.push_back(c.get());
        const auto children = o->children_.Objects();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    // Inside a batch nothing is created yet; EndBatch sorts and creates everything collected.
    if (batch_ > 0) {
        batchPending_.insert(batchPending_.end(), pending.begin(), pending.end());
        return;
    }
    RunCreation(pending);
}

void World::EndBatch() {
    // Only the outermost batch creates. The list is swapped out first, because a creation moment
    // may open a batch of its own and fill it again.
    if (batch_ > 0 && --batch_ == 0) {
        std::vector<Component*> pending;
        pending.swap(batchPending_);
        RunCreation(pending);
    }
}

void World::RunCreation(std::vector<Component*>& pending) {
    // The sort is stable, so orders 0, -10, 0 become -10, 0, 0 with the two zeros still in
    // hierarchy order.
    std::stable_sort(pending.begin(), pending.end(), [](const Component* a, const Component* b) {
        return a->type_->creationOrder < b->type_->creationOrder;
    });
    // Every component is marked created first, so that one created earlier in the list can
    // already find the others; a component removed by an earlier one is skipped.
    std::vector<std::weak_ptr<Component>> order;
    order.reserve(pending.size());
    for (Component* c : pending) {
        // An object deactivated since it was queued creates its components when next activated.
        if (c->created_ || !c->object_->activeInHierarchy_ || c->object_->destroyPending_) continue;
        c->created_ = true;
        ListenersChanged(*c);
        const uint32_t m = c->type_->moments;
        // Entries are appended in creation order, which is thus also the order in which components
        // of one group get their moments.
        if (m & kMomentPhysicsStep) stepList_.push_back(c);
        if (m & kMomentFrame) frameList_.push_back(c);
        if (m & kMomentLateFrame) lateFrameList_.push_back(c);
        if (m & kMomentFirstFrame) firstFrameList_.push_back(c);
        order.push_back(c->weak_from_this());
    }
    for (auto& weak : order) {
        // The lock fails for a component freed meanwhile, and otherwise keeps it alive while its
        // creation moment runs.
        auto c = weak.lock();
        if (!c || c->removePending_ || c->object_->destroyPending_) continue;
        // Deactivated by a component created before it: it is created on the next activation.
        if (!c->object_->activeInHierarchy_) {
            Uncreate(*c);
            continue;
        }
        if (c->type_->moments & kMomentCreate) c->OnCreate();
    }
}

// Takes back what the first pass of RunCreation did. With created_ false again, the next
// activation collects the component anew.
void World::Uncreate(Component& c) {
    c.created_ = false;
    ListenersChanged(c);
    std::erase(stepList_, &c);
    std::erase(frameList_, &c);
    std::erase(lateFrameList_, &c);
    std::erase(firstFrameList_, &c);
}

void World::ApplicationPause(bool paused) {
    // A component may add, remove or deactivate others as it answers: those told are the ones
    // that answer when the moment begins, each still active when its turn comes.
    std::vector<std::shared_ptr<Component>> told;
    for (const auto& o : objects_)
        for (const auto& c : o->Components())
            if (c->type_->moments & kMomentApplicationPause) told.push_back(c);
    for (const auto& c : told)
        if (c->created_ && !c->removePending_ && c->object_->activeInHierarchy_)
            c->OnApplicationPause(paused);
}

void World::OnActiveChanged(const std::vector<GameObject*>& changed, bool active) {
    // Components created earlier are told of the change; those that missed creation while their
    // object was inactive are created further down, on activation only.
    for (GameObject* o : changed)
        for (auto& c : o->components_)
            if (c->created_) c->OnActiveChanged(active);
    if (!active) return;
    std::vector<Component*> pending;
    for (GameObject* o : changed)
        for (auto& c : o->components_)
            if (!c->created_ && !c->removePending_) pending.push_back(c.get());
    if (pending.empty()) return;
    if (batch_ > 0)
        batchPending_.insert(batchPending_.end(), pending.begin(), pending.end());
    else
        RunCreation(pending);
}

// --- the loop --------------------------------------------------------------------------------

void World::RunStepMoments() {
    // The count is taken once, so a component created during this step joins from the next. Access
    // is by index because the list may grow and move meanwhile.
    const size_t count = stepList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = stepList_[i];
        if (c->removePending_ || !c->object_->activeInHierarchy_) continue;
        // A component's first-frame moment comes before its first physics step too.
        if ((c->type_->moments & kMomentFirstFrame) && !c->started_) {
            // Set before the call and shared with RunFirstFrame, so the moment runs once whichever
            // gets there first.
            c->started_ = true;
            c->OnFirstFrame();
            // The first-frame moment may have removed or deactivated its own component.
            if (c->removePending_ || !c->object_->activeInHierarchy_) continue;
        }
        c->OnPhysicsStep();
    }
}

void World::RunFirstFrame() {
    if (firstFrameList_.empty()) return;
    // Entries are taken off the list before any moment runs, so components created by these
    // moments are appended safely and wait. Those of inactive objects stay listed until they are
    // active.
    std::vector<Component*> ready;
    size_t kept = 0;
    for (size_t i = 0; i < firstFrameList_.size(); ++i) {
        Component* c = firstFrameList_[i];
        if (c->removePending_) continue;
        if (c->object_->activeInHierarchy_) {
            ready.push_back(c);
        } else {
            firstFrameList_[kept++] = c;
        }
    }
    firstFrameList_.resize(kept);
    for (Component* c : ready) {
        // A physics step may have run this moment already while the component was still listed.
        if (c->started_ || c->removePending_) continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
}

void World::RunFrameMoments() {
    const size_t count = frameList_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = frameList_[i];
        if (c->removePending_ || !c->object_->activeInHierarchy_) continue;
        // A component created during RunFirstFrame is in this list already but has not had its
        // first frame; it starts with the next one.
        if ((c->type_->moments & kMomentFirstFrame) && !c->started_) continue;
        c->OnFrame();
    }
}

void World::RunLateFrameMoments(size_t count) {
    count = std::min(count, lateFrameList_.size());
    for (size_t i = 0; i < count; ++i) {
        Component* c = lateFrameList_[i];
        if (c->removePending_ || !c->object_->activeInHierarchy_) continue;
        if ((c->type_->moments & kMomentFirstFrame) && !c->started_) continue;
        c->OnLateFrame();
    }
}

void World::Frame(Micros realElapsed) {
    inFrame_ = true;
    time_.BeginFrame(realElapsed);
    realTime_ += time_.UnscaledFrameMicros();
    // These flags last one frame: they are cleared before the source is polled, so a press is not
    // seen twice.
    input_.pointer.pressed = false;
    input_.pointer.released = false;
    input_.back = false;
    if (inputSource_) inputSource_->Poll(input_, time_.FrameCount(), realTime_);
    mainQueue_.Drain();

    // A frame may hold no step or several. In each, the components act before physics advances.
    while (time_.TakePhysicsStep()) {
        RunStepMoments();
        if (physics_) physics_->Step(kPhysicsStep);
    }
    RunFirstFrame();
    // A component created from here on gets its first late moment in the next frame, as it
    // gets its first per-frame one.
    const size_t lateReady = lateFrameList_.size();
    RunFrameMoments();
    routines_.Run(time_);
    if (!time_.Stopped()) delays_.Run(time_.Now());
    tweens_.Advance(time_.Now());
    RunLateFrameMoments(lateReady);
    if (renderer_) renderer_->Render(*this);
    // Removal waits until every moment and the rendering are over, so objects destroyed during the
    // frame are still in memory for them.
    RunRemovals();
    inFrame_ = false;
    if (requestedScene_ >= 0) {
        const int index = requestedScene_;
        // Cleared before loading, so that a request set while the new scene loads is kept for the
        // next frame.
        requestedScene_ = -1;
        ReplaceScene(index);
    }
}

// --- removal ---------------------------------------------------------------------------------

void World::RemoveComponent(Component& c) {
    // A component that was never created gets no removal moment, though its removal actions still
    // run.
    if (c.created_ && (c.type_->moments & kMomentRemove)) c.OnRemove();
    c.RunRemovalActions();
    c.created_ = false;
    c.removePending_ = true;
    ListenersChanged(c);
    listsDirty_ = true;
}

void World::ListenersChanged(const Component& c) {
    // Each turn takes the lowest set bit and clears it: moments 40 (binary 101000) raises the
    // stamps at 3 and 5.
    for (uint32_t m = c.type_->moments; m; m &= m - 1)
        ++listenerStamps_[static_cast<size_t>(std::countr_zero(m))];
}

void World::RemoveObjectTree(GameObject& root, std::vector<std::shared_ptr<void>>& keep) {
    if (!root.inWorld_) return;
    if (root.parent_) {
        root.parent_->children_.Erase(root);
        // Every ancestor's count includes this subtree: if the root counts 3, each ancestor loses
        // 3.
        if (root.physicsUsers_)
            for (GameObject* a = root.parent_; a; a = a->parent_)
                a->physicsUsers_ -= root.physicsUsers_;
        root.parent_ = nullptr;
    }
    // Children first, so that a removal moment still sees its parent's components.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (GameObject* c : o->children_.Objects()) stack.push_back(c);
    }
    // The order lists parents before their descendants, so walking it backwards reaches the
    // children first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            RemoveComponent(*c);
            keep.push_back(c);
        }
    }
    bool queued = false;
    for (GameObject* o : order) {
        queued |= o->transformQueued_;
        if (o->movedSlot_ != GameObject::kNotMoved) {
            // Blanked rather than erased, since erasing would shift the slots other objects
            // remember.
            moved_[o->movedSlot_] = nullptr;
            o->movedSlot_ = GameObject::kNotMoved;
        }
        o->inWorld_ = false;
        RemoveFromTable(byTag_, o->tag_, o, o->tagIndex_);
        RemoveFromTable(byName_, o->name_, o, o->nameIndex_);
        auto k = std::find(kept_.begin(), kept_.end(), o);
        if (k != kept_.end()) kept_.erase(k);
        const size_t i = o->worldIndex_;
        // The extra reference keeps the object alive while its place is given away. Removing index
        // 2 of six moves the object at 5 into 2 and corrects its index; if the object is itself
        // the last, it is simply popped.
        keep.push_back(objects_[i]);
        objects_[i] = std::move(objects_.back());
        objects_[i]->worldIndex_ = i;
        objects_.pop_back();
    }
    // Links inside the tree are cut only now, after the removal moments that may have followed
    // them.
    for (GameObject* o : order) {
        o->children_.Clear();
        o->parent_ = nullptr;
    }
    // A removed object must not stay queued as moved: the queue would outlive it.
    if (queued) std::erase_if(transformChanges_, [](GameObject* x) { return !x->inWorld_; });
}

void World::CompactLists() {
    // Both flags are tested: a component merely queued for removal is still created, and keeps its
    // entry until RemoveComponent has run.
    auto gone = [](Component* c) { return c->removePending_ && !c->created_; };
    std::erase_if(stepList_, gone);
    std::erase_if(frameList_, gone);
    std::erase_if(lateFrameList_, gone);
    std::erase_if(firstFrameList_, gone);
    std::erase_if(batchPending_, gone);
    listsDirty_ = false;
}

void World::RunRemovals() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
    std::vector<std::shared_ptr<void>> keep;  // freed after the lists no longer point at them
    // Removal moments may destroy more objects or components, so this repeats until both queues
    // stay empty. Each queue is moved out before it is walked, and new requests collect in a fresh
    // one.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : components) {
            // Already removed along with its object, which has run its removal moment.
            if (!c->object_->inWorld_) continue;
            GameObject& o = *c->object_;
            auto it = std::find_if(o.components_.begin(), o.components_.end(),
                                   [c](const auto& p) { return p.get() == c; });
            if (it == o.components_.end()) continue;
            auto owned = *it;
            RemoveComponent(*c);
            // The position is searched for again, because the removal moment may have changed the
            // component list.
            o.components_.erase(std::find(o.components_.begin(), o.components_.end(), owned));
            keep.push_back(std::move(owned));
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : objects) RemoveObjectTree(*o, keep);
    }
    if (listsDirty_) CompactLists();
    keep.clear();
}

// --- scenes ----------------------------------------------------------------------------------

void World::RegisterScene(int buildIndex, SceneEntry entry) {
    scenes_[buildIndex] = std::move(entry);
}

bool World::ReplaceScene(int buildIndex) {
    auto it = scenes_.find(buildIndex);
    // An unknown index is refused before anything is destroyed, so the current scene stays as it
    // was.
    if (it == scenes_.end()) {
        log_.Error("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    for (GameObject* root : Roots())
        if (!IsKeptAcrossLoads(*root)) Destroy(*root);
    // The old scene is fully removed before the new one loads, so its objects cannot be found by
    // tag or name during loading.
    RunRemovals();
    activeScene_ = buildIndex;
    // One batch around the load lets creation order apply across the whole scene, and no creation
    // moment runs on a half-built one.
    BeginBatch();
    const bool ok = it->second.load(*this);
    EndBatch();
    if (!ok) log_.Error("scene " + std::to_string(buildIndex) + " could not be loaded");
    trace_.Event("scene-loaded", {{"scene", buildIndex}, {"name", it->second.name}, {"ok", ok}});
    return ok;
}

bool World::LoadSceneNow(int buildIndex) {
    if (!inFrame_) return ReplaceScene(buildIndex);
    log_.Warning("scene " + std::to_string(buildIndex) +
                 " requested at once during a frame: it loads at the end of the frame");
    LoadScene(buildIndex);
    // During a frame the result only says that the scene is registered; whether it loads is not
    // known yet.
    return scenes_.contains(buildIndex);
}

// --- headless audio --------------------------------------------------------------------------

void RecordingAudio::Play(int voice, const std::string& clip, float /*volume*/) {
    // The history is bounded: when full it drops its oldest half, so with room for 100 the next
    // entry becomes the 51st. Space is reserved once up front, and the volume is not recorded.
    if (played_.capacity() < kKept) played_.reserve(kKept);
    if (played_.size() >= kKept)
        played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(kKept / 2));
    played_.push_back({world_ ? world_->Time().FrameCount() : 0, voice, clip});
}

}  // namespace hw
