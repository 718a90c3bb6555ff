// A car at the edges of the world: the tank's and the loose goo's wrap-around at the room's sides,
// the impact response with its damage stages and their effects, and the fall out of the level.
#include <cmath>

#include "car_room.h"
#include "game/players/player_room.h"
#include "harness/call_builtin.h"
#include "harness/call_recorder.h"
#include "physics/physics_internal.h"

namespace cars_test {
namespace {

using players_test::SendSpy;

constexpr double kWidth = 3840;    // the empty room's size
constexpr double kHeight = 2160;
constexpr double kRest = kFloorTop - 28;   // a standard car's origin when it stands on the floor

using harness::CallBuiltin;   // a runtime builtin the game's lists do not name

template <class F>
std::string Console(F&& run) {
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

double Real(const Value& id, VarId var) { return Value(at(id)[var]).Real(); }

class Edges : public CarRoom {
protected:
    // A body of its own for an instance the data gives none (a bare player): a 10-px box.
    static void GiveBody(const Value& id) {
        Value fixture = CallBuiltin("physics_fixture_create");
        CallBuiltin("physics_fixture_set_box_shape", fixture, 5, 5);
        CallBuiltin("physics_fixture_set_density", fixture, 1);
        TSL_WITH(id) { CallBuiltin("physics_fixture_bind", fixture, id); }
        CallBuiltin("physics_fixture_delete", fixture);
    }

    // The car's hull, wheels and cannon, moved together so that no joint is strained.
    static void MoveCar(const Value& car, double x) {
        double dx = x - Real(car, v::phy_position_x);
        for (VarId part : {v::id, v::wheel, v::wheel2, v::tankcanon}) {
            Value id = at(car)[part];
            if (b::instance_exists(id)) at(id)[v::phy_position_x] += dx;
        }
    }

    static Value Goo(double x, double y, const Value& partner, double joined, double connected) {
        Value goo = Make(o::obj_goo, x, y);
        at(goo)[v::playerjoint] = joined;
        at(goo)[v::playerconnected] = connected;
        for (int i = 0; i < 4; ++i) at(goo)[v::playerpartner][i] = -4;
        at(goo)[v::playerpartner][1] = partner;
        return goo;
    }

    // A tank of player 0 standing on the floor, with the cannon its own car rules make in its
    // first step and mount in the cannon's first end step. A tank lasts only for the race: outside
    // one the car's own rules turn it back into its model and drop the cannon.
    Value Tank() {
        o::obj_control[v::race] = 1;
        Value tank = MakeCar(99, 1000, kRest, 0, 0);
        at(tank)[v::tank] = 1;
        game.Step(1);
        EXPECT_TRUE(b::instance_exists(at(tank)[v::tankcanon]) > 0.5) << "the car rules made no cannon";
        return tank;
    }

    static void Swap(const Value& tank) {
        TSL_WITH(tank) { s::scr_car_control_tank_swap(); }
    }
};

// The offsets of everything the tank carries.
std::vector<double> Offsets(const Value& tank) {
    std::vector<double> out;
    for (VarId part : {v::wheel, v::wheel2, v::tankcanon}) {
        Value id = at(tank)[part];
        out.push_back(Real(id, v::phy_position_x) - Real(tank, v::phy_position_x));
        out.push_back(Real(id, v::phy_position_y) - Real(tank, v::phy_position_y));
    }
    return out;
}

// Within 20 px of an edge a tank crosses only towards it, within 5 px whatever its speed; the
// crossing keeps height, angle, speed and the parts' offsets.
TEST_F(Edges, TankCrossesAtTheEdgeItDrivesTowards) {
    Value tank = Tank();
    game.Step(5);
    struct Case {
        double x, speed;
        bool crosses;
        double landing;
    } cases[] = {
        {kWidth - 10, 4, true, 25},   {kWidth - 10, -4, false, 0}, {kWidth - 10, 0, false, 0},
        {kWidth - 3, -4, true, 25},   {kWidth - 5, 0, false, 0},   {15, -4, true, kWidth - 25},
        {15, 4, false, 0},            {3, 0, true, kWidth - 25},   {3, 4, true, kWidth - 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " speed " << c.speed);
        MoveCar(tank, c.x);
        at(tank)[v::phy_speed_x] = c.speed;
        std::vector<double> offsets = Offsets(tank);
        double y = Real(tank, v::phy_position_y), angle = Real(tank, v::phy_rotation);
        SendSpy sent;
        Swap(tank);
        EXPECT_NEAR(Real(tank, v::phy_position_x), c.crosses ? c.landing : c.x, 1e-3);
        EXPECT_EQ(at(tank)[v::swap], Value(0));
        EXPECT_EQ(at(tank)[v::bangsound], Value(0));
        EXPECT_NEAR(Real(tank, v::phy_speed_x), c.speed, 1e-4);
        EXPECT_NEAR(Real(tank, v::phy_position_y), y, 1e-4);
        EXPECT_NEAR(Real(tank, v::phy_rotation), angle, 1e-4);
        std::vector<double> after = Offsets(tank);
        for (size_t k = 0; k < offsets.size(); ++k) EXPECT_NEAR(after[k], offsets[k], 1e-3) << "offset " << k;
        auto calls = sent.Of(si::__lf_scr_car_control_tank_swap_tank_swap);
        ASSERT_EQ(calls.size(), c.crosses ? 1u : 0u);
        if (c.crosses) {
            EXPECT_EQ(calls[0].args[0], Value(0));
            EXPECT_EQ(calls[0].args[1], Value(c.landing));
        }
    }
}

// The driving step runs the crossing for a tank: over the right edge it comes in at the left.
TEST_F(Edges, TankCrossesInItsOwnStep) {
    Value tank = Tank();
    game.Step(5);
    MoveCar(tank, kWidth - 3);
    game.Step(1);
    EXPECT_NEAR(Real(tank, v::phy_position_x), 25, 3);
    EXPECT_EQ(at(tank)[v::swap], Value(0));
}

// A wall or another car where the tank would land, or goo holding it to another player, refuses
// the crossing: the tank is thrown back at one and a half times its speed plus one, with a bang.
TEST_F(Edges, BlockedCrossingThrowsTheTankBack) {
    Value tank = Tank();
    game.Step(5);
    double y = Real(tank, v::phy_position_y);
    enum Block { kWall, kCar, kGoo };
    struct Case {
        const char* what;
        Block block;
        double x, speed, thrown;
    } cases[] = {
        {"a wall at the left", kWall, kWidth - 10, 4, -7.5},
        {"a wall at the right", kWall, 15, -4, 7.5},
        {"a car at the left", kCar, kWidth - 10, 4, -7.5},
        {"goo holding two players", kGoo, kWidth - 3, 0, -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double far = c.x > kWidth / 2 ? 30 : kWidth - 30;
        Value blocker;
        if (c.block == kWall) blocker = Make(o::obj_platform_6x1, far, y);
        if (c.block == kCar) {
            blocker = Make(o::obj_player, far, y);
            GiveBody(blocker);
        }
        if (c.block == kGoo) blocker = Goo(1000, 300, tank, 1, 1);
        MoveCar(tank, c.x);
        at(tank)[v::phy_speed_x] = c.speed;
        at(tank)[v::bangsound] = 0;
        SendSpy sent;
        Swap(tank);
        EXPECT_NEAR(Real(tank, v::phy_position_x), c.x, 1e-3);
        EXPECT_NEAR(Real(tank, v::phy_speed_x), c.thrown, 1e-4);
        EXPECT_EQ(at(tank)[v::swap], Value(0));
        EXPECT_EQ(at(tank)[v::bangsound], Value(1));
        EXPECT_TRUE(sent.Of(si::__lf_scr_car_control_tank_swap_tank_swap).empty());
        b::instance_destroy(blocker, false);
    }
}

// Goo glued to the tank alone travels with it; goo that is not glued, or glued to others, stays.
TEST_F(Edges, GooGluedToTheTankTravelsWithIt) {
    Value tank = Tank();
    Value other = MakeCar(3, 2000, kRest, 0, 1);
    game.Step(5);
    struct Blob {
        const char* what;
        Value partner;
        double joined, connected;
        bool moves;
    } blobs[] = {
        {"glued to the tank alone", tank, 1, 0, true},
        {"not glued", tank, 0, 0, false},
        {"glued to another car", other, 1, 0, false},
    };
    std::vector<Value> goo;
    for (const Blob& b : blobs) goo.push_back(Goo(kWidth - 40, 300, b.partner, b.joined, b.connected));
    MoveCar(tank, kWidth - 10);
    at(tank)[v::phy_speed_x] = 4;
    Swap(tank);
    ASSERT_NEAR(Real(tank, v::phy_position_x), 25, 1e-3);
    for (size_t k = 0; k < goo.size(); ++k)
        EXPECT_NEAR(Real(goo[k], v::phy_position_x), blobs[k].moves ? 25 - 30 : kWidth - 40, 1e-3) << blobs[k].what;
}

// Online only the tank's owner moves it, on every peer; a fall told by another peer is ignored too.
TEST_F(Edges, OnlyTheOwnersCallsCount) {
    Value tank = Tank();
    game.Step(5);
    double x = Real(tank, v::phy_position_x);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_sender] = 20;
    s::__lf_scr_car_control_tank_swap_tank_swap(0, 25);
    s::__lf_scr_car_fall(0);
    EXPECT_NEAR(Real(tank, v::phy_position_x), x, 1e-3);
    EXPECT_EQ(at(tank)[v::criticalhp], Value(100));
    global[g::g_rpc_sender] = 10;
    s::__lf_scr_car_control_tank_swap_tank_swap(0, 25);
    s::__lf_scr_car_fall(0);
    EXPECT_NEAR(Real(tank, v::phy_position_x), 25, 1e-3);
    EXPECT_EQ(at(tank)[v::criticalhp], Value(0));
    global[g::g_rpc_net_is_active] = 0;
}

// A copy whose crossing is pending (the owner's call not yet arrived) but that is back from the
// edge has nowhere to land: it waits, neither stopped nor banging.
TEST_F(Edges, PendingCrossingAwayFromTheEdgeWaits) {
    Value tank = Tank();
    game.Step(5);
    at(tank)[v::swap] = 1;
    at(tank)[v::phy_speed_x] = 4;
    SendSpy sent;
    Swap(tank);
    EXPECT_EQ(at(tank)[v::swap], Value(1));
    EXPECT_NEAR(Real(tank, v::phy_speed_x), 4, 1e-4);
    EXPECT_EQ(at(tank)[v::bangsound], Value(0));
    EXPECT_TRUE(sent.calls.empty() || sent.Of(si::__lf_scr_car_control_tank_swap_tank_swap).empty());
}

// A loose blob crosses as a tank does, with nothing to test: it lands 48 px higher, flying on.
TEST_F(Edges, LooseGooCrossesTheSides) {
    struct Case {
        double x, speed;
        bool crosses;
        double landing;
    } cases[] = {
        {15, -4, true, kWidth - 25}, {15, 4, false, 0},  {3, 4, true, kWidth - 25},
        {kWidth - 10, 4, true, 25},  {kWidth - 10, -4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " speed " << c.speed);
        Value goo = Goo(c.x, 500, -4, 0, -1);
        at(goo)[v::index] = 7;
        at(goo)[v::stick] = -1;
        at(goo)[v::swap] = 0;
        at(goo)[v::phy_speed_x] = c.speed;
        TSL_WITH(goo) { s::scr_swap_stuff(); }
        EXPECT_NEAR(Real(goo, v::phy_position_x), c.crosses ? c.landing : c.x, 1e-3);
        EXPECT_NEAR(Real(goo, v::phy_position_y), c.crosses ? 452 : 500, 1e-3);
        EXPECT_NEAR(Real(goo, v::phy_speed_x), c.speed, 1e-4);
        EXPECT_EQ(at(goo)[v::swap], Value(0));
        b::instance_destroy(goo);
    }
}

// A copy glued on this peer lets go of everything before it moves; every call that arrives
// applies, and of a shared index the later kind in the search order is the one moved.
TEST_F(Edges, GooMoveReleasesAndFindsByIndex) {
    Value anchorA = Make(o::obj_goo_l, 600, 400), anchorB = Make(o::obj_goo_l, 700, 400);
    Value goo = Goo(650, 400, -4, 0, -1);
    for (const Value& a : {anchorA, anchorB}) at(a)[v::index] = 1;
    at(goo)[v::index] = 5;
    at(goo)[v::stick] = 1;
    // Welded as the blob's contacts weld it.
    TSL_WITH(goo) {
        at(goo)[v::joint][0] = b::physics_joint_weld_create(goo, anchorA, 625, 400, 0, 5, 1, 1);
        at(goo)[v::joint][1] = b::physics_joint_weld_create(goo, anchorB, 675, 400, 0, 5, 1, 1);
    }
    at(goo)[v::partner][0] = anchorA;
    at(goo)[v::partner][1] = anchorB;
    ASSERT_NE(Body(goo)->GetJointList(), nullptr);
    s::__lf_swap_stuff(5, 25);
    s::__lf_swap_stuff(5, 25);
    EXPECT_EQ(Body(goo)->GetJointList(), nullptr);
    EXPECT_EQ(at(goo)[v::stick], Value(-1));
    EXPECT_EQ(at(goo)[v::partner][0], Value(-4));
    EXPECT_EQ(at(goo)[v::partner][1], Value(-4));
    EXPECT_NEAR(Real(goo, v::phy_position_x), 25, 1e-3);
    EXPECT_NEAR(Real(goo, v::phy_position_y), 400 - 96, 1e-3);

    Value bomb = Make(o::obj_tankbomb, 900, 400);
    GiveBody(bomb);
    at(bomb)[v::index] = 5;
    s::__lf_swap_stuff(5, kWidth - 25);
    EXPECT_NEAR(Real(bomb, v::phy_position_x), kWidth - 25, 1e-3);
    EXPECT_NEAR(Real(goo, v::phy_position_x), 25, 1e-3);
}

// Any peer may send these bodies: a misfit changes nothing and says so once.
TEST_F(Edges, MisfitCallsChangeNothing) {
    Value tank = Tank();
    Value goo = Goo(500, 500, -4, 0, -1);
    at(goo)[v::index] = 3;
    at(goo)[v::stick] = -1;
    game.Step(2);
    double nan = std::nan("");
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    } cases[] = {
        {"a tank swap without a landing", si::__lf_scr_car_control_tank_swap_tank_swap, {0}},
        {"a tank swap to no number", si::__lf_scr_car_control_tank_swap_tank_swap, {0, nan}},
        {"a tank swap out of the room", si::__lf_scr_car_control_tank_swap_tank_swap, {0, kWidth + 1}},
        {"a tank swap left of the room", si::__lf_scr_car_control_tank_swap_tank_swap, {0, -1}},
        {"a tank swap for a named player", si::__lf_scr_car_control_tank_swap_tank_swap, {"0", 25}},
        {"a goo swap to text", si::__lf_swap_stuff, {3, "25"}},
        {"a goo swap with three", si::__lf_swap_stuff, {3, 25, 1}},
        {"a damage stage for text", si::__lf_scr_car_collision_, {"0"}},
        {"a damage stage for two", si::__lf_scr_car_collision_1, {0, 0}},
        {"a fall for no one", si::__lf_scr_car_fall, {}},
        {"a fall for an array", si::__lf_scr_car_fall, {Value::Array(0)}},
    };
    auto state = [&] {
        return std::vector<double>{Real(tank, v::phy_position_x), Real(tank, v::criticalhp), Real(goo, v::phy_position_x),
                                   Real(goo, v::phy_position_y),
                                   (double)b::instance_number(o::obj_smalldebris).Real(),
                                   (double)b::instance_number(o::obj_debris).Real()};
    };
    std::vector<double> before = state();
    for (const Case& c : cases) {
        std::string console = Console([&] {
            const auto& a = c.args;
            switch (a.size()) {
                case 0: CallScriptIndex(c.body); break;
                case 1: CallScriptIndex(c.body, a[0]); break;
                case 2: CallScriptIndex(c.body, a[0], a[1]); break;
                default: CallScriptIndex(c.body, a[0], a[1], a[2]); break;
            }
        });
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_EQ(state(), before) << c.what;
    }
}

// ---- Impacts ----

// The collision record the player's collision event would be running: the car's hull against
// `other`, one point at (px, py) with normal (nx, ny), in room pixels.
class ContactScope {
public:
    ContactScope(const Value& car, const Value& other, double px, double py, double nx, double ny) {
        world_ = Physics_CurrentWorld();
        record_ = {};
        record_.manifoldCount = 1;
        record_.fixtureA = Body(car)->GetFixtureList();
        record_.fixtureB = Body(other)->GetFixtureList();
        record_.manifolds[0].pointCount = 1;
        float s = world_->scale;
        record_.worldManifolds[0] = {(float)nx, (float)ny, (float)(px * s), (float)(py * s), 0, 0};
        world_->currentContact = &record_;
    }
    ~ContactScope() { world_->currentContact = nullptr; }

private:
    CPhysicsWorld* world_;
    PhysicsContact record_;
};

class Impacts : public Edges {
protected:
    void SetUp() override {
        Edges::SetUp();
        car = MakeCar(3, 1000, 700, 0, 0);
        wall = Make(o::obj_platform_6x1, 1300, 700);
        CallBuiltin("physics_world_gravity", 0, 0);
        game.Step(1);
    }
    // One collision event of the car against the wall, the car moving at `speed` now after
    // `before` at the end of the last step.
    void Hit(double before, double speed, double px = 1050, double py = 690, double nx = 1, double ny = 0) {
        at(car)[v::speed_previous] = before;
        at(car)[v::phy_speed_x] = speed;
        at(car)[v::phy_speed_y] = 0;
        ContactScope contact(car, wall, px, py, nx, ny);
        TSL_WITH(wall) {
            TSL_WITH(car) { s::scr_car_collision(); }
        }
    }
    Value car, wall;
};

// Health falls by half the speed lost; each group of damage stages crossed sends its effect
// once, the upper group first; a slow impact only uses up the car's damage for 15 steps.
TEST_F(Impacts, DamageAndStages) {
    struct Case {
        double hp, before, speed, after;
        int upper, lower, sparks;
    } cases[] = {
        {100, 60, 0, 70, 1, 0, 1},  {62, 36, 0, 44, 1, 1, 1},  {44, 5, 0, 44, 0, 0, 0},
        {100, 40, 0, 80, 1, 0, 1},  {100, 120, 0, 40, 1, 1, 1}, {89, 26, 0, 76, 0, 0, 1},
        {60, 6, 4, 59, 1, 0, 1},    {46, 50, 0, 21, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " at " << c.before << " to " << c.speed);
        at(car)[v::criticalhp] = c.hp;
        at(car)[v::candamage] = 1;
        at(car)[v::phy_col_normal_x_prev] = 0;
        CallRecorder sparks({"part_particles_create"});
        SendSpy sent;
        Hit(c.before, c.speed);
        EXPECT_NEAR(Real(car, v::criticalhp), c.after, 1e-3);
        EXPECT_NEAR(Real(car, v::damage), c.before > 5 ? std::fabs(c.before - c.speed) : 0, 1e-3);
        EXPECT_EQ(at(car)[v::candamage], Value(0));
        EXPECT_EQ(at(car)[v::alarm][1], Value(15));
        EXPECT_EQ(at(car)[v::phy_col_normal_x_prev], Value(1));
        EXPECT_EQ(sent.Of(si::__lf_scr_car_collision_).size(), (size_t)c.upper);
        EXPECT_EQ(sent.Of(si::__lf_scr_car_collision_1).size(), (size_t)c.lower);
        if (c.upper && c.lower) {
            EXPECT_EQ(sent.Bodies(), (std::vector<int>{si::__lf_scr_car_collision_, si::__lf_scr_car_collision_1}));
        }
        ASSERT_EQ(sparks.calls.size(), (size_t)c.sparks);
        if (c.sparks) {
            EXPECT_NEAR(sparks.calls[0].Arg(1), 1050, 1e-3);
            EXPECT_NEAR(sparks.calls[0].Arg(2), 690, 1e-3);
            EXPECT_GE(sparks.calls[0].Arg(4), 3);
            EXPECT_LE(sparks.calls[0].Arg(4), 7);
        }
    }
}

// Bang on a new face met briskly, not on the same face again nor at a crawl; a car that cannot
// take damage yet still bangs; a remote copy neither bangs nor loses health, but throws sparks.
TEST_F(Impacts, BangsRemoteCopiesAndLandings) {
    // A crawl: no bang, alarm 4 left alone, but the damage still counts.
    at(car)[v::alarm][4] = -1;
    Hit(20, 0.5);
    EXPECT_EQ(at(car)[v::bangsound], Value(0));
    EXPECT_EQ(at(car)[v::alarm][4], Value(-1));
    EXPECT_NEAR(Real(car, v::criticalhp), 100 - 9.75, 1e-3);

    // A brisk hit on a new face bangs and re-arms alarm 4; the same face again does not bang.
    at(car)[v::candamage] = 0;
    Hit(20, 3, 1050, 690, 0, 1);
    EXPECT_EQ(at(car)[v::bangsound], Value(1));
    EXPECT_EQ(at(car)[v::alarm][4], Value(15));
    at(car)[v::bangsound] = 0;
    at(car)[v::phy_col_normal_y_prev] = 1;
    at(car)[v::phy_col_normal_x_prev] = 0;
    Hit(20, 3, 1050, 690, 0, 1);
    EXPECT_EQ(at(car)[v::bangsound], Value(0));

    // A remote copy: sparks, no health lost, no calls, no bang.
    at(car)[v::is_remote] = 1;
    at(car)[v::candamage] = 1;
    at(car)[v::criticalhp] = 100;
    {
        CallRecorder sparks({"part_particles_create"});
        SendSpy sent;
        Hit(80, 0, 1050, 690, -1, 0);
        EXPECT_EQ(at(car)[v::criticalhp], Value(100));
        EXPECT_EQ(at(car)[v::bangsound], Value(0));
        EXPECT_EQ(sparks.calls.size(), 1u);
        EXPECT_TRUE(sent.Of(si::__lf_scr_car_collision_).empty());
        EXPECT_TRUE(sent.Of(si::__lf_scr_car_collision_1).empty());
    }
    at(car)[v::is_remote] = 0;

    // Touching down below the first wheel's centre while a wheel touches: no damage, but the
    // car's damage is used up for 15 steps and the normal stays as it was.
    at(car)[v::candamage] = 1;
    at(car)[v::wheelcontact1] = 1;
    at(car)[v::phy_col_normal_x_prev] = 0.5;
    double below = Real(at(car)[v::wheel], v::y) + 5;
    Hit(60, 0, 1000, below, 1, 0);
    EXPECT_EQ(at(car)[v::criticalhp], Value(100));
    EXPECT_EQ(at(car)[v::candamage], Value(0));
    EXPECT_EQ(at(car)[v::phy_col_normal_x_prev], Value(0.5));

    // Above the wheel the same hit is a crash.
    at(car)[v::candamage] = 1;
    Hit(60, 0, 1000, below - 20, 1, 0);
    EXPECT_NEAR(Real(car, v::criticalhp), 70, 1e-3);
}

// The damage stages' effects: pieces on every peer, a large one in the player's colour for the
// lower stages, the damage sound and the camera shake.
TEST_F(Impacts, DamageStageEffects) {
    global[g::playercolour][0] = 255;
    global[g::screenshake] = 0;
    s::__lf_scr_car_collision_1(0);
    ASSERT_EQ(b::instance_number(o::obj_debris), Value(1));
    Value debris = b::instance_find(o::obj_debris, 0);
    EXPECT_EQ(at(debris)[v::coll], Value(255));
    EXPECT_NEAR(Real(debris, v::x), Real(car, v::x), 1e-3);
    EXPECT_NEAR(Real(debris, v::y), Real(car, v::y) - 48, 1e-3);
    EXPECT_EQ(at(car)[v::sound_ah], Value(1));
    EXPECT_EQ(global[g::screenshake], Value(1));
    // The upper stages lose no large piece; the small ones number 0 to 3.
    for (int k = 0; k < 20; ++k) {
        double small = b::instance_number(o::obj_smalldebris).Real();
        s::__lf_scr_car_collision_(0);
        double made = b::instance_number(o::obj_smalldebris).Real() - small;
        EXPECT_GE(made, 0);
        EXPECT_LE(made, 3);
    }
    EXPECT_EQ(b::instance_number(o::obj_debris), Value(1));
    // A player with no car here: nothing.
    s::__lf_scr_car_collision_1(3);
    EXPECT_EQ(b::instance_number(o::obj_debris), Value(1));
}

// A hard hit on the wall from 91 health, played twice with one seed: the same sparks, the same
// pieces and the same health.
TEST(ImpactSeed, AHardHitRepeatsWithOneSeed) {
    struct Run : Impacts {
        void TestBody() override {}
        void Up() { SetUp(); }
        void Down() { TearDown(); }
        std::vector<double> HardHit() {
            at(car)[v::criticalhp] = 91;
            CallRecorder sparks({"part_particles_create"});
            Hit(40, 0);
            std::vector<double> out{Real(car, v::criticalhp), b::instance_number(o::obj_smalldebris).Real(),
                                    b::instance_number(o::obj_debris).Real()};
            for (const auto& c : sparks.calls) out.push_back(c.Arg(4));
            return out;
        }
    };
    std::vector<std::vector<double>> runs;
    for (int k = 0; k < 2; ++k) {
        Run r;
        r.Up();
        runs.push_back(r.HardHit());
        r.Down();
    }
    ASSERT_EQ(runs[0].size(), 4u);
    EXPECT_EQ(runs[0][0], 71);
    EXPECT_GE(runs[0][3], 3);
    EXPECT_LE(runs[0][3], 7);
    EXPECT_EQ(runs[0], runs[1]);
}

// A car dropped on its roof takes the impact in the player's own collision event.
TEST_F(Edges, ACarDroppedOnItsRoofIsDamaged) {
    Value car = MakeCar(3, 800, 1000, 180, 0);
    CallRecorder sparks({"part_particles_create"});
    for (int k = 0; k < 60 && Value(at(car)[v::criticalhp]) == Value(100); ++k) game.Step(1);
    EXPECT_LT(Real(car, v::criticalhp), 100);
    EXPECT_GT(Real(car, v::damage), 0);
    EXPECT_NEAR(Real(car, v::criticalhp), 100 - Real(car, v::damage) / 2, 1e-3);
    ASSERT_FALSE(sparks.Of("part_particles_create").empty());
    EXPECT_NEAR(sparks.Of("part_particles_create").back().Arg(2), kFloorTop, 4);   // between the two skins
}

// ---- Falls ----

// Below the room a car has fallen out (in the tank game already 280 px above its bottom): it is
// wrecked, and the tank game counts the fall once.
TEST_F(Edges, FallingOutOfTheLevel) {
    Value car = MakeCar(3, 1000, 700, 0, 0);
    game.Step(1);
    global[g::falls][0] = 0;
    global[g::deaths][0] = 0;
    struct Case {
        bool tankgame;
        double y, hp;
        bool out;
        double falls;
    } cases[] = {
        {false, kHeight - 1, 100, false, 0}, {false, kHeight + 1, 100, true, 0},
        {true, kHeight - 300, 100, false, 0}, {true, kHeight - 279, 100, true, 1},
        {true, kHeight + 50, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tank game " << c.tankgame << " y " << c.y);
        global[g::tankgame] = c.tankgame;
        global[g::falls][0] = 0;
        global[g::deaths][0] = 0;
        at(car)[v::criticalhp] = c.hp;
        at(car)[v::phy_position_y] = c.y;
        at(car)[v::y] = c.y;
        SendSpy sent;
        for (int k = 0; k < 2; ++k) TSL_WITH(car) { s::scr_car_fall(); }
        EXPECT_EQ(sent.Of(si::__lf_scr_car_fall).size(), c.out ? 2u : 0u);
        EXPECT_EQ(at(car)[v::criticalhp], Value(c.out ? 0 : c.hp));
        EXPECT_EQ(global[g::falls][0], Value(c.falls));
        EXPECT_EQ(global[g::deaths][0], Value(c.falls));
    }
    global[g::tankgame] = 0;
    // Only a car falls out: a driver below the room is not wrecked here.
    at(car)[v::playerstate] = 0;
    at(car)[v::criticalhp] = 100;
    TSL_WITH(car) { s::scr_car_fall(); }
    EXPECT_EQ(at(car)[v::criticalhp], Value(100));
}

}  // namespace
}  // namespace cars_test
