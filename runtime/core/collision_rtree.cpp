/*
 * Indexes CInstance pointers by integer rectangle in an R-tree and reports the entries that meet a
 * rectangle or a line segment. Queries walk down from root_, turn each node's rectangles into a
 * bit mask or test them one by one, and hand the data found at level 0 to a visitor. Insertion
 * descends to a target level, splits full nodes and passes the new siblings upward, up to a new
 * root if need be. Removal sets underfull nodes aside and reinserts their branches at their old
 * level once the descent is over. Nodes come from a pool that recycles released ones and frees
 * memory by whole blocks, so a node pointer must not outlive a Clear.
 */
#include "core/collision_rtree.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define RTREE_WIDE_SEARCH 1
#endif

#include "core/memory.h"

namespace {

// Widths are taken in 64 bits: two edges at opposite ends of the integer range would overflow.
inline float Area(const RTreeRect& r) {
    // A rectangle with equal opposite edges has area 0, although the overlap tests still count it
    // as touchable.
    return (float)((int64_t)r.maxX - r.minX) * (float)((int64_t)r.maxY - r.minY);
}

inline RTreeRect Combine(const RTreeRect& a, const RTreeRect& b) {
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

// Branch-free: the four comparisons are cheaper than the jumps between them.
inline bool Overlap(const RTreeRect& a, const RTreeRect& b) {
    return (a.maxX >= b.minX) & (b.maxX >= a.minX) & (a.maxY >= b.minY) & (b.maxY >= a.minY);
}

// A count of 3 gives binary 111. Lanes from count upward keep whatever an earlier branch left
// there, so a vector mask has to be cut down with this before its bits are used as branch indices.
inline unsigned LiveLanes(const RTreeNode* node) { return (1u << node->count) - 1; }

// Bit i set for each branch i whose rectangle meets r (touching counts).
inline unsigned OverlapMask(const RTreeNode* node, const RTreeRect& r) {
#if defined(__SSE2__)
    const __m128i qminX = _mm_set1_epi32(r.minX), qminY = _mm_set1_epi32(r.minY);
    const __m128i qmaxX = _mm_set1_epi32(r.maxX), qmaxY = _mm_set1_epi32(r.maxY);
    unsigned mask = 0;
    for (int h = 0; h < RTREE_LANES; h += 4) {
        __m128i minX = _mm_loadu_si128((const __m128i*)(node->minX + h));
        __m128i minY = _mm_loadu_si128((const __m128i*)(node->minY + h));
        __m128i maxX = _mm_loadu_si128((const __m128i*)(node->maxX + h));
        __m128i maxY = _mm_loadu_si128((const __m128i*)(node->maxY + h));
        // SSE2 compares signed integers for greater-than but not for greater-or-equal, so the
        // lanes that are apart are found and then inverted. Equal edges are not apart and so count
        // as meeting.
        __m128i apart = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(qminX, maxX), _mm_cmpgt_epi32(minX, qmaxX)),
                                     _mm_or_si128(_mm_cmpgt_epi32(qminY, maxY), _mm_cmpgt_epi32(minY, qmaxY)));
        // The inversion also sets the bits above the four lanes, hence the 0xF. In the second half
        // (h = 4) a movemask of 0010 becomes 1101 and lands in the result as 0xD0.
        mask |= (unsigned)(~_mm_movemask_ps(_mm_castsi128_ps(apart)) & 0xF) << h;
    }
    return mask & LiveLanes(node);
#else
    unsigned mask = 0;
    for (int i = 0; i < node->count; ++i) mask |= (unsigned)Overlap(node->Rect(i), r) << i;
    return mask;
#endif
}

