#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/font.h"
#include "assets/layers.h"
#include "assets/particles.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "objectmodel/gc.h"
#include "core/console.h"
#include "core/game_data.h"
#include "core/instance_iterator.h"
#include "core/object.h"
#include "core/options.h"
#include "core/room.h"
#include "core/run.h"
#include "core/runner.h"
#include "library/platform_builtins.h"
#include "core/timing.h"
#include "data/game_save.h"
#include "graphics/display.h"
#include "graphics/graphics.h"
#include "input/gamepad.h"
#include "input/input.h"
#include "net/debug_link.h"
#include "net/debug_overlay.h"
#include "net/net.h"
#include "net/profiler.h"
#include "net/steam.h"
#include "platform/window.h"
#include "script/instance.h"
#include "script/value.h"

int32_t New_Room = ROOM_CHANGE_NONE;
bool Run_Running = false;
bool g_DrawingOn = true;
bool g_FrameLimiting = true;

int Run_SyncIntervalFor(bool vsync, bool fromSpeed, int target, float refreshRate, int64_t* wait) {
    int sync = vsync ? 1 : 0;
    if (fromSpeed && target > 0) {
        // When the refresh rate is close to a whole multiple (below 5) of the frame rate, the present
        // waits for that many blanks and the step does not sleep.
        double r = refreshRate / (double)target;
        double n = std::ceil(r - 0.5);   // a fraction of exactly one half rounds down
        if (std::fabs(r - n) < 0.1 && n < 5) {
            *wait = 0;
            sync = std::max(sync, (int)n);
        }
    }
    return sync;
}

int64_t Run_ChooseSyncInterval(bool fromSpeed, int target, int64_t wait) {
    if (Display_GetTimingMethod() == 0 || Display_SleepFallback()) {
        Display_SetTargetFrameRate(target);
        return wait;
    }
    // The display paces the present to this many blanks a frame.
    Graphics_SetFrameTiming(target, Run_SyncIntervalFor(Display_VsyncRequested(), fromSpeed, target,
                                                        Display_GetRefreshRate(), &wait));
    return wait;
}
int g_FPS = 0;
int64_t g_DeltaTime = 0;
GameSpeed g_GameSpeed;

namespace {
int64_t g_frameStart = 0, g_previousFrameTime = 0, g_secondStart = 0;
int g_frameCounter = 0;
int g_frameRate = 60;

std::vector<CInstance*> g_activationChanges, g_objectChanges, g_depthChanges;

void QueueOnce(std::vector<CInstance*>& list, CInstance* inst) {
    if (std::find(list.begin(), list.end(), inst) == list.end()) list.push_back(inst);
}
void Forget(std::vector<CInstance*>& list, CInstance* inst) {
    list.erase(std::remove(list.begin(), list.end(), inst), list.end());
}
}

double GameSpeed::GetFPS() const {
    if (fps > 0) return fps;
    if (lastDelta > 0) return 1000000.0 / (double)lastDelta;
    return 30;
}

void GameSpeed::SetFPS(double f) {
    elapsed = 0;
    fps = f;
    lastTime = f > 0 ? Timing_GameTime() : 0;
    lastDelta = 0;
    paused = false;
}

void GameSpeed::Reset() { SetFPS(fps); }

void GameSpeed::Update() {
    int64_t now = fps > 0 ? lastTime + (int64_t)(1000000.0 / fps) : Timing_GameTime();
    lastDelta = now - lastTime;
    if (!paused) elapsed += lastDelta;
    lastTime = now;
}

int Run_ObjectChangeCount() { return (int)g_objectChanges.size(); }
CInstance* Run_ObjectChangeAt(int i) { return g_objectChanges[(size_t)i]; }
int Run_ActivationChangeCount() { return (int)g_activationChanges.size(); }
CInstance* Run_ActivationChangeAt(int i) { return g_activationChanges[(size_t)i]; }

