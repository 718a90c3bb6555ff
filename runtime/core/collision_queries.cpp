// Collision queries and contact moves. Candidates come from the collision index for targets whose
// instances are indexed, else from walking the room's or the object's instance lists; either way
// each candidate is tested with the instance's own shape tests.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "assets/sprite.h"
#include "core/collision.h"
#include "core/collision_rtree.h"
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "script/instance.h"

namespace {

enum QueryShape { SHAPE_POINT, SHAPE_RECTANGLE, SHAPE_ELLIPSE, SHAPE_LINE, SHAPE_PLACED, SHAPE_SOLID_PLACED };

// The state of one query, handed to the index walk as its context: nothing is allocated.
struct Query {
    CInstance* self;
    CInstance* match;
    CollisionHitList* list;
    int target;
    bool notme;
    bool precise;
    QueryShape shape;
    float x1, y1, x2, y2;
};

inline bool Alive(const CInstance* inst) { return (inst->flags & (INST_DEAD | INST_DEACTIVATED)) == 0; }

bool MatchesTarget(const CInstance* inst, int target) {
    if (target == TARGET_ALL) return true;
    if (target >= TARGET_FIRST_ID) return inst->id == target;
    return inst->object_index == target || (inst->object && inst->object->HasAncestor(target));
}

// Inlined into both walks: it runs for every candidate either meets.
[[gnu::always_inline]] inline bool ShapeMeets(Query& q, CInstance* inst) {
    switch (q.shape) {
    case SHAPE_POINT: return inst->CollisionPoint(q.x1, q.y1, q.precise);
    case SHAPE_RECTANGLE: return inst->CollisionRectangle(q.x1, q.y1, q.x2, q.y2, q.precise);
    case SHAPE_ELLIPSE: return inst->CollisionEllipse(q.x1, q.y1, q.x2, q.y2, q.precise);
    case SHAPE_LINE: return inst->CollisionLine(q.x1, q.y1, q.x2, q.y2, q.precise);
    case SHAPE_PLACED: return q.self->CollisionInstance(inst, true, true);
    case SHAPE_SOLID_PLACED: return (inst->flags & INST_SOLID) && q.self->CollisionInstance(inst, true, true);
    }
    return false;
}

// The candidate rule shared by both walks; false stops the walk at the first match.
bool Consider(Query& q, CInstance* inst) {
    if (!Alive(inst) || (q.notme && inst == q.self)) return true;
    if (!MatchesTarget(inst, q.target) || !ShapeMeets(q, inst)) return true;
    if (q.list) {
        q.list->Add(inst);
        return true;
    }
    q.match = inst;
    return false;
}

bool VisitIndexed(CInstance* inst, void* context) { return Consider(*(Query*)context, inst); }

// The box test a point, rectangle or ellipse test makes first, made ahead for a walk over many
// instances: an instance whose box is up to date and misses the shape's range is one the test
// turns down with no effect at all, whatever the target rule says of it, so the walk passes over
// it without the rule and the test (a part family's list is long, and most of it far away).
struct BoxReject {
    bool on = false;
    double lx = 0, hx = 0, ly = 0, hy = 0;

    explicit BoxReject(const Query& q) {
        if (q.shape == SHAPE_POINT) {
            on = true;
            lx = hx = q.x1;
            ly = hy = q.y1;
        } else if (q.shape == SHAPE_RECTANGLE || q.shape == SHAPE_ELLIPSE) {
            on = true;
            lx = std::min(q.x1, q.x2);
            hx = std::max(q.x1, q.x2);
            ly = std::min(q.y1, q.y2);
            hy = std::max(q.y1, q.y2);
        }
    }
    bool Rejects(const CInstance* inst) const {
        if (!on || (inst->flags & INST_BBOX_DIRTY)) return false;
        return lx >= (double)inst->bbox_right + 1 || hx < (double)inst->bbox_left ||
               ly >= (double)inst->bbox_bottom + 1 || hy < (double)inst->bbox_top;
    }
};

CInstance* WalkLists(Query& q) {
    if (!Run_Room) return nullptr;
    const BoxReject reject(q);
    if (q.target == TARGET_ALL) {
        for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next)
            if (!reject.Rejects(inst) && !Consider(q, inst)) break;
    } else if (q.target >= TARGET_FIRST_ID) {
        CInstance* inst = Instance_FindById(q.target);
        if (inst && !(q.notme && inst == q.self)) Consider(q, inst);
    } else if (CObject* obj = Object_FindByIndex(q.target)) {
        for (InstListNode* n = obj->allInstances.first; n; n = n->next)
            if (!reject.Rejects(n->inst) && !Consider(q, n->inst)) break;
    }
    return q.list ? nullptr : q.match;
}

