// Monotonic clock and the frame sleep.
#pragma once
#include <cstdint>

int64_t Timing_Time();                 // microseconds, monotonic
// Sleeps the wait less the sleep margin, then spins the rest pumping the window's messages (on
// the main thread only); at most three seconds. Returns the clock at the end.
int64_t Timing_Sleep(int64_t micros);
extern int Timing_SleepMargin;          // milliseconds
// The pump the fine wait runs; the thread that sets it is the main thread.
void Timing_SetMessagePump(void (*pump)());
