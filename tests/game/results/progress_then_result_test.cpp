// A level result after the progress files were read back from values of the wrong form under a
// valid digest, or from files whose digest fails: the loads take none of it, and the screen runs
// and saves whole files as after a fresh start.
#include <string>
#include <vector>

#include "results_room.h"

namespace results_test {
namespace {

// Gives an array the form the progress files keep it in: the text of a list whose only element is
// that array. The first test undoes this on "leveltimes" with qs_list_read and then element 0.
Value ListText(const Value& element) {
    Value list = s::qs_list_create();
    s::qs_set(list, 0, element);
    // The text has to be taken while the list still exists; the caller gets only the text and has
    // no list to free.
    Value text = s::qs_list_write(list);
    s::qs_list_destroy(list);
    return text;
}

// Builds the text of a readable list with plain numbers where the game keeps nested arrays, so
// NumberListText(9, 1) parses without error and is wrong only in its elements.
Value NumberListText(int count, double number) {
    Value list = s::qs_list_create();
    for (int i = 0; i < count; ++i) s::qs_list_add(list, number);
    Value text = s::qs_list_write(list);
    s::qs_list_destroy(list);
    return text;
}

// Saves through the game's own signing routine, so the digest matches and a load gets as far as
// judging the values themselves. The map belongs to this helper and is freed here.
void WriteSigned(const char* name, const std::vector<std::pair<const char*, Value>>& keys) {
    Value map = s::qs_map_create();
    for (const auto& [key, value] : keys) s::qs_map_replace(map, key, value);
    s::scr_save_map_json_secure(map, name);
    s::qs_map_destroy(map);
}

using ProgressThenResult = ResultsRoom;

TEST_F(ProgressThenResult, HostileFilesLoadAsMissingAndALevelResultRunsClean) {
    // The -1 also stays in the live table after its text is taken, so the later check for 0 passes
    // only if the load puts the default table back, not if it merely skips the key.
    global[g::part_locked][0][3] = -1;
    const Value negativeCell = ListText(global[g::part_locked]);
    WriteSigned("savegames/save.dat", {{"wins", Value("many")},
                                       {"retries", Value(2.5)},
                                       {"setuprm", Value(7)},
                                       {"lockeditems", negativeCell}});
    WriteSigned("savegames/sp_save.dat", {{"splevel", Value(-3)},
                                          {"leveltimes", Value(12)},
                                          {"partlist", NumberListText(9, 1)},
                                          {"catinfo", NumberListText(9, 0)},
                                          {"partinfo", NumberListText(9, 1)}});
    // Set before the loads and different from zero, so a load that reset these counters would show
    // as clearly as one that took "many" or 2.5. The same 2 and 1 must come out in save.dat at the
    // end.
    global[g::matcheswon] = 2;
    global[g::retries] = 1;
    TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    s::init_gamestate_mp();
    EXPECT_EQ(Value(global[g::matcheswon]), Value(2));
    EXPECT_EQ(Value(global[g::retries]), Value(1));
    EXPECT_EQ(Value(global[g::setuproom_nr]), Value(1));
    EXPECT_EQ(Value(global[g::part_locked][0][3]), Value(0)) << "the default table";
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    Value times = global[g::sp_leveltime];
    // Stops the test on a wrong length, before the loop reads 50 cells.
    ASSERT_EQ(times.Length(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Value(times.Peek(i)), Value(0)) << i;
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(0));

    // The campaign's first level ends in 9 seconds: its first completion.
    global[g::playercount] = 1;
    global[g::gamemode] = "sp_campaign";
    global[g::playername][0] = "Ann";
    global[g::finished][0] = 1;
    global[g::finishtime][0] = 9;
    global[g::stars][0] = 0;
    AnnounceIfPending("scr_save_sp_track_json");
    Make(o::obj_game_summary_sp);
    // At 30 steps a second this is three seconds of the result screen.
    game.Step(90);
    EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(1));
    Value sp = s::scr_load_map_json_secure("savegames/sp_save.dat");
    ASSERT_TRUE(s::qs_exists(sp, 1)) << "a whole, signed file";
    // The file held -3, the load left 0, and one finished level makes 1.
    EXPECT_EQ(s::qs_map_find_value(sp, "splevel"), Value(1));
    Value holder = s::qs_list_create();
    s::qs_list_read(holder, s::qs_map_find_value(sp, "leveltimes"));
    Value saved = s::qs_get(holder, 0);
    ASSERT_EQ(saved.Length(), 50);
    EXPECT_EQ(Value(saved.Peek(0)), Value(9));
    Value meta = s::scr_load_map_json_secure("savegames/save.dat");
    ASSERT_TRUE(s::qs_exists(meta, 1));
    EXPECT_EQ(s::qs_map_find_value(meta, "wins"), Value(2)) << "the text is written over";
    EXPECT_EQ(s::qs_map_find_value(meta, "retries"), Value(1));
}

// A byte flipped in each file fails its digest: the loads set both aside as "<name>.bad" and begin
// from the defaults, and the next level result writes both files whole again.
TEST_F(ProgressThenResult, FlippedBytesSetTheFilesAsideAndTheNextResultWritesThemWhole) {
    WriteSigned("savegames/save.dat", {{"keys", Value(4)}, {"wins", Value(3)}});
    WriteSigned("savegames/sp_save.dat", {{"splevel", Value(5)}, {"live", Value(1)}});
    std::string damaged[2];
    int k = 0;
    for (const char* name : {"savegames/save.dat", "savegames/sp_save.dat"}) {
        std::string bytes = files.Read(name);
        // Ends the test on a short file, before byte 2 is touched.
        ASSERT_GT(bytes.size(), 44u) << name;
        // The exclusive or turns over one bit, so the byte is sure to differ while the length
        // stays the same: 0x61 would become 0x65.
        bytes[2] ^= 0x04;
        files.Write(name, bytes);
        // Keeps the damaged bytes in the loop's order, save.dat at 0 and sp_save.dat at 1, to
        // compare with the ".bad" files.
        damaged[k++] = bytes;
    }
    global[g::keycount] = 0;
    TSL_WITH(o::obj_control) { s::init_gamestate_sp(); }
    s::init_gamestate_mp();
    // The damaged file must be moved, not copied: nothing may remain under the old name.
    EXPECT_FALSE(files.Exists("savegames/save.dat"));
    EXPECT_FALSE(files.Exists("savegames/sp_save.dat"));
    EXPECT_EQ(files.Read("savegames/save.dat.bad"), damaged[0]);
    EXPECT_EQ(files.Read("savegames/sp_save.dat.bad"), damaged[1]);
    EXPECT_EQ(Value(global[g::keycount]), Value(0));
    EXPECT_EQ(Value(global[g::sp_room]), Value(0));
    // The default of 3 lives, not the 1 in the damaged file; it must still be 3 in the file the
    // result writes.
    EXPECT_EQ(Value(global[g::sp_lives]), Value(3));

    global[g::playercount] = 1;
    global[g::gamemode] = "sp_campaign";
    global[g::playername][0] = "Ann";
    global[g::finished][0] = 1;
    global[g::finishtime][0] = 12;
    global[g::stars][0] = 0;
    AnnounceIfPending("scr_save_sp_track_json");
    Make(o::obj_game_summary_sp);
    game.Step(5);
    for (const char* name : {"savegames/save.dat", "savegames/sp_save.dat"}) {
        Value map = s::scr_load_map_json_secure(name);
        EXPECT_TRUE(s::qs_exists(map, 1)) << name << " is whole and signed";
    }
    Value sp = s::scr_load_map_json_secure("savegames/sp_save.dat");
    // Counted from the default 0, not from the 5 in the damaged file.
    EXPECT_EQ(s::qs_map_find_value(sp, "splevel"), Value(1));
    EXPECT_EQ(s::qs_map_find_value(sp, "live"), Value(3));
}

}  // namespace
}  // namespace results_test
