// The R-tree of the collision index: splits, removal with re-insertion, and search results that
// agree with a plain scan after any sequence of inserts and removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/collision_rtree.h"

namespace {

// The tree never reads its data: small integers stand in for instances.
CInstance* Item(intptr_t n) { return (CInstance*)(n * 16); }

std::set<CInstance*> Found(const RTree& tree, const RTreeRect& r) {
    std::set<CInstance*> out;
    tree.Search(r, [](CInstance* i, void* c) { ((std::set<CInstance*>*)c)->insert(i); return true; }, &out);
    return out;
}

// Every node but the root holds 2 to 6 branches, leaves sit at level 0, each branch's rectangle
// covers its child exactly, and the areas kept beside the rectangles are theirs.
void CheckNode(const RTreeNode* node, bool root, int* entries) {
    EXPECT_LE(node->count, RTREE_MAX_BRANCHES);
    if (!root) {
        EXPECT_GE(node->count, RTREE_MIN_BRANCHES) << "level " << node->level;
    }
    for (int i = 0; i < node->count; ++i) {
        RTreeRect r = node->Rect(i);
        EXPECT_EQ(node->area[i], (float)((int64_t)r.maxX - r.minX) * (float)((int64_t)r.maxY - r.minY));
    }
    if (node->level == 0) {
        *entries += node->count;
        return;
    }
    for (int i = 0; i < node->count; ++i) {
        const RTreeNode* child = node->slot[i].child;
        EXPECT_EQ(child->level, node->level - 1);
        RTreeRect c = child->Rect(0);
        for (int k = 1; k < child->count; ++k) {
            const RTreeRect& b = child->Rect(k);
            c = {std::min(c.minX, b.minX), std::min(c.minY, b.minY), std::max(c.maxX, b.maxX), std::max(c.maxY, b.maxY)};
        }
        EXPECT_TRUE(c == node->Rect(i)) << "cover of a branch at level " << node->level;
        CheckNode(child, false, entries);
    }
}

// The tree written out depth first: levels, rectangles and entries, not node addresses.
std::string Shape(const RTreeNode* node) {
    std::string out = "[" + std::to_string(node->level);
    for (int i = 0; i < node->count; ++i) {
        const RTreeRect& r = node->Rect(i);
        out += " " + std::to_string(r.minX) + "," + std::to_string(r.minY) + "," + std::to_string(r.maxX) + "," +
               std::to_string(r.maxY);
        out += node->level > 0 ? Shape(node->slot[i].child) : "#" + std::to_string((intptr_t)node->slot[i].data / 16);
    }
    return out + "]";
}

}  // namespace

TEST(RTree, SeventhEntrySplitsTheRootLeaf) {
    RTree tree;
    for (int i = 0; i < 6; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, Item(i + 1));
    EXPECT_EQ(tree.RootLevel(), 0);
    EXPECT_EQ(tree.Root()->count, 6);
    tree.Insert({60, 0, 65, 5}, Item(7));
    ASSERT_EQ(tree.RootLevel(), 1);
    ASSERT_EQ(tree.Root()->count, 2);
    int entries = 0;
    CheckNode(tree.Root(), true, &entries);
    EXPECT_EQ(entries, 7);
    for (int k = 0; k < 2; ++k) EXPECT_GE(tree.Root()->slot[k].child->count, 2);
    RTreeRect cover = tree.Cover();
    EXPECT_TRUE((cover == RTreeRect{0, 0, 65, 5}));
}

