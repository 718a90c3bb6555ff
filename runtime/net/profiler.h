// The call-tree profiler. Instrumented routines, builtin calls and code blocks bracket themselves
// with Push and Pop while profiling is active; calls and microseconds add up per node of a tree
// (the same call under two parents is two nodes), per frame and in total. The totals go to the
// remote debugger's update reply or, with -profiledump, into a text report every few seconds.
// It is set up at game start only when the game data enables the debugger.
#pragma once
#include <cstdint>

class IBuffer;

// True during a frame in which the profiler measures: every call site tests it first, so with the
// profiler off instrumentation costs one byte test.
extern bool g_ProfilingActive;

// Node kinds.
enum ProfilerKind : int32_t { PROFILE_BUILTIN = 0, PROFILE_CODE = 1, PROFILE_MARKER = 6 };

// Marker ids (kind 6) of the instrumented runtime routines; their names are the dump's.
enum ProfilerMarker : int32_t {
    PROFILE_HANDLE_COLLISION = 0, PROFILE_COLLISION_INSTANCE = 1, PROFILE_COMPUTE_BBOX = 2,
    PROFILE_PRECISE_COLLISION = 3, PROFILE_HANDLE_STEP = 4, PROFILE_INSTANCE_MOVEMENT = 5,
    PROFILE_PHYSICS_UPDATE = 6, PROFILE_UPDATE_ACTIVE_LISTS = 7, PROFILE_HANDLE_ALARM = 8,
    PROFILE_HANDLE_MOUSE = 9, PROFILE_HANDLE_OTHER = 10, PROFILE_PARTICLES = 11, PROFILE_DRAW_ROOM = 12,
    PROFILE_DRAW_THE_ROOM = 13, PROFILE_GRAPHICS_FLUSH = 14, PROFILE_SPRITE_DRAW = 15,
    PROFILE_SPRITE_DRAW_SIMPLE = 16, PROFILE_SOUND_TICK = 17, PROFILE_PROCESS_MESSAGES = 18,
    PROFILE_MAINLOOP = 19, PROFILE_ROOM_SPEED_SYNC = 20, PROFILE_DO_A_STEP = 21, PROFILE_ROUND_TRIP = 22,
    PROFILE_PROFILE_CODE = 23, PROFILE_TICK_DEBUGGER = 24, PROFILE_START_FRAME = 25, PROFILE_END_FRAME = 26,
};

namespace Profiler {
// Game start (when the game data enables the debugger): the dump file and seconds of -profiledump,
// or none and 0. version2 is the game data's flag (streaming is for older data only).
void Init(const char* dumpFile, int intervalSeconds, bool version2);
bool IsInitialised();
// Around one pass of the main step: begin frame, begin and end step around the frame's update,
// end frame after it.
void BeginFrame();
void BeginStep();
void EndStep();
void EndFrame();
void Push(int kind, int id);
void Pop();
void SetEnabled(bool on);
void SetPaused(bool on);
// Appends the profile block of the debugger's update reply and starts the profile afresh.
void WriteDebugData(IBuffer* reply);
// Writes the text report to the dump file.
void Dump();
// At game end: the last report, when dump mode is on.
void FinalDump();
void Shutdown();

// For tests: the node table as it stands.
struct NodeView {
    uint32_t key;
    uint64_t calls, totalTime;
    int32_t firstChild, nextSibling;
};
int NodeCount();
NodeView Node(int index);
int StreamWordCount();
const int32_t* StreamWords();
int FrameCount();
// The clock the profiler reads (microseconds); tests set their own.
typedef int64_t (*Clock)();
void SetClock(Clock clock);
}  // namespace Profiler

// Brackets a scope with Push and Pop when profiling is active at its start.
struct ProfilerScope {
    bool on;
    ProfilerScope(int kind, int id) : on(g_ProfilingActive) {
        if (on) Profiler::Push(kind, id);
    }
    ~ProfilerScope() {
        if (on) Profiler::Pop();
    }
    ProfilerScope(const ProfilerScope&) = delete;
    ProfilerScope& operator=(const ProfilerScope&) = delete;
};
