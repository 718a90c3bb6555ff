// The party lobby and the pages it leads to, the single-player page, the pause menu and the
// multiplayer summary, on the host of a local game.
#include <algorithm>
#include <cctype>
#include <functional>

#include "game/gui/draw_spy.h"
#include "game/levels/level_room.h"
#include "harness/save_area_files.h"
#include "harness/send_spy.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

class LobbyPages : public TitleMenu {
protected:
    // The main page's multiplayer, then the party game: room 6 with the party page.
    void EnterParty() {
        Start(true);
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(6));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    void Show(VarId page) {
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::mr_current] = Var(page);
        game.Step(1);
    }
    int IndexOf(const std::string& kind, const std::string& text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    std::string Global(GlobalId var, int i) { return Value(game.Global(var)[i]).Text(); }
    // A key pressed for a step with the text it types, then let go.
    void Tap(int code, const char* text) {
        game.KeyDown(code);
        if (text) game.Type(text);
        game.Step(1);
        game.KeyUp(code);
        game.Step(1);
    }
};

TEST_F(LobbyPages, ThePartyGameEntersTheLobbyWithTheFirstLevelAndItsItems) {
    EnterParty();
    EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));
    EXPECT_EQ(game.Global(g::gameroom), Value(game.Global(g::mplevel)[0]));
    EXPECT_EQ(game.Get(o::obj_control, v::playingcustom), Value(0));
    EXPECT_EQ(Var(v::gametype), Value(0));
    std::vector<Item> items = Items();
    ASSERT_EQ(Kinds(),
              std::vector<std::string>({"header", "scroller", "button", "button", "button", "object link", "back"}));
    EXPECT_EQ(items[0].Text(), "party menu");
    EXPECT_EQ(items[1].Text(), "race");
    EXPECT_EQ(items[2].args[2], Value(" ")) << "the blank caption";
    EXPECT_EQ(items[3].args[0], Var(v::lselect));
    EXPECT_EQ(items[3].args[2], Value("Level:"));
    EXPECT_EQ(items[4].args[1], Value(1)) << "start game in the first colour";
}

TEST_F(LobbyPages, SetUpWithUltraNoobPlaysTheKioskAndTheBasicCrates) {
    EnterParty();
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_setupgame));
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "scroller", "scroller", "button",
                                                 "button", "back"}));
    // Step the gameplay presets until "ultra noob": the shop and crate selectors go.
    for (int guard = 0; guard < 8 && Global(g::gameplaysettingsname, Value(Var(v::selectedgameplaysetting)).Int()) !=
                                         "ultra noob";
         ++guard) {
        ASSERT_EQ(Selected(), 1);
        Press(kRight);
    }
    ASSERT_EQ(Global(g::gameplaysettingsname, Value(Var(v::selectedgameplaysetting)).Int()), "ultra noob");
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "button", "button", "back"}));
    Choose(4);
    ASSERT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(Global(g::shopsettingsname, Value(Var(v::selectedshopsetting)).Int()), "Kiosk");
    EXPECT_EQ(Global(g::cratesettingsname, Value(Var(v::selectedcratesetting)).Int()), "Basic");
    EXPECT_EQ(game.Global(g::easycrates), Value(2));
}

// The race mode the set-up page shows, and the lobby's summary under it, is the one the match is
// raced in once START GAME takes the players into the set-up room; a mode an earlier free ride left
// behind does not outlive a page left on "All together".
struct RaceModeCase {
    const char* name;
    int rights;             // presses of Right on the race mode
    const char* leftOver;   // the mode held before the lobby's start
    const char* raced;
};

void PrintTo(const RaceModeCase& c, std::ostream* os) { *os << c.name; }

class RaceModeStart : public LobbyPages, public ::testing::WithParamInterface<RaceModeCase> {};

TEST_P(RaceModeStart, TheRaceModeOfTheSetUpPageIsTheMatchs) {
    constexpr int kRaceSetUpRoom = 3;
    const RaceModeCase& c = GetParam();
    EnterParty();
    if (HasFatalFailure()) return;
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_setupgame));
    Select(4);
    for (int k = 0; k < c.rights; ++k) Press(kRight);
    EXPECT_EQ(Var(v::selectedmode), Value(c.rights % 2));
    Choose(6);
    ASSERT_TRUE(Shows(v::mr_party));
    {
        Frame frame("test", nullptr, nullptr);
        global[g::gamemode] = c.leftOver;
    }
    Choose(IndexOf("button", "start game"));
    ASSERT_TRUE(game.StepToRoom(kRaceSetUpRoom, 60)) << "in room " << game.Global(g::room).Real();
    EXPECT_EQ(std::string(game.Global(g::gamemode).Text()), c.raced);
}

