// The collision index of the running room, the collision stage, and the collision queries and
// contact moves built on them.
#pragma once
#include <cstdint>

struct CInstance;
struct CObject;
class RTree;
struct RTreeRect;

// ---- The index (collision_index.cpp) ----

// Drops the tree and empties the dirty and moved lists. When a room ends and when the game ends.
void Collision_ResetIndex();
// A new tree holding every qualifying instance of the running room; with clearQueried the
// objects forget that queries named them and the all-objects-entered flag is cleared too.
void Collision_RebuildIndex(bool clearQueried);
// An instance created or placed in the room: box computed and entered when it qualifies.
void Collision_AddInstance(CInstance* inst);
// Brings the instance's entry up to date after its box was recomputed from the old box.
void Collision_UpdateInstance(CInstance* inst, const RTreeRect& old);
void Collision_MarkBBoxDirty(CInstance* inst);
// For an instance set again just where it stood (a body at rest written back to its instance):
// when its box is up to date and in the index, the instance is counted as moved for the
// collision stage, as Collision_MarkBBoxDirty counts it, and its box is kept, for the refresh
// would make it again the same (every other change of what a box is made from marks it dirty
// itself); true then. False, with nothing done, for any other instance, which the caller marks
// dirty as usual.
bool Collision_MarkStill(CInstance* inst);
// Off: Collision_MarkStill always answers false (every write-back recomputes the box), for
// comparing the two.
void Collision_SetKeepsStillBoxes(bool on);
void Collision_MarkMoved(CInstance* inst);
// A destroyed or deactivated instance leaves the tree and both lists.
void Collision_RemoveInstance(CInstance* inst);
void Collision_RefreshDirty();
// Whether an instance waits on the dirty list: Collision_RefreshDirty would compute its box.
bool Collision_DirtyPending();
// The collision stage: moved instances searched, pairs found, solid pairs put back, events run.
void Collision_HandleEvents();
// The tree of the running room, made on first need.
RTree* Collision_Tree();
RTree* Collision_TreeIfAny();
// Whether a query over all instances has entered every object.
bool Collision_AllObjectsEntered();
void Collision_SetAllObjectsEntered(bool on);
// Called whenever an object is marked OBJ_QUERIED, so that a rebuild walks the objects to clear
// the marks only when there are some.
void Collision_NoteQueried();

// ---- Queries and moves (collision_queries.cpp) ----

// The instances a list-form query found, in visiting order.
struct CollisionHitList {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    CollisionHitList() = default;
    ~CollisionHitList();
    CollisionHitList(const CollisionHitList&) = delete;
    CollisionHitList& operator=(const CollisionHitList&) = delete;
    void Add(CInstance* inst);
};

enum CollisionQueryPath : int { QUERY_NOTHING = -1, QUERY_INDEX = 1, QUERY_LISTS = 2 };
// Decides how a target is searched, entering the instances concerned into the index first.
int Collision_PrepareQuery(int target, CObject** object);

// Each returns the first match, or with a list appends every match and returns null.
CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int target, bool precise, bool notme,
                                  CollisionHitList* list);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notme, CollisionHitList* list);
// The ellipse inscribed in the rectangle.
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notme, CollisionHitList* list);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int target, bool precise,
                                 bool notme, CollisionHitList* list);
CInstance* Command_InstancePosition(float x, float y, int target, CollisionHitList* list);
bool Command_PositionMeeting(float x, float y, int target);
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int target, CollisionHitList* list);
bool Command_PlaceMeeting(CInstance* self, float x, float y, int target);
// Command_InstancePlace tried for each target in turn until one finds an instance: that instance,
// and in *which the target's place in the list (null and -1 when none does). What the calls one
// after another would find and leave behind, with the instance stood at (x, y) once and the
// targets searched through the index together.
CInstance* Command_InstancePlaceFirst(CInstance* self, float x, float y, const int* targets, int count, int* which);
// Command_CollisionRectangle tried for each target in turn until one finds an instance, in the
// same way: what the calls one after another would find and leave behind, the targets searched
// through the index together.
CInstance* Command_CollisionRectangleFirst(CInstance* self, float x1, float y1, float x2, float y2, const int* targets,
                                           int count, bool precise, bool notme, int* which);
bool Command_PlaceEmpty(CInstance* self, float x, float y, int target);
bool Command_PlaceFree(CInstance* self, float x, float y);

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool againstAll);
void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool againstAll);
void Command_Bounce(CInstance* self, bool precise, bool againstAll);
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
void Command_MoveSnap(CInstance* self, float horizontal, float vertical);
void Command_Wrap(CInstance* self, bool horizontal, bool vertical);

// ---- Builtins (collision_builtins.cpp) ----
void InitCollisionFunctions();
// place_free for compiled code: 1 when free, else 0.
double Direct_place_free(CInstance* self, float x, float y);
