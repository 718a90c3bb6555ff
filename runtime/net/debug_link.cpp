// The dormant remote-debugger link: the state a debug server would drive and the hooks the rest
// of the runtime calls. The server slot stays empty for the whole run.
#include "net/debug_link.h"

#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "net/profiler.h"

namespace {
constexpr int kOutputBlock = 32768;

// What a debug server would drive. The server slot itself is not kept: it is never filled, and
// each hook below is what the link does with an empty slot.
struct DebugLink {
    bool connected = false;
    bool paused = false;
    bool outputCapture = false;
    bool frameRateWait = true;
    char* output = nullptr;     // allocated on the first append
    int outputLength = 0;
};
DebugLink g_link;
}  // namespace

void Debug_InitRemoteInterface() { Console_Verbose("Debug Init Remote Interface\n"); }

// With no server there is nothing to serve.
void Debug_ServerTick() {}

bool Debug_IsActive() { return g_link.connected; }
bool Debug_IsPaused() { return g_link.paused; }
bool Debug_FrameRateWait() { return g_link.frameRateWait; }

// Nobody can hold the game without a server, so the loop returns at once: not a pending step.
bool Debug_WaitWhilePaused() { return false; }

// The thread would serve the server while a modal dialog blocks the main thread; with no server
// only the profiler's pause remains.
void Debug_StartThread() { Profiler::SetPaused(true); }
void Debug_StopThread() { Profiler::SetPaused(false); }

void Debug_AppendOutput(const char* text) {
    if (!g_link.outputCapture || !text) return;
    if (!g_link.output) {
        g_link.output = (char*)calloc(kOutputBlock, 1);
        if (!g_link.output) return;
    }
    size_t n = strlen(text);
    if ((size_t)g_link.outputLength + n >= (size_t)kOutputBlock - 1) return;
    memcpy(g_link.output + g_link.outputLength, text, n + 1);
    g_link.outputLength += (int)n;
}

const char* Debug_OutputText() { return g_link.output ? g_link.output : ""; }
int Debug_OutputLength() { return g_link.outputLength; }
void Debug_SetOutputCapture(bool on) { g_link.outputCapture = on; }

void Debug_ResetLink() {
    free(g_link.output);
    g_link = DebugLink{};
}
