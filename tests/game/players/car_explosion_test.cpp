// The explosion of a wrecked car in the empty room: its bangs, the burst a step later while the car
// is there, the static part and terrain it blasts, the death it counts and the lava sound.
#include "wreck_room.h"

namespace players_test {
namespace {

class CarExplosion : public WreckRoom {
protected:
    void SetUp() override {
        Begin(9, {"audio_play_sound", "audio_sound_gain", "gamepad_set_vibration", "part_particles_create"});
        ASSERT_TRUE(game.WaitForAudioGroups());
        CallBuiltin("physics_world_gravity", 0, 0);
        spy->Clear();
    }
    // An explosion as the car damage makes one: at the car, on "foreground", told about the car.
    static Value Explode(const Value& car) {
        auto c = at(car);
        Value e = b::instance_create_layer(c[v::x], c[v::y], "foreground", o::obj_carexplosion);
        at(e)[v::plno] = c[v::playernr];
        at(e)[v::creator] = car;
        at(e)[v::turnend] = c[v::turnend];
        c[v::expl] = e;
        return e;
    }
    std::vector<double> Sounds() const {
        std::vector<double> out;
        for (const auto& c : spy->Of("audio_play_sound")) out.push_back(c.Arg(0));
        return out;
    }
    int Particles(GlobalId type) const {
        int n = 0;
        for (const auto& c : spy->Of("part_particles_create"))
            if (c.args.size() == 5 && c.args[3] == global[type]) n += c.args[4].Int();
        return n;
    }
    // Steps until the explosion is gone (its animation ran out), at most 200 steps.
    int RunOut(const Value& e) {
        int steps = 0;
        while (Exists(e) && steps < 200) {
            game.Step(1);
            ++steps;
        }
        EXPECT_FALSE(Exists(e));
        return steps;
    }
    static void PartyRoom(bool on) { global[g::partysetup_room] = on ? Value::Array(7) : Value::Array(3, 4); }
    // A strip of destructible terrain, 96 px square, solid throughout, at (left, top) on the 24-px
    // grid the terrain snaps to.
    static Value Terrain(double left, double top) {
        CInstance* inst = Command_CreateInstance((float)left, (float)top, o::obj_destruct_parent.index);
        Value strip = inst->id;
        int sprite = SolidSprite(96, 96);
        at(strip)[v::sprite_index] = sprite;
        TSL_WITH(strip) {
            s::destruct_init(sprite, 24, sprite);
            s::destruct_set_density_region(strip, 0, 0, target::self[v::width], target::self[v::height], 1);
        }
        return strip;
    }
    // The terrain's density in cell (i, j).
    static double Density(const Value& strip, int i, int j) {
        Value g = at(strip)[v::grid_index][i][j];
        return Value(at(strip)[v::density][g]).Real();
    }
};

// Create plays one of three bangs quietly and two booms at gain 5, whatever comes after.
TEST_F(CarExplosion, ItsBangsPlayAtOnce) {
    Value e = Explode(Car(400, 900, 0));
    std::vector<double> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_TRUE(sounds[0] == 25 || sounds[0] == 26 || sounds[0] == 27) << sounds[0];
    EXPECT_EQ(spy->Of("audio_play_sound")[0].Arg(1), 0.1);
    EXPECT_EQ(sounds[1], 28);
    EXPECT_EQ(sounds[2], 1);
    auto gains = spy->Of("audio_sound_gain");
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0].args[0], at(e)[v::booom]);
    EXPECT_EQ(gains[1].args[0], at(e)[v::booom1]);
    for (const auto& g : gains) {
        EXPECT_EQ(g.Arg(1), 5);
        EXPECT_EQ(g.Arg(2), 0);
    }
}

