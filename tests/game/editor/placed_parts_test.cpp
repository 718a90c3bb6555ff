// What the player puts into the editor's level stays in it while he edits: every part of every
// category the build menu offers, put down alone in the empty small room and left 15 seconds, is
// still in the level and in the level file a save writes, and stands where it was put (the point
// the saves keep), turned as it was put, in every frame; the movers move about that point, and a
// standing fire sinks onto what holds it, the room's bottom at the lowest. A loose trap put just
// above a checkpoint part stays too. In a test drive they fall, and the rules of play that take
// them out of the room act; the level the drive ends on has them back.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor_room.h"

namespace editor_test {
namespace placed {

class PlacedParts : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        PointAt(1000, 500);   // the placer at (984, 480)
        Settle();
    }
    // Every part of the level, and what its parts made, taken away.
    static void Clear() {
        for (ObjectId family : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_special_parent,
                                o::obj_checkpoint_parent, o::obj_indestructible_parent, o::obj_particle_parent,
                                o::obj_destruct_parent, o::obj_startfunnel, o::obj_snowman_head, o::obj_explosion,
                                o::obj_dynamic_debris_parent})
            TSL_WITH(family) { b::instance_destroy(); }
    }
    // The props and traps that are loose bodies of their own.
    static bool Loose(const Value& object) {
        for (ObjectId kind : {o::obj_bbq, o::obj_fishtank, o::obj_log, o::obj_crow_foot, o::obj_oilbarrel,
                              o::obj_football, o::obj_diamond, o::obj_landmine, o::obj_snowman})
            if (object == kind.index) return true;
        return false;
    }
    // How a part put down alone in the empty room keeps its place while the level is edited.
    enum class Keeps {
        kPlace,     // its point and its angle
        kReach,     // it moves of itself, about its point
        kSupport,   // it sinks onto what holds it: the room's bottom here
    };
    static Keeps HowItKeeps(const std::string& name) {
        for (const char* mover : {"obj_plane", "obj_raincloud", "obj_thundercloud", "obj_rotator", "obj_cross",
                                  "obj_hammer", "obj_grinder", "obj_ufo", "obj_tree"})
            if (name == mover) return Keeps::kReach;
        return name == "obj_stay_fire" ? Keeps::kSupport : Keeps::kPlace;
    }
    struct Spot {
        double x, y, angle;
    };
    static Spot PlaceOf(const Value& id) {
        auto p = at(id);
        return {Value(p[v::x]).Real(), Value(p[v::y]).Real(), Value(p[v::image_angle]).Real()};
    }
    std::string SavedLevel() {
        TSL_WITH(editor) { s::scr_save_custom_level("kept", true); }
        return files.Read("my_levels/kept.dat");
    }
};

