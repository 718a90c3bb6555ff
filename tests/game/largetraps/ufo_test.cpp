// The UFO: its hover on the anchor, the gate of the build phase and the pause, the capture of a
// car that drives under it (targeted, beamed one beam a step, pulled, teleported through the
// transport body by who the car belongs to) and the six seconds in which no UFO captures after.
#include <set>

#include "large_traps_room.h"

namespace largetraps_test {
namespace {

class Ufo : public LargeTraps {
protected:
    // A UFO whose hover has not started and will not: it stays where it is put.
    static Value StillUfo(double x, double y) {
        Value ufo = Place(o::obj_ufo, x, y);
        at(ufo)[v::alarm][0] = -1;
        return ufo;
    }
    static Value Anchor(const Value& ufo) { return at(ufo)[v::anchor]; }
    static double Distance(const Value& a, const Value& b) {
        return std::hypot(Real(a, v::x) - Real(b, v::x), Real(a, v::y) - Real(b, v::y));
    }
    // The beams of `ufo` alive now.
    static std::set<double> Beams(const Value& ufo) {
        std::set<double> out;
        for (const Value& b : All(o::obj_tractorbeam))
            if (at(b)[v::creator] == ufo) out.insert(b.Real());
        return out;
    }
};

// Still for a sixth of a second, then down 18 a step and up 2, turning within 300 pixels of its
// placed height; the anchor moves with it, so the slider keeps it at the anchor.
TEST_F(Ufo, HoversWithinThreeHundredPixelsOfItsPlace) {
    const double start = 300;
    Value ufo = Place(o::obj_ufo, 2000, start);
    double a = start;
    bool sinking = true, going = false;
    int turns = 0;
    for (int frame = 1; frame <= 400; ++frame) {
        game.Step(1);
        // The model: the alarm starts the hover in the fifth frame; each limit is tested before
        // the move, so the hover overshoots by one move before it turns.
        if (frame == 5) going = true;
        if (going) {
            if (!sinking) {
                if (a >= start - 300)
                    a -= 2;
                else
                    sinking = true, ++turns;
            }
            if (sinking) {
                if (a <= start + 300)
                    a += 18;
                else
                    sinking = false, ++turns;
            }
        }
        ASSERT_NEAR(Real(Anchor(ufo), v::y), a, 0.01) << "frame " << frame;
        ASSERT_NEAR(Real(ufo, v::y), a, 1) << "frame " << frame << ": the UFO at its anchor";
    }
    EXPECT_GE(turns, 2) << "down, up and down again";
}

// One step of the hover and the gate, from a given state.
TEST_F(Ufo, OneStepOfHoverAndGate) {
    struct Case {
        const char* name;
        bool rising;
        double blockerDy;   // a 1x1 platform's centre below (+) or above (-) the UFO; 0: none
        bool paused, building;
        double moved;       // the UFO's move in the step
        double active;
        bool beamKept;
    };
    const Case cases[] = {
        {"sinking", false, 0, false, false, 18, 1, true},
        {"rising", true, 0, false, false, -2, 1, true},
        {"a part 101 above turns it, and it sinks at once", true, -113, false, false, 18, 1, true},
        {"a part 120 below turns it; it rises from the next step", false, 132, false, false, 0, 1, true},
        {"paused: it holds still", false, 0, true, false, 0, 0, false},
        {"the build phase: it hovers, its beam goes", false, 0, false, true, 18, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value ufo = Place(o::obj_ufo, 2000, 700);
        auto u = at(ufo);
        u[v::alarm][0] = -1;
        u[v::go] = 1;
        u[v::left] = c.rising ? 0 : 1;
        u[v::right] = c.rising ? 1 : 0;
        Value blocker = c.blockerDy != 0 ? Place(o::obj_platform_1x1, 2000, 700 + c.blockerDy) : Value(-4);
        Value beam = b::instance_create_layer(3000, 300, "foreground", o::obj_tractorbeam);
        u[v::beam] = beam;
        global[g::pause] = c.paused ? 1 : 0;
        o::obj_control[v::build] = c.building ? 1 : 0;
        game.Step(1);
        Value anchor = Anchor(ufo);
        EXPECT_NEAR(Real(anchor, v::y) - 700, c.moved, 0.01);
        EXPECT_EQ(Real(ufo, v::active), c.active);
        EXPECT_EQ(Exists(beam), c.beamKept);
        if (c.blockerDy > 0) {
            game.Step(1);
            EXPECT_NEAR(Real(anchor, v::y) - 700, -2, 0.01) << "rising the step after";
        }
        if (c.building) {
            // Every step of the build phase takes the beam it names.
            Value again = b::instance_create_layer(3000, 300, "foreground", o::obj_tractorbeam);
            u[v::beam] = again;
            game.Step(1);
            EXPECT_FALSE(Exists(again));
        }
        global[g::pause] = 0;
        o::obj_control[v::build] = 0;
        b::instance_destroy(ufo);
        if (Exists(blocker)) b::instance_destroy(blocker);
        if (Exists(beam)) b::instance_destroy(beam);
        EXPECT_FALSE(Exists(anchor)) << "the anchor goes with it";
    }
}

class UfoCapture : public Ufo {
protected:
    // Two UFOs 1,000 pixels apart, both hovering.
    void TwoUfos() {
        first = Place(o::obj_ufo, 1500, 800);
        second = Place(o::obj_ufo, 2500, 800);
    }
    // Steps until a transport is sent or `frames` pass; before each frame, what the capture
    // reads: the distance from the first UFO to `car`, and where the second UFO stands.
    int UntilTransport(const Value& car, int frames) {
        for (int f = 0; f < frames; ++f) {
            before = Distance(first, car);
            secondAt[0] = Real(second, v::x);
            secondAt[1] = Real(second, v::y);
            const std::set<double> had = Beams(first);
            const size_t forces = force->calls.size();
            game.Step(1);
            if (!Sent(si::__lf_ufo_transport).empty()) return f;
            if (Value(at(first)[v::play]) == car) {
                ++beamed;
                // One new beam this step, and every live beam pulls the car with a force of 20.
                std::set<double> now = Beams(first);
                int made = 0;
                for (double id : now) made += had.count(id) == 0;
                EXPECT_EQ(made, 1) << "frame " << f;
                // A beam made in this step pulls from the next; each pulls once a step.
                EXPECT_LE(force->calls.size() - forces, had.size()) << "frame " << f;
                for (size_t k = forces; k < force->calls.size(); ++k)
                    EXPECT_NEAR(std::hypot(force->calls[k].Arg(2), force->calls[k].Arg(3)), 20, 1e-5);
                EXPECT_GE(before, 120) << "frame " << f << ": close enough for a capture already";
            }
        }
        return -1;
    }
    // No UFO captures for 179 steps after the transport; the 180th frees them.
    void RestsSixSeconds() {
        for (int f = 1; f < 180; ++f) {
            game.Step(1);
            for (const Value& u : {first, second}) {
                ASSERT_EQ(Real(u, v::transport), 0) << "frame " << f;
                ASSERT_EQ(Real(u, v::play), -4) << "frame " << f;
                ASSERT_TRUE(Beams(u).empty() || f < 10) << "frame " << f << ": the old beams vanish";
            }
        }
        game.Step(1);
        EXPECT_EQ(Sent(si::__lf_ufo_transport).size(), 1u) << "one transport in all";
    }

    Value first = -4, second = -4;
    double before = 0, secondAt[2] = {0, 0};
    int beamed = 0;
    std::unique_ptr<CallRecorder> force;
};

// A rival's car in the joint race, driven under the first UFO: targeted, beamed, pulled up and,
// once within 120 pixels, thrown to a free point of the view with 30 off its condition.
TEST_F(UfoCapture, ARivalsCarIsThrownIntoTheView) {
    Value car = Car(0, 1150);
    Car(1, 3600);
    TwoUfos();
    force = std::make_unique<CallRecorder>(std::vector<std::string>{"physics_apply_force"});
    game.KeyDown(kKeyD);
    const int at = UntilTransport(car, 200);
    game.KeyUp(kKeyD);
    ASSERT_GE(at, 0) << "no transport";
    EXPECT_GT(beamed, 3) << "beamed for a while before";
    EXPECT_GT(force->calls.size(), (size_t)beamed) << "the beams pulled";
    EXPECT_LT(before, 120) << "taken within 120 pixels";
    std::vector<double> call = Numbers(Sent(si::__lf_ufo_transport)[0]);
    ASSERT_EQ(call.size(), 3u);
    EXPECT_EQ(call[0], 0);
    EXPECT_TRUE(kView.Holds(call[1], call[2])) << call[1] << "," << call[2];
    EXPECT_EQ(call[1], std::round(call[1])) << "a whole point of the view";
    // Set down standing, though its wheels still turn.
    EXPECT_NEAR(Real(car, v::x), call[1], 10);
    EXPECT_NEAR(Real(car, v::y), call[2], 1);
    EXPECT_EQ(Real(car, v::criticalhp), 70);
    // Where it landed the UFO's own shape would have met nothing: the car is there now.
    Value met;
    TSL_WITH(first) { met = b::instance_place(call[1], call[2], o::obj_player); }
    EXPECT_EQ(met, car);
    force.reset();
    // Parked away from both, for the two to be seen free again.
    MoveCar(car, 200, kCarY);
    RestsSixSeconds();
    EXPECT_EQ(Real(first, v::transport), 1);
    EXPECT_EQ(Real(second, v::transport), 1);
}

// The builder's own car outside the joint race: to 120 pixels below the other UFO, unhurt.
TEST_F(UfoCapture, TheBuildersCarGoesBelowTheOtherUfo) {
    Race("farfaraway");
    Car(0, 300);
    Value own = Car(kBuilder, 1500);
    TwoUfos();
    force = std::make_unique<CallRecorder>(std::vector<std::string>{"physics_apply_force"});
    ASSERT_GE(UntilTransport(own, 200), 0) << "no transport";
    std::vector<double> call = Numbers(Sent(si::__lf_ufo_transport)[0]);
    ASSERT_EQ(call.size(), 3u);
    EXPECT_EQ(call[0], kBuilder);
    EXPECT_NEAR(call[1], secondAt[0], 1e-6);
    EXPECT_NEAR(call[2], secondAt[1] + 120, 1e-6);
    EXPECT_EQ(Real(own, v::criticalhp), 100);
    force.reset();
    // Right in the second UFO's strip, and still not taken for six seconds; then taken up again.
    RestsSixSeconds();
    EXPECT_EQ(Value(at(second)[v::play]), own);
}

// One step of the capture, the car held 100 pixels below a UFO that does not hover.
TEST_F(Ufo, OneStepOfTheCapture) {
    Value rival = Car(0, 300);
    Value own = Car(kBuilder, 3600);
    struct Case {
        const char* name;
        const char* mode;
        bool tank;
        int slot;          // whose car
        double carDy;      // the car below the UFO's centre
        bool wall;         // a platform between them
        bool partner;      // a second UFO
        bool windowOpen;   // canbeam
        bool lastBeam;     // a beam of this UFO alive when the window is closed
        enum { kNone, kPartner, kView, kRoom } lands;
    };
    const Case cases[] = {
        {"a rival in the joint race: the view", "alltogether", false, 0, 100, false, true, true, false, Case::kView},
        {"a rival elsewhere: anywhere in the room", "farfaraway", false, 0, 100, false, true, true, false, Case::kRoom},
        {"the builder's: the other UFO", "farfaraway", false, kBuilder, 100, false, true, true, false, Case::kPartner},
        {"the builder's without a second UFO: the view, above ground", "farfaraway", false, kBuilder, 100, false,
         false, true, false, Case::kView},
        {"the builder's in the joint race: the view", "alltogether", false, kBuilder, 100, false, true, true, false,
         Case::kView},
        {"the campaign: every car is the builder's", "sp_campaign", false, 0, 100, false, true, true, false,
         Case::kPartner},
        {"the tank game: every car is the builder's", "farfaraway", true, 0, 100, false, true, true, false,
         Case::kPartner},
        {"behind a part: not targeted", "alltogether", false, 0, 300, true, true, true, false, Case::kNone},
        {"the window closed, the last beam alive: taken", "alltogether", false, 0, 100, false, true, false, true,
         Case::kView},
        {"the window closed, no beam left: not taken", "alltogether", false, 0, 100, false, true, false, false,
         Case::kNone},
        {"above the UFO's centre: never targeted", "alltogether", false, 0, -100, false, true, true, false,
         Case::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Race(c.mode);
        Value car = c.slot == 0 ? rival : own;
        Value parked = c.slot == 0 ? own : rival;
        MoveCar(parked, c.slot == 0 ? 3600 : 300, kCarY);
        MoveCar(car, 1500, 800 + c.carDy);
        game.Step(1);   // the cars' positions follow their bodies after a world step
        Fresh(car);
        global[g::tankgame] = c.tank ? 1 : 0;
        Value ufo = StillUfo(1500, 800);
        Value other = c.partner ? StillUfo(2500, 700) : Value(-4);
        Value wall = c.wall ? Place(o::obj_platform_6x1, 1500, 950) : Value(-4);
        Value beam = -4;
        if (!c.windowOpen) {
            at(ufo)[v::canbeam] = 0;
            at(ufo)[v::play] = car;
            if (c.lastBeam) {
                beam = b::instance_create_layer(1500, 880, "foreground", o::obj_tractorbeam);
                at(beam)[v::creator] = ufo;
                at(ufo)[v::beam] = beam;
            }
        }
        sends->calls.clear();
        if (c.tank)
            Step(ufo);   // the tank game's controller is later work: the UFO's step alone
        else
            game.Step(1);
        auto calls = Sent(si::__lf_ufo_transport);
        if (c.lands == Case::kNone) {
            EXPECT_TRUE(calls.empty());
            if (c.windowOpen) {
                EXPECT_EQ(Real(ufo, v::play), -4);
            }
        } else {
            ASSERT_EQ(calls.size(), 1u);
            std::vector<double> call = Numbers(calls[0]);
            EXPECT_EQ(call[0], c.slot);
            EXPECT_EQ(Real(ufo, v::play), -4) << "let go";
            EXPECT_EQ(Real(car, v::criticalhp), c.lands == Case::kPartner ? 100 : 70);
            switch (c.lands) {
            case Case::kPartner:
                EXPECT_NEAR(call[1], 2500, 1e-6);
                EXPECT_NEAR(call[2], 820, 1e-6);
                break;
            case Case::kView:
                EXPECT_TRUE(kView.Holds(call[1], call[2])) << call[1] << "," << call[2];
                if (c.slot == kBuilder) {
                    Value ground;
                    TSL_WITH(ufo) {
                        ground = b::collision_line(call[1], call[2], call[1], call[2] + 80, o::obj_static_parent, 0, 1);
                    }
                    EXPECT_NE(ground, Value(-4)) << "ground within 80 below";
                }
                break;
            case Case::kRoom:
                EXPECT_TRUE(call[1] >= 0 && call[1] <= 3840 && call[2] >= 0 && call[2] <= 2160);
                break;
            case Case::kNone:
                break;
            }
            for (const Value& u : {ufo, other})
                if (u != -4) {
                    EXPECT_EQ(Real(u, v::transport), 0) << "every UFO rests";
                }
        }
        for (const Value& id : {ufo, other, wall, beam})
            if (id != -4 && Exists(id)) b::instance_destroy(id);
        TSL_WITH(o::obj_tractorbeam) { b::instance_destroy(); }
        global[g::tankgame] = 0;
    }
}

// A target whose car goes is let go, and the UFO takes the next car under it.
TEST_F(Ufo, ACarThatGoesIsLetGo) {
    Value gone = Car(0, 1500);
    Value ufo = StillUfo(1500, 1000);
    at(ufo)[v::canbeam] = 0;   // targeting without beaming
    game.Step(1);
    ASSERT_EQ(Value(at(ufo)[v::play]), gone);
    b::instance_destroy(gone, false);
    game.Step(1);
    EXPECT_EQ(Real(ufo, v::play), -4);
    Value next = Car(kBuilder, 1500);
    EXPECT_EQ(Value(at(ufo)[v::play]), next);
}

}  // namespace
}  // namespace largetraps_test
