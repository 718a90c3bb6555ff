// The per-player arrays and the car and driver sprite tables as the start-up leaves them.
#include "player_room.h"

namespace players_test {
namespace {

// Adds nothing to PlayerRoom. No test here joins a player, so unless a test writes a global
// itself, the arrays read as the start-up and the walk through the title menu to room 7 left them.
class PlayerTables : public PlayerRoom {};

// Join would overwrite player and playerpad for its slot, so the values below hold only while
// nobody has joined. SCOPED_TRACE names the slot in a failure, as the four passes share the same
// lines.
TEST_F(PlayerTables, EveryPlayerStartsAlike) {
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Value(global[g::player][p]), Value(-4));
        EXPECT_EQ(Value(global[g::playerpad][p]), Value(70));
        // Names count from one while slots count from zero: slot 0 is "player 1" and slot 3 is
        // "player 4". The short name starts out equal to the full one.
        EXPECT_EQ(Value(global[g::playername][p]), Value(("player " + std::to_string(p + 1)).c_str()));
        EXPECT_EQ(Value(global[g::playername_short][p]), Value(("player " + std::to_string(p + 1)).c_str()));
        // Both positions start as the slot's own number, so no two players share a place.
        EXPECT_EQ(Value(global[g::cp_position][p]), Value(p));
        EXPECT_EQ(Value(global[g::startposition][p]), Value(p));
        EXPECT_EQ(Value(global[g::startx][p]), Value(100));
        EXPECT_EQ(Value(global[g::playerdummy][p]), Value(63));
        EXPECT_EQ(Value(global[g::oversprite][p]), Value(-4));
        EXPECT_EQ(Value(global[g::driversprite_wr][p]), Value(204));
        EXPECT_EQ(Value(global[g::driversprite_wj][p]), Value(213));
        EXPECT_EQ(Value(global[g::driversprite_slide][p]), Value(210));
        EXPECT_EQ(Value(global[g::driversprite_idle][p]), Value(207));
        EXPECT_EQ(Value(global[g::ghostvipover][p]), Value(415));
    }
    EXPECT_EQ(Value(global[g::playercolour][0]), b::make_colour_rgb(44, 171, 226));
    // Slot 1 is compared with the colour table's own entry, so the two may change together; slots
    // 0 and 3 are pinned to fixed channel values.
    EXPECT_EQ(Value(global[g::playercolour][1]), Value(global[g::colour][1]));
    EXPECT_EQ(Value(global[g::playercolour][3]), b::make_colour_rgb(89, 178, 56));
    EXPECT_EQ(Value(global[g::disconnected_p]), Value(-1));
    EXPECT_EQ(Value(global[g::carchosen]).Length(), 20);
    EXPECT_EQ(Value(global[g::carselected]).Length(), 4);
    EXPECT_EQ(Value(global[g::playeruid]).Length(), 4);
}

// Points and build time are copies of the match settings as they stood.
TEST_F(PlayerTables, PointsAndBuildTimeAreCopies) {
    global[g::startingpoints] = 150;
    global[g::maxbuildtime] = 45;
    // Run a second time, on top of the start-up's own run, so that the arrays take up the 150 and
    // 45 just set.
    s::scr_init_players_globals();
    // Changed only after the call: an entry that followed its setting would now read 999.
    global[g::startingpoints] = 999;
    global[g::maxbuildtime] = 999;
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(Value(global[g::points][p]), Value(150));
        EXPECT_EQ(Value(global[g::player_btime][p]), Value(45));
    }
}

// Three arrays of four players make twelve handles. A handle shared by two slots would let one
// player's parts show up in another's list.
TEST_F(PlayerTables, TwelveSeparateEmptyInventoryLists) {
    std::vector<Value> seen;
    for (GlobalId list : {g::partslist, g::cat_info, g::part_info})
        for (int p = 0; p < 4; ++p) {
            Value h = global[list][p];
            EXPECT_TRUE(s::qs_exists(h, 2));
            EXPECT_EQ(s::qs_list_size(h), Value(0));
            // Compares with the handles already seen, so each pair is checked once: the first has
            // nothing to meet, the twelfth meets eleven.
            for (const Value& other : seen) EXPECT_FALSE(Same(h, other));
            seen.push_back(h);
        }
}

TEST_F(PlayerTables, CheckpointAndSawTables) {
    Value checkpoints = global[g::checkpoint];
    // An ASSERT, so that a shorter array ends the test before the loop indexes past its end.
    ASSERT_EQ(checkpoints.Length(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(checkpoints[i], Value(10));
    Value saw = global[g::sawtimeindex];
    // The shape is checked as well as the values: four rows, and each row exactly four long.
    EXPECT_EQ(b::array_height_2d(saw), Value(4));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b::array_length_2d(saw, i), Value(4));
        for (int j = 0; j < 4; ++j) EXPECT_EQ(Value(global[g::sawtimeindex][i][j]), Value(100));
    }
}

