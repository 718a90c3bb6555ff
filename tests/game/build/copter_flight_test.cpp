// The build-phase helicopter: the set-up's box and state, flight by the keyboard's stick inside the
// room's margins, tilt, tool mode, the hint rules and the tank game's release.
#include <cmath>
#include <set>

#include "copter_room.h"
#include "harness/pending_script.h"

namespace copter_test {
namespace {

// Values within the physics layer's single precision.
void ExpectPath(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) EXPECT_NEAR(actual[k], expected[k], 1e-3) << "frame " << k;
}

// A tank game's helicopter is drawn by the tank game, which is not written yet: kept out of the
// draw events.
void Hide(const Value& id) { at(id)[v::visible] = 0; }

class CopterFlight : public CopterRoom {
protected:
    // Holds `key` for `frames` steps and gives the value of `var` after each.
    std::vector<double> Hold(const Value& id, int key, int frames, VarId var) {
        game.KeyDown(key);
        std::vector<double> out;
        for (int k = 0; k < frames; ++k) {
            game.Step(1);
            out.push_back(Real(id, var));
        }
        game.KeyUp(key);
        return out;
    }
    // Flies each case one way from its place with its key held, against the path it should take.
    struct MarginCase {
        const char* what;
        double x, y;
        int key;
        VarId axis;
        std::vector<double> path;
    };
    void FlyToTheMargins(const std::vector<MarginCase>& cases) {
        for (const MarginCase& c : cases) {
            SCOPED_TRACE(c.what);
            Value id = Copter(c.x, c.y);
            if (global[g::tankgame]) Hide(id);
            game.Step(1);
            ExpectPath(Hold(id, c.key, (int)c.path.size(), c.axis), c.path);
            b::instance_destroy(id);
            game.Step(1);
        }
    }
    std::vector<double> Idle(const Value& id, int frames, VarId var) {
        std::vector<double> out;
        for (int k = 0; k < frames; ++k) {
            game.Step(1);
            out.push_back(Real(id, var));
        }
        return out;
    }
    static void Place(const Value& id, double x, double y) {
        at(id)[v::phy_position_x] = x;
        at(id)[v::phy_position_y] = y;
    }
};


// The box's corners in room pixels relative to the instance's origin.
std::set<std::pair<long, long>> Corners(b2Fixture* f) {
    std::set<std::pair<long, long>> out;
    auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
    for (int i = 0; i < poly->m_count; ++i)
        out.insert({std::lround(poly->m_vertices[i].x / kScale), std::lround(poly->m_vertices[i].y / kScale)});
    return out;
}

// Whatever the player was, and however often it is set up, one kinematic box covers the pixels 48
// to 144 across and 72 to 96 down of the body sprite.
TEST_F(CopterFlight, OneBoxOverTheSamePixelsOfTheSprite) {
    struct Case {
        const char* what;
        int before;      // the form before (-1: none, a helicopter set up twice)
        int sprite;      // the body sprite of the player's car type (0: the game's own)
    };
    const Case cases[] = {
        {"a car", 1, 0},
        {"a driver on foot", 0, 0},
        {"a helicopter set up again", 2, 0},
        {"a car of a sprite with another origin", 1, 324},
    };
    double x = 400;
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::playercartype][slot] = 3;
        if (c.sprite) global[g::carsprite][3][0] = c.sprite;
        Value sprite = global[g::carsprite][3][0];
        Value id = Join(slot, x, 600, c.before);
        Value wheels[2] = {Var(id, v::wheel), Var(id, v::wheel2)};
        TSL_WITH(id) { s::scr_init_player(kKeyboard, 2, slot); }
        TSL_WITH(id) { s::scr_init_player(kKeyboard, 2, slot); }
        for (const Value& w : wheels) EXPECT_FALSE(b::instance_exists(w)) << "the car's wheels go";