void Run_QueueDepthChange(CInstance* inst) { QueueOnce(g_depthChanges, inst); }
void Run_QueueObjectChange(CInstance* inst) { QueueOnce(g_objectChanges, inst); }
void Run_QueueActivationChange(CInstance* inst) { QueueOnce(g_activationChanges, inst); }

void Run_ForgetInstance(CInstance* inst) {
    Forget(g_activationChanges, inst);
    Forget(g_depthChanges, inst);
    Forget(g_objectChanges, inst);
}

void Run_ClearActivationChanges() { g_activationChanges.clear(); }

void Run_ClearDeferredLists() {
    g_objectChanges.clear();
    g_depthChanges.clear();
    g_activationChanges.clear();
}

void Run_ProcessDeferred() {
    CRoom* room = Run_Room;
    if (!g_activationChanges.empty()) {
        if (room) room->ApplyActivation();
        g_activationChanges.clear();
    }
    // Each queue is walked from a list swapped out of it (a change may queue another), and the
    // walked list, emptied, goes back as the queue when nothing was queued meanwhile: the queue
    // keeps its room from frame to frame instead of making it anew at each frame's first change.
    auto giveBack = [](std::vector<CInstance*>& queue, std::vector<CInstance*>& walked) {
        walked.clear();
        if (queue.empty()) queue.swap(walked);
    };
    if (!g_objectChanges.empty()) {
        std::vector<CInstance*> changes;
        changes.swap(g_objectChanges);
        for (CInstance* inst : changes) inst->RelinkObject();
        giveBack(g_objectChanges, changes);
    }
    if (!g_depthChanges.empty() && room) {
        std::vector<CInstance*> changes;
        changes.swap(g_depthChanges);
        if (g_Version2) {
            for (CInstance* inst : changes) Layer_OnInstanceDepthChanged(room, inst);
        } else {
            for (CInstance* inst : changes)
                if (!(inst->flags & INST_DEACTIVATED)) DepthList_Remove(&room->active, inst);
            for (CInstance* inst : changes)
                if (!(inst->flags & INST_DEACTIVATED)) DepthList_Insert(&room->active, inst);
        }
        giveBack(g_depthChanges, changes);
    }
    ParticleSystem_DestroyPending();
}

void Run_EnterMainLoop() {
    g_frameStart = g_secondStart = g_previousFrameTime = Timing_GameTime();
    g_FPS = 0;
    g_frameCounter = 0;
    Console_Main("**********************************.\n");
    Console_Main("Entering main loop.\n");
    Console_Main("**********************************.\n");
}

void Run_Start() {
    // The profiler exists only when the game data enables the debugger.
    if (!g_Header.quiet)
        Profiler::Init(g_Runner.profileDump.empty() ? nullptr : g_Runner.profileDump.c_str(),
                       g_Runner.profileDump.empty() ? 0 : g_Runner.profileDumpNumber, g_Version2);
    if (!Run_Running) {
        Run_Running = true;
        Run_BeginGame();
    }
    Run_Running = true;
    Run_EnterMainLoop();
}

static void Instance_UpdateAnimation(CInstance* inst) {
    CSprite* sprite = Sprite_Get(inst->sprite_index);
    if (!g_Version2 || !sprite) {
        inst->image_index += inst->image_speed;
    } else if (sprite->speedType == 1) {
        inst->image_index += sprite->speed * inst->image_speed;
    } else {
        double fps = g_GameSpeed.GetFPS();
        if (fps != 0) inst->image_index += (float)(sprite->speed / fps * inst->image_speed);
    }
    // Past either end the index wraps once and the instance hears Animation End.
    float n = sprite ? (float)sprite->frameCount : 0.0f;
    bool wrapped = false;
    if (inst->image_index >= n) {
        inst->image_index -= n;
        wrapped = true;
    } else if (inst->image_index < 0) {
        inst->image_index += n;
        wrapped = true;
    }
    // Objects whose event map changes at run time are re-listed, which refreshes the flag.
    if (wrapped && inst->object && (inst->object->flags & OBJ_HAS_ANIMATION_END))
        Instance_PerformEvent(inst, inst, EV_OTHER, EV_OTHER_ANIMATION_END);
}

