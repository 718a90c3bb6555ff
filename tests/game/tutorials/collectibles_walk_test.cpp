// The campaign's collectibles as a player meets them: a campaign saved with levels 1 to 3 open,
// continued from the title menu, level 3 entered by its marker, its star and its key behind the
// start taken and the level driven through; the level restarted from the map, the star offered again and the key gone for good;
// and out through the pause page and the map to the title.
#include <string>
#include <vector>

#include "../course/drive_legs.h"
#include "campaign/progress_save.h"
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

constexpr int kKeyA = 65;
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
    // A direction key (D unless another is given) held down until `done`, at most `frames` frames;
    // released on success.
    template <class F>
    bool DriveUntil(F&& done, int frames, int key = kKeyD) {
        game.KeyDown(key);
        bool ok = StepUntil(done, frames);
        if (ok) game.KeyUp(key);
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
    EXPECT_EQ(starKey, Value("rm_sp3_tut_cp_walljumpobj_starface13921716"));
    EXPECT_EQ(keyKey, Value("rm_sp3_tut_cp_walljumpobj_key12481728"));
    Tap(kEnter);
    game.Step(1);
    ASSERT_EQ(Global(g::timing), Value(1));

    // The star: counted for the attempt and the campaign, saved, its sound and pop-up; it stays,
    // invisible.
    {
        CallRecorder calls({"audio_play_sound", "file_text_open_write"});
        ASSERT_TRUE(DriveUntil([&] { return game.Get(Star(), v::found) == Value(1); }, 300, kKeyA))
            << "the car backs onto the star behind the start";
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
        ASSERT_TRUE(DriveUntil([&] { return game.Get(Key(), v::found) == Value(1); }, 300, kKeyA))
            << "and on onto the key behind it";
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

    // On to the finish over the wall, by a jump and a wall jump, the result's "Continue" and the map.
    game.KeyUp(kKeyA);
    {
        const std::vector<drive::Leg> legs = {{.dir = 1, .pastX = 2000}, {.dir = 1, .jump = 3, .aboveY = 1420}, {.dir = 1}};
        drive::LegDriver driver(game, legs, {kKeyD, kKeyA, 32, 83});
        bool done = StepUntil(
            [&] {
                Frame frame("test", nullptr, nullptr);
                Value car = global[g::player][0];
                driver.BeforeStep(Value(at(car)[v::x]).Real(), Value(at(car)[v::y]).Real());
                return Value(global[g::finished][0]) == Value(1);
            },
            900);
        driver.Release();
        ASSERT_TRUE(done) << "the finish";
    }
    game.Step(1);
    ASSERT_TRUE(ResultTakesPresses(150));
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
