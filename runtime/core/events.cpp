#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "assets/camera.h"
#include "assets/layers.h"
#include "core/object.h"
#include "core/room.h"
#include "core/timeline.h"
#include "core/run.h"
#include "script/builtin_variables.h"
#include "core/runtime_error.h"
#include "physics/physics.h"
#include "script/code.h"
#include "script/instance.h"

EventContext g_EventContext{-1, -1, -1};

namespace {
int g_eventDepth = 0;
constexpr int kMaxEventDepth = 32;

// Per-event object lists: object indexes in ascending order for each (type, subtype).
constexpr int kTypes = 15;
constexpr int kSubtypes = 256;
std::vector<int32_t> g_eventLists[kTypes][kSubtypes];

struct CollisionPair { int32_t a, b; };
std::vector<CollisionPair> g_collisionPairs;

// Events only run on the game thread: a plain count.
int64_t g_eventsRun = 0;
}

int64_t Event_RunCount() { return g_eventsRun; }

// Runs an event already found in the object's map.
static bool RunEvent(CEvent* ev, CInstance* self, CInstance* other, int type, int subtype) {
    if (++g_eventDepth > kMaxEventDepth) {
        // The game ends after this frame as after any fatal error; the process goes on to end it.
        RuntimeError_Report("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
                            true);
        New_Room = ROOM_CHANGE_ABORT;
        --g_eventDepth;
        return false;
    }
    ++g_eventsRun;
    EventContext saved = g_EventContext;
    g_EventContext = EventContext{type, subtype, ev->owner};
    // Every event starts absolute: the actions' relative flag is the event's own.
    bool relative = g_GameValues.relative;
    g_GameValues.relative = false;
    if (ev->code) Code_Execute(ev->code, self, other, nullptr);
    g_GameValues.relative = relative;
    --g_eventDepth;
    g_EventContext = saved;
    return true;
}

bool PerformEvent(CInstance* self, CInstance* other, int objectIndex, int type, int subtype) {
    CObject* obj = Object_FindByIndex(objectIndex);
    if (!obj) return false;
    CEvent* ev = obj->GetEvent(type, subtype);
    if (!ev) return false;
    return RunEvent(ev, self, other, type, subtype);
}

bool Instance_PerformEvent(CInstance* inst, CInstance* other, int type, int subtype) {
    if (!inst) return false;
    return PerformEvent(inst, other, inst->object_index, type, subtype);
}

// While a room change is pending only creation-time events of persistent instances (or in a
// persistent room) still run, so a room left early does not run its instances' logic.
static bool PassesRoomChangeFilter(CInstance* inst, int type) {
    if (New_Room == ROOM_CHANGE_NONE) return true;
    if (type != EV_CREATE && type != EV_DESTROY && type != EV_ALARM && type != EV_OTHER && type != EV_PRECREATE)
        return false;
    return (inst->flags & INST_PERSISTENT) || (Run_Room && Run_Room->persistent);
}

bool Instance_PerformEventChecked(CInstance* inst, CInstance* other, int objectIndex, int type, int subtype) {
    if (!inst) return false;
    if (type == EV_CLEANUP) {
        if (Error_Raised) return false;
    } else if (!PassesRoomChangeFilter(inst, type)) {
        return false;
    }
    return PerformEvent(inst, other, objectIndex, type, subtype);
}

void PerformEvent_AllInstances(int type, int subtype) {
    if (New_Room != ROOM_CHANGE_NONE || !Run_Room) return;
    for (CInstance* inst = Run_Room->active.first; inst;) {
        CInstance* next = inst->next;
        if (inst->IsActive()) {
            bool run = true;
            if (type == EV_CLEANUP) run = !Error_Raised;
            else if (New_Room != ROOM_CHANGE_NONE) run = PassesRoomChangeFilter(inst, type);
            if (run) Instance_PerformEvent(inst, inst, type, subtype);
        }
        inst = next;
    }
}

namespace {
uint64_t g_listsVersion = 0;
}

uint64_t Event_ListsVersion() { return g_listsVersion; }

