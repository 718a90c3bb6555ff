// The collision index of the running room and the collision stage. Boxes are recomputed lazily:
// a change only puts the instance on the dirty list (and, when its object has collision events,
// on the moved list); the stage and the queries bring the dirty boxes and the tree up to date.
#include <algorithm>
#include <vector>

#include "assets/sprite.h"
#include "core/collision.h"
#include "core/collision_rtree.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "script/instance.h"

namespace {

RTree* g_tree = nullptr;
bool g_allObjectsEntered = false;
int32_t g_collisionStage = 0;

struct CollisionPair {
    CInstance* a;   // the moved instance
    CInstance* b;   // the one it was found against
};
std::vector<CollisionPair> g_pairs;
std::vector<CInstance*> g_kept;

// Intrusive lists through one of the instance's two links; the head is the most recent entry.
struct InstanceList {
    CInstance* head = nullptr;
    CollisionListLink CInstance::*link;

    explicit InstanceList(CollisionListLink CInstance::*l) : link(l) {}
    void Unlink(CInstance* inst) {
        CollisionListLink& l = inst->*link;
        if (!l.listed) return;
        if (l.prev) (l.prev->*link).next = l.next; else head = l.next;
        if (l.next) (l.next->*link).prev = l.prev;
        l = CollisionListLink{};
    }
    void PushFront(CInstance* inst) {
        Unlink(inst);
        CollisionListLink& l = inst->*link;
        l.next = head;
        l.prev = nullptr;
        l.listed = true;
        if (head) (head->*link).prev = inst;
        head = inst;
    }
    void Clear() {
        while (head) Unlink(head);
    }
};
InstanceList g_dirty(&CInstance::dirtyLink);
InstanceList g_moved(&CInstance::movedLink);

inline bool Alive(const CInstance* inst) { return (inst->flags & (INST_DEAD | INST_DEACTIVATED)) == 0; }

inline RTreeRect BoxOf(const CInstance* inst) {
    return {std::min(inst->bbox_left, inst->bbox_right), std::min(inst->bbox_top, inst->bbox_bottom),
            std::max(inst->bbox_left, inst->bbox_right), std::max(inst->bbox_top, inst->bbox_bottom)};
}

bool Qualifies(const CInstance* inst) {
    const CObject* obj = inst->object;
    if (!Alive(inst) || !obj || !(obj->flags & OBJ_COLLISIONS_ENABLED)) return false;
    return g_allObjectsEntered || (obj->flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED)) || (inst->flags & INST_SOLID);
}

void RemoveEntry(CInstance* inst, const RTreeRect& rect) {
    // An entry inserted under a box that has since changed is found by walking the whole tree.
    if (!g_tree->RemoveExact(rect, inst)) g_tree->Remove(g_tree->Cover(), inst);
    inst->flags &= ~(uint32_t)INST_IN_COLLISION_TREE;
}

bool HasPairEvent(const CInstance* a, const CInstance* b) {
    return (a->object && a->object->GetEvent(EV_COLLISION, b->object_index)) ||
           (b->object && b->object->GetEvent(EV_COLLISION, a->object_index));
}

bool CollectPair(CInstance* found, void* context) {
    CInstance* moved = (CInstance*)context;
    if (found != moved && found->collisionPass != g_collisionStage && HasPairEvent(moved, found))
        g_pairs.push_back({moved, found});
    return true;
}

bool HasManyFrames(const CInstance* inst) {
    const CSprite* s = Sprite_Get(inst->CollisionSpriteIndex());
    return s && s->frameCount > 1;
}

void PutBack(CInstance* inst) {
    inst->SetPosition(inst->xprevious, inst->yprevious);
    if (inst->pathTimeline) inst->pathTimeline->pathPosition = inst->pathTimeline->pathPositionPrevious;
}

void HandlePair(CInstance* a, CInstance* b) {
    if ((a->flags & INST_DEACTIVATED) || (b->flags & INST_DEACTIVATED)) return;
    if (!a->CollisionInstance(b, true, true)) return;
    Collision_MarkMoved(b);
    if ((a->flags & INST_SOLID) || (b->flags & INST_SOLID)) {
        PutBack(a);
        PutBack(b);
    }
    Instance_PerformEvent(a, b, EV_COLLISION, b->object_index);
    Instance_PerformEvent(b, a, EV_COLLISION, a->object_index);
    if (!(a->flags & INST_SOLID) && !(b->flags & INST_SOLID)) return;
    a->AdvancePath();
    b->AdvancePath();
    a->SetPosition(a->x + a->hspeed, a->y + a->vspeed);
    b->SetPosition(b->x + b->hspeed, b->y + b->vspeed);
    if (a->CollisionInstance(b, true, true)) {
        PutBack(a);
        PutBack(b);
    }
}

}  // namespace

RTree* Collision_TreeIfAny() { return g_tree; }

RTree* Collision_Tree() {
    if (!g_tree) g_tree = new RTree(1024);
    return g_tree;
}

// Whether an object may hold OBJ_QUERIED: every room the game data holds is cleared as it is
// read, and walking a thousand objects each time to clear marks nobody set was most of the read.
bool g_someQueried = false;

void Collision_NoteQueried() { g_someQueried = true; }

bool Collision_AllObjectsEntered() { return g_allObjectsEntered; }
void Collision_SetAllObjectsEntered(bool on) { g_allObjectsEntered = on; }

