// The mirroring bodies run as a call from another machine runs them: online, with the sender
// set. The copy of player 2 (owned by uid 20) takes the owner's state, eased where it moves.
#include <cmath>

#include "wreck_room.h"

namespace players_test {
namespace {

struct Snapshot {
    std::vector<Value> values;
    bool operator==(const Snapshot& o) const {
        if (values.size() != o.values.size()) return false;
        for (size_t k = 0; k < values.size(); ++k)
            if (!Same(values[k], o.values[k])) return false;
        return true;
    }
};

class Mirror : public WreckRoom {
protected:
    void SetUp() override {
        Begin(3);
        CallBuiltin("physics_world_gravity", 0, 0);
        copy = Car(100, 600, 2);
        at(copy)[v::is_remote] = 1;
        // No rotor loop playing, for the cases that make it a helicopter.
        for (VarId loop : {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_ws, v::coptersound_wm})
            at(copy)[loop] = -4;
        Online();
    }
    static void Send(int body, std::vector<Value> args) {
        switch (args.size()) {
            case 2: CallScriptIndex(body, args[0], args[1]); break;
            case 5: CallScriptIndex(body, args[0], args[1], args[2], args[3], args[4]); break;
            case 10:
                CallScriptIndex(body, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8], args[9]);
                break;
            case 13:
                CallScriptIndex(body, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8], args[9],
                                args[10], args[11], args[12]);
                break;
            default: FAIL() << "no call with " << args.size() << " arguments";
        }
    }
    // The driver: at (200, 650) moving (3, -4) at 30 degrees, sprite 572 outlined 573 at frame 2.
    static std::vector<Value> Driver(const Value& speed, int player = 2) {
        return {player, 200, 650, 3, -4, 30, 572, 573, 2, speed, -1, true, true};
    }
    static std::vector<Value> Body(const Value& factor, int player = 2) { return {player, 200, 650, 3, -4, 30, 1, 40, 55, factor}; }
    static std::vector<Value> Copter(int player = 2) { return {player, 200, 650, 3, -4, 30, -1, 1, 0, true, false, true, false}; }
    static Value Records() { return Value::Array(Value::Array(-20, 30, 4, 1, 2, 45), Value::Array(20, 30, 5, 3, 4, 90)); }
    Snapshot State() const {
        Snapshot s;
        auto c = at(copy);
        for (VarId var : {v::x, v::y, v::phy_position_x, v::phy_position_y, v::phy_speed_x, v::phy_speed_y, v::phy_rotation,
                          v::sprite_index, v::image_index, v::image_speed, v::image_xscale, v::holdvisual, v::hp,
                          v::criticalhp, v::fire, v::started, v::braking, v::jump, v::bangsound})
            s.values.push_back(c[var]);
        return s;
    }
    double Real(VarId var) const { return Value(at(copy)[var]).Real(); }

    Value copy = -4;
};

// The position moves part of the way: 0.7 for the driver and the helicopter, the sender's factor for
// the car body; speeds and angle are taken as sent.
TEST_F(Mirror, ThePositionIsEasedAndTheMotionTaken) {
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
        int state;
        double x, y;
    } cases[] = {
        {"driver", si::__lf_obj_player_step_, Driver(0), 0, 170, 635},
        {"car body, together start", si::__lf_obj_player_step_2, Body(1.0), 1, 200, 650},
        {"car body", si::__lf_obj_player_step_2, Body(0.7), 1, 170, 635},
        {"helicopter", si::__lf_obj_player_step_4, Copter(), 2, 170, 635},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at(copy)[v::playerstate] = c.state;
        at(copy)[v::phy_position_x] = 100;
        at(copy)[v::phy_position_y] = 600;
        Send(c.body, c.args);
        EXPECT_NEAR(Real(v::phy_position_x), c.x, 1e-3);
        EXPECT_NEAR(Real(v::phy_position_y), c.y, 1e-3);
        EXPECT_NEAR(Real(v::phy_speed_x), 3, 1e-4);
        EXPECT_NEAR(Real(v::phy_speed_y), -4, 1e-4);
        EXPECT_NEAR(Real(v::phy_rotation), 30, 1e-3);
    }
}