void Object_BuildEventLists() {
    ++g_listsVersion;
    // The highest subtype each listed type is kept for; other types are not listed.
    int last[kTypes];
    for (int& l : last) l = -1;
    last[EV_CREATE] = 0;
    last[EV_DESTROY] = 0;
    last[EV_ALARM] = 12;
    last[EV_STEP] = 16;
    last[EV_KEYBOARD] = 255;
    last[EV_MOUSE] = 128;
    last[EV_OTHER] = 128;
    last[EV_KEYPRESS] = 255;
    last[EV_KEYRELEASE] = 255;
    last[EV_GESTURE] = 128;
    last[EV_DRAW] = 77;
    last[EV_PRECREATE] = 0;
    for (auto& type : g_eventLists)
        for (auto& list : type) list.clear();
    g_collisionPairs.clear();
    // Each object's map already holds its inherited events, so one walk over its keys, objects in
    // index order, lists every object under each of its events in index order.
    int count = Object_Count();
    std::vector<int> others;
    for (int a = 0; a < count; ++a) {
        CObject* obj = Object_FindByIndex(a);
        if (!obj) continue;
        others.clear();
        const EventMap& events = obj->events;
        for (int slot = 0; slot < events.capacity; ++slot) {
            const EventMap::Slot& s = events.slots[slot];
            if (s.hash == 0) continue;
            int type = s.keyHigh, sub = s.keyLow;
            if (type == EV_COLLISION) {
                if (sub >= 0 && sub < count) others.push_back(sub);
            } else if (type >= 0 && type < kTypes && sub >= 0 && sub <= last[type]) {
                g_eventLists[type][sub].push_back(a);
            }
        }
        if (obj->HasEvent(EV_OTHER, EV_OTHER_ANIMATION_END)) obj->flags |= OBJ_HAS_ANIMATION_END;
        else obj->flags &= ~(uint32_t)OBJ_HAS_ANIMATION_END;
        std::sort(others.begin(), others.end());
        for (int b : others) {
            CObject* ob = Object_FindByIndex(b);
            if (!ob) continue;
            obj->flags |= OBJ_HAS_COLLISION_EVENTS;
            ob->flags |= OBJ_HAS_COLLISION_EVENTS;
            // A pair is listed once, either way round, where it is first met: a pair whose other
            // object comes first and has the event with this one was listed from there. Asking
            // that object's map replaces a set of every pair listed, a node a pair.
            if (b < a && ob->HasEvent(EV_COLLISION, a)) continue;
            g_collisionPairs.push_back({a, b});
        }
    }
}

void Object_FreeEventLists() {
    ++g_listsVersion;
    for (auto& type : g_eventLists)
        for (auto& list : type) {
            list.clear();
            list.shrink_to_fit();
        }
    g_collisionPairs.clear();
}

const int32_t* Event_CollisionPairs(int* count) {
    static_assert(sizeof(CollisionPair) == 2 * sizeof(int32_t), "pairs are read as an array of index pairs");
    *count = (int)g_collisionPairs.size();
    return reinterpret_cast<const int32_t*>(g_collisionPairs.data());
}

const int32_t* Event_ObjectList(int type, int subtype, int* count) {
    if (type < 0 || type >= kTypes || subtype < 0 || subtype >= kSubtypes) {
        *count = 0;
        return nullptr;
    }
    const auto& list = g_eventLists[type][subtype];
    *count = (int)list.size();
    return list.data();
}

// The walk every instance stage shares: objects with the event, then their own instances,
// skipping the destroyed, the deactivated and those created during this stage.
static void CommonWalk(int type, int subtype) {
    int64_t stamp = g_StageCounter++;
    int count;
    const int32_t* objects = Event_ObjectList(type, subtype, &count);
    for (int k = 0; k < count; ++k) {
        CObject* obj = Object_FindByIndex(objects[k]);
        // Most objects with the event have no instance in the room.
        if (!obj || !obj->ownInstances.first) continue;
        // The event is found once per object; an instance whose object changed during the
        // stage is still on this list and looks its own object up.
        CEvent* ev = obj->GetEvent(type, subtype);
        for (InstListNode* n = obj->ownInstances.first; n;) {
            InstListNode* next = n->next;
            CInstance* inst = n->inst;
            if (inst->IsActive() && inst->creationStep <= stamp) {
                if (ev && inst->object_index == obj->index) RunEvent(ev, inst, inst, type, subtype);
                else Instance_PerformEvent(inst, inst, type, subtype);
            }
            n = next;
        }
    }
}

