// ADD PLAYERS on the party page, a player added and his car chosen, the pop-up closed, then START
// GAME, by the keys: in every party mode the set-up room counts the players who join there, each
// once, whatever the pop-up counted; a race starts once the car of every player present stands on
// the start platform, and the tank game's battle waits for a second tank.
#include <SDL2/SDL_gamecontroller.h>

#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

constexpr int kLobbyRoom = 6;
constexpr int kRaceSetUpRoom = 3;
constexpr int kTankSetUpRoom = 4;
constexpr int kStandInGameRoom = 8;

class AddPlayersStart : public TitleMenu {
protected:
    int IndexOf(const std::string& kind, const std::string& text = "") {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    void EnterParty() {
        game.Seed(11);
        Start(true);
        if (HasFatalFailure()) return;
        Choose(IndexOf("button", "multiplayer"));
        Choose(IndexOf("button", "party game"));
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    Value Screen() const { return game.Get(o::obj_add_players_hs, v::id); }
    bool ScreenOpen() const { return Command_InstanceNumber(o::obj_add_players_hs.index) == 1; }
    // The pop-up's selection put on an entry of its list, as the keys bring it there.
    void SelectEntry(const Value& entry) {
        Frame frame("test", nullptr, nullptr);
        Value screen = Screen();
        Value list = at(screen)[v::button];
        for (int i = 0; i < list.Length(); ++i)
            if (list.Peek(i) == entry) {
                at(screen)[v::selected] = i;
                return;
            }
        ADD_FAILURE() << "the entry is not in the pop-up's list";
    }
    // ADD PLAYERS by Return, "add player" by Return, a car taken by Return twice, the pop-up closed
    // by Return on its close button.
    void AddAPlayer() {
        Choose(IndexOf("object link"));
        game.Step(12);
        ASSERT_TRUE(ScreenOpen());
        SelectEntry(game.Get(Screen(), v::add));
        if (HasFatalFailure()) return;
        game.Step(2);
        Press(kAccept, 12);
        ASSERT_EQ(game.Global(g::playercount), Value(1)) << "the pop-up added a player";
        Press(kAccept, 12);
        Press(kAccept, 12);
        ASSERT_EQ(Value(game.Global(g::carselected)[0]), Value(1)) << "a car is chosen";
        SelectEntry(Value(game.Get(Screen(), v::button))[0]);
        if (HasFatalFailure()) return;
        game.Step(2);
        Press(kAccept, 4);
        ASSERT_FALSE(ScreenOpen());
        ASSERT_TRUE(Shows(v::mr_party));
        game.Step(2);
    }
    void StartGame(int setUpRoom) {
        Choose(IndexOf("button", "start game"));
        ASSERT_TRUE(game.StepToRoom(setUpRoom, 60)) << "in room " << game.Global(g::room).Real();
        game.Step(2);
        EXPECT_EQ(game.Global(g::playercount), Value(0)) << "nobody has joined the set-up room yet";
    }
    static bool Exists(const Value& id) {
        Frame frame("test", nullptr, nullptr);
        return id != Value(-4) && b::instance_exists(id) == Value(1);
    }
    Value Player(int slot) const { return Value(game.Global(g::player))[slot]; }
    Value Var(const Value& id, VarId var) const { return game.Get(id, var); }
    using TitleMenu::Var;
    // The keyboard player joins with his first press at the first start, walks left into a car
    // body, takes it and drives right onto the start platform.
    void JoinAndDriveOntoThePlatform() {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gameroom] = kStandInGameRoom;
        }
        const int left = game.Global(g::kb_key_left).Int(), right = game.Global(g::kb_key_right).Int();
        const int inout = game.Global(g::kb_key_carinout).Int();
        game.KeyDown(left);
        for (int k = 0; k < 30 && !Exists(Player(0)); ++k) game.Step(1);
        ASSERT_TRUE(Exists(Player(0))) << "he joined";
        ASSERT_EQ(game.Global(g::playercount), Value(1)) << "his join counts him once";
        Value driver = Player(0);
        for (int k = 0; k < 120 && !Exists(Var(driver, v::dummy)); ++k) game.Step(1);
        game.KeyUp(left);
        ASSERT_TRUE(Exists(Var(driver, v::dummy))) << "a car is offered";
        for (int k = 0; k < 10 && Var(Player(0), v::playerstate) != Value(1); ++k) {
            game.KeyDown(inout);
            game.Step(1);
            game.KeyUp(inout);
            game.Step(1);
        }
        ASSERT_EQ(Var(Player(0), v::playerstate), Value(1)) << "he took the car";
        game.Step(10);
        game.KeyDown(right);
        for (int frame = 0; frame < 900 && game.Global(g::room) != Value(kStandInGameRoom); ++frame) game.Step(1);
        game.KeyUp(right);
        EXPECT_EQ(game.Global(g::room), Value(kStandInGameRoom)) << "the match starts with his car on the platform";
    }
};

TEST_F(AddPlayersStart, AllTogether) {
    EnterParty();
    if (HasFatalFailure()) return;
    AddAPlayer();
    if (HasFatalFailure()) return;
    StartGame(kRaceSetUpRoom);
    if (HasFatalFailure()) return;
    JoinAndDriveOntoThePlatform();
}

TEST_F(AddPlayersStart, TakeTurns) {
    EnterParty();
    if (HasFatalFailure()) return;
    Choose(IndexOf("button", "Setup game"));
    ASSERT_TRUE(Shows(v::mr_setupgame));
    Select(IndexOf("scroller", "Take turns") >= 0 ? IndexOf("scroller", "Take turns") : 4);
    Press(kRight);
    Choose(IndexOf("button", "Done"));
    ASSERT_TRUE(Shows(v::mr_party));
    ASSERT_EQ(Var(v::selectedmode), Value(1)) << "take turns";
    AddAPlayer();
    if (HasFatalFailure()) return;
    StartGame(kRaceSetUpRoom);
    if (HasFatalFailure()) return;
    JoinAndDriveOntoThePlatform();
}

// The tank game's set-up room is its arena: one tank joined is no battle; a second, by a pad, is.
TEST_F(AddPlayersStart, TheTankGame) {
    EnterParty();
    if (HasFatalFailure()) return;
    Select(IndexOf("scroller"));
    Press(kRight);
    ASSERT_EQ(game.Global(g::tankgame), Value(1));
    AddAPlayer();
    if (HasFatalFailure()) return;
    StartGame(kTankSetUpRoom);
    if (HasFatalFailure()) return;
    game.KeyDown(game.Global(g::kb_key_left).Int());
    for (int k = 0; k < 30 && !Exists(Player(0)); ++k) game.Step(1);
    game.KeyUp(game.Global(g::kb_key_left).Int());
    game.Step(30);
    ASSERT_EQ(game.Global(g::playercount), Value(1));
    EXPECT_EQ(game.Get(o::obj_players_spawn, v::startbattle), Value(0)) << "one tank is no battle";
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    game.Step(1);
    game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    game.Step(2);
    EXPECT_EQ(game.Global(g::playercount), Value(2));
    EXPECT_EQ(game.Get(o::obj_players_spawn, v::startbattle), Value(1)) << "two tanks battle";
}

}  // namespace
}  // namespace title_menu_test
