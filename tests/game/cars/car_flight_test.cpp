// A car off its wheels: forced half turns, the stick in the air, ground and wall jumps with the jump
// counter, the give-up count and the roof kick, and a car that lands on its roof and is got back
// onto its wheels.
#include <algorithm>
#include <cstdio>

#include "car_room.h"

namespace cars_test {
namespace {

class Flight : public CarRoom {
protected:
    void SetUp() override {
        CarRoom::SetUp();
        global[g::jumps][0] = 0;
    }
    // A car whose inputs the test sets (a remote copy polls nothing), hanging still in the air.
    Value AirCar(int model = 3, double x = 600, double y = 600) {
        Value car = MakeCar(model, x, y);
        at(car)[v::is_remote] = 1;
        game.Step(1);
        Still(car);
        return car;
    }
    // A remote car resting on the floor with both wheels on it.
    Value GroundCar(double x = 600) {
        Value car = MakeCar(3, x, kFloorTop - 28);
        at(car)[v::is_remote] = 1;
        game.Step(10);
        return car;
    }
    static void Still(const Value& car) {
        Body(car)->SetLinearVelocity(b2Vec2(0, 0));
        Body(car)->SetAngularVelocity(0);
    }
    static b2Vec2 Velocity(const Value& car) { return Body(car)->GetLinearVelocity(); }
    static void Inputs(const Value& car, double right, double left, double jump) {
        at(car)[v::right] = right;
        at(car)[v::left] = left;
        at(car)[v::A] = jump;
    }
    // The hull's extent in the room, in pixels.
    struct Span {
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    };
    static Span HullSpan(const Value& car) {
        Span span;
        b2Body* body = Body(car);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() != b2Shape::e_polygon) continue;
            auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < poly->m_count; ++i) {
                b2Vec2 p = b2Mul(body->GetTransform(), poly->m_vertices[i]);
                span.left = std::min(span.left, p.x / kScale), span.right = std::max(span.right, p.x / kScale);
                span.top = std::min(span.top, p.y / kScale), span.bottom = std::max(span.bottom, p.y / kScale);
            }
        }
        return span;
    }
    static double Jumps() { return Value(global[g::jumps][0]).Real(); }
};

// A back flip from 30 spins until 210, a forward flip from 30 until -150; then the flag clears and
// the spin is left alone.
TEST_F(Flight, ForcedHalfTurns) {
    struct Case {
        VarId flag;
        double rotation;
        double spin;   // degrees per second after the step; 0: left as it was
        double flagAfter;
    };
    const Case cases[] = {
        {v::backflipping, 30, 540, 1},   {v::backflipping, 209, 540, 1}, {v::backflipping, 210, 0, 0},
        {v::backflipping, 250, 0, 0},    {v::flipping, 30, -540, 1},     {v::flipping, -149, -540, 1},
        {v::flipping, -150, 0, 0},       {v::flipping, -200, 0, 0},
    };
    Value car = AirCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.flag.id == v::flipping.id ? "flipping " : "backflipping ") << c.rotation);
        Still(car);
        at(car)[v::startrot] = 30;
        at(car)[v::flipping] = 0;
        at(car)[v::backflipping] = 0;
        at(car)[c.flag] = 1;
        at(car)[v::phy_rotation] = c.rotation;
        Control(car);
        EXPECT_EQ(Var(car, c.flag), Value(c.flagAfter));
        EXPECT_NEAR(Var(car, v::phy_angular_velocity).Real(), c.spin, 1e-3);
    }
}

