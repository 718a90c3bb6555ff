// The shop spawner: where its bags go, when it makes one, and its body on every peer, with only
// the server's call making bags in a session.
#include <cmath>

#include "harness/console_capture.h"
#include "panel_room.h"

namespace shop_test {
namespace {

constexpr int kMake = 560;

class Spawner : public PanelRoom {
protected:
    static Value MakeSpawner(double x, double y) {
        return b::instance_create_layer(x, y, "instances", o::obj_shop_spawner);
    }
    // Runs the spawner's alarm 0 now, as the runtime runs it.
    static void Fire(const Value& spawner) { Perform(spawner, 2, 0); }
    static int Bags() { return Value(b::instance_number(o::obj_shoppingbag)).Int(); }
};

TEST_F(Spawner, CreationLeavesItIdle) {
    Value spawner = MakeSpawner(100, 200);
    EXPECT_EQ(Var(spawner, v::bagx), Value(-1000));
    EXPECT_EQ(Var(spawner, v::bagy), Value(-1000));
    EXPECT_EQ(Var(spawner, v::shopbag), Value(-4));
    EXPECT_EQ(Value(at(spawner)[v::alarm][0]), Value(-1));
}

// The place is a whole number in the middle half of each side, both ends included: the bounds are
// cut to whole numbers before the draw.
TEST_F(Spawner, TheBagGoesInTheMiddleHalfOfTheRoom) {
    struct Case {
        double width, height;
        double lowX, highX, lowY, highY;
    };
    const Case cases[] = {{1000, 2160, 250, 750, 540, 1620}, {1366, 767, 341, 1024, 191, 575}};
    Value spawner = MakeSpawner(100, 200);
    for (const Case& c : cases) {
        global[g::room_width] = c.width;
        global[g::room_height] = c.height;
        CallRecorder draws({"irandom_range"});
        Fire(spawner);
        std::vector<RecordedCall> r = draws.Of("irandom_range");
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].args, (std::vector<Value>{c.lowX, c.highX}));
        EXPECT_EQ(r[1].args, (std::vector<Value>{c.lowY, c.highY}));
        EXPECT_EQ(r[2].args, (std::vector<Value>{3, 6}));
        Value bag = Var(spawner, v::shopbag);
        ASSERT_TRUE(Exists(bag));
        EXPECT_EQ(Var(bag, v::xstart), Var(spawner, v::bagx));
        EXPECT_EQ(Var(bag, v::ystart), Var(spawner, v::bagy));
        EXPECT_EQ(Var(bag, v::creator), spawner);
        double x = Var(spawner, v::bagx).Real();
        EXPECT_GE(x, c.lowX);
        EXPECT_LE(x, c.highX);
        b::instance_destroy(bag);
    }
    global[g::room_width] = 3840;
    global[g::room_height] = 2160;
}

// The alarm re-arms itself every 3 to 6 seconds; it makes a bag only in the build phase and only
// once the last one is gone; offline the game is the server and makes it locally.
TEST_F(Spawner, OneBagAtATimeAndOnlyWhileBuilding) {
    game.WaitForAudioGroups();
    Value spawner = MakeSpawner(100, 200);
    o::obj_control[v::build] = 0;
    Fire(spawner);
    EXPECT_EQ(Bags(), 0);
    EXPECT_TRUE(sends->calls.empty());
    double alarm = Value(at(spawner)[v::alarm][0]).Real();
    EXPECT_TRUE(alarm == 90 || alarm == 120 || alarm == 150 || alarm == 180) << alarm;

    o::obj_control[v::build] = 1;
    CallRecorder sound({"audio_play_sound"});
    Fire(spawner);
    ASSERT_EQ(Bags(), 1);
    ASSERT_EQ(sends->Of(kMake).size(), 1u);
    EXPECT_EQ(sends->Of(kMake)[0].args,
              (std::vector<Value>{100, 200, Var(spawner, v::bagx), Var(spawner, v::bagy)}));
    int made = 0;
    for (const RecordedCall& c : sound.Of("audio_play_sound")) made += c.Arg(0) == 155;
    EXPECT_EQ(made, 1);
    Fire(spawner);
    EXPECT_EQ(Bags(), 1) << "the last bag is still there";
    b::instance_destroy(Var(spawner, v::shopbag));
    Fire(spawner);
    EXPECT_EQ(Bags(), 1);
    EXPECT_EQ(sends->Of(kMake).size(), 2u);
}

// Two spawners each keep their own bag; the body reaches only the spawner at the sent start.
TEST_F(Spawner, TwoSpawnersTwoBags) {
    Value a = MakeSpawner(100, 200), c = MakeSpawner(300, 200);
    Fire(a);
    Fire(c);
    ASSERT_EQ(Bags(), 2);
    EXPECT_NE(Var(a, v::shopbag), Var(c, v::shopbag));
    EXPECT_EQ(Var(Var(a, v::shopbag), v::creator), a);
    EXPECT_EQ(Var(Var(c, v::shopbag), v::creator), c);
    s::__lf_obj_shop_spawner_alarm0_(999, 200, 1500, 800);
    EXPECT_EQ(Bags(), 2) << "no spawner starts there";
}

// A client draws a place but sends nothing; in a session a bag call from anyone but the server is
// ignored with a warning, as are misfits.
TEST_F(Spawner, OnlyTheServerPlacesBags) {
    Value spawner = MakeSpawner(100, 200);
    global[g::g_rpc_net_is_server] = 0;
    Fire(spawner);
    EXPECT_NE(Var(spawner, v::bagx), Value(-1000));
    EXPECT_TRUE(sends->calls.empty());
    EXPECT_EQ(Bags(), 0);
    global[g::g_rpc_net_is_server] = 1;

    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_server_uid] = 5;
    global[g::g_rpc_sender] = 6;
    std::string said = harness::CaptureConsole([&] { s::__lf_obj_shop_spawner_alarm0_(100, 200, 1500, 800); });
    EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 1) << said;
    EXPECT_EQ(Bags(), 0);
    global[g::g_rpc_sender] = 5;
    s::__lf_obj_shop_spawner_alarm0_(100, 200, 1500, 800);
    EXPECT_EQ(Bags(), 1);
    global[g::g_rpc_net_is_active] = 0;

    const std::vector<Value> misfits[] = {{}, {100, 200, 1500}, {100, 200, "1500", 800}, {100, 200, INFINITY, 800}};
    for (const std::vector<Value>& a : misfits) {
        std::string warned = harness::CaptureConsole([&] {
            if (a.empty()) CallScriptIndex(kMake);
            else if (a.size() == 3) CallScriptIndex(kMake, a[0], a[1], a[2]);
            else CallScriptIndex(kMake, a[0], a[1], a[2], a[3]);
        });
        EXPECT_EQ(harness::CountOf(warned, "[RPC:Warn] "), 1) << warned;
    }
    EXPECT_EQ(Bags(), 1);
}

}  // namespace
}  // namespace shop_test
