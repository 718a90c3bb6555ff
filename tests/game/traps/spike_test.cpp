// The spike platform and its spikes: where the two rows stand and when each spike first shoots
// out for each turn of the platform, the spike's cycle, a car that meets a spike that is out, the
// idle rule for the builder and the spikes' end with their platform.
#include <map>

#include "traps_room.h"

namespace traps_test {
namespace {

class Spikes : public Traps {
protected:
    // The platform's spikes, each with the frame (counted from the platform's alarm) in which it
    // first shows, over `frames` frames.
    struct Seen {
        double x, y, angle;
        int first;
    };
    std::vector<Seen> Watch(const Value& platform, int frames) {
        // The platform's alarm runs in the frame its count reaches 0.
        const int alarm = (int)Alarm(platform, 0);
        game.Step(alarm);
        std::map<double, Seen> seen;
        for (const Value& s : All(o::obj_spike)) seen[s.Real()] = {Real(s, v::x), Real(s, v::y), Real(s, v::image_angle), -1};
        for (int f = 0; f <= frames; ++f) {
            for (auto& [id, s] : seen)
                if (s.first < 0 && Exists(id) && Value(at(id)[v::visible])) s.first = f;
            game.Step(1);
        }
        std::vector<Seen> out;
        for (auto& [id, s] : seen) out.push_back(s);
        return out;
    }
};

// Lying flat: five spikes along the top at x - 60 ... + 36, shown 0 to 24 frames after the
// platform's alarm from left to right, and five along the bottom at x + 60 ... - 36, turned over,
// 36 to 60 frames after it from right to left. Upright, the rows stand 16 to either side of the
// middle. Any turn that is not a quarter turn (45, 360, 450) gets no spikes at all.
TEST_F(Spikes, RowsAndStartDelaysByTurn) {
    struct Case {
        double turn;
        std::vector<Seen> expected;   // in the order the spikes are made
    };
    const double x = 1800, y = 600;
    auto flat = [&] {
        std::vector<Seen> e;
        for (int k = 0; k < 5; ++k) {
            e.push_back({x - 60 + 24 * k, y - 16, 0, 6 * k});
            e.push_back({x + 60 - 24 * k, y + 16, 180, 6 * (k + 6)});
        }
        return e;
    };
    auto upright = [&] {
        std::vector<Seen> e;
        for (int k = 0; k < 5; ++k) {
            e.push_back({x - 16, y - 60 + 24 * k, 90, 6 * k});
            e.push_back({x + 16, y + 60 - 24 * k, 270, 6 * (k + 6)});
        }
        return e;
    };
    const Case cases[] = {
        {0, flat()}, {180, flat()}, {-180, flat()}, {90, upright()}, {-90, upright()}, {270, upright()},
        {45, {}},         {360, {}},         {450, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("turn " + std::to_string(c.turn));
        Value platform = Place(o::obj_platform_spike_3x1, x, y, -4);
        at(platform)[v::phy_rotation] = c.turn;
        std::vector<Seen> got = Watch(platform, 70);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].x, c.expected[k].x, 1e-6) << k;
            EXPECT_NEAR(got[k].y, c.expected[k].y, 1e-6) << k;
            EXPECT_EQ(got[k].angle, c.expected[k].angle) << k;
            EXPECT_EQ(got[k].first, c.expected[k].first) << k;
        }
        b::instance_destroy(platform);
        game.Step(1);
        EXPECT_EQ(Count(o::obj_spike), 0) << "the spikes go with the platform, a step later";
    }
}

// One spike's cycle: shown from its alarm, fully out (frame 4, held) for 15 frames with its row's
// sound, back in, hidden, and out again 90 frames after it first came out.
TEST_F(Spikes, CycleOfThreeSecondsHeldOutForHalfASecond) {
    Value platform = Place(o::obj_platform_spike_3x1, 1800, 600, -4);
    game.Step((int)Alarm(platform, 0));
    Value spike = at(platform)[v::topspike][0];
    ASSERT_TRUE(Exists(spike));
    EXPECT_EQ(Real(spike, v::snd), 289);
    std::vector<int> shown, held;
    SoundLog sounds;
    int rang = -1;
    for (int f = 0; f < 200; ++f) {
        if (Value(at(spike)[v::visible])) shown.push_back(f);
        if (Real(spike, v::out) == 0 && Real(spike, v::in) == 0) held.push_back(f);
        if (rang < 0 && !sounds.Played().empty()) rang = f;
        game.Step(1);
    }
    // Shown from frame 0 through the retraction, then hidden until frame 90.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0);
    std::vector<int> starts{shown.front()};
    for (size_t k = 1; k < shown.size(); ++k)
        if (shown[k] != shown[k - 1] + 1) starts.push_back(shown[k]);
    EXPECT_EQ(starts, (std::vector<int>{0, 90, 180}));
    ASSERT_FALSE(held.empty());
    int length = 0;
    for (size_t k = 0; k < held.size() && (k == 0 || held[k] == held[k - 1] + 1); ++k) ++length;
    EXPECT_EQ(length, 15) << "held out for half a second";
    ASSERT_FALSE(sounds.Played().empty());
    EXPECT_EQ(sounds.Played()[0], 289) << "the row's first sound";
    EXPECT_EQ(rang, held.front()) << "rung as it came fully out";
}