// Right turns a car in [-135, 0) towards level, left one in [0, 135); either pushes along the body
// only while it is within a quarter turn of upright.
TEST_F(Flight, AirControl) {
    struct Case {
        double rotation;
        int right, left;
        double after;
        int push;   // sign of the push along the room's x (the car is near level in these cases)
    };
    const Case cases[] = {
        {0, 1, 0, 0, 1},        // level: right does not turn, but pushes
        {0, 0, 1, -4, -1},      // left turns it once
        {-4, 0, 1, -4, -1},     // and no further
        {-4, 1, 0, 0, 1},       // right brings it back
        {-100, 1, 0, -96, 0},   // turned, but too far over to push
        {-136, 1, 0, -136, 0},  // beyond the stick's reach
        {134, 0, 1, 130, 0},
        {135, 0, 1, 135, 0},
        {-130, 0, 1, -130, 0},
    };
    Value car = AirCar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " right " << c.right << " left " << c.left);
        Still(car);
        at(car)[v::phy_rotation] = c.rotation;
        Inputs(car, c.right, c.left, 0);
        Control(car);
        EXPECT_NEAR(Var(car, v::phy_rotation).Real(), c.after, 1e-3);
    }
    // The push, through a frame: 40 along the body's x for one 1/30-s step. (The routine run outside a
    // frame leaves its pushes for the next world step; the cases above add up to none.)
    for (const Case& c : cases) {
        if (std::abs(c.rotation) > 10) continue;
        SCOPED_TRACE(testing::Message() << "push " << c.rotation << " right " << c.right);
        at(car)[v::phy_position_y] = 600;
        Still(car);
        at(car)[v::phy_rotation] = c.rotation;
        Inputs(car, c.right, c.left, 0);
        game.Step(1);
        double vx = Velocity(car).x;
        EXPECT_GT(vx * c.push, 0.2) << vx;
        EXPECT_LT(std::abs(vx), 40 / 1.9 / 30 + 1e-3) << vx;
    }
    // At game speed 60 the stick turns half as far a step.
    o::obj_control[v::gamespeed] = 60;
    Still(car);
    at(car)[v::phy_rotation] = 0;
    Inputs(car, 0, 1, 0);
    Control(car);
    EXPECT_NEAR(Var(car, v::phy_rotation).Real(), -2, 1e-3);
    o::obj_control[v::gamespeed] = 30;
    Inputs(car, 0, 0, 0);
}

// The jump off the ground: full straight up when level or upside down, a quarter when the car stands
// on its nose or tail; a punctured tyre takes 10 off. Each jump is counted for the player.
TEST_F(Flight, GroundJumps) {
    struct Case {
        double carangle;
        double flat;
        double impulse;
    };
    const Case cases[] = {
        {0, 0, 35},     {59.9, 0, 35},  {60, 0, 8.75},  {90, 0, 8.75},  {120, 0, 8.75}, {120.1, 0, 35},
        {180, 0, 35},   {239.9, 0, 35}, {240, 0, 8.75}, {300, 0, 8.75}, {300.1, 0, 35},  {360, 0, 35},
        {0, 1, 25},     {0, 2, 15},     {90, 2, 3.75},  {-0.5, 0, 35},  {-1, 0, 8.75},
    };
    Value car = GroundCar();
    ASSERT_EQ(Var(car, v::wheelcontact1), Value(1));
    double mass = Body(car)->GetMass();
    EXPECT_NEAR(mass, 1.9, 1e-4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "carangle " << c.carangle << " flat " << c.flat);
        Still(car);
        at(car)[v::carangle] = c.carangle;
        at(car)[v::flat] = c.flat;
        Inputs(car, 0, 0, 1);
        double jumps = Jumps();
        Control(car);
        EXPECT_NEAR(Velocity(car).y, -c.impulse / mass, 1e-3);
        EXPECT_NEAR(Velocity(car).x, 0, 1e-4);
        EXPECT_EQ(Jumps(), jumps + 1);
    }
    // No press, or no wheel on the ground: no jump and nothing counted.
    at(car)[v::flat] = 0;
    at(car)[v::carangle] = 0;
    double jumps = Jumps();
    Still(car);
    Inputs(car, 0, 0, 0);
    Control(car);
    EXPECT_NEAR(Velocity(car).y, 0, 1e-4);
    Value air = AirCar(3, 1500, 500);
    Inputs(air, 0, 0, 1);
    Control(air);
    EXPECT_NEAR(Velocity(air).y, 0, 1e-4);
    EXPECT_EQ(Jumps(), jumps);
    Inputs(car, 0, 0, 0);
    Inputs(air, 0, 0, 0);
}

