// The collision, place, position, distance and shape-test builtins: argument reading and result
// values around the collision queries.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/collision.h"
#include "core/console.h"
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/room.h"
#include "core/collision_rtree.h"
#include "core/run.h"
#include "data/data.h"
#include "data/ds_list.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/value.h"

namespace {

// Turns script arguments into calls of the collision queries and turns their answers back into
// script values. The single forms give an instance id or noone, and the list forms gather hits
// first, then append their ids to a script list and give the count. Position tests and distances
// work on instances directly or through the index, while the shape tests at the end are plain
// geometry on their arguments. Nothing here keeps state between calls; InitCollisionFunctions
// binds the handlers to their script names and must run before scripts can call them by name.
constexpr double kNoone = TARGET_NOONE;

// A query that found nothing hands over null, which scripts see as the noone value rather than as
// an id.
inline void SetId(RValue& result, const CInstance* inst) { RValue_SetReal(&result, inst ? inst->id : kNoone); }

// A hit reduced to what the sort needs. The distance is stored squared, which orders the hits the
// same way and saves the root.
struct SortedHit {
    int32_t id;
    float distance;
};

// The qsort order for SortedHit, nearest first. It compares instead of returning the difference,
// since a difference of 0.25 cut to int would read as equal. Hits at equal distance come out in no
// promised order, as qsort is not stable.
int Collision_CompareDistance(const void* a, const void* b) {
    float da = ((const SortedHit*)a)->distance, db = ((const SortedHit*)b)->distance;
    return da < db ? -1 : (da > db ? 1 : 0);
}

// Appends the hits' ids to the caller's list, in visiting order or nearest first.
void Collision_FillList(const CollisionHitList& hits, CDS_List* list, float sx, float sy, bool ordered) {
    // Held for the whole fill, so no other holder of the data-structure lock sees the list half
    // filled.
    DsLockGuard lock;
    if (!ordered) {
        for (int i = 0; i < hits.count; ++i) {
            RValue id = RValue_Real(hits.items[i]->id);
            list->Add(&id);
        }
        return;
    }
    // At least one element is asked for, since malloc of 0 bytes may return null.
    SortedHit* sorted = (SortedHit*)malloc(sizeof(SortedHit) * (size_t)std::max(hits.count, 1));
    for (int i = 0; i < hits.count; ++i) {
        float dx = hits.items[i]->x - sx, dy = hits.items[i]->y - sy;
        // With the origin at (0, 0), a hit at (3, 4) is stored as 25 and one at (0, 6) as 36, so
        // the first is listed first.
        sorted[i] = {hits.items[i]->id, dx * dx + dy * dy};
    }
    qsort(sorted, (size_t)hits.count, sizeof(SortedHit), Collision_CompareDistance);
    for (int i = 0; i < hits.count; ++i) {
        RValue id = RValue_Real(sorted[i].id);
        list->Add(&id);
    }
    free(sorted);
}

// The list form of a query: hits gathered in a list of our own first, so the caller's list is
// touched only once the search is over. A missing list is reported and gives no result.
template <class Run>
void ListQuery(RValue& result, int32_t listIndex, bool ordered, float sx, float sy, Run run) {
    // Looked up before the search, so a bad list index costs no query and leaves the result as it
    // was.
    CDS_List* list = DsList_Get(listIndex);
    if (!list) return;
    CollisionHitList hits;
    run(&hits);
    Collision_FillList(hits, list, sx, sy, ordered);
    // The number found by this call, not the length of the list, which may have held entries
    // before.
    RValue_SetReal(&result, hits.count);
}

// --- collision_* ---

void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    // The null list selects the single form of the command, which returns its first match.
    SetId(result, Command_CollisionPoint(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2),
                                         Arg_GetBool(args, 3), Arg_GetBool(args, 4), nullptr));
}
void F_CollisionPointList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int target = Arg_GetInt32(args, 2);
    bool prec = Arg_GetBool(args, 3), notme = Arg_GetBool(args, 4);
    // The point searched is also the origin for the ordered form. The command's return value is
    // dropped, since with a list it is null and the hits are in the list.
    ListQuery(result, Arg_GetInt32(args, 5), Arg_GetBool(args, 6), x, y,
              [&](CollisionHitList* hits) { Command_CollisionPoint(self, x, y, target, prec, notme, hits); });
}

