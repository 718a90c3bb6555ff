// The goo blobs' contacts: the welds a sticking contact makes (two at most, at the contact's
// point, once per partner, with the small blob's stick sound), the cars a blob comes to ride
// (through the car, its wheel or another riding blob, each once), and the bodies that clear a blob
// for the goo bonus, knock it loose or burst it.
#include <algorithm>
#include <cmath>
#include <set>

#include "goo_room.h"

namespace largetraps_test {
namespace {

class GooWelds : public GooRoom {
protected:
    // The partners in the blob's two weld slots.
    static std::set<double> Partners(const Value& blob) {
        std::set<double> out;
        for (int k = 0; k < 2; ++k)
            if (Value(at(blob)[v::partner][k]) != Value(-4)) out.insert(Value(at(blob)[v::partner][k]).Real());
        return out;
    }
    static std::vector<double> Riding(const Value& blob) {
        std::vector<double> out;
        for (int k = 0; k < 4; ++k) out.push_back(Value(at(blob)[v::playerpartner][k]).Real());
        return out;
    }
    static int StickSounds(const CallRecorder& r) {
        int n = 0;
        for (const RecordedCall& c : r.Of("audio_play_sound_on")) n += c.Arg(1) == kStickSound;
        return n;
    }
};

// A small blob between three parts at once welds to the first two contacts only, each at its own
// contact point, with the stick sound heard in full within 300 pixels of a fixed part (the
// listener's car is 272 away); the welds stay single while it goes on touching them.
TEST_F(GooWelds, ThreePartsInOneStepTheFirstTwoWeld) {
    const double x = 2000, y = 900;
    Car(0, x);
    const Value parts[] = {Place(o::obj_platform_1x1, x - 35, y), Place(o::obj_platform_1x1, x + 35, y),
                           Place(o::obj_platform_1x1, x, y + 35)};
    Value blob = Blob(o::obj_goo, x, y);
    CallRecorder calls({"audio_play_sound_on", "physics_joint_weld_create", "audio_sound_gain"});
    game.Step(1);
    EXPECT_EQ(Real(blob, v::stick), 1);
    std::set<double> partners = Partners(blob);
    EXPECT_EQ(partners.size(), 2u);
    for (double p : partners)
        EXPECT_TRUE(p == parts[0].Real() || p == parts[1].Real() || p == parts[2].Real());
    EXPECT_EQ(Welds(blob).size(), 2u);
    std::vector<RecordedCall> welds = calls.Of("physics_joint_weld_create");
    ASSERT_EQ(welds.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(welds[k].Arg(1), Value(at(blob)[v::partner][k]).Real()) << "slot " << k;
        EXPECT_EQ(welds[k].Arg(2), Value(at(blob)[v::colx][k]).Real());
        EXPECT_EQ(welds[k].Arg(3), Value(at(blob)[v::coly][k]).Real());
        // The anchor lies on the part's face, 12 pixels from the blob's centre, not at the centre.
        EXPECT_NEAR(std::hypot(welds[k].Arg(2) - x, welds[k].Arg(3) - y), 12, 2) << "slot " << k;
    }
    EXPECT_EQ(StickSounds(calls), 2);
    for (const RecordedCall& c : calls.Of("audio_sound_gain"))
        if (c.self == blob.Real()) {
            EXPECT_EQ(c.Arg(1), 1) << "full within 300, where 100 would give 0.71";
        }
    game.Step(5);
    EXPECT_EQ(Welds(blob).size(), 2u);
    EXPECT_EQ(calls.Of("physics_joint_weld_create").size(), 2u);
    EXPECT_EQ(StickSounds(calls), 2);
}

// A moving part that launched a small blob takes no weld from it; a large blob welds to it, and
// does so silently.
TEST_F(GooWelds, TheLaunchingMovingPart) {
    for (ObjectId kind : {o::obj_goo, o::obj_goo_l}) {
        const bool small = kind.index == o::obj_goo.index;
        SCOPED_TRACE(small ? "small" : "large");
        Value part = Place(o::obj_elevator, 2000, 800);
        at(part)[v::alarm][0] = -1;
        Value blob = Blob(kind, 2000, 800 - 12 - (small ? 12 : 24) + 1);
        at(blob)[v::creator] = part;
        CallRecorder calls({"audio_play_sound_on"});
        game.Step(1);
        EXPECT_EQ(Partners(blob), small ? std::set<double>{} : std::set<double>{part.Real()});
        EXPECT_EQ(StickSounds(calls), 0);
        b::instance_destroy(blob, false);
        b::instance_destroy(part, false);
        game.Step(1);
    }
}

// Touching a car's body and its wheel in one step: two welds, the car recorded once; touching two
// cars: both recorded, in slots 0 and 1. A blob already riding a car records nothing twice.
TEST_F(GooWelds, CarsAreRecordedOnce) {
    Value car = Car(0, 900);
    Value wheel = at(car)[v::wheel];
    const double wx = Real(wheel, v::x), wy = Real(wheel, v::y);
    // At the car's lower back corner, on its rear wheel.
    Value blob = Blob(o::obj_goo, wx - 23, wy - 2);
    game.Step(1);
    EXPECT_EQ(Partners(blob), (std::set<double>{car.Real(), wheel.Real()}));
    EXPECT_EQ(Real(blob, v::playerjoint), 1);
    EXPECT_EQ(Riding(blob), (std::vector<double>{car.Real(), -4, -4, -4}));
    EXPECT_EQ(Real(blob, v::playerconnected), 0);
    EXPECT_EQ(Real(blob, v::pl), -4) << "a small blob keeps no player number";
    b::instance_destroy(blob, false);

    Value other = Car(kBuilder, Real(car, v::x) + 117);
    const double gap = (Real(car, v::bbox_right) + Real(other, v::bbox_left)) / 2;
    Value between = Blob(o::obj_goo, gap, Real(car, v::y) + 10);
    game.Step(1);
    EXPECT_EQ(Partners(between), (std::set<double>{car.Real(), other.Real()}));
    std::vector<double> riding = Riding(between);
    EXPECT_EQ(std::set<double>(riding.begin(), riding.begin() + 2), (std::set<double>{car.Real(), other.Real()}));
    EXPECT_EQ((std::vector<double>{riding[2], riding[3]}), (std::vector<double>{-4, -4}));
    EXPECT_EQ(Real(between, v::playerconnected), 1);
    b::instance_destroy(between, false);
    // A large blob on the roof of player 1's car keeps that player's number.
    Value large = Blob(o::obj_goo_l, Real(other, v::x) - 4, Real(other, v::bbox_top) - 23);
    game.Step(1);
    EXPECT_EQ(Partners(large), std::set<double>{other.Real()});
    EXPECT_EQ(Real(large, v::pl), kBuilder);
}

// A large blob touched in turn by five blobs, each riding another launcher (four tanks' cannons,
// then the first tank itself): four launchers are recorded, and nothing is written past the
// fourth slot.
TEST_F(GooWelds, NoFifthCarIsRecorded) {
    Value cars[5];
    for (int k = 0; k < 4; ++k) cars[k] = CannonOf(Tank(k, 300 + 200 * k));
    cars[4] = global[g::player][0];
    Value holder = Blob(o::obj_goo_l, 2000, 300);
    for (int k = 0; k < 5; ++k) {
        Value rider = Blob(o::obj_goo, Real(holder, v::x) + 35, Real(holder, v::y));
        at(rider)[v::playerjoint] = 1;
        at(rider)[v::playerpartner][0] = cars[k];
        game.Step(1);
        ASSERT_TRUE(Partners(holder).count(rider.Real())) << "round " << k;
        b::instance_destroy(rider, false);
        at(holder)[v::stick] = -1;
        at(holder)[v::partner][0] = -4;
        at(holder)[v::partner][1] = -4;
    }
    EXPECT_EQ(Riding(holder), (std::vector<double>{cars[0].Real(), cars[1].Real(), cars[2].Real(), cars[3].Real()}));
    EXPECT_EQ(Real(holder, v::playerconnected), 3);
    EXPECT_EQ(Value(b::array_length_1d(at(holder)[v::playerpartner])), Value(4));
}

// Taking a car over from a touched blob that rides one: a small blob takes only a car, a large
// one whatever the other rides first; a blob full with two welds takes nothing.
TEST_F(GooWelds, TakingOverAnotherBlobsCar) {
    Value car = Car(0, 900);
    Value launcher = CannonOf(Tank(kBuilder, 300));
    const Value elsewhere[] = {Place(o::obj_platform_1x1, 3400, 300), Place(o::obj_platform_1x1, 3500, 300)};
    struct Case {
        const char* name;
        ObjectId kind;
        bool otherLarge;
        bool rideCar;   // the touched blob rides the car, else the launcher
        bool full;
        bool records;
    };
    const Case cases[] = {
        {"small from a large blob riding a car", o::obj_goo, true, true, false, true},
        {"small from a small blob riding a car", o::obj_goo, false, true, false, true},
        {"small from a blob riding no car", o::obj_goo, false, false, false, false},
        {"large from a blob riding no car", o::obj_goo_l, false, false, false, true},
        {"large from a large blob riding a car", o::obj_goo_l, true, true, false, true},
        {"full", o::obj_goo, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value touched = Blob(c.otherLarge ? o::obj_goo_l : o::obj_goo, 2000, 300);
        at(touched)[v::playerjoint] = 1;
        at(touched)[v::playerpartner][0] = c.rideCar ? car : launcher;
        const double reach = (c.otherLarge ? 24 : 12) + (c.kind.index == o::obj_goo.index ? 12 : 24) - 1;
        Value blob = Blob(c.kind, 2000 + reach, 300);
        if (c.full) {
            at(blob)[v::stick] = 1;
            at(blob)[v::partner][0] = elsewhere[0];
            at(blob)[v::partner][1] = elsewhere[1];
        }
        game.Step(1);
        EXPECT_EQ(Value(at(blob)[v::playerpartner][0]), c.records ? Value(at(touched)[v::playerpartner][0]) : Value(-4));
        EXPECT_EQ(Real(blob, v::playerjoint), c.records ? 1 : 0);
        EXPECT_EQ(Partners(blob).count(touched.Real()), c.full ? 0u : 1u);
        b::instance_destroy(blob, false);
        b::instance_destroy(touched, false);
        game.Step(1);
    }
}

// The goo-clearing body: the players of the cars in the blob's weld slots get the bonus, the blob
// bursts; a car it rides only through a part or another blob gets nothing.
TEST_F(GooWelds, OnlyDirectWeldsEarnTheBonus) {
    Value car = Car(0, 900), rival = Car(kBuilder, 2400);
    Value platform = Place(o::obj_platform_1x1, 3000, 300);
    Value checkpoint = Place(o::obj_checkpoint_1, 2000, 300);
    Value gone = b::instance_create_layer(100, 100, "instances", o::obj_player);
    b::instance_destroy(gone, false);
    struct Case {
        const char* name;
        Value slot0, slot1;
        bool riding;   // the blob rides the car through a part
        bool car, rivalBonus;
    };
    const Case cases[] = {
        {"welded to a car and a part", car, platform, false, true, false},
        {"welded to a part and the rival", platform, rival, false, false, true},
        {"riding the car through its wheel only", Value(at(car)[v::wheel]), -4, true, false, false},
        {"no welds", -4, -4, false, false, false},
        {"a partner gone", gone, car, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at(car)[v::goocheck] = 0;
        at(rival)[v::goocheck] = 0;
        Value blob = Blob(o::obj_goo, 2000, 600);
        auto g = at(blob);
        g[v::partner][0] = c.slot0;
        g[v::partner][1] = c.slot1;
        if (c.riding) {
            g[v::playerjoint] = 1;
            g[v::playerpartner][0] = car;
        }
        TSL_WITH(checkpoint) { TSL_WITH(blob) { b::event_perform(k::ev_collision, o::obj_checkpoint_parent.index); } }
        EXPECT_FALSE(Exists(blob)) << "it bursts";
        EXPECT_EQ(Real(car, v::goocheck), c.car ? 1 : 0);
        EXPECT_EQ(Real(rival, v::goocheck), c.rivalBonus ? 1 : 0);
    }
}

// The knock-off body: every weld let go, each slot freed once, and a push right and down of 0 to
// 30 by 0 to 30; a blob without welds is only pushed.
TEST_F(GooWelds, TheKnockOffLetsGoAndPushes) {
    const double x = 2000, y = 900;
    Place(o::obj_platform_1x1, x - 35, y);
    Place(o::obj_platform_1x1, x + 35, y);
    Value rotator = Place(o::obj_rotator, 3000, 300);
    std::set<double> pushes;
    for (int round = 0; round < 12; ++round) {
        Value blob = Blob(o::obj_goo, x, y);
        game.Step(1);
        ASSERT_EQ(Welds(blob).size(), 2u);
        ASSERT_EQ(Real(blob, v::stick), 1);
        const double bx = Real(blob, v::x), by = Real(blob, v::y);
        CallRecorder force({"physics_apply_force"});
        TSL_WITH(rotator) { TSL_WITH(blob) { b::event_perform(k::ev_collision, o::obj_rotator.index); } }
        EXPECT_EQ(Real(blob, v::stick), -1);
        EXPECT_TRUE(Partners(blob).empty());
        EXPECT_TRUE(Welds(blob).empty());
        EXPECT_EQ(Real(blob, v::playerjoint), 0) << "the record is left as it was";
        std::vector<RecordedCall> pushed = force.Of("physics_apply_force");
        ASSERT_EQ(pushed.size(), 1u);
        EXPECT_EQ((std::vector<double>{pushed[0].Arg(0), pushed[0].Arg(1)}), (std::vector<double>{bx, by}));
        for (int k : {2, 3}) {
            const double f = pushed[0].Arg(k);
            EXPECT_GE(f, 0);
            EXPECT_LE(f, 30);
            EXPECT_EQ(f, std::floor(f));
            pushes.insert(f);
        }
        // Again, with nothing welded: the push alone.
        TSL_WITH(rotator) { TSL_WITH(blob) { b::event_perform(k::ev_collision, o::obj_rotator.index); } }
        EXPECT_EQ(Real(blob, v::stick), -1);
        EXPECT_EQ(force.Of("physics_apply_force").size(), 2u);
        b::instance_destroy(blob, false);
        game.Step(1);
    }
    EXPECT_GT(pushes.size(), 5u) << "drawn";
}

// A bursting body (a grinder, a hammer's head once the hammer has woken on its pivot) ends a blob
// of either size at its first contact, with its splat.
TEST_F(GooWelds, BurstingBodies) {
    struct Case {
        ObjectId part;
        double halfHeight, dx;
        int wake;
    };
    for (Case c : {Case{o::obj_grinder, 72, 0, 0}, Case{o::obj_hammer, 36, 78, 5}}) {
        for (ObjectId kind : {o::obj_goo, o::obj_goo_l}) {
            const bool small = kind.index == o::obj_goo.index;
            SCOPED_TRACE(testing::Message() << (small ? "small on " : "large on ") << c.part.index);
            Value part = Place(c.part, 2000, 600);
            if (c.wake) game.Step(c.wake);
            Value blob = Blob(kind, 2000 + c.dx, 600 - c.halfHeight - (small ? 12 : 24) + 1);
            CallRecorder sounds({"audio_play_sound_on"});
            game.Step(1);
            EXPECT_FALSE(Exists(blob));
            std::vector<RecordedCall> played = sounds.Of("audio_play_sound_on");
            ASSERT_FALSE(played.empty());
            EXPECT_EQ(played.back().Arg(1), small ? kSplat : kSplatBig);
            b::instance_destroy(part, false);
            game.Step(1);
        }
    }
}

// Player 0's car with a small blob welded to its nose, driven with D into a checkpoint part: the
// blob bursts there, and the car's scoring pays "made it anyway", 50, once.
TEST_F(GooWelds, ACheckpointClearsTheGooForTheBonus) {
    Value car = Car(0, 900);
    Value blob = Blob(o::obj_goo, Real(car, v::bbox_right) + 11, Real(car, v::y) + 4);
    game.Step(1);
    ASSERT_EQ(Value(at(blob)[v::partner][0]), car) << "welded to the car's nose";
    const double face = Real(car, v::bbox_right) + 124;
    Place(o::obj_checkpoint_1, face + 264, kFloorTop - 48);
    sends->calls.clear();
    CallRecorder sounds({"audio_play_sound_on", "part_particles_create"});
    game.KeyDown(kKeyD);
    int frames = 0;
    while (Exists(blob) && frames < 90) game.Step(1), ++frames;
    game.Step(2);
    game.KeyUp(kKeyD);
    ASSERT_FALSE(Exists(blob)) << "it never met the checkpoint";
    bool splat = false;
    for (const RecordedCall& c : sounds.Of("audio_play_sound_on")) splat = splat || c.Arg(1) == kSplat;
    EXPECT_TRUE(splat);
    // It burst where it met the checkpoint's face.
    std::vector<RecordedCall> drops;
    for (const RecordedCall& c : sounds.Of("part_particles_create"))
        if (c.self == blob.Real()) drops.push_back(c);
    ASSERT_FALSE(drops.empty());
    EXPECT_NEAR(drops[0].Arg(1), face - 12, 8);
    std::vector<SentCall> paid = Sent(si::__lf_scr_car_points_27);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(Numbers(paid[0]), (std::vector<double>{0, 50}));
    EXPECT_EQ(Value(global[g::points][0]), Value(50));
    EXPECT_EQ(Value(global[g::actiontxt]), Value("made it anyway"));
    EXPECT_EQ(Real(car, v::goocheck), 0) << "taken back once paid";
}

// Two blobs welded to one car clear on the same step: both ask, the car is paid once.
TEST_F(GooWelds, TwoBlobsOnOneCarPayOnce) {
    Value car = Car(0, 900);
    Value checkpoint = Place(o::obj_checkpoint_1, 2000, 300);
    sends->calls.clear();
    for (int k = 0; k < 2; ++k) {
        Value blob = Blob(o::obj_goo, 2000, 600);
        at(blob)[v::partner][0] = car;
        TSL_WITH(checkpoint) { TSL_WITH(blob) { b::event_perform(k::ev_collision, o::obj_checkpoint_parent.index); } }
    }
    EXPECT_EQ(Real(car, v::goocheck), 1);
    game.Step(2);
    EXPECT_EQ(Sent(si::__lf_scr_car_points_27).size(), 1u);
}

// The blobs a car rides go with the UFO's transport of that car, even once knocked loose; a blob
// welded to a part only stays.
TEST_F(GooWelds, TheCarsTransportTakesTheGooItRode) {
    Value car = Car(0, 900);
    Value wheel = at(car)[v::wheel];
    Value rode = Blob(o::obj_goo, Real(wheel, v::x) - 23, Real(wheel, v::y) - 2);
    Value loose = Blob(o::obj_goo_l, Real(car, v::x) - 4, Real(car, v::bbox_top) - 23);
    Value part = Place(o::obj_platform_1x1, 2500, 900);
    Value parked = Blob(o::obj_goo, 2500, 900 - 35);
    game.Step(1);
    for (const Value& blob : {rode, loose}) ASSERT_EQ(Value(at(blob)[v::playerpartner][0]), car);
    ASSERT_EQ(Partners(parked), std::set<double>{part.Real()});
    Value rotator = Place(o::obj_rotator, 3000, 300);
    TSL_WITH(rotator) { TSL_WITH(loose) { b::event_perform(k::ev_collision, o::obj_rotator.index); } }
    ASSERT_EQ(Real(loose, v::stick), -1);
    s::__lf_ufo_transport(0, 1800, 700);
    EXPECT_FALSE(Exists(rode));
    EXPECT_FALSE(Exists(loose)) << "still riding the car it was knocked off";
    EXPECT_TRUE(Exists(parked));
}

}  // namespace
}  // namespace largetraps_test