// A step later the burst: debris, a burning wheel (a tractor's for model 8), sixteen particles of
// each blast type, and a shake only for a local player on a gamepad. Without its car, nothing.
TEST_F(CarExplosion, TheBurstComesWithItsCarOnly) {
    struct Case {
        const char* what;
        double pad, cartype;
        bool remote, carGone;
        int debris, wheels, tractorWheels, particles, shakes;
    } cases[] = {
        {"gamepad", 0, 0, false, false, 1, 1, 0, 16, 1},
        {"first keyboard, tractor", 69, 8, false, false, 1, 0, 1, 16, 0},
        {"second keyboard", 70, 0, false, false, 1, 1, 0, 16, 0},
        {"another machine's gamepad player", 0, 0, true, false, 1, 1, 0, 16, 0},
        {"car gone", 0, 0, false, true, 0, 0, 0, 0, 0},
    };
    double x = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int player = c.remote ? 2 : 0;
        Value car = Car(x, 900, player, c.pad);
        if (c.remote) Online();
        at(car)[v::cartype] = c.cartype;
        x += 400;
        Value e = Explode(car);
        int debris = b::instance_number(o::obj_particle_debrissmall).Int();
        int wheels = b::instance_number(o::obj_burnwheel).Int(), tractor = b::instance_number(o::obj_burnwheeltrac).Int();
        if (c.carGone) b::instance_destroy(car, false);
        spy->Clear();
        game.Step(1);
        ASSERT_TRUE(Exists(e));
        EXPECT_EQ(b::instance_number(o::obj_particle_debrissmall).Int() - debris, c.debris);
        EXPECT_EQ(b::instance_number(o::obj_burnwheel).Int() - wheels, c.wheels);
        EXPECT_EQ(b::instance_number(o::obj_burnwheeltrac).Int() - tractor, c.tractorWheels);
        for (GlobalId type : {g::smokeexpl, g::line, g::star, g::flameredexpl, g::flameyelexpl})
            EXPECT_EQ(Particles(type), c.particles);
        auto shakes = spy->Of("gamepad_set_vibration");
        ASSERT_EQ((int)shakes.size(), c.shakes);
        if (c.shakes) {
            EXPECT_EQ(shakes[0].Arg(0), c.pad);
            EXPECT_EQ(shakes[0].Arg(1), 0.5);
            EXPECT_EQ(shakes[0].Arg(2), 0.5);
        }
        b::instance_destroy(e, false);
        Offline();
    }
}

// Outside the party rooms an explosion knocks out the static part under it once, never a trap,
// credits the player and crunches; in a party room nothing is knocked out.
TEST_F(CarExplosion, AtMostOneStaticPartAndNeverATrap) {
    struct Case {
        const char* what;
        bool party;
        double category;
        int knocked;
    } cases[] = {{"a plain part", false, 0, 1}, {"a trap", false, 3, 0}, {"in a party room", true, 0, 0}};
    double x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartyRoom(c.party);
        Value a = b::instance_create_layer(x, 600, "instances", o::obj_platform_6x1);
        Value bb = b::instance_create_layer(x, 600, "instances", o::obj_platform_6x1);
        at(a)[v::cat] = c.category;
        at(bb)[v::cat] = c.category;
        Value car = Car(x + 20, 600, 0);
        at(car)[v::leavingcar] = 1;  // no respawn here: this is about the parts
        Value e = Explode(car);
        global[g::partsdestroyed][0] = 0;
        spy->Clear();
        RunOut(e);
        EXPECT_EQ(2 - (int)Exists(a) - (int)Exists(bb), c.knocked);
        EXPECT_EQ(global[g::partsdestroyed][0], Value(c.knocked));
        int crunches = 0;
        for (double s : Sounds()) crunches += s == 12;
        EXPECT_EQ(crunches, c.knocked);
        if (Exists(a)) b::instance_destroy(a);
        if (Exists(bb)) b::instance_destroy(bb);
        x += 600;
    }
    PartyRoom(false);
}

// Every step, party room or not, the explosion carves a hole of radius 96 into the terrain under
// it; a call for a player without an explosion carves nothing.
TEST_F(CarExplosion, ItCarvesTheTerrainEvenInThePartyRoom) {
    PartyRoom(true);
    const double left = 984, top = 504;
    Value strip = Terrain(left, top);
    auto density = [&](int i, int j) { return Density(strip, i, j); };
    ASSERT_GT(density(2, 2), 0.5);
    Value car = Car(3000, 700, 1);
    at(car)[v::leavingcar] = 1;
    Value e = Explode(car);
    at(e)[v::pl] = 1;
    CallScriptIndex(si::__lf_obj_carexplosion_step_1, 0, left + 48, top + 48);
    EXPECT_GT(density(2, 2), 0.5) << "no explosion of player 0";
    at(e)[v::x] = left + 48;
    at(e)[v::y] = top + 48;
    game.Step(1);
    EXPECT_LT(density(2, 2), 0.5);
    EXPECT_EQ(at(strip)[v::sculpted], Value(1));
    PartyRoom(false);
}

// Another peer's wreck over terrain, and the hole its explosion carves there, sent in the sender's
// next step and read in one go with the wreck, before the explosion here has run a step (a busy
// peer reads several of the sender's steps at once): the hole is carved here too, as on the
// sender's peer.
TEST_F(CarExplosion, AHoleCallReadInOneGoWithTheWreckCarves) {
    const double left = 984, top = 504;
    Value strip = Terrain(left, top);
    Value car = Car(left + 48, top + 48, 2);
    at(car)[v::leavingcar] = 1;
    Online();
    s::__lf_scr_car_damage_8(2);
    ASSERT_TRUE(b::instance_exists(Value(at(car)[v::expl]))) << "the wreck made no explosion";
    CallScriptIndex(si::__lf_obj_carexplosion_step_1, 2, left + 48, top + 48);
    Offline();
    EXPECT_LT(Density(strip, 2, 2), 0.5);
    EXPECT_EQ(at(strip)[v::sculpted], Value(1));
    b::instance_destroy(Value(at(car)[v::expl]), false);
}

