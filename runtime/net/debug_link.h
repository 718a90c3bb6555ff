// The game side of the remote debugger, as far as this system has it: no debug server is ever
// made, so the link is dormant. Every hook tests the server slot (or the connected flag) and
// returns at once; only the message queue (debug_messages.h) fills. The commands that would read
// and write raw memory for a connected debugger are not built.
#pragma once

// The start-up step: prints "Debug Init Remote Interface" on the verbose console and makes no
// server.
void Debug_InitRemoteInterface();
// The per-frame service, after the frame; nothing without a server.
void Debug_ServerTick();
// A debugger client has completed the handshake (never here).
bool Debug_IsActive();
// The game is held by the debugger: the main step runs no frame while it is set.
bool Debug_IsPaused();
// The main step waits for the frame time only while this is set (a debugger can switch it off).
bool Debug_FrameRateWait();
// The paused loop; false at once without a server (the game was not held).
bool Debug_WaitWhilePaused();
// Bracket a modal dialog: the profiler is paused for its time; without a server there is nothing
// to serve from a thread of its own.
void Debug_StartThread();
void Debug_StopThread();
// Console output for the debugger, kept only while output capture is on (never here): at most
// 32,766 bytes, a text that would pass that dropped whole.
void Debug_AppendOutput(const char* text);
// The captured text, and its length; emptied by the debugger's update.
const char* Debug_OutputText();
int Debug_OutputLength();
void Debug_SetOutputCapture(bool on);
// Back to the start state (between games in one process).
void Debug_ResetLink();
