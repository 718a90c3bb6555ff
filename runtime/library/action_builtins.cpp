// The "Action.." group: the ready-made drag-and-drop actions. Each acts on the instance it is
// called for, over a runtime command, with two shared rules: the relative flag (argument_relative)
// turns absolute values into offsets from the instance's own, and the game-wide score, lives and
// health. The drawing, effect and particle actions are in action_draw_builtins.cpp.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/background.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/collision.h"
#include "input/dialogs.h"
#include "input/highscore.h"
#include "input/input.h"
#include "core/motion_planning.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runtime_error.h"
#include "core/text_utils.h"
#include "core/timeline.h"
#include "core/timing.h"
#include "data/save_area.h"
#include "data/support_files.h"
#include "graphics/frame.h"
#include "assets/layers.h"
#include "library/action_builtins.h"
#include "platform/window.h"
#include "core/random.h"
#include "script/builtin_table.h"
#include "script/builtin_variables.h"
#include "script/builtins.h"
#include "script/instance.h"
#include "script/scripts.h"

namespace {

// Implements the drag-and-drop actions as builtins that scripts call by name. InitActionFunctions
// registers the table of names, argument letters and handlers; a handler reads its arguments and
// its instance from BuiltinArgs, does its work through a runtime command or on the instance's
// fields, and leaves any answer in the result. The relative flag lives in g_GameValues and stays
// set until action_set_relative changes it, so it affects every later action that looks at it.
// Handlers that need an instance do nothing, or give a fixed answer, when there is none.
bool Relative() { return g_GameValues.relative; }

// The instance's x and y are added to positions while the relative flag is set.
float RelX(BuiltinArgs& a, float x) { return Relative() && a.self ? x + a.self->x : x; }
float RelY(BuiltinArgs& a, float y) { return Relative() && a.self ? y + a.self->y : y; }

// Calls another registered builtin by name (an area that may not have landed holds a stand-in).
void CallNamed(const char* name, RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    // An unknown name, or an id in the script range, leaves result as the caller passed it. That
    // is why the callers set it to undefined beforehand.
    int id = Code_FindFunctionId(name);
    if (id < 0 || id >= CALL_ID_SCRIPT_BASE) return;
    if (const RFunction* f = Function_Get(id)) {
        if (f->function) f->function(result, self, other, argc, args);
    }
}

// ---- Motion and paths ----

void F_SetRelative(BuiltinArgs& a) { g_GameValues.relative = a.Bool(0); }

// The text holds nine flags, one for each cell of a three by three grid, read from the bottom row
// up and from left to right. Angles run anticlockwise from the right, so "000001000" can only move
// right and "000000010" only up. One of the cells marked '1' is picked at random.
void F_Move(BuiltinArgs& a) {
    CInstance* self = a.self;
    const char* dirs = a.Str(0);
    if (!self) return;
    if (!dirs || strlen(dirs) != 9) {
        RuntimeError_Report("Wrong argument to action_move().", false);
        return;
    }
    // Without any '1' the motion stays as it is. The drawing loop below would never end on such a
    // text.
    if (!strchr(dirs, '1')) return;
    static const float kAngles[9] = {225, 270, 315, 180, -1, 0, 135, 90, 45};
    float speed = a.Float(1);
    self->SetSpeed(Relative() ? speed + self->speed : speed);
    int pick;
    // Draws again until it hits a marked cell, so the unmarked ones do not shift the odds between
    // the others.
    do pick = Random_IRandom(9);
    while (pick < 0 || pick > 8 || dirs[pick] != '1');
    // The middle cell means standing still, and its -1 in the angle table is never used as a
    // direction.
    if (pick == 4) {
        self->SetDirection(0);
        self->SetSpeed(0);
    } else {
        self->SetDirection(kAngles[pick]);
    }
}

// In relative mode the motion is handed to AddMotion as a direction and a speed of its own,
// instead of each number being added to the instance's direction and speed.
void F_SetMotion(BuiltinArgs& a) {
    if (!a.self) return;
    if (Relative()) {
        a.self->AddMotion(a.Float(0), a.Float(1));
        return;
    }
    a.self->SetDirection(a.Float(0));
    a.self->SetSpeed(a.Float(1));
}
void F_SetHspeed(BuiltinArgs& a) {
    if (a.self) a.self->SetHspeed(Relative() ? a.Float(0) + a.self->hspeed : a.Float(0));
}
void F_SetVspeed(BuiltinArgs& a) {
    if (a.self) a.self->SetVspeed(Relative() ? a.Float(0) + a.self->vspeed : a.Float(0));
}
// Unlike F_SetMotion, relative mode adds the two numbers separately: gravity 0.5 at 270 with
// arguments 0 and 0.25 becomes 0.75 at 270.
void F_SetGravity(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s) return;
    s->gravity_direction = Relative() ? a.Float(0) + s->gravity_direction : a.Float(0);
    s->gravity = Relative() ? a.Float(1) + s->gravity : a.Float(1);
}
void F_SetFriction(BuiltinArgs& a) {
    if (a.self) a.self->friction = Relative() ? a.Float(0) + a.self->friction : a.Float(0);
}
// The relative flag moves the target point only; the speed is taken as given.
void F_MovePoint(BuiltinArgs& a) {
    if (a.self) Command_MoveTowardsPoint(a.self, RelX(a, a.Float(0)), RelY(a, a.Float(1)), a.Float(2));
}
void F_MoveTo(BuiltinArgs& a) {
    if (a.self) a.self->SetPosition(RelX(a, a.Float(0)), RelY(a, a.Float(1)));
}
// Goes back to the stored start position, whatever the relative flag says.
void F_MoveStart(BuiltinArgs& a) {
    if (a.self) a.self->SetPosition(a.self->xstart, a.self->ystart);
}

