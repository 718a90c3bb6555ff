#include "core/collision_rtree.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"

namespace {

// Widths are taken in 64 bits: two edges at opposite ends of the integer range would overflow.
inline float Area(const RTreeRect& r) {
    return (float)((int64_t)r.maxX - r.minX) * (float)((int64_t)r.maxY - r.minY);
}

inline RTreeRect Combine(const RTreeRect& a, const RTreeRect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// Branch-free: the four comparisons are cheaper than the jumps between them.
inline bool Overlap(const RTreeRect& a, const RTreeRect& b) {
    return (a.maxX >= b.minX) & (b.maxX >= a.minX) & (a.maxY >= b.minY) & (b.maxY >= a.minY);
}

RTreeRect NodeCover(const RTreeNode* node) {
    if (node->count == 0) return {0, 0, 0, 0};
    RTreeRect r = node->rect[0];
    for (int i = 1; i < node->count; ++i) r = Combine(r, node->rect[i]);
    return r;
}

// The branch whose rectangle grows least to take rect; ties go to the smaller area.
int PickBranch(const RTreeRect& rect, const RTreeNode* node) {
    int best = 0;
    float bestIncrease = 0, bestArea = 0;
    for (int i = 0; i < node->count; ++i) {
        const RTreeRect& cur = node->rect[i];
        float area = Area(cur);
        float increase = Area(Combine(rect, cur)) - area;
        if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
            best = i;
            bestIncrease = increase;
            bestArea = area;
        }
    }
    return best;
}

// Removing moves the last branch into the hole: branch order is not kept.
inline void DisconnectBranch(RTreeNode* node, int index) {
    node->rect[index] = node->rect[node->count - 1];
    node->slot[index] = node->slot[node->count - 1];
    --node->count;
}

struct Segment {
    double x1, y1, x2, y2;
};

// Whether the segment (ordered so that x1 <= x2) meets the box: its column range first, then the
// rows the segment spans once clipped to the box's columns.
bool SegmentMeets(const Segment& s, const RTreeRect& r) {
    double left = r.minX, right = r.maxX, top = r.minY, bottom = r.maxY;
    if (!(s.x1 < right + 1) || !(s.x2 >= left)) return false;
    if (!(std::min(s.y1, s.y2) < bottom + 1) || !(top <= std::max(s.y1, s.y2))) return false;
    double ya = s.x1 >= left ? s.y1 : s.y1 + (s.y2 - s.y1 + 1) / (s.x2 - s.x1 + 1) * (left - s.x1);
    double yb = s.y2;
    if (s.x2 > right) yb += (yb - ya + 1) / (s.x2 - std::max(left, s.x1) + 1) * (right - s.x2);
    if (ya < top && yb < top) return false;
    if (ya >= bottom + 1 && yb >= bottom + 1) return false;
    return true;
}

int SearchLineNode(const RTreeNode* node, const Segment& s, RTreeVisit visit, void* context, bool* stopped) {
    int hits = 0;
    for (int i = 0; i < node->count; ++i) {
        if (!SegmentMeets(s, node->rect[i])) continue;
        if (node->level > 0) {
            hits += SearchLineNode(node->slot[i].child, s, visit, context, stopped);
        } else {
            ++hits;
            if (visit && !visit(node->slot[i].data, context)) *stopped = true;
        }
        if (*stopped) return hits;
    }
    return hits;
}

}  // namespace

// --- node pool ---

RTreeNodePool::RTreeNodePool(int nodesPerBlock) : nodesPerBlock_(nodesPerBlock > 0 ? nodesPerBlock : 1) {
    blocks_ = (RTreeNode**)MemoryManager_Alloc(sizeof(RTreeNode*), __FILE__, __LINE__, true);
    blocks_[0] = (RTreeNode*)MemoryManager_Alloc(sizeof(RTreeNode) * (size_t)nodesPerBlock_, __FILE__, __LINE__, true);
    blockCount_ = 1;
}

RTreeNodePool::~RTreeNodePool() {
    for (int i = 0; i < blockCount_; ++i) MemoryManager_Free(blocks_[i]);
    MemoryManager_Free(blocks_);
}

RTreeNode* RTreeNodePool::Take() {
    RTreeNode* node;
    if (free_) {
        node = (RTreeNode*)free_;
        free_ = free_->next;
    } else {
        if (usedInNewest_ == nodesPerBlock_) {
            blocks_ = (RTreeNode**)MemoryManager_ReAlloc(blocks_, sizeof(RTreeNode*) * (size_t)(blockCount_ + 1),
                                                         __FILE__, __LINE__);
            blocks_[blockCount_++] = (RTreeNode*)MemoryManager_Alloc(sizeof(RTreeNode) * (size_t)nodesPerBlock_,
                                                                     __FILE__, __LINE__, true);
            usedInNewest_ = 0;
        }
        node = &blocks_[blockCount_ - 1][usedInNewest_++];
    }
    node->count = 0;
    node->level = -1;
    return node;
}

