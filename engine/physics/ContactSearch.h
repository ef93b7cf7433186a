// The contact search: each step, the pairs of colliders touching around the bodies that changed
// since the last step, tested exactly (solids with hysteresis: they start touching closer than
// kContactOffset and keep touching until farther than kContactKeep; triggers touch when they
// overlap). A pair the table holds is marked seen; a new one is added to the table. It reads the
// bodies' trees of world bounds and keeps only scratch space of its own: the candidate bodies of
// the body being tested, the bodies of one collider near it and their bounds in its frame, and
// the world shapes of its colliders, each placed once. Part of the physics world (engine
// internal).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/BoundsTree.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/PhysicsBodies.h"

namespace hw {

class ContactSearch {
  public:
    // The trees hold the static and the mobile bodies by their world bounds (grown by
    // kTreeMargin); the pairs found go to `pairs`.
    ContactSearch(const BoundsTree& staticTree, const BoundsTree& mobileTree, PairTable& pairs)
        : staticTree_(staticTree), mobileTree_(mobileTree), pairs_(pairs) {}

    // Tests the colliders of each dirty body against those of the bodies near it (a pair of
    // dirty bodies once), in `step`.
    void Find(std::span<Body* const> dirty, uint64_t step);

  private:
    const Shape& WorldShape(const Body& b, const ColliderRecord& r, Shape& scratch);
    void TestNearSingles(Body& b);
    void TestBodies(Body& a, Body& b);
    void TestAgainst(Body& b, ColliderRecord& rs, Body& c);
    void TestPair(ColliderRecord& ra, const Shape& wa, ColliderRecord& rb, const Shape& wb);

    const BoundsTree& staticTree_;
    const BoundsTree& mobileTree_;
    PairTable& pairs_;
    uint64_t step_ = 0;
    std::vector<ColliderRecord*> hits_;
    std::vector<ColliderRecord*> nearRecords_;  // of the small body of a pair, near the large
    std::vector<Shape> nearShapes_;             // their world shapes
    std::vector<Aabb> pairBoxes_;               // and their bounds in the large body's frame
    std::vector<int> stack_;
    std::vector<Body*> candidates_;
    std::vector<Body*> nearBodies_;  // bodies of one collider near the body being tested
    std::vector<Aabb> nearBoxes_;    // their bounds in its frame
    BoundsTree::ManyScratch near_;
    std::vector<Shape> placed_;         // world shapes of the colliders of the body being tested
    std::vector<uint64_t> placedPass_;  // the pass that placed each
    uint64_t placePass_ = 0;
    const Body* placing_ = nullptr;  // the body whose colliders placed_ holds
};

}  // namespace hw
