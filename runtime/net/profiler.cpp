// The call-tree profiler: a node table whose nodes link to their first child and next sibling, a
// stack of open calls, per-frame and total times, and either a stream of per-frame words for the
// debugger or a text report written every few seconds. Main thread only.
#include "net/profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/runner.h"
#include "core/timing.h"
#include "data/buffer.h"
#include "data/save_area.h"
#include "script/builtins.h"
#include "script/code.h"

// Set only by BeginFrame and cleared as soon as profiling is disabled or paused, so it can go
// false in the middle of a frame but turns true only at a frame's start.
bool g_ProfilingActive = false;

namespace {

// Links are indexes into g_P.nodes, with -1 for none, so they stay valid when the vector grows and
// moves. totalTime includes the time of nested calls; frameTime is the part since the last
// streamed frame.
struct ProfileNode {
    uint32_t key;
    uint64_t calls;
    uint64_t totalTime;
    int32_t firstChild;
    int32_t nextSibling;
    uint32_t frameTime;
};

// node is the tree node that Pop charges. start is a clock reading with the overhead up to then
// taken off, so it is not a plain time; see Push.
struct StackEntry {
    int32_t kind, id, node;
    uint64_t start;
};

const char* const kMarkerNames[] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame", "?",
};
// Leaves out the closing "?", which sits at index kMarkerCount and serves as the name for ids out
// of range. The names must stay in the order of ProfilerMarker.
constexpr int kMarkerCount = (int)(sizeof kMarkerNames / sizeof kMarkerNames[0]) - 1;

const char* const kPlatformNames[] = {
    "Win32", "MacOSX", "PSP", "iOS", "Android", "Symbian", "Linux", "WindowsPhone", "Tizen", "Windows8Native",
    "WiiU", "3DS", "PSVita", "BB10", "PS4", "XboxOne", "PS3", "Xbox360", "Windows UWP",
};
// The platform code the game sees (os_type): the desktop build's.
constexpr int kPlatformCode = 0;

// Times are in the clock's microseconds. overhead is the time spent inside Push since the frame
// began; it is taken off every measured time so that the profiler does not measure itself.
struct ProfilerState {
    uint64_t overhead = 0;
    std::vector<StackEntry> stack;
    std::vector<ProfileNode> nodes;
    bool initialised = false, enabled = false, paused = false, inFrame = false, streamMode = false,
         dumpMode = false;
    std::string dumpFile;
    uint64_t lastDump = 0;
    std::vector<std::string> codeNames;
    bool codeNamesBuilt = false;
    int32_t dumpInterval = 0;
    int32_t frameCount = 0;
    int32_t builtinCount = 0, codeCount = 0;
    uint64_t frameStart = 0, totalFrameTime = 0, totalBetweenFrames = 0;
    uint64_t stepStart = 0, totalStepTime = 0, frameStepTime = 0;
    int32_t current = 0;
    std::vector<int32_t> stream;
};
ProfilerState g_P;

int64_t DefaultClock() { return (int64_t)Timing_Time(); }
Profiler::Clock g_clock = DefaultClock;
uint64_t Now() { return (uint64_t)g_clock(); }

// Node 0 is the root and stands for no call. Its key 0 equals that of builtin 0, which does no
// harm because ChildOf compares only children and Dump starts at node 1.
void AddRoot() {
    g_P.nodes.clear();
    g_P.nodes.reserve(128);
    g_P.nodes.push_back(ProfileNode{0, 0, 0, -1, -1, 0});
    g_P.current = 0;
}

// Clears the tree and the stack together, since open stack entries hold node indexes. It must not
// run while calls are open.
void ResetTotals() {
    g_P.frameCount = 0;
    g_P.totalFrameTime = g_P.totalStepTime = g_P.totalBetweenFrames = 0;
    g_P.stack.clear();
    AddRoot();
}

// The child of the current node with this key, made (and linked last) when it is not there.
int32_t ChildOf(int32_t parent, uint32_t key) {
    int32_t last = -1;
    for (int32_t c = g_P.nodes[(size_t)parent].firstChild; c >= 0; c = g_P.nodes[(size_t)c].nextSibling) {
        if (g_P.nodes[(size_t)c].key == key) return c;
        last = c;
    }
    // The node is added before it is linked, and only indexes are held across push_back, because
    // the vector may move its contents.
    int32_t index = (int32_t)g_P.nodes.size();
    g_P.nodes.push_back(ProfileNode{key, 0, 0, -1, -1, 0});
    if (last < 0) g_P.nodes[(size_t)parent].firstChild = index;
    else g_P.nodes[(size_t)last].nextSibling = index;
    return index;
}