// A still animation takes the sent frame; a running one keeps the copy's own. The driver's look
// is held for five steps, the car's and the helicopter's for two.
TEST_F(Mirror, TheDriversFrameCountsOnlyWhenItsAnimationStands) {
    at(copy)[v::playerstate] = 0;
    at(copy)[v::image_index] = 0;
    Send(si::__lf_obj_player_step_, Driver(0.5));
    EXPECT_EQ(at(copy)[v::image_index], Value(0));
    EXPECT_EQ(at(copy)[v::image_speed], Value(0.5));
    Send(si::__lf_obj_player_step_, Driver(0));
    EXPECT_EQ(at(copy)[v::image_index], Value(2));
    EXPECT_EQ(at(copy)[v::image_speed], Value(0));
    EXPECT_EQ(at(copy)[v::sprite_index], Value(572));
    EXPECT_EQ(at(copy)[v::outline_sprite], Value(573));
    EXPECT_EQ(at(copy)[v::image_xscale], Value(-1));
    EXPECT_EQ(at(copy)[v::walk], Value(true));
    EXPECT_EQ(at(copy)[v::just_jumped], Value(true));
    EXPECT_EQ(at(copy)[v::holdvisual], Value(5));

    at(copy)[v::playerstate] = 1;
    Send(si::__lf_obj_player_step_2, Body(0.7));
    EXPECT_EQ(at(copy)[v::hp], Value(40));
    EXPECT_EQ(at(copy)[v::criticalhp], Value(55));
    EXPECT_EQ(at(copy)[v::fire], Value(1));
    EXPECT_EQ(at(copy)[v::holdvisual], Value(2));
    Send(si::__lf_obj_player_step_1, {2, true, false, true, true});
    EXPECT_EQ(at(copy)[v::started], Value(true));
    EXPECT_EQ(at(copy)[v::braking], Value(false));
    EXPECT_EQ(at(copy)[v::jump], Value(true));
    EXPECT_EQ(at(copy)[v::bangsound], Value(true));
}

// A copy left without calls after the driver's body holds the received look for five steps, then
// chooses its own; the received jump lasts until its next step.
TEST_F(Mirror, TheReceivedLookRunsDownOnTheCopy) {
    // The copy gets out of its car as the game sets a driver up, so its steps run the driver's rules.
    TSL_WITH(copy) { s::scr_init_player(kKeyboard, 0, 2); }
    ASSERT_EQ(at(copy)[v::is_remote], Value(1));
    Send(si::__lf_obj_player_step_, Driver(0));
    EXPECT_EQ(at(copy)[v::just_jumped], Value(true));
    std::vector<Value> held;
    for (int k = 0; k < 6; ++k) {
        game.Step(1);
        held.push_back(at(copy)[v::holdvisual]);
        if (k == 0) {
            EXPECT_EQ(at(copy)[v::just_jumped], Value(0));
        }
    }
    EXPECT_EQ(held, (std::vector<Value>{4, 3, 2, 1, 0, 0}));
}

// The helicopter's body passes a copy that is a car by, untouched; on a helicopter it sets all.
TEST_F(Mirror, TheHelicopterBodyPassesACarBy) {
    at(copy)[v::holdvisual] = 0;
    Snapshot before = State();
    Send(si::__lf_obj_player_step_4, Copter());
    EXPECT_TRUE(State() == before);
    EXPECT_EQ(at(copy)[v::holdvisual], Value(0));

    at(copy)[v::playerstate] = 2;
    Send(si::__lf_obj_player_step_4, Copter());
    EXPECT_EQ(at(copy)[v::holdvisual], Value(2));
    EXPECT_EQ(at(copy)[v::image_xscale], Value(-1));
    EXPECT_EQ(at(copy)[v::saw], Value(1));
    EXPECT_EQ(at(copy)[v::use], Value(0));
    EXPECT_EQ(at(copy)[v::left], Value(true));
    EXPECT_EQ(at(copy)[v::up], Value(false));
    EXPECT_EQ(at(copy)[v::right], Value(true));
    EXPECT_EQ(at(copy)[v::down], Value(false));
}

// The wheels go to the sender's offsets from the copy's own car; with one wheel gone the other is
// still placed.
TEST_F(Mirror, TheWheelsFollowAtTheSendersOffsets) {
    Value w1 = at(copy)[v::wheel], w2 = at(copy)[v::wheel2];   // the wheels the car set-up built
    at(copy)[v::phy_position_x] = 500;
    at(copy)[v::phy_position_y] = 400;
    Send(si::__lf_obj_player_step_3, {2, Records()});
    struct Expect {
        Value wheel;
        double x, y, spin, sx, sy, rot;
    } expects[] = {{w1, 480, 430, 4, 1, 2, 45}, {w2, 520, 430, 5, 3, 4, 90}};
    for (const Expect& e : expects) {
        auto w = at(e.wheel);
        EXPECT_NEAR(Value(w[v::phy_position_x]).Real(), e.x, 1e-3);
        EXPECT_NEAR(Value(w[v::phy_position_y]).Real(), e.y, 1e-3);
        EXPECT_NEAR(Value(w[v::phy_angular_velocity]).Real(), e.spin, 1e-3);
        EXPECT_NEAR(Value(w[v::phy_speed_x]).Real(), e.sx, 1e-4);
        EXPECT_NEAR(Value(w[v::phy_speed_y]).Real(), e.sy, 1e-4);
        EXPECT_NEAR(Value(w[v::phy_rotation]).Real(), e.rot, 1e-3);
    }
    b::instance_destroy(w2);
    at(copy)[v::phy_position_x] = 800;
    Send(si::__lf_obj_player_step_3, {2, Records()});
    EXPECT_NEAR(Value(at(w1)[v::phy_position_x]).Real(), 780, 1e-3);
}

