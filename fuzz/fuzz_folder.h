// A folder of the fuzz process's own that goes however the process ends. libFuzzer ends a run
// that timed out, ran out of memory or crashed (a sanitizer's report, an abort) with _Exit from
// its handlers, past every exit handler, and a kill leaves no handler at all: the folder is
// removed by a small process of its own, forked when the folder is made, in a process group of its
// own (a kill of the fuzz process's whole group, `timeout -s KILL`, leaves it), which waits for the
// fuzz process to go (the end of a pipe only the fuzz process writes to) and then removes it. A
// clean end (exit) removes it before the process is gone.
#pragma once
#include <string>

// Makes "<prefix>-XXXXXX" in TMPDIR when that is set, else in /dev/shm (the game's files are
// synced to the disk, which in memory costs nothing), else in /tmp; aborts with a line when it
// cannot. Call it while the process has one thread: the watcher is forked from it.
std::string FuzzFolder_Make(const char* prefix);
