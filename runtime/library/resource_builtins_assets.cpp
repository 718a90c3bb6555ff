// The "Resource.." group's other families: legacy sounds, scripts (with script_execute), paths,
// time lines, objects and rooms made and changed at run time, and the lookup of any asset by name.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/background.h"
#include "assets/camera.h"
#include "assets/font.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/object.h"
#include "core/path.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "core/timeline.h"
#include "graphics/shader.h"
#include "library/resource_builtins.h"
#include "script/builtin_table.h"
#include "script/builtins.h"
#include "script/scripts.h"

namespace {


// ---- Legacy sounds ----

void F_SoundName(BuiltinArgs& a) {
    // The engine is picked on each call, so the index is read as an audio asset when the new
    // engine runs and as a legacy sound when it doesn't. Indexes kept by a script make sense only
    // for the engine that gave them.
    a.SetString(Audio_NewEngine() ? Audio_GetName(a.Int(0)) : Sound_GetName(a.Int(0)));
}
void F_SoundExists(BuiltinArgs& a) {
    a.SetBool(Audio_NewEngine() ? Audio_Exists(a.Int(0)) : Sound_Exists(a.Int(0)));
}
// Asks the legacy sound table directly, with no engine test, and gives -1 when that table has no
// entry for the index.
void F_SoundGetKind(BuiltinArgs& a) {
    CSound* s = Sound_Get(a.Int(0));
    a.SetReal(s ? s->kind : -1);
}
// A missing sound reads as false, the same as a sound that isn't preloaded. Call sound_exists
// first where the difference matters.
void F_SoundGetPreload(BuiltinArgs& a) {
    CSound* s = Sound_Get(a.Int(0));
    a.SetBool(s && s->preload);
}
// Calls Free on the sound but doesn't remove it from the table here, which is what lets
// sound_restore find the same entry by the same index and call CreateSound on it. Under the new
// engine both calls do nothing.
void F_SoundDiscard(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (CSound* s = Sound_Get(a.Int(0))) s->Free();
}
void F_SoundRestore(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (CSound* s = Sound_Get(a.Int(0))) s->CreateSound();
}
// Under the new engine the function returns before it sets a result, so the result slot stays as
// the caller prepared it.
void F_SoundAdd(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    a.SetReal(Sound_Add(a.Str(0), a.Int(1), a.Bool(2)));
}
// The existence test comes before Sound_Replace, so an unknown index gives 0 with no report. This
// differs from sound_delete, which gives 0 too but also reports an error.
void F_SoundReplace(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (!Sound_Exists(a.Int(0))) {
        a.SetReal(0);
        return;
    }
    a.SetBool(Sound_Replace(a.Int(0), a.Str(1), a.Int(2), a.Bool(3)));
}
// Also serves audio_delete, so under the new engine that name too returns here without deleting
// anything. The test for existence splits the two ways to get 0: an unknown index is reported,
// while a failed Sound_Delete just returns its false.
void F_SoundDelete(BuiltinArgs& a) {
    if (Audio_NewEngine()) return;
    if (!Sound_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to delete non-existing sound.", false);
        a.SetReal(0);
        return;
    }
    a.SetBool(Sound_Delete(a.Int(0)));
}

// ---- Scripts ----

void F_ScriptExists(BuiltinArgs& a) { a.SetBool(Script_Exists(a.Int(0))); }
// The index goes to Script_GetName without a check here, so what an unknown index yields is
// decided there.
void F_ScriptGetName(BuiltinArgs& a) { a.SetString(Script_GetName(a.Int(0))); }
// Compiled scripts keep no source text.
void F_ScriptGetText(BuiltinArgs& a) { a.SetString(""); }

// Upper limit on the arguments handed on by script_execute, not counting the script index itself.
// It also sizes the array of copies, so the clamp and the array have to use the same constant.
constexpr int kScriptExecuteMaxArgs = 15;

// Argument 0 is the script and the rest are shifted down by one to become the script's own
// arguments. The script runs with the caller's self and other, so it acts on the same instances as
// the calling code. An unknown index is reported and the result is left untouched.
void F_ScriptExecute(BuiltinArgs& a) {
    int index = a.Int(0);
    if (!Script_Exists(index)) {
        RuntimeError_Report("Trying to execute non-existing script.", false);
        return;
    }
    RValue copies[kScriptExecuteMaxArgs + 1];
    // The count is clamped at both ends before it bounds the loop. With argc 4, n is 3; with argc
    // 20, n goes from 19 to 15 and the last four arguments are dropped; with argc 0, n goes from
    // -1 to 0.
    int n = a.argc - 1;
    if (n > kScriptExecuteMaxArgs) n = kScriptExecuteMaxArgs;
    if (n < 0) n = 0;
    // Copies are needed because the run frees what it is given, while a.args still belongs to the
    // caller. Each slot gets a defined value before RValue_Copy writes to it. Slots from n upwards
    // aren't set up here, so n must also be the count passed on.
    for (int i = 0; i < n; ++i) {
        copies[i] = RValue_Undefined();
        RValue_Copy(&copies[i], &a.args[i + 1]);
    }
    // Starts as undefined so that a script that sets no return value yields undefined rather than
    // stray memory.
    RValue result = RValue_Undefined();
    // The run frees the copies and keeps argument_count at the count passed on.
    Script_RunByIndex(index, a.self, a.other, n, &result, copies);
    // The old result is released first, then the new one is moved in by plain assignment.
    // Ownership passes to a.result, so the local must not be cleared afterwards, or the caller
    // would be left with a freed string or array.
    RValue_Clear(&a.result);
    a.result = result;
}

// ---- Paths ----

CPath* ArgPath(BuiltinArgs& a) { return Path_Data(a.Int(0)); }

// In the path functions argument 0 is the path index. Those that go through ArgPath test the
// pointer for null: getters then give -1 or false, and setters do nothing and report nothing.
void F_PathName(BuiltinArgs& a) { a.SetString(Path_Name(a.Int(0))); }
void F_PathExists(BuiltinArgs& a) { a.SetBool(Path_Exists(a.Int(0))); }
void F_PathGetLength(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    a.SetReal(p ? (double)p->GetLength() : -1);
}
void F_PathGetKind(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    a.SetReal(p ? p->GetKind() : -1);
}
// False covers both an open path and a missing one, since a boolean result leaves no room for the
// -1 used by the numeric getters.
void F_PathGetClosed(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    a.SetBool(p && p->GetClosed());
}
void F_PathGetPrecision(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    a.SetReal(p ? p->GetPrecision() : -1);
}
void F_PathGetNumber(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    a.SetReal(p ? p->GetCount() : -1);
}

// Picks the coordinate at compile time, so one template body serves the x, y and speed builtins,
// and the checks before the read can't drift apart between them.
enum class PointField { X, Y, Speed };
// Reads a defining point by its index and separates two failures: -1 for a missing path, 0 for an
// index out of range. In a path with 4 points, indexes 0 to 3 are read and both -1 and 4 give 0.
// Since 0 and -1 can also be real coordinates, callers should check path_exists and
// path_get_number first.
template <PointField F>
void F_PathGetPoint(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    if (!p) {
        a.SetReal(-1);
        return;
    }
    int i = a.Int(1);
    if (i < 0 || i >= p->GetCount()) {
        a.SetReal(0);
        return;
    }
    PathPoint pt = p->GetPoint(i);
    a.SetReal(F == PointField::X ? pt.x : F == PointField::Y ? pt.y : pt.speed);
}
// Unlike the indexed version, this takes a float position along the path and lets the path work
// out the value there. The position is passed on as given, with no range check here.
template <PointField F>
void F_PathGetAt(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    if (!p) {
        a.SetReal(-1);
        return;
    }
    float t = a.Float(1);
    a.SetReal(F == PointField::X ? p->GetX(t) : F == PointField::Y ? p->GetY(t) : p->GetSpeed(t));
}
void F_PathSetKind(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->SetKind(a.Int(1));
}
void F_PathSetClosed(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->SetClosed(a.Bool(1));
}
void F_PathSetPrecision(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->SetPrecision(a.Int(1));
}
void F_PathAdd(BuiltinArgs& a) { a.SetReal(Path_Add()); }
// The check keeps an unknown source from reaching Path_Duplicate and gives -1, which can't be
// taken for a valid path index.
void F_PathDuplicate(BuiltinArgs& a) {
    if (!Path_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to duplicate non-existing path.", false);
        a.SetReal(-1);
        return;
    }
    a.SetReal(Path_Duplicate(a.Int(0)));
}
// Argument 0 is passed first and argument 1 second, with no check here: Path_Assign judges both,
// and one message covers whatever made it fail.
void F_PathAssign(BuiltinArgs& a) {
    if (!Path_Assign(a.Int(0), a.Int(1))) RuntimeError_Report("Error assigning a path.", false);
}
void F_PathAppend(BuiltinArgs& a) {
    CPath* p = ArgPath(a);
    if (!p) {
        RuntimeError_Report("Appending to non-existing path.", false);
        RuntimeError_Report("Appending a non-existing path.", false);
        return;
    }
    if (CPath* source = Path_Data(a.Int(1))) p->Append(source);
}
// Reports an unknown path and gives 0; otherwise the result is whatever success Path_Delete
// returns.
void F_PathDelete(BuiltinArgs& a) {
    if (!Path_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to delete non-existing path.", false);
        a.SetReal(0);
        return;
    }
    a.SetBool(Path_Delete(a.Int(0)));
}
void F_PathAddPoint(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->AddPoint(a.Float(1), a.Float(2), a.Float(3));
}
// The point index comes before the three floats here and in path_change_point, so the floats sit
// one place later than in path_add_point. The index isn't range-checked at this level.
void F_PathInsertPoint(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->InsertPoint(a.Int(1), a.Float(2), a.Float(3), a.Float(4));
}
void F_PathChangePoint(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->ChangePoint(a.Int(1), a.Float(2), a.Float(3), a.Float(4));
}
void F_PathDeletePoint(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->DeletePoint(a.Int(1));
}
void F_PathClearPoints(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Clear();
}
void F_PathReverse(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Reverse();
}
void F_PathMirror(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Mirror();
}
void F_PathFlip(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Flip();
}
void F_PathRotate(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Rotate(a.Float(1));
}
void F_PathRescale(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Scale(a.Float(1), a.Float(2));
}
void F_PathShift(BuiltinArgs& a) {
    if (CPath* p = ArgPath(a)) p->Shift(a.Float(1), a.Float(2));
}

// ---- Time lines ----

void F_TimeLineName(BuiltinArgs& a) { a.SetString(TimeLine_Name(a.Int(0))); }
void F_TimeLineExists(BuiltinArgs& a) { a.SetBool(TimeLine_Exists(a.Int(0))); }
void F_TimeLineAdd(BuiltinArgs& a) { a.SetReal(TimeLine_Add()); }
// Follows the same pattern as the sound and path deletions: report and 0 for an unknown index,
// otherwise the outcome of the delete call.
void F_TimeLineDelete(BuiltinArgs& a) {
    if (!TimeLine_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to delete non-existing timeline.", false);
        a.SetReal(0);
        return;
    }
    a.SetBool(TimeLine_Delete(a.Int(0)));
}
void F_TimeLineMomentClear(BuiltinArgs& a) {
    if (CTimeLine* t = TimeLine_Data(a.Int(0))) t->ClearMoment(a.Int(1));
}
void F_TimeLineClear(BuiltinArgs& a) {
    if (CTimeLine* t = TimeLine_Data(a.Int(0))) t->Clear();
}
void F_TimeLineMomentAdd(BuiltinArgs&) { Console_Debug("timeline_moment_add :: deprecated function\n"); }
// A moment that already exists at the step keeps its event: the script call neither replaces nor
// joins it.
void F_TimeLineMomentAddScript(BuiltinArgs& a) {
    CTimeLine* t = TimeLine_Data(a.Int(0));
    // A negative result from FindMoment means no moment at that step. The null test has to stay
    // first, because the lookup is made on the time line itself.
    if (t && t->FindMoment(a.Int(1)) < 0) t->AddMomentScript(a.Int(1), a.Int(2));
}
// Gives the number of moments, not the last step. An existing but empty time line gives 0 and a
// missing one -1.
void F_TimeLineSize(BuiltinArgs& a) {
    CTimeLine* t = TimeLine_Data(a.Int(0));
    a.SetReal(t ? t->GetMomentCount() : -1);
}
// Takes the time of the last moment as the largest, which relies on the time line keeping its
// moments in ascending order. With moments at 0, 10 and 45, n is 3 and entry 2 gives 45. An empty
// time line gives 0, just like one whose single moment is at step 0; timeline_size tells them
// apart.
void F_TimeLineMaxMoment(BuiltinArgs& a) {
    CTimeLine* t = TimeLine_Data(a.Int(0));
    if (!t) {
        a.SetReal(-1);
        return;
    }
    int n = t->GetMomentCount();
    a.SetReal(n > 0 ? t->GetMomentTime(n - 1) : 0);
}

// ---- Objects ----

CObject* ArgObject(BuiltinArgs& a) { return Object_FindByIndex(a.Int(0)); }

// Three outcomes: an object with a name gets its stored reference string, so no new text is built;
// an object without one gets an empty string; an unknown index gets "<undefined>".
void F_ObjectName(BuiltinArgs& a) {
    CObject* o = Object_FindByIndex(a.Int(0));
    if (o && o->nameText) RValue_SetRefString(&a.result, o->nameText);
    else a.SetString(o ? "" : "<undefined>");
}
void F_ObjectExists(BuiltinArgs& a) { a.SetBool(Object_Exists(a.Int(0))); }
void F_ObjectGetSprite(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    a.SetReal(o ? o->spriteIndex : -1);
}
// The flag bit is a template argument, so each builtin name is tied to its bit in the registration
// table. A missing object reads as a cleared flag.
template <uint32_t Flag>
void F_ObjectGetFlag(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    a.SetBool(o && (o->flags & Flag));
}
// Changes just the given bit and leaves the others in flags alone. The write goes to the object's
// own data; no instance is visited here.
template <uint32_t Flag>
void F_ObjectSetFlag(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    if (!o) return;
    if (a.Bool(1)) o->flags |= Flag;
    else o->flags &= ~Flag;
}
// Registered with object_set_depth only outside version-2 mode. A result of -1 is ambiguous, since
// it can be a real depth as well as a missing object.
void F_ObjectGetDepth(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    a.SetReal(o ? o->depth : -1);
}
void F_ObjectSetDepth(BuiltinArgs& a) {
    if (CObject* o = ArgObject(a)) o->depth = a.Int(1);
}
void F_ObjectGetMask(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    a.SetReal(o ? o->maskIndex : -1);
}
// -1 stands both for an object without a parent and for an unknown object, so object_exists is
// needed to tell them apart.
void F_ObjectGetParent(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    a.SetReal(o ? o->parentIndex : -1);
}
void F_ObjectGetPhysics(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    a.SetBool(o && o->usesPhysics);
}
// Walks up from the object one parent at a time. If A's parent is B and B's is C, asking about A
// and C compares B, steps to B, then compares C and gives 1. The object itself is never compared
// at the start, so A isn't its own ancestor in a chain without cycles. An unknown object gives 0.
void F_ObjectIsAncestor(BuiltinArgs& a) {
    int ancestor = a.Int(1);
    CObject* o = ArgObject(a);
    // The chain is bounded by the table: object_set_parent keeps cycles out, a broken chain ends.
    for (int guard = 0; o && o->parentIndex >= 0 && guard <= Object_Count(); ++guard) {
        // The comparison uses the stored parent index before that parent is looked up, so the
        // match doesn't depend on the lookup succeeding.
        if (o->parentIndex == ancestor) {
            a.SetReal(1);
            return;
        }
        o = Object_FindByIndex(o->parentIndex);
    }
    a.SetReal(0);
}
void F_ObjectSetSprite(BuiltinArgs& a) {
    if (CObject* o = ArgObject(a)) o->spriteIndex = a.Int(1);
}
void F_ObjectSetMask(BuiltinArgs& a) {
    if (CObject* o = ArgObject(a)) o->maskIndex = a.Int(1);
}
// Changes the parent in a fixed order: drop the events taken from the old parent, set the new
// link, then inherit again. Dropping them first matters because afterwards the old parent's events
// would remain mixed with the new ones. An object named as its own parent, or an unknown object,
// returns before anything is changed.
void F_ObjectSetParent(BuiltinArgs& a) {
    int index = a.Int(0), parent = a.Int(1);
    CObject* o = ArgObject(a);
    if (index == parent || !o) return;
    o->RemoveInheritedEvents();
    // Any negative parent means "no parent" and is stored as -1, so other code sees one value for
    // it.
    if (parent < 0) {
        o->SetParent(-1);
        // The per-event lists follow the change here too, as they do when a parent is set.
        Object_BuildEventLists();
    } else {
        // Both refusals leave the parent link as it was. The cycle test asks the new parent about
        // the object: if B's parent is A, making B the parent of A finds A among B's ancestors and
        // is refused.
        CObject* p = Object_FindByIndex(parent);
        if (!p) {
            RuntimeError_Report("Setting a non-existing parent.", false);
        } else if (p->HasAncestor(index)) {
            RuntimeError_Report("Creating a cycle in the parent relation.", false);
        } else {
            o->SetParent(parent);
            Object_BuildEventLists();
        }
    }
    // Runs on the refused paths too. The inherited events were removed above, so an object that
    // keeps its old parent needs them inherited again.
    Object_InheritEvents(o);
}
void F_ObjectAdd(BuiltinArgs& a) { a.SetReal(Object_Add()); }
// The existence test alone decides the result: after it, 1 is returned without looking at any
// outcome of Object_Delete.
void F_ObjectDelete(BuiltinArgs& a) {
    if (!Object_Exists(a.Int(0))) {
        RuntimeError_Report("Trying to delete non-existing object.", false);
        a.SetReal(0);
        return;
    }
    Object_Delete(a.Int(0));
    a.SetReal(1);
}
// Compiled event code cannot be emptied; the event lists are rebuilt as the change asks.
void F_ObjectEventClear(BuiltinArgs& a) {
    CObject* o = ArgObject(a);
    if (o && o->GetOwnEvent(a.Int(1), a.Int(2))) Object_BuildEventLists();
}
void F_ObjectEventAdd(BuiltinArgs&) { Console_Debug("object_event_add :: deprecated function\n"); }

// ---- Rooms ----

CRoom* ArgRoom(BuiltinArgs& a) { return Room_Data(a.Int(0)); }
// Guards the indexing of a room's backgrounds and views, which both have slots 0 to 7. The room
// functions that take a slot from a script test it before touching either array.
bool SlotOk(int slot) { return slot >= 0 && slot < 8; }

// Room_Name is called only for an existing room, and a null name is replaced too, so SetString
// gets real text in both cases.
void F_RoomName(BuiltinArgs& a) {
    const char* name = Room_Exists(a.Int(0)) ? Room_Name(a.Int(0)) : nullptr;
    a.SetString(name ? name : "<undefined>");
}
void F_RoomExists(BuiltinArgs& a) { a.SetBool(Room_Exists(a.Int(0))); }
void F_RoomSetWidth(BuiltinArgs& a) {
    if (CRoom* r = ArgRoom(a)) r->width = a.Int(1);
}
void F_RoomSetHeight(BuiltinArgs& a) {
    if (CRoom* r = ArgRoom(a)) r->height = a.Int(1);
}
void F_RoomSetCaption(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    if (!r) return;
    // The room owns its caption as a heap block, so the text is duplicated rather than pointed at.
    // Copying before the free keeps the order valid even if the argument points at the old
    // caption. A null argument becomes an empty string.
    char* text = strdup(a.Str(1) ? a.Str(1) : "");
    free(r->caption);
    r->caption = text;
}
void F_RoomSetPersistent(BuiltinArgs& a) {
    if (CRoom* r = ArgRoom(a)) r->persistent = a.Bool(1);
}
// The text is kept, not compiled: there is no compiler at run time, so it changes nothing.
void F_RoomSetCode(BuiltinArgs& a) { ArgRoom(a); }
// Sets the colour and whether it is shown together, so hiding the colour still stores the new
// value.
void F_RoomSetBackgroundColour(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    if (!r) return;
    r->colour = a.Int(1);
    r->showColour = a.Bool(2);
}
void F_RoomSetBackground(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    int slot = a.Int(1);
    if (!r || !SlotOk(slot)) return;
    // Replaces the slot's settings in argument order, from 2 to 11. The builtin takes no scale, so
    // both scales go back to 1 and any stretch set earlier in this slot is lost.
    RoomBackground& b = r->backgrounds[slot];
    b.visible = a.Bool(2);
    b.foreground = a.Bool(3);
    b.index = a.Int(4);
    b.x = a.Float(5);
    b.y = a.Float(6);
    b.htiled = a.Bool(7);
    b.vtiled = a.Bool(8);
    b.hspeed = a.Float(9);
    b.vspeed = a.Float(10);
    b.alpha = a.Float(11);
    b.xscale = b.yscale = 1;
}
// Writes the view area as floats, then the port, borders, speeds and followed object as integers.
// It leaves cameraId alone. This is the form registered outside version-2 mode; in version-2 mode
// room_set_viewport sets just the visibility and the port.
void F_RoomSetView(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    int slot = a.Int(1);
    if (!r || !SlotOk(slot)) return;
    RoomView& v = r->views[slot];
    v.visible = a.Bool(2);
    v.xview = a.Float(3);
    v.yview = a.Float(4);
    v.wview = a.Float(5);
    v.hview = a.Float(6);
    v.xport = a.Int(7);
    v.yport = a.Int(8);
    v.wport = a.Int(9);
    v.hport = a.Int(10);
    v.hborder = a.Int(11);
    v.vborder = a.Int(12);
    v.hspeed = a.Int(13);
    v.vspeed = a.Int(14);
    v.object = a.Int(15);
}
void F_RoomSetViewport(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    int slot = a.Int(1);
    if (!r || !SlotOk(slot)) return;
    RoomView& v = r->views[slot];
    v.visible = a.Bool(2);
    v.xport = a.Int(3);
    v.yport = a.Int(4);
    v.wport = a.Int(5);
    v.hport = a.Int(6);
}
// Returns the fields in the order room_set_viewport takes them. A visible view with its port at 0,
// 0 and a size of 640 by 480 gives [1, 0, 0, 640, 480]. An unknown room or slot still gives an
// array, with five zeros, so callers can index it without checking its length.
void F_RoomGetViewport(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    int slot = a.Int(1);
    double values[5] = {0, 0, 0, 0, 0};
    if (r && SlotOk(slot)) {
        const RoomView& v = r->views[slot];
        values[0] = v.visible ? 1 : 0;
        values[1] = v.xport;
        values[2] = v.yport;
        values[3] = v.wport;
        values[4] = v.hport;
    }
    RValue_SetNewArray(&a.result);
    for (int i = 0; i < 5; ++i) {
        RValue item = RValue_Real(values[i]);
        RefArray_SetValue(&a.result, &item, i);
    }
}
void F_RoomSetViewEnabled(BuiltinArgs& a) {
    if (CRoom* r = ArgRoom(a)) r->viewsEnabled = a.Bool(1);
}
// -1 means a missing room, a bad slot or a view with no camera set, the same marker that
// room_duplicate tests for.
void F_RoomGetCamera(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    int slot = a.Int(1);
    a.SetReal(r && SlotOk(slot) ? r->views[slot].cameraId : -1);
}
// Stores the id as given, without asking the camera manager whether such a camera exists.
void F_RoomSetCamera(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    int slot = a.Int(1);
    if (r && SlotOk(slot)) r->views[slot].cameraId = a.Int(2);
}
void F_RoomAdd(BuiltinArgs& a) { a.SetReal(Room_Add()); }
void F_RoomDuplicate(BuiltinArgs& a) {
    if (!Room_Exists(a.Int(0))) {
        a.SetReal(-1);
        return;
    }
    int copy = Room_Duplicate(a.Int(0));
    a.SetReal(copy);
    // The copy shares its source's cameras: the end of a room must not free them.
    if (CRoom* r = Room_Data(copy)) {
        for (const RoomView& v : r->views)
            if (v.cameraId != -1)
                if (CCamera* c = CCameraManager::GetCamera(v.cameraId)) c->roomOwned = false;
    }
}
void F_RoomAssign(BuiltinArgs& a) {
    if (!Room_Assign(a.Int(0), a.Int(1))) RuntimeError_Report("Error assigning a room.", false);
}
// Adds a record to the room's data and returns what AddInstanceRecord gives, or -1 for a missing
// room. No instance is created here.
void F_RoomInstanceAdd(BuiltinArgs& a) {
    CRoom* r = ArgRoom(a);
    a.SetReal(r ? r->AddInstanceRecord(a.Float(1), a.Float(2), a.Int(3)) : -1);
}
// The room's records stay: clearing them is not what this operation does in this system.
void F_RoomInstanceClear(BuiltinArgs& a) { ArgRoom(a); }

// Shared by both tile builtins, which agree on arguments 0 to 8; scale and blend come from the
// caller. The background is checked before the room, so a call with both missing reports the
// background, while a missing room alone gives -1 without a message.
void TileAdd(BuiltinArgs& a, float xscale, float yscale, uint32_t blend) {
    if (!Background_Exists(a.Int(1))) {
        RuntimeError_Report("Background does not exist.", false);
        a.SetReal(-1);
        return;
    }
    CRoom* r = ArgRoom(a);
    if (!r) {
        a.SetReal(-1);
        return;
    }
    // Arguments 6 to 8 are read as integers and only then converted to float, so fractions given
    // by a script don't reach the tile.
    a.SetReal(r->AddTile(a.Int(1), a.Int(2), a.Int(3), a.Int(4), a.Int(5), (float)a.Int(6), (float)a.Int(7),
                         (float)a.Int(8), xscale, yscale, blend));
}
void F_RoomTileAdd(BuiltinArgs& a) { TileAdd(a, 1, 1, 0xFFFFFFFFu); }
void F_RoomTileAddExt(BuiltinArgs& a) {
    float alpha = a.Float(11);
    // The clamp must come before the conversion: a negative float has no defined value as an
    // unsigned integer, and an alpha of 2 would give 510, whose top bit is lost in the shift.
    alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    // The conversion cuts off the fraction. Alpha 0.5 gives 127.5, then 127, and a blend of
    // 0x7FFFFFFF; alpha 1 gives 255 and 0xFFFFFFFF, the same blend room_tile_add uses.
    uint32_t byte = (uint32_t)(alpha * 255.0f);
    TileAdd(a, a.Float(9), a.Float(10), (byte << 24) | 0xFFFFFFu);
}
// Unlike room_instance_clear, this does clear the records held in the room's data.
void F_RoomTileClear(BuiltinArgs& a) {
    if (CRoom* r = ArgRoom(a)) r->ClearTileRecords();
}

// ---- Finding assets by name ----

struct AssetKind {
    // Must return a negative value for an unknown name; both lookups take 0 and above as found,
    // since 0 is a valid index.
    int (*find)(const char* name);
    // The number asset_get_type hands to scripts. Legacy sounds and audio assets share 2, so the
    // type doesn't tell which of the two tables held the name.
    int kind;
};
// These three forward to the real lookups and have the exact function type that AssetKind::find
// stores.
int FindSound(const char* n) { return Sound_Find(n); }
int FindAudio(const char* n) { return Audio_FindSound(n); }
int FindPath(const char* n) { return Path_Find(n); }

// The two orders differ in their first three steps, so a name shared by a sprite and an object
// gives the sprite's index but the object's kind.
const AssetKind kIndexOrder[] = {
    {Sprite_Find, 1}, {FindSound, 2}, {Object_Find, 0}, {FindAudio, 2}, {Background_Find, 4}, {FindPath, 5},
    {Font_Find, 7}, {TimeLine_Find, 8}, {Script_Find, 6}, {Room_Find, 3}, {Shader_Find, 10},
};
// Objects come first here. A name shared by a legacy sound and an object therefore gives kind 0,
// while asset_get_index returns the sound's index. The rows after the third must stay in step with
// the index table, or more shared names would disagree.
const AssetKind kTypeOrder[] = {
    {Object_Find, 0}, {Sprite_Find, 1}, {FindSound, 2}, {FindAudio, 2}, {Background_Find, 4}, {FindPath, 5},
    {Font_Find, 7}, {TimeLine_Find, 8}, {Script_Find, 6}, {Room_Find, 3}, {Shader_Find, 10},
};

// The first family that knows the name wins and later ones aren't asked. The result doesn't say
// which family it came from: index 3 may be a sprite or a room.
void F_AssetGetIndex(BuiltinArgs& a) {
    for (const AssetKind& k : kIndexOrder) {
        int index = k.find(a.Str(0));
        if (index >= 0) {
            a.SetReal(index);
            return;
        }
    }
    a.SetReal(-1);
}
void F_AssetGetType(BuiltinArgs& a) {
    for (const AssetKind& k : kTypeOrder) {
        if (k.find(a.Str(0)) >= 0) {
            a.SetReal(k.kind);
            return;
        }
    }
    a.SetReal(-1);
}

}  // namespace