void Put32(IBuffer* b, const void* word) { b->WriteBytes(word, 4, 1); }
void PutS32(IBuffer* b, int32_t v) { Put32(b, &v); }
void PutU32(IBuffer* b, uint32_t v) { Put32(b, &v); }
void PutF32(IBuffer* b, float v) { Put32(b, &v); }

// The name table is built on the first request, indexed by each block's own index and not by its
// position in the list. Blocks with a negative index are skipped; gaps and empty names read "<?>".
std::string CodeName(int id) {
    if (!g_P.codeNamesBuilt) {
        g_P.codeNamesBuilt = true;
        for (int i = 0; CCode* c = Code_Get(i); ++i) {
            if (c->index < 0) continue;
            if ((size_t)c->index >= g_P.codeNames.size()) g_P.codeNames.resize((size_t)c->index + 1);
            g_P.codeNames[(size_t)c->index] = c->name ? c->name : "";
        }
    }
    if (id < 0 || (size_t)id >= g_P.codeNames.size() || g_P.codeNames[(size_t)id].empty()) return "<?>";
    return g_P.codeNames[(size_t)id];
}

// Takes apart the key made in Push: the top 4 bits are the kind, the low 28 the id. For example
// 0x60000015 is kind 6, id 21, and gives "[DoAStep]".
std::string NodeName(uint32_t key) {
    int kind = (int)(key >> 28);
    int id = (int)(key & 0x0FFFFFFF);
    char text[300];
    if (kind == PROFILE_MARKER) {
        snprintf(text, sizeof text, "[%s]", kMarkerNames[id >= 0 && id < kMarkerCount ? id : kMarkerCount]);
        return text;
    }
    if (kind == PROFILE_CODE) return CodeName(id);
    if (kind == PROFILE_BUILTIN && id < g_P.builtinCount) {
        const RFunction* f = Function_Get(id);
        return f ? f->name : "<?>";
    }
    return "<?>";
}

void Line(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Adds one line and its newline to the report. Text past 1021 characters is cut.
void Line(std::string* out, const char* format, ...) {
    char text[1022];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    *out += text;
    *out += '\n';
}
}  // namespace

namespace Profiler {

// Starts from a blank state but keeps the clock. A dump file name selects dump mode and enables
// profiling at once; otherwise profiling waits for SetEnabled(true), and per-frame streaming is on
// only when version2 is false.
void Init(const char* dumpFile, int intervalSeconds, bool version2) {
    g_P = ProfilerState{};
    g_P.initialised = true;
    g_P.dumpMode = dumpFile && dumpFile[0];
    g_P.streamMode = !g_P.dumpMode && !version2;
    g_P.dumpInterval = intervalSeconds;
    g_P.stack.reserve(10);
    g_P.builtinCount = Function_Count();
    g_ProfilingActive = false;
    AddRoot();
    if (g_P.streamMode) g_P.stream.reserve(32768);
    if (g_P.dumpMode) {
        g_P.enabled = true;
        std::string name = dumpFile;
        // A bare file name goes into the save area.
        if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos) {
            char path[LOADSAVE_NAME_MAX];
            LoadSave_SaveFileName(path, sizeof path, name.c_str());
            // An empty path means no save name was produced; the bare name is then used as given.
            if (path[0]) name = path;
        }
        g_P.dumpFile = name;
    }
}

bool IsInitialised() { return g_P.initialised; }

void SetEnabled(bool on) {
    g_P.enabled = on;
    if (!on) g_ProfilingActive = false;
}

void SetPaused(bool on) {
    g_P.paused = on;
    if (on) g_ProfilingActive = false;
}

// The tree is kept from frame to frame, and only the stack and position start afresh. That also
// drops calls left open when a pause or disable in the middle of a step made EndStep return early.
void BeginFrame() {
    if (!g_P.initialised) return;
    if (g_P.enabled && !g_P.paused) {
        g_ProfilingActive = true;
        g_P.inFrame = true;
        g_P.overhead = 0;
        g_P.stack.clear();
        g_P.current = 0;
        uint64_t now = Now();
        // Measures from one frame's start to the next. The else branch zeroes frameStart, so time
        // spent paused or disabled is not counted.
        if (g_P.frameStart != 0) g_P.totalBetweenFrames += now - g_P.frameStart;
        g_P.frameStart = now;
    } else {
        g_ProfilingActive = false;
        g_P.frameStart = 0;
    }
}

void BeginStep() {
    if (!g_ProfilingActive) return;
    // Overhead is taken off here and again in EndStep, so only what Push adds in between is
    // excluded from the step time.
    g_P.stepStart = Now() - g_P.overhead;
    g_P.frameStepTime = 0;
    Push(PROFILE_MARKER, PROFILE_DO_A_STEP);
}

