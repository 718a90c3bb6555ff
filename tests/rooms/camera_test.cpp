// Cameras and views: following, the camera builtins, the view variables, the application
// surface's place in the window and the mapping of window points into the room.
#include <gtest/gtest.h>

#include <cmath>

#include "assets/camera.h"
#include "assets/room_draw.h"
#include "drawing/drawing_test_support.h"
#include "graphics/window_mapping.h"
#include "rooms/rooms_test_support.h"

using namespace rooms_test;

bool GV_view_camera(CInstance* inst, int32_t arrayIndex, RValue* result);
bool SV_view_camera(CInstance* inst, int32_t arrayIndex, const RValue* value);
bool GV_view_xview(CInstance* inst, int32_t arrayIndex, RValue* result);
bool SV_view_xview(CInstance* inst, int32_t arrayIndex, const RValue* value);

namespace {
// A version-2 game's cameras: the manager cleared, the default camera made.
struct Cameras {
    // The manager is shared by the whole test program, so it is cleared on the way in as well as
    // on the way out; cameras left by one test would otherwise change the ids and lookups of the
    // next.
    Cameras() {
        CCameraManager::Clear();
        CCameraManager::RoomsLoaded();
        Camera_CreateDefault();
    }
    ~Cameras() { CCameraManager::Clear(); }
};
}  // namespace

TEST(AppSurfacePlace, LetterboxedOnlyWithKeepAspectAndTheSurfaceInUse) {
    struct Case { int bw, bh, sw, sh; bool keep, inUse; int rect[4]; };
    // The rectangles are left, top, right, bottom, in whole pixels rounded down. In the first case
    // the height is 1000 * 1080 / 1920 = 562.5, the top is (1000 - 562.5) / 2 = 218.75, cut to
    // 218, and the bottom is 218 + 562 = 780. In the fourth the width is 888.9, so the sides are
    // 555 and 555 + 888 = 1443.
    const Case cases[] = {
        {1000, 1000, 1920, 1080, true, true, {0, 218, 1000, 780}},
        {1000, 1000, 1920, 1080, false, true, {0, 0, 1000, 1000}},
        {1000, 1000, 1920, 1080, true, false, {0, 0, 1000, 1000}},
        {2000, 500, 1920, 1080, true, true, {555, 0, 1443, 500}},
        {1920, 1080, 1920, 1080, true, true, {0, 0, 1920, 1080}},   // an exact fit fills the back buffer
    };
    for (const Case& c : cases) {
        int r[4];
        AppSurface_PlaceRect(c.bw, c.bh, c.sw, c.sh, c.keep, c.inUse, r);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i], c.rect[i]) << c.bw << "x" << c.bh << " keep " << c.keep << " " << i;
    }
}

namespace {
// Two visible views of a 4000 x 4000 room in a 640 x 480 window: view 0 fills the window, view 1
// covers its lower-right quarter and shows a 160 x 120 area at (1000, 1000).
struct TwoViews {
    // Declared before the room so that the display is up before the room is built and is still
    // there while the room is torn down.
    DrawingDisplay display{640, 480};
    BareRoom room;
    explicit TwoViews(bool version2) : room(version2) {
        RoomDraw_InstallServices();
        Window_InitState();
        AppSurface_SetSize(640, 480);
        CRoom* r = room.room;
        r->width = r->height = 4000;
        r->viewsEnabled = true;
        RoomView& a = r->views[0];
        a.visible = true;
        a.xview = a.yview = 0;
        a.wview = 640;
        a.hview = 480;
        a.xport = a.yport = 0;
        a.wport = 640;
        a.hport = 480;
        // The port is twice the size of the area shown, so one room unit covers two window pixels
        // in this view, while view 0 maps one to one.
        RoomView& b = r->views[1];
        b.visible = true;
        b.xview = b.yview = 1000;
        b.wview = 160;
        b.hview = 120;
        b.xport = 320;
        b.yport = 240;
        b.wport = 320;
        b.hport = 240;
    }
    // Window state is global; resetting it keeps this window's views and sizes out of later tests.
    ~TwoViews() { Window_InitState(); }
};
}  // namespace

