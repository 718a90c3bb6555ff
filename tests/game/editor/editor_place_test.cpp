// Placing the held part: at the placer on the 24-pixel grid with its identity and turn, the level's
// limits on starts, finishes, checkpoints, fire and water, the build variants of the mirrored
// parts, what each kind of part is handed, the build menu's lock, and the sounds.
#include <set>

#include "editor_room.h"
#include "harness/call_builtin.h"

namespace editor_test {
namespace place {

class EditorPlace : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        PointAt(1000, 500);   // the placer at (984, 480)
        Settle();
    }
    // Holds the part, lets the placer take it, and clicks.
    void HoldAndClick(int cat, int part) {
        Hold(cat, part);
        game.Step(1);
        Click();
    }
    static std::vector<Value> All(ObjectId object) {
        std::vector<Value> out;
        for (int i = 0; i < Count(object); ++i) out.push_back(b::instance_find(object, i));
        return out;
    }
};

TEST_F(EditorPlace, AClickPutsTheHeldPartAtThePlacer) {
    CallRecorder sounds({"audio_play_sound"});
    HoldAndClick(0, 3);
    ASSERT_EQ(Count(o::obj_platform_6x1), 1);
    Value made = b::instance_find(o::obj_platform_6x1, 0);
    EXPECT_EQ(Ed(v::placepart), made);
    EXPECT_EQ(at(made)[v::x], Value(984));
    EXPECT_EQ(at(made)[v::y], Value(480));
    EXPECT_EQ(at(made)[v::cat], Value(0));
    EXPECT_EQ(at(made)[v::part], Value(3));
    EXPECT_EQ(at(made)[v::creator], editor);
    EXPECT_EQ(at(made)[v::rot], Value(0));
    EXPECT_EQ(Ed(v::cat), Value(99));
    EXPECT_EQ(Ed(v::part), Value(99));
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    EXPECT_EQ(Ed(v::caninvselect), Value(0));
    EXPECT_EQ(Pl(v::partchosen), Value(0));
    std::vector<double> played;
    for (const RecordedCall& c : sounds.Of("audio_play_sound")) played.push_back(c.Arg(0));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0] >= 188 && played[0] <= 190) << played[0];

    // One press places one part: the next click finds nothing held.
    game.Step(5);
    Click();
    EXPECT_EQ(Count(o::obj_platform_6x1), 1);
}

// A part turned with R is placed turned: its body by minus the rotation.
TEST_F(EditorPlace, ATurnedPartIsPlacedTurned) {
    Hold(0, 2);
    game.Step(1);
    Tap(kKeyR);
    EXPECT_EQ(Pl(v::rot), Value(90));
    Click();
    ASSERT_EQ(Count(o::obj_platform_3x1), 1);
    Value made = b::instance_find(o::obj_platform_3x1, 0);
    EXPECT_EQ(at(made)[v::rot], Value(90));
    EXPECT_NEAR(Value(at(made)[v::phy_rotation]).Real(), -90, 1e-3);
    EXPECT_EQ(Ed(v::rot), Value(0));
    EXPECT_EQ(Ed(v::flip), Value(-1));
    EXPECT_EQ(Pl(v::rot), Value(0));
}

