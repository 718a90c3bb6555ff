// Monotonic clock and the frame sleep.
#pragma once
#include <cstdint>

int64_t Timing_Time();                 // microseconds, monotonic
void Timing_Sleep(int64_t micros);     // sleeps less the sleep margin, then spins
extern int Timing_SleepMargin;          // milliseconds