using ShapeCommand = CInstance* (*)(CInstance*, float, float, float, float, int, bool, bool, CollisionHitList*);

// The single form for rectangle, ellipse and line, whose commands share one signature: four
// coordinates, the target, then the precise and notme flags.
void ShapeQuery(ShapeCommand command, RValue& result, CInstance* self, RValue* args) {
    SetId(result, command(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                          Arg_GetFloat(args, 3), Arg_GetInt32(args, 4), Arg_GetBool(args, 5), Arg_GetBool(args, 6),
                          nullptr));
}
// The list forms sort by the middle of the shape, or by the first point for a line.
void ShapeListQuery(ShapeCommand command, bool sortByFirstPoint, RValue& result, CInstance* self, RValue* args) {
    float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    int target = Arg_GetInt32(args, 4);
    bool prec = Arg_GetBool(args, 5), notme = Arg_GetBool(args, 6);
    // A rectangle from (0, 0) to (10, 20) sorts its hits from (5, 10); a line with the same ends
    // sorts from (0, 0).
    float sx = sortByFirstPoint ? x1 : (x1 + x2) / 2, sy = sortByFirstPoint ? y1 : (y1 + y2) / 2;
    ListQuery(result, Arg_GetInt32(args, 7), Arg_GetBool(args, 8), sx, sy,
              [&](CollisionHitList* hits) { command(self, x1, y1, x2, y2, target, prec, notme, hits); });
}

void F_CollisionRectangle(RValue& r, CInstance* s, CInstance*, int, RValue* a) { ShapeQuery(Command_CollisionRectangle, r, s, a); }
void F_CollisionEllipse(RValue& r, CInstance* s, CInstance*, int, RValue* a) { ShapeQuery(Command_CollisionEllipse, r, s, a); }
void F_CollisionLine(RValue& r, CInstance* s, CInstance*, int, RValue* a) { ShapeQuery(Command_CollisionLine, r, s, a); }
void F_CollisionRectangleList(RValue& r, CInstance* s, CInstance*, int, RValue* a) {
    ShapeListQuery(Command_CollisionRectangle, false, r, s, a);
}
void F_CollisionEllipseList(RValue& r, CInstance* s, CInstance*, int, RValue* a) {
    ShapeListQuery(Command_CollisionEllipse, false, r, s, a);
}
void F_CollisionLineList(RValue& r, CInstance* s, CInstance*, int, RValue* a) {
    ShapeListQuery(Command_CollisionLine, true, r, s, a);
}

// A circle is searched as the ellipse inscribed in the square of side 2r around its centre: centre
// (50, 50) and radius 10 give (40, 40) to (60, 60). One radius stands in place of a second corner,
// so the target is argument 3 here and not 4.
void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    SetId(result, Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, Arg_GetInt32(args, 3),
                                           Arg_GetBool(args, 4), Arg_GetBool(args, 5), nullptr));
}
void F_CollisionCircleList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    int target = Arg_GetInt32(args, 3);
    bool prec = Arg_GetBool(args, 4), notme = Arg_GetBool(args, 5);
    // Sorted from the centre as given, which needs no midpoint.
    ListQuery(result, Arg_GetInt32(args, 6), Arg_GetBool(args, 7), x, y, [&](CollisionHitList* hits) {
        Command_CollisionEllipse(self, x - r, y - r, x + r, y + r, target, prec, notme, hits);
    });
}

// --- place_* and instance_* ---

