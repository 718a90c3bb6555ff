/*
 * Wraps the player room's start and end with a call spy, and makes what wreck tests act on: solid
 * sprites, cars, free wheels and a session shared with a second machine. Begin must come first,
 * since the helpers work on the running game.
 */
#include "wreck_room.h"

namespace players_test {

void WreckRoom::Begin(uint32_t seed, std::vector<std::string> spied, std::map<std::string, CallRecorder::StandIn> standIns) {
    PlayerRoom::Begin(seed);
    // Made after the room is up, so start-up calls are not recorded.
    spy = new CallRecorder(std::move(spied), std::move(standIns));
}

void WreckRoom::TearDown() {
    // Writes globals, so it must run before the room's TearDown.
    Offline();
    delete spy;
    spy = nullptr;
    PlayerRoom::TearDown();
}

int WreckRoom::SolidSprite(int w, int h) {
    std::vector<uint32_t> pixels((size_t)w * (size_t)h, 0xff3080c0u);
    int index = Sprite_CreateNew();
    BitmapLoader loader(pixels.data(), w, h);
    IBitmap* image = loader.GetFrame(0);
    Sprite_Get(index)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
    delete image;
    b::sprite_collision_mask(index, false, 0, 0, 0, 0, 0, 0, 0);
    return index;
}

Value WreckRoom::Car(double x, double y, int number, double pad) {
    return Join(number, x, y, 1, (int)pad);
}

Value WreckRoom::Wheel(double x, double y) {
    CInstance* inst = Command_CreateInstance((float)x, (float)y, o::obj_wheel1.index);
    Value id = inst->id;
    Value fixture = CallBuiltin("physics_fixture_create");
    CallBuiltin("physics_fixture_set_circle_shape", fixture, 16);
    CallBuiltin("physics_fixture_set_density", fixture, 1);
    TSL_WITH(id) { CallBuiltin("physics_fixture_bind", fixture, id); }
    // Binding copied the shape to the wheel, so the fixture can go.
    CallBuiltin("physics_fixture_delete", fixture);
    return id;
}

void WreckRoom::Online() {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 10;
    for (int p = 0; p < 4; ++p) global[g::playeruid][p] = p == 2 ? 20 : 10;
    global[g::g_rpc_sender] = 20;
}

void WreckRoom::Offline() {
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_sender] = 10;
}

}  // namespace players_test