TEST_F(PlacedParts, EveryPartStaysInTheLevelWhileEditing) {
    int checked = 0;
    for (int cat = 0; cat < 9; ++cat) {
        if (cat == 5) continue;   // the tools: no part of the level
        int parts = static_cast<int>(Value(b::array_length_2d(global[g::trackpart], cat)).Real());
        for (int part = 0; part < parts; ++part) {
            SCOPED_TRACE(testing::Message() << "part [" << cat << ", " << part << "]");
            Clear();
            // A checkpoint goes down after the ones before it, laid out of the placer's way.
            if (cat == 7 && part >= 3 && part <= 5) {
                const ObjectId before[] = {o::obj_checkpoint_1, o::obj_checkpoint_2, o::obj_checkpoint_3};
                for (int k = 0; k < part - 2; ++k) Place(before[k], 240 + 300 * k, 240, 7, 2 + k);
            }
            game.Step(4);
            Hold(cat, part);
            game.Step(1);
            Click();
            Value made = Ed(v::placepart);
            ASSERT_TRUE(Exists(made)) << "placed";
            ASSERT_EQ(at(made)[v::cat], Value(cat));
            std::string name = Value(b::object_get_name(at(made)[v::object_index])).Text();
            const Spot put = PlaceOf(made);
            const Keeps keeps = HowItKeeps(name);
            const double bottom = Value(global[g::room_height]).Real();
            // The farthest the part went from its point and its angle in any frame.
            double away = 0, turned = 0, lowest = put.y;
            for (int step = 0; step < 15 * 30 && Exists(made); ++step) {
                game.Step(1);
                if (!Exists(made)) break;
                const Spot now = PlaceOf(made);
                away = std::max(away, keeps == Keeps::kSupport ? std::fabs(now.x - put.x)
                                                               : std::hypot(now.x - put.x, now.y - put.y));
                turned = std::max(turned, std::fabs(now.angle - put.angle));
                lowest = std::max(lowest, now.y);
            }
            EXPECT_TRUE(Exists(made)) << name << " is still in the level";
            if (Exists(made)) {
                switch (keeps) {
                case Keeps::kPlace:
                    EXPECT_LE(away, 2) << name << " left the point it was put at";
                    EXPECT_LE(turned, 1) << name << " turned";
                    break;
                case Keeps::kReach:
                    EXPECT_LE(away, 400) << name << " went off from its point";
                    break;
                case Keeps::kSupport:
                    EXPECT_LE(away, 0) << name << " moved sideways";
                    EXPECT_LE(lowest, bottom) << name << " sank below the room";
                    EXPECT_GT(PlaceOf(made).y, bottom - 8) << name << " rests on the room's bottom";
                    EXPECT_LE(turned, 0) << name << " turned";
                    break;
                }
                // The loose parts stand at the point the saves keep.
                if (Loose(at(made)[v::object_index])) {
                    EXPECT_NEAR(Value(at(made)[v::x]).Real(), Value(at(made)[v::xstart]).Real(), 2) << name;
                    EXPECT_NEAR(Value(at(made)[v::y]).Real(), Value(at(made)[v::ystart]).Real(), 2) << name;
                }
            }
            // The start platform makes its own funnel: a level file holds none.
            if (Exists(made) && name != "obj_startfunnel") {
                EXPECT_NE(SavedLevel().find("\"" + name + "\""), std::string::npos) << name << " is saved";
            }
            at(editor)[v::placepart] = -4;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// A loose trap put down just above a checkpoint part (the start platform, or a checkpoint) is the
// level's while the editor edits it: there, not "come down on a checkpoint part", it stays where it
// was put, turned as it was put, and in the file a save writes.
TEST_F(PlacedParts, ALooseTrapJustAboveACheckpointPartStaysWhereItWasPut) {
    struct Case {
        const char* what;
        int cat, part;
        ObjectId checkpoint;
        int checkpointPart;
    } const cases[] = {
        {"a caltrop over the start platform", 3, 1, o::obj_platform_startpos, 0},
        {"a landmine over the start platform", 3, 11, o::obj_platform_startpos, 0},
        {"a caltrop over the first checkpoint", 3, 1, o::obj_checkpoint_1, 2},
        {"a landmine over the first checkpoint", 3, 11, o::obj_checkpoint_1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        // The placer's point is (984, 480), the trap's box 24 about it; the part's top, 48 above its
        // centre, 12 under that box.
        Place(c.checkpoint, 984, 564, 7, c.checkpointPart);
        game.Step(4);
        Hold(c.cat, c.part);
        game.Step(1);
        Click();
        Value made = Ed(v::placepart);
        ASSERT_TRUE(Exists(made)) << "placed";
        ASSERT_EQ(at(made)[v::cat], Value(c.cat));
        Value under = -4;
        TSL_WITH(made) {
            under = b::instance_place(target::self[v::x], target::self[v::y] + 24, o::obj_checkpoint_parent);
        }
        ASSERT_NE(under, Value(-4)) << "the checkpoint part lies just under the trap";
        const Spot put = PlaceOf(made);
        const std::string name = Value(b::object_get_name(at(made)[v::object_index])).Text();
        int held = 0;
        for (; held < 10 * 30; ++held) {
            game.Step(1);
            if (!Exists(made)) break;
            const Spot now = PlaceOf(made);
            if (std::fabs(now.x - put.x) > 2 || std::fabs(now.y - put.y) > 2 || std::fabs(now.angle - put.angle) > 1) {
                ADD_FAILURE() << name << " at (" << now.x << ", " << now.y << ") turned " << now.angle << " after "
                              << held + 1 << " frames";
                break;
            }
        }
        EXPECT_TRUE(Exists(made)) << name << " gone after " << held + 1 << " frames";
        if (Exists(made)) {
            EXPECT_NE(SavedLevel().find("\"" + name + "\""), std::string::npos) << name << " is saved";
        }
        at(editor)[v::placepart] = -4;
    }
}

// The loose parts' own rules are the race's: in a test drive a caltrop, a mine, a football and a
// snowman that fall out of the room go, and so does water run off, as in play; the level the
// drive ends on has them all back.
TEST_F(PlacedParts, TheirRulesOfPlayActInATestDriveAndTheLevelComesBack) {
    struct Case {
        ObjectId object;
        int cat, part;
    } const cases[] = {
        {o::obj_crow_foot, 3, 1}, {o::obj_landmine, 3, 11},      {o::obj_football, 4, 4},
        {o::obj_snowman, 4, 6},   {o::obj_particle_water, 8, 1},
    };
    Place(o::obj_platform_startpos, 312, 900, 7, 0);
    Place(o::obj_platform_finish, 1700, 900, 7, 1);
    double x = 600;
    for (const Case& c : cases) {
        Place(c.object, x, 300, c.cat, c.part);
        x += 160;
    }
    game.Step(2);
    TSL_WITH(editor) { s::scr_test_level(); }
    ASSERT_EQ(Ed(v::testing), Value(1)) << "a test drive";
    game.Step(20 * 30);
    for (const Case& c : cases) EXPECT_EQ(Count(c.object), 0) << c.cat << ", " << c.part << " gone in the drive";
    TSL_WITH(editor) { s::scr_test_level(); }
    ASSERT_EQ(Ed(v::testing), Value(0));
    game.Step(2);
    for (const Case& c : cases) EXPECT_EQ(Count(c.object), 1) << c.cat << ", " << c.part << " back in the level";
}

// What a trap beside it would break stays while the editor edits the level, and goes in a test
// drive as in play: an oil barrel and a football the spikes come out into, a barrel in a grinder's
// way, a mirrored hammer hanging on an electric fence and a rotating cross turning through one; and
// a cloud a hammer hangs on does not vanish. (The spikes and the grinder burst the barrel, whose
// blast took the spike platform and the parts about it; the fence destroyed what stuck to it; the
// cloud was gone for three seconds at a time, and from a save made then.)
TEST_F(PlacedParts, WhatATrapBesideItWouldBreakStaysWhileEditingAndGoesInATestDrive) {
    struct Part {
        ObjectId object;
        int cat, part;
        double x, y, rot, flip;
    };
    struct Case {
        const char* what;
        Part trap, kept;
        bool goesInTheDrive;
    } const cases[] = {
        {"an oil barrel on a spike platform", {o::obj_platform_spike_3x1, 3, 0, 960, 600, 0, 0},
         {o::obj_oilbarrel, 4, 1, 936, 504, 0, 0}, true},
        {"a football on a spike platform", {o::obj_platform_spike_3x1, 3, 0, 960, 600, 0, 0},
         {o::obj_football, 4, 4, 960, 552, 0, 0}, true},
        {"an oil barrel in a grinder's way", {o::obj_grinder, 3, 4, 960, 600, 90, 0},
         {o::obj_oilbarrel, 4, 1, 1200, 600, 0, 0}, true},
        {"a mirrored hammer hanging on an electric fence", {o::obj_electric_fence, 3, 3, 1032, 672, 0, 0},
         {o::obj_hammer_flip, 2, 12, 960, 480, 0, 1}, false},
        {"a rotating cross turning through an electric fence", {o::obj_electric_fence, 3, 3, 1104, 480, 0, 0},
         {o::obj_cross, 2, 10, 960, 480, 0, -1}, false},
        {"a cloud under a mirrored hammer hanging limp", {o::obj_hammer_flip, 2, 12, 960, 480, 0, 1},
         {o::obj_cloud, 2, 5, 1032, 600, 0, 0}, false},
    };
    Place(o::obj_platform_startpos, 312, 1032, 7, 0);
    Place(o::obj_platform_finish, 1700, 1032, 7, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (ObjectId family : {o::obj_dynamic_parent, o::obj_special_parent, o::obj_destruct_parent, o::obj_explosion,
                                o::obj_dynamic_debris_parent, o::obj_fire})
            TSL_WITH(family) { b::instance_destroy(); }
        for (ObjectId trap : {o::obj_platform_spike_3x1, o::obj_electric_fence})
            TSL_WITH(trap) { b::instance_destroy(); }
        game.Step(2);
        Value trap = Place(c.trap.object, c.trap.x, c.trap.y, c.trap.cat, c.trap.part, c.trap.rot);
        Value kept = Place(c.kept.object, c.kept.x, c.kept.y, c.kept.cat, c.kept.part, c.kept.rot);
        if (c.trap.flip != 0) at(trap)[v::flip] = c.trap.flip;
        if (c.kept.flip != 0) at(kept)[v::flip] = c.kept.flip;
        int held = 0;
        for (; held < 20 * 30 && Exists(kept) && Exists(trap); ++held) game.Step(1);
        EXPECT_TRUE(Exists(kept)) << "gone after " << held << " frames of editing";
        EXPECT_TRUE(Exists(trap)) << "the trap gone after " << held << " frames of editing";
        EXPECT_EQ(Count(o::obj_explosion) + Count(o::obj_barrel_explosion), 0) << "a blast";
        if (!Exists(kept) || !Exists(trap)) continue;
        const std::string name = Value(b::object_get_name(c.kept.object.index)).Text();
        EXPECT_NE(SavedLevel().find("\"" + name + "\""), std::string::npos) << "saved";
        if (!c.goesInTheDrive) continue;
        TSL_WITH(editor) { s::scr_test_level(); }
        ASSERT_EQ(Ed(v::testing), Value(1)) << "a test drive";
        int drive = 0;
        for (; drive < 20 * 30 && Exists(kept); ++drive) game.Step(1);
        EXPECT_FALSE(Exists(kept)) << "the trap breaks it in the drive";
        TSL_WITH(editor) { s::scr_test_level(); }
        ASSERT_EQ(Ed(v::testing), Value(0));
        game.Step(2);
        EXPECT_EQ(Count(c.kept.object), 1) << "back in the level the drive ends on";
    }
}

}  // namespace placed
}  // namespace editor_test