// A host's start carries "Take turns" on to his peers after the start's own reset, in the set-up
// page's call with his presets.
TEST_F(LobbyPages, AHostsStartSendsTakeTurnsToHisPeersAfterTheReset) {
    constexpr int kPartyGameMode = 833, kSetUpChoice = 762;
    EnterParty();
    if (HasFatalFailure()) return;
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_setupgame));
    Select(4);
    Press(kRight);
    Choose(6);
    ASSERT_TRUE(Shows(v::mr_party));
    {
        Frame frame("test", nullptr, nullptr);
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_is_server] = 1;
    }
    harness::SendSpy sends({kPartyGameMode, kSetUpChoice});
    Choose(IndexOf("button", "start game"));
    ASSERT_EQ(sends.Bodies(), (std::vector<int>{kPartyGameMode, kSetUpChoice}));
    const harness::SentCall choice = sends.Of(kSetUpChoice)[0];
    ASSERT_EQ(choice.args.size(), 4u);
    EXPECT_EQ(choice.args[3].Real(), 1) << "take turns";
    EXPECT_EQ(std::string(game.Global(g::gamemode).Text()), "farfaraway");
    Frame frame("test", nullptr, nullptr);
    global[g::g_rpc_net_is_active] = 0;
}

INSTANTIATE_TEST_SUITE_P(LobbyPages, RaceModeStart,
                         ::testing::Values(RaceModeCase{"TakeTurns", 1, "alltogether", "farfaraway"},
                                           RaceModeCase{"AllTogetherAfterAFreeRide", 0, "farfaraway", "alltogether"},
                                           RaceModeCase{"TakeTurnsAndBack", 2, "alltogether", "alltogether"}),
                         [](const ::testing::TestParamInfo<RaceModeCase>& info) { return info.param.name; });

// The set-up page's selectors stand one under another, each with its caption above its box: every
// caption stands clear of the box above it, with room to spare, whichever selectors the rules show
// (all four, or the gameplay rules and the race mode alone for "ultra noob").
TEST_F(LobbyPages, TheSetUpPagesCaptionsStandClearOfTheBoxesAbove) {
    EnterParty();
    Choose(2);
    ASSERT_TRUE(Shows(v::mr_setupgame));
    double boxHeight = 0;
    {
        Frame frame("test", nullptr, nullptr);
        boxHeight = b::sprite_get_height(global[g::textbox][0]).Real() * 1.5;
    }
    const std::vector<std::string> all = {"Gameplay settings:", "Shop settings:", "Crate settings:", "Race mode:"};
    auto check = [&](const std::vector<std::string>& captions) {
        gui_test::DrawSpy spy;
        game.Step(1);
        // Each selector's value is written in the middle of its box.
        std::vector<double> middles;
        std::vector<std::pair<std::string, double>> drawn;
        for (const gui_test::DrawCall& c : spy.Of("draw_text")) {
            if (c.valign == 1) middles.push_back(c.Arg(1));
            if (std::find(all.begin(), all.end(), c.Text(2)) != all.end()) drawn.push_back({c.Text(2), c.Arg(1)});
        }
        std::vector<std::string> names;
        for (const auto& [name, top] : drawn) names.push_back(name);
        ASSERT_EQ(names, captions);
        for (size_t i = 1; i < drawn.size(); ++i) {
            const double top = drawn[i].second;
            double above = -1;
            for (double m : middles)
                if (m < top) above = std::max(above, m);
            ASSERT_GE(above, 0) << drawn[i].first;
            // A caption on the box above's edge reads as that box's: a line's gap (the caption
            // over its own box leaves about 16 pixels) tells it for the one below.
            EXPECT_GE(top - (above + boxHeight / 2), 12) << drawn[i].first << " clear of the box above";
        }
    };
    check(all);
    for (int guard = 0; guard < 8 && Global(g::gameplaysettingsname, Value(Var(v::selectedgameplaysetting)).Int()) !=
                                         "ultra noob";
         ++guard) {
        ASSERT_EQ(Selected(), 1);
        Press(kRight);
    }
    check({"Gameplay settings:", "Race mode:"});
}