void RTreeNodePool::Release(RTreeNode* node) {
    FreeNode* f = (FreeNode*)node;
    f->next = free_;
    free_ = f;
}

// --- tree ---

RTree::RTree(int nodesPerBlock) : pool_(nodesPerBlock) {
    root_ = pool_.Take();
    root_->level = 0;
}

RTree::~RTree() = default;

void RTree::FreeNode(RTreeNode* node) { pool_.Release(node); }

RTreeRect RTree::Cover() const { return NodeCover(root_); }

bool RTree::AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode) {
    if (node->count < RTREE_MAX_BRANCHES) {
        node->SetBranch(node->count++, branch);
        return false;
    }
    SplitNode(node, branch, newNode);
    return true;
}

void RTree::SplitNode(RTreeNode* node, const RTreeBranch& extra, RTreeNode** newNode) {
    constexpr int kTotal = RTREE_MAX_BRANCHES + 1;
    constexpr int kLimit = kTotal - RTREE_MIN_BRANCHES;
    RTreeBranch buf[kTotal];
    for (int i = 0; i < RTREE_MAX_BRANCHES; ++i) buf[i] = node->Branch(i);
    buf[RTREE_MAX_BRANCHES] = extra;
    float areas[kTotal];
    for (int i = 0; i < kTotal; ++i) areas[i] = Area(buf[i].rect);
    int level = node->level;
    node->count = 0;

    // Seeds: the pair that would waste the most area together.
    int seed0 = 0, seed1 = 1;
    bool first = true;
    float worst = 0;
    for (int i = 0; i < kTotal - 1; ++i)
        for (int j = i + 1; j < kTotal; ++j) {
            float waste = Area(Combine(buf[i].rect, buf[j].rect)) - areas[i] - areas[j];
            if (first || waste > worst) {
                worst = waste;
                seed0 = i;
                seed1 = j;
                first = false;
            }
        }

    int group[kTotal];
    for (int& g : group) g = -1;
    int count[2] = {0, 0};
    RTreeRect cover[2];
    float area[2];
    auto place = [&](int i, int g) {
        group[i] = g;
        cover[g] = count[g] ? Combine(buf[i].rect, cover[g]) : buf[i].rect;
        area[g] = Area(cover[g]);
        ++count[g];
    };
    place(seed0, 0);
    place(seed1, 1);

    while (count[0] + count[1] < kTotal && count[0] < kLimit && count[1] < kLimit) {
        float biggest = -1;
        int chosen = -1, chosenGroup = 0;
        for (int i = 0; i < kTotal; ++i) {
            if (group[i] >= 0) continue;
            float growth0 = Area(Combine(buf[i].rect, cover[0])) - area[0];
            float growth1 = Area(Combine(buf[i].rect, cover[1])) - area[1];
            float diff = growth1 - growth0;
            int g = 0;
            if (diff < 0) {
                g = 1;
                diff = -diff;
            }
            if (diff > biggest) {
                biggest = diff;
                chosen = i;
                chosenGroup = g;
            } else if (diff == biggest && count[g] < count[chosenGroup]) {
                chosen = i;
                chosenGroup = g;
            }
        }
        place(chosen, chosenGroup);
    }
    if (count[0] + count[1] < kTotal) {
        int rest = count[0] >= kLimit ? 1 : 0;
        for (int i = 0; i < kTotal; ++i)
            if (group[i] < 0) place(i, rest);
    }

    RTreeNode* sibling = pool_.Take();
    sibling->level = level;
    node->level = level;
    for (int i = 0; i < kTotal; ++i) {
        RTreeNode* target = group[i] == 0 ? node : sibling;
        target->SetBranch(target->count++, buf[i]);
    }
    *newNode = sibling;
}

// Inserts a branch at the given level under node; true when node split (the sibling in newNode).
bool RTree::InsertBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** newNode, int level) {
    if (node->level > level) {
        int i = PickBranch(branch.rect, node);
        RTreeNode* other = nullptr;
        if (!InsertBranch(branch, node->slot[i].child, &other, level)) {
            node->rect[i] = Combine(branch.rect, node->rect[i]);
            return false;
        }
        node->rect[i] = NodeCover(node->slot[i].child);
        RTreeBranch added{NodeCover(other), other, nullptr};
        return AddBranch(added, node, newNode);
    }
    return AddBranch(branch, node, newNode);
}