void F_MoveRandom(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s || !Run_Room) return;
    int hsnap = a.Int(0), vsnap = a.Int(1);
    int xlow = 0, xhigh = Run_Room->width, ylow = 0, yhigh = Run_Room->height;
    if (s->sprite_index >= 0 || s->mask_index >= 0) {
        // The limits below come from the distance between the position and the box edges, so the
        // box must be up to date first.
        s->ComputeBoundingBox(true);
        // Keeps the whole box inside the room. In a room 640 wide, an instance at x 100 with its
        // box from 84 to 115 gets 16 as its lowest x and 640 + 100 - 115 = 625 as its highest.
        xlow = (int)std::nearbyint(s->x - s->bbox_left);
        xhigh = (int)std::nearbyint(Run_Room->width + s->x - s->bbox_right);
        ylow = (int)std::nearbyint(s->y - s->bbox_top);
        yhigh = (int)std::nearbyint(Run_Room->height + s->y - s->bbox_bottom);
    }
    // Gives up after 99 places that are not free and leaves the instance where it was, so a
    // crowded room cannot hang the game.
    for (int tries = 0; tries < 99; ++tries) {
        float x = (float)(xlow + Random_IRandom(xhigh - xlow));
        float y = (float)(ylow + Random_IRandom(yhigh - ylow));
        // Snapping rounds down to the grid, x 70 on a grid of 32 giving 64. It is done before the
        // test, so the place tested is the place used. A grid of 0 or less means no snapping and
        // is never divided by.
        if (hsnap > 0) x = (float)(hsnap * std::floor(x / hsnap));
        if (vsnap > 0) y = (float)(vsnap * std::floor(y / vsnap));
        if (Command_PlaceFree(s, x, y)) {
            s->SetPosition(x, y);
            return;
        }
    }
}

void F_Snap(BuiltinArgs& a) {
    if (a.self) Command_MoveSnap(a.self, a.Float(0), a.Float(1));
}
void F_Wrap(BuiltinArgs& a) {
    int d = a.Int(0);
    // 0 sets only the first switch of Command_Wrap, 1 only the second and 2 both; any other number
    // does nothing.
    if (a.self && d >= 0 && d <= 2) Command_Wrap(a.self, d != 1, d != 0);
}
void F_ReverseX(BuiltinArgs& a) {
    if (a.self) a.self->SetHspeed(-a.self->hspeed);
}
void F_ReverseY(BuiltinArgs& a) {
    if (a.self) a.self->SetVspeed(-a.self->vspeed);
}
void F_MoveContact(BuiltinArgs& a) {
    if (a.self) Command_MoveContact(a.self, a.Float(0), a.Float(1), a.Bool(2));
}
void F_Bounce(BuiltinArgs& a) {
    if (a.self) Command_Bounce(a.self, a.Bool(0), a.Bool(1));
}
void F_Path(BuiltinArgs& a) {
    // The last two arguments change places on the way: the action's third goes in last, and its
    // fourth, as a yes or no, before it.
    if (a.self) a.self->StartPath(a.Int(0), a.Float(1), 1, 0, a.Int(3) != 0, a.Int(2));
}
void F_PathEnd(BuiltinArgs& a) {
    // Ending a path is starting path -1, with neutral values for the rest.
    if (a.self) a.self->StartPath(-1, 0, 1, 0, false, 0);
}
void F_PathPosition(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s) return;
    float p = a.Float(0);
    // Reads the old position without creating a record, and counts a missing one as 0.
    if (Relative()) p += s->pathTimeline ? s->pathTimeline->pathPosition : 0;
    // The position is a fraction of the path and is held between 0 and 1: 0.8 with a relative 0.5
    // gives 1, not 1.3.
    p = p < 0 ? 0 : p > 1 ? 1 : p;
    InstancePathTimeline* r = s->PathRecord();
    r->pathPosition = p;
    // The previous position is set along with the current one, so the jump leaves no difference
    // between the two.
    r->pathPositionPrevious = p;
}
// The speed has no limits here, in contrast to the position, and may be negative.
void F_PathSpeed(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s) return;
    float v = a.Float(0);
    if (Relative()) v += s->pathTimeline ? s->pathTimeline->pathSpeed : 0;
    s->PathRecord()->pathSpeed = v;
}
void F_LinearStep(BuiltinArgs& a) {
    if (a.self) MP_LinearStep(a.self, RelX(a, a.Float(0)), RelY(a, a.Float(1)), a.Float(2), -3, a.Bool(3));
}
void F_PotentialStep(BuiltinArgs& a) {
    if (a.self) MP_PotentialStep(a.self, RelX(a, a.Float(0)), RelY(a, a.Float(1)), a.Float(2), -3, a.Int(3) != 0);
}

// ---- Instances ----

// Creates an instance of an existing object and runs its creation events, with a hook to set it
// up before them.
CInstance* CreateObject(int object, float x, float y, float speed, float direction, bool motion) {
    if (!Run_Room) return nullptr;
    CInstance* inst = Run_Room->CreateInstance(x, y, object);
    if (!inst) return nullptr;
    // The motion is set before the creation events, so their code can read it and has the last
    // word on it.
    if (motion) {
        inst->SetSpeed(speed);
        inst->SetDirection(direction);
    }
    // Pre-create must come before create, and the done flag is set only when both have run.
    Instance_PerformEvent(inst, inst, EV_PRECREATE, 0);
    Instance_PerformEvent(inst, inst, EV_CREATE, 0);
    inst->flags |= INST_CREATE_DONE;
    return inst;
}

