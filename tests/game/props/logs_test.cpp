// The logs: worn by cars and wheels, knocking higher and higher against parts, their burn tick,
// their shade, and the crack into two halves that keep the log's turn and fire; the half logs that
// burn up into the coals their body is sent, which cars do not wear.
#include "props_room.h"

namespace props_test {
namespace {

// The body stands 23 pixels either side of the log's length, a pixel inside its picture, so that
// the picture's mask meets what the log rests on.
constexpr double kLogY = kFloorTop - 23;

class Logs : public PropsRoom {
protected:
    void SetUp() override {
        PropsRoom::SetUp();
        // This machine's turn: the wood script decides here.
        o::obj_control[v::build] = 1;
    }
};

// Every contact step of a car takes half its speed and a half: a still car cracks a fresh log in
// 200 steps, one at 9 pixels a step takes 5. A wheel wears it too; a driver on foot does not.
TEST_F(Logs, CarsWearItDown) {
    Value log = PutDown(kLog, 1000, kLogY);
    EXPECT_EQ(Var(log, v::hp), Value(100));
    EXPECT_EQ(Var(b::instance_create_layer(500, 300, "instances", o::obj_log), v::cat), Value(-1)) << "no part";
    Value car = Join(0, 2500, kFloorTop - 32, 1);
    Value driver = Join(1, 3200, 1100, 0);
    game.Step(10);
    Put(car, Num(car, v::x), Num(car, v::y));
    Collide(log, driver, 98);
    EXPECT_EQ(Num(log, v::hp), 100) << "a driver on foot";
    for (int k = 0; k < 199; ++k) Collide(log, car, 98);
    EXPECT_NEAR(Num(log, v::hp), 0.5, 1e-9);
    StepEvent(log);
    ASSERT_TRUE(Exists(log)) << "half a hit point left";
    Collide(log, car, 98);
    EXPECT_NEAR(Num(log, v::hp), 0, 1e-9);
    StepEvent(log);
    EXPECT_FALSE(Exists(log)) << "cracked in the 200th";
    EXPECT_EQ(Count(o::obj_halflog), 2);

    Value fresh = PutDown(kLog, 1500, kLogY);
    Launch(car, 9, 0);
    Collide(fresh, car, 98);
    EXPECT_NEAR(Num(fresh, v::hp), 95, 1e-4);
    Value wheel = Var(car, v::wheel);
    Launch(wheel, 3, 0);
    Collide(fresh, wheel, 264);
    EXPECT_NEAR(Num(fresh, v::hp), 93, 1e-4);
}

// Faster than 6 against a part it knocks, each once the last has ended, at pitch 1, 1.2, 1.4, 1.6
// and then 1 again; exactly 6 is silent.
TEST_F(Logs, KnocksRiseInPitch) {
    Value log = PutDown(kLog, 1000, kLogY);
    game.Step(10);
    at(log)[v::phy_speed_x] = 6;
    StepEvent(log);
    EXPECT_EQ(Num(log, v::col), 1);
    CallRecorder rec({"audio_sound_pitch"});
    EXPECT_TRUE(rec.calls.empty()) << "exactly 6";
    for (int k = 0; k < 5; ++k) {
        EndSounds(log);
        at(log)[v::phy_speed_x] = 8;
        StepEvent(log);
    }
    std::vector<double> pitches;
    for (const RecordedCall& c : rec.Of("audio_sound_pitch")) pitches.push_back(std::round(c.Arg(1) * 10) / 10);
    EXPECT_EQ(pitches, (std::vector<double>{1, 1.2, 1.4, 1.6, 1}));
    for (double s : SoundsOf(log)) EXPECT_TRUE(s >= 309 && s <= 311) << s;
}

// The first tick of a fresh burning log takes a hit point and makes its flames 0.127 to 0.147; the
// shade deepens as the hit points go.
TEST_F(Logs, BurnTickAndShade) {
    Value log = PutDown(kLog, 1000, kLogY);
    at(log)[v::fire] = 1;
    CallRecorder rec({"part_type_size", "part_particles_create"});
    Run(log, k::ev_alarm, 0);
    EXPECT_EQ(Num(log, v::hp), 99);
    EXPECT_NEAR(Num(log, v::firesize), 0.147, 1e-9);
    auto sizes = rec.Of("part_type_size");
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].args[0], global[g::flamered][0]);
    EXPECT_NEAR(sizes[0].Arg(1), 0.127, 1e-9);
    EXPECT_NEAR(sizes[0].Arg(2), 0.147, 1e-9);
    EXPECT_NEAR(sizes[1].Arg(1), 0.027, 1e-9);
    EXPECT_NEAR(sizes[1].Arg(2), 0.047, 1e-9);
    int flames = 0, smoke = 0;
    for (const RecordedCall& c : rec.Of("part_particles_create")) {
        if (c.args[3] == global[g::smoke]) smoke += (int)c.Arg(4);
        else flames += (int)c.Arg(4);
    }
    EXPECT_EQ(flames, 22);
    EXPECT_EQ(smoke, 4);
    EXPECT_GE(Value(at(log)[v::alarm][0]).Real(), 0) << "the next tick is on its way";