// Enter is the keyboard's accept as well, so an entry is opened and "Done" chosen with the pad.
TEST_F(LobbyPages, PlayerNamesTakeEnterInLowerCaseAndDoneAsTyped) {
    EnterParty();
    int pad = game.AttachController();
    ASSERT_GE(pad, 0);
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = pad;
    }
    auto padAccept = [&] {
        game.PadButton(pad, 0, true);
        game.Step(1);
        game.PadButton(pad, 0, false);
        game.Step(1);
    };
    auto type = [&](int key, const char* text) {
        game.KeyDown(key);
        game.Type(text);
        game.Step(1);
        game.KeyUp(key);
        game.Step(1);
    };
    Choose(2);
    Choose(IndexOf("button", "Player names"));
    ASSERT_TRUE(Shows(v::mr_names));
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "button", "button", "button", "button", "button", "back"}));

    ASSERT_EQ(Selected(), 1);
    // A name of the player's own: a default one opens selected, and a Backspace clears it whole.
    {
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::name][0] = "GAMER 1";
    }
    padAccept();
    EXPECT_EQ(Var(v::naming), Value(0));
    EXPECT_EQ(game.Global(g::typing), Value(1));
    // One Backspace tap takes one character, a blank too.
    for (const char* left : {"GAMER ", "GAMER", "GAME"}) {
        type(8, "");
        EXPECT_EQ(Value(Var(v::name)[0]).Text(), std::string(left));
    }
    for (int i = 0; i < 8; ++i) type(8, "");
    for (char c : std::string("ANN")) type(c, std::string(1, c).c_str());
    Press(kAccept);
    EXPECT_EQ(Global(g::playername, 0), "ann") << "Enter confirms in lower case";
    EXPECT_EQ(Var(v::naming), Value(-1));
    EXPECT_EQ(game.Global(g::typing), Value(0));

    // A name in editing when "Done" is chosen (arrow keys would type into it, so the selection is
    // put on "Done" directly).
    {
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::naming] = 1;
        at(Host())[v::name][1] = "BOB";
        s::cmn_menu_set_select(Var(v::mr_current), 5);
    }
    padAccept();
    ASSERT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(Global(g::playername, 1), "BOB") << "Done keeps the name as typed";
    EXPECT_EQ(Var(v::blink), Value(0));
    std::string names = SaveFile("settings/general/names.ini");
    EXPECT_NE(names.find("p1=\"ann\""), std::string::npos) << names;
    EXPECT_NE(names.find("p2=\"BOB\""), std::string::npos) << names;
    EXPECT_NE(names.find("p4="), std::string::npos) << names;
}