// Reports a missing object and returns false, so that the callers leave out the creation. The text
// carries the number that was asked for.
bool CheckObject(int object) {
    if (Object_Exists(object)) return true;
    char text[256];
    snprintf(text, sizeof text, "Creating instance for non-existing object: %d", object);
    RuntimeError_Report(text, false);
    return false;
}

void F_CreateObject(BuiltinArgs& a) {
    if (CheckObject(a.Int(0))) CreateObject(a.Int(0), RelX(a, a.Float(1)), RelY(a, a.Float(2)), 0, 0, false);
}
// Only the position follows the relative flag; speed and direction go to the new instance as
// given.
void F_CreateObjectMotion(BuiltinArgs& a) {
    if (CheckObject(a.Int(0)))
        CreateObject(a.Int(0), RelX(a, a.Float(1)), RelY(a, a.Float(2)), a.Float(3), a.Float(4), true);
}
void F_CreateObjectRandom(BuiltinArgs& a) {
    int objects[4] = {a.Int(0), a.Int(1), a.Int(2), a.Int(3)};
    bool any = false;
    for (int o : objects) any = any || Object_Exists(o);
    // With no existing object among the four the action ends without an error, and the loop below
    // could never finish.
    if (!any) return;
    int pick;
    // Draws until the pick exists. If only the first and fourth objects exist, picks 1 and 2 are
    // thrown away; an object listed twice gets two chances.
    do pick = Random_IRandom(4);
    while (pick < 0 || pick > 3 || !Object_Exists(objects[pick]));
    CreateObject(objects[pick], RelX(a, a.Float(4)), RelY(a, a.Float(5)), 0, 0, false);
}
void F_ChangeObject(BuiltinArgs& a) {
    if (a.self) Command_ChangeInstance(a.self, a.Int(0), a.Bool(1));
}
void F_KillObject(BuiltinArgs& a) {
    // An instance whose destruction has begun is left alone, so its own events cannot start a
    // second one through this action.
    if (a.self && !(a.self->flags & INST_DESTROYING)) Command_DestroyInstance(a.self, true);
}
// Destroys all active instances whose collision test holds the point, the calling one included.
// The point is worked out once, before the first of them goes.
void F_KillPosition(BuiltinArgs& a) {
    if (!Run_Room) return;
    float x = RelX(a, a.Float(0)), y = RelY(a, a.Float(1));
    for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next)
        if (inst->IsActive() && !(inst->flags & INST_DESTROYING) && inst->CollisionPoint(x, y, true))
            Command_DestroyInstance(inst, true);
}
void F_SetSprite(BuiltinArgs& a) {
    if (!a.self) return;
    Command_SetSprite(a.self, a.Int(0));
    float scale = a.Float(1);
    // A scale of 0 or less keeps the instance's present scales.
    if (scale > 0) a.self->image_xscale = a.self->image_yscale = scale;
    // The box depends on sprite and scale, so it is marked to be worked out again.
    a.self->flags |= INST_BBOX_DIRTY;
}
void F_SpriteSet(BuiltinArgs& a) {
    if (!a.self) return;
    Command_SetSprite(a.self, a.Int(0));
    // A negative image number keeps the current image, which lets an action change the sprite or
    // the speed alone.
    if (a.Int(1) >= 0) a.self->image_index = (float)a.Int(1);
    a.self->image_speed = a.Float(2);
}
void F_SpriteTransform(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s) return;
    int mirror = a.Int(3);
    // Mirror 1 flips horizontally, 2 vertically and 3 both ways, by negating the scale: scales 2
    // and 1 with mirror 1 become -2 and 1. Any other number flips nothing.
    s->image_xscale = (mirror == 1 || mirror == 3) ? -a.Float(0) : a.Float(0);
    s->image_yscale = (mirror == 2 || mirror == 3) ? -a.Float(1) : a.Float(1);
    s->image_angle = a.Float(2);
    s->flags |= INST_BBOX_DIRTY;
}
// Keeps INST_PLAIN_DRAW equal to "no scaling, rotation, tint or transparency". Code here that
// changes the blend or the alpha calls it afterwards, or the flag would describe the old look.
void UpdatePlainDraw(CInstance* s) {
    bool plain = s->image_xscale == 1 && s->image_yscale == 1 && s->image_angle == 0 && s->image_blend == 0xFFFFFF &&
                 s->image_alpha == 1;
    if (plain) s->flags |= INST_PLAIN_DRAW;
    else s->flags &= ~INST_PLAIN_DRAW;
}
void F_SpriteColour(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s) return;
    s->image_blend = (uint32_t)a.Int(0);
    UpdatePlainDraw(s);
    s->image_alpha = a.Float(1);
    UpdatePlainDraw(s);
}

// ---- Rooms and game ----

