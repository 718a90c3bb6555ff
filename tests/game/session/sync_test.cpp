// The moving objects' round sync and the loose props' sync near the players, on the packed game in
// the players' empty room: the calls the walk and the players send, read back from the send
// buffer, and what each received body writes, through its own call as the dispatch makes it.
#include <cmath>
#include <functional>

#include "game/players/player_room.h"
#include "harness/call_builtin.h"
#include "harness/console_capture.h"

namespace session_test {
namespace {

using namespace tsl;
using players_test::SentCall;

class Sync : public players_test::PlayerRoom {
protected:
    // An instance with a dynamic 48 x 48 box of its own in place of any body it came with.
    static Value Prop(ObjectId object, double x, double y) {
        Value id = b::instance_create_layer(x, y, "instances", object);
        if (!is_undefined(Value(at(id)[v::phy_active]))) harness::CallBuiltinOn("physics_remove_fixture", id, {id, 0});
        Value fixture = harness::CallBuiltinOn("physics_fixture_create", -4, {});
        harness::CallBuiltinOn("physics_fixture_set_box_shape", -4, {fixture, 24, 24});
        harness::CallBuiltinOn("physics_fixture_set_density", -4, {fixture, 1});
        harness::CallBuiltinOn("physics_fixture_bind", id, {fixture, id});
        harness::CallBuiltinOn("physics_fixture_delete", -4, {fixture});
        return id;
    }
    // The instance a `with` over the object visits first.
    static Value First(ObjectId object) {
        Value found = -4;
        TSL_WITH(object) {
            found = target::self[v::id];
            break;
        }
        return found;
    }
    static double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }
    static int Warnings(const std::function<void()>& call) {
        return harness::CountOf(harness::CaptureConsole(call), "[RPC:Warn] ");
    }
};

// The walk sends one call per instance in the order of its table, each with its own argument count
// and the values read from the instance; the flags travel as booleans and the glove sends alarm 1.
TEST_F(Sync, TheWalkSendsEveryObjectInItsOrder) {
    s::scr_sync_dynamic_objects();
    EXPECT_TRUE(sends->calls.empty()) << "a level without hazards or props sends nothing";

    Value bbq = Prop(o::obj_bbq, 900, 700), mine = Prop(o::obj_landmine, 1100, 700);
    Value glove = b::instance_create_layer(1300, 700, "instances", o::obj_boxglove);
    at(glove)[v::alarm][0] = 5;
    at(glove)[v::alarm][1] = 17;
    Value hammer = b::instance_create_layer(1500, 700, "instances", o::obj_hammer);
    at(hammer)[v::coll] = 1;
    at(hammer)[v::flip] = -1;
    at(hammer)[v::alarm][0] = 9;
    Value rotator = b::instance_create_layer(1700, 700, "instances", o::obj_rotator);
    at(rotator)[v::rot] = 270;
    at(rotator)[v::dir] = 180;
    at(rotator)[v::turns] = 1;
    at(rotator)[v::alarm][0] = 40;
    Value plane = b::instance_create_layer(1900, 500, "instances", o::obj_plane);
    at(plane)[v::right] = 0.7;
    sends->calls.clear();
    s::scr_sync_dynamic_objects();

    const std::vector<int> order = {570, 774, 821, 823, 775, 775};
    ASSERT_EQ(sends->Bodies(), order);
    const std::vector<SentCall>& c = sends->calls;
    ASSERT_EQ(c[0].args.size(), 8u);
    EXPECT_EQ(c[0].args[0], Value(o::obj_plane.index));
    EXPECT_EQ(c[0].args[1], Value(1900));
    EXPECT_EQ(c[0].args[7], Value(1)) << "right 0.7 goes as true (a boolean reads back as 1)";
    Value anchor = at(plane)[v::anchor];
    EXPECT_EQ(c[0].args[5], at(anchor)[v::phy_position_x]);
    EXPECT_EQ(c[1].args, (std::vector<Value>{1700, 700, 270, 180, 1, 40}));
    EXPECT_EQ(c[2].args, (std::vector<Value>{1500, 700, 1, -1, 9}));
    EXPECT_EQ(c[3].args, (std::vector<Value>{1300, 700, 17}));
    ASSERT_EQ(c[4].args.size(), 6u);
    EXPECT_EQ(c[4].args[0], Value(o::obj_landmine.index)) << "the last entry of the prop list first";
    EXPECT_EQ(c[5].args[0], Value(o::obj_bbq.index));
    EXPECT_EQ(c[5].args[3], at(bbq)[v::phy_position_x]);
    (void)mine;
}

// Every hammer has its swing state from its own Create, before its first swing: the walk sends
// each, in order, and goes on to the rest.
TEST_F(Sync, EveryHammerIsInTheWalkFromItsCreate) {
    b::instance_create_layer(1500, 700, "instances", o::obj_hammer);
    Value swung = b::instance_create_layer(1600, 700, "instances", o::obj_hammer);
    at(swung)[v::flip] = -1;
    Prop(o::obj_football, 900, 700);
    sends->calls.clear();
    s::scr_sync_dynamic_objects();
    ASSERT_EQ(sends->Bodies(), (std::vector<int>{821, 821, 775}));
    EXPECT_EQ(sends->calls[0].args, (std::vector<Value>{1600, 700, 0, -1, -1}));
    // The movable parts' parent leaves `flip` 0; the placer or the level loader gives the swing.
    EXPECT_EQ(sends->calls[1].args, (std::vector<Value>{1500, 700, 0, 0, -1}));
}

// The rocket and elevator walk steps: five values each, `down` converted to a boolean.
TEST_F(Sync, TheVerticalHazardsCarryDownAsABoolean) {
    Value rocket = b::instance_create_layer(900, 700, "instances", o::obj_rocket);
    Value elevator = b::instance_create_layer(1500, 700, "instances", o::obj_elevator);
    at(rocket)[v::down] = 0.7;
    at(elevator)[v::down] = 0.3;
    sends->calls.clear();
    s::scr_sync_dynamic_objects();
    ASSERT_EQ(sends->Bodies(), (std::vector<int>{571, 573}));
    ASSERT_EQ(sends->calls[0].args.size(), 5u);
    EXPECT_EQ(sends->calls[0].args[4], Value(1));
    EXPECT_EQ(sends->calls[1].args[4], Value(0));
}

// 570 moves every match and its anchor, `right` true leaves `left` 0; the rocket's anchor ends at
// the rocket's place; the elevator's shaft keeps its place; the first match only for the others.
TEST_F(Sync, TheSlidingAndVerticalBodiesWriteTheirMatches) {
    Value a = b::instance_create_layer(1900, 500, "instances", o::obj_plane);
    Value twin = b::instance_create_layer(1900, 500, "instances", o::obj_plane);
    s::__lf_scr_sync_dynamic_objects_(o::obj_plane.index, 1900, 500, 2000, 450, 1990, 460, true);
    for (const Value& p : {a, twin}) {
        EXPECT_NEAR(Real(p, v::phy_position_x), 2000, 1e-3);
        EXPECT_NEAR(Real(p, v::phy_position_y), 450, 1e-3);
        EXPECT_NEAR(Real(at(p)[v::anchor], v::phy_position_x), 1990, 1e-3);
        EXPECT_EQ(at(p)[v::left], Value(0));
        EXPECT_TRUE(static_cast<bool>(Value(at(p)[v::right])));
    }
    s::__lf_scr_sync_dynamic_objects_(o::obj_plane.index, 1900, 500, 2000, 450, 1990, 460, false);
    EXPECT_EQ(at(a)[v::left], Value(1));
    // With its anchor gone here the plane still takes its own place.
    b::instance_destroy(at(a)[v::anchor]);
    s::__lf_scr_sync_dynamic_objects_(o::obj_plane.index, 1900, 500, 2100, 450, 1990, 460, false);
    EXPECT_NEAR(Real(a, v::phy_position_x), 2100, 1e-3);

    Value rocket = b::instance_create_layer(900, 700, "instances", o::obj_rocket);
    Value rocket2 = b::instance_create_layer(900, 700, "instances", o::obj_rocket);
    double before = Real(rocket2, v::phy_position_y);
    s::__lf_scr_sync_dynamic_objects_1(900, 700, 905, 600, true);
    Value first = First(o::obj_rocket), second = Same(first, rocket) ? rocket2 : rocket;
    EXPECT_NEAR(Real(first, v::phy_position_y), 600, 1e-3);
    EXPECT_NEAR(Real(at(first)[v::anchor], v::phy_position_x), 905, 1e-3);
    EXPECT_NEAR(Real(at(first)[v::anchor], v::phy_position_y), 600, 1e-3);
    EXPECT_EQ(at(first)[v::up], Value(0));
    EXPECT_NEAR(Real(second, v::phy_position_y), before, 1e-3) << "the first match only";

    // The shaft makes its elevator.
    Value shaft = b::instance_create_layer(1500, 900, "instances", o::obj_elevator_shaft);
    Value elevator = First(o::obj_elevator);
    const double shaftX = Real(shaft, v::x), shaftY = Real(shaft, v::y);
    s::__lf_scr_sync_dynamic_objects_sync_elevator(1500, 900, 1500, 820, false);
    EXPECT_NEAR(Real(elevator, v::phy_position_y), 820, 1e-3);
    EXPECT_EQ(at(elevator)[v::up], Value(1));
    EXPECT_FALSE(static_cast<bool>(Value(at(elevator)[v::down])));
    EXPECT_EQ(Real(shaft, v::x), shaftX) << "the shaft is untouched";
    EXPECT_EQ(Real(shaft, v::y), shaftY);
}

// The hazards' bodies: the start within the tolerance, the first match only, an alarm of -1 stops
// it, the glove writes alarm 1, the props' body moves every match and keeps their velocities.
TEST_F(Sync, TheHazardBodiesStoreWhatCame) {
    Value rotator = b::instance_create_layer(1700, 700, "instances", o::obj_rotator);
    Value rotator2 = b::instance_create_layer(1700, 700, "instances", o::obj_rotator);
    Value first = First(o::obj_rotator), second = Same(first, rotator) ? rotator2 : rotator;
    s::__lf_scr_sync_dynamic_objects_sync_rotator1(1700.000009, 700, 270, 180, 1, 40);
    EXPECT_EQ(at(first)[v::rot], Value(270)) << "0.000009 off matches";
    EXPECT_EQ(at(first)[v::dir], Value(180));
    EXPECT_EQ(at(first)[v::turns], Value(1));
    EXPECT_EQ(at(first)[v::alarm][0], Value(40));
    EXPECT_EQ(at(second)[v::rot], Value(0)) << "the first match only";
    s::__lf_scr_sync_dynamic_objects_sync_rotator1(1700.00002, 700, 360, 270, 1, 40);
    EXPECT_EQ(at(first)[v::rot], Value(270)) << "0.00002 off does not match";
    s::__lf_scr_sync_dynamic_objects_sync_rotator1(1700, 700, 270, 180, 1, -1);
    EXPECT_EQ(at(first)[v::alarm][0], Value(-1));

    Value hammer = b::instance_create_layer(1500, 700, "instances", o::obj_hammer);
    s::__lf_scr_sync_dynamic_objects_sync_hammer(1500, 700, 1, -1, 12);
    EXPECT_EQ(at(hammer)[v::coll], Value(1));
    EXPECT_EQ(at(hammer)[v::flip], Value(-1));
    EXPECT_EQ(at(hammer)[v::alarm][0], Value(12));
    Value cross = b::instance_create_layer(1300, 500, "instances", o::obj_cross);
    s::__lf_scr_sync_dynamic_objects_sync_cross(1300, 500, -1, 33);
    EXPECT_EQ(at(cross)[v::flip], Value(-1));
    EXPECT_EQ(at(cross)[v::alarm][0], Value(33));
    Value glove = b::instance_create_layer(1100, 500, "instances", o::obj_boxglove);
    at(glove)[v::alarm][0] = 7;
    s::__lf_scr_sync_dynamic_objects_sync_boxglove(1100, 500, 21);
    EXPECT_EQ(at(glove)[v::alarm][1], Value(21));
    EXPECT_EQ(at(glove)[v::alarm][0], Value(7));

    Value fish = Prop(o::obj_fish, 900, 500), fish2 = Prop(o::obj_fish, 900, 500);
    at(fish)[v::phy_speed_x] = 3;
    double speed = Real(fish, v::phy_speed_x);
    s::__lf_scr_sync_dynamic_objects_4(397.9, 900, 500, 950, 480, 30);
    for (const Value& f : {fish, fish2}) {
        EXPECT_NEAR(Real(f, v::phy_position_x), 950, 1e-3) << "397.9 names object 397, every match";
        EXPECT_NEAR(Real(f, v::phy_rotation), 30, 1e-3);
    }
    EXPECT_NEAR(Real(fish, v::phy_speed_x), speed, 1e-6) << "the velocity stays";
    s::__lf_scr_sync_dynamic_objects_4(397.0, 900, 500, 960, 480, 30);
    EXPECT_NEAR(Real(fish, v::phy_position_x), 960, 1e-3);
}

// 773 writes the shark's state; `down` true gives `up` 0 whatever the sender's `up`.
TEST_F(Sync, TheSharkTakesDownAndItsNegation) {
    Value shark = Prop(o::obj_destruct_shark, 1200, 900);
    s::__lf_scr_sync_dynamic_objects_sync_shark(1200, 900, 1210, 850, true, -3, 0.2, 7.5, 1, 25, 1);
    EXPECT_NEAR(Real(shark, v::phy_position_y), 850, 1e-3);
    EXPECT_EQ(at(shark)[v::up], Value(0));
    EXPECT_TRUE(is_bool(Value(at(shark)[v::down])) && static_cast<bool>(Value(at(shark)[v::down])));
    EXPECT_EQ(at(shark)[v::spd], Value(-3));
    EXPECT_EQ(at(shark)[v::grav], Value(0.2));
    EXPECT_EQ(at(shark)[v::sspd], Value(7.5));
    EXPECT_EQ(at(shark)[v::go], Value(1));
    EXPECT_EQ(at(shark)[v::alarm][0], Value(25));
    EXPECT_EQ(at(shark)[v::dash], Value(1));
}

// A misfit (one argument short or too many, a NaN or an infinity, a text for a number, an object
// the sync does not name) writes nothing and gives one warning.
TEST_F(Sync, MisfitsWriteNothingWithOneWarning) {
    Value plane = b::instance_create_layer(1900, 500, "instances", o::obj_plane);
    Value rotator = b::instance_create_layer(1700, 700, "instances", o::obj_rotator);
    Value hammer = b::instance_create_layer(1500, 700, "instances", o::obj_hammer);
    at(hammer)[v::coll] = 0;
    at(hammer)[v::flip] = 1;
    Value cross = b::instance_create_layer(1300, 500, "instances", o::obj_cross);
    at(cross)[v::alarm][0] = 5;
    Value glove = b::instance_create_layer(1100, 500, "instances", o::obj_boxglove);
    at(glove)[v::alarm][1] = 4;
    Value ball = Prop(o::obj_football, 900, 500);
    Value rocket = b::instance_create_layer(700, 900, "instances", o::obj_rocket);
    Value elevator = b::instance_create_layer(500, 900, "instances", o::obj_elevator);
    Value shark = Prop(o::obj_destruct_shark, 300, 900);
    at(shark)[v::spd] = 0;
    const double nan = NAN, inf = INFINITY;
    const double px = Real(plane, v::phy_position_x), bx = Real(ball, v::phy_position_x);
    const double rx = Real(rocket, v::phy_position_x), ex = Real(elevator, v::phy_position_x);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"570 short", [] { s::__lf_scr_sync_dynamic_objects_(328, 1900, 500, 1, 2, 3, 4); }},
        {"570 NaN", [&] { s::__lf_scr_sync_dynamic_objects_(328, 1900, 500, nan, 2, 3, 4, true); }},
        {"570 one too many", [] { s::__lf_scr_sync_dynamic_objects_(328, 1900, 500, 1, 2, 3, 4, true, 5); }},
        {"570 Infinity", [&] { s::__lf_scr_sync_dynamic_objects_(328, 1900, 500, inf, 2, 3, 4, true); }},
        {"570 -Infinity", [&] { s::__lf_scr_sync_dynamic_objects_(328, 1900, 500, 1, -inf, 3, 4, true); }},
        {"570 object 98", [] { s::__lf_scr_sync_dynamic_objects_(98, 1900, 500, 1, 2, 3, 4, true); }},
        {"570 text", [] { s::__lf_scr_sync_dynamic_objects_(328, "1900", 500, 1, 2, 3, 4, true); }},
        {"571 short", [] { s::__lf_scr_sync_dynamic_objects_1(700, 900, 1, 2); }},
        {"571 text flag", [] { s::__lf_scr_sync_dynamic_objects_1(700, 900, 1, 2, "yes"); }},
        {"573 NaN", [&] { s::__lf_scr_sync_dynamic_objects_sync_elevator(500, 900, nan, 2, true); }},
        {"573 short", [] { s::__lf_scr_sync_dynamic_objects_sync_elevator(500, 900, 1, 2); }},
        {"773 short", [] { s::__lf_scr_sync_dynamic_objects_sync_shark(300, 900, 1, 2, true, 5, 0, 7, 1, 3); }},
        {"773 text", [] { s::__lf_scr_sync_dynamic_objects_sync_shark(300, 900, 1, 2, true, "5", 0, 7, 1, 3, 0); }},
        {"774 short", [] { s::__lf_scr_sync_dynamic_objects_sync_rotator1(1700, 700, 90, 90, 0); }},
        {"774 NaN", [&] { s::__lf_scr_sync_dynamic_objects_sync_rotator1(1700, 700, nan, 90, 0, 3); }},
        {"775 short", [] { s::__lf_scr_sync_dynamic_objects_4(375, 900, 500, 1, 2); }},
        {"775 object 98", [] { s::__lf_scr_sync_dynamic_objects_4(98, 900, 500, 1, 2, 3); }},
        {"775 one too many", [] { s::__lf_scr_sync_dynamic_objects_4(375, 900, 500, 1, 2, 3, 4); }},
        {"775 text", [] { s::__lf_scr_sync_dynamic_objects_4(375, 900, 500, "1", 2, 3); }},
        {"821 short", [] { s::__lf_scr_sync_dynamic_objects_sync_hammer(1500, 700, 1, -1); }},
        {"821 NaN", [&] { s::__lf_scr_sync_dynamic_objects_sync_hammer(1500, 700, 1, nan, 3); }},
        {"822 short", [] { s::__lf_scr_sync_dynamic_objects_sync_cross(1300, 500, -1); }},
        {"822 text", [] { s::__lf_scr_sync_dynamic_objects_sync_cross(1300, 500, "-1", 3); }},
        {"823 short", [] { s::__lf_scr_sync_dynamic_objects_sync_boxglove(1100, 500); }},
        {"823 NaN", [&] { s::__lf_scr_sync_dynamic_objects_sync_boxglove(1100, nan, 3); }},
        {"709 short", [] { s::__lf_scr_sync_loose_objects_(375, 900, 500, 1, 2, 3, 4); }},
        {"709 NaN", [&] { s::__lf_scr_sync_loose_objects_(375, 900, 500, 1, 2, 3, 4, nan); }},
        {"709 object 98", [] { s::__lf_scr_sync_loose_objects_(98, 900, 500, 1, 2, 3, 4, 5); }},
        {"709 text", [] { s::__lf_scr_sync_loose_objects_(375, 900, "500", 1, 2, 3, 4, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Warnings(c.call), 1);
        EXPECT_EQ(Real(plane, v::phy_position_x), px);
        EXPECT_EQ(Real(ball, v::phy_position_x), bx);
        EXPECT_EQ(Real(rocket, v::phy_position_x), rx);
        EXPECT_EQ(Real(elevator, v::phy_position_x), ex);
        EXPECT_EQ(at(rotator)[v::rot], Value(0));
        EXPECT_EQ(at(hammer)[v::flip], Value(1));
        EXPECT_EQ(at(cross)[v::alarm][0], Value(5));
        EXPECT_EQ(at(glove)[v::alarm][1], Value(4));
        EXPECT_EQ(at(shark)[v::spd], Value(0));
    }
}

// The loose props near a player: 600 px sent, 601 not; a fish only with `pathkill`; the props go
// last list entry first; the received call moves every prop at that start and nothing else.
class LooseProps : public Sync {
protected:
    // The calls of one run of the sender for `car`.
    std::vector<SentCall> Run(const Value& car, int force = 0) {
        sends->calls.clear();
        TSL_WITH(car) { s::scr_sync_loose_objects(force); }
        return sends->Of(709);
    }
    void Mode(const char* mode, bool server) {
        global[g::gamemode] = mode;
        global[g::g_rpc_net_is_server] = server;
    }
};

TEST_F(LooseProps, PropsWithinReachAreSentLastKindFirst) {
    Mode("alltogether", true);
    Value car = Join(0, 400, 1000);
    // The gap between the boxes: the car's right edge to the prop's left edge.
    const double right = Value(at(car)[v::bbox_right]).Real();
    auto at_gap = [&](ObjectId object, double gap) {
        Value probe = Prop(object, 0, 1000);
        const double half = Real(probe, v::x) - Value(at(probe)[v::bbox_left]).Real();
        b::instance_destroy(probe);
        return Prop(object, right + gap + half, 1000);
    };
    Value near = at_gap(o::obj_football, 600);
    Value far = at_gap(o::obj_oilbarrel, 601);
    Value gap;
    TSL_WITH(car) { gap = b::distance_to_object(near); }
    ASSERT_EQ(gap, Value(600));
    (void)far;
    Value mine = Prop(o::obj_landmine, 500, 1000);
    std::vector<SentCall> sent = Run(car);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args[0], Value(o::obj_landmine.index));
    ASSERT_EQ(sent[1].args.size(), 8u);
    EXPECT_EQ(sent[1].args[0], Value(o::obj_football.index));
    EXPECT_EQ(sent[1].args[1], at(near)[v::xstart]);
    EXPECT_EQ(sent[1].args[2], Value(1000));
    EXPECT_EQ(sent[1].args[3], at(near)[v::phy_position_x]);
    EXPECT_EQ(sent[1].args[6], at(near)[v::phy_speed_x]);