void Event_HandleStep(int subtype) { CommonWalk(EV_STEP, subtype); }

void Event_HandleAlarms() {
    int64_t stamp = g_StageCounter++;
    for (int a = 0; a < 12; ++a) {
        const uint16_t bit = (uint16_t)(1u << a);
        int count;
        const int32_t* objects = Event_ObjectList(EV_ALARM, a, &count);
        for (int k = 0; k < count; ++k) {
            CObject* obj = Object_FindByIndex(objects[k]);
            // Most objects with the event have no instance with the alarm running: their lists
            // are not walked, so a frame touches only the instances that count down.
            if (!obj || !(obj->alarmsPending & bit)) continue;
            // Cleared for the walk; an instance found still running sets it again, as does any
            // alarm started during an event of this walk (SetAlarm), or an instance entering the list.
            obj->alarmsPending &= (uint16_t)~bit;
            for (InstListNode* n = obj->ownInstances.first; n;) {
                InstListNode* next = n->next;
                CInstance* inst = n->inst;
                int32_t& steps = inst->alarmSteps[a];
                if (steps >= 0) {
                    bool counts = inst->IsActive() && inst->creationStep <= stamp;
                    if (counts) --steps;
                    // Noted before the event runs, which may destroy the instance; an alarm that
                    // fires stays at 0 until the next frame takes it to -1.
                    if (steps >= 0) obj->alarmsPending |= bit;
                    if (counts && steps == 0) Instance_PerformEvent(inst, inst, EV_ALARM, a);
                }
                n = next;
            }
        }
    }
}

// --- time lines ---

void Event_HandleTimeLines() {
    int64_t stamp = g_StageCounter++;
    if (!Run_Room) return;
    for (CInstance* inst = Run_Room->active.first; inst;) {
        CInstance* next = inst->next;
        InstancePathTimeline* pt = inst->pathTimeline;
        CTimeLine* tl = pt ? TimeLine_Data(pt->timelineIndex) : nullptr;
        if (!inst->IsActive() || inst->creationStep > stamp || !(inst->flags & INST_TIMELINE_RUNNING) || !pt ||
            pt->timelineIndex < 0 || !tl || tl->GetMomentCount() < 1) {
            inst = next;
            continue;
        }
        int index = pt->timelineIndex;
        float p = pt->timelinePosition, s = pt->timelineSpeed;
        if (s == 0) {
            int from = tl->FindFirstAtOrAfter(pt->timelinePositionPrevious), to = tl->FindFirstAtOrAfter(p);
            for (int m = from; m < to; ++m) TimeLine_RunMoment(inst, inst, index, m);
            pt->timelinePositionPrevious = p;
        } else if (s > 0) {
            int from = tl->FindFirstAtOrAfter(p), to = tl->FindFirstAtOrAfter(p + s);
            for (int m = from; m < to; ++m) TimeLine_RunMoment(inst, inst, index, m);
            if (pt->timelinePosition == p) pt->timelinePosition = p + s;
            pt->timelinePositionPrevious = p;
        } else {
            int from = tl->FindLastAtOrBefore(p), to = tl->FindFirstAtOrAfter(p + s);
            for (int m = from; m > to - 1 && m >= 0; --m) TimeLine_RunMoment(inst, inst, index, m);
            if (pt->timelinePosition == p) pt->timelinePosition = p + s;
            pt->timelinePositionPrevious = p;
        }
        if (inst->flags & INST_TIMELINE_LOOP) {
            float last = (float)tl->GetMomentTime(tl->GetMomentCount() - 1);
            if (s >= 0 && pt->timelinePosition > last) pt->timelinePosition = 0;
            else if (s < 0 && pt->timelinePosition < 0) pt->timelinePosition = last;
        }
        inst = next;
    }
}