void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    // Goes through the entry point that compiled code calls, so both ways of calling place_free
    // give the same answer.
    RValue_SetReal(&result, Direct_place_free(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)));
}
void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
    // The third argument is optional: without it, all instances count as obstacles.
    int target = argc > 2 ? Arg_GetInt32(args, 2) : TARGET_ALL;
    RValue_SetReal(&result, Command_PlaceEmpty(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), target) ? 1 : 0);
}
// self and other name the calling and the other instance here; elsewhere they name no instance.
int ResolveSelfOther(int target, CInstance* self, CInstance* other) {
    // Without a calling instance the target passes through unchanged, and so does TARGET_OTHER
    // when there is no other instance.
    if (target == TARGET_SELF && self) return self->id;
    if (target == TARGET_OTHER && other) return other->id;
    return target;
}
void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int target = ResolveSelfOther(Arg_GetInt32(args, 2), self, other);
    // Tested after self and other are resolved; noone can match nothing, so the query is not run.
    if (target == TARGET_NOONE) {
        RValue_SetReal(&result, 0);
        return;
    }
    RValue_SetReal(&result, Command_PlaceMeeting(self, x, y, target) ? 1 : 0);
}
void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    double h = Arg_GetFloat(args, 0), v = Arg_GetFloat(args, 1);
    // A position is on the grid when it lies within 0.001 of the nearest multiple of the step.
    // With a step of 16, 32.0005 passes, while 33 is 1 away from 32 and fails. A step of zero or
    // less puts no limit on that axis and also keeps the division from dividing by zero.
    auto onGrid = [](double p, double snap) { return snap <= 0 || std::fabs(p - snap * std::round(p / snap)) < 0.001; };
    // Both axes must fit, and a call without an instance answers 0.
    bool snapped = self && onGrid(self->x, h) && onGrid(self->y, v);
    RValue_SetReal(&result, snapped ? 1 : 0);
}
void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    SetId(result, Command_InstancePlace(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2),
                                        nullptr));
}
void F_InstancePlaceList(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int target = Arg_GetInt32(args, 2);
    // The ordered form measures from the position asked about, not from where the calling instance
    // stands.
    ListQuery(result, Arg_GetInt32(args, 3), Arg_GetBool(args, 4), x, y,
              [&](CollisionHitList* hits) { Command_InstancePlace(self, x, y, target, hits); });
}
void F_InstancePosition(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetId(result, Command_InstancePosition(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), nullptr));
}
void F_InstancePositionList(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int target = Arg_GetInt32(args, 2);
    // Registered with four arguments but reads a fifth: a call with four must not read past them.
    bool ordered = argc > 4 && Arg_GetBool(args, 4);
    ListQuery(result, Arg_GetInt32(args, 3), ordered, x, y,
              [&](CollisionHitList* hits) { Command_InstancePosition(x, y, target, hits); });
}

// --- position_* ---

struct PositionQuery {
    // What the tree search hands to its visitor through the context pointer: the target and the
    // point go in, and hit comes back. The target must already have self and other resolved, since
    // the visitor knows only all, instance ids and object indexes.
    int target;
    int32_t x, y;
    bool hit;
};

// Keeps walking past instances that are inactive, of another target or not at the point; the
// first that contains the point stops the walk.
bool PositionMeeting_Visit(CInstance* inst, void* context) {
    PositionQuery* q = (PositionQuery*)context;
    // Returning true asks for the next candidate; it does not mean a match.
    if (!inst->IsActive()) return true;
    // The target's range decides its meaning: from TARGET_FIRST_ID up it is one instance's id,
    // below that an object index, which also matches instances whose object descends from it.
    bool matches = q->target == TARGET_ALL ||
                   (q->target >= TARGET_FIRST_ID ? inst->id == q->target
                                                 : inst->object_index == q->target ||
                                                       (inst->object && inst->object->HasAncestor(q->target)));
    // The tree offers candidates by their boxes; this test on the instance itself settles whether
    // the point is in it.
    if (!matches || !inst->CollisionPoint((float)q->x, (float)q->y, true)) return true;
    q->hit = true;
    return false;
}

inline int32_t TruncInt(float v) { return Real_ToInt32((double)v); }

