// The level state as the game's own events use it: the room-start copy, the race start putting the
// level back, and the quit page writing the level's file on the way to the campaign map.
#include "game/levelstate/campaign_room.h"

namespace levelstate_test {
namespace {

constexpr int kWorldMap = 41;
constexpr int kEscape = 27, kEnter = 13, kUp = 38, kDown = 40;
constexpr int kKeyboardPad = 69;

class RoomStart : public CampaignRoom {
protected:
    void SetUp() override { Enter(true); }
};

// Entering a campaign room records the room as it starts, in memory only.
TEST_F(RoomStart, EnteringTheRoomRecordsTheRoomStartCopy) {
    Value copy = Entry(100);
    ASSERT_TRUE(s::qs_exists(copy, 1));
    EXPECT_EQ(s::qs_map_find_value(copy, "levelname"), Value(100));
    EXPECT_EQ(s::qs_map_find_value(copy, "room"), Value(kCampaignRoom));
    for (const char* key : levels_test::kListKeys) EXPECT_TRUE(s::qs_exists(s::qs_map_find_value(copy, key), 2)) << key;
    EXPECT_FALSE(files.Exists(StateFile(100)));
    EXPECT_FALSE(files.Exists(StateFile(kLevel)));
}

class Controller : public CampaignRoom {
protected:
    void SetUp() override {
        CampaignRoom::SetUp();
        if (HasFatalFailure()) return;
        Build();
    }
    // The controller's race start, as its alarm runs it.
    Lines RaceStart() {
        at(Control())[v::afterbuild_sp] = 0;
        // A race start before holds its race at the start, and a held game starts no round.
        global[g::pause] = 0;
        return Said([&] { TSL_WITH(Control()) { harness::CallBuiltin("event_perform", k::ev_alarm, 1); } });
    }
};

// Before a race that follows no build phase of its own the level is put back: from memory, and
// from the file once the campaign's state was made again.
TEST_F(Controller, TheRaceStartPutsTheLevelBackFromMemoryThenFromTheFile) {
    const Lines saved = AsRestored();
    Save(kLevel, 1, true);
    Disturb();
    EXPECT_EQ(RaceStart(), (Lines{"levelstate qsmap found", "level loaded"}));
    EXPECT_EQ(LevelParts(), saved);

    TSL_WITH(Control()) { s::init_gamestate_sp(); }
    global[g::current_splevel] = kLevel;
    Disturb();
    EXPECT_EQ(RaceStart(), (Lines{"save found", "curlvl 7", "level loaded"}));
    EXPECT_EQ(LevelParts(), saved);
    EXPECT_EQ(at(Control())[v::loading], Value(0)) << "no build phase to wait for";
}

class QuitPage : public Controller {
protected:
    void SetUp() override {
        Controller::SetUp();
        if (HasFatalFailure()) return;
        // The campaign's progress, which leaving the level saves too.
        TSL_WITH(Control()) { s::init_gamestate_sp(); }
        global[g::current_splevel] = kLevel;
        global[g::gameroom] = kCampaignRoom;
        global[g::masterpad] = kKeyboardPad;
        // The round rules leave a level over alone; the controller's drawing is not under test.
        global[g::gameend] = 1;
        o::obj_control[v::visible] = 0;
        o::obj_control[v::race] = 1;
        o::obj_control[v::build] = 0;
        global[g::pause] = 0;
        global[g::playerpause] = 0;
        game.Step(1);
    }
    static bool MenuUp() { return b::instance_exists(o::obj_menu).Real() > 0.5; }
    static Value Menu(VarId var) { return o::obj_menu[var]; }
    static int Selected() { return Value(Value(Menu(v::mr_current))[5]).Int(); }
    void Press(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
    }
};

// "Exit to worldmap" keeps the level as the player leaves it, in its file.
TEST_F(QuitPage, ExitToWorldmapWritesTheLevelsFile) {
    ASSERT_FALSE(files.Exists(StateFile(kLevel)));
    game.KeyTap(kEscape);
    game.Step(2);
    ASSERT_TRUE(MenuUp());
    ASSERT_TRUE(Same(Menu(v::mr_current), Menu(v::mr_quit)));
    const int leave = 2;   // the page's second item: "Exit to worldmap"
    for (int guard = 0; guard < 10 && Selected() != leave; ++guard) {
        Press(Selected() < leave ? kDown : kUp);
        game.Step(1);
    }
    ASSERT_EQ(Selected(), leave);
    game.KeyDown(kEnter);
    ASSERT_TRUE(game.StepToRoom(kWorldMap, 5)) << "the campaign map";
    game.KeyUp(kEnter);

    ASSERT_TRUE(files.Exists(StateFile(kLevel)));
    Value document = s::scr_load_map_json_secure(StateFile(kLevel).c_str());
    ASSERT_TRUE(s::qs_exists(document, 1));
    EXPECT_EQ(s::qs_map_find_value(document, "levelname"), Value(kLevel));
    EXPECT_EQ(s::qs_map_find_value(document, "room"), Value(kCampaignRoom));
    EXPECT_EQ(ListOf(document, "statobjx"), (Lines{"312", "600"}));
    s::qs_map_destroy(document);
}

}  // namespace
}  // namespace levelstate_test