// Names typed by the keys alone, as a player types them: capitals with either Shift, Control and
// Tab pressed among the letters, keys held one step or several, the name opened by Return or by
// Space. Each name is what was typed, and Return keeps it in lower case.
TEST_F(LobbyPages, TypedNamesKeepEachCharacterOnce) {
    EnterParty();
    Choose(2);
    Choose(IndexOf("button", "Player names"));
    ASSERT_TRUE(Shows(v::mr_names));
    ASSERT_EQ(Selected(), 1);
    int hold = 1;
    // A key and the text it types, held `hold` steps.
    auto key = [&](int code, const char* text) {
        game.KeyDown(code);
        if (text) game.Type(text);
        game.Step(hold);
        game.KeyUp(code);
        game.Step(1);
    };
    auto down = [&](int code) {
        game.KeyDown(code);
        game.Step(1);
    };
    auto up = [&](int code) {
        game.KeyUp(code);
        game.Step(1);
    };
    auto annLee = [&](int leftShift, int rightShift) {
        down(leftShift);
        key('A', "A");
        up(leftShift);
        key('N', "n");
        key('N', "n");
        key(32, " ");
        down(rightShift);
        key('L', "L");
        up(rightShift);
        key('E', "e");
        key('E', "e");
    };
    struct Case {
        const char* what;
        int opener;   // the key that opens the name
        int hold;
        std::function<void()> type;
        const char* name;
    };
    const Case cases[] = {
        {"Shift of either side, one step", 13, 1, [&] { annLee(160, 161); }, "Ann Lee"},
        {"Shift of either side, several steps", 13, 4, [&] { annLee(161, 160); }, "Ann Lee"},
        {"opened by Space", 32, 2, [&] { annLee(160, 160); }, "Ann Lee"},
        {"Control and Tab among the letters", 13, 1,
         [&] {
             key('B', "b");
             key(162, nullptr);
             key('O', "o");
             key(9, nullptr);
             key(163, nullptr);
             // A letter with Control held types nothing.
             down(17);
             key('X', nullptr);
             up(17);
             key('B', "b");
         },
         "bob"},
        {"a blank first", 13, 3,
         [&] {
             key(32, " ");
             key('J', "j");
         },
         " j"},
    };
    for (const Case& c : cases) {
        hold = 1;
        const std::string before = Value(Var(v::name)[0]).Text();
        key(c.opener, c.opener == 32 ? " " : nullptr);
        ASSERT_EQ(Var(v::naming), Value(0)) << c.what;
        EXPECT_EQ(Value(Var(v::name)[0]).Text(), before) << c.what << ": the press that opened the name typed into it";
        {
            Frame frame("test", nullptr, nullptr);
            at(Host())[v::name][0] = "";
        }
        hold = c.hold;
        c.type();
        EXPECT_EQ(Value(Var(v::name)[0]).Text(), std::string(c.name)) << c.what;
        hold = 1;
        key(13, nullptr);
        EXPECT_EQ(Var(v::naming), Value(-1)) << c.what;
        std::string lower = c.name;
        for (char& ch : lower) ch = (char)std::tolower((unsigned char)ch);
        EXPECT_EQ(Global(g::playername, 0), lower) << c.what;
    }
    Choose(5);
    ASSERT_TRUE(Shows(v::mr_party));
    std::string names = SaveFile("settings/general/names.ini");
    EXPECT_NE(names.find("p1=\" j\""), std::string::npos) << names;
}

// A name opened on its default holds it as a selected text, as the LAN page's kept address is:
// the name is full ("PLAYER 1" is 8 characters), and letters typed after it would be dropped
// one by one until it was cleared by hand. The first key replaces it, a Backspace clears it and
// Return keeps it; a name of the player's own is typed on as before.
TEST_F(LobbyPages, TypingReplacesADefaultNameAndRunsOnAfterAnOwnName) {
    EnterParty();
    Choose(2);
    Choose(IndexOf("button", "Player names"));
    ASSERT_TRUE(Shows(v::mr_names));
    ASSERT_EQ(Selected(), 1);
    auto key = [&](int code, const char* text) { Tap(code, text); };
    auto type = [&](const std::string& letters) {
        for (char c : letters) key(c, std::string(1, c).c_str());
    };
    // The name button as the page registered it in its last run: the name and its cursor.
    auto shown = [&] { return Items()[1].Text(); };
    struct Case {
        const char* what;
        const char* before;   // the name as the names file gave it
        std::function<void()> keys;
        const char* name;     // the name after the keys, before Return
        const char* kept;     // what Return keeps
    };
    const Case cases[] = {
        {"letters replace the default", "player 1", [&] { type("ANN"); }, "ANN", "ann"},
        {"26 letters: the first eight are taken", "player 1", [&] { type("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }, "ABCDEFGH",
         "abcdefgh"},
        {"a Backspace clears the default", "player 1",
         [&] {
             key(8, nullptr);
             type("BO");
         },
         "BO", "bo"},
        {"Return at once keeps the default", "player 1", [] {}, "player 1", "player 1"},
        {"the default in capitals, as the names file may hold it", "PLAYER 1", [&] { type("JO"); }, "JO", "jo"},
        {"an own name runs on", "bob", [&] { type("BY"); }, "bobBY", "bobby"},
        {"an own full name takes no more", "annelies", [&] { type("X"); }, "annelies", "annelies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Frame frame("test", nullptr, nullptr);
            at(Host())[v::name][0] = c.before;
            global[g::playername][0] = c.before;
        }
        key(13, nullptr);
        ASSERT_EQ(Var(v::naming), Value(0));
        if (std::string(c.before) == "player 1" || std::string(c.before) == "PLAYER 1") {
            EXPECT_EQ(shown(), c.before) << "the selected default shows no cursor after it";
        }
        c.keys();
        EXPECT_EQ(Value(Var(v::name)[0]).Text(), std::string(c.name));
        key(13, nullptr);
        EXPECT_EQ(Var(v::naming), Value(-1));
        EXPECT_EQ(Global(g::playername, 0), c.kept);
        EXPECT_EQ(shown(), c.name) << "the name as kept, without its cursor";
    }
}

TEST_F(LobbyPages, LockedLevelsShowTheirNumberAndChooseTheFirstLevel) {
    EnterParty();
    Show(v::mr_levelselect);
    ASSERT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "button", "back"})) << "no group without own levels";
    int unlocked = Value(game.Global(g::mp_level_locked)).Int();
    ASSERT_EQ(Selected(), 1);
    for (int i = 1; i < unlocked; ++i) Press(kRight);
    EXPECT_EQ(game.Global(g::currentlevel), Value(unlocked - 1));
    EXPECT_EQ(Var(v::lselect), Value(game.Global(g::mp_levelname)[unlocked - 1]));
    Press(kRight);
    EXPECT_EQ(Var(v::lvlname), Value("locked 1"));
    EXPECT_EQ(game.Global(g::currentlevel), Value(0));
    EXPECT_EQ(Var(v::lselect), Value(game.Global(g::mp_levelname)[0]));
    // Left of the first level wraps to the last one, locked unless all are open.
    for (int i = 0; i <= unlocked; ++i) Press(kLeft);
    int count = Value(game.Global(g::mp_levelname)).Length();
    EXPECT_EQ(Var(v::lvlname), Value(("locked " + std::to_string(count - unlocked)).c_str()));
}