void RTree::InsertAtLevel(const RTreeBranch& branch, int level) {
    RTreeNode* sibling = nullptr;
    if (InsertBranch(branch, root_, &sibling, level)) {
        RTreeNode* newRoot = pool_.Take();
        newRoot->level = root_->level + 1;
        newRoot->SetBranch(0, RTreeBranch{NodeCover(root_), root_, nullptr});
        newRoot->SetBranch(1, RTreeBranch{NodeCover(sibling), sibling, nullptr});
        newRoot->count = 2;
        root_ = newRoot;
    }
}

void RTree::Insert(const RTreeRect& rect, CInstance* data) { InsertAtLevel(RTreeBranch{rect, nullptr, data}, 0); }

inline bool Contains(const RTreeRect& outer, const RTreeRect& inner) {
    return (outer.minX <= inner.minX) & (outer.minY <= inner.minY) & (outer.maxX >= inner.maxX) & (outer.maxY >= inner.maxY);
}
inline bool StrictlyInside(const RTreeRect& outer, const RTreeRect& inner) {
    return (outer.minX < inner.minX) & (outer.minY < inner.minY) & (outer.maxX > inner.maxX) & (outer.maxY > inner.maxY);
}

// exact: rect is the entry's own rectangle, so only branches containing it can hold the entry,
// and where it lies strictly inside a branch and nothing below was taken out, the branch keeps
// its rectangle.
bool RTree::RemoveFrom(const RTreeRect& rect, CInstance* data, RTreeNode* node, bool exact, RemovalList* removed) {
    if (node->level > 0) {
        for (int i = 0; i < node->count; ++i) {
            if (exact ? !Contains(node->rect[i], rect) : !Overlap(rect, node->rect[i])) continue;
            RTreeNode* child = node->slot[i].child;
            int before = removed->count;
            if (!RemoveFrom(rect, data, child, exact, removed)) continue;
            if (child->count >= RTREE_MIN_BRANCHES) {
                if (!exact || removed->count != before || !StrictlyInside(node->rect[i], rect))
                    node->rect[i] = NodeCover(child);
            } else {
                removed->nodes[removed->count++] = child;
                DisconnectBranch(node, i);
            }
            return true;
        }
        return false;
    }
    for (int i = 0; i < node->count; ++i) {
        if (node->slot[i].data == data) {
            DisconnectBranch(node, i);
            return true;
        }
    }
    return false;
}

bool RTree::RemoveWith(const RTreeRect& rect, CInstance* data, bool exact) {
    RemovalList removed;
    removed.count = 0;
    if (!RemoveFrom(rect, data, root_, exact, &removed)) return false;
    for (int k = 0; k < removed.count; ++k) {
        RTreeNode* n = removed.nodes[k];
        for (int i = 0; i < n->count; ++i) InsertAtLevel(n->Branch(i), n->level);
        FreeNode(n);
    }
    if (root_->count == 1 && root_->level > 0) {
        RTreeNode* old = root_;
        root_ = root_->slot[0].child;
        FreeNode(old);
    }
    return true;
}

bool RTree::Remove(const RTreeRect& rect, CInstance* data) { return RemoveWith(rect, data, false); }

bool RTree::RemoveExact(const RTreeRect& rect, CInstance* data) { return RemoveWith(rect, data, true); }

int RTree::Search(const RTreeRect& rect, RTreeVisit visit, void* context) const {
    // Depth first in branch order, with the pending nodes on a stack of our own: a node holds at
    // least two branches, so the tree is at most 32 levels deep and each level leaves at most five
    // siblings waiting.
    const RTreeNode* stack[32 * (RTREE_MAX_BRANCHES - 1) + 1];
    int depth = 0, hits = 0;
    stack[depth++] = root_;
    while (depth > 0) {
        const RTreeNode* node = stack[--depth];
        const int count = node->count;
        if (node->level > 0) {
            for (int i = count - 1; i >= 0; --i)
                if (Overlap(rect, node->rect[i])) stack[depth++] = node->slot[i].child;
            continue;
        }
        for (int i = 0; i < count; ++i) {
            if (!Overlap(rect, node->rect[i])) continue;
            ++hits;
            if (visit && !visit(node->slot[i].data, context)) return hits;
        }
    }
    return hits;
}

int RTree::SearchLine(double x1, double y1, double x2, double y2, RTreeVisit visit, void* context) const {
    if (!(x1 < x2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bool stopped = false;
    return SearchLineNode(root_, Segment{x1, y1, x2, y2}, visit, context, &stopped);
}