#if RTREE_WIDE_SEARCH
// The same, a node's eight lanes in one step where the processor has the wide vectors.
[[gnu::target("avx2")]] inline unsigned OverlapMaskWide(const RTreeNode* node, const RTreeRect& r) {
    const __m256i qminX = _mm256_set1_epi32(r.minX), qminY = _mm256_set1_epi32(r.minY);
    const __m256i qmaxX = _mm256_set1_epi32(r.maxX), qmaxY = _mm256_set1_epi32(r.maxY);
    const __m256i minX = _mm256_loadu_si256((const __m256i*)node->minX);
    const __m256i minY = _mm256_loadu_si256((const __m256i*)node->minY);
    const __m256i maxX = _mm256_loadu_si256((const __m256i*)node->maxX);
    const __m256i maxY = _mm256_loadu_si256((const __m256i*)node->maxY);
    const __m256i apart =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(qminX, maxX), _mm256_cmpgt_epi32(minX, qmaxX)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(qminY, maxY), _mm256_cmpgt_epi32(minY, qmaxY)));
    // LiveLanes does two jobs here: it drops the stale lanes and clears the upper bits that the
    // inversion set.
    return ~(unsigned)_mm256_movemask_ps(_mm256_castsi256_ps(apart)) & LiveLanes(node);
}
#endif

// Depth first in branch order, with the pending nodes on a stack of our own: a node holds at
// least two branches, so the tree is at most 32 levels deep and each level leaves at most five
// siblings waiting.
template <unsigned (*Mask)(const RTreeNode*, const RTreeRect&)>
[[gnu::always_inline]] inline int SearchFrom(const RTreeNode* root, const RTreeRect& rect, RTreeVisit visit,
                                             void* context) {
    // Expanding a node pops one entry and pushes at most RTREE_MAX_BRANCHES, a net gain of
    // RTREE_MAX_BRANCHES - 1 per level; the final 1 is for the root.
    const RTreeNode* stack[32 * (RTREE_MAX_BRANCHES - 1) + 1];
    int depth = 0, hits = 0;
    stack[depth++] = root;
    while (depth > 0) {
        const RTreeNode* node = stack[--depth];
        unsigned met = Mask(node, rect);
        if (node->level > 0) {
            // Pushed last first, so the first branch is searched first.
            while (met) {
                // The builtin is undefined for 0; the loop condition keeps it from seeing one.
                int i = 31 - __builtin_clz(met);
                met &= ~(1u << i);
                stack[depth++] = node->slot[i].child;
            }
            continue;
        }
        while (met) {
            int i = __builtin_ctz(met);
            met &= met - 1;
            ++hits;
            // The visitor must not insert into or remove from this tree: met and the stack
            // describe the nodes as they were before the call. Returning false ends the whole
            // search, with the current entry already counted; a null visitor turns the search into
            // a plain count.
            if (visit && !visit(node->slot[i].data, context)) return hits;
        }
    }
    return hits;
}

int SearchNarrow(const RTreeNode* root, const RTreeRect& rect, RTreeVisit visit, void* context) {
    return SearchFrom<OverlapMask>(root, rect, visit, context);
}

#if RTREE_WIDE_SEARCH
// Built for AVX2 as a whole, so that the search loop and OverlapMaskWide can be inlined into one
// body. It must only be reached after g_wideSearch has been checked, since other processors would
// fault on its instructions.
[[gnu::target("avx2")]] int SearchWide(const RTreeNode* root, const RTreeRect& rect, RTreeVisit visit,
                                       void* context) {
    return SearchFrom<OverlapMaskWide>(root, rect, visit, context);
}
// Asked once, the processor model read first: this may run before the library's own start-up
// reads it.
const bool g_wideSearch = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// Bit i set for each branch i whose rectangle contains r.
inline unsigned ContainMask(const RTreeNode* node, const RTreeRect& r) {
#if defined(__SSE2__)
    const __m128i qminX = _mm_set1_epi32(r.minX), qminY = _mm_set1_epi32(r.minY);
    const __m128i qmaxX = _mm_set1_epi32(r.maxX), qmaxY = _mm_set1_epi32(r.maxY);
    unsigned mask = 0;
    for (int h = 0; h < RTREE_LANES; h += 4) {
        __m128i minX = _mm_loadu_si128((const __m128i*)(node->minX + h));
        __m128i minY = _mm_loadu_si128((const __m128i*)(node->minY + h));
        __m128i maxX = _mm_loadu_si128((const __m128i*)(node->maxX + h));
        __m128i maxY = _mm_loadu_si128((const __m128i*)(node->maxY + h));
        // One edge of r beyond the matching branch edge is enough to rule the branch out. Shared
        // edges still count as contained, which removal relies on, because a branch rectangle
        // often takes its edges from the very entry sought.
        __m128i outside = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(minX, qminX), _mm_cmpgt_epi32(minY, qminY)),
                                       _mm_or_si128(_mm_cmpgt_epi32(qmaxX, maxX), _mm_cmpgt_epi32(qmaxY, maxY)));
        mask |= (unsigned)(~_mm_movemask_ps(_mm_castsi128_ps(outside)) & 0xF) << h;
    }
    return mask & LiveLanes(node);