// Indexes hold whole pixels: a coordinate belongs to the pixel it falls in.
inline int32_t PixelOf(double v) {
    if (!(v == v)) return 0;
    v = std::floor(v);
    return v < -2147483648.0 ? INT32_MIN : (v > 2147483647.0 ? INT32_MAX : (int32_t)v);
}

CInstance* SearchIndex(Query& q, const RTreeRect& rect) {
    Collision_Tree()->Search(rect, VisitIndexed, &q);
    return q.list ? nullptr : q.match;
}

inline RTreeRect BoxRect(const CInstance* inst) {
    return {std::min(inst->bbox_left, inst->bbox_right), std::min(inst->bbox_top, inst->bbox_bottom),
            std::max(inst->bbox_left, inst->bbox_right), std::max(inst->bbox_top, inst->bbox_bottom)};
}

// Stands the instance at another place for one query: its box is recomputed there without
// touching the index, and position and box are put back when the query ends.
class PlacedAt {
public:
    PlacedAt(CInstance* inst, float x, float y) : inst_(inst) {
        inst->RefreshBoundingBox();
        x_ = inst->x;
        y_ = inst->y;
        l_ = inst->bbox_left;
        t_ = inst->bbox_top;
        r_ = inst->bbox_right;
        b_ = inst->bbox_bottom;
        // At its own place, the box just brought up to date is the one it would be given there:
        // every change of what the box is made from marks it out of date. Props, parts and traps
        // ask at their own place in every step.
        if (x == inst->x && y == inst->y) return;
        inst->SetPosition(x, y);
        inst->ComputeBoundingBox(false);
    }
    ~PlacedAt() {
        inst_->x = x_;
        inst_->y = y_;
        inst_->bbox_left = l_;
        inst_->bbox_top = t_;
        inst_->bbox_right = r_;
        inst_->bbox_bottom = b_;
        inst_->flags &= ~(uint32_t)INST_BBOX_DIRTY;
    }
    PlacedAt(const PlacedAt&) = delete;
    PlacedAt& operator=(const PlacedAt&) = delete;

private:
    CInstance* inst_;
    float x_, y_;
    int32_t l_, t_, r_, b_;
};

Query MakeQuery(CInstance* self, int target, bool precise, bool notme, CollisionHitList* list, QueryShape shape,
                float x1, float y1, float x2, float y2) {
    return Query{self, nullptr, list, target, notme, precise, shape, x1, y1, x2, y2};
}

void EnterInstance(CInstance* inst) {
    if (inst->flags & INST_BBOX_DIRTY) inst->ComputeBoundingBox(false);
    Collision_Tree()->Insert(BoxRect(inst), inst);
    inst->flags |= INST_IN_COLLISION_TREE;
}

constexpr uint32_t kNotEnterable = INST_DEAD | INST_DEACTIVATED | INST_IN_COLLISION_TREE;

bool Free(CInstance* self, float x, float y, bool againstAll) {
    return againstAll ? Command_PlaceEmpty(self, x, y, TARGET_ALL) : Command_PlaceFree(self, x, y);
}

// Nearest integer, ties to even, for step counts and snapping.
inline double NearestEven(double v) { return std::nearbyint(v); }

}  // namespace

CollisionHitList::~CollisionHitList() { free(items); }

void CollisionHitList::Add(CInstance* inst) {
    if (count == capacity) {
        capacity = capacity ? capacity * 2 : 16;
        items = (CInstance**)realloc(items, sizeof(CInstance*) * (size_t)capacity);
    }
    items[count++] = inst;
}

