// Input recording and playback: the step state of every frame written to, or read back from, a
// file of fixed-size frames (-record and -playback), so that a run can be reproduced.
#include <cstdio>

#include "core/runner.h"
#include "input/input.h"
#include "input/input_private.h"

namespace {
FILE* g_file = nullptr;
bool g_recording = false;
bool g_playingBack = false;
}  // namespace

void IO_OpenRecording() {
    IO_CloseRecording();
    g_recording = g_Runner.recordInput;
    g_playingBack = g_Runner.playbackInput;
    if (!g_recording && !g_playingBack) return;
    if (g_playingBack) g_recording = false;
    if (g_Runner.inputFile.empty()) return;
    // The name is the player's own, from the command line: a path as given, not a game file name.
    g_file = fopen(g_Runner.inputFile.c_str(), g_playingBack ? "rb" : "w+b");
    if (g_file) setvbuf(g_file, nullptr, _IONBF, 0);
}

void IO_CloseRecording() {
    if (g_file) fclose(g_file);
    g_file = nullptr;
    g_recording = g_playingBack = false;
}

bool IO_Recording() { return g_recording; }
bool IO_PlayingBack() { return g_playingBack; }

void IO_RecordWrite() {
    if (!g_file || !g_recording) return;
    uint8_t frame[IO_RECORD_FRAME_SIZE];
    IO_EncodeFrame(IO_GetStepInput(), frame);
    fwrite(frame, 1, sizeof frame, g_file);
    fflush(g_file);
}

void IO_PlaybackRead() {
    if (!g_file || !g_playingBack) return;
    uint8_t frame[IO_RECORD_FRAME_SIZE];
    // A partial frame at the end of the file is not a frame: playback ends there.
    if (fread(frame, 1, sizeof frame, g_file) != sizeof frame) return;
    IO_DecodeFrame(frame, sizeof frame, &IO_MutableStepInput());
}