void F_AnotherRoom(BuiltinArgs& a) { Command_RoomGoto(a.Int(0)); }
void F_CurrentRoom(BuiltinArgs&) { Command_RestartRoom(); }
void F_PreviousRoom(BuiltinArgs&) { Command_PreviousRoom(); }
void F_NextRoom(BuiltinArgs&) { Command_NextRoom(); }
// Compares with the ends of the room order, so the answer is no only in the first room;
// F_IfNextRoom does the same with the last.
void F_IfPreviousRoom(BuiltinArgs& a) { a.SetBool(Run_RoomIndex != Room_First()); }
void F_IfNextRoom(BuiltinArgs& a) { a.SetBool(Run_RoomIndex != Room_Last()); }
void F_EndGame(BuiltinArgs&) { Run_GameEnd(); }
void F_RestartGame(BuiltinArgs&) { Command_RestartGame(); }
// The saved-game builtins hold their places in the game group until the format exists; the actions
// take whatever is registered there.
void F_SaveGame(BuiltinArgs& a) {
    RValue ignored = RValue_Undefined();
    RValue name = a.Value(0);
    // Only the discarded result is freed here. The name is the action's own argument passed on,
    // not a copy to release.
    CallNamed("game_save", ignored, a.self, a.other, 1, &name);
    RValue_Free(&ignored);
}
void F_LoadGame(BuiltinArgs& a) {
    RValue ignored = RValue_Undefined();
    RValue name = a.Value(0);
    CallNamed("game_load", ignored, a.self, a.other, 1, &name);
    RValue_Free(&ignored);
}

// ---- Alarms, sleeping and time lines ----

void F_SetAlarm(BuiltinArgs& a) {
    CInstance* s = a.self;
    int i = a.Int(1);
    // An instance has alarms 0 to 11, and other numbers are ignored.
    if (!s || i < 0 || i > 11) return;
    int steps = a.Int(0);
    // An alarm at 10 with a relative 30 becomes 40, while a stopped one simply starts at 30.
    if (Relative() && s->GetAlarm(i) >= 0) steps += s->GetAlarm(i);   // a stopped alarm (-1) is not added
    s->SetAlarm(i, steps);
}
void F_Sleep(BuiltinArgs& a) {
    // On request the room is drawn and the frame shown first, so the player sees the current state
    // during the pause. A new frame is begun at once because the caller is still in the middle of
    // one.
    if (a.Bool(1)) {
        Draw_Room();
        GR_EndFrame(true);
        GR_BeginFrame();
    }
    // The argument is multiplied by 1000 for the timer: 250 is passed on as 250000.
    Timing_Sleep((int64_t)std::nearbyint(a.Real(0) * 1000.0));
}
// Choosing a time line also starts it. The position is taken as given, relative or not, and the
// loop flag keeps its value.
void F_SetTimeline(BuiltinArgs& a) {
    if (!a.self) return;
    InstancePathTimeline* r = a.self->PathRecord();
    r->timelineIndex = a.Int(0);
    r->timelinePosition = a.Float(1);
    a.self->flags |= INST_TIMELINE_RUNNING;
}
// The position and speed as the variables read them: -1 before the record exists.
void F_SetTimelinePosition(BuiltinArgs& a) {
    if (!a.self) return;
    float p = a.Float(0);
    // The old value is read before PathRecord is called, since that call would make a missing
    // record exist. Without one, a relative 5 gives 4.
    if (Relative()) p += a.self->pathTimeline ? a.self->pathTimeline->timelinePosition : -1;
    a.self->PathRecord()->timelinePosition = p;
}
void F_SetTimelineSpeed(BuiltinArgs& a) {
    if (!a.self) return;
    float v = a.Float(0);
    if (Relative()) v += a.self->pathTimeline ? a.self->pathTimeline->timelineSpeed : -1;
    a.self->PathRecord()->timelineSpeed = v;
}
// Sets index, position, running and looping in one go. The third argument works the other way
// round from the fourth: 0 there means running, while looping needs exactly 1.
void F_TimelineSet(BuiltinArgs& a) {
    CInstance* s = a.self;
    if (!s) return;
    InstancePathTimeline* r = s->PathRecord();
    r->timelineIndex = a.Int(0);
    r->timelinePosition = a.Float(1);
    if (a.Int(2) == 0) s->flags |= INST_TIMELINE_RUNNING;
    else s->flags &= ~INST_TIMELINE_RUNNING;
    if (a.Int(3) == 1) s->flags |= INST_TIMELINE_LOOP;
    else s->flags &= ~INST_TIMELINE_LOOP;
}
void F_TimelineStart(BuiltinArgs& a) {
    if (a.self) a.self->flags |= INST_TIMELINE_RUNNING;
}
// Clears only the running flag, so starting again goes on from the same position.
void F_TimelinePause(BuiltinArgs& a) {
    if (a.self) a.self->flags &= ~INST_TIMELINE_RUNNING;
}
// Differs from pausing in that the position goes back to 0.
void F_TimelineStop(BuiltinArgs& a) {
    if (!a.self) return;
    a.self->PathRecord()->timelinePosition = 0;
    a.self->flags &= ~INST_TIMELINE_RUNNING;
}

// ---- Messages, questions and code ----