int Collision_PrepareQuery(int target, CObject** object) {
    *object = nullptr;
    if (target >= TARGET_FIRST_ID) return QUERY_LISTS;
    if (target == TARGET_ALL) {
        if (Collision_AllObjectsEntered()) return QUERY_INDEX;
        Collision_SetAllObjectsEntered(true);
        Collision_NoteQueried();
        Object_ForEach(
            [](CObject* obj, void*) {
                if (obj->flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED)) return;
                obj->flags |= OBJ_QUERIED;
                if (obj->allInstances.count <= 0 || obj->ownInstances.count <= 0) return;
                for (InstListNode* n = obj->ownInstances.first; n; n = n->next) {
                    CInstance* inst = n->inst;
                    if ((inst->flags & kNotEnterable) || !Sprite_Exists(inst->CollisionSpriteIndex())) continue;
                    EnterInstance(inst);
                }
            },
            nullptr);
        return QUERY_INDEX;
    }
    CObject* obj = Object_FindByIndex(target);
    *object = obj;
    if (!obj || obj->allInstances.count == 0) return QUERY_NOTHING;
    if (obj->allInstances.count < Collision_Tree()->RootLevel()) return QUERY_LISTS;
    if ((obj->flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED)) || Collision_AllObjectsEntered()) return QUERY_INDEX;
    obj->MarkIndexed();
    for (InstListNode* n = obj->allInstances.first; n; n = n->next)
        if (!(n->inst->flags & kNotEnterable)) EnterInstance(n->inst);
    return QUERY_INDEX;
}

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme,
                                  CollisionHitList* list) {
    Query q = MakeQuery(self, target, precise, notme, list, SHAPE_POINT, x, y, x, y);
    return WalkLists(q);
}

CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme, CollisionHitList* list) {
    Query q = MakeQuery(self, target, precise, notme, list, SHAPE_ELLIPSE, x1, y1, x2, y2);
    return WalkLists(q);
}

CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme, CollisionHitList* list) {
    CObject* obj;
    int path = Collision_PrepareQuery(target, &obj);
    if (path == QUERY_NOTHING) return nullptr;
    Query q = MakeQuery(self, target, precise, notme, list, SHAPE_RECTANGLE, x1, y1, x2, y2);
    if (path == QUERY_LISTS) return WalkLists(q);
    Collision_RefreshDirty();
    RTreeRect rect{PixelOf(std::min(x1, x2)), PixelOf(std::min(y1, y2)), PixelOf(std::max(x1, x2)),
                   PixelOf(std::max(y1, y2))};
    return SearchIndex(q, rect);
}

CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target, bool precise,
                                 bool notme, CollisionHitList* list) {
    CObject* obj;
    int path = Collision_PrepareQuery(target, &obj);
    if (path == QUERY_NOTHING) return nullptr;
    Query q = MakeQuery(self, target, precise, notme, list, SHAPE_LINE, x1, y1, x2, y2);
    if (path == QUERY_LISTS) return WalkLists(q);
    Collision_RefreshDirty();
    Collision_Tree()->SearchLine(x1, y1, x2, y2, VisitIndexed, &q);
    return list ? nullptr : q.match;
}

CInstance* Command_InstancePosition(float x, float y, int target, CollisionHitList* list) {
    Query q = MakeQuery(nullptr, target, true, false, list, SHAPE_POINT, x, y, x, y);
    return WalkLists(q);
}

bool Command_PositionMeeting(float x, float y, int target) {
    return Command_InstancePosition(x, y, target, nullptr) != nullptr;
}

CInstance* Command_InstancePlace(CInstance* self, float x, float y, int target, CollisionHitList* list) {
    if (!self) return nullptr;
    CObject* obj;
    int path = Collision_PrepareQuery(target, &obj);
    if (path == QUERY_NOTHING) return nullptr;
    Query q = MakeQuery(self, target, true, true, list, SHAPE_PLACED, x, y, x, y);
    if (path == QUERY_INDEX) Collision_RefreshDirty();
    PlacedAt placed(self, x, y);
    if (path == QUERY_LISTS) return WalkLists(q);
    return SearchIndex(q, BoxRect(self));
}

