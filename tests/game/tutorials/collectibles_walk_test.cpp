// The campaign's collectibles as a player meets them: a campaign saved with levels 1 to 3 open,
// continued from the title menu, level 3 entered by its marker and driven through, its star and its
// key taken; the level restarted from the map, the star offered again and the key gone for good;
// and out through the pause page and the map to the title.
#include <string>
#include <vector>

#include "campaign_walk.h"
#include "harness/call_recorder.h"

namespace tutorials_walk_test {
namespace {

using namespace tsl;
using campaign_test::kEnter;
using campaign_test::kEscape;
using campaign_test::kKeyD;
using campaign_test::kOverworld;
using campaign_test::kTitleRoom;

constexpr int kLevelThree = 2;     // its index
constexpr int kLevelThreeRoom = 44;
constexpr const char* kSpFile = "savegames/sp_save.dat";
constexpr const char* kMeta = "savegames/save.dat";

class CollectiblesWalk : public tutorials_test::CampaignWalk {
protected:
    // The campaign as the game saved it with levels 1 to 3 open (1 and 2 finished), and the title the
    // player comes back to.
    void SavedAtLevelThree() {
        SavedThenTitle([] { global[g::sp_room] = 2; });
    }
    Value Star() const { return First(o::obj_starface); }
    Value Key() const { return First(o::obj_key); }
    static Value Record(const char* file, const Value& key) {
        Value map = s::scr_load_map_json_secure(file);
        if (!s::qs_exists(map, 1)) return Value("no file");
        Value found = s::qs_map_find_value(map, key);
        s::qs_map_destroy(map);
        return found;
    }
    static int Writes(const CallRecorder& opens, const char* file) {
        int n = 0;
        for (const RecordedCall& c : opens.Of("file_text_open_write"))
            n += c.args.size() > 0 && c.args[0].Text() && std::string(c.args[0].Text()) == file;
        return n;
    }
    static int Plays(const CallRecorder& calls, int sound) {
        int n = 0;
        for (const RecordedCall& c : calls.Of("audio_play_sound")) n += c.Arg(0) == sound;
        return n;
    }
    // D held down until `done`, at most `frames` frames; released on success.
    template <class F>
    bool DriveUntil(F&& done, int frames) {
        game.KeyDown(kKeyD);
        bool ok = StepUntil(done, frames);
        if (ok) game.KeyUp(kKeyD);
        return ok;
    }
};

TEST_F(CollectiblesWalk, LevelThreeStarAndKeyTakenThenTheLevelRestarted) {
    Boot(103);
    SavedAtLevelThree();
    if (HasFatalFailure()) return;

    // Title, "singleplayer", "continue": the map with levels 1 to 3.
    ContinueToMap();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Global(g::sp_room), Value(2));
    EXPECT_EQ(Global(g::totalstars), Value(0));
    const Value keys = Global(g::keycount);

