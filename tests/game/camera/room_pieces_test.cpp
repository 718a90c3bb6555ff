// The pieces of the camera around the game camera: the lobby shake, the editor camera, the
// parallax layers, the build grid, screenshots, the replay ring and the campaign's camera start.
#include "camera_fixture.h"

#include "graphics/surface.h"
#include "harness/call_recorder.h"

namespace camera_test {
namespace {

// Adds nothing to CameraTest. Each test opens its own room and creates the pieces it needs, so a
// camera exists here only where the test or the room makes one.
class RoomPieces : public CameraTest {};

TEST_F(RoomPieces, TheLobbyShakesForOneSecondAndComesBackToTheCorner) {
    Begin(3);
    Enter(6);
    ASSERT_TRUE(b::instance_exists(o::obj_screenshake_lobby));
    Value camera = Camera();
    // Starting away from the corner tells two kinds of shake apart: jitter around 40, 50 would
    // leave x at 25 or more and fail the bound of 15 below, while jitter around the corner passes.
    b::camera_set_view_pos(camera, 40, 50);
    Value base = global[g::bgcol];
    int speed = Value(global[g::room_speed]).Int();
    global[g::screenshake] = 1;
    int shaken = 0;
    for (int k = 0; k < speed + 3; ++k) {
        // The flag is still 1 here, so this write must not restart the second. If it did, the flag
        // would stay up through the loop's three spare steps and shaken would end above speed.
        if (k == 5) global[g::screenshake] = 1;   // a second request during the shake
        game->Step(1);
        // The step that ends the shake has already cleared the flag, so it is neither counted nor
        // held to the jitter bounds. Its resting place is checked after the loop.
        if (global[g::screenshake] != 1) continue;
        ++shaken;
        if (global[g::background_atmos] != -1) {   // the lobby room has no "Background" layer
            int c = b::layer_background_get_blend(global[g::background_atmos]).Int();
            int green = (c >> 8) & 255;
            // Red is the lowest byte of a colour, then green, then blue. A tint with green 100 is
            // 237 + 100 * 256 + 28 * 65536 = 1860845, and green alone varies from step to step.
            EXPECT_TRUE((c & 255) == 237 && (c >> 16) == 28 && green >= 28 && green <= 205) << c;
        }
        EXPECT_LE(std::abs(ViewX()), 15);
        EXPECT_LE(std::abs(ViewY()), 15);
    }
    EXPECT_EQ(shaken, speed) << "two requests make one shake";
    EXPECT_EQ(global[g::screenshake], Value(0));
    EXPECT_EQ(ViewX(), 0);
    EXPECT_EQ(ViewY(), 0);
    if (global[g::background_atmos] != -1) {
        EXPECT_EQ(b::layer_background_get_blend(global[g::background_atmos]), base);
    }
    // A request of 2 shakes nothing and stays.
    global[g::screenshake] = 2;
    // Off the corner again, so that both a jitter and a return to 0, 0 would show as a changed x.
    b::camera_set_view_pos(camera, 40, 50);
    game->Step(3);
    EXPECT_EQ(ViewX(), 40);
    EXPECT_EQ(global[g::screenshake], Value(2));
}

// The editor camera runs the frame while the editor flag is up, with the menu pointer present.
class EditorCamera : public CameraTest {
protected:
    // Leaves the editor running with nothing being tested or painted, the room-wide view off and
    // the view's corner at 300, 500. The view is set last, after every instance has been created,
    // so the tests can count their distances from that corner.
    void Open(int width = 0, int height = 0) {
        Begin(1, width, height);
        MakeCamera();
        global[g::leveledit] = 1;
        Value editor = b::instance_create_layer(0, 0, "control", o::obj_level_editor);
        at(editor)[v::testing] = 0;
        at(editor)[v::painting] = 0;
        // The tests read the pointer through its object, which is clear only while there is a
        // single instance, so one is created only if the room has none.
        if (!b::instance_exists(o::obj_menu_mouse)) b::instance_create_layer(0, 0, "control", o::obj_menu_mouse);
        at(camera)[v::zm] = 0;
        SetView(300, 500, 1920, 1080);
    }
    // The flag goes down before the base class tears down, so the editor is off by then even when
    // a test returned early.
    void TearDown() override {
        global[g::leveledit] = 0;
        CameraTest::TearDown();
    }
};

TEST_F(EditorCamera, PointerAndKeyPanTogetherAndStopAtTheBound) {
    Open();
    game->MouseMove(10, 500);
    game->KeyDown(Value(global[g::kb_key_left]).Int());
    game->Step(1);
    // Two pans of 12 in one step, one from the pointer near the left side and one from the held
    // key: 300 - 24 = 276.
    EXPECT_EQ(ViewX(), 276);
    // From -495 a single pan still goes through, to -507, and the second is refused. The limit is
    // therefore tested before each pan, not once a step, and the view may end a little past it.
    SetView(-495, 500, 1920, 1080);
    game->Step(1);
    EXPECT_EQ(ViewX(), -507);
    game->Step(2);
    EXPECT_EQ(ViewX(), -507);
    game->KeyUp(Value(global[g::kb_key_left]).Int());
    // camx holds the view's centre, not its corner: half of 1920 is added, which gives 453.
    EXPECT_EQ(global[g::camx], Value(-507 + 960));
}

// A keys player's pointer rests in the window's middle: where a held key can pan the view no
// further, it moves the pointer on, so every place of the room up to its edges lies under it.
TEST_F(EditorCamera, AKeyHeldAtTheBoundMovesThePointerOnToTheRoomsEdge) {
    struct Case {
        const char* what;
        GlobalId key;
        double viewX, viewY;
        int dx, dy;   // the side the key pushes towards
    };
    // The empty play room is 3840 x 2160; each view starts just inside its bound.
    const Case cases[] = {
        {"left", g::kb_key_left, -495, 500, -1, 0},
        {"right", g::kb_key_right, 3840 + 495 - 1920, 500, 1, 0},
        {"up", g::kb_key_up, 300, -495, 0, -1},
        {"down", g::kb_key_down, 300, 2160 + 495 - 1080, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new game, closed by Finish at the end of the loop body, so neither the
        // pointer's place nor a held key carries over to the next.
        Open();
        const double gw = Value(b::display_get_gui_width()).Real(), gh = Value(b::display_get_gui_height()).Real();
        SetView(c.viewX, c.viewY, 1920, 1080);
        const int key = Value(global[c.key]).Int();
        game->KeyDown(key);
        // This step uses up the last pan, from -495 to -507 in the left case. The view's place is
        // read after it and must then hold for all 200 frames.
        game->Step(1);
        const double x = ViewX(), y = ViewY();
        // The view stands at its bound while the pointer goes on, a step a frame, to the GUI's edge.
        double lastX = Value(o::obj_menu_mouse[v::x]).Real(), lastY = Value(o::obj_menu_mouse[v::y]).Real();
        int moved = 0;
        for (int k = 0; k < 200; ++k) {
            game->Step(1);
            EXPECT_EQ(ViewX(), x);
            EXPECT_EQ(ViewY(), y);
            const double px = Value(o::obj_menu_mouse[v::x]).Real(), py = Value(o::obj_menu_mouse[v::y]).Real();
            // Frames in which the pointer already rests at the edge are not counted. More than 20
            // counted frames rule out a jump straight to the edge.
            if (px != lastX || py != lastY) ++moved;
            lastX = px;
            lastY = py;
        }
        game->KeyUp(key);
        EXPECT_GT(moved, 20) << "the pointer moved on, a step a frame";
        // The pointer goes right up to 0 on the left and top but stops 20 short of the right side
        // and 40 short of the bottom. On the axis the key does not push, it must still be in the
        // middle.
        const double endX = c.dx < 0 ? 0 : c.dx > 0 ? gw - 20 : gw / 2;
        const double endY = c.dy < 0 ? 0 : c.dy > 0 ? gh - 40 : gh / 2;
        EXPECT_EQ(lastX, endX);
        EXPECT_EQ(lastY, endY);
        EXPECT_EQ(global[g::mouse_gui_x], Value(lastX)) << "what the editor reads";
        EXPECT_EQ(global[g::mouse_gui_y], Value(lastY));
        // Under the pointer now: the room's edge, or past it (the pointer's picture's room aside).
        const double roomX = x + lastX / gw * 1920, roomY = y + lastY / gh * 1080;
        const bool reached = c.dx < 0 ? roomX <= 0 : c.dx > 0 ? roomX >= 3840 - 40 : c.dy < 0 ? roomY <= 0 : roomY >= 2160 - 80;
        EXPECT_TRUE(reached) << "under the pointer: " << roomX << ", " << roomY;
        Finish();
    }
    // A key that pans the view leaves the pointer where it is.
    Open();
    // One step without a key lets the pointer settle before its place is taken as the reference.
    game->Step(1);
    const double px = Value(o::obj_menu_mouse[v::x]).Real(), py = Value(o::obj_menu_mouse[v::y]).Real();
    game->KeyDown(Value(global[g::kb_key_right]).Int());
    game->Step(10);
    game->KeyUp(Value(global[g::kb_key_right]).Int());
    EXPECT_EQ(ViewX(), 300 + 10 * 12);
    EXPECT_EQ(Value(o::obj_menu_mouse[v::x]).Real(), px);
    EXPECT_EQ(Value(o::obj_menu_mouse[v::y]).Real(), py);
}

TEST_F(EditorCamera, TheRoomWideViewEasesInEightFramesAndStopsWithinAStep) {
    Open(4000, 2000);
    // The pointer waits in the middle, since near a side it would pan the view and shift the
    // centre checked at the end.
    game->MouseMove(960, 540);
    at(camera)[v::zm] = 1;
    std::vector<double> widths;
    for (int k = 0; k < 9; ++k) {
        game->Step(1);
        widths.push_back(ViewW());
    }
    // Each step adds 250, so eight give 1920 + 2000 = 3920. That is 80 short of the room's 4000,
    // less than a step, and the ninth frame adds nothing. The height keeps 16:9: 3920 * 9 / 16 =
    // 2205.
    EXPECT_EQ(widths, (std::vector<double>{2170, 2420, 2670, 2920, 3170, 3420, 3670, 3920, 3920}));
    EXPECT_EQ(ViewH(), 2205);
    EXPECT_EQ(ViewX() + ViewW() / 2, 300 + 960) << "the centre stays";
}

TEST_F(EditorCamera, WithAMenuOpenAZoomPressIsNotSeen) {
    Open();
    game->MouseMove(960, 540);
    Value menu = b::instance_create_layer(0, 0, "control", o::obj_menu);
    // The same press is made with the menu open and again once it is gone, so the menu alone
    // accounts for the difference.
    game->KeyTap(Value(global[g::kb_key_zoom]).Int());
    game->Step(1);
    EXPECT_EQ(at(camera)[v::zm], Value(0));
    TSL_WITH(menu) { b::instance_destroy(); }
    game->KeyTap(Value(global[g::kb_key_zoom]).Int());
    game->Step(1);
    EXPECT_EQ(at(camera)[v::zm], Value(1));
}

TEST_F(RoomPieces, ParallaxLayersFollowTheViewByTheirFactor) {
    Begin(1);
    MakeCamera();
    Value control = b::instance_find(o::obj_control, 0);
    b::layer_x("parallax3", 0);
    b::layer_y("parallax3", 200);
    b::layer_x("parallax1", 30);
    b::layer_y("parallax2", 0);
    // With this flag up, the first call, at view 0, 0, takes the places just set as the layers'
    // base. The second call's results are that base plus the view's shift.
    at(control)[v::takebgyoff] = 1;
    SetView(0, 0, 1920, 1080);
    TSL_WITH(control) { s::scr_background_control(); }
    SetView(1000, 500, 1920, 1080);
    TSL_WITH(control) { s::scr_background_control(); }
    // For a view moved by 1000 and 500, parallax3 has the factor 0.12: x gains 120, while y goes
    // the other way, 200 - 60 = 140. The factor is 0.04 for parallax1 and 0.08 for parallax2.
    EXPECT_EQ(b::layer_get_x("parallax3"), Value(120));
    EXPECT_EQ(b::layer_get_y("parallax3"), Value(140));
    EXPECT_EQ(b::layer_get_x("parallax1"), Value(30 + 40));
    EXPECT_EQ(b::layer_get_y("parallax2"), Value(-40));
    // The tank game and the start room move nothing.
    global[g::tankgame] = 1;
    SetView(2000, 0, 1920, 1080);
    TSL_WITH(control) { s::scr_background_control(); }
    EXPECT_EQ(b::layer_get_x("parallax3"), Value(120));
    global[g::tankgame] = 0;
}

TEST_F(RoomPieces, TheControllerPlacesTheLayersEveryFrame) {
    Begin(1);
    MakeCamera();
    // With the camera gone the view stays where SetView puts it, and a layer that moves was moved
    // by the controller's own step.
    TSL_WITH(camera) { b::instance_destroy(); }
    SetView(0, 0, 1920, 1080);
    game->Step(1);
    Value x0 = b::layer_get_x("parallax2");
    SetView(500, 0, 1920, 1080);
    game->Step(1);
    EXPECT_EQ(b::layer_get_x("parallax2"), x0 + 500 * 0.08);
}

TEST_F(RoomPieces, ParallaxLeavesTheStartRoomAlone) {
    Begin(1);
    {
        Frame back("test", nullptr, nullptr);
        Enter(1);
    }
    Value control = b::instance_find(o::obj_control, 0);
    at(control)[v::takebgyoff] = 1;
    TSL_WITH(control) { s::scr_background_control(); }
    // The flag is the witness: still raised, it shows that the call left before taking any
    // offsets.
    EXPECT_EQ(at(control)[v::takebgyoff], Value(1));
}

TEST_F(RoomPieces, TheGridSurfaceIsRenewedAndTheCellsCounted) {
    Begin(1, 4000, 2000);
    Value grid = b::instance_create_layer(0, 0, "instances", o::obj_grid_control);
    Value first = at(grid)[v::gridsurf];
    EXPECT_TRUE(b::surface_exists(first));
    EXPECT_EQ(global[g::fieldwidth], Value(170));
    EXPECT_EQ(global[g::fieldheight], Value(87));
    TSL_WITH(grid) { s::scr_init_grid(48); }
    // 4000 / 48 holds 83 whole cells and 2000 / 48 holds 41. Both counts come out four higher, 87
    // and 45.
    EXPECT_EQ(global[g::fieldwidth], Value(87));
    EXPECT_EQ(global[g::fieldheight], Value(45));
    EXPECT_EQ(global[g::gridsize], Value(48));
    EXPECT_TRUE(b::surface_exists(at(grid)[v::gridsurf]));
    // A freed surface's number can be handed out again, so the old one can be checked as gone only
    // when the new number differs.
    if (at(grid)[v::gridsurf] != first) {
        EXPECT_FALSE(b::surface_exists(first)) << "the first surface is freed";
    }
    EXPECT_EQ(b::surface_get_width(at(grid)[v::gridsurf]), Value(4000));
}

TEST_F(RoomPieces, WithoutSteamAScreenshotOpensAndWritesNothing) {
    Begin(1);
    CallRecorder spy({"ini_open", "screen_save", "ini_write_real"});
    s::scr_screenshotsteam();
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(RoomPieces, ARequestedScreenshotTakesTheNextNumber) {
    Begin(1);
    CallRecorder spy({"steam_is_screenshot_requested", "screen_save", "steam_send_screenshot"},
                     {{"steam_is_screenshot_requested", [](const std::vector<Value>&) { return Value(1); }},
                      {"screen_save", [](const std::vector<Value>&) { return Value(0); }},
                      {"steam_send_screenshot", [](const std::vector<Value>&) { return Value(0); }}});
    b::ini_open("Screens/screenlist.ini");
    b::ini_write_real("screennum", "pics", 41);
    // Closed before the script runs, because only one ini file can be open at a time and closing
    // is what stores the 41.
    b::ini_close();
    s::scr_screenshotsteam();
    ASSERT_EQ(spy.Of("screen_save").size(), 1u);
    EXPECT_EQ(spy.Of("screen_save")[0].args[0], Value("Screens/kelvane_41.png"));
    EXPECT_EQ(spy.Of("steam_send_screenshot")[0].args[0], Value("Screens/kelvane_41.png"));
    b::ini_open("Screens/screenlist.ini");
    EXPECT_EQ(b::ini_read_real("screennum", "pics", 0), Value(42));
    b::ini_close();
}

TEST_F(RoomPieces, TheReplayRingRotatesFreezesAndPlaysFromPositionOne) {
    Begin(1);
    MakeCamera();
    Console([] { s::replay_init(64, 36, 3); });
    Value frames = global[g::replay_frames];
    // Reads the surface numbers in ring order at each call, so a rotation shows as the same three
    // numbers in another order.
    auto ring = [&] {
        std::vector<double> ids;
        for (int i = 0; i < 3; ++i) ids.push_back(s::qs_get(frames, i).Real());
        return ids;
    };
    std::vector<double> start = ring();
    // The capture needs the application surface, which only a window has: one stands in for it,
    // and its stretched draw is only recorded.
    Value app = global[g::application_surface];
    CallRecorder spy({"surface_exists", "draw_surface_stretched"},
                     {{"surface_exists",
                       [app](const std::vector<Value>& a) {
                           // Only the application surface is vouched for. Other numbers get the
                           // real answer, or the surface freed further down would still count as
                           // present and never be replaced.
                           return Value(a[0] == app || Surface_Exists(a[0].Int()) ? 1 : 0);
                       }},
                      {"draw_surface_stretched", [](const std::vector<Value>&) { return Value(0); }}});
    s::replay_update();
    // A capture takes the surface at the front and moves it to the end, so the oldest frame stands
    // at position 0 and the newest at 2.
    EXPECT_EQ(ring(), (std::vector<double>{start[1], start[2], start[0]}));
    ASSERT_EQ(spy.Of("draw_surface_stretched").size(), 1u);
    EXPECT_EQ(spy.Of("draw_surface_stretched")[0].args[3], Value(64));
    EXPECT_EQ(spy.Of("draw_surface_stretched")[0].args[4], Value(36));
    global[g::replay_playing] = 1;
    s::replay_update();
    EXPECT_EQ(ring(), (std::vector<double>{start[1], start[2], start[0]})) << "frozen while playing";
    global[g::replay_playing] = 0;
    // A lost surface is replaced at capture; the ring keeps its length.
    b::surface_free(start[1]);
    s::replay_update();
    // The freed surface stood at the front, so its replacement is found at the end after the
    // capture.
    Value replaced = s::qs_get(frames, 2);
    EXPECT_NE(replaced.Real(), start[1]);
    EXPECT_TRUE(Surface_Exists(replaced.Int()));
    EXPECT_EQ(s::qs_list_size(frames), Value(3));
    // The playback shows positions 1, 2, 0.
    global[g::replay_playing] = 1;
    global[g::replay_play_frame] = 0;
    std::vector<double> shown;
    for (int k = 0; k < 3; ++k) {
        // The position advances before it is shown and wraps at the ring's length, so a start from
        // 0 gives 1 first.
        TSL_WITH(camera) { s::replay_draw(); }
        shown.push_back(Value(global[g::replay_play_frame]).Real());
    }
    EXPECT_EQ(shown, (std::vector<double>{1, 2, 0}));
    global[g::replay_playing] = 0;
    TSL_WITH(camera) { s::replay_draw(); }
    EXPECT_EQ(global[g::replay_play_frame], Value(0)) << "nothing plays, nothing moves";
}

TEST_F(RoomPieces, TheCampaignCameraStartsAtTheRememberedCornerOrTheRoomCentre) {
    Begin(1, 3000, 2000);
    viewControl = b::instance_create_layer(0, 0, "instances", o::obj_view_control);
    RoomStart(viewControl);
    global[g::gamemode] = "sp_campaign";
    global[g::camposx] = 0;
    global[g::camposy] = 0;
    global[g::mycheckpoint][0] = 1;
    // The checkpoint has to exist before the camera, whose creation already aims the target at it.
    // The corner is a separate matter: with 0, 0 remembered, it goes to half the room, 1500, 1000.
    b::instance_create_layer(700, 800, "instances", o::obj_checkpoint_1);
    Value camera = b::instance_create_layer(0, 0, "instances", o::obj_camera);
    EXPECT_EQ(global[g::camposx], Value(1500));
    EXPECT_EQ(global[g::camposy], Value(1000));
    EXPECT_EQ(ViewX(), 1500);
    EXPECT_EQ(ViewY(), 1000);
    EXPECT_EQ(at(camera)[v::vcentx], Value(700));
    EXPECT_EQ(at(camera)[v::vcenty], Value(800));
    // In the editor the campaign's start is not taken.
    global[g::leveledit] = 1;
    // Mode and checkpoint are unchanged, so a target of 0 instead of 700 comes from the editor
    // flag alone.
    Value editorCamera = b::instance_create_layer(0, 0, "instances", o::obj_camera);
    EXPECT_EQ(at(editorCamera)[v::vcentx], Value(0));
    global[g::leveledit] = 0;
    global[g::gamemode] = "ffa";   // the campaign's game end would save a campaign never loaded
}

}  // namespace
}  // namespace camera_test
