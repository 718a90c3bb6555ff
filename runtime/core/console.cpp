/*
 * Formats console lines and sends each one to the standard output and, when a path is set, to the
 * end of a file. The public print functions differ only in which file they copy to and whether the
 * verbose switch gates them; Emit does the rest. The settings are plain globals without a lock.
 */
#include "core/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
std::string g_outputFile;
std::string g_debugOutputFile;
bool g_verbose = false;
bool g_foldLineEnds = false;

void AppendToFile(const std::string& path, const char* text) {
    // An empty path means no copy is wanted; this is how the file options are switched off.
    if (path.empty()) return;
    // Opened per line so a crash never loses what was already written.
    if (FILE* f = fopen(path.c_str(), "a+")) {
        fputs(text, f);
        fclose(f);
    }
}

// CR LF and LF CR pairs become one LF.
void WriteFolded(FILE* stream, const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r')) {
            out += '\n';
            // Skips the second half of the pair, so it cannot pair with what follows: CR LF CR
            // becomes LF CR.
            ++p;
        } else {
            out += *p;
        }
    }
    fputs(out.c_str(), stream);
}

void Emit(const std::string& copyTo, const char* format, va_list args) {
    if (!format) return;
    char buffer[4096];
    // Longer lines are cut to 4095 characters in both the file and the output.
    vsnprintf(buffer, sizeof buffer, format, args);
    // The file gets the text unfolded; only the standard output has its line ends changed.
    AppendToFile(copyTo, buffer);
    if (g_foldLineEnds) WriteFolded(stdout, buffer);
    else fputs(buffer, stdout);
    fflush(stdout);
}
}  // namespace

void Console_Main(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(g_outputFile, format, args);
    va_end(args);
}

void Console_Verbose(const char* format, ...) {
    if (!g_verbose) return;
    va_list args;
    va_start(args, format);
    Emit(g_debugOutputFile, format, args);
    va_end(args);
}

void Console_Debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(g_debugOutputFile, format, args);
    va_end(args);
}

void Console_SetOutputFile(const char* path) { g_outputFile = path ? path : ""; }
void Console_SetDebugOutputFile(const char* path) {
    g_debugOutputFile = path ? path : "";
    // Switched on even for a null path, which leaves the trace on the standard output alone.
    g_verbose = true;
}
void Console_SetVerbose(bool on) { g_verbose = on; }
bool Console_IsVerbose() { return g_verbose; }
void Console_SetFoldLineEnds(bool on) { g_foldLineEnds = on; }
void Console_Reset() {
    g_outputFile.clear();
    g_debugOutputFile.clear();
    g_verbose = false;
    g_foldLineEnds = false;
}