    Value fish = Prop(o::obj_fish, 600, 1000);
    at(fish)[v::pathkill] = 0;
    EXPECT_EQ(Run(car).size(), 2u) << "a fish without pathkill stays";
    at(fish)[v::pathkill] = 1;
    EXPECT_EQ(Run(car).size(), 3u);
    (void)mine;
}

// Who sends, by mode, room and flag: {mode, server, remote car, party room, force, sends}.
TEST_F(LooseProps, TheRightPeerSpeaksForEachPlayer) {
    Value car = Join(0, 400, 1000);
    Prop(o::obj_football, 500, 1000);
    struct Case {
        const char* mode;
        bool server, remote, party;
        int force;
        bool sends;
    } cases[] = {
        {"party", false, false, false, 0, true},      {"party", false, true, false, 0, false},
        {"party", true, false, false, 0, true},       {"party", true, true, false, 0, false},
        {"alltogether", false, false, false, 0, false}, {"alltogether", true, true, false, 0, true},
        {"party", false, false, false, 1, false},     {"party", true, true, false, 1, true},
        {"party", false, false, true, 0, false},      {"party", true, false, true, 0, true},
        {"party", true, true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " server " + std::to_string(c.server) + " remote " +
                     std::to_string(c.remote) + " party " + std::to_string(c.party) + " force " +
                     std::to_string(c.force));
        Mode(c.mode, c.server);
        at(car)[v::is_remote] = c.remote;
        global[g::partysetup_room][0] = c.party ? 7 : 1;
        EXPECT_EQ(Run(car, c.force).size(), c.sends ? 1u : 0u);
    }
}