#else
    unsigned mask = 0;
    for (int i = 0; i < node->count; ++i) {
        RTreeRect b = node->Rect(i);
        mask |= (unsigned)((b.minX <= r.minX) & (b.minY <= r.minY) & (b.maxX >= r.maxX) & (b.maxY >= r.maxY)) << i;
    }
    return mask;
#endif
}

RTreeRect NodeCover(const RTreeNode* node) {
    // An empty node yields a point at the origin, which looks like a real rectangle; Cover on an
    // empty tree returns it too.
    if (node->count == 0) return {0, 0, 0, 0};
    RTreeRect r = node->Rect(0);
    for (int i = 1; i < node->count; ++i) r = Combine(r, node->Rect(i));
    return r;
}

// The branch whose rectangle grows least to take rect; ties go to the smaller area.
int PickBranch(const RTreeRect& rect, const RTreeNode* node) {
    int best = 0;
    float bestIncrease = 0, bestArea = 0;
    for (int i = 0; i < node->count; ++i) {
        float area = node->area[i];
        // Taking {12,0,14,10}, a branch {0,0,10,10} would grow from 100 to 140 and a branch
        // {20,0,30,10} from 100 to 180, so the first wins with 40 against 80. On a full tie the
        // lower index stays.
        float increase = Area(Combine(rect, node->Rect(i))) - area;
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
    // When index is already the last branch the copies change nothing and only the count drops.
    // The stored area has to move with its rectangle, as PickBranch reads it without recomputing.
    int last = node->count - 1;
    node->minX[index] = node->minX[last];
    node->minY[index] = node->minY[last];
    node->maxX[index] = node->maxX[last];
    node->maxY[index] = node->maxY[last];
    node->area[index] = node->area[last];
    node->slot[index] = node->slot[last];
    --node->count;
}

struct Segment {
    double x1, y1, x2, y2;
};

// Whether the segment (ordered so that x1 <= x2) meets the box: its column range first, then the
// rows the segment spans once clipped to the box's columns.
bool SegmentMeets(const Segment& s, const RTreeRect& r) {
    double left = r.minX, right = r.maxX, top = r.minY, bottom = r.maxY;
    // Edges are inclusive cells, so the box reaches up to, but not including, right + 1. The
    // negated comparisons also reject a segment whose x is not a number.
    if (!(s.x1 < right + 1) || !(s.x2 >= left)) return false;
    if (!(std::min(s.y1, s.y2) < bottom + 1) || !(top <= std::max(s.y1, s.y2))) return false;
    // Row at the box's left column when the segment starts before it. The + 1 keeps the divisor at
    // 1 or more, even for a vertical segment. From (0,0) to (9,9) with left = 5, the slope is
    // 10/10 and ya becomes 5.
    double ya = s.x1 >= left ? s.y1 : s.y1 + (s.y2 - s.y1 + 1) / (s.x2 - s.x1 + 1) * (left - s.x1);
    double yb = s.y2;
    // Walks back from the far end to the right column. Continuing the example with right = 7, the
    // slope is 5/5, right - x2 is -2, and yb becomes 7.
    if (s.x2 > right) yb += (yb - ya + 1) / (s.x2 - std::max(left, s.x1) + 1) * (right - s.x2);
    // Only a clipped segment with both ends on the same side of the box misses it; ends on
    // opposite sides must cross its rows.
    if (ya < top && yb < top) return false;
    if (ya >= bottom + 1 && yb >= bottom + 1) return false;
    return true;
}

int SearchLineNode(const RTreeNode* node, const Segment& s, RTreeVisit visit, void* context, bool* stopped) {
    int hits = 0;
    for (int i = 0; i < node->count; ++i) {
        if (!SegmentMeets(s, node->Rect(i))) continue;
        if (node->level > 0) {
            hits += SearchLineNode(node->slot[i].child, s, visit, context, stopped);
        } else {
            ++hits;
            if (visit && !visit(node->slot[i].data, context)) *stopped = true;
        }
        // The flag is shared by the whole recursion, so a visitor's refusal in a leaf unwinds
        // every level through this check while the hits so far are still added up.
        if (*stopped) return hits;
    }
    return hits;
}

}  // namespace