// A falling car beside a wall kicks off it: away from the wall by half of maxspd and up by 100
// (which the speed cap then holds to 30 px a step). Ice and trees are no walls, and a rising car
// does not kick.
TEST_F(Flight, WallJumps) {
    struct Case {
        const char* what;
        ObjectId wall;
        int side;          // +1 a wall on the right, -1 on the left, 2 on both
        double speedY;     // the car's vertical speed before, px a step
        int jump;
        double kicks, rightcol, leftcol, vx;   // vx in metres a second
    };
    const double side = 20 / 3.0 * 1.5 / 1.9;
    const Case cases[] = {
        {"wall on the right", o::obj_platform_6x1, 1, 0, 1, 1, 1, 0, -side},
        {"wall on the left", o::obj_platform_6x1, -1, 2, 1, 1, 0, 1, side},
        // The right kick leaves the car rising, so the left one, which looks at the speed again, does
        // not follow.
        {"between two walls", o::obj_platform_6x1, 2, 1, 1, 1, 1, 1, -side},
        {"rising beside a wall", o::obj_platform_6x1, 1, -1, 1, 0, 1, 0, 0},
        {"no press", o::obj_platform_6x1, 1, 0, 0, 0, 1, 0, 0},
        {"ice on the right", o::obj_platform_ice, 1, 0, 1, 0, 0, 0, 0},
        {"a tree on the left", o::obj_tree, -1, 0, 1, 0, 0, 0, 0},
    };
    double x = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = AirCar(3, x, 500);
        x += 700;
        Span hull = HullSpan(car);
        double y = (hull.top + hull.bottom) / 2;
        std::vector<Value> walls;
        // 2 pixels clear of the hull, so only the 3-pixel probe reaches them.
        if (c.side != -1) walls.push_back(Make(c.wall, hull.right + 2 + 144, y));
        if (c.side != 1) walls.push_back(Make(c.wall, hull.left - 2 - 144, y));
        at(car)[v::walljumpcount] = 0;
        Body(car)->SetLinearVelocity(b2Vec2(0, (float)(c.speedY * kScale * 30)));
        Inputs(car, 0, 0, c.jump);
        Control(car);
        EXPECT_EQ(Var(car, v::walljumpcount), Value(c.kicks));
        EXPECT_EQ(Var(car, v::rightcol), Value(c.rightcol));
        EXPECT_EQ(Var(car, v::leftcol), Value(c.leftcol));
        EXPECT_NEAR(Velocity(car).x, c.vx, 1e-3);
        if (c.kicks > 0) EXPECT_NEAR(Var(car, v::phy_speed_y).Real(), -30, 1e-3);
        else EXPECT_NEAR(Var(car, v::phy_speed_y).Real(), c.speedY, 1e-3);
        Inputs(car, 0, 0, 0);
        for (const Value& w : walls) b::instance_destroy(w);
        b::instance_destroy(car);
    }
}

// Lying still on its roof the car counts 90 steps to the give-up prompt, and again every 90; a
// moving car or a wheel on the track starts the count again, and a wheel takes the prompt down.
TEST_F(Flight, GiveUpCount) {
    Value car = AirCar();
    Value roof = Var(car, v::roofcol);
    ASSERT_EQ(Var(car, v::draw_giveup), Value(-1));
    auto onRoof = [&](int steps, double speedX = 0) {
        for (int i = 0; i < steps; ++i) {
            Still(car);
            at(car)[v::phy_speed_x] = speedX;
            at(roof)[v::contact] = 1;
            Control(car);
        }
    };
    at(car)[v::alarm][2] = -1;
    onRoof(89);
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(1));
    EXPECT_EQ(Var(car, v::draw_giveup), Value(-1));
    at(car)[v::showinfo] = -1;
    at(car)[v::info] = 5;
    at(car)[v::infotimer] = 40;
    onRoof(1);
    EXPECT_EQ(Var(car, v::draw_giveup), Value(1));
    EXPECT_EQ(Var(car, v::upsidedown), Value(1));
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(90));
    EXPECT_EQ(Var(car, v::showinfo), Value(1));
    EXPECT_EQ(Var(car, v::info), Value(0));
    EXPECT_EQ(Var(car, v::infotimer), Value(0));
    EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(60));
    onRoof(1);
    EXPECT_EQ(Var(car, v::upsidedown), Value(0));   // 1 only in the step the count ran out
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(89));

    // Drifting under half a pixel a step still counts; more starts the count again.
    onRoof(1, 0.4);
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(88));
    onRoof(1, 0.6);
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(90));
    onRoof(10);
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(80));

    // A wheel on the track: the count starts again and the prompt goes.
    Value wheel = Var(car, v::wheel);
    at(wheel)[v::contact] = 1;
    Control(car);
    EXPECT_EQ(Var(car, v::upsidedowntimer), Value(90));
    EXPECT_EQ(Var(car, v::draw_giveup), Value(0));
    // A fresh player's -1 is not taken for a raised prompt.
    at(car)[v::draw_giveup] = -1;
    Control(car);
    EXPECT_EQ(Var(car, v::draw_giveup), Value(-1));
    at(wheel)[v::contact] = 0;
}