bool Event_AnyTimeLineRunning() {
    if (!Run_Room) return false;
    for (CInstance* i = Run_Room->active.first; i; i = i->next)
        if ((i->flags & INST_TIMELINE_RUNNING) && i->pathTimeline && i->pathTimeline->timelineIndex >= 0) return true;
    return false;
}

// --- motion ---

bool Run_Motion(bool anyPath) {
    // A room with a world moves its instances by the world's step alone (paths included).
    if (Run_Room && Run_Room->physicsWorld) {
        Run_Room->physicsWorld->Step(Physics_FrameSpeed(Run_Room), anyPath);
        return true;
    }
    int64_t stamp = g_StageCounter++;
    if (!Run_Room) return false;
    for (CInstance* i = Run_Room->active.first; i; i = i->next) {
        if (i->friction != 0 || i->gravity != 0) i->ApplyFrictionGravity();
        if (i->AdvancePath() && i->creationStep <= stamp)
            Instance_PerformEvent(i, i, EV_OTHER, EV_OTHER_END_OF_PATH);
        if (i->hspeed != 0 || i->vspeed != 0) i->SetPosition(i->x + i->hspeed, i->y + i->vspeed);
    }
    return false;
}

// --- other events ---

static bool HasShape(const CInstance* inst) { return inst->sprite_index >= 0 || inst->mask_index >= 0; }

static void OtherWalk(int subtype, bool (*fires)(CInstance*)) {
    int64_t stamp = g_StageCounter++;
    int count;
    const int32_t* objects = Event_ObjectList(EV_OTHER, subtype, &count);
    for (int k = 0; k < count; ++k) {
        CObject* obj = Object_FindByIndex(objects[k]);
        if (!obj) continue;
        for (InstListNode* n = obj->ownInstances.first; n;) {
            InstListNode* next = n->next;
            CInstance* inst = n->inst;
            if (inst->IsActive() && inst->creationStep <= stamp && fires(inst))
                Instance_PerformEvent(inst, inst, EV_OTHER, subtype);
            n = next;
        }
    }
}

// ---- views ----

namespace {
struct Quad {
    float x[4], y[4];
};

// The room area a view shows, corners in order around it.
bool ViewRegion(CRoom* room, int n, Quad* q) {
    const RoomView& v = room->views[n];
    if (g_Version2) {
        CCamera* cam = CCameraManager::GetCamera(v.cameraId);
        if (!cam) return false;
        if (cam->target >= 0) cam->Update();
        if (cam->rebuild) cam->RebuildView();
        const float* M = cam->invViewProj;
        static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            float cx = corners[k][0], cy = corners[k][1];
            float X = M[0] * cx + M[4] * cy + M[12], Y = M[1] * cx + M[5] * cy + M[13];
            float W = M[3] * cx + M[7] * cy + M[15];
            if (W != 0 && W != 1) {
                X /= W;
                Y /= W;
            }
            q->x[k] = X;
            q->y[k] = Y;
        }
        return true;
    }
    float hw = v.wview * 0.5f, hh = v.hview * 0.5f, cx = v.xview + hw, cy = v.yview + hh;
    // The view's axes in the room, as the drawing turns them.
    float c = 1, s = 0;
    if (v.angle > 0.0001f) {
        double a = v.angle * M_PI / 180.0;
        c = (float)std::cos(a);
        s = (float)std::sin(a);
    }
    static const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k) {
        float dx = signs[k][0] * hw, dy = signs[k][1] * hh;
        q->x[k] = cx + dx * c - dy * s;
        q->y[k] = cy + dx * s + dy * c;
    }
    return true;
}

enum ViewPlace { VIEW_INSIDE, VIEW_BOUNDARY, VIEW_OUTSIDE };