TEST(WindowMapping, OverlappingViewsMapThroughTheHigherView) {
    for (bool version2 : {false, true}) {
        TwoViews t(version2);
        Cameras cameras;
        // In a version-2 game the area shown comes from a camera, so each view gets one made from
        // its own fields before Views_Update runs.
        if (version2)
            for (int i = 0; i < 2; ++i) t.room.room->views[i].cameraId = CCameraManager::CreateFromRoomView(t.room.room->views[i]);
        Views_Update();
        struct Case { int wx, wy, rx, ry, view; };
        // The first point is 80 pixels right of and 60 below view 1's port corner. At two pixels a
        // unit that is 40 and 30 room units, added to (1000, 1000).
        const Case cases[] = {
            {400, 300, 1040, 1030, 1},   // inside both ports: view 1
            {100, 100, 100, 100, 0},     // inside view 0 only
            {300, 200, 300, 200, 0},
        };
        for (const Case& c : cases) {
            // No case expects -1, so a call that leaves its outputs unwritten fails.
            int rx = -1, ry = -1;
            Window_PointToRoom(c.wx, c.wy, &rx, &ry);
            EXPECT_EQ(rx, c.rx) << "version 2: " << version2 << " at " << c.wx << "," << c.wy;
            EXPECT_EQ(ry, c.ry) << "version 2: " << version2 << " at " << c.wx << "," << c.wy;
            EXPECT_EQ(Window_FindView(c.wx, c.wy), c.view) << "version 2: " << version2;
        }
        // Outside every view: the lowest view tried maps it.
        int rx, ry;
        // The point lies beyond the 640 x 480 window, yet it still gets a room position: view 0's
        // one-to-one mapping is carried on past its edge. Window_FindView reports no view for the
        // same point, so the two functions differ here on purpose of their results.
        Window_PointToRoom(700, 500, &rx, &ry);
        EXPECT_EQ(rx, 700);
        EXPECT_EQ(ry, 500);
        EXPECT_EQ(Window_FindView(700, 500), -1);
        // A view drawing into its own surface takes no part.
        ViewPort_Record(1, 320, 240, 320, 240, 1000, 1000, 160, 120, 0, 5, t.room.room->views[1].cameraId);
        // With view 1 out of the search, the point that gave 1040 above falls through to view 0
        // and maps to itself.
        Window_PointToRoom(400, 300, &rx, &ry);
        EXPECT_EQ(rx, 400) << version2;
    }
}

TEST(WindowMapping, RoomPointsMapToWindowPixelsThroughAView) {
    TwoViews t(false);
    Views_Update();
    int wx, wy;
    // This is the reverse of the mapping above: (1040 - 1000) * 2 + 320 = 400 and (1030 - 1000) *
    // 2 + 240 = 300.
    View_RoomToWindow(1, 1040, 1030, &wx, &wy);
    EXPECT_EQ(wx, 400);
    EXPECT_EQ(wy, 300);
    View_RoomToWindow(5, 12.5f, 13.5f, &wx, &wy);   // a record not in use: the point, rounded to even
    EXPECT_EQ(wx, 12);
    EXPECT_EQ(wy, 14);
}

TEST(Cameras, FollowingKeepsTheTargetInsideTheBordersWithinTheRoomAtTheSpeed) {
    struct Case { const char* what; float border, speed, x0; float ix; int roomWidth; float expected; };
    // The camera is 640 wide. With a border of 100 it holds still while the target is between x +
    // 100 and x + 540: a target at 600 moves it to 600 + 100 - 640 = 60, and one at 550 with x =
    // 500 moves it to 550 - 100 = 450. In the 600-wide room the right edge wins over the left,
    // giving 600 - 640 = -40.
    const Case cases[] = {
        {"width at most twice the border centres", 320, -1, 0, 1000, 4000, 680},
        {"inside the borders stays", 100, -1, 0, 300, 4000, 0},
        {"near the right edge", 100, -1, 0, 600, 4000, 60},
        {"near the left edge", 100, -1, 500, 550, 4000, 450},
        {"wider than the room ends left of it", 320, -1, 0, 300, 600, -40},
        {"speed 0 freezes", 320, 0, 100, 1000, 4000, 100},
        {"speed 5 moves 5", 320, 5, 100, 1000, 4000, 105},
        {"speed -1 jumps", 320, -1, 100, 1000, 4000, 680},
    };
    for (const Case& c : cases) {
        BareRoom r;
        Cameras cameras;
        r.room->width = c.roomWidth;
        r.room->height = 4000;
        CInstance* target = r.Add(0, c.ix, 240);
        CCamera* cam = CCameraManager::CreateCamera();
        cam->x = c.x0;
        cam->y = 0;
        cam->width = 640;
        cam->height = 480;
        cam->borderX = c.border;
        // Half the height as border centres the target vertically, and 240 - 240 = 0, so y stays
        // put and the cases vary x alone.
        cam->borderY = 240;
        cam->speedX = cam->speedY = c.speed;
        // The target is held as an instance id, not a pointer.
        cam->target = target->id;
        cam->Update();
        EXPECT_EQ(cam->x, c.expected) << c.what;
        EXPECT_EQ(cam->y, 0) << c.what;
        // The view matrix looks at the new centre.
        EXPECT_FLOAT_EQ(cam->invView[12], c.expected + 320) << c.what;
    }
}

