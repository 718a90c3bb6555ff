// What the player puts into the editor's level stays in it while he edits: every part of every
// category the build menu offers, put down alone in the empty small room and left 15 seconds, is
// still in the level and in the level file a save writes, and the loose props and traps stand
// where they were put (the point the saves keep). In a test drive they fall, and the rules of play
// that take them out of the room act; the level the drive ends on has them back.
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
                                o::obj_destruct_parent, o::obj_startfunnel, o::obj_snowman_head})
            TSL_WITH(family) { b::instance_destroy(); }
    }
    // The props and traps that are loose bodies of their own.
    static bool Loose(const Value& object) {
        for (ObjectId kind : {o::obj_bbq, o::obj_fishtank, o::obj_log, o::obj_crow_foot, o::obj_oilbarrel,
                              o::obj_football, o::obj_diamond, o::obj_landmine, o::obj_snowman})
            if (object == kind.index) return true;
        return false;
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
            game.Step(15 * 30);
            EXPECT_TRUE(Exists(made)) << name << " is still in the level";
            // The loose parts stand where they were put, which is where the saves keep them.
            if (Exists(made) && Loose(at(made)[v::object_index])) {
                EXPECT_NEAR(Value(at(made)[v::x]).Real(), Value(at(made)[v::xstart]).Real(), 2) << name;
                EXPECT_NEAR(Value(at(made)[v::y]).Real(), Value(at(made)[v::ystart]).Real(), 2) << name;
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

}  // namespace placed
}  // namespace editor_test