void EndStep() {
    if (!g_ProfilingActive) return;
    Pop();
    g_P.frameStepTime = Now() - g_P.overhead - g_P.stepStart;
    g_P.totalStepTime += g_P.frameStepTime;
}

// Goes down to the matching child of the current node, creating it if needed. Each Push needs its
// Pop; ProfilerScope remembers whether it pushed, so the pair holds even if profiling stops inside
// the scope.
void Push(int kind, int id) {
    uint64_t t0 = Now();
    uint32_t key = (uint32_t)kind * (1u << 28) + ((uint32_t)id & 0x0FFFFFFFu);
    int32_t child = ChildOf(g_P.current, key);
    g_P.current = child;
    g_P.stack.push_back(StackEntry{kind, id, child, 0});
    uint64_t t1 = Now();
    g_P.overhead += t1 - t0;
    // Pop adds the overhead back, which cancels everything up to here. With t1 = 1000 and overhead
    // 5, start is 995; if nested pushes raise overhead to 8 and Pop reads 1100, elapsed is 1100 -
    // (8 + 995) = 97, the 100 that passed less the 3 of nested overhead.
    g_P.stack.back().start = t1 - g_P.overhead;
}

void Pop() {
    uint32_t now = (uint32_t)Now();
    if (g_P.stack.empty()) return;
    StackEntry e = g_P.stack.back();
    g_P.stack.pop_back();
    // Unsigned 32-bit subtraction stays right when the clock's low word wraps, as long as one call
    // lasts less than 2^32 microseconds, about 71 minutes.
    uint32_t elapsed = now - (uint32_t)(g_P.overhead + e.start);
    ProfileNode& n = g_P.nodes[(size_t)e.node];
    n.calls += 1;
    n.totalTime += elapsed;
    n.frameTime += elapsed;
    // Back to the parent call, or to the root when no call is open.
    g_P.current = g_P.stack.empty() ? 0 : g_P.stack.back().node;
}

// inFrame is cleared even when profiling was stopped during the frame; otherwise WriteDebugData
// would go on answering 0. Such a frame is not counted.
void EndFrame() {
    g_P.inFrame = false;
    if (!g_ProfilingActive) return;
    g_P.frameCount += 1;
    uint64_t frameTime = Now() - g_P.frameStart - g_P.overhead;
    g_P.totalFrameTime += frameTime;
    if (g_P.streamMode) {
        // Three header words, then three per node once there is more than the root. With 5 nodes a
        // frame takes 3 + 15 = 18 words.
        size_t words = 3 + (g_P.nodes.size() > 1 ? g_P.nodes.size() * 3 : 0);
        size_t capacity = std::max<size_t>(g_P.stream.capacity(), 32768);
        while (capacity < g_P.stream.size() + words) capacity *= 2;
        g_P.stream.reserve(capacity);
        g_P.stream.push_back((int32_t)frameTime);
        g_P.stream.push_back((int32_t)g_P.frameStepTime);
        g_P.stream.push_back((int32_t)g_P.nodes.size());
        if (g_P.nodes.size() > 1)
            for (ProfileNode& n : g_P.nodes) {
                int kind = (int)(n.key >> 28);
                // Kind and id are packed in decimal for the stream: kind 6, id 21 becomes 600021.
                g_P.stream.push_back((int32_t)(n.key & 0x0FFFFFFF) + kind * 100000);
                g_P.stream.push_back((int32_t)n.frameTime);
                n.frameTime = 0;
                // Both links share one word, first child in the low half and next sibling in the
                // high half. A -1 becomes 0xFFFF, so child 1 with no sibling is 0xFFFF0001.
                g_P.stream.push_back((int32_t)(((uint32_t)n.firstChild & 0xFFFFu) | ((uint32_t)n.nextSibling << 16)));
            }
    }
    if (g_P.dumpMode && g_P.dumpInterval > 0) {
        uint64_t now = Now();
        // The first measured frame only starts the interval, so the first report comes after a
        // full interval and not at once.
        if (g_P.lastDump == 0) g_P.lastDump = now;
        if (now - g_P.lastDump > (uint64_t)g_P.dumpInterval * 1000000u) {
            Dump();
            g_P.lastDump = now;
        }
    }
}

