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

// The time game code sees: get_timer, current_time, delta_time, fps, the frame start and the game
// speed read Timing_GameTime; the current date and its fields read Timing_GameDate. They are the
// monotonic clock and the system's calendar unless a test sets a clock of its own (the game
// harness moves it one frame per step). Readings that measure cost or pace a real wait (the
// profiler, the overlay, the collector's budget, the sleep) stay on Timing_Time.
using GameClockFunc = int64_t (*)();
// clock: microseconds, game time; dateAtZero: seconds since 1970 UTC when the clock reads 0.
// A null clock restores the real ones.
void Timing_SetGameClock(GameClockFunc clock, int64_t dateAtZero);
int64_t Timing_GameTime();             // microseconds
int64_t Timing_GameDate();             // seconds since 1970 UTC