void F_Message(BuiltinArgs& a) {
    Dialog_ShowMessage(Action_ValueText(a.Value(0), true).c_str());
    // Clears the input once the dialog is closed, so that the key or click that dismissed it does
    // not act in the game as well.
    IO_Clear();
}
void F_ShowInfo(BuiltinArgs&) { IO_Clear(); }
// There is no video splash on this platform: showing one succeeds at once.
void F_ShowVideo(BuiltinArgs&) { IO_Clear(); }
void F_Webpage(BuiltinArgs& a) {
    const char* folder = Variable_WorkingDirectory();
    // A working folder that does not exist is dropped and the page opened without one.
    if (folder && !Support_DirectoryExists(folder)) folder = nullptr;
    if (!Support_ShellOpen(a.Str(0), nullptr, folder))
        RuntimeError_Report("Failed to open the webpage.", false);
}
// Gives the value back as it is; it is not turned into true or false here.
void F_If(BuiltinArgs& a) { a.SetValue(a.Value(0)); }
// The comparison yields one sign and the operator reads it: 3 against 5 gives a negative c, so
// operators 1 and 3 say yes. Operator 0 and any unknown number test for equality, within
// CompareEpsilon.
void F_IfVariable(BuiltinArgs& a) {
    int c = RValue_Compare(&a.Value(0), &a.Value(1), CompareEpsilon, false);
    bool r;
    switch (a.Int(2)) {
        case 1: r = c < 0; break;
        case 2: r = c > 0; break;
        case 3: r = c <= 0; break;
        case 4: r = c >= 0; break;
        default: r = c == 0; break;
    }
    a.SetBool(r);
}
// Shared by the empty and the collision question, which are exact opposites. The third argument
// chooses between Command_PlaceEmpty and Command_PlaceFree. Without an instance the place counts
// as empty.
bool PlaceEmpty(BuiltinArgs& a) {
    float x = RelX(a, a.Float(0)), y = RelY(a, a.Float(1));
    if (!a.self) return true;
    return a.Bool(2) ? Command_PlaceEmpty(a.self, x, y, -3) : Command_PlaceFree(a.self, x, y);
}
void F_IfEmpty(BuiltinArgs& a) { a.SetBool(PlaceEmpty(a)); }
void F_IfCollision(BuiltinArgs& a) { a.SetBool(!PlaceEmpty(a)); }
void F_IfObject(BuiltinArgs& a) {
    a.SetBool(a.self && Command_PlaceMeeting(a.self, RelX(a, a.Float(1)), RelY(a, a.Float(2)), a.Int(0)));
}
// Knows only less and greater; any other operator means equal. Numbers are compared exactly,
// without the tolerance that F_IfVariable uses.
bool CompareOp(double value, double with, int op) {
    if (op == 1) return value < with;
    if (op == 2) return value > with;
    return value == with;
}
void F_IfNumber(BuiltinArgs& a) { a.SetBool(CompareOp(Command_InstanceNumber(a.Int(0)), a.Int(1), a.Int(2))); }
void F_IfQuestion(BuiltinArgs& a) {
    bool yes = Dialog_ShowQuestion("", Action_ValueText(a.Value(0), true).c_str());
    IO_Clear();
    a.SetBool(yes);
}
void F_IfDice(BuiltinArgs& a) {
    double sides = a.Real(0);
    // A die with one side or less always succeeds, and no random number is drawn for it.
    if (sides <= 1) {
        a.SetReal(1);
        return;
    }
    // Works in thousandths so that fractions of a side count: 2.5 sides give a draw with the limit
    // 2500, and results below 1001 say yes.
    int32_t m = (int32_t)std::nearbyint(sides * 1000.0);
    a.SetBool(Random_IRandom(m) < 1001);
}
void F_IfMouse(BuiltinArgs& a) {
    int b = a.Int(0);
    // For buttons 1 to 3 the step of the release still counts as pressed. Any other number asks
    // the opposite, whether no button is down.
    if (b >= 1 && b <= 3) a.SetBool(IO_MouseButtonDown(b, 0) || IO_MouseButtonReleased(b, 0));
    else a.SetBool(IO_GetMouseButton(0) == 0);
}
// Compares with the nearest grid line, allowing for float error: on a grid of 32, 64.0005 is
// aligned and 65 is not. A grid of 0 or less accepts every position and avoids the division.
bool Aligned(double v, int snap) {
    if (snap <= 0) return true;
    double k = std::nearbyint(v / snap);
    return std::fabs(v - k * snap) < 0.001;
}
void F_IfAligned(BuiltinArgs& a) { a.SetBool(a.self && Aligned(a.self->x, a.Int(0)) && Aligned(a.self->y, a.Int(1))); }
void F_ExecuteScript(BuiltinArgs& a) {
    RValue copies[5];
    for (int i = 0; i < 5; ++i) {
        copies[i] = RValue_Undefined();
        // Argument 0 is the script, so its five arguments begin at 1. The run frees what it is
        // given, so it gets copies and the action's own arguments stay whole.
        RValue_Copy(&copies[i], &a.Value(i + 1));
    }
    RValue result = RValue_Undefined();
    // The run frees the five copies whatever the script does.
    if (!Script_RunByIndex(a.Int(0), a.self, a.other, 5, &result, copies))
        for (RValue& c : copies) RValue_Free(&c);
    // The old result is released before it is overwritten. The script's value then moves into
    // a.result, so the local one must not be freed.
    RValue_Clear(&a.result);
    a.result = result;
}
void F_Inherited(BuiltinArgs& a) {
    // Starts from the object named in the event context, not from the instance's own object,
    // because the event that is running may already belong to an ancestor. Without an existing
    // parent nothing happens.
    CObject* obj = Object_FindByIndex(g_EventContext.object);
    if (!obj || !Object_Exists(obj->parentIndex)) return;
    Instance_PerformEventChecked(a.self, a.other, obj->parentIndex, g_EventContext.type, g_EventContext.subtype);
}

// ---- Score, lives, health and caption ----