// During a frame, or before any frame has been counted, it writes a single 0 and keeps the data,
// because the reset at the end would pull the tree from under open calls.
void WriteDebugData(IBuffer* reply) {
    if (!reply) return;
    if (g_P.inFrame || g_P.frameCount < 1) {
        PutS32(reply, 0);
        return;
    }
    PutS32(reply, g_P.frameCount);
    PutF32(reply, (float)g_P.totalFrameTime / 1000.0f);
    PutF32(reply, (float)g_P.totalStepTime / 1000.0f);
    PutF32(reply, (float)g_P.totalBetweenFrames / 1000.0f);
    PutS32(reply, (int32_t)g_P.nodes.size());
    if (g_P.nodes.size() > 1)
        for (const ProfileNode& n : g_P.nodes) {
            int kind = (int)(n.key >> 28);
            PutU32(reply, (n.key & 0x0FFFFFFF) + (uint32_t)kind * 100000u);
            PutU32(reply, (uint32_t)n.calls);
            PutU32(reply, (uint32_t)n.totalTime);
            PutS32(reply, n.firstChild);
            PutS32(reply, n.nextSibling);
        }
    if (g_P.streamMode) {
        PutU32(reply, 1);
        // No length is written before the stream: the frame count sent first and the node count in
        // each frame's header tell a reader where it ends. Stream and frame count must therefore
        // be cleared together, as here.
        if (!g_P.stream.empty()) reply->WriteBytes(g_P.stream.data(), 4, (int32_t)g_P.stream.size());
        g_P.stream.clear();
    } else {
        PutU32(reply, 0);
    }
    ResetTotals();
}

// Adds up the nodes that share a key, so a call made from several parents gets one row. Nothing is
// reset, so successive reports build on the same totals. Times include nested calls, so the rows
// overlap and do not sum to the frame time.
void Dump() {
    Console_Debug("Dumping profile data to %s\n", g_P.dumpFile.c_str());
    struct Merged {
        uint32_t key;
        uint64_t calls, time;
    };
    std::map<uint32_t, Merged> byKey;
    for (size_t i = 1; i < g_P.nodes.size(); ++i) {
        const ProfileNode& n = g_P.nodes[i];
        Merged& m = byKey.try_emplace(n.key, Merged{n.key, 0, 0}).first->second;
        m.calls += n.calls;
        m.time += n.totalTime;
    }
    std::vector<Merged> merged;
    for (auto& [key, m] : byKey) merged.push_back(m);
    // Slowest first; equal times stay in key order, which the map supplied.
    std::stable_sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return a.time > b.time; });

    const char* gameName = g_Runner.gamePath.c_str();
    // At least 1, so a dump before any counted frame does not divide by zero.
    double frames = g_P.frameCount > 0 ? (double)g_P.frameCount : 1.0;
    double frameMs = (double)g_P.totalFrameTime / 1000.0, stepMs = (double)g_P.totalStepTime / 1000.0;
    std::string report;
    Line(&report, "%s (%s)\n", gameName,
         kPlatformCode >= 0 && kPlatformCode < 19 ? kPlatformNames[kPlatformCode] : "?");
    Line(&report, "%-30s %d", "Frame Count:", g_P.frameCount);
    Line(&report, "%-30s %d", "Frame total ms:", (int)frameMs);
    Line(&report, "%-30s %.2f", "Average frame time(ms):", frameMs / frames);
    Line(&report, "%-30s %.2f", "Average step time(ms):", stepMs / frames);
    Line(&report, "%s", "");
    Line(&report, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const Merged& m : merged)
        Line(&report, "%-50s %-12.3f %-12.3f %.3f", NodeName(m.key).c_str(), (double)m.time / frames * 0.001,
             m.calls ? (double)m.time / (double)m.calls * 0.001 : 0.0, (double)m.calls / frames);
    if (g_P.dumpFile.empty() || !LoadSave_WriteDiskFile(g_P.dumpFile.c_str(), report.data(), (int64_t)report.size()))
        Console_Debug("...FAILED to open file\n");
}

void FinalDump() {
    if (g_P.initialised && g_P.dumpMode && !g_P.dumpFile.empty()) Dump();
}

void Shutdown() {
    g_P = ProfilerState{};
    g_ProfilingActive = false;
}

int NodeCount() { return (int)g_P.nodes.size(); }
// Index 0 is the root. The index is not checked and must be below NodeCount().
NodeView Node(int index) {
    const ProfileNode& n = g_P.nodes[(size_t)index];
    return NodeView{n.key, n.calls, n.totalTime, n.firstChild, n.nextSibling};
}
int StreamWordCount() { return (int)g_P.stream.size(); }
// Points into the live vector: the next EndFrame, WriteDebugData, Init or Shutdown may make it
// stale.
const int32_t* StreamWords() { return g_P.stream.data(); }
int FrameCount() { return g_P.frameCount; }
void SetClock(Clock clock) { g_clock = clock ? clock : DefaultClock; }

}  // namespace Profiler