// Each row gives the script name, the argument count and one letter per argument that matches the
// accessor the function uses. For sound_replace, "isib" goes with Int(0), Str(1), Int(2) and
// Bool(3), so a change to one side needs the same change to the other.
void Resource_RegisterSoundFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("sound_name", 1, "i", F_SoundName),
        BUILTIN_ROW("sound_get_name", 1, "i", F_SoundName),
        BUILTIN_ROW("sound_exists", 1, "i", F_SoundExists),
        BUILTIN_ROW("sound_get_kind", 1, "i", F_SoundGetKind),
        BUILTIN_ROW("sound_get_preload", 1, "i", F_SoundGetPreload),
        BUILTIN_ROW("sound_discard", 1, "i", F_SoundDiscard),
        BUILTIN_ROW("sound_restore", 1, "i", F_SoundRestore),
        BUILTIN_ROW("sound_add", 3, "sib", F_SoundAdd),
        BUILTIN_ROW("sound_replace", 4, "isib", F_SoundReplace),
        BUILTIN_ROW("sound_delete", 1, "i", F_SoundDelete),
        BUILTIN_ROW("audio_delete", 1, "i", F_SoundDelete),
    };
    Builtin_RegisterTable(kRows);
}

void Resource_RegisterAssetFamilies() {
    // script_execute has the count -1 because its number of arguments varies; the function works
    // from argc instead, and only the script index has a type letter.
    static const BuiltinRow kScripts[] = {
        BUILTIN_ROW("script_exists", 1, "i", F_ScriptExists),
        BUILTIN_ROW("script_get_name", 1, "i", F_ScriptGetName),
        BUILTIN_ROW("script_get_text", 1, "i", F_ScriptGetText),
        BUILTIN_ROW("script_execute", -1, "i", F_ScriptExecute),
    };
    Builtin_RegisterTable(kScripts);
    static const BuiltinRow kPaths[] = {
        BUILTIN_ROW("path_name", 1, "i", F_PathName),
        BUILTIN_ROW("path_get_name", 1, "i", F_PathName),
        BUILTIN_ROW("path_exists", 1, "i", F_PathExists),
        BUILTIN_ROW("path_get_length", 1, "i", F_PathGetLength),
        BUILTIN_ROW("path_get_kind", 1, "i", F_PathGetKind),
        BUILTIN_ROW("path_get_closed", 1, "i", F_PathGetClosed),
        BUILTIN_ROW("path_get_precision", 1, "i", F_PathGetPrecision),
        BUILTIN_ROW("path_get_number", 1, "i", F_PathGetNumber),
        BUILTIN_ROW("path_get_point_x", 2, "ii", F_PathGetPoint<PointField::X>),
        BUILTIN_ROW("path_get_point_y", 2, "ii", F_PathGetPoint<PointField::Y>),
        BUILTIN_ROW("path_get_point_speed", 2, "ii", F_PathGetPoint<PointField::Speed>),
        BUILTIN_ROW("path_get_x", 2, "if", F_PathGetAt<PointField::X>),
        BUILTIN_ROW("path_get_y", 2, "if", F_PathGetAt<PointField::Y>),
        BUILTIN_ROW("path_get_speed", 2, "if", F_PathGetAt<PointField::Speed>),
        BUILTIN_ROW("path_set_kind", 2, "ii", F_PathSetKind),
        BUILTIN_ROW("path_set_closed", 2, "ib", F_PathSetClosed),
        BUILTIN_ROW("path_set_precision", 2, "ii", F_PathSetPrecision),
        BUILTIN_ROW("path_add", 0, "", F_PathAdd),
        BUILTIN_ROW("path_duplicate", 1, "i", F_PathDuplicate),
        BUILTIN_ROW("path_assign", 2, "ii", F_PathAssign),
        BUILTIN_ROW("path_append", 2, "ii", F_PathAppend),
        BUILTIN_ROW("path_delete", 1, "i", F_PathDelete),
        BUILTIN_ROW("path_add_point", 4, "ifff", F_PathAddPoint),
        BUILTIN_ROW("path_insert_point", 5, "iifff", F_PathInsertPoint),
        BUILTIN_ROW("path_change_point", 5, "iifff", F_PathChangePoint),
        BUILTIN_ROW("path_delete_point", 2, "ii", F_PathDeletePoint),
        BUILTIN_ROW("path_clear_points", 1, "i", F_PathClearPoints),
        BUILTIN_ROW("path_reverse", 1, "i", F_PathReverse),
        BUILTIN_ROW("path_mirror", 1, "i", F_PathMirror),
        BUILTIN_ROW("path_flip", 1, "i", F_PathFlip),
        BUILTIN_ROW("path_rotate", 2, "if", F_PathRotate),
        BUILTIN_ROW("path_rescale", 3, "iff", F_PathRescale),
        BUILTIN_ROW("path_shift", 3, "iff", F_PathShift),
    };
    Builtin_RegisterTable(kPaths);
    static const BuiltinRow kTimeLines[] = {
        BUILTIN_ROW("timeline_name", 1, "i", F_TimeLineName),
        BUILTIN_ROW("timeline_get_name", 1, "i", F_TimeLineName),
        BUILTIN_ROW("timeline_exists", 1, "i", F_TimeLineExists),
        BUILTIN_ROW("timeline_add", 0, "", F_TimeLineAdd),
        BUILTIN_ROW("timeline_delete", 1, "i", F_TimeLineDelete),
        BUILTIN_ROW("timeline_moment_clear", 2, "ii", F_TimeLineMomentClear),
        BUILTIN_ROW("timeline_clear", 1, "i", F_TimeLineClear),
        BUILTIN_ROW("timeline_moment_add", 3, "", F_TimeLineMomentAdd),
        BUILTIN_ROW("timeline_moment_add_script", 3, "iii", F_TimeLineMomentAddScript),
        BUILTIN_ROW("timeline_size", 1, "i", F_TimeLineSize),
        BUILTIN_ROW("timeline_max_moment", 1, "i", F_TimeLineMaxMoment),
    };
    Builtin_RegisterTable(kTimeLines);
    static const BuiltinRow kObjectsHead[] = {
        BUILTIN_ROW("object_name", 1, "i", F_ObjectName),
        BUILTIN_ROW("object_get_name", 1, "i", F_ObjectName),
        BUILTIN_ROW("object_exists", 1, "i", F_ObjectExists),
        BUILTIN_ROW("object_get_sprite", 1, "i", F_ObjectGetSprite),
        BUILTIN_ROW("object_get_solid", 1, "i", F_ObjectGetFlag<OBJ_SOLID>),
        BUILTIN_ROW("object_get_visible", 1, "i", F_ObjectGetFlag<OBJ_VISIBLE>),
        BUILTIN_ROW("object_get_persistent", 1, "i", F_ObjectGetFlag<OBJ_PERSISTENT>),
    };
    Builtin_RegisterTable(kObjectsHead);
    // g_Version2 is read while the tables are registered, so it must already be settled by then;
    // changing it later neither adds nor removes names. The object rows are split around this test
    // so that the depth pair keeps its place in the order.
    if (!g_Version2) {
        static const BuiltinRow kDepth[] = {
            BUILTIN_ROW("object_get_depth", 1, "i", F_ObjectGetDepth),
            BUILTIN_ROW("object_set_depth", 2, "ii", F_ObjectSetDepth),
        };
        Builtin_RegisterTable(kDepth);
    }
    // object_event_add has a count of 4 but no type letters, which fits a function that reads none
    // of its arguments.
    static const BuiltinRow kObjects[] = {
        BUILTIN_ROW("object_get_mask", 1, "i", F_ObjectGetMask),
        BUILTIN_ROW("object_get_parent", 1, "i", F_ObjectGetParent),
        BUILTIN_ROW("object_get_physics", 1, "i", F_ObjectGetPhysics),
        BUILTIN_ROW("object_is_ancestor", 2, "ii", F_ObjectIsAncestor),
        BUILTIN_ROW("object_set_sprite", 2, "ii", F_ObjectSetSprite),
        BUILTIN_ROW("object_set_mask", 2, "ii", F_ObjectSetMask),
        BUILTIN_ROW("object_set_solid", 2, "ib", F_ObjectSetFlag<OBJ_SOLID>),
        BUILTIN_ROW("object_set_visible", 2, "ib", F_ObjectSetFlag<OBJ_VISIBLE>),
        BUILTIN_ROW("object_set_persistent", 2, "ib", F_ObjectSetFlag<OBJ_PERSISTENT>),
        BUILTIN_ROW("object_set_collisions", 2, "ib", F_ObjectSetFlag<OBJ_COLLISIONS_ENABLED>),
        BUILTIN_ROW("object_set_parent", 2, "ii", F_ObjectSetParent),
        BUILTIN_ROW("object_add", 0, "", F_ObjectAdd),
        BUILTIN_ROW("object_delete", 1, "i", F_ObjectDelete),
        BUILTIN_ROW("object_event_clear", 3, "iii", F_ObjectEventClear),
        BUILTIN_ROW("object_event_add", 4, "", F_ObjectEventAdd),
    };
    Builtin_RegisterTable(kObjects);
    static const BuiltinRow kRoomsHead[] = {
        BUILTIN_ROW("room_name", 1, "i", F_RoomName),
        BUILTIN_ROW("room_get_name", 1, "i", F_RoomName),
        BUILTIN_ROW("room_exists", 1, "i", F_RoomExists),
        BUILTIN_ROW("room_set_width", 2, "ii", F_RoomSetWidth),
        BUILTIN_ROW("room_set_height", 2, "ii", F_RoomSetHeight),
        BUILTIN_ROW("room_set_caption", 2, "is", F_RoomSetCaption),
        BUILTIN_ROW("room_set_persistent", 2, "ib", F_RoomSetPersistent),
        BUILTIN_ROW("room_set_code", 2, "is", F_RoomSetCode),
        BUILTIN_ROW("room_set_background_color", 3, "iib", F_RoomSetBackgroundColour),
        BUILTIN_ROW("room_set_background_colour", 3, "iib", F_RoomSetBackgroundColour),
        BUILTIN_ROW("room_set_background", 12, "iibbiffbbfff", F_RoomSetBackground),
    };
    Builtin_RegisterTable(kRoomsHead);
    // The two modes offer different names for setting up a view: one call with 16 arguments, or
    // the viewport pair. A script can't count on both being there.
    if (!g_Version2) {
        static const BuiltinRow kView[] = {
            BUILTIN_ROW("room_set_view", 16, "iibffffiiiiiiiii", F_RoomSetView),
        };
        Builtin_RegisterTable(kView);
    } else {
        static const BuiltinRow kViewport[] = {
            BUILTIN_ROW("room_set_viewport", 7, "iibiiii", F_RoomSetViewport),
            BUILTIN_ROW("room_get_viewport", 2, "ii", F_RoomGetViewport),
        };
        Builtin_RegisterTable(kViewport);
    }
    static const BuiltinRow kViewEnabled[] = {
        BUILTIN_ROW("room_set_view_enabled", 2, "ib", F_RoomSetViewEnabled),
    };
    Builtin_RegisterTable(kViewEnabled);
    // The camera pair follows room_set_view_enabled, which is registered in both modes, so the
    // version-2 rows need a second test instead of joining the block above.
    if (g_Version2) {
        static const BuiltinRow kCamera[] = {
            BUILTIN_ROW("room_get_camera", 2, "ii", F_RoomGetCamera),
            BUILTIN_ROW("room_set_camera", 3, "iii", F_RoomSetCamera),
        };
        Builtin_RegisterTable(kCamera);
    }
    static const BuiltinRow kRooms[] = {
        BUILTIN_ROW("room_add", 0, "", F_RoomAdd),
        BUILTIN_ROW("room_duplicate", 1, "i", F_RoomDuplicate),
        BUILTIN_ROW("room_assign", 2, "ii", F_RoomAssign),
        BUILTIN_ROW("room_instance_add", 4, "iffi", F_RoomInstanceAdd),
        BUILTIN_ROW("room_instance_clear", 1, "i", F_RoomInstanceClear),
        BUILTIN_ROW("room_tile_add", 9, "iiiiiiiii", F_RoomTileAdd),
        BUILTIN_ROW("room_tile_add_ext", 12, "iiiiiiiiifff", F_RoomTileAddExt),
        BUILTIN_ROW("room_tile_clear", 1, "i", F_RoomTileClear),
    };
    Builtin_RegisterTable(kRooms);
}

// The entry point for the whole group. It registers the families in sequence and adds the two name
// lookups last, since they search across families and belong to none of them.
void InitResourceFunctions() {
    Resource_RegisterSpriteFunctions();
    Resource_RegisterBackgroundFunctions();
    Resource_RegisterTextureFunctions();
    Resource_RegisterSoundFunctions();
    Resource_RegisterFontFunctions();
    Resource_RegisterAssetFamilies();
    static const BuiltinRow kAssets[] = {
        BUILTIN_ROW("asset_get_index", 1, "s", F_AssetGetIndex),
        BUILTIN_ROW("asset_get_type", 1, "s", F_AssetGetType),
    };
    Builtin_RegisterTable(kAssets);
}
