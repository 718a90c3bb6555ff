// The level intro left to itself on the first course: the view comes in from the room start's place
// beyond the room's right edge at 5730 x 3223.125 and narrows by 30 x 16.875 a step, 127 steps to
// the base 1920 x 1080, while it pans at 48 and 8 pixels a step onto the joint start, 560 pixels
// above the start marker; the vertical pan lands there five steps after the narrowing, and the
// intro ends in that step by itself. The race's count-down follows a fifth of a second later.
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

constexpr int kCourse = 9;

class LevelIntro : public TitleMenu {};

TEST_F(LevelIntro, RunsWithoutKeysUntilTheViewRestsOnTheStart) {
    game.Seed(7);
    Start(true);
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::gamemode] = "alltogether";
        global[g::tankgame] = 0;
        global[g::current_gameround] = 0;
        global[g::startinitialized] = 0;
        global[g::checkpointcount] = 0;
        global[g::leveledit] = 0;
        global[g::playercount] = 1;
        global[g::playerpad][0] = 69;
        global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
        global[g::levelgroup] = 0;
        global[g::currentlevel] = 0;
        s::__lf_obj_platform_start_alarm0_(kCourse);
    }
    ASSERT_TRUE(game.StepToRoom(kCourse, 10));
    int ended = -1;
    for (int f = 1; f <= 20 * 30 && ended < 0; ++f) {
        game.Step(1);
        if (game.Get(o::obj_control, v::levelintro) == Value(0)) ended = f;
    }
    EXPECT_EQ(ended, 133) << "the frame the intro ends, counted from the course's first";
    Frame frame("test", nullptr, nullptr);
    Value camera = global[g::view_camera][0];
    const double x = Value(o::obj_start1[v::x]).Real(), y = Value(o::obj_start1[v::y]).Real() - 560;
    EXPECT_EQ(b::camera_get_view_width(camera), Value(1920));
    EXPECT_EQ(b::camera_get_view_height(camera), Value(1080));
    EXPECT_EQ(b::camera_get_view_x(camera), Value(x - 960));
    EXPECT_EQ(b::camera_get_view_y(camera), Value(y - 540));
    EXPECT_EQ(Value(o::obj_control[v::alarm][1]), Value(6)) << "the hand-over a fifth of a second on";
    EXPECT_EQ(global[g::switching], Value(1));
}

}  // namespace
}  // namespace title_menu_test