void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The answer of the meeting query over all instances, turned round: 1 when nothing is at the
    // point.
    RValue_SetReal(&result, Command_PositionMeeting(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), TARGET_ALL) ? 0 : 1);
}
void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int target = ResolveSelfOther(Arg_GetInt32(args, 2), self, other);
    CObject* obj;
    // Enters the instances concerned into the index where needed, so it must come before the
    // search. When it answers QUERY_NOTHING neither branch below runs and the result stays false.
    int path = Collision_PrepareQuery(target, &obj);
    bool found = false;
    if (path == QUERY_INDEX) {
        // Boxes waiting on the dirty list are recomputed first; otherwise the tree would be
        // searched with the places instances had before they moved.
        Collision_RefreshDirty();
        // The index is searched at the whole pixel: (10.7, 5.2) is tested as (10, 5).
        PositionQuery q{target, TruncInt(x), TruncInt(y), false};
        // A rectangle with both corners on the same pixel makes this a point search.
        Collision_Tree()->Search(RTreeRect{q.x, q.y, q.x, q.y}, PositionMeeting_Visit, &q);
        found = q.hit;
    } else if (path == QUERY_LISTS) {
        found = Command_PositionMeeting(x, y, target);
    }
    // The result is a Boolean value, where place_meeting gives a real 0 or 1, so it is cleared and
    // then replaced whole.
    RValue_Clear(&result);
    result = RValue_Bool(found);
}
void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    if (!Run_Room) return;
    // Walks the room's active list instead of the index and tests the unrounded point. An instance
    // already marked as being destroyed is passed over, so it is not destroyed a second time.
    for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next)
        if (inst->IsActive() && !(inst->flags & INST_DESTROYING) && inst->CollisionPoint(x, y, true))
            Command_DestroyInstance(inst, true);
}
void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    int obj = Arg_GetInt32(args, 2);
    bool events = Arg_GetBool(args, 3);
    // Tested once before the walk: a bad object index gives one console message and changes no
    // instance.
    if (!Object_Exists(obj)) {
        Console_Main("Asking to change into non-existing object: %d\n", obj);
        return;
    }
    if (!Run_Room) return;
    // Every active instance at the point is changed, not just the first one; the events flag is
    // handed on to each change.
    for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next)
        if (inst->IsActive() && inst->CollisionPoint(x, y, true)) Command_ChangeInstance(inst, obj, events);
}

// --- distances ---

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    double x = Arg_GetReal(args, 0), y = Arg_GetReal(args, 1);
    // Without a calling instance the distance is 0, whereas distance_to_object then answers
    // 1000000.
    if (!self) {
        RValue_SetReal(&result, 0);
        return;
    }
    // The box may be out of date after a move, and the edges read below must be the current ones.
    self->RefreshBoundingBox();
    // The gap on each axis is zero while the point lies between the two edges. For a box with left
    // 10, right 20 and top 10, the point (25, -2) gives dx 5 and dy -12, so the distance is 13.
    // The sign does not matter, as both are squared.
    double dx = x < self->bbox_left ? x - self->bbox_left : (x > self->bbox_right ? x - self->bbox_right : 0);
    double dy = y < self->bbox_top ? y - self->bbox_top : (y > self->bbox_bottom ? y - self->bbox_bottom : 0);
    RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy));
}

// The distance between the nearest edges of two boxes, 0 when they overlap or touch. The calling
// instance must not be null, which F_DistanceToObject tests first.
float Instance_BoundingBoxDistance(CInstance* inst, CInstance* self) {
    // The same number the caller starts its minimum from, so the instance itself and inactive ones
    // never lower the result.
    if (inst == self || !inst->IsActive()) return 1000000.0f;
    inst->RefreshBoundingBox();
    self->RefreshBoundingBox();
    float dx = 0, dy = 0;
    // Subtracted in 64 bits, since the difference of two far-apart 32-bit edges can overflow. A
    // right edge at 10 and a left edge at 14 give 4.
    if (inst->bbox_right < self->bbox_left) dx = (float)((int64_t)self->bbox_left - inst->bbox_right);
    else if (inst->bbox_left > self->bbox_right) dx = (float)((int64_t)inst->bbox_left - self->bbox_right);
    if (inst->bbox_bottom < self->bbox_top) dy = (float)((int64_t)self->bbox_top - inst->bbox_bottom);
    else if (inst->bbox_top > self->bbox_bottom) dy = (float)((int64_t)inst->bbox_top - self->bbox_bottom);
    return std::sqrt(dx * dx + dy * dy);
}