bool Command_PlaceMeeting(CInstance* self, float x, float y, int target) {
    return Command_InstancePlace(self, x, y, target, nullptr) != nullptr;
}

namespace {

// What Collision_PrepareQuery(target) returns when it would change nothing (no instance to enter
// into the index, no flag to set, no tree to make), else kUnsettled: the several-targets queries
// ask this of every target, and asking it and then preparing looked the object up twice.
constexpr int kUnsettled = -2;
int SettledPath(int target) {
    if (target >= TARGET_FIRST_ID) return QUERY_LISTS;
    const RTree* tree = Collision_TreeIfAny();
    if (target == TARGET_ALL) return tree && Collision_AllObjectsEntered() ? QUERY_INDEX : kUnsettled;
    CObject* obj = Object_FindByIndex(target);
    if (!obj || obj->allInstances.count == 0) return QUERY_NOTHING;
    if (!tree) return kUnsettled;
    if (obj->allInstances.count < tree->RootLevel()) return QUERY_LISTS;
    return (obj->flags & (OBJ_HAS_COLLISION_EVENTS | OBJ_QUERIED)) || Collision_AllObjectsEntered() ? QUERY_INDEX
                                                                                                     : kUnsettled;
}

// The path of a target, prepared: that of a settled one without preparing it.
inline int PreparedPath(int target) {
    const int path = SettledPath(target);
    if (path != kUnsettled) return path;
    CObject* obj;
    return Collision_PrepareQuery(target, &obj);
}

// One pass over the index for several targets at once, self standing where the queries place it:
// for each instance met, in the order each query's own search meets it, the shape is tested once
// when it belongs to a target before the best found so far. `best` is the place of the first
// target found, `match` its first instance. The tests have no effect of their own, but that of
// computing the box of an instance marked out of date: such an instance stops the pass
// (`spoiled`), and the targets are then searched one by one, as each query would.
struct BatchQuery {
    Query* shape;   // the shape and self of each target's query; its target is not read
    const int* targets;
    int count;
    int best;
    CInstance* match;
    bool spoiled;
};

bool VisitBatch(CInstance* inst, void* context) {
    BatchQuery& b = *(BatchQuery*)context;
    if (!Alive(inst) || (b.shape->notme && inst == b.shape->self)) return true;
    int first = -1;
    for (int k = 0; k < b.best && k < b.count; ++k)
        if (MatchesTarget(inst, b.targets[k])) {
            first = k;
            break;
        }
    if (first < 0) return true;
    if (inst->flags & INST_BBOX_DIRTY) {
        b.spoiled = true;
        return false;
    }
    if (!ShapeMeets(*b.shape, inst)) return true;
    b.best = first;
    b.match = inst;
    return first > 0;
}

// The targets of one pass and their places in the caller's list.
struct Batch {
    static constexpr int kMost = 16;
    int targets[kMost], places[kMost];
    int n = 0;
};

// Gathers targets[i], settled and searched through the index, and the settled targets after it up
// to the first that is searched by its list; the place after the last one looked at.
[[gnu::always_inline]] inline int GatherBatch(const int* targets, int count, int i, Batch* batch) {
    int j = i;
    batch->targets[batch->n] = targets[j];
    batch->places[batch->n++] = j++;
    int nextPath;
    while (j < count && batch->n < Batch::kMost && (nextPath = SettledPath(targets[j])) != kUnsettled) {
        if (nextPath == QUERY_LISTS) break;
        if (nextPath == QUERY_INDEX) {
            batch->targets[batch->n] = targets[j];
            batch->places[batch->n++] = j;
        }
        ++j;
    }
    return j;
}

// One step of a several-targets query at targets[i], prepared (by `path`) with the index up to
// date: this target searched alone (by its list, or while a spoiled pass is redone one by one),
// or with the settled ones after it that are searched through the index, up to the first that is
// not, in one pass. The instance found, its place in *which; else null, and *next the place to go
// on from (i itself after a spoiled pass, which *oneByOneUntil then covers).
[[gnu::always_inline]] inline CInstance* TargetsStep(Query& q, const RTreeRect& rect, int path, const int* targets,
                                                     int count, int i, int* oneByOneUntil, int* which, int* next) {
    if (path == QUERY_LISTS || i < *oneByOneUntil) {
        CInstance* found = path == QUERY_LISTS ? WalkLists(q) : SearchIndex(q, rect);
        if (found) *which = i;
        *next = i + 1;
        return found;
    }
    Batch batch;
    *next = GatherBatch(targets, count, i, &batch);
    if (batch.n == 1) {
        CInstance* found = SearchIndex(q, rect);
        if (found) *which = i;
        return found;
    }
    BatchQuery b{&q, batch.targets, batch.n, batch.n, nullptr, false};
    Collision_Tree()->Search(rect, VisitBatch, &b);
    if (b.spoiled) {
        *oneByOneUntil = *next;
        *next = i;
        return nullptr;
    }
    if (b.match) *which = batch.places[b.best];
    return b.match;
}

}  // namespace

