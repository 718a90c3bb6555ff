// The view set-up of every room: the camera, port, surface and GUI, the ratio, and the tank
// arena's loading screen.
#include "camera_fixture.h"

#include <vector>

#include "assets/camera.h"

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

// A room without a view camera of its own starts with none in view 0: it gets one made then, and
// the one made for the room before goes, so that entering such rooms again and again leaves the
// game holding as many cameras as the first time.
TEST_F(ViewSetup, ARoomWithoutAViewCameraTakesTheOneMadeForItsStartOnly) {
    Begin(1);
    MakeCamera();
    global[g::gameroom] = -1;
    auto cameras = [] {
        int n = 0;
        for (int id = 0; id < CCameraManager::SlotCount(); ++id) n += CCameraManager::GetCamera(id) != nullptr;
        return n;
    };
    std::vector<int> held;
    for (int start = 0; start < 3; ++start) {
        global[g::view_camera][0] = -1;
        As(viewControl, [] { s::scr_display_control(); });
        ASSERT_NE(Camera(), Value(-1));
        EXPECT_EQ(Value(ViewW()), global[g::room_width]);
        held.push_back(cameras());
    }
    EXPECT_EQ(held, std::vector<int>(3, held[0]));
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
