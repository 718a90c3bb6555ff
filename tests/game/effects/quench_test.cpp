// What water and rain do at their groups' centres, on the packed game in the empty room: the tick
// puts out what burns there and splashes, and tells the peers of the fire spots it put out; the
// fire-reset calls they send, received.
#include <cmath>
#include <functional>
#include <string>

#include "harness/console_capture.h"
#include "liquid_fixture.h"

namespace effects_test {
namespace {

class Quench : public LiquidTest {
protected:
    void SetUp() override {
        LiquidTest::SetUp();
        if (HasFatalFailure()) return;
        game.WaitForAudioGroups();
    }
    // The liquid's groups: water's eight, the raindrop's one.
    static std::vector<Value> Groups(const Value& liquid) {
        Value held = at(liquid)[v::wgrp];
        if (!is_array(held)) return {held};
        std::vector<Value> out;
        for (int i = 0; i < held.Length(); ++i) out.push_back(held.Peek(i));
        return out;
    }
    // The table below, for a liquid whose tick sends `body`; `anyPlayer`: it puts out a burning
    // player it meets whether or not the player drives.
    void Table(ObjectId liquid, int body, bool anyPlayer);
};

// Poured 700 px above the floor and flowed down onto it, the liquid finds at its lowest centre: a
// burning car, put out whether it moves or not, splashing (at half the distance gain through its
// body, at 0.6 through a wheel) only faster than 2, and not while its last splash plays, which
// is the winter one in winter; a player on foot, which water puts out only through its wheel and
// rain in any case; a loose wheel and debris, which stop burning; a fire spot with more than a
// tick's bursts left, which makes one more here and, by the call, on the peers.
void Quench::Table(ObjectId liquid, int body, bool anyPlayer) {
    struct Case {
        const char* what;
        bool winter;
        std::function<Value(double x, double y)> arrange;   // the thing at (x, y), set up for the tick
        std::function<void(const Value& thing)> check;
        double sound, factor;                               // the splash, sound 0 for none
    };
    auto burningCar = [this](double state, double speed) {
        Value car = Car(300, 300);
        auto c = at(car);
        c[v::playerstate] = state;
        c[v::fire] = 1;
        c[v::hp] = 40;
        c[v::phy_speed_x] = speed;
        c[v::phy_speed_y] = 0;
        return car;
    };
    auto putOut = [](const Value& car) {
        EXPECT_EQ(at(car)[v::fire], Value(0));
        EXPECT_EQ(at(car)[v::hp], Value(100));
        EXPECT_EQ(at(car)[v::putout], Value(1));
    };
    auto untouched = [](const Value& car) {
        EXPECT_EQ(at(car)[v::fire], Value(1));
        EXPECT_EQ(at(car)[v::hp], Value(40));
        EXPECT_EQ(at(car)[v::putout], Value(0));
    };
    auto fireOf = [this](double timer) {
        return [this, timer](double x, double y) {
            Value f = Make(x, y + 24, o::obj_fire);   // its mask lies above its origin
            at(f)[v::timer] = timer;
            return f;
        };
    };
    const Case cases[] = {
        {"a still car", false, [&](double x, double y) { Value car = burningCar(1, 0); BodyAt(car, x, y); return car; },
         putOut, 0, 0},
        {"a car at 2", false, [&](double x, double y) { Value car = burningCar(1, 2); BodyAt(car, x, y); return car; },
         putOut, 0, 0},
        {"a car at 3", false, [&](double x, double y) { Value car = burningCar(1, 3); BodyAt(car, x, y); return car; },
         putOut, 29, 0.5},
        {"a car at 3 in winter", true,
         [&](double x, double y) { Value car = burningCar(1, 3); BodyAt(car, x, y); return car; }, putOut, 31, 0.5},
        {"a player on foot, at its body", false,
         [&](double x, double y) { Value car = burningCar(0, 3); BodyAt(car, x, y); return car; },
         anyPlayer ? std::function<void(const Value&)>(putOut) : untouched, anyPlayer ? 29.0 : 0.0, 0.5},
        {"a player on foot, at its wheel", false,
         [&](double x, double y) {
             Value car = burningCar(0, 3);
             WheelAt(car, x, y);
             EXPECT_NE(b::instance_position(x, y, o::obj_player), car) << "the point is the wheel's only";
             return car;
         },
         putOut, 29, 0.6},
        {"a loose wheel", false, [this](double x, double y) { return Make(x, y, o::obj_burnwheel); },
         [](const Value& wheel) { EXPECT_EQ(at(wheel)[v::fire], Value(0)); }, 0, 0},
        {"debris", false,
         [this](double x, double y) {
             Value d = Make(x, y, o::obj_debris);
             at(d)[v::fire] = 1;
             return d;
         },
         [](const Value& d) {
             EXPECT_EQ(at(d)[v::hp], Value(0));
             EXPECT_EQ(at(d)[v::fire], Value(1));
         },
         0, 0},
        {"a fire of 6 bursts", false, fireOf(6), [](const Value& f) { EXPECT_EQ(at(f)[v::timer], Value(0)); }, 0, 0},
        {"a fire of 5 bursts", false, fireOf(5), [](const Value& f) { EXPECT_EQ(at(f)[v::timer], Value(5)); }, 0, 0},
    };
    for (const Case& c : cases) {
        global[g::winter] = c.winter;
        Value made = Make(1000, 900, liquid);
        game.Step(150);
        Value low = Groups(made)[0];
        for (const Value& group : Groups(made))
            if (CentreY(group) > CentreY(low)) low = group;
        const double x = CentreX(low), y = CentreY(low);
        ASSERT_GT(y, kFloorTop - 100) << c.what << ": down on the floor";
        // A session of its own: the silent client's link times out after 15 seconds of play.
        if (Value(global[g::g_rpc_net_is_active])) s::rpc_net_reset();
        Host();
        Value thing = c.arrange(x, y);
        std::vector<RecordedCall> plays, gains;
        {
            CallRecorder sounds({"audio_play_sound_on", "audio_sound_gain"});
            Perform(made);
            plays = sounds.Of("audio_play_sound_on");
            gains = sounds.Of("audio_sound_gain");
        }
        c.check(thing);
        // A car made a player on foot for the tick only: its own events know no such player.
        if (Value(at(thing)[v::object_index]) == o::obj_player.index) at(thing)[v::playerstate] = 1;
        // The session sends what the tick called at the frame's network update.
        const bool reset = Value(at(thing)[v::object_index]) == o::obj_fire.index && at(thing)[v::timer] == 0;
        const Value start[] = {at(thing)[v::xstart], at(thing)[v::ystart]};
        game.Step(1);
        std::vector<SentCall> sent = SentOf(body);
        ASSERT_EQ(sent.size(), reset ? 1u : 0u) << c.what;
        if (reset) {
            EXPECT_EQ(sent[0].args, (std::vector<Value>{start[0], start[1]})) << c.what;
        }
        if (c.sound == 0) {
            EXPECT_TRUE(plays.empty()) << c.what;
        } else {
            ASSERT_EQ(plays.size(), 1u) << c.what;
            EXPECT_EQ(plays[0].Arg(0), Value(at(made)[v::emitter]).Real()) << c.what;
            EXPECT_EQ(plays[0].Arg(1), c.sound) << c.what;
            ASSERT_EQ(gains.size(), 1u) << c.what;
            const double g = Value(at(made)[v::g]).Real();
            EXPECT_LT(g, 0.9) << c.what << ": the listener is 700 px from the point it was poured";
            EXPECT_NEAR(gains[0].Arg(1), g * c.factor, 1e-9) << c.what;
            EXPECT_EQ(gains[0].Arg(2), 0) << c.what;
            // While that splash plays, the next tick makes no other, though it puts out again.
            CallRecorder again({"audio_play_sound_on", "audio_is_playing"},
                               {{"audio_is_playing", [&](const std::vector<Value>& a) {
                                     return Value(a[0] == Value(at(made)[v::sndsplash]));
                                 }}});
            Shift(thing, 0, -800);
            Value next = c.arrange(CentreX(low), CentreY(low));
            Perform(made);
            EXPECT_TRUE(again.Of("audio_play_sound_on").empty()) << c.what;
            EXPECT_EQ(at(next)[v::fire], Value(0)) << c.what;
            at(next)[v::playerstate] = 1;
        }
        TSL_WITH(o::obj_player) { b::instance_destroy(); }
        for (ObjectId kind : {liquid, o::obj_burnwheel, o::obj_debris, o::obj_fire}) {
            TSL_WITH(kind) { b::instance_destroy(); }
        }
        b::physics_particle_delete_region_box(0, 0, 100000, 100000);
        game.Step(1);
    }
}

TEST_F(Quench, WaterPutsOutWhatBurnsAtACentre) {
    Table(o::obj_particle_water, si::__lf_obj_particle_water_alarm0_, false);
}

TEST_F(Quench, TemporaryWaterTellsThePeersByItsOwnCall) {
    Host();
    Value water = Make(1000, 900, o::obj_particle_temp_water);
    game.Step(150);
    Value low = Groups(water)[0];
    for (const Value& group : Groups(water))
        if (CentreY(group) > CentreY(low)) low = group;
    Value fire = Make(CentreX(low), CentreY(low) + 24, o::obj_fire);
    Perform(water);
    EXPECT_EQ(at(fire)[v::timer], Value(0));
    game.Step(1);
    EXPECT_EQ(SentOf(si::__lf_obj_particle_temp_water_alarm0_).size(), 1u);
}

TEST_F(Quench, RainPutsOutWhatBurnsAtItsCentre) {
    Table(o::obj_particle_rain, si::__lf_obj_particle_rain_alarm0_, true);
}

// The three fire-reset calls, received: every fire that started at the point is put out at its
// next burst, again and again alike, none elsewhere; a call that names no point changes nothing
// and is logged once.
TEST_F(Quench, TheFireResetCallsPutOutTheFireStartedThere) {
    for (int body : {si::__lf_obj_particle_water_alarm0_, si::__lf_obj_particle_temp_water_alarm0_,
                     si::__lf_obj_particle_rain_alarm0_}) {
        Value here = Make(500, 1200, o::obj_fire), there = Make(900, 1200, o::obj_fire);
        at(here)[v::x] = 520;   // it moved on since: the start names it
        CallScriptIndex(body, 500, 1200);
        CallScriptIndex(body, 500, 1200);
        EXPECT_EQ(at(here)[v::timer], Value(0)) << body;
        EXPECT_EQ(at(there)[v::timer], Value(10)) << body;
        const double nan = std::nan("");
        const std::vector<std::function<void()>> misfits = {
            [&] { CallScriptIndex(body, 900); },
            [&] { CallScriptIndex(body, "900", 1200); },
            [&] { CallScriptIndex(body, 900, nan); },
            [&] { CallScriptIndex(body, -INFINITY, 1200); },
        };
        for (size_t k = 0; k < misfits.size(); ++k) {
            std::string console = harness::CaptureConsole(misfits[k]);
            EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << body << " misfit " << k << ": " << console;
            EXPECT_EQ(at(there)[v::timer], Value(10)) << body << " misfit " << k;
        }
        TSL_WITH(o::obj_fire) { b::instance_destroy(); }
    }
}

}  // namespace
}  // namespace effects_test