void F_DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    int target = Arg_GetInt32(args, 0);
    // Both the start of the minimum and the answer when nothing qualifies: no match, no calling
    // instance, or only the instance itself. It is also a ceiling, so a greater distance is
    // reported as 1000000.
    float best = 1000000.0f;
    if (self && target >= TARGET_FIRST_ID) {
        // One instance by its id, as the iteration over the target gives it: the props' and the
        // coals' reach to a player or a barbecue, asked by every one of them in every step.
        if (CInstance* inst = Instance_FindById(target)) best = std::min(best, Instance_BoundingBoxDistance(inst, self));
    } else if (self) {
        // Objects, all, self and other take the general walk, which needs both instances to
        // resolve the last two.
        InstanceIterator it;
        InstanceIterator_Init(&it, target, self, other, false);
        for (CInstance* inst; (inst = InstanceIterator_Get(&it)); InstanceIterator_Next(&it))
            best = std::min(best, Instance_BoundingBoxDistance(inst, self));
    }
    RValue_SetReal(&result, best);
}

// --- shape tests without instances ---

bool Point_InTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    // Writes the point as corner 1 plus t times edge a plus s times edge b, and solves for s and t
    // from dot products. In the triangle (0, 0), (4, 0), (0, 4) the point (1, 1) gives 0.25 for
    // both, so it is inside. The corners may run in either direction.
    float ax = x2 - x1, ay = y2 - y1, bx = x3 - x1, by = y3 - y1, wx = px - x1, wy = py - y1;
    float aa = ax * ax + ay * ay, ab = ax * bx + ay * by, bb = bx * bx + by * by;
    float wa = wx * ax + wy * ay, wb = wx * bx + wy * by;
    // When the corners lie on one line and the divisor comes out as 0, k is infinite; s and t then
    // become infinite or NaN, and the test below fails for every point.
    float k = 1.0f / (aa * bb - ab * ab);
    float s = (aa * wb - wa * ab) * k, t = (wa * bb - wb * ab) * k;
    // The two edges that meet at corner 1 count as inside, the edge facing it does not: in the
    // triangle above, (2, 2) gives a sum of exactly 1 and is outside.
    return s >= 0 && t >= 0 && s + t < 1;
}

void F_PointInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    float px = Arg_GetFloat(a, 0), py = Arg_GetFloat(a, 1);
    // All four edges count as inside. The corners are not put in order here, so the first must be
    // the smaller one on both axes; with x1 10 and x2 0 no point passes.
    bool in = Arg_GetFloat(a, 2) <= px && px <= Arg_GetFloat(a, 4) && Arg_GetFloat(a, 3) <= py && py <= Arg_GetFloat(a, 5);
    RValue_SetReal(&result, in ? 1 : 0);
}
void F_PointInCircle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    float dx = Arg_GetFloat(a, 0) - Arg_GetFloat(a, 2), dy = Arg_GetFloat(a, 1) - Arg_GetFloat(a, 3);
    // A point exactly on the rim counts as inside.
    RValue_SetReal(&result, std::sqrt(dx * dx + dy * dy) <= Arg_GetFloat(a, 4) ? 1 : 0);
}
void F_PointInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    // The point comes first, then the three corners, in the order Point_InTriangle takes them.
    float v[8];
    for (int i = 0; i < 8; ++i) v[i] = Arg_GetFloat(a, i);
    RValue_SetReal(&result, Point_InTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) ? 1 : 0);
}