void F_SetScore(BuiltinArgs& a) { g_GameValues.score = a.Int(0) + (Relative() ? g_GameValues.score : 0); }
void F_IfScore(BuiltinArgs& a) { a.SetBool(CompareOp(g_GameValues.score, a.Real(0), a.Int(1))); }
void F_SetLife(BuiltinArgs& a) {
    int32_t before = g_GameValues.lives;
    g_GameValues.lives = a.Int(0) + (Relative() ? before : 0);
    // The event runs only when the lives go from above 0 to 0 or below: 1 to 0 sets it off, 0 to
    // -1 does not. The new number is stored first, so the event's code sees it and can change it.
    if (before > 0 && g_GameValues.lives <= 0) PerformEvent_AllInstances(EV_OTHER, 6);
}
void F_IfLife(BuiltinArgs& a) { a.SetBool(CompareOp(g_GameValues.lives, a.Int(0), a.Int(1))); }
void F_SetHealth(BuiltinArgs& a) {
    double before = g_GameValues.health;
    g_GameValues.health = a.Real(0) + (Relative() ? before : 0);
    // Follows the same crossing rule as the lives, with its own event number, but health may be a
    // fraction.
    if (before > 0 && g_GameValues.health <= 0) PerformEvent_AllInstances(EV_OTHER, 9);
}
void F_IfHealth(BuiltinArgs& a) { a.SetBool(CompareOp(g_GameValues.health, a.Real(0), a.Int(1))); }
// The arguments come in pairs, whether to show a value and the caption for it, for score, lives
// and health in turn. captionsSet records that the game has chosen them itself.
void F_SetCaption(BuiltinArgs& a) {
    g_GameValues.showScore = a.Bool(0);
    RValue_AssignString(&g_GameValues.captionScore, a.Str(1));
    g_GameValues.showLives = a.Bool(2);
    RValue_AssignString(&g_GameValues.captionLives, a.Str(3));
    g_GameValues.showHealth = a.Bool(4);
    RValue_AssignString(&g_GameValues.captionHealth, a.Str(5));
    g_GameValues.captionsSet = true;
}
void F_HighscoreClear(BuiltinArgs&) { HighScore_Clear(); }

// ---- Sounds and CD audio ----

void F_Sound(BuiltinArgs& a) {
    // The new audio engine takes the sound number directly. The older one needs the sound record
    // for its file name and slot, and there a missing sound is reported.
    if (Audio_NewEngine()) {
        Audio_PlaySoundSimple(a.Int(0), 1, a.Bool(1));
        return;
    }
    CSound* s = Sound_Get(a.Int(0));
    if (!s) {
        RuntimeError_Report("Trying to play non-existing sound.", false);
        return;
    }
    Sound_PlaySlot(s->fileName, s->GetSoundId(), a.Bool(1));
}
void F_EndSound(BuiltinArgs& a) {
    if (Audio_NewEngine()) {
        Audio_StopSound(a.Int(0));
        return;
    }
    CSound* s = Sound_Get(a.Int(0));
    if (!s) {
        RuntimeError_Report("Trying to stop non-existing sound.", false);
        return;
    }
    Sound_StopSlot(s->fileName, s->slot);
}
void F_IfSound(BuiltinArgs& a) {
    if (Audio_NewEngine()) {
        a.SetBool(Audio_IsPlaying(a.Int(0)));
        return;
    }
    CSound* s = Sound_Get(a.Int(0));
    // Asking about a sound that does not exist answers no without an error, unlike playing or
    // stopping one.
    a.SetBool(s && Sound_IsPlayingSlot(s->fileName, s->slot));
}
// The CD actions are the CD builtins of the sound group.
template <const char* Name, int Argc>
void F_Cd(BuiltinArgs& a) {
    // Both arguments are always copied into the array, and Argc decides how many of them the
    // builtin is told about.
    RValue args[2] = {a.Value(0), a.Value(1)};
    RValue result = RValue_Undefined();
    CallNamed(Name, result, a.self, a.other, Argc, args);
    RValue_Clear(&a.result);
    // The builtin's value moves into the result, so it is not freed here.
    a.result = result;
}
// The names are arrays and not plain literals because C++ does not accept a string literal as a
// template argument, only the address of an object with static storage.
constexpr char kCdPlay[] = "cd_play", kCdStop[] = "cd_stop", kCdPause[] = "cd_pause", kCdResume[] = "cd_resume",
               kCdPresent[] = "cd_present", kCdPlaying[] = "cd_playing";

// ---- Resources, window and no-op actions ----

bool FileFound(const char* name) {
    // The save area is asked before the bundle, and a null name counts as not found.
    return name && (LoadSave_SaveFileExists(name) || LoadSave_BundleFileExists(name));
}
// Reports at most one error, the missing resource before the missing file. Callers may use the
// resource pointer only after this has returned true.
bool CheckReplace(bool exists, const char* file) {
    if (!exists) {
        RuntimeError_Report("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!FileFound(file)) {
        RuntimeError_Report("File does not exist.", false);
        return false;
    }
    return true;
}
void F_ReplaceSprite(BuiltinArgs& a) {
    CSprite* s = Sprite_Get(a.Int(0));
    if (!CheckReplace(s != nullptr, a.Str(1))) return;
    // The new picture keeps the old sprite's collision, drawing and loading settings and its
    // origin, which come from the record being replaced.
    Sprite_Replace(a.Int(0), a.Str(1), a.Int(2), s->precise, s->transparent, s->smooth, s->preload, s->originX,
                   s->originY);
}
void F_ReplaceSound(BuiltinArgs& a) {
    CSound* s = Sound_Get(a.Int(0));
    if (!CheckReplace(s != nullptr, a.Str(1))) return;
    Sound_Replace(a.Int(0), a.Str(1), s->kind, s->preload);
}
void F_ReplaceBackground(BuiltinArgs& a) {
    CBackground* b = Background_Get(a.Int(0));
    if (!CheckReplace(b != nullptr, a.Str(1))) return;
    b->LoadFromFile(a.Str(1), b->transparent, b->smooth, b->preload, !b->transparent);
}
void F_SetCursor(BuiltinArgs& a) {
    g_GameValues.cursorSprite = a.Int(0);
    // The window's own cursor depends only on the second argument; the cursor sprite is stored in
    // either case.
    Window_SetCursor(a.Int(1) > 0 ? 0 : -1);
}
void F_Fullscreen(BuiltinArgs& a) {
    // 1 asks for a window and 2 for full screen, and every other number switches to the opposite
    // of the present mode.
    int mode = a.Int(0);
    if (mode == 1) Window_SetFullscreen(false);
    else if (mode == 2) Window_SetFullscreen(true);
    else Window_SetFullscreen(!Window_GetFullscreen());
}
void F_Snapshot(BuiltinArgs& a) { Command_ScreenSave(a.Str(0)); }
// Stands behind the action names that have no effect, so that scripts calling them still find a
// builtin.
void F_Nothing(BuiltinArgs&) {}

}  // namespace

