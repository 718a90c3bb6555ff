// The three consoles: main (errors and notices), verbose start-up trace, and debug. Main and debug
// always print to the standard output; the verbose trace only with -debugoutput.
#pragma once

void Console_Main(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Console_Verbose(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Console_Debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// -output FILE: every main-console line is also appended to the file.
void Console_SetOutputFile(const char* path);
// -debugoutput FILE: the verbose console is switched on; it and the debug console are copied to
// the file.
void Console_SetDebugOutputFile(const char* path);
void Console_SetVerbose(bool on);
// Version-2 games: CR LF and LF CR pairs reach the standard output as one LF.
void Console_SetFoldLineEnds(bool on);
bool Console_IsVerbose();
void Console_Reset();
