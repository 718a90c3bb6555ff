#include "core/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
std::string g_outputFile;
std::string g_debugOutputFile;
bool g_verbose = false;

void AppendToFile(const std::string& path, const char* text) {
    if (path.empty()) return;
    // Opened per line so a crash never loses what was already written.
    if (FILE* f = fopen(path.c_str(), "a+")) {
        fputs(text, f);
        fclose(f);
    }
}

void Emit(FILE* stream, const std::string& copyTo, const char* format, va_list args) {
    char buffer[4096];
    vsnprintf(buffer, sizeof buffer, format, args);
    fputs(buffer, stream);
    fflush(stream);
    AppendToFile(copyTo, buffer);
}
}  // namespace

void Console_Main(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(stdout, g_outputFile, format, args);
    va_end(args);
}

void Console_Verbose(const char* format, ...) {
    if (!g_verbose) return;
    va_list args;
    va_start(args, format);
    Emit(stdout, g_debugOutputFile, format, args);
    va_end(args);
}

void Console_Debug(const char* format, ...) {
    if (!g_verbose) return;
    va_list args;
    va_start(args, format);
    Emit(stderr, g_debugOutputFile, format, args);
    va_end(args);
}

void Console_SetOutputFile(const char* path) { g_outputFile = path ? path : ""; }
void Console_SetDebugOutputFile(const char* path) {
    g_debugOutputFile = path ? path : "";
    g_verbose = true;
}
void Console_SetVerbose(bool on) { g_verbose = on; }
bool Console_IsVerbose() { return g_verbose; }
void Console_Reset() {
    g_outputFile.clear();
    g_debugOutputFile.clear();
    g_verbose = false;
}
