#include "core/timing.h"

#include <ctime>

int Timing_SleepMargin = 10;

int64_t Timing_Time() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

void Timing_Sleep(int64_t micros) {
    if (micros <= 0) return;
    // Never more than three seconds, whatever a caller computed.
    if (micros > 3000000) micros = 3000000;
    int64_t end = Timing_Time() + micros;
    // The OS sleep overshoots, so sleep short by the margin and spin the rest.
    int64_t sleepFor = micros - (int64_t)Timing_SleepMargin * 1000;
    if (sleepFor > 0) {
        timespec ts{(time_t)(sleepFor / 1000000), (long)(sleepFor % 1000000) * 1000};
        nanosleep(&ts, nullptr);
    }
    while (Timing_Time() < end) {
    }
}