        const long ox = std::lround(Value(b::sprite_get_xoffset(sprite)).Real());
        const long oy = std::lround(Value(b::sprite_get_yoffset(sprite)).Real());
        std::vector<b2Fixture*> fixtures = Fixtures(id);
        ASSERT_EQ(fixtures.size(), 1u);
        const std::set<std::pair<long, long>> box{{48 - ox, 72 - oy}, {144 - ox, 72 - oy}, {144 - ox, 96 - oy}, {48 - ox, 96 - oy}};
        EXPECT_EQ(Corners(fixtures[0]), box);
        EXPECT_EQ(Body(id)->GetType(), b2_kinematicBody);
        EXPECT_FLOAT_EQ(fixtures[0]->GetDensity(), 0);
        EXPECT_FLOAT_EQ(fixtures[0]->GetRestitution(), 0.1f);
        EXPECT_FLOAT_EQ(fixtures[0]->GetFriction(), 0.2f);
        EXPECT_EQ(fixtures[0]->GetFilterData().groupIndex, 3);
        EXPECT_FALSE(Body(id)->IsFixedRotation());
        EXPECT_EQ(Var(id, v::myfixture), Var(id, v::myfix));
        EXPECT_EQ(Var(id, v::sprite_index), sprite);
        EXPECT_EQ(Var(id, v::mask_index), Value(6));
        EXPECT_EQ(Var(id, v::playerstate), Value(2));
        EXPECT_EQ(Var(id, v::iamready), Value(0));
        EXPECT_EQ(Var(id, v::s_up), Value(0));
        EXPECT_EQ(Var(id, v::starttime), Value(90));
        for (VarId sound : {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_ws, v::coptersound_wm})
            EXPECT_EQ(Var(id, sound), Value(-4));
        const double img = Real(id, v::img);
        EXPECT_TRUE(img == 0 || img == 1 || img == 2) << img;
        b::instance_destroy(id);
        x += 600;
        slot = (slot + 1) % 4;
    }
}

TEST_F(CopterFlight, TankGameStateAndTheShopPointer) {
    global[g::tankgame] = 1;
    Value tank = Copter(400, 600);
    EXPECT_EQ(Var(tank, v::img), Value(4));
    for (VarId var : {v::wingsopen, v::wingseject, v::wingsclose}) EXPECT_EQ(Var(tank, var), Value(-4));
    EXPECT_EQ(Var(tank, v::heli_start), Value(1));
    for (VarId var : {v::heli_end, v::canon_inplace, v::canon_back, v::canon_angle, v::tankready})
        EXPECT_EQ(Var(tank, var), Value(0));
    global[g::tankgame] = 0;

    Value plain = Copter(1000, 600, 1);
    at(plain)[v::s_pointer] = 77;
    TSL_WITH(plain) { s::scr_init_copter(); }
    EXPECT_EQ(Var(plain, v::s_pointer), Value(77)) << "no pointer without the setting";
    global[g::shoppointer] = 1;
    TSL_WITH(plain) { s::scr_init_copter(); }
    Value pointer = Var(plain, v::s_pointer);
    ASSERT_TRUE(b::instance_exists(pointer));
    EXPECT_EQ(Var(pointer, v::object_index), Value(o::obj_pointer_shop.index));
    EXPECT_EQ(Var(pointer, v::creator), plain);
}

TEST_F(CopterFlight, NoFlightBeforeTheCratesDropOrInTheShop) {
    Value id = Copter(480, 480);
    game.Step(1);
    o::obj_control[v::fly] = 0;
    EXPECT_EQ(Hold(id, kKeyRight, 3, v::phy_position_x), (std::vector<double>{480, 480, 480}));
    o::obj_control[v::fly] = 1;
    at(id)[v::shop] = 1;
    EXPECT_EQ(Hold(id, kKeyRight, 3, v::phy_position_x), (std::vector<double>{480, 480, 480}));
    EXPECT_EQ(Var(id, v::phy_rotation), Value(0));
    at(id)[v::shop] = 0;
    ExpectPath(Hold(id, kKeyRight, 2, v::phy_position_x), {492, 504.05});
}

