// The clocks the frame benchmarks read around the code they time: the benchmark thread's CPU
// time (what a shared, noisy machine disturbs least) and the monotonic wall clock; and the page
// faults the benchmark thread took, which count memory handed back to the system and touched anew.
#pragma once
#include <sys/resource.h>

#include <cstdint>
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

inline int64_t ThreadPageFaults() {
    rusage u;
    if (getrusage(RUSAGE_THREAD, &u) != 0) return 0;
    return (int64_t)u.ru_minflt + (int64_t)u.ru_majflt;
}