// Stood on its nose in the corner of a step, its front wheel against the step's face and the drive
// key held, a car rocks on that wheel and gets nowhere: the count to the give-up prompt runs as on
// its roof, and the prompt comes within three seconds.
TEST_F(Flight, OnItsNoseWithTheFrontWheelOnTheTrackTheGiveUpCountRuns) {
    // A step 48 pixels high, its face at x 900; the car set down on its nose against it.
    Make(o::obj_platform_6x1, 900 - 144, kFloorTop - 24);
    Value car = MakeCar(3, 930, kFloorTop - 52, -90);
    const int threeSeconds = 3 * Value(global[g::room_speed]).Int();
    const int settle = 10;   // set down a few pixels over the floor, it comes to rest in these
    game.KeyDown(68);
    int prompt = -1, frontOff = 0, rearOn = 0;
    for (int f = 1; f <= settle + threeSeconds && prompt < 0; ++f) {
        game.Step(1);
        if (f > settle) frontOff += Var(car, v::wheelcontact2) != Value(1);
        rearOn += Var(car, v::wheelcontact1) == Value(1);
        if (Var(car, v::draw_giveup) == Value(1)) prompt = f;
    }
    game.KeyUp(68);
    EXPECT_NEAR(Var(car, v::phy_rotation).Real(), 90, 10) << "on its nose";
    EXPECT_NEAR(Var(car, v::x).Real(), 930, 8) << "the drive key got it nowhere";
    EXPECT_EQ(frontOff, 0) << "the front wheel on the track throughout";
    EXPECT_EQ(rearOn, 0) << "the rear wheel on nothing";
    EXPECT_GT(prompt, 0) << "no give-up prompt within three seconds at rest; the count stood at "
                         << Var(car, v::upsidedowntimer).Real();
}

// On its roof and nearly still, a press kicks the car up 60 pixels right of its origin; moving at 3
// or more, or off its roof, it does not.
TEST_F(Flight, RoofKick) {
    struct Case {
        const char* what;
        double roof, speedX;
        double impulse;
    };
    const Case cases[] = {
        {"still on its roof", 1, 0, 25},
        {"slow on its roof", 1, 2.9, 25},
        {"too fast", 1, 3, 0},
        {"off its roof", 0, 0, 0},
    };
    Value car = AirCar();
    double mass = Body(car)->GetMass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Still(car);
        at(car)[v::phy_speed_x] = c.speedX;
        double vx = Velocity(car).x;
        at(Var(car, v::roofcol))[v::contact] = c.roof;
        Inputs(car, 0, 0, 1);
        Control(car);
        EXPECT_NEAR(Velocity(car).y, -c.impulse / mass, 1e-3);
        EXPECT_NEAR(Velocity(car).x, vx, 1e-4);
        // Pushed up right of the centre, the car turns anticlockwise on screen.
        if (c.impulse > 0) EXPECT_LT(Body(car)->GetAngularVelocity(), -0.1);
        else EXPECT_NEAR(Body(car)->GetAngularVelocity(), 0, 1e-6);
    }
    Inputs(car, 0, 0, 0);
}

// The jump counter's body: one more jump for the named player, only when its owner sends it; any
// other call is dropped with a warning.
TEST_F(Flight, JumpCounterBody) {
    Value car = GroundCar();
    global[g::jumps][0] = 4;
    CallScriptIndex(si::__lf_scr_car_control_, 0);
    EXPECT_EQ(Jumps(), 5);
    // Online: player 0 belongs to uid 10; a call from uid 20 counts nothing.
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_sender] = 20;
    CallScriptIndex(si::__lf_scr_car_control_, 0);
    EXPECT_EQ(Jumps(), 5);
    global[g::g_rpc_sender] = 10;
    CallScriptIndex(si::__lf_scr_car_control_, 0);
    EXPECT_EQ(Jumps(), 6);
    global[g::g_rpc_net_is_active] = 0;
    // Misfits: no player, text, two players, a player with no car.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ::testing::internal::CaptureStdout();
        if (k == 0) CallScriptIndex(si::__lf_scr_car_control_);
        if (k == 1) CallScriptIndex(si::__lf_scr_car_control_, "0");
        if (k == 2) CallScriptIndex(si::__lf_scr_car_control_, 0, 1);
        if (k == 3) CallScriptIndex(si::__lf_scr_car_control_, 3);
        std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(console.find("[RPC:Warn] ") != std::string::npos, k < 3) << console;
        EXPECT_EQ(Jumps(), 6);
    }
    (void)car;
}

// A level car jumps from the floor; the highest its origin gets is printed for the record.
TEST_F(Flight, JumpHeight) {
    Value car = GroundCar();
    game.Step(20);
    double floorY = Var(car, v::y).Real(), top = floorY;
    Inputs(car, 0, 0, 1);
    game.Step(1);
    Inputs(car, 0, 0, 0);
    EXPECT_EQ(Jumps(), 1);
    int landed = -1;
    for (int frame = 1; frame <= 90 && landed < 0; ++frame) {
        game.Step(1);
        top = std::min(top, Var(car, v::y).Real());
        if (frame > 3 && (Var(car, v::wheelcontact1) == Value(1) || Var(car, v::wheelcontact2) == Value(1)))
            landed = frame;
    }
    EXPECT_GT(floorY - top, 20);
    EXPECT_GT(landed, 0);
    std::printf("[figures] car jump height %.1f px, back on a wheel after %d frames\n", floorY - top, landed);
}