TEST(Cameras, TheCameraBuiltinsBuildAndReturnMatrices) {
    DrawingDisplay display;
    Cameras cameras;
    int id = (int)Call("camera_create_view", {0, 0, 640, 480}).Real();
    CCamera* c = CCameraManager::GetCamera(id);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->is2D);
    EXPECT_FLOAT_EQ(c->invView[12], 320);
    EXPECT_FLOAT_EQ(c->invView[13], 240);
    // The projection is orthographic: the view's width and height each span the 2 units of clip
    // space, hence 2 / 640 and 2 / 480.
    EXPECT_FLOAT_EQ(c->proj[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(c->proj[5], 2.0f / 480);
    EXPECT_FLOAT_EQ(c->proj[10], 1.0f / 32000);
    // A new position is in the view matrix before any frame.
    Call("camera_set_view_pos", {id, 100, 50});
    std::vector<double> view = Call("camera_get_view_mat", {id}).Reals();
    ASSERT_EQ(view.size(), 16u);
    // The view matrix carries the negated centre, whereas invView above carries the centre itself.
    EXPECT_FLOAT_EQ((float)view[12], -(100 + 320));
    EXPECT_FLOAT_EQ((float)view[13], -(50 + 240));
    // The projection read back has its y column negated.
    Call("camera_set_proj_mat", {id, Arg::Array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})});
    EXPECT_EQ(Call("camera_get_proj_mat", {id}).Reals(),
              (std::vector<double>{1, -2, 3, 4, 5, -6, 7, 8, 9, -10, 11, 12, 13, -14, 15, 16}));
    Errors errors;
    Call("camera_set_view_mat", {id, Arg::Array({1, 2, 3})}, &errors);
    EXPECT_TRUE(errors.Reported("camera_set_view_mat() - must be 16 entries in array")) << errors.reported;
    Errors empty;   // an array with no rows is short too
    Call("camera_set_proj_mat", {id, Arg::Array({})}, &empty);
    EXPECT_TRUE(empty.Reported("camera_set_proj_mat() - must be 16 entries in array")) << empty.reported;
    Errors count;
    Call("camera_get_view_x", {}, &count);
    EXPECT_EQ(count.reported, "camera_get_view_x() - wrong number of arguments");
    // Ids are slots and come back after a destroy.
    Call("camera_destroy", {id});
    // Reading through a destroyed id gives -1 rather than an error. Since the slot is then handed
    // out again, an id kept after camera_destroy can come to name a different camera.
    EXPECT_EQ(Call("camera_get_view_x", {id}).Real(), -1);
    EXPECT_EQ(Call("camera_create").Real(), id);
}

TEST(Cameras, APersistentRoomKeepsItsViewsCamerasAndOtherRoomsLoseThem) {
    for (bool persistent : {false, true}) {
        Cameras cameras;
        CCameraManager::RoomsLoaded();
        int clone = CCameraManager::CloneCamera(Camera_GetDefaultId());
        // The kept flag is what decides whether RoomEnd spares the clone; it is set by hand here
        // in place of a persistent room.
        CCameraManager::GetCamera(clone)->kept = persistent;
        CCameraManager::RoomEnd();
        EXPECT_EQ(CCameraManager::GetCamera(clone) != nullptr, persistent);
    }
}

TEST(ViewVariables, AnIndexOutsideTheEightViewsMeansViewZero) {
    BareRoom r;
    RValue value = RValue_Real(123.5);
    SV_view_xview(nullptr, 9, &value);
    EXPECT_EQ(r.room->views[0].xview, 123.5f);
    value = RValue_Real(7.5);   // rounded to even, stored unchecked
    SV_view_camera(nullptr, 3, &value);
    EXPECT_EQ(r.room->views[3].cameraId, 8);
    RValue got = RValue_Undefined();
    // Index -1 falls back to view 0, whose camera id is still -1 because the write above went to
    // view 3.
    GV_view_camera(nullptr, -1, &got);
    EXPECT_EQ(got.real, -1);
    // 8 is the first index past the end; it reads back the value that was written through index 9,
    // as both land on view 0.
    GV_view_xview(nullptr, 8, &got);
    EXPECT_EQ(got.real, 123.5);
}
