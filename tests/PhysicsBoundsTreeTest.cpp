// The bounds tree behind bodies and contacts: after any sequence of insertions, moves and
// removals a query finds exactly the leaves whose boxes overlap it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/BoundsTree.h"

namespace hw {
namespace {

struct Item {
    Aabb box;
    int leaf = BoundsTree::kNone;
};

Aabb BoxAt(float x, float z, float half) {
    return {{x - half, -half, z - half}, {x + half, half, z + half}};
}

std::vector<Item*> Found(const BoundsTree& tree, const Aabb& box) {
    std::vector<int> stack;
    std::vector<Item*> out;
    tree.Query<Item>(box, stack, [&out](Item* i) { out.push_back(i); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Item*> Expected(std::vector<Item>& items, const Aabb& box) {
    std::vector<Item*> out;
    for (Item& i : items)
        if (i.leaf != BoundsTree::kNone && Overlaps(i.box, box)) out.push_back(&i);
    std::sort(out.begin(), out.end());
    return out;
}

// Leaves arrive in a sweep along z (as members join a group moving forward), some move and some
// leave; every query agrees with a brute-force scan.
TEST(BoundsTree, QueriesMatchAScanThroughInsertMoveAndRemove) {
    uint64_t seed = 7;
    auto unit = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(seed >> 40) / 16777216.0f;
    };
    std::vector<Item> items(2000);
    BoundsTree tree;
    auto check = [&] {
        for (int q = 0; q < 50; ++q) {
            const Aabb box = BoxAt(-4 + 8 * unit(), 400 * unit(), 3 * unit());
            ASSERT_EQ(Found(tree, box), Expected(items, box));
        }
    };
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].box = BoxAt(-4 + 8 * unit(), 0.2f * static_cast<float>(i), 0.5f);
        items[i].leaf = tree.Insert(items[i].box, &items[i]);
    }
    EXPECT_EQ(tree.LeafCount(), 2000);
    check();
    for (size_t i = 0; i < items.size(); i += 3) {
        items[i].box = BoxAt(-4 + 8 * unit(), 400 * unit(), 0.5f);
        tree.Update(items[i].leaf, items[i].box);
    }
    check();
    for (size_t i = 0; i < items.size(); i += 2) {
        tree.Remove(items[i].leaf);
        items[i].leaf = BoundsTree::kNone;
    }
    EXPECT_EQ(tree.LeafCount(), 1000);
    check();
    // Freed nodes are reused by later insertions.
    for (size_t i = 0; i < items.size(); i += 2)
        items[i].leaf = tree.Insert(items[i].box, &items[i]);
    check();
    for (Item& i : items) tree.Remove(i.leaf);
    EXPECT_TRUE(tree.Empty());
}

// Leaves that arrive ring by ring (members joining a formation), then the tree built again from
// the top: many boxes asked at once find what each finds alone, before and after, and the old
// handles still move and remove their leaves.
TEST(BoundsTree, ManyQueriesAtOnceAndATightenedTreeMatchAScan) {
    std::vector<Item> items(300);
    BoundsTree tree;
    for (size_t k = 0; k < items.size(); ++k) {
        int r = 1;
        while (static_cast<int>(k) >= 3 * r * (r + 1)) ++r;
        const float angle = 2 * kPi * static_cast<float>(static_cast<int>(k) - 3 * r * (r - 1)) /
                            (6.0f * static_cast<float>(r));
        items[k].box = BoxAt(r * std::cos(angle), r * std::sin(angle), 0.5f);
        items[k].leaf = tree.Insert(items[k].box, &items[k]);
    }
    std::vector<Aabb> boxes;
    for (int q = 0; q < 200; ++q)
        boxes.push_back(BoxAt(-11 + 0.11f * static_cast<float>(q),
                              8 - 0.08f * static_cast<float>(q),
                              0.3f + 0.01f * static_cast<float>(q % 50)));
    BoundsTree::ManyScratch scratch;
    auto check = [&] {
        std::vector<std::vector<Item*>> found(boxes.size());
        tree.QueryMany<Item>(boxes, scratch, [&](Item* i, std::span<const uint32_t> near) {
            for (const uint32_t q : near) found[q].push_back(i);
        });
        for (size_t q = 0; q < boxes.size(); ++q) {
            std::sort(found[q].begin(), found[q].end());
            ASSERT_EQ(found[q], Expected(items, boxes[q])) << q;
            ASSERT_EQ(Found(tree, boxes[q]), Expected(items, boxes[q])) << q;
        }
    };
    check();
    tree.Tighten(boxes.size());
    check();
    for (size_t i = 0; i < items.size(); i += 3) {
        items[i].box = BoxAt(static_cast<float>(i % 7), static_cast<float>(i % 5), 0.5f);
        tree.Update(items[i].leaf, items[i].box);
    }
    for (size_t i = 1; i < items.size(); i += 3) {
        tree.Remove(items[i].leaf);
        items[i].leaf = BoundsTree::kNone;
    }
    check();
    EXPECT_EQ(tree.LeafCount(), 200);
}

// Leaves added for later, a few at a time (a step's joins to a group): while they wait, queries
// one at a time and many at once find them, the root bounds cover them, and they move and leave
// like placed ones; settled in batches (the first into an empty tree) and built again from the
// top, the tree still agrees with a scan.
TEST(BoundsTree, LeavesAddedForLaterAreFoundWhileTheyWaitAndOnceSettled) {
    std::vector<Item> items(400);
    BoundsTree tree;
    BoundsTree::ManyScratch scratch;
    std::vector<Aabb> boxes;
    for (int q = 0; q < 60; ++q)
        boxes.push_back(BoxAt(-4 + 0.13f * static_cast<float>(q), 1.5f * static_cast<float>(q),
                              0.4f + 0.05f * static_cast<float>(q % 9)));
    auto check = [&] {
        std::vector<std::vector<Item*>> found(boxes.size());
        tree.QueryMany<Item>(boxes, scratch, [&](Item* i, std::span<const uint32_t> near) {
            for (const uint32_t q : near) found[q].push_back(i);
        });
        Aabb all{Vec3(1e9f), Vec3(-1e9f)};
        for (const Item& i : items)
            if (i.leaf != BoundsTree::kNone)
                all = {glm::min(all.min, i.box.min), glm::max(all.max, i.box.max)};
        ASSERT_EQ(tree.RootBounds().min, all.min);
        ASSERT_EQ(tree.RootBounds().max, all.max);
        for (size_t q = 0; q < boxes.size(); ++q) {
            std::sort(found[q].begin(), found[q].end());
            ASSERT_EQ(found[q], Expected(items, boxes[q])) << q;
            ASSERT_EQ(Found(tree, boxes[q]), Expected(items, boxes[q])) << q;
        }
    };
    for (size_t begin = 0; begin < items.size(); begin += 40) {
        for (size_t i = begin; i < begin + 40; ++i) {
            items[i].box = BoxAt(static_cast<float>(i % 9) - 4, 0.2f * static_cast<float>(i), 0.5f);
            items[i].leaf = tree.AddLater(items[i].box, &items[i]);
        }
        EXPECT_FALSE(tree.Settled());
        // One waiting leaf moves, one leaves, and so does one placed before.
        items[begin + 3].box = BoxAt(0, 100 - 0.1f * static_cast<float>(begin), 0.5f);
        tree.Update(items[begin + 3].leaf, items[begin + 3].box);
        tree.Remove(items[begin + 39].leaf);
        items[begin + 39].leaf = BoundsTree::kNone;
        if (begin > 0) {
            tree.Remove(items[begin - 20].leaf);
            items[begin - 20].leaf = BoundsTree::kNone;
        }
        check();
        tree.Settle();
        EXPECT_TRUE(tree.Settled());
        check();
    }
    for (Item& i : items)
        if (i.leaf == BoundsTree::kNone) i.leaf = tree.AddLater(i.box, &i);
    tree.Tighten(100000);
    EXPECT_TRUE(tree.Settled());
    check();
    for (Item& i : items)
        if (i.leaf != BoundsTree::kNone) tree.Remove(i.leaf);
    EXPECT_TRUE(tree.Empty());
}

}  // namespace
}  // namespace hw
