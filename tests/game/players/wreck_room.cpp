#include "wreck_room.h"

namespace players_test {

void WreckRoom::Begin(uint32_t seed, std::vector<std::string> spied, std::map<std::string, CallRecorder::StandIn> standIns) {
    game.Seed(seed);
    ASSERT_TRUE(game.Start()) << game.Error();
    for (int k = 0; k < 30 && game.Global(g::room) != Value(1); ++k) game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(1));
    game.Step(1);
    {
        Frame enter("test", nullptr, nullptr);
        global[g::room] = 7;  // the empty room
    }
    for (int k = 0; k < 5 && game.Global(g::room) != Value(7); ++k) game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(7));
    frame = new Frame("test", nullptr, nullptr);
    for (int k = 0; k < 8; ++k) b::instance_create_layer(288 * k, 1200, "instances", o::obj_platform_6x1);
    game.Step(1);
    spy = new CallRecorder(std::move(spied), std::move(standIns));
}

void WreckRoom::TearDown() {
    Offline();
    delete spy;
    spy = nullptr;
    delete frame;
    frame = nullptr;
}

Value WreckRoom::CallBuiltin(const char* name, const Value& self, std::vector<Value> args) {
    const RFunction* entry = nullptr;
    BuiltinFunction fn = nullptr;
    int argc = 0;
    Function_GetInfo(Code_FindFunctionId(name), &entry, &fn, &argc);
    Value result;
    if (!fn) {
        ADD_FAILURE() << "no builtin " << name;
        return result;
    }
    std::vector<RValue> raw;
    for (const Value& a : args) raw.push_back(a.v);
    CInstance* inst = Instance_FindById(IndexOf(self));
    fn(result.v, inst, inst, (int)raw.size(), raw.data());
    return result;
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

namespace {

void Body(const Value& id, const char* shape, std::vector<Value> size) {
    Value fixture = WreckRoom::CallBuiltin("physics_fixture_create", -4, {});
    size.insert(size.begin(), fixture);
    WreckRoom::CallBuiltin(shape, -4, size);
    WreckRoom::CallBuiltin("physics_fixture_set_density", -4, {fixture, 1});
    WreckRoom::CallBuiltin("physics_fixture_bind", id, {fixture, id});
    WreckRoom::CallBuiltin("physics_fixture_delete", -4, {fixture});
}

}  // namespace

Value WreckRoom::Car(double x, double y, int number, double pad) {
    CInstance* inst = Command_CreateInstance((float)x, (float)y, o::obj_player.index);
    Value id = inst->id;
    auto car = at(id);
    car[v::sprite_index] = 572;  // 48 x 48, centred
    Body(id, "physics_fixture_set_box_shape", {24, 24});
    car[v::playernr] = number;
    car[v::pad] = pad;
    car[v::playerstate] = 1;
    car[v::is_remote] = 0;
    car[v::holdvisual] = 0;
    car[v::hp] = 100;
    car[v::criticalhp] = 100;
    car[v::fire] = 0;
    car[v::cartype] = global[g::playercartype][number];
    for (VarId var : {v::station, v::drive1, v::brake, v::brake1, v::bang, v::bang2, v::flatsnd, v::roofcol, v::frcol,
                      v::wheel, v::wheel2, v::tankcanon, v::startselecter, v::walksound, v::emitter})
        car[var] = -4;
    for (VarId var : {v::bangsound, v::sound_ah, v::leavingcar, v::swap, v::tank, v::tankmagic, v::love, v::lovemagic,
                      v::turnend, v::started, v::braking, v::jump})
        car[var] = 0;
    car[v::tempcartype] = global[g::playercartype][number];
    global[g::player][number] = id;
    return id;
}

Value WreckRoom::Wheel(double x, double y) {
    CInstance* inst = Command_CreateInstance((float)x, (float)y, o::obj_wheel1.index);
    Value id = inst->id;
    Body(id, "physics_fixture_set_circle_shape", {16});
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