void Collision_ResetIndex() {
    delete g_tree;
    g_tree = new RTree(1024);
    g_dirty.Clear();
    g_moved.Clear();
}

void Collision_RebuildIndex(bool clearQueried) {
    // Emptied in place: every room the game data holds is cleared as it is read, each time
    // rebuilding the index of a room that may not even run yet.
    if (g_tree) g_tree->Clear();
    else g_tree = new RTree(1024);
    if (clearQueried) {
        if (g_someQueried) Object_ForEach([](CObject* obj, void*) { obj->flags &= ~(uint32_t)OBJ_QUERIED; }, nullptr);
        g_someQueried = false;
        g_allObjectsEntered = false;
    }
    if (!Run_Room) return;
    for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next) {
        inst->flags &= ~(uint32_t)INST_IN_COLLISION_TREE;
        inst->flags |= INST_BBOX_DIRTY;
        Collision_MarkBBoxDirty(inst);
        if (Alive(inst) && inst->object && (inst->object->flags & OBJ_COLLISIONS_ENABLED))
            inst->ComputeBoundingBox(true);
    }
    for (CInstance* inst = Run_Room->deactivated.first; inst; inst = inst->next)
        inst->flags &= ~(uint32_t)INST_IN_COLLISION_TREE;
}

void Collision_AddInstance(CInstance* inst) {
    Collision_Tree();
    inst->ComputeBoundingBox(true);
    Collision_MarkMoved(inst);
}

void Collision_UpdateInstance(CInstance* inst, const RTreeRect& old) {
    bool inIndex = (inst->flags & INST_IN_COLLISION_TREE) != 0;
    if (!inIndex && !Alive(inst)) return;
    if (!Qualifies(inst)) {
        // An instance that stopped qualifying (its object changed, say) leaves the index rather
        // than keep an entry that no longer follows its box: queries that enter the instances of
        // an object skip those already flagged as entered.
        if (inIndex && Alive(inst) && g_tree) RemoveEntry(inst, old);
        return;
    }
    Collision_Tree();
    RTreeRect now = BoxOf(inst);
    if (inIndex) {
        if (now == old) return;
        RemoveEntry(inst, old);
    }
    g_tree->Insert(now, inst);
    inst->flags |= INST_IN_COLLISION_TREE;
}

void Collision_MarkBBoxDirty(CInstance* inst) {
    // An instance in the index stays tracked whatever its object now is, so that its entry is
    // moved or dropped instead of going stale.
    const CObject* obj = inst->object;
    bool tracked = (obj && (obj->flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED))) ||
                   (inst->flags & (INST_SOLID | INST_IN_COLLISION_TREE)) || g_allObjectsEntered;
    if (!tracked) return;
    g_dirty.PushFront(inst);
    Collision_MarkMoved(inst);
}

void Collision_MarkMoved(CInstance* inst) {
    if (inst->object && (inst->object->flags & OBJ_HAS_COLLISION_EVENTS)) g_moved.PushFront(inst);
}

void Collision_RemoveInstance(CInstance* inst) {
    if ((inst->flags & INST_IN_COLLISION_TREE) && g_tree) RemoveEntry(inst, BoxOf(inst));
    inst->flags &= ~(uint32_t)INST_IN_COLLISION_TREE;
    g_dirty.Unlink(inst);
    g_moved.Unlink(inst);
}

bool g_keepsStillBoxes = true;

void Collision_SetKeepsStillBoxes(bool on) { g_keepsStillBoxes = on; }

bool Collision_MarkStill(CInstance* inst) {
    // Up to date and filed under that box: the refresh would make the same box and leave the
    // entry as it is, unless the instance no longer qualifies, which the refresh would see.
    if (!g_keepsStillBoxes || (inst->flags & INST_BBOX_DIRTY) || !(inst->flags & INST_IN_COLLISION_TREE) ||
        !Qualifies(inst))
        return false;
    Collision_MarkMoved(inst);
    return true;
}

bool Collision_DirtyPending() { return g_dirty.head != nullptr; }

void Collision_RefreshDirty() {
    while (CInstance* inst = g_dirty.head) {
        g_dirty.Unlink(inst);
        if (Alive(inst)) inst->ComputeBoundingBox(true);
    }
}

void Collision_HandleEvents() {
    g_pairs.clear();
    g_kept.clear();
    if (g_tree) {
        Collision_RefreshDirty();
        for (CInstance* inst = g_moved.head; inst;) {
            CInstance* next = inst->movedLink.next;
            g_moved.Unlink(inst);
            // Instances of objects whose collisions are off take no part as the moving side either.
            if (Alive(inst) && inst->object && (inst->object->flags & OBJ_COLLISIONS_ENABLED)) {
                g_tree->Search(BoxOf(inst), CollectPair, inst);
                if ((inst->flags & INST_PRECISE) && HasManyFrames(inst)) g_kept.push_back(inst);
                inst->collisionPass = g_collisionStage;
            }
            inst = next;
        }
    }
    ++g_collisionStage;
    g_moved.Clear();
    for (CInstance* inst : g_kept) g_moved.PushFront(inst);
    for (size_t k = 0; k < g_pairs.size(); ++k) HandlePair(g_pairs[k].a, g_pairs[k].b);
}