// Each case flies one way until the margin stops it: the step grows by 0.05 a frame (12, 12.05,
// 12.1, ...), and a helicopter that has passed the margin goes no further that way.
TEST_F(CopterFlight, MarginsStopTheFlightAtTheirSide) {
    FlyToTheMargins({{"right, 300 past the room", 4100, 500, kKeyRight, v::phy_position_x, {4112, 4124.05, 4136.15, 4148.3, 4148.3}},
                     {"left, 300 before it", -260, 500, kKeyLeft, v::phy_position_x, {-272, -284.05, -296.15, -308.3, -308.3}},
                     {"down, 96 below it", 500, 2220, kKeyDown, v::phy_position_y, {2232, 2244.05, 2256.15, 2256.15}},
                     {"up, 96 above it", 500, -60, kKeyUp, v::phy_position_y, {-72, -84.05, -96.15, -96.15}}});
    // Stopped at the right margin, the helicopter still flies back.
    Value id = Copter(4100, 500);
    game.Step(1);
    Hold(id, kKeyRight, 5, v::phy_position_x);
    std::vector<double> back = Hold(id, kKeyLeft, 1, v::phy_position_x);
    EXPECT_NEAR(back[0], 4136.3, 1e-3);
}

// The tank game has no margin: the helicopter stops at the room's edge.
TEST_F(CopterFlight, TheTankGameStopsTheFlightAtTheRoomsEdge) {
    if (harness::Pending("scr_check_victory"))
        GTEST_SKIP() << "scr_check_victory is not written yet: every frame of a tank game ends in it";
    global[g::tankgame] = 1;
    FlyToTheMargins({{"right in the tank game, at the edge", 3820, 500, kKeyRight, v::phy_position_x, {3832, 3844.05, 3844.05}},
                     {"up in the tank game, at the edge", 500, 20, kKeyUp, v::phy_position_y, {8, -4.05, -4.05}}});
    global[g::tankgame] = 0;
}

TEST_F(CopterFlight, TiltsTwoAStepToTwentyAndReturnsByFour) {
    Value id = Copter(1000, 500);
    game.Step(1);
    EXPECT_EQ(Hold(id, kKeyRight, 12, v::phy_rotation),
              (std::vector<double>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 20}));
    EXPECT_EQ(Var(id, v::image_xscale), Value(1));
    EXPECT_EQ(Idle(id, 6, v::phy_rotation), (std::vector<double>{16, 12, 8, 4, 0, 0}));
    EXPECT_EQ(Hold(id, kKeyRight, 1, v::phy_rotation), (std::vector<double>{2}));
    EXPECT_EQ(Idle(id, 3, v::phy_rotation), (std::vector<double>{2, 2, 2})) << "one step leaves 2";
    EXPECT_EQ(Hold(id, kKeyLeft, 4, v::phy_rotation), (std::vector<double>{0, -2, -4, -6}));
    EXPECT_EQ(Var(id, v::image_xscale), Value(-1));
    EXPECT_EQ(Idle(id, 3, v::phy_rotation), (std::vector<double>{-2, 2, 2})) << "-2 becomes 2";
    // Without a direction the build-up starts again from 0.
    EXPECT_EQ(Var(id, v::s_up), Value(0));
}

// A remote helicopter reads no stick: the flags its synchronisation brought move it.
TEST_F(CopterFlight, ARemoteHelicopterFliesByItsFlags) {
    Value id = Copter(1000, 500);
    game.Step(1);
    at(id)[v::is_remote] = 1;
    at(id)[v::down] = 1;
    game.KeyDown(kKeyRight);
    game.Step(1);
    game.KeyUp(kKeyRight);
    EXPECT_EQ(Var(id, v::phy_position_x), Value(1000));
    EXPECT_EQ(Var(id, v::phy_position_y), Value(512));
    EXPECT_EQ(Var(id, v::right), Value(0));
}

// In tool mode the velocity follows the stick and the helicopter's top points along it.
TEST_F(CopterFlight, ToolModeSteersByTheStick) {
    Value id = Copter(1000, 500);
    at(id)[v::saw] = 1;
    game.Step(1);
    game.KeyDown(kKeyRight);
    game.KeyDown(kKeyDown);
    game.Step(1);
    EXPECT_NEAR(Real(id, v::phy_rotation), 90 - 315, 1e-4);
    EXPECT_NEAR(Real(id, v::phy_speed_x), 12, 1e-4);
    EXPECT_NEAR(Real(id, v::phy_speed_y), 12, 1e-4);
    // A ready player's tool no longer steers.
    at(id)[v::iamready] = 1;
    game.KeyUp(kKeyDown);
    game.Step(1);
    EXPECT_NEAR(Real(id, v::phy_rotation), 90 - 315, 1e-4);
    EXPECT_NEAR(Real(id, v::phy_speed_y), 12, 1e-4);
}