// The level's limits: one start, one finish, checkpoints in order, thirty fires, fifteen waters;
// a refused press creates nothing and plays the refusal.
TEST_F(EditorPlace, TheLevelsLimitsRefuseWithASound) {
    struct Case {
        const char* what;
        int cat, part;
        ObjectId object;
        std::function<void()> before;
        bool placed;
    };
    auto many = [](ObjectId object, int n) {
        return [object, n] {
            for (int i = 0; i < n; ++i) b::instance_create_layer(100 + 60 * (i % 20), 100 + 60 * (i / 20), "instances", object);
        };
    };
    const Case cases[] = {
        {"a second start", 7, 0, o::obj_platform_startpos, [] { b::instance_create_layer(300, 900, "instances", o::obj_platform_startpos); }, false},
        {"a second finish", 7, 1, o::obj_platform_finish, [] { b::instance_create_layer(300, 900, "instances", o::obj_platform_finish); }, false},
        {"checkpoint 1", 7, 2, o::obj_checkpoint_1, [] {}, true},
        {"checkpoint 3 before 2", 7, 4, o::obj_checkpoint_3, [] { b::instance_create_layer(300, 900, "instances", o::obj_checkpoint_1); }, false},
        {"checkpoint 2 after 1", 7, 3, o::obj_checkpoint_2, [] { b::instance_create_layer(300, 900, "instances", o::obj_checkpoint_1); }, true},
        {"a second checkpoint 2", 7, 3, o::obj_checkpoint_2, [] {
             b::instance_create_layer(300, 900, "instances", o::obj_checkpoint_1);
             b::instance_create_layer(600, 900, "instances", o::obj_checkpoint_2);
         }, false},
        {"the 31st fire", 8, 0, o::obj_stay_fire, many(o::obj_stay_fire, 30), false},
        {"the 30th fire", 8, 0, o::obj_stay_fire, many(o::obj_stay_fire, 29), true},
        {"the 16th water", 8, 1, o::obj_particle_water, many(o::obj_particle_water, 15), false},
        {"the 15th water", 8, 1, o::obj_particle_water, many(o::obj_particle_water, 14), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (ObjectId o : {o::obj_platform_startpos, o::obj_platform_finish, o::obj_checkpoint_1, o::obj_checkpoint_2,
                           o::obj_checkpoint_3, o::obj_stay_fire, o::obj_particle_water})
            TSL_WITH(o) { b::instance_destroy(); }
        c.before();
        int before = Count(c.object);
        CallRecorder sounds({"audio_play_sound"});
        HoldAndClick(c.cat, c.part);
        EXPECT_EQ(Count(c.object), before + (c.placed ? 1 : 0));
        bool refused = false;
        for (const RecordedCall& s : sounds.Of("audio_play_sound")) refused = refused || s.Arg(0) == 158;
        EXPECT_EQ(refused, !c.placed);
        EXPECT_EQ(Ed(v::partchosen), Value(c.placed ? 0 : 1)) << "a refused part stays in hand";
        at(editor)[v::partchosen] = 0;
        game.Step(4);
    }
}

// The funnel has no limit, and a fire is never turned: it has no body to turn.
TEST_F(EditorPlace, FunnelsWithoutLimitAndFiresUnturned) {
    for (int i = 0; i < 3; ++i) {
        PointAt(400 + 300 * i, 300);
        HoldAndClick(7, 6);
        game.Step(4);
    }
    EXPECT_EQ(Count(o::obj_startfunnel), 3);
    PointAt(1200, 800);
    Hold(8, 0);
    at(editor)[v::rot] = 90;
    game.Step(1);
    Tap(kKeyR);
    Click();
    ASSERT_EQ(Count(o::obj_stay_fire), 1);
    Value fire = b::instance_find(o::obj_stay_fire, 0);
    EXPECT_EQ(at(fire)[v::rot], Value(0)) << "the rotate key does not turn fire";
    EXPECT_EQ(at(fire)[v::cat], Value(8));
}

// A ramp comes from the build-variant table, so mirrored it is the mirrored ramp; a platform never
// uses that table.
TEST_F(EditorPlace, AMirroredRampComesFromTheBuildTable) {
    Hold(1, 0);
    game.Step(1);
    Tap(kKeyF);
    EXPECT_EQ(Pl(v::flip), Value(1));
    EXPECT_EQ(Ed(v::trackpart_build)[1][0], Value(o::obj_ramp_3x1_flip.index));
    Click();
    EXPECT_EQ(Count(o::obj_ramp_3x1_flip), 1);
    EXPECT_EQ(Count(o::obj_ramp_3x1), 0);
    EXPECT_EQ(Ed(v::trackpart_build)[1][0], Value(o::obj_ramp_3x1.index)) << "the placer is plain again";
    EXPECT_EQ(Pl(v::flip), Value(-1));

    at(editor)[v::trackpart_build][0][2] = o::obj_ramp_6x6.index;
    game.Step(4);
    PointAt(600, 800);
    HoldAndClick(0, 2);
    EXPECT_EQ(Count(o::obj_platform_3x1), 1);
    EXPECT_EQ(Count(o::obj_ramp_6x6), 0);
}

// What each kind of part is handed: the hammer its mirror, the force field and the fake platforms
// the part under the placer (found again by its object and start), never a body turn.
TEST_F(EditorPlace, EachKindTakesItsOwnState) {
    Value under = Place(o::obj_platform_1x1, 240, 240, 0, 0);
    struct Case {
        int cat, part;
        ObjectId object;
        bool flips, takesPrt;
    };
    const Case cases[] = {
        {2, 12, o::obj_hammer_flip, true, false},   // mirrored, from the build table
        {2, 9, o::obj_forcefield, false, true},
        {0, 8, o::obj_platform_3x1_fake, false, true},
        {0, 9, o::obj_platform_6x6_fake, false, true},
    };
    double x = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        PointAt(x, 700);
        x += 400;
        Hold(c.cat, c.part);
        game.Step(1);
        if (c.flips) {
            Tap(kKeyF);
            ASSERT_EQ(Pl(v::flip), Value(1));
        }
        // The part the wand last aimed at stays the placer's target.
        at(placer)[v::prt] = under;
        Click();
        ASSERT_EQ(Count(c.object), 1);
        Value made = b::instance_find(c.object, 0);
        EXPECT_EQ(at(made)[v::cat], Value(c.cat));
        EXPECT_EQ(at(made)[v::part], Value(c.part));
        EXPECT_EQ(at(made)[v::creator], editor);
        EXPECT_EQ(Ed(v::prt), under) << "found again by object and start";
        if (c.flips) {
            EXPECT_EQ(at(made)[v::flip], Value(1));
        }
        if (c.takesPrt) {
            EXPECT_EQ(at(made)[v::prt], under);
        }
        at(placer)[v::prt] = -4;
        game.Step(4);
    }
}

