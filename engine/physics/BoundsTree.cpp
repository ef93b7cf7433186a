#include "engine/physics/BoundsTree.h"

#include <algorithm>

namespace hw {

namespace {

Aabb Union(const Aabb& a, const Aabb& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// Half the surface area: the cost of a box in the insertion heuristic.
float Area(const Aabb& a) {
    const Vec3 d = a.max - a.min;
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

}  // namespace

int BoundsTree::Allocate() {
    if (free_ == kNone) {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    const int n = free_;
    free_ = At(n).parent;
    At(n) = Node{};
    return n;
}

void BoundsTree::Free(int node) {
    At(node).parent = free_;
    At(node).height = -1;
    free_ = node;
}

int BoundsTree::Insert(const Aabb& box, void* item) {
    const int leaf = Allocate();
    At(leaf).box = box;
    At(leaf).item = item;
    InsertLeaf(leaf);
    ++leaves_;
    ++placedSinceBuild_;
    return leaf;
}

int BoundsTree::AddLater(const Aabb& box, void* item) {
    const int leaf = Allocate();
    Node& n = At(leaf);
    n.box = box;
    n.item = item;
    n.height = kWaiting;
    n.parent = static_cast<int>(waiting_.size());
    waitingBox_ = waiting_.empty() ? box : Union(waitingBox_, box);
    waiting_.push_back(leaf);
    ++leaves_;
    return leaf;
}

void BoundsTree::StopWaiting(int leaf) {
    const size_t at = static_cast<size_t>(At(leaf).parent);
    const int last = waiting_.back();
    waiting_[at] = last;
    At(last).parent = static_cast<int>(at);
    waiting_.pop_back();
    At(leaf).height = 0;
    At(leaf).parent = kNone;
    BoundWaiting();
}

void BoundsTree::BoundWaiting() {
    if (waiting_.empty()) return;
    waitingBox_ = At(waiting_[0]).box;
    for (const int w : waiting_) waitingBox_ = Union(waitingBox_, At(w).box);
}

void BoundsTree::Settle() {
    if (waiting_.empty()) return;
    building_.clear();
    for (const int leaf : waiting_) {
        Node& n = At(leaf);
        n.height = 0;
        building_.push_back({n.box.min + n.box.max, leaf});
    }
    waiting_.clear();
    const int top = Build(building_.data(), static_cast<int>(building_.size()));
    if (root_ == kNone) {
        root_ = top;
        At(top).parent = kNone;
        return;
    }
    // Built from the top among themselves, they leave the overlap of one placement.
    InsertLeaf(top);
    ++placedSinceBuild_;
}

void BoundsTree::Remove(int leaf) {
    if (At(leaf).height == kWaiting)
        StopWaiting(leaf);
    else
        RemoveLeaf(leaf);
    Free(leaf);
    --leaves_;
}

void BoundsTree::Update(int leaf, const Aabb& box) {
    if (At(leaf).height == kWaiting) {
        At(leaf).box = box;
        BoundWaiting();
        return;
    }
    RemoveLeaf(leaf);
    At(leaf).box = box;
    InsertLeaf(leaf);
    ++placedSinceBuild_;
}

void BoundsTree::Tighten(size_t queries) {
    // The walk of a query grows with the overlap that one-at-a-time placements leave; a build
    // costs about one walk per leaf.
    if (placedSinceBuild_ == 0 ||
        static_cast<size_t>(placedSinceBuild_) * queries < 32 * static_cast<size_t>(leaves_))
        return;
    placedSinceBuild_ = 0;
    Rebuild();
}

void BoundsTree::Rebuild() {
    // The leaves keep their nodes (so their handles hold); every inner node is freed and made
    // again.
    building_.clear();
    for (const int leaf : waiting_) At(leaf).height = 0;
    waiting_.clear();
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.height == 0)
            building_.push_back({n.box.min + n.box.max, static_cast<int>(i)});
        else if (n.height > 0)
            Free(static_cast<int>(i));
    }
    if (building_.empty()) return;
    root_ = Build(building_.data(), static_cast<int>(building_.size()));
    At(root_).parent = kNone;
}

// Splits the leaves at the middle of the longest side of their centres' bounds, and answers the
// node over them.
int BoundsTree::Build(Building* leaves, int count) {
    if (count == 1) return leaves[0].leaf;
    Vec3 lo = leaves[0].centre2, hi = lo;
    for (int i = 1; i < count; ++i) {
        lo = glm::min(lo, leaves[i].centre2);
        hi = glm::max(hi, leaves[i].centre2);
    }
    const Vec3 d = hi - lo;
    const int axis = d.x >= d.y && d.x >= d.z ? 0 : (d.y >= d.z ? 1 : 2);
    const int half = count / 2;
    std::nth_element(
        leaves, leaves + half, leaves + count,
        [axis](const Building& a, const Building& b) { return a.centre2[axis] < b.centre2[axis]; });
    const int left = Build(leaves, half);
    const int right = Build(leaves + half, count - half);
    const int parent = Allocate();
    Node& p = At(parent);
    p.child[0] = left;
    p.child[1] = right;
    p.box = Union(At(left).box, At(right).box);
    p.height = 1 + std::max(At(left).height, At(right).height);
    At(left).parent = parent;
    At(right).parent = parent;
    return parent;
}

void BoundsTree::InsertLeaf(int leaf) {
    if (root_ == kNone) {
        root_ = leaf;
        At(leaf).parent = kNone;
        return;
    }
    // Walk down to the sibling whose pairing with the leaf adds the least area to the tree.
    const Aabb box = At(leaf).box;
    int index = root_;
    while (At(index).child[0] != kNone) {
        const Node& n = At(index);
        const float area = Area(n.box);
        const float combined = Area(Union(n.box, box));
        const float here = 2 * combined;                // a new parent of this node and the leaf
        const float inherited = 2 * (combined - area);  // what every deeper choice adds above
        float cost[2];
        for (int i = 0; i < 2; ++i) {
            const Node& c = At(n.child[i]);
            const float grown = Area(Union(c.box, box));
            cost[i] = (c.child[0] == kNone ? grown : grown - Area(c.box)) + inherited;
        }
        if (here < cost[0] && here < cost[1]) break;
        index = cost[0] <= cost[1] ? n.child[0] : n.child[1];
    }
    const int sibling = index;
    const int oldParent = At(sibling).parent;
    const int parent = Allocate();
    At(parent).parent = oldParent;
    At(parent).box = Union(box, At(sibling).box);
    At(parent).height = std::max(At(sibling).height, At(leaf).height) + 1;
    At(parent).child[0] = sibling;
    At(parent).child[1] = leaf;
    At(sibling).parent = parent;
    At(leaf).parent = parent;
    if (oldParent == kNone) {
        root_ = parent;
    } else {
        Node& op = At(oldParent);
        op.child[op.child[0] == sibling ? 0 : 1] = parent;
    }
    Refit(oldParent);
}

void BoundsTree::RemoveLeaf(int leaf) {
    if (leaf == root_) {
        root_ = kNone;
        return;
    }
    const int parent = At(leaf).parent;
    const int grand = At(parent).parent;
    const int sibling = At(parent).child[0] == leaf ? At(parent).child[1] : At(parent).child[0];
    Free(parent);
    At(sibling).parent = grand;
    if (grand == kNone) {
        root_ = sibling;
        return;
    }
    Node& g = At(grand);
    g.child[g.child[0] == parent ? 0 : 1] = sibling;
    Refit(grand);
}

void BoundsTree::Refit(int node) {
    while (node != kNone) {
        const int before = node;
        node = Balance(node);
        Node& n = At(node);
        const Node& a = At(n.child[0]);
        const Node& b = At(n.child[1]);
        const int height = 1 + std::max(a.height, b.height);
        const Aabb box = Union(a.box, b.box);
        // A node that keeps its place, box and height leaves everything above it as it was (and
        // balanced): the walk ends there.
        if (node == before && height == n.height && box.min == n.box.min && box.max == n.box.max)
            return;
        n.height = height;
        n.box = box;
        node = n.parent;
    }
}

// Rotates the taller grandchild up where one side of `node` is more than one level taller than
// the other; answers the node now in its place.
int BoundsTree::Balance(int iA) {
    Node& a = At(iA);
    if (a.child[0] == kNone || a.height < 2) return iA;
    const int iB = a.child[0], iC = a.child[1];
    const int diff = At(iC).height - At(iB).height;
    if (diff >= -1 && diff <= 1) return iA;
    // The taller child rises to A's place; A keeps the shorter child and one grandchild.
    const int up = diff > 1 ? iC : iB;    // the child that rises
    const int keep = diff > 1 ? iB : iC;  // the child A keeps
    const int slot = diff > 1 ? 1 : 0;    // A's child slot that the risen child held
    Node& u = At(up);
    const int iF = u.child[0], iG = u.child[1];
    u.child[0] = iA;
    u.parent = a.parent;
    a.parent = up;
    if (u.parent == kNone) {
        root_ = up;
    } else {
        Node& p = At(u.parent);
        p.child[p.child[0] == iA ? 0 : 1] = up;
    }
    // The taller grandchild stays with the risen node; the other goes down to A.
    const bool fTaller = At(iF).height > At(iG).height;
    const int stays = fTaller ? iF : iG;
    const int moves = fTaller ? iG : iF;
    u.child[1] = stays;
    a.child[slot] = moves;
    At(moves).parent = iA;
    a.box = Union(At(keep).box, At(moves).box);
    a.height = 1 + std::max(At(keep).height, At(moves).height);
    u.box = Union(a.box, At(stays).box);
    u.height = 1 + std::max(a.height, At(stays).height);
    return up;
}

}  // namespace hw