TEST_F(LooseProps, TheReceivedCallMovesEveryPropAtThatStart) {
    Value a = Prop(o::obj_football, 900, 500), b2 = Prop(o::obj_football, 900, 500);
    Value other = Prop(o::obj_football, 1100, 500);
    Value car = Join(0, 800, 500);
    Mode("alltogether", true);
    std::vector<SentCall> sent = Run(car);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_NEAR(Real(a, v::phy_position_x), 900, 1e-3) << "the sender never applies its own call";
    s::__lf_scr_sync_loose_objects_(375, 900, 500, 950, 450, 45, 2, -1);
    for (const Value& p : {a, b2}) {
        EXPECT_NEAR(Real(p, v::phy_position_x), 950, 1e-3);
        EXPECT_NEAR(Real(p, v::phy_position_y), 450, 1e-3);
        EXPECT_NEAR(Real(p, v::phy_rotation), 45, 1e-3);
        EXPECT_NEAR(Real(p, v::phy_speed_x), 2, 1e-3);
        EXPECT_NEAR(Real(p, v::phy_speed_y), -1, 1e-3);
    }
    EXPECT_NEAR(Real(other, v::phy_position_x), 1100, 1e-3);
    EXPECT_EQ(Warnings([] { s::__lf_scr_sync_loose_objects_(375, 3000, 500, 950, 450, 45, 2, -1); }), 0)
        << "a missing prop: nothing, silently";

    // The props are found by kind and start from an index: one made or destroyed after a call is
    // found, or left, by the next.
    Value late = Prop(o::obj_football, 900, 500);
    b::instance_destroy(a);
    s::__lf_scr_sync_loose_objects_(375, 900, 500, 970, 430, 0, 0, 0);
    EXPECT_NEAR(Real(late, v::phy_position_x), 970, 1e-3);
    EXPECT_NEAR(Real(b2, v::phy_position_x), 970, 1e-3);
    Value shifted = Prop(o::obj_football, 900.000009, 500);
    s::__lf_scr_sync_loose_objects_(375, 900, 500, 980, 430, 0, 0, 0);
    EXPECT_NEAR(Real(shifted, v::phy_position_x), 980, 1e-3) << "a start 0.000009 off matches";
    b::instance_destroy(late);
    b::instance_destroy(b2);
    b::instance_destroy(shifted);
    Value barrel = Prop(o::obj_oilbarrel, 900, 500);
    s::__lf_scr_sync_loose_objects_(375, 900, 500, 990, 430, 0, 0, 0);
    EXPECT_NEAR(Real(barrel, v::phy_position_x), 900, 1e-3) << "a barrel at that start is no football";
}

