// A tree of bounding boxes over items (colliders of a body, or bodies of the world) for overlap
// and ray queries. Leaves are inserted and removed one at a time; rotations keep the tree
// balanced as it changes, so a group that grows by one collider per step never needs a rebuild.
// Nodes live in one array and are reused, so changes allocate nothing once the tree has grown.
// Used by the physics world while it syncs with the scene and finds contacts.
#pragma once

#include <cstdint>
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
    void Remove(int leaf);
    void Update(int leaf, const Aabb& box);

    bool Empty() const { return root_ == kNone; }
    int LeafCount() const { return leaves_; }
    const Aabb& RootBounds() const { return nodes_[static_cast<size_t>(root_)].box; }
    const Aabb& Bounds(int leaf) const { return nodes_[static_cast<size_t>(leaf)].box; }

    // Calls visit(item) for every leaf whose box overlaps `box`.
    template <class T, class F>
    void Query(const Aabb& box, std::vector<int>& stack, F&& visit) const {
        Traverse([&box](const Aabb& b) { return Overlaps(b, box); }, stack,
                 [&visit](void* item) { visit(static_cast<T*>(item)); });
    }

    // Calls visit(item) for every leaf whose box and all boxes above it pass `enter(box)`. The
    // test is read again after each visit, so a ray can shorten as it finds hits.
    template <class Enter, class F>
    void Traverse(Enter&& enter, std::vector<int>& stack, F&& visit) const {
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
    struct Node {
        Aabb box;
        void* item = nullptr;
        int parent = kNone;  // the next free node while on the free list
        int child[2] = {kNone, kNone};
        int height = 0;  // 0 for a leaf
    };

    int Allocate();
    void Free(int node);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    // Walks from `node` up to the root, balancing and refitting boxes and heights.
    void Refit(int node);
    int Balance(int node);
    Node& At(int i) { return nodes_[static_cast<size_t>(i)]; }

    std::vector<Node> nodes_;
    int root_ = kNone;
    int free_ = kNone;
    int leaves_ = 0;
};

}  // namespace hw