// Degrees from level, folded into [-180, 180).
double Tilt(double rotation) { return std::fmod(std::fmod(rotation + 180, 360) + 360, 360) - 180; }

// A car dropped upside down lands on its roof and, lying still, raises the give-up prompt every 90
// counting steps; a press kicks it up and it comes down again; a flip part's half turn with D held
// gets it back onto its wheels, where it stands level.
TEST_F(Flight, UpsideDown) {
    Value car = MakeCar(3, 800, 1000, 180);
    Value roof = Var(car, v::roofcol);
    int firstPrompt = -1;
    std::vector<int> prompts;
    for (int frame = 1; frame <= 400 && prompts.size() < 3; ++frame) {
        game.Step(1);
        if (Var(car, v::upsidedown) == Value(1)) prompts.push_back(frame);
        if (firstPrompt < 0 && Var(car, v::draw_giveup) == Value(1)) firstPrompt = frame;
        ASSERT_FALSE(std::isnan(Var(car, v::x).Real()));
    }
    EXPECT_EQ(Var(roof, v::contact), Value(1));
    EXPECT_EQ(Var(car, v::wheelcontact1), Value(0));
    EXPECT_EQ(Var(car, v::wheelcontact2), Value(0));
    EXPECT_GT(firstPrompt, 0);
    EXPECT_LE(firstPrompt, 200);
    ASSERT_EQ(prompts.size(), 3u);
    EXPECT_EQ(prompts[0], firstPrompt);
    EXPECT_EQ(prompts[1] - prompts[0], 90);
    EXPECT_EQ(prompts[2] - prompts[1], 90);

    // The kick: one press of the jump action, handed to the car in A as the race rules poll it;
    // 25 up at 60 px right of the origin.
    double restY = Var(car, v::y).Real(), restRot = Var(car, v::phy_rotation).Real();
    at(car)[v::A] = 1;
    game.Step(1);
    at(car)[v::A] = 0;
    double top = restY, spin = 0, turn = 0;
    int down = -1;
    for (int frame = 1; frame <= 150; ++frame) {
        game.Step(1);
        double rot = Var(car, v::phy_rotation).Real();
        top = std::min(top, Var(car, v::y).Real());
        spin = std::max(spin, std::abs(Tilt(rot - restRot)));
        if (frame > 5 && down < 0 && (Var(roof, v::contact) == Value(1) || Var(car, v::wheelcontact1) == Value(1) ||
                                      Var(car, v::wheelcontact2) == Value(1))) {
            down = frame;
            turn = Tilt(rot - restRot);
        }
    }
    EXPECT_GT(restY - top, 5);
    EXPECT_GT(down, 0);
    std::printf("[figures] roof kick: rose %.1f px, turned at most %.1f degrees, down after %d frames %.1f degrees "
                "from where it lay; at rest %.1f degrees from it\n",
                restY - top, spin, down, turn, Tilt(Var(car, v::phy_rotation).Real() - restRot));

    // Back on its roof for the flip part: half a turn forced, D held until both wheels touch.
    for (int frame = 0; frame < 120 && Var(roof, v::contact) != Value(1); ++frame) game.Step(1);
    ASSERT_EQ(Var(roof, v::contact), Value(1));
    at(car)[v::flipping] = 1;
    at(car)[v::startrot] = Var(car, v::phy_rotation);
    game.KeyDown(68);
    bool held = true;
    int standing = 0, stoodAt = -1;
    for (int frame = 1; frame <= 300 && stoodAt < 0; ++frame) {
        game.Step(1);
        bool both = Var(car, v::wheelcontact1) == Value(1) && Var(car, v::wheelcontact2) == Value(1);
        if (held && both) {
            game.KeyUp(68);
            held = false;
        }
        double tilt = std::abs(Tilt(Var(car, v::phy_rotation).Real()));
        standing = both && tilt < 20 ? standing + 1 : 0;
        if (standing == 15) stoodAt = frame;
        ASSERT_FALSE(std::isnan(Var(car, v::phy_rotation).Real()));
    }
    if (held) game.KeyUp(68);
    EXPECT_EQ(Var(car, v::flipping), Value(0));
    EXPECT_GT(stoodAt, 0);
    std::printf("[figures] flip back onto the wheels: standing 15 frames at frame %d\n", stoodAt);
}

}  // namespace
}  // namespace cars_test

