// A tree of bounding boxes over items (colliders of a body, or bodies of the world) for overlap
// and ray queries. Leaves are inserted and removed one at a time; rotations keep the tree
// balanced as it changes. A leaf may also be added for later (AddLater): it waits in a short list
// that every query also looks through, and Settle places all that wait as one small tree of their
// own, so that a step's joins to a large body walk down its tree once, not once each. Leaves that
// arrive in an unlucky order (a ring of members joining one by one) leave boxes that overlap a lot:
// a tree about to answer many queries can be built again from the top first (Tighten). Nodes live
// in one array and are reused, so changes allocate nothing once the tree has grown. Used by the
// physics world while it syncs with the scene and finds contacts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Shapes.h"

namespace hw {

inline bool Overlaps(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}

class BoundsTree {
  public:
    static constexpr int kNone = -1;

    // Adds a leaf and answers its handle (stable until the leaf is removed).
    int Insert(const Aabb& box, void* item);
    // Adds a leaf that waits to be placed until Settle; queries find it meanwhile.
    int AddLater(const Aabb& box, void* item);
    // Places the waiting leaves (when any wait): all of them at once.
    void Settle();
    bool Settled() const { return waiting_.empty(); }
    void Remove(int leaf);
    void Update(int leaf, const Aabb& box);
    // Builds the tree again from the top (leaf handles stay valid) when enough leaves have been
    // placed since it was last built for `queries` queries to gain more than the build costs.
    void Tighten(size_t queries);

    bool Empty() const { return root_ == kNone && waiting_.empty(); }
    int LeafCount() const { return leaves_; }
    // The bounds of every leaf, placed or waiting (the tree must not be empty).
    Aabb RootBounds() const {
        if (waiting_.empty()) return nodes_[static_cast<size_t>(root_)].box;
        if (root_ == kNone) return waitingBox_;
        const Aabb& r = nodes_[static_cast<size_t>(root_)].box;
        return {glm::min(r.min, waitingBox_.min), glm::max(r.max, waitingBox_.max)};
    }
    const Aabb& Bounds(int leaf) const { return nodes_[static_cast<size_t>(leaf)].box; }

    // Calls visit(item) for every leaf whose box overlaps `box`.
    template <class T, class F>
    void Query(const Aabb& box, std::vector<int>& stack, F&& visit) const {
        Traverse([&box](const Aabb& b) { return Overlaps(b, box); }, stack,
                 [&visit](void* item) { visit(static_cast<T*>(item)); });
    }

    // A box as two lanes of four (the fourth of each 0), so an overlap is two comparisons.
    using Lanes = float __attribute__((vector_size(16)));
    struct Wide {
        Lanes min;
        Lanes max;
    };
    // Scratch space of QueryMany, kept by the caller so that queries allocate nothing.
    struct ManyScratch {
        std::vector<uint32_t> lists;
        std::vector<Wide> boxes;
    };
    // Calls visit(item, list) for every leaf, with the indices of the boxes that overlap it (when
    // any do). The boxes go down the tree together, each node keeping the list of those that
    // reach it: many small queries near one another share one walk, and their tests run over
    // packed lists instead of a node at a time.
    template <class T, class F>
    void QueryMany(std::span<const Aabb> boxes, ManyScratch& scratch, F&& visit) const {
        if (boxes.empty()) return;
        if (!waiting_.empty()) QueryWaiting<T>(boxes, scratch, visit);
        if (root_ == kNone) return;
        const Node& root = nodes_[static_cast<size_t>(root_)];
        // Depth first, each level below the root holds at most two lists of every box.
        const size_t count = boxes.size();
        const size_t room = count * (2 * static_cast<size_t>(root.height) + 1);
        std::vector<uint32_t>& lists = scratch.lists;
        if (lists.size() < room) lists.resize(room);
        scratch.boxes.resize(count);
        size_t kept = 0;
        for (uint32_t i = 0; i < count; ++i) {
            scratch.boxes[i] = Widen(boxes[i]);
            lists[kept] = i;
            kept += Overlaps(boxes[i], root.box);
        }
        if (kept > 0) Descend<T>(root_, lists.data(), kept, scratch.boxes.data(), visit);
    }