CInstance* Command_InstancePlaceFirst(CInstance* self, float x, float y, const int* targets, int count, int* which) {
    *which = -1;
    if (!self) return nullptr;
    // Engaged while self stands at (x, y). Each query stands it there for itself and puts it back,
    // and nothing between two of them reads where it stands but the preparation of a target that
    // enters instances into the index (self among them, perhaps) and the computing of the boxes on
    // the dirty list (self's own, once it was stood elsewhere): these run with self in its place.
    std::optional<PlacedAt> placed;
    // Targets before this place are searched one by one: a pass over several was spoiled.
    int oneByOneUntil = 0;
    for (int i = 0; i < count;) {
        const int target = targets[i];
        int path = SettledPath(target);
        if (path == kUnsettled) {
            placed.reset();
            CObject* obj;
            path = Collision_PrepareQuery(target, &obj);
        }
        if (path == QUERY_NOTHING) {
            ++i;
            continue;
        }
        if (path == QUERY_INDEX && Collision_DirtyPending()) {
            placed.reset();
            Collision_RefreshDirty();
        }
        if (!placed) placed.emplace(self, x, y);
        Query q = MakeQuery(self, target, true, true, nullptr, SHAPE_PLACED, x, y, x, y);
        int next;
        if (CInstance* found = TargetsStep(q, BoxRect(self), path, targets, count, i, &oneByOneUntil, which, &next))
            return found;
        i = next;
    }
    return nullptr;
}

CInstance* Command_CollisionRectangleFirst(CInstance* self, float x1, float y1, float x2, float y2, const int* targets,
                                           int count, bool precise, bool notme, int* which) {
    *which = -1;
    const RTreeRect rect{PixelOf(std::min(x1, x2)), PixelOf(std::min(y1, y2)), PixelOf(std::max(x1, x2)),
                         PixelOf(std::max(y1, y2))};
    // Targets before this place are searched one by one: a pass over several was spoiled.
    int oneByOneUntil = 0;
    for (int i = 0; i < count;) {
        const int target = targets[i];
        const int path = PreparedPath(target);
        if (path == QUERY_NOTHING) {
            ++i;
            continue;
        }
        Query q = MakeQuery(self, target, precise, notme, nullptr, SHAPE_RECTANGLE, x1, y1, x2, y2);
        if (path == QUERY_INDEX) Collision_RefreshDirty();
        // Brought up to date once for a whole pass over several targets: a search changes no box.
        int next;
        if (CInstance* found = TargetsStep(q, rect, path, targets, count, i, &oneByOneUntil, which, &next))
            return found;
        i = next;
    }
    return nullptr;
}

bool Command_PlaceEmpty(CInstance* self, float x, float y, int target) {
    return Command_InstancePlace(self, x, y, target, nullptr) == nullptr;
}

bool Command_PlaceFree(CInstance* self, float x, float y) {
    if (!self) return true;
    Collision_RefreshDirty();
    Query q = MakeQuery(self, TARGET_ALL, true, true, nullptr, SHAPE_SOLID_PLACED, x, y, x, y);
    PlacedAt placed(self, x, y);
    return SearchIndex(q, BoxRect(self)) == nullptr;
}

