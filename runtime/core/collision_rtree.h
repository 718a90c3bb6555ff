// The R-tree behind the collision index: instance boxes in nodes of 2 to 6 branches, split
// quadratically, with removal that re-inserts the branches of under-filled nodes.
#pragma once
#include <cstdint>

struct CInstance;

// Both bounds inclusive.
struct RTreeRect {
    int32_t minX, minY, maxX, maxY;
    bool operator==(const RTreeRect& o) const {
        return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY;
    }
};

constexpr int RTREE_MAX_BRANCHES = 6;
constexpr int RTREE_MIN_BRANCHES = 2;

struct RTreeNode;
struct RTreeBranch {
    RTreeRect rect;
    RTreeNode* child;   // inner nodes
    CInstance* data;    // leaves
};
// A node keeps each edge of its branches' rectangles in a row of its own, eight wide, so one
// search step tests every branch at once; the area of each rectangle is kept beside it for the
// choice of a branch on insertion.
constexpr int RTREE_LANES = 8;
struct RTreeNode {
    int32_t count;
    int32_t level;   // 0 for a leaf; -1 just taken from the pool
    int32_t minX[RTREE_LANES], minY[RTREE_LANES], maxX[RTREE_LANES], maxY[RTREE_LANES];
    float area[RTREE_LANES];
    union {
        RTreeNode* child;   // inner nodes
        CInstance* data;    // leaves
    } slot[RTREE_MAX_BRANCHES];

    RTreeRect Rect(int i) const { return {minX[i], minY[i], maxX[i], maxY[i]}; }
    void SetRect(int i, const RTreeRect& r) {
        minX[i] = r.minX;
        minY[i] = r.minY;
        maxX[i] = r.maxX;
        maxY[i] = r.maxY;
        // Widths are taken in 64 bits: edges at opposite ends of the integer range would overflow.
        area[i] = (float)((int64_t)r.maxX - r.minX) * (float)((int64_t)r.maxY - r.minY);
    }
    RTreeBranch Branch(int i) const { return {Rect(i), level > 0 ? slot[i].child : nullptr, level > 0 ? nullptr : slot[i].data}; }
    void SetBranch(int i, const RTreeBranch& b) {
        SetRect(i, b.rect);
        if (level > 0) slot[i].child = b.child; else slot[i].data = b.data;
    }
};

// Nodes come from blocks with a free list of released ones, so the tree rarely allocates. A node
// is handed out empty; what its lanes past its count hold is never read.
class RTreeNodePool {
public:
    explicit RTreeNodePool(int nodesPerBlock);
    ~RTreeNodePool();
    RTreeNodePool(const RTreeNodePool&) = delete;
    RTreeNodePool& operator=(const RTreeNodePool&) = delete;
    RTreeNode* Take();
    void Release(RTreeNode* node);
    // Every node back, the first block kept for the next ones.
    void Reset();
    int BlockCount() const { return blockCount_; }

private:
    struct FreeNode { FreeNode* next; };
    int nodesPerBlock_;
    int usedInNewest_ = 0;
    RTreeNode** blocks_ = nullptr;
    int blockCount_ = 0;
    FreeNode* free_ = nullptr;
};

// A visit function returns false to stop the walk.
typedef bool (*RTreeVisit)(CInstance* inst, void* context);

class RTree {
public:
    explicit RTree(int nodesPerBlock = 1024);
    virtual ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    // Empties the tree in place, keeping its first block of nodes.
    void Clear();
    void Insert(const RTreeRect& rect, CInstance* data);
    // Finds the entry by its data in the leaves under rect; true when it was there.
    bool Remove(const RTreeRect& rect, CInstance* data);
    // The same for rect being the very rectangle the entry was inserted with: the tree comes out
    // as Remove leaves it, reached through fewer nodes. False when the entry is not under rect.
    bool RemoveExact(const RTreeRect& rect, CInstance* data);
    // Visits every entry whose rectangle meets rect (touching counts); returns the entries met
    // up to the one whose visit stopped the walk.
    int Search(const RTreeRect& rect, RTreeVisit visit, void* context) const;
    // Visits the entries along a segment; returns the number visited.
    int SearchLine(double x1, double y1, double x2, double y2, RTreeVisit visit, void* context) const;
    // The cover of the root (all zero for an empty tree).
    RTreeRect Cover() const;
    const RTreeNode* Root() const { return root_; }
    int RootLevel() const { return root_->level; }
    // Off: searches test a node's branches four at a time even where the processor has eight-wide
    // vectors (the same entries in the same order; for comparing the two).
    void SetWideSearch(bool on) { wideSearch_ = on; }

private:
    bool InsertBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode, int level);
    bool AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode);
    void SplitNode(RTreeNode* node, const RTreeBranch& branch, RTreeNode** newNode);
    void InsertAtLevel(const RTreeBranch& branch, int level);
    // Under-filled nodes met on the way down: at most one a level.
    struct RemovalList {
        RTreeNode* nodes[32];
        int count;
    };
    bool RemoveFrom(const RTreeRect& rect, CInstance* data, RTreeNode* node, bool exact, RemovalList* removed);
    bool RemoveWith(const RTreeRect& rect, CInstance* data, bool exact);
    void FreeNode(RTreeNode* node);

    RTreeNodePool pool_;
    RTreeNode* root_;
    bool wideSearch_ = true;
};