// --- node pool ---

RTreeNodePool::RTreeNodePool(int nodesPerBlock) : nodesPerBlock_(nodesPerBlock > 0 ? nodesPerBlock : 1) {
    // The first block is allocated up front and survives Reset, so blocks_ always has a newest
    // block for Take to carve from.
    blocks_ = (RTreeNode**)MemoryManager_Alloc(sizeof(RTreeNode*), __FILE__, __LINE__, true);
    blocks_[0] = (RTreeNode*)MemoryManager_Alloc(sizeof(RTreeNode) * (size_t)nodesPerBlock_, __FILE__, __LINE__, false);
    blockCount_ = 1;
}

// Invalidates every node handed out at once. The free list must be dropped as well: it may run
// through blocks just freed, and nodes of the kept block would otherwise be handed out twice.
void RTreeNodePool::Reset() {
    for (int i = 1; i < blockCount_; ++i) MemoryManager_Free(blocks_[i]);
    blockCount_ = 1;
    usedInNewest_ = 0;
    free_ = nullptr;
}

RTreeNodePool::~RTreeNodePool() {
    for (int i = 0; i < blockCount_; ++i) MemoryManager_Free(blocks_[i]);
    MemoryManager_Free(blocks_);
}

RTreeNode* RTreeNodePool::Take() {
    RTreeNode* node;
    if (free_) {
        node = (RTreeNode*)free_;
        // The link lies in the node's own memory, so it has to be read before the fields below are
        // written.
        free_ = free_->next;
    } else {
        if (usedInNewest_ == nodesPerBlock_) {
            // Only the array of block pointers may move here; the blocks stay where they are, so
            // nodes already in use keep their addresses.
            blocks_ = (RTreeNode**)MemoryManager_ReAlloc(blocks_, sizeof(RTreeNode*) * (size_t)(blockCount_ + 1),
                                                         __FILE__, __LINE__);
            blocks_[blockCount_++] = (RTreeNode*)MemoryManager_Alloc(sizeof(RTreeNode) * (size_t)nodesPerBlock_,
                                                                     __FILE__, __LINE__, false);
            usedInNewest_ = 0;
        }
        node = &blocks_[blockCount_ - 1][usedInNewest_++];
    }
    // Rectangles and slots are left as they were, and level -1 stands until the caller sets a real
    // one.
    node->count = 0;
    node->level = -1;
    return node;
}

// Overwrites the start of the node with the list link, so anything still needed from it must be
// read first. Releasing a node twice would put a loop in the list.
void RTreeNodePool::Release(RTreeNode* node) {
    FreeNode* f = (FreeNode*)node;
    f->next = free_;
    free_ = f;
}

// --- tree ---

RTree::RTree(int nodesPerBlock) : pool_(nodesPerBlock) {
    root_ = pool_.Take();
    // Levels count up from the leaves, so the tree can gain a root without renumbering the nodes
    // below. An empty tree is a leaf root with no branches.
    root_->level = 0;
}

RTree::~RTree() = default;