// Runs one update stage, applies what it deferred and says whether the frame goes on.
static bool Stage(void (*stage)()) {
    stage();
    Run_ProcessDeferred();
    return New_Room == ROOM_CHANGE_NONE;
}

static bool Run_FrameUpdate(bool timeLines, bool anyPath);
static void Run_FrameDraw();

void Run_Frame() {
    int64_t now = Timing_GameTime();
    g_DeltaTime = now - g_previousFrameTime;
    g_previousFrameTime = now;
    GameLoad_ProcessQueued();
    {
        TimingMarkerScope marker(0xFF00FF00u, "IO&Wexo");
        IO_Update();
        // The input stage's platform step: the achievement queue and the pause event.
        Platform_Step();
    }
    // Input is still read while frozen, so keys let go in another window are not held on return.
    if (g_Options.freezeWhenInactive && !g_MainWindow.active) return;
    CRoom* room = Run_Room;
    if (!room) return;
    GC_Frame();
    {
        TimingMarkerScope marker(0xFF0000FFu, "Update");
        // The pre-step pass also notes whether the time-line stage has anything to do and whether
        // any instance follows a path (which the physics world's step must know).
        bool timeLines = false, anyPath = false;
        for (CInstance* i = room->active.first; i; i = i->next) {
            i->xprevious = i->x;
            i->yprevious = i->y;
            if (InstancePathTimeline* pt = i->pathTimeline) {
                pt->pathPositionPrevious = pt->pathPosition;
                if ((i->flags & INST_TIMELINE_RUNNING) && pt->timelineIndex >= 0) timeLines = true;
                if (pt->pathIndex >= 0) anyPath = true;
            }
            Instance_UpdateAnimation(i);
        }
        if (g_Version2) room->UpdateLayers();
        if (!Run_FrameUpdate(timeLines, anyPath)) return;
    }
    Run_FrameDraw();
}

// The update stages, from Begin Step to the particles; false when a room change ended the frame.
static bool Run_FrameUpdate(bool timeLines, bool anyPath) {
    static bool s_physicsStepped;
    static bool s_timeLines;
    static bool s_anyPath;
    s_timeLines = timeLines;
    s_anyPath = anyPath;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_STEP);
            Event_HandleStep(EV_STEP_BEGIN);
        })) return false;
    if (!Stage([] {
            Network_Update();
            Steam_Update();
        })) return false;
    if (!Stage([] { if (s_timeLines) Event_HandleTimeLines(); })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_ALARM);
            Event_HandleAlarms();
        })) return false;
    if (!Stage([] { Event_HandleKeyboard(); })) return false;
    if (!Stage([] { Event_HandleJoystick(); })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_MOUSE);
            Event_HandleMouse();
        })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_STEP);
            Event_HandleStep(EV_STEP_NORMAL);
        })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_INSTANCE_MOVEMENT);
            s_physicsStepped = Run_Motion(s_anyPath);
        })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_OTHER);
            Event_HandleOther();
        })) return false;
    if (!Stage([] {
            Push_Update();
            PlatformCallbacks_Run();
            Event_HandleAsync();
        })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_COLLISION);
            if (!s_physicsStepped) Collision_HandleEvents();
        })) return false;
    if (!Stage([] {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_HANDLE_STEP);
            Event_HandleStep(EV_STEP_END);
        })) return false;
    {
        ProfilerScope sample(PROFILE_MARKER, PROFILE_PARTICLES);
        ParticleSystem_UpdateAll();
    }
    return true;
}

static void Run_FrameDraw() {
    if (Run_Room) Run_Room->RemoveDestroyedInstances();
    if (g_DrawingOn) {
        TimingMarkerScope marker(0xFF00FFFFu, "Draw");
        {
            ProfilerScope sample(PROFILE_MARKER, PROFILE_DRAW_ROOM);
            Draw_Room();
        }
        Run_ProcessDeferred();
    }
    if (Run_Room) {
        TimingMarkerScope marker(0xFF008080u, "Scroll");
        Run_Room->ScrollBackgrounds();
        Run_ProcessDeferred();
    }
}

