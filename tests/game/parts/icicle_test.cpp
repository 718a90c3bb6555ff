// The icicle's stages (its one triangle, hanging or loose, and the crack of the last stage), its
// hit report and the hit's body on every peer.
#include <algorithm>

#include "level_objects_room.h"

namespace level_objects_test {
namespace {

class Icicle : public LevelObjects {
protected:
    // An icicle at a stage, held there: its create event gives it its stage-0 shape, its
    // sprite's origin, full hit points and its emitter.
    static Value MakeIcicle(double stage, double x = 1500, double y = 600) {
        Value id = Make(o::obj_icicle, x, y);
        auto i = at(id);
        i[v::alarm][0] = -1;
        i[v::image_index] = stage;
        i[v::damage_taken] = 0;
        return id;
    }
    // The triangle of the icicle's one fixture in sprite pixels, sorted.
    static std::vector<std::pair<double, double>> Triangle(const Value& id) {
        std::vector<b2Fixture*> f = Fixtures(id);
        std::vector<std::pair<double, double>> out;
        if (f.size() != 1 || f[0]->GetShape()->GetType() != b2Shape::e_polygon) return out;
        auto* shape = static_cast<const b2PolygonShape*>(f[0]->GetShape());
        for (int k = 0; k < shape->m_count; ++k)
            out.push_back({std::round(shape->m_vertices[k].x / kScale + Real(id, v::xo)),
                           std::round(shape->m_vertices[k].y / kScale + Real(id, v::yo))});
        std::sort(out.begin(), out.end());
        return out;
    }
    static void Stages(const Value& id, bool loose) {
        As(id, [&] { s::scr_icicle_stages(loose ? 1 : 0); });
    }
};

using Points = std::vector<std::pair<double, double>>;

TEST_F(Icicle, EachStageItsTriangleHangingOrLoose) {
    struct Case {
        double stage;
        bool loose;
        Points triangle;      // sprite pixels; empty: no fixture made
        bool dynamic, cracks;
        double looseAfter;
    };
    const Case cases[] = {
        {0, false, {{20, 48}, {24, 72}, {28, 48}}, false, false, 0},
        {1, false, {{16, 48}, {20, 92}, {32, 48}}, false, false, 0},
        {2, false, {{16, 48}, {20, 112}, {32, 48}}, false, false, 0},
        {3, true, {{12, 48}, {20, 136}, {40, 48}}, true, false, 1},
        {4, false, {{12, 48}, {24, 140}, {40, 48}}, true, true, 1},    // cracks and breaks off: it falls
        {4, true, {{12, 48}, {24, 140}, {40, 48}}, true, true, 1},
        {5, true, {{20, 48}, {24, 72}, {28, 48}}, false, false, 1},     // no stage of its own: keeps its shape
        {2.5, false, {{20, 48}, {24, 72}, {28, 48}}, false, false, 0},
    };
    for (const Case& c : cases) {
        Value id = MakeIcicle(c.stage);
        CallRecorder rec({"audio_play_sound_on", "part_particles_create"},
                         {{"audio_play_sound_on", [](auto&) { return Value(900); }}});
        Stages(id, c.loose);
        EXPECT_EQ(Triangle(id), c.triangle) << "stage " << c.stage;
        if (!c.triangle.empty()) {
            b2Fixture* f = Fixtures(id)[0];
            EXPECT_EQ(Body(id)->GetType(), c.dynamic ? b2_dynamicBody : b2_staticBody) << "stage " << c.stage;
            EXPECT_NEAR(f->GetDensity(), c.dynamic ? 2.5f : 0.f, 1e-6);
            EXPECT_NEAR(f->GetRestitution(), 0.5f, 1e-6);
            EXPECT_NEAR(f->GetFriction(), 0.1f, 1e-6);
            EXPECT_EQ(f->GetFilterData().groupIndex, 1);
            EXPECT_NEAR(Body(id)->GetAngularDamping(), 15.f, 1e-6);
        } else {
            EXPECT_TRUE(Fixtures(id).empty());
        }
        EXPECT_EQ(Real(id, v::loose), c.looseAfter) << "stage " << c.stage;
        auto sounds = rec.Of("audio_play_sound_on");
        auto glass = rec.Of("part_particles_create");
        ASSERT_EQ(sounds.size(), c.cracks ? 1u : 0u) << "stage " << c.stage;
        ASSERT_EQ(glass.size(), c.cracks ? 1u : 0u) << "stage " << c.stage;
        EXPECT_EQ(Real(id, v::debcount), c.cracks ? 1 : 0);
        if (c.cracks) {
            EXPECT_EQ(sounds[0].Arg(1), 32);
            EXPECT_EQ(Real(id, v::snd), 900);
            EXPECT_EQ((std::vector<double>{glass[0].Arg(1), glass[0].Arg(2), glass[0].Arg(4)}),
                      (std::vector<double>{1500, 600, 1}));
            EXPECT_EQ(glass[0].args[3], global[g::glasparticle].Peek());
        }
        b::instance_destroy(id);
    }
}

// Growing replaces the fixture each time, so the icicle never has two shapes; a crack whose sound
// still plays starts no second one.
TEST_F(Icicle, GrowingKeepsOneShapeAndOneCrack) {
    Value id = MakeIcicle(0);
    bool playing = false;
    CallRecorder rec({"audio_play_sound_on", "audio_is_playing"},
                     {{"audio_play_sound_on", [](auto&) { return Value(900); }},
                      {"audio_is_playing", [&](auto&) { return Value(playing ? 1 : 0); }}});
    for (int stage = 0; stage <= 4; ++stage) {
        at(id)[v::image_index] = stage;
        Stages(id, false);
        EXPECT_EQ(Fixtures(id).size(), 1u) << "stage " << stage;
    }
    playing = true;
    Stages(id, false);
    EXPECT_EQ(rec.Of("audio_play_sound_on").size(), 1u);
    EXPECT_EQ(Real(id, v::debcount), 2) << "every stage-4 call counts";
}

TEST_F(Icicle, AHitIsSentWithItsDamage) {
    Value id = MakeIcicle(1);
    CallRecorder rec({"audio_play_sound_on"}, {{"audio_play_sound_on", [](auto&) { return Value(900); }}});
    As(id, [] { s::scr_icicle_collide(12.5); });
    EXPECT_EQ(Real(id, v::damage_taken), 12.5);
    ASSERT_EQ(Sent(si::__lf_scr_icicle_collide_).size(), 1u);
    EXPECT_EQ(Numbers(Sent(si::__lf_scr_icicle_collide_)[0]), (std::vector<double>{1500, 600, 12.5}));
    EXPECT_EQ(Real(id, v::hp), 17.5) << "the body ran here at once";
    EXPECT_EQ(Real(id, v::loose), 1);
}

// The hit's body: damage always; loose below stage 4; the first hit of a contact shows its effects
// (snow, glass, at most three pieces of ice over a life, the crack unless it still plays); out of
// hit points, three more pieces and the icicle gone.
TEST_F(Icicle, TheHitBody) {
    struct Case {
        const char* name;
        double stage, hp, col, debcount, damage;
        bool playing;
        double hpAfter;
        int debris, sounds, effects;   // ice pieces made, cracks started, first-contact effects
        bool gone, restaged;
    };
    const Case cases[] = {
        {"a first hit", 2, 30, 0, 0, 10, false, 20, 1, 1, 1, false, true},
        {"the crack still plays", 2, 30, 0, 0, 10, true, 20, 1, 0, 1, false, true},
        {"30 shatters a fresh one", 1, 30, 0, 0, 30, false, 0, 4, 1, 1, true, true},
        {"a fourth first hit", 4, 30, 0, 3, 5, false, 25, 0, 1, 1, false, false},
        {"in the same contact", 4, 30, 1, 0, 5, false, 25, 0, 0, 0, false, false},
        {"in the same contact, lethal", 3, 5, 1, 3, 5, false, 0, 3, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        Value id = MakeIcicle(c.stage);
        at(id)[v::hp] = c.hp;
        at(id)[v::col] = c.col;
        at(id)[v::debcount] = c.debcount;
        const int debrisBefore = Count(o::obj_ice_debris);
        CallRecorder rec({"audio_play_sound_on", "audio_is_playing", "part_particles_create", "physics_particle_create"},
                         {{"audio_play_sound_on", [](auto&) { return Value(901); }},
                          {"audio_is_playing", [&](auto&) { return Value(c.playing ? 1 : 0); }}});
        const size_t fixturesBefore = Fixtures(id).size();
        s::__lf_scr_icicle_collide_(1500, 600, c.damage);
        EXPECT_EQ(Exists(id), !c.gone) << c.name;
        if (!c.gone) {
            EXPECT_EQ(Real(id, v::hp), c.hpAfter) << c.name;
            EXPECT_EQ(Real(id, v::col), 1) << c.name;
            EXPECT_EQ(Real(id, v::loose), c.restaged ? 1 : 0) << c.name;
            EXPECT_EQ(Fixtures(id).size(), c.restaged ? 1u : fixturesBefore) << c.name;
            EXPECT_EQ(Real(id, v::debcount), std::min(3.0, c.debcount + c.debris)) << c.name;
        }
        EXPECT_EQ(Count(o::obj_ice_debris) - debrisBefore, c.debris) << c.name;
        // The pieces of ice make their own sounds.
        int cracks = 0;
        for (const RecordedCall& r : rec.Of("audio_play_sound_on")) cracks += r.Arg(1) == 32;
        EXPECT_EQ(cracks, c.sounds) << c.name;
        // An icicle out of hit points also shatters in its destroy event.
        EXPECT_EQ((int)rec.Of("part_particles_create").size(), c.effects + (c.gone ? 1 : 0)) << c.name;
        auto snow = rec.Of("physics_particle_create");
        ASSERT_EQ((int)snow.size(), c.effects) << c.name;
        if (c.effects) {
            // Within four pixels, white, of one of the three snow kinds.
            EXPECT_LE(std::abs(snow[0].Arg(1) - 1500), 4) << c.name;
            EXPECT_LE(std::abs(snow[0].Arg(2) - 600), 4) << c.name;
            EXPECT_EQ(snow[0].Arg(5), 16777215);
            EXPECT_TRUE(snow[0].Arg(7) >= 3 && snow[0].Arg(7) <= 5);
        }
        if (!c.gone) b::instance_destroy(id);
        TSL_WITH(o::obj_ice_debris) { b::instance_destroy(); }
    }
    // An icicle this peer no longer has: nothing.
    CallRecorder rec({"part_particles_create"});
    s::__lf_scr_icicle_collide_(1500, 600, 50);
    EXPECT_TRUE(rec.calls.empty());
}

}  // namespace
}  // namespace level_objects_test