// Player 0's car let down from 300 pixels onto player 1's platform on the floor: the first spike
// out bites, the car's damage reserve goes to 0, player 1 gets 50 points with "got one!", and the
// car is wrecked in the next step.
TEST_F(Spikes, ACarMeetingASpikeOutIsWrecked) {
    Car(1, 3400);
    const double top = kFloorTop - 48;
    Value platform = Place(o::obj_platform_spike_3x1, 1800, kFloorTop - 24);
    (void)platform;
    Value car = Car(0, 1800, top - 28 - 300, 0);
    const int bitten = StepUntil([&] { return Real(car, v::criticalhp) == 0; }, 150);
    ASSERT_GT(bitten, 0) << "no spike bit";
    ASSERT_EQ(Sent(si::__lf_scr_car_damage_).size(), 1u);
    EXPECT_EQ(Numbers(Sent(si::__lf_scr_car_damage_)[0]), (std::vector<double>{0, 1}));
    EXPECT_EQ(Value(global[g::trappts][1]).Real(), 50);
    EXPECT_EQ(std::string(Value(global[g::actiontxt]).Text()), "got one!");
    ASSERT_EQ(Count(o::obj_actionscore), 1);
    Value popup = b::instance_find(o::obj_actionscore, 0);
    EXPECT_EQ(Real(popup, v::pts), 50);
    EXPECT_EQ(Real(popup, v::pl), 1);
    EXPECT_TRUE(Sent(si::__lf_scr_car_damage_8).empty());
    game.Step(1);
    EXPECT_EQ(Sent(si::__lf_scr_car_damage_8).size(), 1u) << "wrecked the step after";
}

// In a race, a player's spikes rest while his instance exists in the modes where players take
// turns; the level's own, those of the joint race and those of the tank game never rest. (Each
// spike's own step, run twice on a spike in its cycle: the first shows it and then sets the flag,
// the second shows what the flag says.)
TEST_F(Spikes, IdleForTheBuilderOnlyWhereHeIsSpared) {
    struct Case {
        const char* mode;
        bool tank;
        double builder;
        bool builderThere;
        bool shows;
    };
    const Case cases[] = {
        {"farfaraway", false, 1, true, false}, {"farfaraway", false, 1, false, true},
        {"farfaraway", false, -4, true, true}, {"alltogether", false, 1, true, true},
        {"farfaraway", true, 1, true, true},   {"hotseat", false, 1, true, false},
    };
    Value rival = Car(1, 3400);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.tank ? " tank" : "") + " builder " + std::to_string((int)c.builder) +
                     (c.builderThere ? " there" : " gone"));
        Race("alltogether");
        Value platform = Place(o::obj_platform_spike_3x1, 1800, 600, c.builder);
        game.Step((int)Alarm(platform, 0));
        Race(c.mode);
        global[g::tankgame] = c.tank ? 1 : 0;
        global[g::player][1] = c.builderThere ? rival : Value(-4);
        const std::vector<Value> spikes = All(o::obj_spike);
        ASSERT_EQ(spikes.size(), 10u);
        for (const Value& spike : spikes) {
            at(spike)[v::eject] = 1;
            Event(spike, k::ev_step, k::ev_step_normal);
            Event(spike, k::ev_step, k::ev_step_normal);
            EXPECT_EQ(Value(at(spike)[v::visible]).Real() > 0.5, c.shows);
            EXPECT_EQ(Real(spike, v::idle), c.shows ? 0 : 1);
            EXPECT_EQ(Real(spike, v::builder), c.builder) << "copied from the platform";
        }
        global[g::tankgame] = 0;
        global[g::player][1] = rival;
        b::instance_destroy(platform);
        game.Step(1);
    }
}

// Outside a race the idle flag is left as the last race left it: a spike that rested stays hidden
// in the build phase, a fresh one cycles there.
TEST_F(Spikes, TheBuildPhaseKeepsTheIdleFlag) {
    Car(1, 3400);
    Race("farfaraway");
    Value resting = Place(o::obj_platform_spike_3x1, 1000, 600);
    game.Step(10);
    BuildPhase();
    Value fresh = Place(o::obj_platform_spike_3x1, 2400, 600);
    bool restingShown = false, freshShown = false;
    for (int f = 0; f < 100; ++f) {
        game.Step(1);
        for (const Value& s : All(o::obj_spike)) {
            if (!Value(at(s)[v::visible])) continue;
            (Value(at(s)[v::creator]) == resting ? restingShown : freshShown) = true;
        }
    }
    EXPECT_FALSE(restingShown);
    EXPECT_TRUE(freshShown);
    (void)fresh;
}

}  // namespace
}  // namespace traps_test