TEST(RTree, SearchCountsTouchingBoxesAndStopsWhenAsked) {
    RTree tree;
    tree.Insert({0, 0, 9, 9}, Item(1));
    tree.Insert({10, 0, 19, 9}, Item(2));
    tree.Insert({30, 30, 39, 39}, Item(3));
    struct Case { RTreeRect query; std::set<CInstance*> expected; };
    const Case cases[] = {
        {{9, 9, 9, 9}, {Item(1)}},                 // a corner pixel is inside
        {{9, 0, 10, 0}, {Item(1), Item(2)}},       // both bounds inclusive
        {{20, 10, 29, 29}, {}},                    // the gap between boxes
        {{39, 39, 50, 50}, {Item(3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(tree, c.query), c.expected) << c.query.minX << "," << c.query.minY;
    int visits = 0;
    int hits = tree.Search({0, 0, 100, 100}, [](CInstance*, void* n) { return ++*(int*)n < 2; }, &visits);
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(hits, 2);
}

TEST(RTree, RemovalReinsertsUnderfilledNodesAndShrinksTheRoot) {
    RTree tree;
    // Two well separated clusters: the split puts each in its own leaf.
    for (int i = 0; i < 4; ++i) tree.Insert({i * 2, 0, i * 2 + 1, 10}, Item(i + 1));
    for (int i = 0; i < 3; ++i) tree.Insert({1000 + i * 2, 0, 1000 + i * 2 + 1, 10}, Item(i + 11));
    ASSERT_EQ(tree.RootLevel(), 1);
    for (int k = 0; k < 2; ++k) {
        const RTreeNode* leaf = tree.Root()->slot[k].child;
        EXPECT_EQ(leaf->count, leaf->Rect(0).minX < 1000 ? 4 : 3);
    }
    // Leaving one entry in the right-hand leaf re-inserts it into the other leaf; the root is
    // then an inner node with one child and gives way to that child.
    EXPECT_TRUE(tree.Remove({1000, 0, 1001, 10}, Item(11)));
    EXPECT_EQ(tree.RootLevel(), 1);
    EXPECT_TRUE(tree.Remove({1002, 0, 1003, 10}, Item(12)));
    EXPECT_EQ(tree.RootLevel(), 0);
    EXPECT_EQ(tree.Root()->count, 5);
    EXPECT_EQ(Found(tree, {1004, 0, 1004, 0}), (std::set<CInstance*>{Item(13)}));
}

TEST(RTree, RemovalLooksOnlyUnderBranchesMeetingTheRectangle) {
    RTree tree;
    for (int i = 0; i < 40; ++i) tree.Insert({i * 100, 0, i * 100 + 9, 9}, Item(i + 1));
    ASSERT_GT(tree.RootLevel(), 0);
    // Entry 1 lies at x 0..9: a rectangle elsewhere does not reach its leaf, while any rectangle
    // reaching the leaf finds it by its data.
    EXPECT_FALSE(tree.Remove({2000, 0, 2050, 9}, Item(1)));
    EXPECT_TRUE(tree.Remove({5, 5, 5, 5}, Item(1)));
    EXPECT_FALSE(tree.Remove(tree.Cover(), Item(1)));
    EXPECT_EQ(Found(tree, tree.Cover()).size(), 39u);
}

TEST(RTree, RandomInsertsAndRemovesAgreeWithAScan) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> pos(0, 999), size(0, 40);
    RTree tree(16);   // small blocks, so the pool grows and reuses released nodes
    RTree exact;      // the same operations, removing by the entries' own rectangles
    std::map<CInstance*, RTreeRect> live;
    intptr_t next = 1;
    for (int step = 0; step < 6000; ++step) {
        bool insert = live.size() < 50 || rng() % 3 != 0;
        if (insert) {
            int x = pos(rng), y = pos(rng);
            RTreeRect r{x, y, x + size(rng), y + size(rng)};
            tree.Insert(r, Item(next));
            exact.Insert(r, Item(next));
            live[Item(next++)] = r;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            ASSERT_TRUE(tree.Remove(it->second, it->first)) << "step " << step;
            ASSERT_TRUE(exact.RemoveExact(it->second, it->first)) << "step " << step;
            live.erase(it);
        }
        if (step % 500 == 499 || step < 200) {
            int entries = 0;
            CheckNode(tree.Root(), true, &entries);
            ASSERT_EQ(entries, (int)live.size()) << "step " << step;
            ASSERT_EQ(Shape(tree.Root()), Shape(exact.Root())) << "step " << step;
            for (int q = 0; q < 40; ++q) {
                int x = pos(rng), y = pos(rng);
                RTreeRect query{x, y, x + size(rng) * 3, y + size(rng) * 3};
                std::set<CInstance*> expected;
                for (auto& [item, r] : live)
                    if (r.maxX >= query.minX && query.maxX >= r.minX && r.maxY >= query.minY && query.maxY >= r.minY)
                        expected.insert(item);
                ASSERT_EQ(Found(tree, query), expected) << "step " << step;
            }
        }
    }
}

TEST(RTree, LineSearchFindsTheBoxesTheSegmentCrosses) {
    RTree tree;
    tree.Insert({0, 0, 9, 9}, Item(1));       // on the diagonal
    tree.Insert({20, 20, 29, 29}, Item(2));   // on the diagonal, further on
    tree.Insert({0, 20, 9, 29}, Item(3));     // off to the side
    tree.Insert({40, 0, 49, 9}, Item(4));     // beyond the segment's end
    auto along = [&](double x1, double y1, double x2, double y2) {
        std::set<CInstance*> out;
        tree.SearchLine(x1, y1, x2, y2, [](CInstance* i, void* c) { ((std::set<CInstance*>*)c)->insert(i); return true; }, &out);
        return out;
    };
    EXPECT_EQ(along(0, 0, 30, 30), (std::set<CInstance*>{Item(1), Item(2)}));
    EXPECT_EQ(along(30, 30, 0, 0), (std::set<CInstance*>{Item(1), Item(2)}));   // end points in either order
    EXPECT_EQ(along(5, 25, 5, 25), (std::set<CInstance*>{Item(3)}));             // a single point
    EXPECT_EQ(along(0, 15, 35, 15), (std::set<CInstance*>{}));                    // through the gap
}

// Searches test eight branches at once where the processor can, four in the plain way: the same
// entries in the same order, and the same count where a visit stops the walk, over a tree that
// entries join, leave and move about in (as the collision index's moving instances do), with
// boxes at the ends of the integer range among them.
TEST(RTree, WideSearchesFindWhatThePlainSearchFinds) {
    std::mt19937 rng(99);
    RTree tree(16);
    std::vector<std::pair<CInstance*, RTreeRect>> live;
    intptr_t next = 1;
    auto randomRect = [&](int spread) {
        if (rng() % 200 == 0)
            return RTreeRect{INT32_MIN, INT32_MIN + (int)(rng() % 5), INT32_MAX - (int)(rng() % 5), INT32_MAX};
        int x = (int)(rng() % spread), y = (int)(rng() % spread);
        return RTreeRect{x, y, x + (int)(rng() % 30), y + (int)(rng() % 30)};
    };
    struct Walk {
        std::vector<CInstance*> met;
        size_t stopAfter;
    };
    auto visit = [](CInstance* i, void* c) {
        Walk& w = *(Walk*)c;
        w.met.push_back(i);
        return w.met.size() < w.stopAfter;
    };
    int compared = 0, nonEmpty = 0;
    for (int step = 0; step < 8000; ++step) {
        const unsigned op = rng() % 100;
        const int spread = step % 3000 < 1500 ? 400 : 2000;
        if (live.size() < 20 || op < 30) {
            RTreeRect r = randomRect(spread);
            tree.Insert(r, Item(next));
            live.push_back({Item(next++), r});
        } else if (op < 80) {
            size_t k = rng() % live.size();
            auto& [data, r] = live[k];
            ASSERT_TRUE(tree.RemoveExact(r, data)) << "step " << step;
            if (rng() % 4 == 0) {
                live.erase(live.begin() + (long)k);
            } else {
                const int dx = (int)(rng() % 7) - 3, dy = (int)(rng() % 7) - 3;
                if (r.minX > 0) r = {r.minX + dx, r.minY + dy, r.maxX + dx, r.maxY + dy};
                tree.Insert(r, data);
            }
        } else {
            RTreeRect q = randomRect(spread);
            if (rng() % 3 == 0 && q.minX > 0) q = {q.minX - 60, q.minY - 60, q.maxX + 60, q.maxY + 60};
            const size_t stopAfter = rng() % 2 ? SIZE_MAX : 1 + rng() % 4;
            Walk wide{{}, stopAfter}, plain{{}, stopAfter};
            tree.SetWideSearch(true);
            const int a = tree.Search(q, visit, &wide);
            tree.SetWideSearch(false);
            const int b = tree.Search(q, visit, &plain);
            ASSERT_EQ(a, b) << "step " << step;
            ASSERT_EQ(wide.met, plain.met) << "step " << step;
            ++compared;
            nonEmpty += !plain.met.empty();
        }
    }
    EXPECT_GT(nonEmpty, compared / 4);
}