void InitActionFunctions() {
    ActionParticles_Reset();
    // In a row with argument letters there is one for each argument, and they follow the way the
    // handler reads them: "sf" for F_Move, which takes a text and then a number. Change count,
    // letters and handler together. Both spellings of colour share one handler. The rows are
    // static, so they outlive this call.
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("action_set_relative", 1, "b", F_SetRelative),
        // Motion and paths
        BUILTIN_ROW("action_move", 2, "sf", F_Move),
        BUILTIN_ROW("action_set_motion", 2, "ff", F_SetMotion),
        BUILTIN_ROW("action_set_hspeed", 1, "f", F_SetHspeed),
        BUILTIN_ROW("action_set_vspeed", 1, "f", F_SetVspeed),
        BUILTIN_ROW("action_set_gravity", 2, "ff", F_SetGravity),
        BUILTIN_ROW("action_set_friction", 1, "f", F_SetFriction),
        BUILTIN_ROW("action_move_point", 3, "fff", F_MovePoint),
        BUILTIN_ROW("action_move_to", 2, "ff", F_MoveTo),
        BUILTIN_ROW("action_move_start", 0, "", F_MoveStart),
        BUILTIN_ROW("action_move_random", 2, "ii", F_MoveRandom),
        BUILTIN_ROW("action_snap", 2, "ff", F_Snap),
        BUILTIN_ROW("action_wrap", 1, "i", F_Wrap),
        BUILTIN_ROW("action_reverse_xdir", 0, "", F_ReverseX),
        BUILTIN_ROW("action_reverse_ydir", 0, "", F_ReverseY),
        BUILTIN_ROW("action_move_contact", 3, "ffb", F_MoveContact),
        BUILTIN_ROW("action_bounce", 2, "bb", F_Bounce),
        BUILTIN_ROW("action_path", 4, "ifii", F_Path),
        BUILTIN_ROW("action_path_end", 0, "", F_PathEnd),
        BUILTIN_ROW("action_path_position", 1, "f", F_PathPosition),
        BUILTIN_ROW("action_path_speed", 1, "f", F_PathSpeed),
        BUILTIN_ROW("action_linear_step", 4, "fffb", F_LinearStep),
        BUILTIN_ROW("action_potential_step", 4, "fffi", F_PotentialStep),
        // Instances and their appearance
        BUILTIN_ROW("action_create_object", 3, "iff", F_CreateObject),
        BUILTIN_ROW("action_create_object_motion", 5, "iffff", F_CreateObjectMotion),
        BUILTIN_ROW("action_create_object_random", 6, "iiiiff", F_CreateObjectRandom),
        BUILTIN_ROW("action_change_object", 2, "ib", F_ChangeObject),
        BUILTIN_ROW("action_kill_object", 0, "", F_KillObject),
        BUILTIN_ROW("action_kill_position", 2, "ff", F_KillPosition),
        BUILTIN_ROW("action_set_sprite", 2, "if", F_SetSprite),
        BUILTIN_ROW("action_sprite_set", 3, "iif", F_SpriteSet),
        BUILTIN_ROW("action_sprite_transform", 4, "fffi", F_SpriteTransform),
        BUILTIN_ROW("action_sprite_color", 2, "if", F_SpriteColour),
        BUILTIN_ROW("action_sprite_colour", 2, "if", F_SpriteColour),
        // Rooms and game
        BUILTIN_ROW("action_another_room", 1, "i", F_AnotherRoom),
        BUILTIN_ROW("action_current_room", 0, "", F_CurrentRoom),
        BUILTIN_ROW("action_previous_room", 0, "", F_PreviousRoom),
        BUILTIN_ROW("action_next_room", 0, "", F_NextRoom),
        BUILTIN_ROW("action_if_previous_room", 0, "", F_IfPreviousRoom),
        BUILTIN_ROW("action_if_next_room", 0, "", F_IfNextRoom),
        BUILTIN_ROW("action_end_game", 0, "", F_EndGame),
        BUILTIN_ROW("action_restart_game", 0, "", F_RestartGame),
        BUILTIN_ROW("action_save_game", 1, "s", F_SaveGame),
        BUILTIN_ROW("action_load_game", 1, "s", F_LoadGame),
        // Alarms, sleeping and time lines
        BUILTIN_ROW("action_set_alarm", 2, "ii", F_SetAlarm),
        BUILTIN_ROW("action_sleep", 2, "rb", F_Sleep),
        BUILTIN_ROW("action_set_timeline", 2, "if", F_SetTimeline),
        BUILTIN_ROW("action_set_timeline_position", 1, "f", F_SetTimelinePosition),
        BUILTIN_ROW("action_set_timeline_speed", 1, "f", F_SetTimelineSpeed),
        BUILTIN_ROW("action_timeline_set", 4, "ifii", F_TimelineSet),
        BUILTIN_ROW("action_timeline_start", 0, "", F_TimelineStart),
        BUILTIN_ROW("action_timeline_pause", 0, "", F_TimelinePause),
        BUILTIN_ROW("action_timeline_stop", 0, "", F_TimelineStop),
        // Messages, questions and code
        BUILTIN_ROW("action_message", 1, "v", F_Message),
        BUILTIN_ROW("action_show_info", 0, "", F_ShowInfo),
        BUILTIN_ROW("action_show_video", 3, "sbb", F_ShowVideo),
        BUILTIN_ROW("action_webpage", 1, "s", F_Webpage),
        BUILTIN_ROW("action_if", 1, "v", F_If),
        BUILTIN_ROW("action_if_variable", 3, "vvi", F_IfVariable),
        BUILTIN_ROW("action_if_empty", 3, "ffb", F_IfEmpty),
        BUILTIN_ROW("action_if_collision", 3, "ffb", F_IfCollision),
        BUILTIN_ROW("action_if_object", 3, "iff", F_IfObject),
        BUILTIN_ROW("action_if_number", 3, "iii", F_IfNumber),
        BUILTIN_ROW("action_if_question", 1, "v", F_IfQuestion),
        BUILTIN_ROW("action_if_dice", 1, "r", F_IfDice),
        BUILTIN_ROW("action_if_mouse", 1, "i", F_IfMouse),
        BUILTIN_ROW("action_if_aligned", 2, "ii", F_IfAligned),
        BUILTIN_ROW("action_execute_script", 6, "ivvvvv", F_ExecuteScript),
        BUILTIN_ROW("action_inherited", 0, "", F_Inherited),
        // Score, lives, health and caption
        BUILTIN_ROW("action_set_score", 1, "i", F_SetScore),
        BUILTIN_ROW("action_if_score", 2, "ri", F_IfScore),
        BUILTIN_ROW("action_set_life", 1, "i", F_SetLife),
        BUILTIN_ROW("action_if_life", 2, "ii", F_IfLife),
        BUILTIN_ROW("action_set_health", 1, "r", F_SetHealth),
        BUILTIN_ROW("action_if_health", 2, "ri", F_IfHealth),
        BUILTIN_ROW("action_set_caption", 6, "bsbsbs", F_SetCaption),
        BUILTIN_ROW("action_highscore_clear", 0, "", F_HighscoreClear),
        // Sounds and CD audio
        BUILTIN_ROW("action_sound", 2, "ib", F_Sound),
        BUILTIN_ROW("action_end_sound", 1, "i", F_EndSound),
        BUILTIN_ROW("action_if_sound", 1, "i", F_IfSound),
        BUILTIN_ROW("action_cd_play", 2, "ii", (F_Cd<kCdPlay, 2>)),
        BUILTIN_ROW("action_cd_stop", 0, "", (F_Cd<kCdStop, 0>)),
        BUILTIN_ROW("action_cd_pause", 0, "", (F_Cd<kCdPause, 0>)),
        BUILTIN_ROW("action_cd_resume", 0, "", (F_Cd<kCdResume, 0>)),
        BUILTIN_ROW("action_cd_present", 0, "", (F_Cd<kCdPresent, 0>)),
        BUILTIN_ROW("action_cd_playing", 0, "", (F_Cd<kCdPlaying, 0>)),
        // Resources, window and no-op actions
        BUILTIN_ROW("action_replace_sprite", 3, "isi", F_ReplaceSprite),
        BUILTIN_ROW("action_replace_sound", 2, "is", F_ReplaceSound),
        BUILTIN_ROW("action_replace_background", 2, "is", F_ReplaceBackground),
        BUILTIN_ROW("action_set_cursor", 2, "ii", F_SetCursor),
        BUILTIN_ROW("action_fullscreen", 1, "i", F_Fullscreen),
        BUILTIN_ROW("action_snapshot", 1, "s", F_Snapshot),
        BUILTIN_ROW("action_path_old", 3, "", F_Nothing),
        BUILTIN_ROW("action_draw_font", 1, "", F_Nothing),
        BUILTIN_ROW("action_draw_font_old", 6, "", F_Nothing),
        BUILTIN_ROW("action_fill_color", 1, "", F_Nothing),
        BUILTIN_ROW("action_fill_colour", 1, "", F_Nothing),
        BUILTIN_ROW("action_line_color", 1, "", F_Nothing),
        BUILTIN_ROW("action_line_colour", 1, "", F_Nothing),
        BUILTIN_ROW("action_highscore", 0, "", F_Nothing),
    };
    Builtin_RegisterTable(kRows);
    Action_RegisterDrawFunctions();
}

std::string Action_ValueText(const RValue& v, bool convertHash) {
    char* start = RValue_ToNewText(&v);
    // The conversion changes the buffer in place, so it has to come before the copy into the
    // string.
    if (convertHash) Text_ConvertHashNewlines(start);
    std::string text = start;
    // The text was newly allocated for this call and is released here, after the string has taken
    // its own copy.
    Code_FreeMemory(start);
    return text;
}