// Rows of the car-model tables, the models not given reading 0.
TEST_F(PlayerTables, CarModelTables) {
    // One expected line per model; the fields after model stand in the order in which the loop
    // checks their tables.
    struct Row {
        int model, cardummy, dummycar, horn, drive, station, pitch;
    };
    const Row rows[] = {
        {0, 37, 63, 129, 91, 98, 150},  {4, 46, 69, 131, 92, 100, 180}, {6, 44, 67, 129, 91, 98, 120},
        {8, 50, 71, 129, 338, 350, 110}, {11, 55, 74, 129, 92, 100, 60}, {16, 60, 79, 130, 92, 100, 90},
        {41, 83, 88, 0, 0, 0, 0},       {43, 85, 89, 0, 0, 0, 0},       {99, 61, 80, 129, 338, 350, 90},
        {100, 62, 81, 132, 94, 96, 90}, {17, 0, 0, 0, 0, 0, 0},         {98, 0, 0, 0, 0, 0, 0},
    };
    // Models 41 and 43 have both dummy entries but no sounds, while 17 and 98 read 0 in every
    // table.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        EXPECT_EQ(Value(global[g::cardummy][r.model]), Value(r.cardummy));
        EXPECT_EQ(Value(global[g::dummycar][r.model]), Value(r.dummycar));
        EXPECT_EQ(Value(global[g::snd_horn][r.model]), Value(r.horn));
        EXPECT_EQ(Value(global[g::snd_drive][r.model]), Value(r.drive));
        EXPECT_EQ(Value(global[g::snd_station][r.model]), Value(r.station));
        EXPECT_EQ(Value(global[g::snd_pitch][r.model]), Value(r.pitch));
    }
    // The highest model is 100, so the length is 101, and gaps such as 17 and 98 lie inside the
    // array rather than past its end.
    for (GlobalId table : {g::cardummy, g::dummycar, g::snd_horn, g::snd_drive}) EXPECT_EQ(Value(global[table]).Length(), 101);
}

// The whole table: every model's seven damage stages and its mask (none for 44 and 45, which
// have sprites but no mask); the models between the rows stay empty.
TEST_F(PlayerTables, CarSpritesAndMasks) {
    // A mask of 0 can mark a missing entry because no listed mask is 0. The stages have no such
    // marker: sprite 0 is a real value there, the second stage of model 0.
    struct Row {
        int model;
        int stage[7];
        int mask;   // 0: no mask entry
    };
    const Row rows[] = {
        {0, {1, 0, 2, 3, 4, 5, 5}, 6},
        {1, {71, 74, 75, 76, 77, 78, 79}, 72},
        {2, {18, 19, 20, 21, 22, 22, 22}, 23},
        {3, {26, 27, 28, 29, 30, 31, 31}, 25},
        {4, {48, 50, 51, 52, 53, 54, 54}, 47},
        {5, {41, 42, 43, 44, 45, 46, 46}, 39},
        {6, {32, 33, 34, 35, 36, 37, 37}, 38},
        {7, {57, 58, 59, 60, 61, 62, 62}, 55},
        {8, {65, 66, 67, 68, 69, 70, 70}, 64},
        {9, {9, 12, 13, 14, 15, 16, 17}, 10},
        {10, {156, 157, 158, 159, 160, 161, 161}, 155},
        {11, {163, 164, 165, 166, 167, 168, 168}, 162},
        {12, {170, 171, 172, 173, 174, 175, 175}, 169},
        {13, {177, 178, 179, 180, 181, 182, 182}, 176},
        {14, {184, 185, 186, 187, 188, 189, 189}, 183},
        {15, {191, 192, 193, 194, 195, 196, 196}, 190},
        {16, {198, 199, 200, 201, 202, 203, 203}, 197},
        {40, {118, 118, 118, 118, 118, 118, 118}, 6},
        {41, {118, 118, 118, 118, 118, 118, 118}, 6},
        {42, {118, 118, 118, 118, 118, 118, 118}, 6},
        {43, {118, 118, 118, 118, 118, 118, 118}, 6},
        {44, {118, 118, 118, 118, 118, 118, 118}, 0},
        {45, {118, 118, 118, 118, 118, 118, 118}, 0},
        {99, {80, 80, 80, 83, 83, 84, 84}, 82},
        {100, {116, 116, 116, 116, 116, 116, 116}, 116},
    };
    Value sprites = global[g::carsprite], masks = global[g::carmask];
    // Gathers the models checked below, so that the last loop can tell a gap from a listed row.
    std::vector<int> listed;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.model);
        listed.push_back(r.model);
        ASSERT_EQ(b::array_length_2d(sprites, r.model), Value(7));
        for (int k = 0; k < 7; ++k) EXPECT_EQ(Value(global[g::carsprite][r.model][k]), Value(r.stage[k])) << "stage " << k;
        // For 44 and 45 the mask array may either end before the model or hold 0 there. The length
        // is tested first, so Peek is asked only about an index inside the array.
        if (r.mask) EXPECT_EQ(Value(global[g::carmask][r.model]), Value(r.mask));
        else EXPECT_TRUE(r.model >= masks.Length() || Value(masks.Peek(r.model)) == Value(0));
    }
    // Walks the rows the array really has, so a model added to the game's table but not listed
    // above fails here. Model 17, for one, must have a row of length 0.
    for (int model = 0; model < b::array_height_2d(sprites).Int(); ++model)
        if (std::find(listed.begin(), listed.end(), model) == listed.end()) {
            EXPECT_EQ(b::array_length_2d(sprites, model), Value(0)) << model;
        }
}

}  // namespace
}  // namespace players_test