int Run_MainStep() {
    // Texts handed to builtins by the argument readers live for one frame.
    Arg_ResetScratch();
    Profiler::BeginFrame();
    int64_t now = Timing_GameTime();
    if (now < g_frameStart) g_frameStart = now;
    int target;
    bool paced = true;
    if (g_Version2) {
        g_GameSpeed.Update();
        if (g_GameSpeed.fps > 0) {
            target = (int)g_GameSpeed.GetFPS();
        } else {
            target = 60;
            paced = false;
        }
    } else if (Run_Room) {
        if (Run_Room->speed < 1) Run_Room->speed = 1;
        target = Run_Room->speed;
    } else {
        target = 60;
    }
    if (target < 1) target = 1;
    g_frameRate = target;
    int64_t elapsed = now - g_frameStart;
    float waitF = paced ? 1000000.0f / (float)target - (float)elapsed : 0.0f;
    int64_t wait = (int64_t)std::clamp(waitF, 0.0f, 1000000.0f);
    if (g_FrameLimiting && Debug_FrameRateWait()) {
        TimingMarkerScope marker(0xFF804040u, "TimingWait");
        ProfilerScope sample(PROFILE_MARKER, PROFILE_ROOM_SPEED_SYNC);
        bool fromSpeed = g_Version2 ? g_GameSpeed.fps > 0 : Run_Room != nullptr;
        wait = Run_ChooseSyncInterval(fromSpeed, target, wait);
        Timing_Sleep(wait);
    }
    if (!Run_Running) return 60;
    {
        ProfilerScope sample(PROFILE_MARKER, PROFILE_SOUND_TICK);
        Sound_Tick();
    }

    g_frameStart = Timing_GameTime();
    if (g_secondStart > g_frameStart) g_secondStart = g_frameStart;
    if (g_frameStart / 1000000 > g_secondStart / 1000000) {
        g_FPS = g_frameCounter;
        g_secondStart = g_frameStart;
        g_frameCounter = 0;
    }
    ++g_frameCounter;

    // While a debugger holds the game no frame runs.
    if (!Debug_IsPaused()) {
        Graphics_BeginFrame();
        // What the pump brought is the frame's: the touch table is copied after it.
        IO_CopyTouchPoints();
        // Closing the window ends the game as game_end does.
        if (Graphics_QuitRequested() && New_Room == ROOM_CHANGE_NONE) Run_GameEnd();
        Profiler::BeginStep();
        Run_Frame();
        Profiler::EndStep();
        IO_EndFrame();
        Graphics_EndFrame(New_Room < 0 && g_DrawingOn);
        Font_AdvanceFrame();
    }
    Profiler::EndFrame();
    Debug_ServerTick();
    // Another game was asked for (qxv_player_run): this one ends as an abort does.
    if (Runner_GameChangePending()) New_Room = ROOM_CHANGE_ABORT;

    int32_t code = New_Room;
    if (code == ROOM_CHANGE_NONE) {
    } else if (code >= 0) {
        SwitchRoom(code);
    } else if (code == ROOM_CHANGE_END_GAME || code == ROOM_CHANGE_ABORT) {
        Run_Running = false;
        return 60;
    } else if (code == ROOM_CHANGE_RESTART) {
        Run_EndGame();
        // The restarted game hears again of the pads already there.
        Gamepad_PostDiscovered();
        Run_BeginGame();
    } else if (code == ROOM_CHANGE_LOAD_GAME) {
        // The save game_load read is queued; the next frame restores it before anything else.
        // Nothing held before the load carries over into the loaded game.
        New_Room = ROOM_CHANGE_NONE;
        IO_Clear();
    } else if (code < ROOM_CHANGE_RESTART) {
        SwitchRoom(code);
    } else {
        New_Room = ROOM_CHANGE_NONE;
    }
    if (g_Version2) return (int)g_GameSpeed.GetFPS();
    return Run_Room ? std::max(1, Run_Room->speed) : 60;
}
