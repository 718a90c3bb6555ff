// The barrel explosion, whole within its Create event: its particles, the parts it breaks through
// its call body, the dynamic bodies it pushes, a car on the blast point in a race, and the three
// pieces it throws; the pieces' burn ticks, their four knocks rising in pitch and their end.
#include "props_room.h"

namespace props_test {
namespace {

constexpr double kBlastX = 1800, kBlastY = 500;

class BarrelExplosion : public PropsRoom {
protected:
    static Value Blast(double x = kBlastX, double y = kBlastY) {
        return b::instance_create_layer(x, y, "foreground", o::obj_barrel_explosion);
    }
    // The forces applied to `id`'s body.
    static std::vector<RecordedCall> Forces(const CallRecorder& rec, const Value& id) {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : rec.Of("physics_apply_force"))
            if (c.self == id.Real()) out.push_back(c);
        return out;
    }
};

// Five bursts of 30, 30, 10, 25 and 45 particles, each on its own angle; the blast is gone and its
// emitter free when its creation returns, and its three pieces are thrown.
TEST_F(BarrelExplosion, ItBurstsAndIsGoneWithinItsCreate) {
    CallRecorder rec({"part_particles_create", "audio_emitter_create", "audio_play_sound"});
    Value blast = Blast();
    EXPECT_FALSE(Exists(blast));
    const double id = blast.Real();
    ASSERT_FALSE(rec.Of("audio_emitter_create").empty());
    std::vector<std::pair<double, int>> bursts;   // (type, particles)
    for (const RecordedCall& c : rec.Of("part_particles_create")) {
        if (c.self != id) continue;
        EXPECT_EQ(c.Arg(1), kBlastX);
        EXPECT_EQ(c.Arg(2), kBlastY);
        EXPECT_EQ(c.Arg(4), 1);
        if (bursts.empty() || bursts.back().first != c.Arg(3)) bursts.push_back({c.Arg(3), 0});
        bursts.back().second += 1;
    }
    const std::vector<std::pair<double, int>> expected = {
        {Value(global[g::smokeexpl]).Real(), 30}, {Value(global[g::line]).Real(), 30}, {Value(global[g::star]).Real(), 10},
        {Value(global[g::flameredexpl]).Real(), 25}, {Value(global[g::flameyelexpl]).Real(), 45}};
    EXPECT_EQ(bursts, expected) << "140 particles";
    EXPECT_FALSE(b::audio_emitter_exists(b::audio_emitter_create() - 1)) << "its emitter went with it";
    std::vector<double> sounds;
    for (const RecordedCall& c : rec.Of("audio_play_sound")) sounds.push_back(c.Arg(0));
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_TRUE(sounds[0] >= 25 && sounds[0] <= 27) << sounds[0];
    EXPECT_EQ((std::vector<double>{sounds[1], sounds[2]}), (std::vector<double>{28, 1}));
    for (ObjectId piece : {o::obj_barrelpart1, o::obj_barrelpart2, o::obj_barrelpart3}) {
        ASSERT_EQ(Count(piece), 1) << "thrown, and not broken by the blast that threw it";
        EXPECT_EQ(Var(Only(piece), v::depth), Value(110));
    }
}

// Bodies within 600 pixels are pushed away from the blast point with 50 less a twelfth of their
// distance, the point of application on the blast; at 600 nothing. What it overlaps it breaks
// through its body, static or dynamic; a static part is not pushed.
TEST_F(BarrelExplosion, ItPushesWithin600AndBreaksWhatItOverlaps) {
    Value atPoint = PutDown(kFootball, kBlastX, kBlastY);
    Value near = PutDown(kFootball, kBlastX + 599, kBlastY);
    Value far = PutDown(kFootball, kBlastX, kBlastY - 600);
    Value platform = b::instance_create_layer(kBlastX - 100, kBlastY + 40, "instances", o::obj_platform_2x1);
    Value apart = b::instance_create_layer(kBlastX - 400, kBlastY, "instances", o::obj_platform_2x1);
    const double platformId = platform.Real(), pointId = atPoint.Real();
    CallRecorder rec({"physics_apply_force"});
    Blast();
    auto onPoint = Forces(rec, atPoint);
    ASSERT_EQ(onPoint.size(), 1u) << "broken, yet pushed while its body lasts";
    EXPECT_EQ((std::vector<double>{onPoint[0].Arg(0), onPoint[0].Arg(1)}), (std::vector<double>{kBlastX, kBlastY}));
    EXPECT_NEAR(onPoint[0].Arg(2), 50, 1e-4) << "strength 50 at the point";
    EXPECT_NEAR(onPoint[0].Arg(3), 0, 1e-4);
    auto pushed = Forces(rec, near);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NEAR(pushed[0].Arg(2), 50 - 599.0 / 12, 1e-3) << "away from the blast";
    EXPECT_NEAR(pushed[0].Arg(3), 0, 1e-3);
    EXPECT_TRUE(Forces(rec, far).empty()) << "600 pixels off";
    EXPECT_TRUE(Forces(rec, platform).empty()) << "static";
    EXPECT_FALSE(Exists(atPoint));
    EXPECT_FALSE(Exists(platform));
    EXPECT_TRUE(Exists(near));
    EXPECT_TRUE(Exists(apart));
    std::set<double> broken;
    for (const SentCall& c : Sent(si::__lf_obj_barrel_explosion_create_)) broken.insert(c.args[2].Real());
    EXPECT_EQ(broken, (std::set<double>{platformId, pointId}));
    auto sent = Sent(si::__lf_obj_barrel_explosion_create_);
    for (const SentCall& c : sent)
        if (c.args[2].Real() == platformId) {
            EXPECT_EQ((std::vector<double>{c.args[0].Real(), c.args[1].Real()}),
                      (std::vector<double>{kBlastX - 100, kBlastY + 40}));
        }
}

// During a race a car whose mask holds the blast point loses 30 of its damage state; one a pixel
// off, or any car outside a race, nothing.
TEST_F(BarrelExplosion, InARaceACarOnThePointIsDamaged) {
    Value car = Join(0, 1000, kFloorTop - 32, 1);
    game.Step(5);
    struct Case {
        const char* what;
        double race;
        bool onPoint;
        double lost;
    };
    const Case cases[] = {{"on the point", 1, true, 30}, {"a pixel off", 1, false, 0}, {"no race", 0, true, 0}};
    for (const Case& c : cases) {
        at(car)[v::criticalhp] = 100;
        o::obj_control[v::race] = c.race;
        const double x = c.onPoint ? Num(car, v::x) : Num(car, v::bbox_right) + 1;
        Blast(x, Num(car, v::y));
        EXPECT_EQ(Num(car, v::criticalhp), 100 - c.lost) << c.what;
        for (ObjectId piece : {o::obj_barrelpart1, o::obj_barrelpart2, o::obj_barrelpart3}) {
            TSL_WITH(piece) { b::instance_destroy(target::self[v::id], false); }
        }
    }
}

// The body breaks only a part of the three families, at the start it names; an id that names
// nothing here changes nothing. It refuses what is no number, no instance's id, an instance of
// another family, or a room without a physics world, with one warning each misfit.
TEST_F(BarrelExplosion, TheBodyBreaksOnlyWhatItNames) {
    Value part = b::instance_create_layer(1000, 600, "instances", o::obj_platform_2x1);
    CallRecorder rec({"part_particles_create"});
    s::__lf_obj_barrel_explosion_create_(1000, 601, part);
    EXPECT_TRUE(Exists(part)) << "another start";
    s::__lf_obj_barrel_explosion_create_(1000, 600, Value(part) + 1000);
    EXPECT_TRUE(Exists(part)) << "an id that names nothing here";
    EXPECT_TRUE(rec.calls.empty());
    std::string warned = harness::CaptureConsole([&] {
        s::__lf_obj_barrel_explosion_create_(1000, 600, o::obj_platform_2x1.index);
        s::__lf_obj_barrel_explosion_create_(1000, 600, Value(part) + 0.5);
        s::__lf_obj_barrel_explosion_create_(1000, "600", part);
        s::__lf_obj_barrel_explosion_create_(1000, 600);
        s::__lf_obj_barrel_explosion_create_(0, 0, o::obj_control[v::id]);
        WithoutPhysics([&] { s::__lf_obj_barrel_explosion_create_(1000, 600, part); });
    });
    EXPECT_EQ(harness::CountOf(warned, "[RPC:Warn] "), 6) << warned;
    EXPECT_TRUE(Exists(part));
    EXPECT_TRUE(b::instance_exists(o::obj_control));
    s::__lf_obj_barrel_explosion_create_(1000, 600, part);
    EXPECT_FALSE(Exists(part));
    // A 96 x 48 box reaches 95 and 47 pixels past its left and top edges: 7 columns from 12
    // pixels in, 3 rows from its top.
    EXPECT_EQ(rec.Of("part_particles_create").size(), 7u * 3u);
    for (const RecordedCall& c : rec.Of("part_particles_create")) EXPECT_EQ(c.args[3], global[g::bblock]);
}

class BarrelPieces : public PropsRoom {
protected:
    Value Piece(ObjectId piece, double x, double y, double fire) {
        Value id = b::instance_create_depth(x, y, 110, piece);
        at(id)[v::fire] = fire;
        return id;
    }
    // The frames, counted from the piece's creation, in which it burst into flames.
    std::vector<int> Bursts(const Value& piece, int frames) {
        std::vector<int> at;
        CallRecorder rec({"part_particles_create"});
        for (int f = 1; f <= frames && Exists(piece); ++f) {
            rec.Clear();
            game.Step(1);
            for (const RecordedCall& c : rec.Of("part_particles_create"))
                if (c.self == piece.Real() && c.Arg(4) == 8) at.push_back(f);
        }
        return at;
    }
};

// A burning piece bursts 25 times, its fuel taking 2 a time: piece 2 every 5 frames, pieces 1 and 3
// every sixth of a second (5 frames at 30, 10 at 60). An unlit one bursts once, a frame after it is
// made.
TEST_F(BarrelPieces, BurnTicks) {
    struct Case {
        ObjectId piece;
        double speed, fire;
        int bursts, every;
    };
    const Case cases[] = {
        {o::obj_barrelpart1, 30, 1, 25, 5}, {o::obj_barrelpart2, 30, 1, 25, 5}, {o::obj_barrelpart3, 30, 1, 25, 5},
        {o::obj_barrelpart1, 60, 1, 25, 10}, {o::obj_barrelpart2, 60, 1, 25, 5}, {o::obj_barrelpart3, 30, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Value(b::object_get_name(c.piece.index)).Text()) + " at " + std::to_string((int)c.speed));
        global[g::room_speed] = c.speed;
        Value piece = Piece(c.piece, 1500, 200, c.fire);
        auto bursts = Bursts(piece, 300);
        ASSERT_EQ((int)bursts.size(), c.bursts);
        EXPECT_EQ(bursts[0], 1);
        for (size_t k = 1; k < bursts.size(); ++k) EXPECT_EQ(bursts[k] - bursts[k - 1], c.every) << k;
        EXPECT_EQ(Num(piece, v::hp), 50 - 2 * c.bursts);
        EXPECT_EQ(Num(piece, v::fire), 0);
        EXPECT_EQ(Value(at(piece)[v::alarm][0]), Value(-1));
        b::instance_destroy(piece, false);
    }
    global[g::room_speed] = 30;
}

