// The clocks the frame benchmarks read around the code they time: the benchmark thread's CPU
// time (what a shared, noisy machine disturbs least) and the monotonic wall clock.
#pragma once
#include <ctime>

inline double ThreadNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

inline double WallNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}