// A kept "My Levels" choice whose levels can no longer be played: the selector steps through
// them, the page says each is not ready and why, and "Done" takes none of them.
TEST_F(LobbyPages, TheOwnLevelSelectorShowsLevelsThatCannotBeRacedAsNotReady) {
    EnterParty();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::levelgroup] = 1;
        global[g::currentlevel] = 0;
        global[g::custom_levelname] = Value::Array("broken", "unfinished");
        global[g::custom_lvl_ready] = Value::Array(0, 0);
        global[g::custom_level_tot_count] = 2;
        at(Host())[v::lvlname] = "broken";
    }
    Show(v::mr_levelselect);
    ASSERT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "label", "button", "back"}));
    Select(2);
    Press(kRight);
    EXPECT_EQ(Var(v::lvlname), Value("unfinished"));
    EXPECT_EQ(Var(v::selectedlevel), Value(1));
    Press(kRight);
    EXPECT_EQ(Var(v::lvlname), Value("broken"));
    EXPECT_EQ(Items()[3].Text(), "NOT READY: NO START AND NO FINISH, SO IT CANNOT BE RACED");
    Choose(4);
    EXPECT_TRUE(Shows(v::mr_levelselect)) << "Done takes no level that cannot be raced";
}

// The own levels' tables can run longer than the index that made them (kept from an index that
// held more): the selector steps, both ways, through the levels the index holds only.
TEST_F(LobbyPages, TheOwnLevelSelectorOffersOnlyWhatTheIndexHolds) {
    EnterParty();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::levelgroup] = 1;
        global[g::currentlevel] = 0;
        global[g::custom_level_count] = 2;
        global[g::custom_level_tot_count] = 2;
        global[g::custom_levelname] = Value::Array("first", "second", "gone");
        global[g::custom_lvl_ready] = Value::Array(1, 1, 1);
        at(Host())[v::lvlname] = "first";
        at(Host())[v::selectedlevel] = 0;
    }
    Show(v::mr_levelselect);
    ASSERT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "button", "back"}));
    Select(2);
    std::vector<std::string> shown;
    for (int key : {kRight, kRight, kRight, kLeft, kLeft, kLeft}) {
        Press(key);
        shown.push_back(Value(Var(v::lvlname)).Text());
        EXPECT_LT(Value(game.Global(g::currentlevel)).Real(), 2);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"second", "first", "second", "first", "second", "first"}));
}