struct FRect {
    float x1, y1, x2, y2;
};
// Lets a rectangle be given by any two opposite corners: (10, 0) and (0, 5) become (0, 0) to (10,
// 5). The comparisons in F_RectangleInRectangle rely on this order.
FRect Ordered(float x1, float y1, float x2, float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void F_RectangleInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    FRect s = Ordered(Arg_GetFloat(a, 0), Arg_GetFloat(a, 1), Arg_GetFloat(a, 2), Arg_GetFloat(a, 3));
    FRect d = Ordered(Arg_GetFloat(a, 4), Arg_GetFloat(a, 5), Arg_GetFloat(a, 6), Arg_GetFloat(a, 7));
    int r = 0;
    // The answer is 1 when the first rectangle lies wholly in the second, 2 when they only share
    // some part and 0 when they are apart. Containment must be tested first, as it also passes the
    // overlap test. Touching is enough for 2: (0, 0)-(10, 10) and (10, 10)-(20, 20) share one
    // corner. A second rectangle inside a larger first one gives 2 as well.
    if (s.x1 >= d.x1 && s.x2 <= d.x2 && s.y1 >= d.y1 && s.y2 <= d.y2) r = 1;
    else if (s.x1 <= d.x2 && s.x2 >= d.x1 && s.y1 <= d.y2 && s.y2 >= d.y1) r = 2;
    RValue_SetReal(&result, r);
}

void F_RectangleInCircle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    float x1 = Arg_GetFloat(a, 0), y1 = Arg_GetFloat(a, 1), x2 = Arg_GetFloat(a, 2), y2 = Arg_GetFloat(a, 3);
    float cx = Arg_GetFloat(a, 4), cy = Arg_GetFloat(a, 5), r = Arg_GetFloat(a, 6);
    // Distances stay squared and are compared with the squared radius, so no root is taken.
    auto dist2 = [&](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy); };
    float r2 = r * r;
    int answer;
    // The centre clamped to the rectangle is the rectangle's nearest point, and if even that is
    // out of reach the two are apart. For (0, 0)-(10, 10) and a circle at (13, 5) with radius 4,
    // the nearest point is (10, 5), 9 against 16, so they meet; the corner (0, 0) is too far, so
    // the answer is 2. Four corners within reach prove the whole rectangle inside, as a circle has
    // no dents.
    if (dist2(std::min(x2, std::max(x1, cx)), std::min(y2, std::max(y1, cy))) > r2) answer = 0;
    else if (dist2(x1, y1) <= r2 && dist2(x2, y1) <= r2 && dist2(x2, y2) <= r2 && dist2(x1, y2) <= r2) answer = 1;
    else answer = 2;
    RValue_SetReal(&result, answer);
}

