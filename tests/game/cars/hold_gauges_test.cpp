// The hold gauges' bodies on a peer: set, full and reset for the player's owner only, the hold
// sounds for anyone, the helicopter's get-ready and the car's done-racing decisions, and the calls
// they refuse.
#include <functional>

#include "car_overlay_room.h"

namespace cars_overlay_test {
namespace {

// Calls remote-call bodies directly by script index and compares gauges, counters, instances and
// engine calls before and after. A test puts a car or driver in place for player 0, optionally
// poses as a foreign sender, sends the call and returns to the offline state before checking. The
// session flag and sender id are globals shared by the whole fixture, so a pose lasts until it is
// undone. Engine calls are caught by a recorder and warnings by capturing standard output, so a
// refused call can be told from one that was obeyed.
class HoldGauges : public CarOverlayRoom {
protected:
    // The vector is spread into separate arguments, so a body receives exactly as many as the case
    // lists; the misfit cases rely on this to send too few or too many. Four or more fail the
    // test. FAIL() returns from the function, which is why this one must be void.
    static void Send(int body, const std::vector<Value>& a) {
        switch (a.size()) {
            case 0: CallScriptIndex(body); break;
            case 1: CallScriptIndex(body, a[0]); break;
            case 2: CallScriptIndex(body, a[0], a[1]); break;
            case 3: CallScriptIndex(body, a[0], a[1], a[2]); break;
            default: FAIL() << "no call with " << a.size() << " arguments";
        }
    }
    // Capturing starts before the callback and ends when the text is fetched. Captures cannot be
    // nested, so the callback must not start its own.
    static std::string Console(const std::function<void()>& run) {
        ::testing::internal::CaptureStdout();
        run();
        return ::testing::internal::GetCapturedStdout();
    }
    // Returns 0 when the text is absent. The search resumes one character after each hit, so
    // overlapping matches count too.
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // A session runs and the call comes from a peer that does not own player 0.
    static void FromStranger() {
        // The sender becomes player 0's own id plus 5, so it can never equal the owner's. Both
        // globals stay set until Offline() runs.
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_sender] = Value(global[g::playeruid][0]) + 5;
    }
    static void Offline() {
        global[g::g_rpc_net_is_active] = 0;
        global[g::g_rpc_sender] = global[g::playeruid][0];
    }
    static double Real(const Value& car, VarId var) { return Value(at(car)[var]).Real(); }
};

struct Sounds {
    std::vector<double> played, stopped;
};

// Keeps argument 0 of each play and stop call. The two lists are separate, so the order of a stop
// relative to a play is not compared.
Sounds Heard(const CallRecorder& spy) {
    Sounds s;
    for (const RecordedCall& c : spy.Of("audio_play_sound")) s.played.push_back(c.Arg(0));
    for (const RecordedCall& c : spy.Of("audio_stop_sound")) s.stopped.push_back(c.Arg(0));
    return s;
}

TEST_F(HoldGauges, TheBodiesSetTheGaugesAndSounds) {
    Value car = Car(0);
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
        VarId gauge;
        // In the guarded rows the two values differ, so a refused call is visible. The "full" rows
        // start on both sides of 5 (4.99, 5.1, 5.2), which shows the gauge is put at 5 and not
        // merely raised or capped.
        double before, after;   // the gauge's value before and after
        std::vector<double> played, stopped;
        // True where the sender must own the player; the sound rows are false and expect the same
        // result from both senders.
        bool guarded;
    };
    const Case cases[] = {
        {"give-up sound", si::__lf_scr_car_draw_info_giveupimg_sound1, {0}, v::giveupimg, 1, 1, {143}, {143}, false},
        {"give-up set", si::__lf_scr_car_draw_info_giveupimg_set1, {0, 2.7}, v::giveupimg, 1, 2.7, {}, {}, true},
        {"give-up full", si::__lf_scr_car_draw_info_giveupimg_max1, {0}, v::giveupimg, 5.1, 5, {}, {}, true},
        {"give-up reset", si::__lf_scr_car_draw_info_giveupimg_reset1, {0}, v::giveupimg, 3, 0, {}, {143}, true},
        {"ready sound", si::__lf_scr_car_draw_info_readyimg_sound1, {0}, v::readyimg, 1, 1, {142}, {142}, false},
        {"ready set", si::__lf_scr_car_draw_info_readyimg_set1, {0, 4.2}, v::readyimg, 1, 4.2, {}, {}, true},
        {"ready full", si::__lf_scr_car_draw_info_readyimg_max1, {0}, v::readyimg, 4.99, 5, {}, {}, true},
        {"ready reset", si::__lf_scr_car_draw_info_readyimg_reset1, {0}, v::readyimg, 3, 0, {}, {142}, true},
        {"copter sound", si::__lf_scr_copter_draw_info_readyimg_sound, {0}, v::readyimg, 1, 1, {142}, {142}, false},
        {"copter set", si::__lf_scr_copter_draw_info_readyimg_set, {0, 0.2}, v::readyimg, 0, 0.2, {}, {}, true},
        {"copter full", si::__lf_scr_copter_draw_info_readyimg_max, {0}, v::readyimg, 5.2, 5, {}, {}, true},
        {"copter reset", si::__lf_scr_copter_draw_info_readyimg_reset, {0}, v::readyimg, 2, 0, {}, {142}, true},
    };
    for (bool stranger : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stranger ? ", from a stranger" : ""));
            // Written anew for each case, so no result carries over from the row before or from
            // the first pass.
            at(car)[c.gauge] = c.before;
            CallRecorder spy({"audio_play_sound", "audio_stop_sound", "audio_sound_gain"});
            if (stranger) FromStranger();
            Send(c.body, c.args);
            Offline();
            Sounds heard = Heard(spy);
            // A stranger's word moves no gauge and stops no sound; a hold sound plays for anyone.
            const bool obeyed = !stranger || !c.guarded;
            // For "give-up full" the owner's call turns 5.1 into 5, while the stranger's leaves
            // 5.1.
            EXPECT_EQ(Real(car, c.gauge), obeyed ? c.after : c.before);
            EXPECT_EQ(heard.played, c.played);
            EXPECT_EQ(heard.stopped, obeyed ? c.stopped : std::vector<double>{});
            for (const RecordedCall& p : spy.Of("audio_play_sound")) {
                EXPECT_EQ(p.Arg(1), 5);
                EXPECT_EQ(p.Arg(2), 0);
            }
            auto gains = spy.Of("audio_sound_gain");
            // Must be an ASSERT: the loop below reads c.played[0], which does not exist in rows
            // that play nothing, so an unexpected gain call has to end the test here.
            ASSERT_EQ(gains.size(), c.played.size());
            for (const RecordedCall& g : gains) {
                EXPECT_EQ(g.Arg(0), c.played[0]);
                EXPECT_EQ(g.Arg(1), 1);
                EXPECT_EQ(g.Arg(2), 0);
            }
        }
    }
}

