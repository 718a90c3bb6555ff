// The pigeon and the love pick-up: who takes them, the flags they give, the pigeon's sounds by the
// listener's distance, and what each leaves behind.
#include <algorithm>
#include <cmath>
#include <vector>

#include "collectibles_room.h"

namespace tutorials_test {
namespace {

class PigeonAndLove : public CollectiblesRoom {};

// A tank takes the pigeon and not the love pick-up, which a car that is no tank takes; each leaves a
// light explosion where it stood, and the pigeon its emitter freed.
TEST_F(PigeonAndLove, ATankTakesThePigeonButNotTheLove) {
    Value tank = Car(0, 1000);
    at(tank)[v::tank] = 1;
    Value car = Car(1, 2500);
    Value pigeon = Place(o::obj_pigeon, 1000);
    Value refused = Place(o::obj_love, 1000);
    Value love = Place(o::obj_love, 2500);
    const Value emitter = at(pigeon)[v::emitter];
    ASSERT_TRUE(static_cast<bool>(b::audio_emitter_exists(emitter)));
    Frames(1);
    EXPECT_FALSE(Exists(pigeon));
    EXPECT_EQ(at(tank)[v::tankmagic], Value(1));
    EXPECT_FALSE(static_cast<bool>(b::audio_emitter_exists(emitter)));
    EXPECT_TRUE(Exists(refused)) << "a tank cannot take it";
    EXPECT_EQ(at(tank)[v::lovemagic], Value(0));
    EXPECT_FALSE(Exists(love));
    EXPECT_EQ(at(car)[v::lovemagic], Value(1));
    EXPECT_EQ(at(car)[v::tankmagic], Value(0));
    std::vector<double> flashes;
    TSL_WITH(o::obj_lightexplosion) {
        EXPECT_EQ(target::self[v::y], Value(kOnTheFloor));
        flashes.push_back(Value(target::self[v::x]).Real());
    }
    std::sort(flashes.begin(), flashes.end());
    EXPECT_EQ(flashes, (std::vector<double>{1000, 2500}));
}

// The creation sound's gain is 1 within 300 pixels of the listener and 0 at 1300; the loop's is 1
// within 100 and 0 at 550, falling in a line between (and on below 0, passed on as it is). The
// listener is the nearest player, a helicopter that takes nothing.
TEST_F(PigeonAndLove, ThePigeonIsHeardByTheListenersDistance) {
    struct Case {
        double distance, created, loop;
    };
    const Case cases[] = {
        {50, 1, 1}, {100, 1, 1}, {300, 1, 1 - 200.0 / 450}, {325, 0.975, 0.5}, {550, 0.75, 0}, {1300, 0, 1 - 1200.0 / 450},
    };
    Value heli = Join(0, 600, 600, 2);
    for (const Case& c : cases) {
        const double hx = Value(at(heli)[v::x]).Real(), hy = Value(at(heli)[v::y]).Real();
        CallRecorder calls({"audio_sound_gain", "audio_play_sound_on"});
        Value pigeon = Place(o::obj_pigeon, hx + c.distance, hy);
        auto own = [&](const char* name) {
            std::vector<RecordedCall> out;
            for (const RecordedCall& r : calls.Of(name))
                if (r.self == pigeon.Real()) out.push_back(r);
            return out;
        };
        std::vector<RecordedCall> gains = own("audio_sound_gain");
        ASSERT_EQ(gains.size(), 1u) << c.distance;
        EXPECT_NEAR(gains[0].Arg(1), c.created, 1e-6) << c.distance;
        EXPECT_EQ(gains[0].Arg(2), 0) << "at once";
        Frames(1);
        gains = own("audio_sound_gain");
        ASSERT_EQ(gains.size(), 2u) << c.distance;
        // The helicopter hovers where it was: the distance is the same a step later.
        ASSERT_NEAR(std::hypot(Value(at(heli)[v::x]).Real() - hx, Value(at(heli)[v::y]).Real() - hy), 0, 0.01);
        EXPECT_NEAR(gains[1].Arg(1), c.loop, 1e-4) << c.distance;
        EXPECT_EQ(gains[1].Arg(2), 1) << "over a millisecond";
        std::vector<RecordedCall> plays = own("audio_play_sound_on");
        ASSERT_EQ(plays.size(), 2u);
        EXPECT_EQ(plays[0].Arg(1), 269);
        EXPECT_EQ(plays[0].Arg(2), 0) << "not looped";
        EXPECT_EQ(plays[1].Arg(1), 271);
        EXPECT_EQ(plays[1].Arg(2), 1) << "looped";
        EXPECT_TRUE(Exists(pigeon)) << "a helicopter takes nothing";
        b::instance_destroy(pigeon);
    }
}

}  // namespace
}  // namespace tutorials_test
