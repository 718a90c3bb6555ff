// The runtime's own input recorder and playback (-record FILE, -playback FILE) begun between two
// frames of a running game. The command line opens the file when input starts, so a run taken
// that way holds every frame from the first one; a test that brings the game to a point of its own
// first (a level entered, a race counted down) opens the file there instead, and the file's first
// frame is the next frame's input. Recording takes the harness's injected input as it reaches the
// frame; playback puts each recorded frame in place of the window's input, as -playback does.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include <zlib.h>

#include "core/runner.h"
#include "input/input.h"
#include "input/input_private.h"

namespace input_file {

inline bool Open(const std::string& path, bool playback) {
    g_Runner.recordInput = !playback;
    g_Runner.playbackInput = playback;
    g_Runner.inputFile = path;
    IO_OpenRecording();
    return playback ? IO_PlayingBack() : IO_Recording();
}

// Records the input of every frame from the next one on into `path` (written afresh).
inline bool Record(const std::string& path) { return Open(path, false); }
// Plays `path` back from the next frame on; past its last whole frame the input stays as that
// frame left it, as it does with -playback.
inline bool PlayBack(const std::string& path) { return Open(path, true); }

// Closes the file; the window's input reaches the game again from the next frame.
inline void Stop() {
    IO_CloseRecording();
    g_Runner.recordInput = g_Runner.playbackInput = false;
    g_Runner.inputFile.clear();
}

// The whole frames a recording holds (-1 when it cannot be read).
inline int64_t Frames(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return -1;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    return size < 0 ? -1 : size / IO_RECORD_FRAME_SIZE;
}

// Recordings are mostly the same frame over and over: they are kept gzip-compressed and unpacked
// for playback. Both write to a temporary name first, so a failed copy leaves no half file.
inline bool CopyThroughZlib(const std::string& from, const std::string& to, bool compress) {
    std::string part = to + ".part";
    bool ok = false;
    if (compress) {
        FILE* in = fopen(from.c_str(), "rb");
        gzFile out = gzopen(part.c_str(), "wb9");
        if (in && out) {
            char buffer[1 << 16];
            size_t n;
            ok = true;
            while (ok && (n = fread(buffer, 1, sizeof buffer, in)) > 0) ok = gzwrite(out, buffer, (unsigned)n) == (int)n;
            ok = ok && !ferror(in);
        }
        if (in) fclose(in);
        if (out) ok = gzclose(out) == Z_OK && ok;
    } else {
        gzFile in = gzopen(from.c_str(), "rb");
        FILE* out = fopen(part.c_str(), "wb");
        if (in && out) {
            char buffer[1 << 16];
            int n;
            ok = true;
            while (ok && (n = gzread(in, buffer, sizeof buffer)) > 0) ok = fwrite(buffer, 1, (size_t)n, out) == (size_t)n;
            ok = ok && n == 0;
        }
        if (in) gzclose(in);
        if (out) ok = fclose(out) == 0 && ok;
    }
    if (ok) ok = rename(part.c_str(), to.c_str()) == 0;
    if (!ok) remove(part.c_str());
    return ok;
}

inline bool Compress(const std::string& from, const std::string& to) { return CopyThroughZlib(from, to, true); }
inline bool Uncompress(const std::string& from, const std::string& to) { return CopyThroughZlib(from, to, false); }

}  // namespace input_file