void F_RectangleInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* a) {
    float sx1 = Arg_GetFloat(a, 0), sy1 = Arg_GetFloat(a, 1), sx2 = Arg_GetFloat(a, 2), sy2 = Arg_GetFloat(a, 3);
    float tx[3], ty[3];
    for (int i = 0; i < 3; ++i) {
        tx[i] = Arg_GetFloat(a, 4 + 2 * i);
        ty[i] = Arg_GetFloat(a, 5 + 2 * i);
    }
    // The four corners in order around the rectangle; both the corner count and the projections
    // below use them.
    const float rx[4] = {sx1, sx2, sx2, sx1}, ry[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int i = 0; i < 4; ++i) inside += Point_InTriangle(rx[i], ry[i], tx[0], ty[0], tx[1], ty[1], tx[2], ty[2]);
    // Four corners inside prove the whole rectangle inside, since a triangle is convex, and one to
    // three mean a partial overlap. None inside decides nothing yet: the triangle may lie within
    // the rectangle or cross it between corners, so -1 sends it on to the axis test.
    int answer = inside == 4 ? 1 : (inside > 0 ? 2 : -1);
    if (answer < 0) {
        answer = 2;
        // Two convex shapes are apart exactly when their projections separate on the normal of
        // some edge. The first two axes serve the rectangle's sides, and the loop fills the other
        // three with the triangle's edge normals.
        float axes[5][2] = {{0, 1}, {1, 0}, {0, 0}, {0, 0}, {0, 0}};
        for (int e = 0; e < 3; ++e) {
            int n = (e + 1) % 3;
            // The edge turned by 90 degrees. Its length is left as it is, because the spans are
            // compared only with each other on the same axis.
            axes[2 + e][0] = -(ty[n] - ty[e]);
            axes[2 + e][1] = tx[n] - tx[e];
        }
        for (auto& axis : axes) {
            float rmin = INFINITY, rmax = -INFINITY, tmin = INFINITY, tmax = -INFINITY;
            for (int i = 0; i < 4; ++i) {
                float p = rx[i] * axis[0] + ry[i] * axis[1];
                rmin = std::min(rmin, p);
                rmax = std::max(rmax, p);
            }
            for (int i = 0; i < 3; ++i) {
                float p = tx[i] * axis[0] + ty[i] * axis[1];
                tmin = std::min(tmin, p);
                tmax = std::max(tmax, p);
            }
            // One axis with a gap settles it. Spans that merely touch count as apart here, unlike
            // in rectangle_in_rectangle. For a rectangle (0, 0)-(10, 10) and a triangle starting
            // at x 20, the axis (1, 0) gives 10 against 20, so the answer is 0. If no axis
            // separates them, the 2 set above stands.
            if (rmax <= tmin || rmin >= tmax) {
                answer = 0;
                break;
            }
        }
    }
    RValue_SetReal(&result, answer);
}

}  // namespace

double Direct_place_free(CInstance* self, float x, float y) { return Command_PlaceFree(self, x, y) ? 1 : 0; }

// The last number is the argument count. Most handlers read arguments by position without a check,
// so it must cover the highest index they read: collision_rectangle_list reads up to index 8 and
// is registered with 9. place_empty and instance_position_list test argc before reading one
// argument beyond their count.
void InitCollisionFunctions() {
    Function_Add("collision_point", F_CollisionPoint, 5);
    Function_Add("collision_point_list", F_CollisionPointList, 7);
    Function_Add("collision_rectangle", F_CollisionRectangle, 7);
    Function_Add("collision_rectangle_list", F_CollisionRectangleList, 9);
    Function_Add("collision_circle", F_CollisionCircle, 6);
    Function_Add("collision_circle_list", F_CollisionCircleList, 8);
    Function_Add("collision_ellipse", F_CollisionEllipse, 7);
    Function_Add("collision_ellipse_list", F_CollisionEllipseList, 9);
    Function_Add("collision_line", F_CollisionLine, 7);
    Function_Add("collision_line_list", F_CollisionLineList, 9);
    Function_Add("place_free", F_PlaceFree, 2);
    Function_Add("place_empty", F_PlaceEmpty, 2);
    Function_Add("place_meeting", F_PlaceMeeting, 3);
    Function_Add("place_snapped", F_PlaceSnapped, 2);
    Function_Add("instance_place", F_InstancePlace, 3);
    Function_Add("instance_place_list", F_InstancePlaceList, 5);
    Function_Add("instance_position", F_InstancePosition, 3);
    Function_Add("instance_position_list", F_InstancePositionList, 4);
    Function_Add("position_empty", F_PositionEmpty, 2);
    Function_Add("position_meeting", F_PositionMeeting, 3);
    Function_Add("position_destroy", F_PositionDestroy, 2);
    Function_Add("position_change", F_PositionChange, 4);
    Function_Add("distance_to_point", F_DistanceToPoint, 2);
    Function_Add("distance_to_object", F_DistanceToObject, 1);
    Function_Add("point_in_rectangle", F_PointInRectangle, 6);
    Function_Add("point_in_circle", F_PointInCircle, 5);
    Function_Add("point_in_triangle", F_PointInTriangle, 8);
    Function_Add("rectangle_in_rectangle", F_RectangleInRectangle, 8);
    Function_Add("rectangle_in_circle", F_RectangleInCircle, 7);
    Function_Add("rectangle_in_triangle", F_RectangleInTriangle, 10);
}
