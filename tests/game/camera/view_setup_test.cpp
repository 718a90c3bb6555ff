// The view set-up of every room: the camera, port, surface and GUI, the ratio, and the tank
// arena's loading screen.
#include "camera_fixture.h"

namespace camera_test {
namespace {

class ViewSetup : public CameraTest {};

TEST_F(ViewSetup, TheGameRoomKeepsItsViewAndOnlyTheDisplayIsRecorded) {
    Begin(1);
    MakeCamera();
    global[g::gameroom] = global[g::room];
    global[g::tankgame] = 0;
    SetView(100, 50, 1920, 1080);
    global[g::ratio] = 7;
    global[g::diswidth] = 0;
    As(viewControl, [] { s::scr_display_control(); });
    EXPECT_EQ(global[g::diswidth], b::display_get_width());
    EXPECT_EQ(global[g::disheight], global[g::diswidth] / 16 * 9);
    EXPECT_EQ(ViewW(), 1920);
    EXPECT_EQ(ViewX(), 100);
    EXPECT_EQ(global[g::ratio], Value(7));
}

TEST_F(ViewSetup, ATankArenaIsShownWholeOnTheSameCamera) {
    Begin(1);
    MakeCamera();
    global[g::gameroom] = global[g::room];
    global[g::tankgame] = 1;
    Value before = Camera();
    SetView(100, 50, 1920, 1080);
    As(viewControl, [] { s::scr_display_control(); });
    EXPECT_EQ(Camera(), before);
    EXPECT_EQ(ViewX(), 100);
    EXPECT_EQ(ViewY(), 50);
    EXPECT_EQ(ViewW(), 3840);
    EXPECT_EQ(ViewH(), 2160);
    EXPECT_EQ(CallBuiltin("view_get_wport", -4, {0}), global[g::diswidth]);
    EXPECT_EQ(CallBuiltin("view_get_hport", -4, {0}), global[g::disheight]);
    EXPECT_EQ(b::display_get_gui_width(), Value(1920));
    EXPECT_EQ(global[g::ratio], Value(2));
}

TEST_F(ViewSetup, RatioIsTheRoomWidthOverTheGuiWidth) {
    Begin(1, 1920, 1080);
    MakeCamera();
    EXPECT_EQ(global[g::ratio], Value(1));
    EXPECT_EQ(ViewW(), 1920);
}

// The view controller's alarm, armed at room start, ends the loading screen in the tank game only.
TEST_F(ViewSetup, TheTankArenaLoadingScreenEndsOneSecondAfterRoomStart) {
    Begin(1);
    MakeCamera();
    EXPECT_EQ(at(viewControl)[v::alarm][0], global[g::room_speed]);
    for (int tank : {0, 1}) {
        global[g::tankgame] = tank;
        o::obj_control[v::loading] = 1;
        TSL_WITH(viewControl) { b::event_perform(k::ev_alarm, 0); }
        EXPECT_EQ(o::obj_control[v::loading], Value(1 - tank)) << "tankgame " << tank;
    }
    global[g::tankgame] = 0;
}

// The desktop build's os_type cannot change here, so only the desktop's rule is seen.
TEST_F(ViewSetup, OnTheDesktopAGuiSizeRequestChangesNothing) {
    Begin(1);
    MakeCamera();
    global[g::menu_x] = 5;
    global[g::menu_y] = 6;
    Value gw = b::display_get_gui_width();
    Value gh = b::display_get_gui_height();
    at(viewControl)[v::guiwidth] = 1;
    Value result;
    As(viewControl, [&] { result = s::scr_switch_set_guisize(1664, 936); });
    EXPECT_EQ(result, Value(0));
    EXPECT_EQ(b::display_get_gui_width(), gw);
    EXPECT_EQ(b::display_get_gui_height(), gh);
    EXPECT_EQ(at(viewControl)[v::guiwidth], Value(1));
    EXPECT_EQ(global[g::menu_x], Value(5));
    EXPECT_EQ(global[g::menu_y], Value(6));
}

}  // namespace
}  // namespace camera_test
