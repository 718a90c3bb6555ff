// The file, folder, file-name, launch, INI, JSON, unzip and CSV builtins, registered together in
// their fixed order.
#pragma once

// Registers them; the binary and text file tables are cleared first (open handles are closed,
// written data saved).
void InitFileFunctions();
// Shut-down: every open file handle is closed (written data saved) and the current INI document
// is closed (written back when changed).
void Files_CloseAll();

// Non-fatal reports of these builtins ("Trying to read from undefined INI file" and the like) go
// to the runtime-error report unless a hook takes them (tests).
typedef void (*FileReportHook)(const char* message);
extern FileReportHook File_ReportHook;
