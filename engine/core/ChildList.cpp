#include "engine/core/ChildList.h"

#include <cstdint>
#include <cstring>

#include "engine/core/GameObject.h"

namespace hw {

namespace {

// Four floats or four ints in one register (SSE on desktops, NEON on phones).
typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Squared length of basis * (x, y, z), four children at a time. A single child goes through the
// same code, so it rounds exactly as it does in a walk.
F4 SquaredReach(const glm::mat3& m, F4 x, F4 y, F4 z) {
    const F4 dx = (m[0][0] * x + m[1][0] * y) + m[2][0] * z;
    const F4 dy = (m[0][1] * x + m[1][1] * y) + m[2][1] * z;
    const F4 dz = (m[0][2] * x + m[1][2] * y) + m[2][2] * z;
    return (dx * dx + dy * dy) + dz * dz;
}

float SquaredReach(const glm::mat3& m, Vec3 p) {
    return SquaredReach(m, F4{p.x}, F4{p.y}, F4{p.z})[0];
}

}  // namespace

void ChildList::PushBack(GameObject& child) {
    // Room freed at the front is taken back once it outgrows the children, which keeps the
    // buffer at most twice its size and a push constant time on average.
    if (front_ > 0 && front_ >= Size()) Compact();
    child.childSlot_ = objects_.size();
    objects_.push_back(&child);
    xs_.push_back(child.localPosition_.x);
    ys_.push_back(child.localPosition_.y);
    zs_.push_back(child.localPosition_.z);
}

void ChildList::Erase(GameObject& child) {
    farthestKept_ = false;
    const size_t slot = child.childSlot_;
    // A list emptied from one end (a group's re-lay) finds the children that leave next in cache.
    constexpr size_t kAhead = 4;
    if (slot + 1 == objects_.size() && slot >= front_ + kAhead)
        objects_[slot - kAhead]->PrefetchPlacement();
    else if (slot == front_ && slot + kAhead < objects_.size())
        objects_[slot + kAhead]->PrefetchPlacement();
    auto move = [this](size_t to, size_t from) {
        objects_[to] = objects_[from];
        xs_[to] = xs_[from];
        ys_[to] = ys_[from];
        zs_[to] = zs_[from];
        objects_[to]->childSlot_ = to;
    };
    if (slot - front_ < objects_.size() - 1 - slot) {
        // Nearer the front: the children before it move one slot back.
        for (size_t k = slot; k > front_; --k) move(k, k - 1);
        ++front_;
    } else {
        for (size_t k = slot; k + 1 < objects_.size(); ++k) move(k, k + 1);
        objects_.pop_back();
        xs_.pop_back();
        ys_.pop_back();
        zs_.pop_back();
    }
    if (Empty()) Clear();
}

void ChildList::Clear() {
    objects_.clear();
    xs_.clear();
    ys_.clear();
    zs_.clear();
    front_ = 0;
    farthestKept_ = false;
}

size_t ChildList::IndexOf(const GameObject& child) const {
    return child.childSlot_ - front_;
}

void ChildList::SetLocalPosition(const GameObject& child, Vec3 p) {
    const size_t slot = child.childSlot_;
    xs_[slot] = p.x;
    ys_[slot] = p.y;
    zs_[slot] = p.z;
    if (!farthestKept_ || slot >= farthestSeen_) return;  // not looked at yet
    const float q = SquaredReach(farthestBasis_, p);
    if (slot == farthestSlot_) {
        if (q >= farthestSquared_)
            farthestSquared_ = q;
        else
            farthestKept_ = false;  // moved inwards: another child may be farther now
    } else if (q > farthestSquared_ || (q == farthestSquared_ && slot < farthestSlot_)) {
        farthestSlot_ = slot;
        farthestSquared_ = q;
    }
}

ChildList::Farthest ChildList::FarthestBy(const glm::mat3& basis) const {
    if (Empty()) return {};
    if (!farthestKept_ || basis != farthestBasis_) {
        farthestKept_ = true;
        farthestBasis_ = basis;
        farthestSeen_ = front_;
        farthestSlot_ = front_;
        farthestSquared_ = -1;
    }
    if (farthestSeen_ < objects_.size()) Scan(farthestSeen_, objects_.size());
    farthestSeen_ = objects_.size();
    return {static_cast<int>(farthestSlot_ - front_), farthestSquared_};
}

void ChildList::Scan(size_t begin, size_t end) const {
    const glm::mat3& m = farthestBasis_;
    // Eight lanes, each keeping its farthest slot; a lane takes only a strictly farther one, so
    // each lane holds the first of its equals.
    F4 best[2] = {F4{} - 1, F4{} - 1};
    I4 at[2] = {I4{} - 1, I4{} - 1};
    I4 slot[2] = {I4{0, 1, 2, 3} + static_cast<int32_t>(begin),
                  I4{4, 5, 6, 7} + static_cast<int32_t>(begin)};
    size_t s = begin;
    for (; s + 8 <= end; s += 8) {
        for (int h = 0; h < 2; ++h) {
            const size_t k = s + 4 * static_cast<size_t>(h);
            const F4 q = SquaredReach(m, Load(&xs_[k]), Load(&ys_[k]), Load(&zs_[k]));
            const I4 farther = q > best[h];
            best[h] = farther ? q : best[h];
            at[h] = farther ? slot[h] : at[h];
            slot[h] += 8;
        }
    }
    // The lanes cover slots after the ones folded before, so they win only when strictly
    // farther; among lanes equally far, the lowest slot wins.
    float lanesBest = -1;
    size_t lanesSlot = 0;
    for (int h = 0; h < 2; ++h)
        for (int l = 0; l < 4; ++l) {
            if (at[h][l] < 0) continue;
            const size_t a = static_cast<size_t>(at[h][l]);
            if (best[h][l] > lanesBest || (best[h][l] == lanesBest && a < lanesSlot)) {
                lanesBest = best[h][l];
                lanesSlot = a;
            }
        }
    if (lanesBest > farthestSquared_) {
        farthestSquared_ = lanesBest;
        farthestSlot_ = lanesSlot;
    }
    for (; s < end; ++s) {
        const float q = SquaredReach(m, Vec3{xs_[s], ys_[s], zs_[s]});
        if (q > farthestSquared_) {
            farthestSquared_ = q;
            farthestSlot_ = s;
        }
    }
}

void ChildList::Compact() {
    const auto cut = [this](auto& v) {
        v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(front_));
    };
    cut(objects_);
    cut(xs_);
    cut(ys_);
    cut(zs_);
    front_ = 0;
    farthestKept_ = false;
    for (size_t k = 0; k < objects_.size(); ++k) objects_[k]->childSlot_ = k;
}

}  // namespace hw