void RTree::Clear() {
    pool_.Reset();
    root_ = pool_.Take();
    root_->level = 0;
}

void RTree::FreeNode(RTreeNode* node) { pool_.Release(node); }

RTreeRect RTree::Cover() const { return NodeCover(root_); }

// Returns true when the node was split; newNode is written only then, and the caller must refresh
// the node's rectangle in its parent and find a place for the sibling.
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
    // The largest size one group may reach while still leaving RTREE_MIN_BRANCHES for the other.
    constexpr int kLimit = kTotal - RTREE_MIN_BRANCHES;
    // The full node's branches and the extra one are copied out first, because the node itself is
    // refilled from zero as one of the two halves.
    RTreeBranch buf[kTotal];
    for (int i = 0; i < RTREE_MAX_BRANCHES; ++i) buf[i] = node->Branch(i);
    buf[RTREE_MAX_BRANCHES] = extra;
    float areas[kTotal];
    for (int i = 0; i < kTotal; ++i) areas[i] = Area(buf[i].rect);
    int level = node->level;
    node->count = 0;

    // Seeds: the pair that would waste the most area together.
    int seed0 = 0, seed1 = 1;
    // Waste can be negative, so 0 is no valid starting value: two identical 10 by 10 boxes give
    // 100 - 100 - 100 = -100. The flag makes the first pair count whatever its value.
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
    // Keeps a group's cover, area and count in step. The first branch sets the cover outright,
    // since there is nothing yet to combine with.
    auto place = [&](int i, int g) {
        group[i] = g;
        cover[g] = count[g] ? Combine(buf[i].rect, cover[g]) : buf[i].rect;
        area[g] = Area(cover[g]);
        ++count[g];
    };
    place(seed0, 0);
    place(seed1, 1);

    // Each round places the branch with the strongest preference, the one for which the wrong
    // group would cost the most extra area. Growths of 40 and 10 mean group 1 with a weight of 30.
    while (count[0] + count[1] < kTotal && count[0] < kLimit && count[1] < kLimit) {
        // Weights are never negative, so -1 guarantees that some unplaced branch is chosen.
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
    // One group hit its limit with branches left over; they all go to the other, which brings it
    // exactly to the minimum.
    if (count[0] + count[1] < kTotal) {
        int rest = count[0] >= kLimit ? 1 : 0;
        for (int i = 0; i < kTotal; ++i)
            if (group[i] < 0) place(i, rest);
    }

    RTreeNode* sibling = pool_.Take();
    sibling->level = level;
    node->level = level;
    // Group 0 stays in the original node, so the parent's child pointer remains valid and only its
    // rectangle needs an update.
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
            // Without a split the child only gained this branch, so widening the old rectangle is
            // enough and no rescan is needed.
            node->SetRect(i, Combine(branch.rect, node->Rect(i)));
            return false;
        }
        // The child gave branches away in the split, so its cover may have shrunk and is
        // recomputed. This must come before AddBranch, which may split this node too and move
        // branch i elsewhere.
        node->SetRect(i, NodeCover(node->slot[i].child));
        RTreeBranch added{NodeCover(other), other, nullptr};
        return AddBranch(added, node, newNode);
    }
    return AddBranch(branch, node, newNode);
}

void RTree::InsertAtLevel(const RTreeBranch& branch, int level) {
    RTreeNode* sibling = nullptr;
    if (InsertBranch(branch, root_, &sibling, level)) {
        RTreeNode* newRoot = pool_.Take();
        // Height grows only here, above both halves, which keeps all leaves at the same depth.
        newRoot->level = root_->level + 1;
        newRoot->SetBranch(0, RTreeBranch{NodeCover(root_), root_, nullptr});
        newRoot->SetBranch(1, RTreeBranch{NodeCover(sibling), sibling, nullptr});
        newRoot->count = 2;
        root_ = newRoot;
    }
}

// Duplicates are not looked for: inserting the same data twice makes two entries, and a removal
// takes out one of them.
void RTree::Insert(const RTreeRect& rect, CInstance* data) { InsertAtLevel(RTreeBranch{rect, nullptr, data}, 0); }

