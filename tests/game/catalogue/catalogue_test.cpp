// The part catalogue on the packed game: the 68 rows the start-up leaves in the four tables, the
// row lengths readers walk by, and the names taken from the language file by section and key.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "harness/game_harness.h"

namespace catalogue_test {
namespace {

using namespace tsl;

// A cell that holds no text yields a marker that matches no catalogue name, so a number or an
// empty cell fails the comparison with a readable message, and Text() is called on strings only.
std::string Text(const Value& v) { return is_string(v) ? v.Text() : "<not a text>"; }

// gtest makes a new fixture, and with it a new GameHarness, for each test. The test bodies never
// touch the harness themselves: they read what the start-up left in the global tables.
class Catalogue : public ::testing::Test {
protected:
    // The game controller of the first menu room builds the catalogue.
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to compare
        // tables that were never built.
        ASSERT_TRUE(game.Start()) << game.Error();
        ASSERT_TRUE(game.StepToRoom(1, 30)) << "the title menu";
    }
    GameHarness game;
};

// The loop runs over the expected rows, so a wrong or absent cell shows here but a surplus one
// does not. The row lengths checked in the next test close that gap: they add up to the same 68.
TEST_F(Catalogue, EveryRowOfTheFourTables) {
    // The four tables are parallel: one [cat][part] pair addresses the same part in each. object
    // is checked against trackpart, price against partvalue, name against partinfo and help
    // against parthelptxt.
    struct Row {
        int cat, part;
        ObjectId object;
        double price;
        const char* name;
        double help;
    };
    // Objects by name: the numbers the tables hold must be those of the named objects.
    const Row rows[] = {
        {0, 0, o::obj_platform_1x1, 10, "platform 1x1", 1},
        {0, 1, o::obj_platform_2x1, 20, "platform 2x1", 1},
        {0, 2, o::obj_platform_3x1, 25, "platform 3x1", 1},
        {0, 3, o::obj_platform_6x1, 30, "platform 6x1", 1},
        {0, 4, o::obj_platform_6x6, 35, "big block 6x6", 1},
        {0, 5, o::obj_glassblock, 30, "glass block 4x4", 0},
        {0, 6, o::obj_hedge_down_place, 30, "hatch", 2},
        {0, 7, o::obj_platform_ice, 60, "ice platform", 1},
        {0, 8, o::obj_platform_3x1_fake, 5, "fake platform", 1},
        {0, 9, o::obj_platform_6x6_fake, 5, "fake big block", 1},
        {0, 10, o::obj_platform_6x1_R, 80, "Heavy-duty platform", 1},
        {1, 0, o::obj_ramp_3x1, 20, "ramp 3x1", 2},
        {1, 1, o::obj_ramp_3x2, 20, "ramp 3x2", 2},
        {1, 2, o::obj_ramp_3x3, 25, "ramp 3x3", 2},
        {1, 3, o::obj_ramp_6x2, 30, "ramp 6x2", 2},
        {1, 4, o::obj_ramp_6x4, 30, "ramp 6x4", 2},
        {1, 5, o::obj_ramp_6x6, 30, "ramp 6x6", 2},
        {1, 6, o::obj_bowl_7x7, 40, "curved ramp", 2},
        {1, 7, o::obj_apple, 50, "apple", 1},
        {1, 8, o::obj_pieslice, 40, "pizza slice", 2},
        {2, 0, o::obj_plane, 30, "airplane", 1},
        {2, 1, o::obj_spring_platform, 40, "bouncy castle", 0},
        {2, 2, o::obj_platform_6x1_suck, 40, "magnetic ceiling", 0},
        {2, 3, o::obj_flip, 50, "flipper", 8},
        {2, 4, o::obj_tree, 40, "tree", 1},
        {2, 5, o::obj_cloud, 25, "cloud", 0},
        {2, 6, o::obj_raincloud, 30, "rain cloud", 0},
        {2, 7, o::obj_thundercloud, 50, "thunder cloud", 0},
        {2, 8, o::obj_rotator, 50, "rotating platform", 8},
        {2, 9, o::obj_forcefield, 60, "force field", 0},
        {2, 10, o::obj_cross, 50, "rotating cross", 8},
        {2, 11, o::obj_fan, 50, "a fan", 1},
        {2, 12, o::obj_hammer, 60, "sledge hammer", 2},
        {3, 0, o::obj_platform_spike_3x1, 65, "spike trap", 1},
        {3, 1, o::obj_crow_foot, 60, "crow foot", 0},
        {3, 2, o::obj_ape, 50, "big mouth", 1},
        {3, 3, o::obj_electric_fence, 55, "electric fence", 0},
        {3, 4, o::obj_grinder, 65, "shredder", 1},
        {3, 5, o::obj_glitch, 100, "a glitch", 1},
        {3, 6, o::obj_pool, 60, "a pool", 0},
        {3, 7, o::obj_speedcam, 130, "speed cam", 1},
        {3, 8, o::obj_ufo, 60, "ufo", 0},
        {3, 9, o::obj_goocanon_mount, 80, "goo canon", 0},
        {3, 10, o::obj_boxglove, 60, "boxing glove", 1},
        {3, 11, o::obj_landmine, 70, "land mine", 1},
        {4, 0, o::obj_bbq, 30, "bbq", 4},
        {4, 1, o::obj_oilbarrel, 40, "oilbarrel", 4},
        {4, 2, o::obj_fishtank, 20, "fishtank", 4},
        {4, 3, o::obj_log, 15, "log", 4},
        {4, 4, o::obj_football, 60, "football", 3},
        {4, 5, o::obj_starface, 200, "starface", 0},
        {4, 6, o::obj_snowman, 15, "snowman", 4},
        {4, 7, o::obj_diamond, 50, "diamond", 4},
        {5, 0, o::obj_sloopkogel, 20, "wrecking ball", 3},
        {5, 1, o::obj_magicexplosion, 30, "magic wand", 6},
        {5, 2, o::obj_handofgod, 80, "hand of god", 5},
        {5, 3, o::obj_saw, 50, "saw mode", 7},
        {6, 0, o::obj_elevator_shaft, 200, "elevator", 0},
        {7, 0, o::obj_platform_startpos, 200, "Start", 0},
        {7, 1, o::obj_platform_finish, 200, "Finish", 0},
        {7, 2, o::obj_checkpoint_1, 200, "checkpoint 1", 0},
        {7, 3, o::obj_checkpoint_2, 200, "checkpoint 2", 0},
        {7, 4, o::obj_checkpoint_3, 200, "checkpoint 3", 0},
        {7, 5, o::obj_checkpoint_4, 200, "checkpoint 4", 0},
        {7, 6, o::obj_startfunnel, 0, "start funnel", 0},
        {8, 0, o::obj_stay_fire, 250, "Fire", 3},
        {8, 1, o::obj_particle_water, 250, "Water", 3},
        {9, 0, o::obj_concrete_monkey, 250, "concrete monkey", 3},
    };
    Frame frame("test", nullptr, nullptr);
    for (const Row& r : rows) {
        std::string where = std::to_string(r.cat) + "," + std::to_string(r.part);
        EXPECT_EQ(Value(global[g::trackpart][r.cat][r.part]), Value(r.object.index)) << where;
        EXPECT_EQ(Value(global[g::partvalue][r.cat][r.part]), Value(r.price)) << where;
        // The expected names are the English texts, so this comparison holds only while no other
        // language is in force after the start-up.
        EXPECT_EQ(Text(global[g::partinfo][r.cat][r.part]), r.name) << where;
        EXPECT_EQ(Value(global[g::parthelptxt][r.cat][r.part]), Value(r.help)) << where;
    }
}

// A row's length must be its highest part number plus one, the same in each table, because a
// reader may take the length from one table and index another with it, as the price loop in the
// next test does.
TEST_F(Catalogue, RowLengthsAreTheCategoriesPartCounts) {
    // Indexed by category. Category 3, for example, ends at part 11, the land mine, so its length
    // is 12.
    const int lengths[] = {11, 9, 13, 12, 8, 4, 1, 7, 2, 1};
    Frame frame("test", nullptr, nullptr);
    for (GlobalId table : {g::trackpart, g::partvalue, g::partinfo, g::parthelptxt}) {
        Value t = global[table];
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(b::array_length_2d(t, c), Value(lengths[c])) << "table " << table.id << " row " << c;
        // Asking for a row past the last category must give 0, which also shows that the loops to
        // 10 leave no category out.
        EXPECT_EQ(b::array_length_2d(t, 10), Value(0)) << "no eleventh category";
    }
}

TEST_F(Catalogue, PricesObjectsAndHelpKindsAtTheEdges) {
    Frame frame("test", nullptr, nullptr);
    struct Case {
        const char* name;
        GlobalId table;
        int cat, part;
        double expected;
    };
    // The object numbers are written out here, where the full list takes them from the object
    // names. Should an object and its table cell shift together, the full list would still pass
    // and these cases would fail.
    const Case cases[] = {
        {"start funnel is free", g::partvalue, 7, 6, 0},
        {"fake platform", g::partvalue, 0, 8, 5},
        {"fake big block", g::partvalue, 0, 9, 5},
        {"fire", g::partvalue, 8, 0, 250},
        {"water", g::partvalue, 8, 1, 250},
        {"concrete monkey", g::partvalue, 9, 0, 250},
        {"starface object", g::trackpart, 4, 5, 253},
        {"fire object", g::trackpart, 8, 0, 203},
        {"water object", g::trackpart, 8, 1, 195},
        {"football deploys", g::parthelptxt, 4, 4, 3},
        {"starface places", g::parthelptxt, 4, 5, 0},
        {"apple rotates only", g::parthelptxt, 1, 7, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(global[c.table][c.cat][c.part]), Value(c.expected)) << c.name;
    // Nothing is cheaper than the funnel or dearer than 250; every object is named once.
    std::set<double> objects;
    for (int c = 0; c < 10; ++c)
        for (int p = 0; p < Value(b::array_length_2d(global[g::trackpart], c)).Int(); ++p) {
            double price = Value(global[g::partvalue][c][p]).Real();
            EXPECT_GE(price, 0);
            EXPECT_LE(price, 250);
            // insert reports false when the number is already in the set, so the message names the
            // second cell holding it, not the first.
            EXPECT_TRUE(objects.insert(Value(global[g::trackpart][c][p]).Real()).second) << c << "," << p;
        }
    // This also catches empty tables, for which the loops above would run no checks at all. A
    // duplicate shows here too, as 67 instead of 68.
    EXPECT_EQ(objects.size(), 68u);
}

// Key "10" names the heavy-duty platform in the later section and the 3x1 ramp in the first one: a
// language file with only the later text renames the platform and leaves the ramp alone.
TEST_F(Catalogue, NamesAreLookedUpBySectionAndKey) {
    Frame frame("test", nullptr, nullptr);
    s::loc_init();
    // The names are put into partinfo while the tables are built, so a change of language shows
    // only after another build. This one sets the state that the second half is compared with.
    s::scr_init_trackparts_globals();
    EXPECT_EQ(Text(global[g::partinfo][0][10]), "Heavy-duty platform");
    EXPECT_EQ(Text(global[g::partinfo][1][0]), "ramp 3x1");

    // The file has one section with one key. A lookup by key alone would give the ramp the German
    // text as well; by section and key the ramp finds no entry and keeps its built-in name.
    const std::string ini = "[trackparts_new]\n10 = Schwerlastplattform\n";
    ASSERT_TRUE(LoadSave_WriteFile("localization/Test.ini", ini.data(), (int64_t)ini.size()));
    // The path must be the one just written, and the order matters: choose the file, reload the
    // texts, then rebuild the tables from them.
    global[g::locfile] = "localization/Test.ini";
    s::loc_reload();
    s::scr_init_trackparts_globals();
    EXPECT_EQ(Text(global[g::partinfo][0][10]), "Schwerlastplattform");
    EXPECT_EQ(Text(global[g::partinfo][1][0]), "ramp 3x1");
    // By now the tables have been built three times, once at the start-up and twice here. Each
    // build has to overwrite the same cells: appending would have made this row 33 long.
    EXPECT_EQ(b::array_length_2d(global[g::partinfo], 0), Value(11)) << "a second build is no longer than the first";
}

}  // namespace
}  // namespace catalogue_test