TEST_F(HoldGauges, GettingReady) {
    struct Case {
        const char* what;
        bool tankgame;
        const char* mode;
        int calls;
        // How far the ready count rises over all of the case's calls together, and the turn time
        // left from a start of 60.
        double readyGain, turntime;
    };
    const Case cases[] = {
        {"counted", false, "farfaraway", 1, 1, 60},
        {"tank game: not counted", true, "farfaraway", 1, 0, 60},
        {"hot seat: the turn ends", false, "hotseat", 1, 1, 0},
        {"a repeated call counts once", false, "alltogether", 3, 1, 60},
    };
    Value car = Car(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left this at 1, and a player who is already ready is not counted
        // again.
        at(car)[v::iamready] = 0;
        global[g::tankgame] = c.tankgame ? 1 : 0;
        global[g::gamemode] = c.mode;
        o::obj_control[v::turntime] = 60;
        // The count is not reset between cases, so each one checks the rise: three repeated calls
        // must still add just 1.
        const double ready = Value(global[g::ready]).Real();
        for (int k = 0; k < c.calls; ++k) Send(si::__lf_scr_copter_draw_info_getready, {0});
        EXPECT_EQ(Value(global[g::ready]).Real(), ready + c.readyGain);
        EXPECT_EQ(Real(car, v::iamready), 1);
        EXPECT_EQ(Value(o::obj_control[v::turntime]).Real(), c.turntime);
    }
    // In a tank game the count would not rise even for the owner, so the stranger's refusal could
    // not be seen in it.
    global[g::tankgame] = 0;
    // A stranger's word changes nothing.
    at(car)[v::iamready] = 0;
    const double ready = Value(global[g::ready]).Real();
    FromStranger();
    Send(si::__lf_scr_copter_draw_info_getready, {0});
    Offline();
    EXPECT_EQ(Value(global[g::ready]).Real(), ready);
    EXPECT_EQ(Real(car, v::iamready), 0);
}