// An entry that touches no edge of the outer rectangle did not set any of them, so taking it out
// cannot shrink that rectangle. Within {0,0,10,10}, {2,2,5,5} passes, while {0,2,5,5} may have set
// minX and fails.
inline bool StrictlyInside(const RTreeRect& outer, const RTreeRect& inner) {
    return (outer.minX < inner.minX) & (outer.minY < inner.minY) & (outer.maxX > inner.maxX) & (outer.maxY > inner.maxY);
}

// exact: rect is the entry's own rectangle, so only branches containing it can hold the entry,
// and where it lies strictly inside a branch and nothing below was taken out, the branch keeps
// its rectangle.
bool RTree::RemoveFrom(const RTreeRect& rect, CInstance* data, RTreeNode* node, bool exact, RemovalList* removed) {
    if (node->level > 0) {
        unsigned candidates = exact ? ContainMask(node, rect) : OverlapMask(node, rect);
        while (candidates) {
            int i = __builtin_ctz(candidates);
            candidates &= candidates - 1;
            RTreeNode* child = node->slot[i].child;
            // A changed count later shows that a node was taken out further down, and with it
            // entries other than the one sought, so the strictly-inside shortcut no longer holds.
            int before = removed->count;
            // Sibling rectangles may overlap, so a miss in one subtree only moves on to the next
            // candidate.
            if (!RemoveFrom(rect, data, child, exact, removed)) continue;
            if (child->count >= RTREE_MIN_BRANCHES) {
                if (!exact || removed->count != before || !StrictlyInside(node->Rect(i), rect))
                    node->SetRect(i, NodeCover(child));
            } else {
                // The underfull child is parked with its branches intact, as reinserting now would
                // change the tree under the running recursion. Each level parks at most one node.
                removed->nodes[removed->count++] = child;
                DisconnectBranch(node, i);
            }
            return true;
        }
        return false;
    }
    for (int i = 0; i < node->count; ++i) {
        // Entries are matched by pointer alone; the rectangle only steers the descent.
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
        // Branches go back in at their old node's level: data at level 0, whole subtrees higher
        // up, so leaf depth stays even. The root is shortened only after this loop, so it is still
        // above each of these levels.
        for (int i = 0; i < n->count; ++i) InsertAtLevel(n->Branch(i), n->level);
        FreeNode(n);
    }
    if (root_->count == 1 && root_->level > 0) {
        RTreeNode* old = root_;
        // An inner root with a single child adds nothing but a step. The child is read before the
        // release overwrites the node.
        root_ = root_->slot[0].child;
        FreeNode(old);
    }
    return true;
}

// The rectangle may differ from the stored one, but it has to touch it for the entry to be certain
// to be found. On a miss the tree is unchanged.
bool RTree::Remove(const RTreeRect& rect, CInstance* data) { return RemoveWith(rect, data, false); }

// Needs the rectangle exactly as inserted. A larger one can miss the entry, and a smaller one can
// pass the strictly-inside test and leave branches wider than their contents.
bool RTree::RemoveExact(const RTreeRect& rect, CInstance* data) { return RemoveWith(rect, data, true); }

int RTree::Search(const RTreeRect& rect, RTreeVisit visit, void* context) const {
#if RTREE_WIDE_SEARCH
    // Both paths give the same hits in the same order, so the per-tree switch affects speed only.
    if (g_wideSearch && wideSearch_) return SearchWide(root_, rect, visit, context);
#endif
    return SearchNarrow(root_, rect, visit, context);
}

int RTree::SearchLine(double x1, double y1, double x2, double y2, RTreeVisit visit, void* context) const {
    // SegmentMeets needs x1 <= x2, so the ends are exchanged as pairs: (9,4)-(2,8) becomes
    // (2,8)-(9,4). Equal x values are swapped too, which leaves the same vertical segment.
    if (!(x1 < x2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bool stopped = false;
    return SearchLineNode(root_, Segment{x1, y1, x2, y2}, visit, context, &stopped);
}
