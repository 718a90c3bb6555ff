/*
 * Steps a seeded game into a play room and leaves a script frame open there, in which the test
 * then makes its instances and calls. The fixture owns that frame through a raw pointer, so Enter,
 * Finish and TearDown each delete and null it. Begin comes first, since it starts the game and
 * opens the frame through Enter.
 */
#include "camera_fixture.h"

namespace camera_test {


void CameraTest::Begin(uint32_t seed, int width, int height) {
    game->Seed(seed);
    ASSERT_TRUE(game->Start()) << game->Error();
    for (int k = 0; k < 30 && game->Global(g::room) != Value(1); ++k) game->Step(1);
    ASSERT_EQ(game->Global(g::room), Value(1));
    game->Step(1);
    int room = 7;
    // With width 0 the height is ignored and room 7 itself is entered.
    if (width > 0) {
        Frame make("test", nullptr, nullptr);
        room = CallBuiltin("room_duplicate", -4, {7}).Int();
        CallBuiltin("room_set_width", -4, {room, width});
        CallBuiltin("room_set_height", -4, {room, height});
    }
    Enter(room);
}

void CameraTest::Enter(int room) {
    delete frame;
    frame = nullptr;
    {
        Frame enter("test", nullptr, nullptr);
        global[g::room] = room;
    }
    // Writing the room global only asks for the change; steps carry it out, five at most. On
    // failure the assertion returns with frame still null.
    for (int k = 0; k < 5 && game->Global(g::room) != Value(room); ++k) game->Step(1);
    ASSERT_EQ(game->Global(g::room), Value(room));
    game->Step(1);
    frame = new Frame("test", nullptr, nullptr);
    // A play room shows no menu page.
    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
}

void CameraTest::RoomStart(const Value& id) {
    TSL_WITH(id) { b::event_perform(k::ev_other, k::ev_room_start); }
}

void CameraTest::MakeCamera() {
    viewControl = b::instance_create_layer(0, 0, "instances", o::obj_view_control);
    camera = b::instance_create_layer(0, 0, "instances", o::obj_camera);
    RoomStart(viewControl);
    RoomStart(camera);
}

Value CameraTest::Player(int number, double x, double y) {
    global[g::playerpad][number] = 70;   // no device: a test gives one where it presses
    global[g::playeruid][number] = global[g::g_rpc_net_local_uid];
    Value id = b::instance_create_layer(x, y, "instances", o::obj_player);
    global[g::player][number] = id;
    TSL_WITH(id) { s::scr_init_player(global[g::playerpad][number], 1, number); }
    return id;
}

int CameraTest::Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Resuming one character on counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void CameraTest::Finish() {
    delete frame;
    frame = nullptr;
    game->Finish();
    // The new harness is not started, so Begin must run again.
    game = std::make_unique<GameHarness>();
}

void CameraTest::TearDown() {
    delete frame;
    frame = nullptr;
}

}  // namespace camera_test