// Knocks while it slides on a part faster than 1, each once the last has ended, at pitch 1, 1.2,
// 1.4 and 1.6; in the step after the fourth it goes in sparks. Exactly 1 is silent.
TEST_F(BarrelPieces, FourKnocksRisingThenGone) {
    Value piece = Piece(o::obj_barrelpart2, 1500, 300, 0);
    Put(piece, 1500, kFloorTop - 11);
    at(piece)[v::phy_rotation] = 0;
    at(piece)[v::phy_speed_x] = 1;
    StepEvent(piece);
    EXPECT_EQ(Num(piece, v::soundcount), 0) << "a speed of exactly 1";
    EXPECT_EQ(Num(piece, v::col), 1);
    CallRecorder rec({"audio_sound_pitch", "part_particles_create"});
    for (int k = 0; k < 4; ++k) {
        EndSounds(piece);
        at(piece)[v::phy_speed_x] = 3;
        StepEvent(piece);
    }
    std::vector<double> pitches;
    for (const RecordedCall& c : rec.Of("audio_sound_pitch")) pitches.push_back(std::round(c.Arg(1) * 10) / 10);
    EXPECT_EQ(pitches, (std::vector<double>{1, 1.2, 1.4, 1.6}));
    std::vector<double> knocks;
    for (double s : SoundsOf(piece))
        if (s != 215) knocks.push_back(s);
    ASSERT_EQ(knocks.size(), 4u);
    for (double s : knocks) EXPECT_TRUE(s == 60 || s == 61) << s;
    ASSERT_TRUE(Exists(piece));
    rec.Clear();
    StepEvent(piece);
    EXPECT_FALSE(Exists(piece)) << "gone after the fourth";
    int sparks = 0, smoke = 0;
    for (const RecordedCall& c : rec.Of("part_particles_create")) {
        if (c.args[3] == global[g::esparkpixl]) sparks += (int)c.Arg(4);
        if (c.args[3] == global[g::smoke]) smoke += (int)c.Arg(4);
    }
    EXPECT_EQ(sparks, 6);
    EXPECT_EQ(smoke, 1);
}

}  // namespace
}  // namespace props_test