TEST_F(HoldGauges, DoneRacingTakesOnlyACarOutOfTheRace) {
    Value driver = Join(0, 500, 1100, 0);
    global[g::doneracing][0] = 0;
    Send(si::__lf_scr_car_draw_info_done_racing, {0});
    EXPECT_TRUE(Exists(driver)) << "a driver is no car";
    EXPECT_EQ(Value(global[g::doneracing][0]), Value(0));
    // The driver goes before the car is made, so player 0 is not left with both.
    TSL_WITH(driver) b::instance_destroy();

    Value car = Car(0);
    // The stranger goes first, because the accepted call destroys the car that the refusal is
    // checked on.
    FromStranger();
    Send(si::__lf_scr_car_draw_info_done_racing, {0});
    Offline();
    EXPECT_TRUE(Exists(car)) << "a stranger's word";
    Send(si::__lf_scr_car_draw_info_done_racing, {0});
    EXPECT_FALSE(Exists(car));
    EXPECT_EQ(Value(global[g::doneracing][0]), Value(1));
}

TEST_F(HoldGauges, MisfitCallsAreIgnoredWithAWarning) {
    Value car = Car(0);
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    };
    // The calls are sent without posing as a stranger, so what gets them refused is the arguments:
    // a wrong count, a wrong type, a player that is fractional or out of range, or a fill that is
    // negative, infinite or not a number.
    const Case cases[] = {
        {"no player", si::__lf_scr_car_draw_info_giveupimg_max1, {}},
        {"a set without its value", si::__lf_scr_car_draw_info_readyimg_set1, {0}},
        {"a full with a value", si::__lf_scr_car_draw_info_readyimg_max1, {0, 3}},
        {"a name for the player", si::__lf_scr_car_draw_info_giveupimg_reset1, {"0"}},
        {"player 4", si::__lf_scr_copter_draw_info_readyimg_max, {4}},
        {"player 0.5", si::__lf_scr_car_draw_info_done_racing, {0.5}},
        {"player -1", si::__lf_scr_copter_draw_info_getready, {-1}},
        {"no number for the fill", si::__lf_scr_car_draw_info_giveupimg_set1, {0, std::nan("")}},
        {"an endless fill", si::__lf_scr_copter_draw_info_readyimg_set, {0, HUGE_VAL}},
        {"a fill below empty", si::__lf_scr_car_draw_info_readyimg_set1, {0, -2}},
        {"an array for the fill", si::__lf_scr_car_draw_info_readyimg_set1, {0, Value::Array(1)}},
        {"a sound for a name", si::__lf_scr_car_draw_info_readyimg_sound1, {"x"}},
        {"a sound with two", si::__lf_scr_copter_draw_info_readyimg_sound, {0, 1}},
    };
    // Neither 2 nor 3 is a value that "full" (5) or "reset" (0) writes, so a call wrongly obeyed
    // would show.
    at(car)[v::giveupimg] = 2;
    at(car)[v::readyimg] = 3;
    at(car)[v::iamready] = 0;
    global[g::doneracing][0] = 0;
    const double ready = Value(global[g::ready]).Real();
    for (const Case& c : cases) {
        CallRecorder spy({"audio_play_sound", "audio_stop_sound"});
        std::string console = Console([&] { Send(c.body, c.args); });
        // Exactly one warning per call: silence fails the case, and so does warning twice.
        EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
        EXPECT_TRUE(spy.calls.empty()) << c.what;
        EXPECT_EQ(Real(car, v::giveupimg), 2) << c.what;
        EXPECT_EQ(Real(car, v::readyimg), 3) << c.what;
        EXPECT_EQ(Real(car, v::iamready), 0) << c.what;
        EXPECT_TRUE(Exists(car)) << c.what;
    }
    // Checked once after the loop, since the starting count was taken before it and a rise in any
    // case would still show here.
    EXPECT_EQ(Value(global[g::ready]).Real(), ready);
    EXPECT_EQ(Value(global[g::doneracing][0]), Value(0));
}

}  // namespace
}  // namespace cars_overlay_test
