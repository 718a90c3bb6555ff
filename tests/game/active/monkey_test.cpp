// The concrete monkey put down from player 0's HUD in a party build phase over the tools' terrain
// strip: when it goes, what its builder's machine sends, and what the three bodies do to every
// monkey of that builder.
#include "game/tools/tools_room.h"

namespace active_test {
namespace {

using namespace tsl;

constexpr double kMonkeyX = 2000;

class Monkey : public tools_test::ToolsRoom {
protected:
    void SetUp() override {
        ToolsRoom::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Copter(0, 400, 300);
    }
    // A monkey of player 0 at (x, y), held there (its body inactive) so that its step sees it
    // where it was put.
    Value Held(double x, double y) {
        Value m = Put(0, 9, 0, x, y);
        EXPECT_TRUE(Exists(m));
        at(m)[v::phy_active] = 0;
        at(m)[v::phy_position_x] = x;
        at(m)[v::phy_position_y] = y;
        at(m)[v::x] = x;
        at(m)[v::y] = y;
        return m;
    }
    static void StepOf(const Value& id) { Perform(id, k::ev_step, k::ev_step_normal); }
};

// Gone only past 200 px below the room, and in the first step of a race.
TEST_F(Monkey, GoesBelowTheRoomOrWhenTheRaceStarts) {
    Value m = Held(kMonkeyX, 300);
    EXPECT_EQ(Value(at(m)[v::builder]), Value(0));
    const double bottom = Value(global[g::room_height]).Real() + 200;
    at(m)[v::y] = bottom;
    StepOf(m);
    EXPECT_TRUE(Exists(m)) << "at room_height + 200";
    at(m)[v::y] = bottom + 1;
    StepOf(m);
    EXPECT_FALSE(Exists(m)) << "a pixel lower";

    Value racer = Held(kMonkeyX, 300);
    o::obj_control[v::race] = 1;
    game.Step(1);
    EXPECT_FALSE(Exists(racer));
}

// Resting on a glitch block its builder's machine breaks it, every step while it rests there; a
// machine that does not control the builder sends nothing.
TEST_F(Monkey, OnAGlitchItsBuildersMachineBreaksIt) {
    Value glitch = b::instance_create_layer(kMonkeyX, 300, "instances", o::obj_glitch);
    Value m = Held(kMonkeyX, 300);
    sends->calls.clear();
    StepOf(m);
    StepOf(m);
    auto sent = Sent(si::__lf_obj_concrete_monkey_step_3);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args, (std::vector<Value>{0, at(glitch)[v::xstart], at(glitch)[v::ystart]}));
    EXPECT_EQ(Value(at(glitch)[v::des]), Value(1)) << "broken here too";

    sends->calls.clear();
    global[g::g_rpc_net_is_active] = 1;   // online, player 0 another machine's
    global[g::playeruid][0] = 12345;
    StepOf(m);
    at(m)[v::destructprev] = o::obj_destruct_mountain.index;
    at(m)[v::y] = 1100;
    StepOf(m);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_TRUE(Sent(si::__lf_obj_concrete_monkey_step_3).empty()) << "a remote builder's monkey";
    EXPECT_TRUE(Sent(si::__lf_obj_concrete_monkey_step_4).empty()) << "a remote builder's monkey";
    EXPECT_EQ(Value(at(m)[v::destructprev]), Value(o::obj_destruct_mountain.index));
}

// A terrain contact call carves its hole and sets the terrain on every monkey of the builder (two
// monkeys: a particle each); once its monkey is 300 px clear of that terrain the builder's machine
// has it rebuilt, once.
TEST_F(Monkey, ItCarvesTerrainAndHasItRebuiltOnceClear) {
    Value m = Held(kMonkeyX, 1100);
    Value other = Held(kMonkeyX + 300, 1100);
    const double hx = 1500, hy = 640;
    ASSERT_TRUE(Solid(hx, hy));
    {
        CallRecorder particles({"part_particles_create"});
        s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(0, hx, hy, o::obj_destruct_mountain.index);
        EXPECT_EQ(particles.calls.size(), 2u);
        for (const RecordedCall& c : particles.calls) {
            EXPECT_LE(std::abs(c.Arg(1) - hx), 24);
            EXPECT_LE(std::abs(c.Arg(2) - hy), 24);
        }
    }
    EXPECT_FALSE(Solid(hx, hy));
    EXPECT_TRUE(Solid(hx - 150, hy)) << "a hole of 120";
    for (const Value& id : {m, other}) EXPECT_EQ(Value(at(id)[v::destructprev]), Value(o::obj_destruct_mountain.index));

    sends->calls.clear();
    at(m)[v::y] = 900;   // 204 px below the strip
    StepOf(m);
    EXPECT_TRUE(Sent(si::__lf_obj_concrete_monkey_step_4).empty()) << "still near the terrain";
    at(m)[v::y] = 1100;
    StepOf(m);
    StepOf(m);
    auto sent = Sent(si::__lf_obj_concrete_monkey_step_4);
    ASSERT_EQ(sent.size(), 1u) << "once, its bookkeeping cleared at once";
    EXPECT_EQ(sent[0].args, (std::vector<Value>{0}));
    EXPECT_EQ(Value(at(strip)[v::sculpted]), Value(1));
    for (const Value& id : {m, other}) EXPECT_EQ(Value(at(id)[v::destructprev]), Value(-4));
}

// A misfit changes nothing and is warned of once: a builder out of range or not a whole number,
// a terrain that is no terrain, arguments that are no numbers, and online a builder the sender
// does not own.
TEST_F(Monkey, TheBodiesRefuseMisfits) {
    Value m = Held(kMonkeyX, 1100);
    const double hx = 1500, hy = 640;
    const double mountain = o::obj_destruct_mountain.index;
    std::string warned = harness::CaptureConsole([&] {
        s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(4, hx, hy, mountain);
        s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(0.5, hx, hy, mountain);
        s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(0, hx, hy, o::obj_platform_6x1.index);
        s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(0, "1500", hy, mountain);
        s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(0, hx, hy);
        s::__lf_obj_concrete_monkey_step_3(-5, 0, 0);
        s::__lf_obj_concrete_monkey_step_3(0, std::nan(""), 0);
        s::__lf_obj_concrete_monkey_step_4("0");
        s::__lf_obj_concrete_monkey_step_4();
    });
    EXPECT_EQ(harness::CountOf(warned, "[RPC:Warn] "), 9) << warned;
    EXPECT_TRUE(Solid(hx, hy));
    EXPECT_EQ(Value(at(m)[v::destructprev]), Value(-4));

    // Online, a call for player 0 from a peer that does not own it.
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_sender] = 777;
    warned = harness::CaptureConsole(
        [&] { s::__lf_obj_concrete_monkey_collision_obj_destruct_parent_(0, hx, hy, mountain); });
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(harness::CountOf(warned, "[RPC:Warn] "), 1) << warned;
    EXPECT_TRUE(Solid(hx, hy));
}

}  // namespace
}  // namespace active_test