// Own levels without a start or a finish are listed as not ready; downloaded ones are passed over,
// whichever comes first in the list, and a group with none to race is not offered.
TEST_F(LobbyPages, TheLevelSelectorsMarkOrPassOverLevelsThatCannotBeRaced) {
    EnterParty();
    {
        Frame frame("test", nullptr, nullptr);
        global[g::levelgroup] = 0;
        global[g::currentlevel] = 0;
        global[g::custom_levelname] = Value::Array("broken", "first", "second");
        global[g::custom_lvl_ready] = Value::Array(0, 1, 1);
        global[g::custom_level_count] = 2;
        global[g::custom_level_tot_count] = 3;
        global[g::dl_levelname] = Value::Array("no finish", "docks", "no start");
        global[g::dl_lvl_ready] = Value::Array(0, 1, 0);
        global[g::dl_level_count] = 3;
    }
    Show(v::mr_levelselect);
    ASSERT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "button", "back"}));
    auto shown = [&] { return std::string(Value(Var(v::lvlname)).Text()); };
    std::vector<std::string> seen;
    // The group and then the level, each stepped right: "My Levels" opens on its first level to
    // race, and the level selector goes round all three; "Downloads" has one.
    const std::pair<int, int> steps[] = {{1, kRight}, {2, kRight}, {2, kRight}, {2, kRight}, {2, kLeft},
                                         {1, kRight}, {2, kRight}, {2, kLeft}};
    for (const auto& [item, key] : steps) {
        Select(item);
        Press(key);
        seen.push_back(shown() + "@" + std::to_string(Value(game.Global(g::currentlevel)).Int()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"first@1", "second@2", "broken@0", "first@1", "broken@0", "docks@1",
                                              "docks@1", "docks@1"}));
    EXPECT_EQ(game.Global(g::levelgroup), Value(2));

    // No own levels, and no download to race: the built-in levels alone.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::levelgroup] = 0;
        global[g::custom_level_count] = 0;
        global[g::custom_level_tot_count] = 0;
        global[g::dl_lvl_ready] = Value::Array(0, 0, 0);
    }
    game.Step(2);
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "button", "back"}));
}

// Two levels saved in the editor, one without a finish: the party's level page lists both under
// "My Levels", the one without a finish as not ready with its reason, and takes only the other.
TEST_F(LobbyPages, ALevelSavedWithoutAFinishIsListedAsNotReadyWithItsReason) {
    EnterParty();
    {
        Frame frame("test", nullptr, nullptr);
        levels_test::LevelDoc raced, unfinished;
        raced.Add({"cpobj", "cpobjx", "cpobjy"}, {"obj_platform_startpos", 312, 600})
            .Add({"cpobj", "cpobjx", "cpobjy"}, {"obj_platform_finish", 1500, 600})
            .Set("startok", 1).Set("levelname", "raced").Set("room", "rm_editor_small");
        unfinished.Add({"cpobj", "cpobjx", "cpobjy"}, {"obj_platform_startpos", 312, 600})
            .Set("startok", 0).Set("levelname", "unfinished").Set("room", "rm_editor_small");
        SaveAreaFiles files;
        files.Write("my_levels/raced.dat", raced.Text());
        files.Write("my_levels/unfinished.dat", unfinished.Text());
    }
    // The party page's level button indexes the levels folder and opens the level page.
    Choose(3);
    ASSERT_TRUE(Shows(v::mr_levelselect));
    ASSERT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "button", "back"})) << "My Levels offered";
    Select(1);
    Press(kRight);
    EXPECT_EQ(Var(v::lvlname), Value("raced")) << "the group opens on the level that can be raced";
    Select(2);
    Press(kRight);
    EXPECT_EQ(Var(v::lvlname), Value("unfinished"));
    std::vector<Item> items = Items();
    ASSERT_EQ(Kinds(), std::vector<std::string>({"header", "scroller", "scroller", "label", "button", "back"}));
    EXPECT_EQ(items[3].Text(), "NOT READY: NO FINISH, SO IT CANNOT BE RACED");
    Choose(4);
    EXPECT_TRUE(Shows(v::mr_levelselect)) << "Done refuses the level";
    Select(2);
    Press(kRight);
    EXPECT_EQ(Var(v::lvlname), Value("raced"));
    Choose(3);
    EXPECT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(Var(v::lselect), Value("raced"));
}

