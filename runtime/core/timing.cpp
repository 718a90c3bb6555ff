#include "core/timing.h"

#include <ctime>
#include <thread>

int Timing_SleepMargin = 10;

namespace {
void (*g_pump)() = nullptr;
std::thread::id g_mainThread;
GameClockFunc g_gameClock = nullptr;
int64_t g_dateAtZero = 0;
}  // namespace

void Timing_SetGameClock(GameClockFunc clock, int64_t dateAtZero) {
    g_gameClock = clock;
    g_dateAtZero = dateAtZero;
}

int64_t Timing_GameTime() { return g_gameClock ? g_gameClock() : Timing_Time(); }

int64_t Timing_GameDate() {
    if (!g_gameClock) return (int64_t)time(nullptr);
    int64_t micros = g_gameClock();
    // Whole seconds, rounded down, so the date never runs ahead of the clock before 0 either.
    int64_t seconds = micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0);
    return g_dateAtZero + seconds;
}

int64_t Timing_Time() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

void Timing_SetMessagePump(void (*pump)()) {
    g_pump = pump;
    g_mainThread = std::this_thread::get_id();
}

int64_t Timing_Sleep(int64_t micros) {
    int64_t start = Timing_Time();
    if (micros <= 0) return start;
    // Never more than three seconds, whatever a caller computed.
    if (micros > 3000000) micros = 3000000;
    int64_t target = start + micros;
    // The OS sleep overshoots, so sleep short by the margin (whole milliseconds) and spin the rest.
    int64_t ms = (micros - (int64_t)Timing_SleepMargin * 1000) / 1000;
    if (ms > 0) {
        timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000};
        nanosleep(&ts, nullptr);
    }
    bool pumps = g_pump && std::this_thread::get_id() == g_mainThread;
    int64_t now;
    do {
        // The window stays responsive while the frame waits; a quit it reads ends the game as
        // closing the window does.
        if (pumps) g_pump();
        now = Timing_Time();
    } while (now < target && now >= start);
    return now;
}