TEST_F(CopterFlight, TheHintFollowsInventoryCratesShopAndTime) {
    Value id = Copter(1000, 500);
    const Value list = global[g::partslist][0];
    struct Case {
        const char* what;
        int parts;
        ObjectId on_level;   // obj_player: nothing of interest
        int points;
        double t;
        double info;
    };
    const Case cases[] = {
        {"parts, before half time", 1, o::obj_player, 0, 45, -1},
        {"parts, just after half time", 1, o::obj_player, 0, 44, 2},
        {"parts, still", 1, o::obj_player, 0, 43, 2},
        {"parts, three seconds after", 1, o::obj_player, 0, 42, -1},
        {"a crate, before half time", 0, o::obj_crate, 0, 45, 0},
        {"a crate, long after half time", 0, o::obj_crate, 0, 1, 2},
        {"a toolbox", 0, o::obj_toolbox, 0, 60, 0},
        {"a shop bag and 5 points", 0, o::obj_shoppingbag, 5, 60, 1},
        {"a shop bag and 5 points at half time", 0, o::obj_shoppingbag, 5, 44, 2},
        {"a shop bag and only 4 points, late", 0, o::obj_shoppingbag, 4, 79, 2},
        {"nothing, in the first ten seconds", 0, o::obj_player, 0, 80, 7},   // keeps the hint it had
        {"nothing, after them", 0, o::obj_player, 0, 79, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s::qs_list_clear(list);
        for (int k = 0; k < c.parts; ++k) s::qs_list_add(list, 300);
        Value thing = -4;
        if (c.on_level.index != o::obj_player.index) thing = b::instance_create_layer(200, 200, "instances", c.on_level);
        global[g::points][0] = c.points;
        o::obj_control[v::turntime] = c.t;
        at(id)[v::info] = 7;
        TSL_WITH(id) { s::scr_copter_overhead(); }
        EXPECT_EQ(Var(id, v::info), Value(c.info));
        EXPECT_EQ(Var(id, v::partcount), Value(c.parts));
        if (thing != -4) b::instance_destroy(thing);
    }
    // A ready player, or one in the shop, keeps the hint.
    for (VarId flag : {v::iamready, v::shop}) {
        at(id)[flag] = 1;
        at(id)[v::info] = 7;
        TSL_WITH(id) { s::scr_copter_overhead(); }
        EXPECT_EQ(Var(id, v::info), Value(7));
        at(id)[flag] = 0;
    }
}

// The tank drops: the controlling peer sends the release once, and it runs here too.
TEST_F(CopterFlight, TheTankReleaseComesFromTheControllingPeer) {
    global[g::tankgame] = 1;
    global[g::playercartype][0] = 99;
    Value id = Copter(1000, 500);
    Hide(id);
    game.ExpectError("not implemented: scr_check_victory");  // the tank game's victory check
    game.Step(1);
    at(id)[v::is_remote] = 1;
    sends->calls.clear();
    TSL_WITH(id) { s::scr_tankcopter_to_dummy(); }
    EXPECT_TRUE(sends->Of(513).empty());
    at(id)[v::is_remote] = 0;
    const double x = Real(id, v::x), y = Real(id, v::y);
    TSL_WITH(id) { s::scr_tankcopter_to_dummy(); }
    auto sent = sends->Of(513);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, (std::vector<Value>{0, 99, x, y}));
    EXPECT_FALSE(b::instance_exists(id));
    Value body = global[g::playerdummy][0];
    ASSERT_TRUE(b::instance_exists(body));
    EXPECT_EQ(Var(body, v::object_index), Value(global[g::cardummy][99]));
    global[g::tankgame] = 0;
}

}  // namespace
}  // namespace copter_test