// The party set-up room's parked car bodies: the server sends each one within reach of a player,
// hull and both wheels, and only in a party room of a session; a received call moves the body of
// that object and start and its wheels, from the server alone; a misfit writes nothing.
class ParkedCars : public Sync {
protected:
    void SetUp() override {
        Sync::SetUp();
        if (HasFatalFailure()) return;
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_is_server] = 1;
        global[g::g_rpc_net_local_uid] = 1;
        global[g::g_rpc_net_server_uid] = 1;
        global[g::partysetup_room][0] = global[g::room];
    }
    void TearDown() override {
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_net_is_server] = 1;
        Sync::TearDown();
    }
    std::vector<SentCall> Run() {
        sends->calls.clear();
        s::scr_sync_parked_cars();
        return sends->Of(si::__lf_scr_sync_parked_cars_);
    }
};

TEST_F(ParkedCars, TheServerSendsTheBodiesNearAPlayerAndTheOthersTakeThem) {
    Value body = b::instance_create_layer(900, 1000, "foreground", o::obj_cardummy_0);
    ASSERT_TRUE(static_cast<bool>(b::instance_exists(Value(at(body)[v::wheel]))));
    EXPECT_TRUE(Run().empty()) << "nobody near";
    Join(0, 700, 1000);
    std::vector<SentCall> sent = Run();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].args.size(), 21u);
    EXPECT_EQ(sent[0].args[0], Value(o::obj_cardummy_0.index));
    EXPECT_EQ(sent[0].args[1], Value(900));
    EXPECT_EQ(sent[0].args[2], Value(1000));
    EXPECT_EQ(sent[0].args[3], at(body)[v::phy_position_x]);
    EXPECT_EQ(sent[0].args[9], at(Value(at(body)[v::wheel]))[v::phy_position_x]);
    EXPECT_EQ(sent[0].args[15], at(Value(at(body)[v::wheel2]))[v::phy_position_x]);
    global[g::g_rpc_net_is_server] = 0;
    EXPECT_TRUE(Run().empty()) << "a client";
    global[g::g_rpc_net_is_server] = 1;
    global[g::partysetup_room][0] = -1;
    EXPECT_TRUE(Run().empty()) << "no party room";
    global[g::partysetup_room][0] = global[g::room];

    // A client takes the server's state, wheels and all; a stranger's changes nothing.
    global[g::g_rpc_net_is_server] = 0;
    global[g::g_rpc_net_local_uid] = 2;
    auto call = [](double sender, double x) {
        global[g::g_rpc_sender] = sender;
        s::__lf_scr_sync_parked_cars_(o::obj_cardummy_0.index, 900, 1000, x, 990, 10, 1, 0, 0, x - 28, 1008, 0, 1,
                                      0, 0, x + 28, 1008, 0, 1, 0, 0);
    };
    call(3, 1500);
    EXPECT_NEAR(Real(body, v::phy_position_x), Value(sent[0].args[3]).Real(), 1e-3) << "a stranger's call";
    call(1, 1500);
    EXPECT_NEAR(Real(body, v::phy_position_x), 1500, 1e-3);
    EXPECT_NEAR(Real(body, v::phy_rotation), 10, 1e-3);
    EXPECT_NEAR(Real(Value(at(body)[v::wheel]), v::phy_position_x), 1472, 1e-3);
    EXPECT_NEAR(Real(Value(at(body)[v::wheel2]), v::phy_position_x), 1528, 1e-3);

    struct Misfit {
        const char* what;
        std::function<void()> call;
    } misfits[] = {
        {"20 arguments", [] { s::__lf_scr_sync_parked_cars_(o::obj_cardummy_0.index, 900, 1000, 1, 2, 3, 4, 5, 6, 7, 8,
                                                            9, 10, 11, 12, 13, 14, 15, 16, 17); }},
        {"no car body", [] { s::__lf_scr_sync_parked_cars_(o::obj_football.index, 900, 1000, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                           10, 11, 12, 13, 14, 15, 16, 17, 18); }},
        {"a text", [] { s::__lf_scr_sync_parked_cars_(o::obj_cardummy_0.index, 900, "1000", 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                      10, 11, 12, 13, 14, 15, 16, 17, 18); }},
    };
    for (const Misfit& m : misfits) {
        EXPECT_EQ(Warnings(m.call), 1) << m.what;
        EXPECT_NEAR(Real(body, v::phy_position_x), 1500, 1e-3) << m.what;
    }
}

}  // namespace
}  // namespace session_test