// A call from a machine that does not own the player, or for a player nobody is, changes nothing.
TEST_F(Mirror, OnlyTheOwnersCallsCount) {
    at(copy)[v::playerstate] = 2;
    Value w1 = at(copy)[v::wheel];
    // Player 2 belongs to uid 20; player 3 to uid 10, but has no instance here.
    struct Case {
        double sender;
        int body;
        std::vector<Value> args;
    } cases[] = {
        {10, si::__lf_obj_player_step_, Driver(0)},      {10, si::__lf_obj_player_step_1, {2, true, true, true, true}},
        {10, si::__lf_obj_player_step_2, Body(1.0)},     {10, si::__lf_obj_player_step_3, {2, Records()}},
        {10, si::__lf_obj_player_step_4, Copter()},      {10, si::__lf_obj_player_step_, Driver(0, 3)},
        {10, si::__lf_obj_player_step_2, Body(1.0, 3)},  {20, si::__lf_obj_player_step_4, Copter(3)},
    };
    Value wheelX = at(w1)[v::phy_position_x];
    Snapshot before = State();
    for (const Case& c : cases) {
        global[g::g_rpc_sender] = c.sender;
        Send(c.body, c.args);
        EXPECT_TRUE(State() == before) << "body " << c.body << " from uid " << c.sender;
    }
    EXPECT_EQ(at(w1)[v::phy_position_x], wheelX);
}

// Any peer may send any body: one short of arguments or of the wrong kinds changes nothing and
// says so in one warning.
TEST_F(Mirror, MisfitCallsAreDroppedWithOneWarning) {
    at(copy)[v::playerstate] = 2;
    std::vector<Value> textInDriver = Driver(0);
    textInDriver[6] = "spr";
    std::vector<Value> missingSprite = Driver(0);
    missingSprite[6] = 99999;
    std::vector<Value> nanBody = Body(1.0);
    nanBody[1] = std::nan("");
    std::vector<Value> arrayInCopter = Copter();
    arrayInCopter[3] = Value::Array(1);
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    } cases[] = {
        {"a name for a sprite", si::__lf_obj_player_step_, textInDriver},
        {"a sprite the game lacks", si::__lf_obj_player_step_, missingSprite},
        {"no number for a place", si::__lf_obj_player_step_2, nanBody},
        {"an endless wheel", si::__lf_obj_player_step_3, {2, Value::Array(Value::Array(-20, 30, 4, 1, 2, 45), Value::Array(20, HUGE_VAL, 5, 3, 4, 9))}},
        {"nine for the car body", si::__lf_obj_player_step_2, {2, 200, 650, 3, -4, 30, 1, 40, 55}},
        {"text for a flag", si::__lf_obj_player_step_1, {2, true, "yes", true, true}},
        {"an array for a speed", si::__lf_obj_player_step_4, arrayInCopter},
        {"one wheel record", si::__lf_obj_player_step_3, {2, Value::Array(Value::Array(-20, 30, 4, 1, 2, 45))}},
        {"five numbers a wheel", si::__lf_obj_player_step_3, {2, Value::Array(Value::Array(-20, 30, 4, 1, 2), Value::Array(20, 30, 5, 3, 4))}},
        {"text in a wheel", si::__lf_obj_player_step_3, {2, Value::Array(Value::Array(-20, 30, 4, 1, 2, "r"), Value::Array(20, 30, 5, 3, 4, 9))}},
        {"no records", si::__lf_obj_player_step_3, {2, 7}},
        {"text for the player", si::__lf_obj_player_step_3, {"2", Records()}},
    };
    Snapshot before = State();
    for (const Case& c : cases) {
        std::string console;
        if (c.args.size() == 9)
            console = Console([&] {
                CallScriptIndex(c.body, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5], c.args[6], c.args[7], c.args[8]);
            });
        else
            console = Console([&] { Send(c.body, c.args); });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_TRUE(State() == before) << c.what;
    }
}

}  // namespace
}  // namespace players_test