    const double cases[][2] = {{100, 0}, {50, 0.5}, {0, 1}};
    for (const auto& c : cases) {
        at(log)[v::hp] = c[0];
        CallRecorder draws({"draw_self", "draw_sprite_ext"},
                           {{"draw_self", [](auto&) { return Value(0); }}, {"draw_sprite_ext", [](auto&) { return Value(0); }}});
        Run(log, k::ev_draw, 0);
        ASSERT_EQ(draws.Of("draw_sprite_ext").size(), 1u);
        const RecordedCall& shade = draws.Of("draw_sprite_ext")[0];
        EXPECT_EQ(shade.Arg(7), 0) << "black";
        EXPECT_NEAR(shade.Arg(8), c[1], 1e-9) << "hp " << c[0];
        EXPECT_EQ(draws.Of("draw_self").size(), 1u);
    }
}

// Out of hit points a log cracks into halves 75 pixels either side along its length, turned as
// it was and burning as it was; an upright log's halves lie above and below it, a quarter turned.
TEST_F(Logs, ItCracksIntoTwoHalves) {
    struct Case {
        Prop prop;
        ObjectId object;
        double rotation, fire, turn;
    };
    const Case cases[] = {{kLog, o::obj_log, 30, 1, 30}, {kLog, o::obj_log, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Value log = PutDown(c.prop, 1500, 900);
        at(log)[v::phy_rotation] = c.rotation;
        at(log)[v::fire] = c.fire;
        at(log)[v::hp] = 0;
        const double x = Num(log, v::x), y = Num(log, v::y);
        CallRecorder made({"instance_create_layer"});
        StepEvent(log);
        EXPECT_FALSE(Exists(log));
        std::vector<Value> halves;
        for (const RecordedCall& m : made.Of("instance_create_layer")) {
            const double i = m.Arg(3) == o::obj_halflog_left.index ? -1 : 1;
            EXPECT_NEAR(m.Arg(0), x + 75 * i * std::cos(c.turn * M_PI / 180), 1e-3);
            EXPECT_NEAR(m.Arg(1), y + 75 * i * std::sin(c.turn * M_PI / 180), 1e-3);
        }
        auto made2 = All(o::obj_halflog);
        ASSERT_EQ(made2.size(), 2u);
        for (const Value& half : made2) {
            EXPECT_EQ(Num(half, v::fire), c.fire);
            EXPECT_NEAR(Num(half, v::phy_rotation), c.turn, 1e-3);
            EXPECT_EQ(Num(half, v::hp), 50);
            b::instance_destroy(half, false);
        }
    }
    Value upright = b::instance_create_layer(2500, 800, "instances", o::obj_log_vert);
    at(upright)[v::hp] = 0;
    StepEvent(upright);
    Value left = Only(o::obj_halflog_left), right = Only(o::obj_halflog_right);
    EXPECT_NEAR(Num(left, v::x), 2500, 1e-3);
    EXPECT_NEAR(Num(left, v::y), 725, 1e-3) << "above";
    EXPECT_NEAR(Num(right, v::x), 2500, 1e-3);
    EXPECT_NEAR(Num(right, v::y), 875, 1e-3) << "below";
    EXPECT_NEAR(Num(left, v::phy_rotation), 90, 1e-3);
    EXPECT_NEAR(Num(right, v::phy_rotation), 90, 1e-3);
}

class HalfLogs : public PropsRoom {};

// A burning half burns up after 50 ticks on the machine whose turn it is, leaving the coals its
// call names one above the other where it was.
TEST_F(HalfLogs, ABurningHalfBurnsUpIntoCoals) {
    o::obj_control[v::race] = 1;
    o::obj_control[v::ffa_pl] = 0;
    int withCoals = 0;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        Value half = b::instance_create_layer(800 + 900 * n, kLogY, "instances", o::obj_halflog_left);
        at(half)[v::fire] = 1;
        int ticks = 0;
        CallRecorder rec({"part_type_size", "instance_create_layer"});
        sends->calls.clear();
        for (int f = 0; f < 600 && Exists(half); ++f) game.Step(1);
        ASSERT_FALSE(Exists(half)) << "burnt up";
        for (const RecordedCall& c : rec.Of("part_type_size")) ticks += c.self == half.Real() && c.args[0] == global[g::flamered][0];
        EXPECT_EQ(ticks, 50);
        auto sent = Sent(si::__lf_scr_wood_step_fire_burn_up);
        ASSERT_EQ(sent.size(), 1u);
        const int coals = sent[0].args[3].Int();
        const double x = sent[0].args[4].Real(), y = sent[0].args[5].Real();
        std::vector<RecordedCall> made;
        for (const RecordedCall& c : rec.Of("instance_create_layer"))
            if (c.Arg(3) == o::obj_coal.index) made.push_back(c);
        ASSERT_EQ((int)made.size(), coals);
        for (int i = 0; i < coals; ++i) {
            EXPECT_EQ(made[i].Arg(0), x);
            EXPECT_EQ(made[i].Arg(1), y - i);
        }
        withCoals += coals > 0;
    }
    EXPECT_GT(withCoals, 0);
}

// A car standing on a half log does not wear it; the saw takes a hit point a step of contact.
TEST_F(HalfLogs, CarsDoNotWearItTheSawDoes) {
    Value half = b::instance_create_layer(1000, kLogY, "instances", o::obj_halflog_right);
    game.Step(10);
    Join(0, 1000, kLogY - 80, 1);
    game.Step(60);
    EXPECT_EQ(Num(half, v::hp), 50);
    Value saw = b::instance_create_layer(2000, 600, "instances", o::obj_saw);
    Collide(half, saw, 353);
    EXPECT_EQ(Num(half, v::hp), 49);
}

}  // namespace
}  // namespace props_test
