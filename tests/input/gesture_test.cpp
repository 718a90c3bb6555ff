// Gestures from the mouse: taps, double taps, drags and flicks, timed by a clock the test sets.
#include "core/async.h"
#include "input_test_support.h"

using namespace input_test;

namespace {
std::vector<std::string> g_log;
// The test's clock, in microseconds: Frame adds 1000 for each millisecond. Gestures are timed by
// it and not by how fast the test runs.
int64_t g_now = 0;
int64_t Now() { return g_now; }

// Reads the map of the gesture event now running. Outside such an event event_data is -1, so this
// belongs in OnGesture.
std::string Key(const char* key) {
    int map = (int)Var(BV_event_data).Real();
    tsl::Value v = Call("ds_map_find_value", {(double)map, key});
    return std::to_string((int)v.Real());
}

// Kind is the number at the end of the script's name. From 64 on come the global forms of the same
// gestures, so the remainder picks the name: 64 % 64 = 0 is a tap.
template <int Kind>
void OnGesture(CInstance* self, CInstance*) {
    static const char* const names[] = {"tap", "double tap", "drag start", "dragging", "drag end", "flick"};
    std::string line = std::string(Kind >= 64 ? "global " : "") + names[Kind % 64] + " by " + std::to_string((int)self->x);
    if (Kind % 64 == 0) line += " count " + Key("tapcount");
    if (Kind % 64 == 4) line += " flick " + Key("isflick");
    g_log.push_back(line);
}

struct GestureGame : testing::Test {
    // Object t has no script for kind 3, so dragging frames never show in the log. Object w
    // listens to global taps alone.
    GameHarness h{std::vector<CodeScriptEntry>{
        {"tsl_Object_t_Gesture_0", nullptr, OnGesture<0>},
        {"tsl_Object_t_Gesture_1", nullptr, OnGesture<1>},
        {"tsl_Object_t_Gesture_2", nullptr, OnGesture<2>},
        {"tsl_Object_t_Gesture_4", nullptr, OnGesture<4>},
        {"tsl_Object_t_Gesture_5", nullptr, OnGesture<5>},
        {"tsl_Object_w_Gesture_64", nullptr, OnGesture<64>},
    }};
    void Start(int major = 2) {
        g_log.clear();
        g_now = 1000000;
        Gesture_SetClock(Now);
        datafile::GameDesc game =
            Game({Object("t", 0), Object("w", 0)}, {At(0, 100, 100), At(1, 400, 400)}, major, {Box("spr", 64, 64)});
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
    }
    // The clock is shared beyond this fixture, so it is taken away again after each test.
    void TearDown() override { Gesture_SetClock(nullptr); }
    // One frame, after ms milliseconds.
    void Frame(int ms) {
        // Time moves before the step, so the frame already sees the new time.
        g_now += ms * 1000;
        h.Step(1);
    }
    void Click(int x, int y) {
        h.MouseMove(x, y);
        h.MouseDown(1);
        Frame(16);
        h.MouseUp(1);
        Frame(16);
    }
};

TEST_F(GestureGame, AShortClickIsOneTapForTheInstanceUnderItAndTheGlobalListeners) {
    Start();
    Click(120, 120);
    EXPECT_EQ(g_log, (std::vector<std::string>{"tap by 100 count 1", "global tap by 400 count 1"}));
    EXPECT_EQ(Var(BV_event_data).Real(), -1) << "outside a gesture event";
}

TEST_F(GestureGame, ASecondClickCloseByCountsTwoAndIsADoubleTap) {
    Start();
    Click(120, 120);
    Click(121, 120);
    // The extra 200 ms leave time for the double tap to be reported. The second click also counts
    // as a tap of its own.
    Frame(200);
    EXPECT_EQ(g_log, (std::vector<std::string>{"tap by 100 count 1", "global tap by 400 count 1", "tap by 100 count 2",
                                               "global tap by 400 count 2", "double tap by 100"}));
}

TEST_F(GestureGame, HoldingStillStartsADragAndAFastReleaseFlicks) {
    Start();
    h.MouseMove(120, 120);
    h.MouseDown(1);
    Frame(16);
    Frame(100);
    // 16 + 100 = 116 ms held is still short of 160 ms. The next frame brings it to 216 ms.
    EXPECT_TRUE(g_log.empty());
    Frame(100);   // more than 0.16 s held
    Frame(16);
    EXPECT_EQ(g_log, (std::vector<std::string>{"drag start by 100"}));
    g_log.clear();
    h.MouseMove(300, 120);
    Frame(16);
    h.MouseUp(1);
    Frame(16);
    // 180 pixels in 16 ms is far faster than two inches a second, even off the instance.
    EXPECT_EQ(g_log, (std::vector<std::string>{"drag end by 100 flick 1", "flick by 100"}));
}

TEST_F(GestureGame, OlderGamesRecogniseNoGestures) {
    Start(1);
    Click(120, 120);
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