    // Level 3's marker: never finished, a race start in its room.
    const auto [hx, hy] = Gui(3);
    ArmStarts();
    Click(hx, hy);
    EXPECT_EQ(StartedMode(), 0);
    ASSERT_TRUE(game.StepToRoom(kLevelThreeRoom, 3));
    EXPECT_EQ(Global(g::current_splevel), Value(kLevelThree));
    ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20));
    ASSERT_EQ(Count(o::obj_starface), 1);
    ASSERT_EQ(Count(o::obj_key), 1);
    const Value starKey = game.Get(Star(), v::key), keyKey = game.Get(Key(), v::key);
    EXPECT_EQ(starKey, Value("rm_sp3_tut_cp_walljumpobj_starface13001728"));
    EXPECT_EQ(keyKey, Value("rm_sp3_tut_cp_walljumpobj_key26001728"));
    Tap(kEnter);
    game.Step(1);
    ASSERT_EQ(Global(g::timing), Value(1));

    // The star: counted for the attempt and the campaign, saved, its sound and pop-up; it stays,
    // invisible.
    {
        CallRecorder calls({"audio_play_sound", "file_text_open_write"});
        ASSERT_TRUE(DriveUntil([&] { return game.Get(Star(), v::found) == Value(1); }, 300)) << "the car reaches the star";
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(global[g::stars][0]), Value(1));
        EXPECT_EQ(global[g::totalstars], Value(1));
        EXPECT_EQ(Plays(calls, 180), 1);
        EXPECT_EQ(Count(o::obj_starjuice), 1);
        EXPECT_EQ(Writes(calls, kSpFile), 1);
        EXPECT_EQ(Record(kSpFile, starKey), Value(1));
        EXPECT_EQ(Record(kSpFile, "stars"), Value(1));
    }
    game.Step(1);
    ASSERT_EQ(Count(o::obj_starface), 1);
    EXPECT_EQ(game.Get(Star(), v::visible), Value(0));

    // The key: one more key, recorded and saved, its sound, and without Steam no achievement asked
    // for; the next frame its ring at (640, -250) and the key gone.
    {
        CallRecorder calls({"audio_play_sound", "file_text_open_write", "steam_get_achievement"});
        ASSERT_TRUE(DriveUntil([&] { return game.Get(Key(), v::found) == Value(1); }, 300)) << "the car reaches the key";
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::keycount], keys + 1);
        EXPECT_EQ(Plays(calls, 178), 1);
        EXPECT_TRUE(calls.Of("steam_get_achievement").empty());
        EXPECT_EQ(Writes(calls, kMeta), 1);
        EXPECT_EQ(Record(kMeta, keyKey), Value(1));
        EXPECT_EQ(Record(kMeta, "keys"), keys + 1);
        EXPECT_EQ(Count(o::obj_keyring), 0);
        EXPECT_EQ(Count(o::obj_key), 1);
    }
    game.Step(1);
    ASSERT_EQ(Count(o::obj_keyring), 1);
    EXPECT_EQ(game.Get(o::obj_keyring, v::x), Value(640));
    EXPECT_EQ(game.Get(o::obj_keyring, v::y), Value(-250));
    EXPECT_EQ(Count(o::obj_key), 0);

    // On to the finish, the result's "Continue" and the map.
    ASSERT_TRUE(DriveUntil([&] { return Value(Global(g::finished)[0]) == Value(1); }, 900)) << "the finish";
    game.Step(1);
    ASSERT_TRUE(StepUntil([&] { return Count(o::obj_menu) == 1 && Shows(v::mr_gamesum_sp); }, 60));
    Choose(0);
    ASSERT_TRUE(game.StepToRoom(kOverworld, 5));
    game.Step(2);

    // Level 3 again, finished now: its choice, "Restart track". The star is offered again, withdrawn
    // from the total with one save; the key goes at its first step and counts nothing.
    ClickLevelAndWait(3);
    if (HasFatalFailure()) return;
    EXPECT_EQ(S(3, v::selected), Value(0));
    CallRecorder opens({"file_text_open_write"});
    game.KeyTap(kEnter);
    ASSERT_TRUE(game.StepToRoom(kLevelThreeRoom, 4));
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(global[g::totalstars], Value(0));
        EXPECT_EQ(s::qs_map_find_value(global[g::gamestate_sp], starKey), Value(0));
        EXPECT_EQ(Record(kSpFile, starKey), Value(0));
        EXPECT_EQ(Record(kSpFile, "stars"), Value(0));
        EXPECT_EQ(Writes(opens, kSpFile), 1);
        EXPECT_EQ(global[g::keycount], keys + 1);
    }
    ASSERT_EQ(Count(o::obj_starface), 1);
    EXPECT_EQ(game.Get(Star(), v::found), Value(0));
    game.Step(1);
    EXPECT_EQ(Count(o::obj_key), 0) << "the key taken before goes at its first step";
    ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, 20));
    EXPECT_EQ(Count(o::obj_key), 0);
    EXPECT_EQ(Global(g::keycount), keys + 1);
    EXPECT_EQ(Global(g::totalstars), Value(0));
    EXPECT_EQ(game.Get(Star(), v::found), Value(0)) << "the star in play again";

    // Escape, "Exit to worldmap", then the map's "exit": the title.
    ExitToTitle();
    if (HasFatalFailure()) return;
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Record(kMeta, keyKey), Value(1)) << "the key stays taken";
}

}  // namespace
}  // namespace tutorials_walk_test