    // Calls visit(item) for every leaf whose box and all boxes above it pass `enter(box)`. The
    // test is read again after each visit, so a ray can shorten as it finds hits.
    template <class Enter, class F>
    void Traverse(Enter&& enter, std::vector<int>& stack, F&& visit) const {
        for (const int leaf : waiting_) {
            const Node& n = nodes_[static_cast<size_t>(leaf)];
            if (enter(n.box)) visit(n.item);
        }
        if (root_ == kNone) return;
        const size_t base = stack.size();
        stack.push_back(root_);
        while (stack.size() > base) {
            const Node& n = nodes_[static_cast<size_t>(stack.back())];
            stack.pop_back();
            if (!enter(n.box)) continue;
            if (n.child[0] == kNone) {
                visit(n.item);
            } else {
                // The second child waits on the stack while the first is walked: ask for it now.
                __builtin_prefetch(&nodes_[static_cast<size_t>(n.child[1])]);
                stack.push_back(n.child[1]);
                stack.push_back(n.child[0]);
            }
        }
    }

  private:
    static Wide Widen(const Aabb& a) {
        return {Lanes{a.min.x, a.min.y, a.min.z, 0}, Lanes{a.max.x, a.max.y, a.max.z, 0}};
    }
    static bool WideOverlaps(const Wide& a, const Wide& b) {
        using Mask = int __attribute__((vector_size(16)));
        using Halves = long long __attribute__((vector_size(16)));
        const Mask m = (a.min <= b.max) & (b.min <= a.max);
        const Halves h = reinterpret_cast<Halves>(m);
        return (h[0] & h[1]) == -1;
    }

    // The waiting leaves that any of the boxes overlap, each with the list of those boxes.
    template <class T, class F>
    void QueryWaiting(std::span<const Aabb> boxes, ManyScratch& scratch, F& visit) const {
        std::vector<uint32_t>& list = scratch.lists;
        if (list.size() < boxes.size()) list.resize(boxes.size());
        for (const int leaf : waiting_) {
            const Node& n = nodes_[static_cast<size_t>(leaf)];
            size_t kept = 0;
            for (uint32_t i = 0; i < boxes.size(); ++i) {
                list[kept] = i;
                kept += Overlaps(boxes[i], n.box);
            }
            if (kept > 0)
                visit(static_cast<T*>(n.item), std::span<const uint32_t>(list.data(), kept));
        }
    }

    // Hands the boxes listed in list[0, count) (all overlapping `node`) down to its leaves. The
    // lists of both children are made in one pass and written after it, the second child's
    // first, so that the first child's walk writes past both.
    template <class T, class F>
    void Descend(int node, uint32_t* list, size_t count, const Wide* boxes, F& visit) const {
        const Node& n = nodes_[static_cast<size_t>(node)];
        if (n.child[0] == kNone) {
            visit(static_cast<T*>(n.item), std::span<const uint32_t>(list, count));
            return;
        }
        const Wide box0 = Widen(nodes_[static_cast<size_t>(n.child[0])].box);
        const Wide box1 = Widen(nodes_[static_cast<size_t>(n.child[1])].box);
        uint32_t* out1 = list + count;
        uint32_t* out0 = out1 + count;
        size_t kept0 = 0, kept1 = 0;
        for (size_t i = 0; i < count; ++i) {
            // Kept or dropped without a branch: whether a box overlaps is hard to guess.
            const uint32_t q = list[i];
            out0[kept0] = q;
            out1[kept1] = q;
            kept0 += WideOverlaps(boxes[q], box0);
            kept1 += WideOverlaps(boxes[q], box1);
        }
        if (kept0 > 0) Descend<T>(n.child[0], out0, kept0, boxes, visit);
        if (kept1 > 0) Descend<T>(n.child[1], out1, kept1, boxes, visit);
    }

    struct Node {
        Aabb box;
        void* item = nullptr;
        int parent = kNone;  // the next free node while free; its place in waiting_ while waiting
        int child[2] = {kNone, kNone};
        int height = 0;  // 0 for a leaf, kWaiting for a waiting one, -1 for a free node
    };
    static constexpr int kWaiting = -2;

    int Allocate();
    void Rebuild();
    struct Building {
        Vec3 centre2;  // twice the centre of the leaf's box
        int leaf;
    };
    int Build(Building* leaves, int count);
    void Free(int node);
    void InsertLeaf(int leaf);
    void StopWaiting(int leaf);
    // Bounds the waiting leaves again (exactly: they are the bodies' bounds while they wait).
    void BoundWaiting();
    void RemoveLeaf(int leaf);
    // Walks from `node` up to the root, balancing and refitting boxes and heights.
    void Refit(int node);
    int Balance(int node);
    Node& At(int i) { return nodes_[static_cast<size_t>(i)]; }

    std::vector<Node> nodes_;
    int root_ = kNone;
    int free_ = kNone;
    int leaves_ = 0;
    int placedSinceBuild_ = 0;  // insertions since the tree was last built from the top
    std::vector<Building> building_;
    std::vector<int> waiting_;  // leaves added for later
    Aabb waitingBox_;           // their bounds
};

}  // namespace hw
