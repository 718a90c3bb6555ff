// Matches walked as players walk them: from the title menu through the party page and its set-up
// page into the party set-up room or, in hot seat, the match room.
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

constexpr int kLobbyRoom = 6;
constexpr int kPartySetupRoom = 3;

class MatchWalk : public TitleMenu {
protected:
    // The title menu with the save area holding the gameplay preset "quick": two rounds, twenty
    // seconds a race.
    void StartWithQuickPreset() {
        Start(true);
        Frame frame("test", nullptr, nullptr);
        Value map = s::qs_map_create();
        s::qs_map_add(map, "name", "quick");
        const std::pair<const char*, double> rules[] = {
            {"rounds", 2},    {"btime", 15},   {"rtime", 20},   {"pts", 100},     {"deathstart", -1},
            {"spointer", -1}, {"cpointer", -1}, {"autoinv", -1}, {"showinv", -1}, {"keepinv", -1},
            {"maxbtime", 45}, {"spdrun", -1},  {"skiptut", -1}, {"showadvisor", -1},
        };
        for (const auto& [key, value] : rules) s::qs_map_add(map, key, value);
        s::scr_save_map_json(map, "settings/quick.dat");
        s::qs_map_destroy(map);
    }
    // The main page's multiplayer, then the party game: the lobby room with the party page.
    void EnterParty() {
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    int IndexOf(const std::string& kind, const std::string& text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    // The shown entry of a scroller of the set-up page, stepped right until it reads `name`.
    void ScrollTo(int item, VarId selected, GlobalId names, const std::string& name) {
        Select(item);
        for (int guard = 0; guard < 16 && Shown(selected, names) != name; ++guard) Press(kRight);
        ASSERT_EQ(Shown(selected, names), name);
    }
    std::string Shown(VarId selected, GlobalId names) {
        Value text = game.Global(names)[Value(Var(selected)).Int()];
        return is_string(text) ? text.Text() : "";
    }
    static bool Pointers() { return Command_InstanceNumber(o::obj_menu_mouse.index) > 0; }
    void StepToRoom(int room, int frames = 10) {
        for (int k = 0; k < frames && game.Global(g::room) != Value(room); ++k) game.Step(1);
    }
};

// The party page's "start game" of a race: offline the start runs here only and the set-up room
// follows at once.
TEST_F(MatchWalk, TheRacesStartGameReachesThePartySetupRoom) {
    Start(true);
    EnterParty();
    int start = IndexOf("button", "start game");
    ASSERT_GE(start, 0);
    Choose(start);
    EXPECT_EQ(game.Global(g::tankgame), Value(0));
    EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));
    EXPECT_EQ(game.Global(g::setuproom_nr), Value(0));
    StepToRoom(kPartySetupRoom);
    EXPECT_EQ(game.Global(g::room), Value(kPartySetupRoom));
    EXPECT_FALSE(Pointers());
    EXPECT_EQ(game.Global(g::masterpad_set), Value(0));
}

// "Done" of the set-up page: the crate mode follows the crate preset shown.
TEST_F(MatchWalk, SetupDoneGivesTheCrateModeOfTheCratePreset) {
    Start(true);
    EnterParty();
    const std::pair<const char*, int> cases[] = {{"Balanced", 1}, {"Basic", 2}, {"Lucky day", 0}};
    for (const auto& [preset, mode] : cases) {
        Choose(IndexOf("button", "Setup game"));
        ASSERT_TRUE(Shows(v::mr_setupgame));
        ScrollTo(3, v::selectedcratesetting, g::cratesettingsname, preset);
        Choose(IndexOf("button", "Done"));
        ASSERT_TRUE(Shows(v::mr_party)) << preset;
        EXPECT_EQ(game.Global(g::easycrates), Value(mode)) << preset;
    }
}

// Hot seat has no page of its own: the set-up page's rules are chosen, and the hot-seat road of
// the start is taken with the mode set as the game's pages would set it.
TEST_F(MatchWalk, HotSeatStartsFromTheSetupPagesRulesOnTheKeyboard) {
    StartWithQuickPreset();
    EnterParty();
    Choose(IndexOf("button", "Setup game"));
    ASSERT_TRUE(Shows(v::mr_setupgame));
    ScrollTo(1, v::selectedgameplaysetting, g::gameplaysettingsname, "quick");
    Choose(IndexOf("button", "Done"));
    ASSERT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(game.Global(g::gamerounds), Value(2));
    EXPECT_EQ(game.Global(g::racetime), Value(20));
    EXPECT_EQ(game.Global(g::maxbuildtime), Value(45));
    {
        Frame frame("test", nullptr, nullptr);
        global[g::playercount] = 2;
        global[g::gamemode] = "hotseat";
        s::scr_start_game_mp();
    }
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(Value(game.Global(g::playerpad)[p]), Value(69)) << p;
        EXPECT_EQ(Value(game.Global(g::player_btime)[p]), Value(45)) << p;
    }
    EXPECT_FALSE(Pointers());
    Value room = game.Global(g::gameroom);
    StepToRoom(room.Int());
    EXPECT_EQ(game.Global(g::room), room);
}

}  // namespace
}  // namespace title_menu_test
