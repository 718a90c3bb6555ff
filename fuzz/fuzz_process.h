// What every fuzz target's process keeps to, set up before libFuzzer or the target runs
// (fuzz_process.cpp, linked into each target and each replay program):
// - Its standard output goes to /dev/null under libFuzzer: the runtime's readers name what they
//   refuse on the console ("Attempting to ReadValue for unsupported type 7", a damaged save named),
//   and nearly every mutated input has something, hundreds of megabytes a minute past the fuzzer's
//   own lines, which libFuzzer writes to standard error and which stay. FUZZ_CONSOLE set (to
//   anything but 0) keeps the consoles; a replay program, which runs a find again, says it all
//   unless FUZZ_CONSOLE is 0.
// - SDL starts without its signal handlers: a target that starts the runtime in
//   LLVMFuzzerInitialize, before libFuzzer takes its signals, had SIGTERM taken by SDL for a quit
//   event that no frame between inputs reads, and a TERM (a time limit, a batch system's stop) left
//   it fuzzing on.
#pragma once

// Whether this process's standard output goes to /dev/null.
bool Fuzz_ConsoleQuiet();