TEST_F(LobbyPages, TheSinglePlayerPageWithoutProgressAndThePauseMenu) {
    Start(true);
    Show(v::mr_singleplayer);
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "button", "button", "button", "back"})) << "no continue";
    EXPECT_EQ(Items()[1].Text(), "new game");
    EXPECT_EQ(Value(game.Global(g::playerpad)[0]), Value(69)) << "the keyboard plays unless the pad accepted";
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_main));

    // The pause menu over a game: continue clears the pause and takes the host away.
    {
        Frame frame("test", nullptr, nullptr);
        o::obj_control[v::quiting] = 1;
        global[g::pause] = 1;
        global[g::playerpause] = 1;
        global[g::racestart][0] = 0;
        at(Host())[v::mr_current] = Var(v::mr_quit);
        at(Host())[v::darkbackground] = 1;
    }
    game.Step(1);
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header", "free button", "free button"}));
    EXPECT_EQ(Items()[2].Text(), "Exit to main menu");
    EXPECT_EQ(Items()[1].args[2], Value(540 + 200));
    Choose(1);
    EXPECT_EQ(Command_InstanceNumber(o::obj_menu.index), 0);
    EXPECT_EQ(game.Get(o::obj_control, v::quiting), Value(0));
    EXPECT_EQ(game.Global(g::pause), Value(0));
    // The request to restart the turn clock is taken by the controller's next step.
    EXPECT_EQ(game.Global(g::unpause), Value(0));
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
}

TEST_F(LobbyPages, TheMultiplayerSummaryHasNoItemsWithoutItsResultScreen) {
    Start(true);
    Show(v::mr_gamesum_mp);
    EXPECT_TRUE(Items().empty());
}

// A default name opens selected whichever way it came: the language's own ("racer 3" in a
// language that names the players so) or the names file's "player N", which a name never changed
// holds in every language. A Backspace alone clears it, and letters replace it; on a name left
// open with its cursor the full "PLAYER 1" would take no letter at all. Return on the cleared name
// keeps the default.
TEST_F(LobbyPages, ADefaultNameInAnyLanguageIsClearedByBackspaceAndReplacedByLetters) {
    Start(true);
    SaveAreaFiles files;
    files.Write("lobby_names_lang.ini", "[inputs]\npnames1=\"racer 1\"\npnames2=\"racer 2\"\n"
                                        "pnames3=\"racer 3\"\npnames4=\"racer 4\"\n");
    files.Write("settings/general/names.ini", "[names]\np3=\"racer 3\"\np4=\"PLAYER 4\"\n");
    // The names read again as a menu host made now reads them: the persistent host of this start
    // read them before the files were there.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::loc_ini_file] = s::file_ini_open("lobby_names_lang.ini");
        TSL_WITH(Host()) { s::scr_init_names(); }
    }
    Choose(1);
    Choose(1);
    game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(6));
    Choose(2);
    Choose(IndexOf("button", "Player names"));
    ASSERT_TRUE(Shows(v::mr_names));
    auto key = [&](int code, const char* text) { Tap(code, text); };
    struct Case {
        const char* what;
        int entry;
        const char* before;   // the name as the names file gave it
        bool backspace;       // a Backspace alone, or the letters "JO"
        const char* name;     // the name after the keys, before Return
        const char* kept;     // what Return keeps
    };
    const Case cases[] = {
        {"the names file's default, a Backspace", 1, "player 1", true, "", "racer 1"},
        {"the names file's default, letters", 2, "player 2", false, "JO", "jo"},
        {"the language's default, a Backspace", 3, "racer 3", true, "", "racer 3"},
        {"the names file's default in capitals, letters", 4, "PLAYER 4", false, "JO", "jo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.entry);
        ASSERT_EQ(Items()[c.entry].Text(), c.before) << "the name as read, without a cursor";
        key(13, nullptr);
        ASSERT_EQ(Var(v::naming), Value(c.entry - 1));
        EXPECT_EQ(Items()[c.entry].Text(), c.before) << "opened selected: no cursor after it";
        if (c.backspace) {
            key(8, nullptr);
        } else {
            key('J', "J");
            key('O', "O");
        }
        EXPECT_EQ(Value(Var(v::name)[c.entry - 1]).Text(), std::string(c.name));
        key(13, nullptr);
        EXPECT_EQ(Var(v::naming), Value(-1));
        EXPECT_EQ(Global(g::playername, c.entry - 1), c.kept);
    }
}

}  // namespace
}  // namespace title_menu_test