// Where an instance's box (its position without sprite and mask) lies against the region: wholly
// beyond one edge (corners on the edge's line count as beyond), across an edge, or inside.
ViewPlace PlaceAgainst(CInstance* inst, const Quad& q) {
    float px[4], py[4];
    if (inst->sprite_index >= 0 || inst->mask_index >= 0) {
        inst->RefreshBoundingBox();
        float l = (float)inst->bbox_left, t = (float)inst->bbox_top, r = (float)inst->bbox_right, b = (float)inst->bbox_bottom;
        px[0] = l; py[0] = t; px[1] = r; py[1] = t; px[2] = r; py[2] = b; px[3] = l; py[3] = b;
    } else {
        for (int k = 0; k < 4; ++k) {
            px[k] = inst->x;
            py[k] = inst->y;
        }
    }
    double area = 0;
    for (int k = 0; k < 4; ++k) {
        int j = (k + 1) & 3;
        area += (double)q.x[k] * q.y[j] - (double)q.x[j] * q.y[k];
    }
    double sign = area < 0 ? -1 : 1;
    bool anyBeyond = false;
    for (int e = 0; e < 4; ++e) {
        int f = (e + 1) & 3;
        double ex = (double)q.x[f] - q.x[e], ey = (double)q.y[f] - q.y[e];
        int beyondOrOn = 0;
        for (int k = 0; k < 4; ++k) {
            double side = (ex * ((double)py[k] - q.y[e]) - ey * ((double)px[k] - q.x[e])) * sign;
            if (side <= 0) ++beyondOrOn;
            if (side < 0) anyBeyond = true;
        }
        if (beyondOrOn == 4) return VIEW_OUTSIDE;
    }
    return anyBeyond ? VIEW_BOUNDARY : VIEW_INSIDE;
}

Quad g_viewRegion;
}  // namespace

void Event_HandleOther() {
    OtherWalk(EV_OTHER_OUTSIDE, [](CInstance* inst) {
        CRoom* r = Run_Room;
        bool inside = HasShape(inst)
            ? inst->bbox_right >= 0 && inst->bbox_left <= r->width && inst->bbox_bottom >= 0 && inst->bbox_top <= r->height
            : inst->x >= 0 && inst->x <= r->width && inst->y >= 0 && inst->y <= r->height;
        if (inside) {
            inst->flags &= ~(uint32_t)INST_OUTSIDE_ROOM;
            return false;
        }
        // Once each time the instance leaves.
        if (inst->flags & INST_OUTSIDE_ROOM) return false;
        inst->flags |= INST_OUTSIDE_ROOM;
        return true;
    });
    OtherWalk(EV_OTHER_BOUNDARY, [](CInstance* inst) {
        CRoom* r = Run_Room;
        if (HasShape(inst))
            return inst->bbox_left < 0 || inst->bbox_right > r->width || inst->bbox_top < 0 || inst->bbox_bottom > r->height;
        return inst->x < 0 || inst->x > r->width || inst->y < 0 || inst->y > r->height;
    });
    CRoom* room = Run_Room;
    if (!room || !room->viewsEnabled) return;
    for (int n = 0; n < 8; ++n) {
        if (!room->views[n].visible) continue;
        int outsideCount, boundaryCount;
        Event_ObjectList(EV_OTHER, EV_OTHER_OUTSIDE_VIEW0 + n, &outsideCount);
        Event_ObjectList(EV_OTHER, EV_OTHER_BOUNDARY_VIEW0 + n, &boundaryCount);
        if (outsideCount == 0 && boundaryCount == 0) continue;
        if (!ViewRegion(room, n, &g_viewRegion)) continue;
        OtherWalk(EV_OTHER_OUTSIDE_VIEW0 + n, [](CInstance* inst) { return PlaceAgainst(inst, g_viewRegion) == VIEW_OUTSIDE; });
        OtherWalk(EV_OTHER_BOUNDARY_VIEW0 + n, [](CInstance* inst) { return PlaceAgainst(inst, g_viewRegion) == VIEW_BOUNDARY; });
    }
}