// The knocked-out part's call credits and pays the exploding player.
TEST_F(CarExplosion, TheKnockOutCallCreditsThePlayer) {
    Value part = b::instance_create_layer(500, 500, "instances", o::obj_platform_6x1);
    Value car = Car(900, 900, 1);
    Value e = Explode(car);
    global[g::partsdestroyed][1] = 0;
    const double points = Value(global[g::points][1]).Real();
    // Misfits: each ignored with one warning, the part left standing.
    const int platform = o::obj_platform_6x1.index;
    const std::vector<std::vector<Value>> knockOuts = {
        {1, 500, 500, 100001},   {1, "500", 500, platform}, {4, 500, 500, platform}, {-1, 500, 500, platform},
        {1.5, 500, 500, platform}, {1, 500, 5e6, platform},  {1, 500, 500, platform, 0}, {1, 500, 500},
    };
    const std::vector<std::vector<Value>> holes = {{1, 500}, {4, 500, 500}, {1, -2e6, 500}, {1, 500, 500, 0}};
    for (const auto& [body, calls] : {std::pair{si::__lf_obj_carexplosion_step_, knockOuts},
                                      std::pair{si::__lf_obj_carexplosion_step_1, holes}}) {
        for (const std::vector<Value>& call : calls) {
            std::string console = Console([&] {
                switch (call.size()) {
                    case 2: CallScriptIndex(body, call[0], call[1]); break;
                    case 3: CallScriptIndex(body, call[0], call[1], call[2]); break;
                    case 4: CallScriptIndex(body, call[0], call[1], call[2], call[3]); break;
                    default: CallScriptIndex(body, call[0], call[1], call[2], call[3], call[4]);
                }
            });
            EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << body << " with " << call.size() << ": " << console;
            EXPECT_TRUE(Exists(part));
        }
    }
    // In a session only the peer that controls the player breaks what its explosion reached.
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][1] = 5;
    global[g::g_rpc_sender] = 7;
    std::string console = Console([&] { CallScriptIndex(si::__lf_obj_carexplosion_step_, 1, 500, 500, platform); });
    EXPECT_EQ(Count(console, "[RPC:Warn] "), 1) << console;
    EXPECT_TRUE(Exists(part)) << "a peer that does not control player 1";
    global[g::g_rpc_sender] = 5;
    CallScriptIndex(si::__lf_obj_carexplosion_step_, 1, 500, 500, platform);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_FALSE(Exists(part));
    EXPECT_EQ(global[g::partsdestroyed][1], Value(1));
    EXPECT_EQ(Value(global[g::points][1]).Real(), points + 30) << "the BAM";
    b::instance_destroy(e, false);
}