// With the pointer on the build menu a press creates nothing: silent on a free spot, the refusal on
// a blocked one.
TEST_F(EditorPlace, NothingGoesDownFromTheBuildMenu) {
    PointAt(200, 980);
    CallRecorder sounds({"audio_play_sound"});
    HoldAndClick(0, 0);
    EXPECT_EQ(Count(o::obj_platform_1x1), 0);
    EXPECT_TRUE(sounds.Of("audio_play_sound").empty());
    Place(o::obj_platform_6x6, 200, 960, 0, 4);
    game.Step(2);
    ASSERT_EQ(Pl(v::free), Value(0));
    Click();
    ASSERT_EQ(sounds.Of("audio_play_sound").size(), 1u);
    EXPECT_EQ(sounds.Of("audio_play_sound")[0].Arg(0), 158);
    EXPECT_EQ(Count(o::obj_platform_1x1), 0);
}

// The whole band of the build menu keeps the part in hand, not only its buttons: a click between
// the buttons, under them or beside the row of parts places nothing; just above the band it does.
TEST_F(EditorPlace, TheBuildMenusEmptyBandPlacesNothing) {
    struct Case {
        double x, y;
        int placed;
        const char* what;
    };
    const Case cases[] = {
        {236, 980, 0, "between two category buttons"},
        {236, 920, 0, "between two parts"},
        {200, 1050, 0, "under the category buttons"},
        {170, 1020, 0, "on the description line"},
        {236, 860, 1, "above the band"},
    };
    for (const Case& c : cases) {
        PointAt(c.x, c.y);
        int before = Count(o::obj_platform_1x1);
        HoldAndClick(0, 0);
        EXPECT_EQ(Count(o::obj_platform_1x1) - before, c.placed) << c.what;
        game.Step(5);
    }
}

// Each placement plays one of the three placing sounds, picked at random.
TEST_F(EditorPlace, EachPlacementPlaysOneOfThreeSounds) {
    std::set<double> heard;
    for (int i = 0; i < 12; ++i) {
        PointAt(120 + 140 * i, 300 + 40 * (i % 2));
        CallRecorder sounds({"audio_play_sound"});
        HoldAndClick(0, 0);
        game.Step(4);
        std::vector<double> placing;
        for (const RecordedCall& c : sounds.Of("audio_play_sound"))
            if (c.Arg(0) >= 188 && c.Arg(0) <= 190) placing.push_back(c.Arg(0));
        ASSERT_EQ(placing.size(), 1u) << i;
        heard.insert(placing[0]);
    }
    EXPECT_EQ(Count(o::obj_platform_1x1), 12);
    EXPECT_EQ(heard.size(), 3u) << "all three come up in twelve placements";
}

// In the editor, outside a test drive, a start whose funnel is gone shows the missing funnel.
TEST_F(EditorPlace, AStartWithoutItsFunnelShowsIt) {
    HoldAndClick(7, 0);
    ASSERT_EQ(Count(o::obj_platform_startpos), 1);
    Value start = b::instance_find(o::obj_platform_startpos, 0);
    auto missing = [&] {
        CallRecorder draws({"draw_sprite"});
        game.Step(1);
        for (const RecordedCall& c : CallsOf(draws, "draw_sprite", start))
            if (c.Arg(0) == 231) return c.Arg(2) == 984 && c.Arg(3) == 480;
        return false;
    };
    EXPECT_FALSE(missing()) << "the start brought its funnel";
    TSL_WITH(o::obj_startfunnel) { b::instance_destroy(); }
    EXPECT_TRUE(missing());
    // During a test drive (its step is not written yet: the draw event alone).
    at(editor)[v::testing] = 1;
    CallRecorder draws({"draw_sprite"});
    TSL_WITH(start) { harness::CallBuiltin("event_perform", 8, 0); }
    at(editor)[v::testing] = 0;
    for (const RecordedCall& c : draws.Of("draw_sprite")) EXPECT_NE(c.Arg(0), 231) << "not during a test drive";
}

}  // namespace place
}  // namespace editor_test
