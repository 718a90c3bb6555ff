// The editor step's order of priority (the upload countdown, an open menu, the test key), its
// timers at 30 and 60 steps a second, the loading screen taken down, and the teardown that hands
// player 0's slot and colour back.
#include "editor_room.h"

namespace editor_test {
namespace dispatch {

class EditorDispatch : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        PointAt(1000, 501);
        Settle();
    }
    // The steps until `done` holds, at most `limit`; limit + 1 when it never does.
    template <class F>
    int StepsUntil(F&& done, int limit) {
        for (int k = 1; k <= limit; ++k) {
            game.Step(1);
            if (done()) return k;
        }
        return limit + 1;
    }
};

// With any menu up the controller takes no input at all: no placing, deleting, picking up, hover or
// test key.
TEST_F(EditorDispatch, AnOpenMenuStopsEveryReaction) {
    Value floor = Place(o::obj_platform_1x1, 600, 300, 0, 0);
    Tap(kEscape);
    game.Step(1);
    ASSERT_EQ(Count(o::obj_menu), 1);
    Hold(0, 3);
    Click();
    EXPECT_EQ(Count(o::obj_platform_6x1), 0);
    PointAt(600, 300);
    EXPECT_EQ(at(floor)[v::image_blend], Value(kWhite)) << "no hover";
    at(editor)[v::partchosen] = 0;
    Tap(kKeyF);
    Tap(kEnter);
    EXPECT_TRUE(Exists(floor));
    Tap(kKeyE);
    EXPECT_EQ(Ed(v::remind_start), Value(0)) << "no test key";
    EXPECT_EQ(Ed(v::canselect), Value(1));
}

// While the upload countdown runs the step does nothing else; at its end the editor's page is back.
TEST_F(EditorDispatch, TheUploadCountdownTakesTheStep) {
    Hold(0, 3);
    at(editor)[v::taking_screenshot] = 2;
    game.Step(1);
    Click();
    EXPECT_EQ(Ed(v::taking_screenshot), Value(0));
    EXPECT_EQ(Count(o::obj_platform_6x1), 0) << "the click came in the countdown's last step";
    Click();
    EXPECT_EQ(Count(o::obj_platform_6x1), 1) << "editing again";
}

// The test key without a start or a finish shows the reminder for five seconds and hands the
// missing platform over; the editor edits on. The press hands the platform over and does nothing
// else: the next press of the same key (E places while the hand holds a part) puts it down. With
// both in, the key starts the drive. At 30 steps a second.
TEST_F(EditorDispatch, TheTestKeyWithoutAStart) {
    PointAt(300, 300);
    Tap(kKeyE);
    EXPECT_EQ(Ed(v::remind_start), Value(1));
    EXPECT_EQ(Ed(v::canselect), Value(0));
    EXPECT_EQ(EdAlarm(3), Value(150));
    EXPECT_EQ(EdAlarm(5), Value(3));
    EXPECT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(Ed(v::cat), Value(7));
    EXPECT_EQ(Ed(v::part), Value(0));
    EXPECT_EQ(Count(o::obj_platform_startpos), 0) << "the refused press places nothing";
    game.Step(4);
    EXPECT_EQ(Ed(v::canselect), Value(1));
    Tap(kKeyE);
    EXPECT_EQ(Count(o::obj_platform_startpos), 1) << "the next press places the start";
    EXPECT_EQ(Ed(v::remind_start), Value(1));
    game.Step(100);
    PointAt(1200, 900);
    Tap(kKeyE);
    EXPECT_EQ(Ed(v::part), Value(1)) << "then the finish is handed over";
    EXPECT_EQ(EdAlarm(3), Value(150)) << "a second refusal starts the five seconds again";
    EXPECT_EQ(Count(o::obj_platform_finish), 0);
    game.Step(4);
    Tap(kKeyE);
    EXPECT_EQ(Count(o::obj_platform_finish), 1);
    EXPECT_EQ(Ed(v::testing), Value(0));
    game.Step(4);
    Tap(kKeyE);
    EXPECT_EQ(Ed(v::testing), Value(1)) << "with both and an empty hand, the key starts the drive";
}

TEST_F(EditorDispatch, TheTimersAt30And60StepsASecond) {
    for (double speed : {30.0, 60.0}) {
        SCOPED_TRACE(speed);
        global[g::room_speed] = speed;
        const double k = speed / 30;
        game.Step(1);
        Tap(kRight);   // a move of the build menu: alarm 0
        EXPECT_EQ(StepsUntil([&] { return Ed(v::next) == Value(1); }, 40), 10 * k) << "alarm 0";

        Value part = Place(o::obj_platform_1x1, 1000, 501, 0, 0);
        game.Step(2);
        Tap(kKeyR);   // a pick-up: alarm 1
        ASSERT_FALSE(Exists(part));
        EXPECT_EQ(StepsUntil([&] { return Ed(v::caninvselect) == Value(1); }, 40), 3 * k) << "alarm 1";
        at(editor)[v::partchosen] = 0;

        at(editor)[v::canselect] = 0;   // a colour chosen: alarm 5
        EXPECT_EQ(StepsUntil([&] { return Ed(v::canselect) == Value(1); }, 40), 3 * k + 1) << "alarm 5";

        TSL_WITH(editor) { s::scr_test_level(); }   // a refused test: alarm 3
        EXPECT_EQ(StepsUntil([&] { return Ed(v::remind_start) == Value(0); }, 400), 150 * k) << "alarm 3";
        at(editor)[v::partchosen] = 0;

        game.Step(1);
        o::obj_control[v::loading] = 1;   // alarm 4, the repeating tick
        int first = StepsUntil([&] { return game.Get(o::obj_control, v::loading) == Value(0); }, 40);
        EXPECT_LE(first, 5 * k);
        o::obj_control[v::loading] = 1;
        EXPECT_EQ(StepsUntil([&] { return game.Get(o::obj_control, v::loading) == Value(0); }, 40), 5 * k);
        game.Step(12 * k);
    }
    global[g::room_speed] = 30;
}

// The controller's destroy event ends level-edit mode and gives player 0's slot and colour back,
// whatever a test drive left there.
TEST_F(EditorDispatch, TheDestroyEventHandsPlayerZeroBack) {
    Value colour = Ed(v::pcol0);
    global[g::playercolour][0] = 4481510;
    global[g::player][0] = placer;
    TSL_WITH(editor) { b::instance_destroy(); }
    EXPECT_EQ(Value(global[g::leveledit]), Value(0));
    EXPECT_EQ(Value(global[g::player][0]), Value(-4));
    EXPECT_EQ(Value(global[g::playercolour][0]), colour);
    game.Step(2);
    EXPECT_TRUE(Exists(placer)) << "the placer stays with its room";
}

}  // namespace dispatch
}  // namespace editor_test