// The knock-out call breaks the part it names by where it started, x and y, of two of one kind one
// above the other, and pays the BAM whatever is left here: the pop-up starts at the car, where this
// peer's copy of the car is gone at the part, and where the part is gone too at the controller.
// A peer that broke the other part, or paid nothing, would part from the sender's course and points.
TEST_F(CarExplosion, TheKnockOutCallBreaksTheNamedPartAndPaysWhateverIsLeftHere) {
    enum class At { kCar, kPart, kControl };
    struct Case {
        const char* what;
        bool upper, carGone, partGone;
        At popup;
    } cases[] = {
        {"the upper part, the car here", true, false, false, At::kCar},
        {"the lower part, the car here", false, false, false, At::kCar},
        {"the upper part, the car gone", true, true, false, At::kPart},
        {"the lower part, the car gone", false, true, false, At::kPart},
        {"the car and the part gone", true, true, true, At::kControl},
    };
    const Value control = b::instance_find(o::obj_control, 0);
    ASSERT_TRUE(Exists(control));
    const Value camera = global[g::view_camera][0];
    // Where a pop-up made at (x, y) in the room starts on the screen.
    auto screen = [&](const Value& x, const Value& y) {
        return std::pair{((x - b::camera_get_view_x(camera)) / global[g::ratio]).Real(),
                         ((y - b::camera_get_view_y(camera)) / global[g::ratio]).Real()};
    };
    const double x = 2000, upperY = 420, lowerY = 660;
    const int platform = o::obj_platform_6x1.index;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value upper = b::instance_create_layer(x, upperY, "instances", o::obj_platform_6x1);
        Value lower = b::instance_create_layer(x, lowerY, "instances", o::obj_platform_6x1);
        Value named = c.upper ? upper : lower, other = c.upper ? lower : upper;
        Value car = Car(2600, 900, 1);
        at(car)[v::leavingcar] = 1;
        const std::pair<double, double> carAt = screen(at(car)[v::x], at(car)[v::y]);
        const std::pair<double, double> partAt = screen(at(named)[v::x], at(named)[v::y]);
        if (c.carGone) b::instance_destroy(car, false);
        if (c.partGone) b::instance_destroy(named, false);
        TSL_WITH(o::obj_actionscore) { b::instance_destroy(Value(target::self[v::id]), false); }
        global[g::partsdestroyed][1] = 0;
        const double points = Value(global[g::points][1]).Real();

        CallScriptIndex(si::__lf_obj_carexplosion_step_, 1, x, c.upper ? upperY : lowerY, platform);
        EXPECT_FALSE(Exists(named)) << "the named part";
        EXPECT_TRUE(Exists(other)) << "the other part of its kind, at the same x";
        EXPECT_EQ(global[g::partsdestroyed][1], Value(1));
        EXPECT_EQ(Value(global[g::points][1]).Real(), points + 30) << "the BAM";
        ASSERT_EQ(b::instance_number(o::obj_actionscore), Value(1)) << "its pop-up";
        Value popup = b::instance_find(o::obj_actionscore, 0);
        const std::pair<double, double> expected = c.popup == At::kCar    ? carAt
                                                    : c.popup == At::kPart ? partAt
                                                                           : screen(at(control)[v::x], at(control)[v::y]);
        EXPECT_EQ(Value(at(popup)[v::x]).Real(), expected.first);
        EXPECT_EQ(Value(at(popup)[v::y]).Real(), expected.second);

        b::instance_destroy(popup, false);
        for (const Value& part : {upper, lower})
            if (Exists(part)) b::instance_destroy(part, false);
        if (Exists(car)) b::instance_destroy(car, false);
    }
}

// The death counts unless the player is gone, the car had reached the end of its turn, or a lone
// tank player is in the party room; the car goes in every case.
TEST_F(CarExplosion, WhenTheDeathCounts) {
    struct Case {
        const char* what;
        bool playerGone;
        double turnend;
        bool tankgame, party;
        int playercount;
        bool counts;
    } cases[] = {
        {"a wreck", false, 0, false, false, 2, true},
        {"player gone", true, 0, false, false, 2, false},
        {"turn ended", false, 1, false, false, 2, false},
        {"lone tank player in the party room", false, 0, true, true, 1, false},
        {"two tank players in the party room", false, 0, true, true, 2, true},
        {"lone tank player in a race", false, 0, true, false, 1, true},
        {"lone player in the party room", false, 0, false, true, 1, true},
    };
    double x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::tankgame] = c.tankgame;
        PartyRoom(c.party);
        Value car = Car(x, 700, 1);
        global[g::playercount] = c.playercount;
        x += 300;
        at(car)[v::leavingcar] = 1;  // no respawn: this is about the count
        at(car)[v::turnend] = c.turnend;
        Value e = Explode(car);
        if (c.playerGone) global[g::player][1] = -4;
        global[g::death][1] = 0;
        global[g::deathcount] = 5;
        b::instance_destroy(e);
        EXPECT_FALSE(Exists(car));
        EXPECT_EQ(global[g::death][1], Value(c.counts ? 1 : 0));
        EXPECT_EQ(global[g::deathcount], Value(c.counts ? 6 : 5));
    }
    global[g::tankgame] = 0;
    PartyRoom(false);
}

// When its animation runs out the explosion takes the car with it; below the room's bottom the
// lava hisses, once.
TEST_F(CarExplosion, ItEndsWithTheCarAndTheLavaSoundsOnce) {
    Value height = global[g::room_height];
    struct Case {
        const char* what;
        double y;
        int lava;
    } cases[] = {{"in the room", 700, 0}, {"at the bottom", height.Real(), 1}, {"below", height.Real() + 100, 1}};
    double x = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value car = Car(x, c.y, 0);
        x += 300;
        at(car)[v::leavingcar] = 1;
        Value e = Explode(car);
        spy->Clear();
        int steps = RunOut(e);
        EXPECT_GT(steps, 2);
        EXPECT_FALSE(Exists(car));
        int lava = 0;
        for (double s : Sounds()) lava += s == 3;
        EXPECT_EQ(lava, c.lava);
    }
}

}  // namespace
}  // namespace players_test