// --- moves ---

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool againstAll) {
    double steps = maxDistance <= 0 ? 1000 : NearestEven(maxDistance);
    double d = direction * 3.1415927 / 180.0;
    float ux = (float)std::cos(d), uy = (float)-std::sin(d);
    if (!Free(self, self->x, self->y, againstAll)) return;
    for (double k = 0; k < steps; ++k) {
        float nx = self->x + ux, ny = self->y + uy;
        if (!Free(self, nx, ny, againstAll)) break;
        self->SetPosition(nx, ny);
    }
}

void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool againstAll) {
    double steps = maxDistance <= 0 ? 1000 : NearestEven(maxDistance);
    double d = direction * 3.1415927 / 180.0;
    float ux = (float)std::cos(d), uy = (float)-std::sin(d);
    for (double k = 0; k < steps && !Free(self, self->x, self->y, againstAll); ++k)
        self->SetPosition(self->x + ux, self->y + uy);
}

void Command_Bounce(CInstance* self, bool precise, bool againstAll) {
    int collisions = 0;
    if (!Free(self, self->x, self->y, againstAll)) {
        self->SetPosition(self->xprevious, self->yprevious);
        ++collisions;
    }
    if (precise) {
        double start = NearestEven(self->direction / 10.0) * 10.0;
        double sp = self->speed;
        auto freeAt = [&](double angle) {
            double a = angle * M_PI / 180.0;
            return Free(self, (float)(self->x + std::cos(a) * sp), (float)(self->y - std::sin(a) * sp), againstAll);
        };
        double a1 = start, a2 = start;
        for (int k = 1; k <= 35; ++k) {
            a1 = start - 10.0 * k;
            if (freeAt(a1)) break;
            ++collisions;
        }
        for (int k = 1; k <= 35; ++k) {
            a2 = start + 10.0 * k;
            if (freeAt(a2)) {
                if (k == 1 && collisions == 0) return;
                break;
            }
            ++collisions;
        }
        self->SetDirection((float)(a1 + a2 + 180.0 - start));
        return;
    }
    bool h = Free(self, self->x + self->hspeed, self->y, againstAll);
    bool v = Free(self, self->x, self->y + self->vspeed, againstAll);
    bool reverseH = false, reverseV = false;
    if (!h) {
        reverseH = true;
        reverseV = !v;
    } else if (!v) {
        reverseV = true;
    } else if (!Free(self, self->x + self->hspeed, self->y + self->vspeed, againstAll)) {
        reverseH = reverseV = true;
    }
    if (reverseH) self->SetHspeed(-self->hspeed);
    if (reverseV) self->SetVspeed(-self->vspeed);
}

void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed) {
    self->SetHspeed(x - self->x);
    self->SetVspeed(y - self->y);
    self->SetSpeed(speed);
}

void Command_MoveSnap(CInstance* self, float horizontal, float vertical) {
    float nx = self->x, ny = self->y;
    if (horizontal > 0) nx = (float)(horizontal * NearestEven((double)self->x / horizontal));
    if (vertical > 0) ny = (float)(vertical * NearestEven((double)self->y / vertical));
    self->SetPosition(nx, ny);
}

void Command_Wrap(CInstance* self, bool horizontal, bool vertical) {
    if (!Run_Room) return;
    const CSprite* s = Sprite_Get(self->sprite_index);
    float marginX = s ? s->width * self->image_xscale : 0, marginY = s ? s->height * self->image_yscale : 0;
    float w = (float)Run_Room->width, h = (float)Run_Room->height;
    float nx = self->x, ny = self->y;
    if (horizontal) {
        if (self->hspeed < 0 && nx < 0) nx = w + nx + marginX;
        else if (self->hspeed > 0 && nx >= w) nx = nx - w - marginX;
    }
    if (vertical) {
        if (self->vspeed < 0 && ny < 0) ny = h + ny + marginY;
        else if (self->vspeed > 0 && ny >= h) ny = ny - h - marginY;
    }
    self->SetPosition(nx, ny);
}
