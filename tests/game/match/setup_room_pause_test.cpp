// The party set-up room's pause page takes its own presses: the press that opens it (Escape, the
// master pad's select), the arrows walked on it and the press that closes it, held on past the
// page, join nobody at the join point; once the page is gone a key or a button joins as before.
#include <SDL2/SDL_gamecontroller.h>

#include "title_menu_fixture.h"

namespace setup_room_pause {
namespace {

using namespace title_menu_test;
using namespace tsl;

constexpr int kLobbyRoom = 6;
constexpr int kPartySetupRoom = 3;
constexpr int kEscape = 27, kEnter = 13;
constexpr int kHeldOn = 20;

class SetUpRoomPause : public TitleMenu {
protected:
    // The title menu's multiplayer, the party game and its "start game": the set-up room, nobody in.
    void ToTheSetUpRoom() {
        Start(true);
        if (HasFatalFailure()) return;
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        int start = -1;
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == "button" && items[i].Text() == "start game") start = (int)i;
        ASSERT_GE(start, 0);
        Choose(start);
        game.StepToRoom(kPartySetupRoom, 10);
        ASSERT_EQ(game.Global(g::room), Value(kPartySetupRoom));
        game.Step(10);
        ASSERT_EQ(Joined(), 0);
        ASSERT_FALSE(PageUp());
    }
    bool PageUp() { return Command_InstanceNumber(o::obj_menu.index) > 0; }
    int Joined() { return Command_InstanceNumber(o::obj_player.index); }
    void Tap(bool pad, int control, int held = 1) {
        Set(pad, control, true);
        game.Step(held);
        Set(pad, control, false);
        game.Step(2);
    }
    void Set(bool pad, int control, bool down) {
        if (pad) game.PadButton(pad_, control, down);
        else if (down) game.KeyDown(control);
        else game.KeyUp(control);
    }
    int pad_ = -1;
};

TEST_F(SetUpRoomPause, ThePagesOwnPressesJoinNobodyAndTheNextPressJoins) {
    ToTheSetUpRoom();
    if (HasFatalFailure()) return;
    pad_ = game.AttachController();
    ASSERT_GE(pad_, 0) << "no pad could be attached (SDL's virtual pads)";
    game.Step(2);
    const struct {
        const char* what;
        bool pad;
        int open, down, up, close;
    } walks[] = {
        {"the keys", false, kEscape, kDown, kUp, kEscape},
        {"the pad", true, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_UP,
         SDL_CONTROLLER_BUTTON_B},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(w.what);
        {
            // The menus are the pad's while the pad walks them, as when its player leads.
            Frame frame("test", nullptr, nullptr);
            global[g::masterpad] = w.pad ? pad_ : 69;
        }
        Tap(w.pad, w.open);
        ASSERT_TRUE(PageUp()) << "the pause page";
        EXPECT_EQ(Joined(), 0) << "the press that opened the page";
        Tap(w.pad, w.down);
        Tap(w.pad, w.up);
        EXPECT_TRUE(PageUp());
        EXPECT_EQ(Joined(), 0) << "the arrows on the page";
        Set(w.pad, w.close, true);
        for (int k = 0; k < 3 && PageUp(); ++k) game.Step(1);
        ASSERT_FALSE(PageUp()) << "the page closes";
        game.Step(kHeldOn);
        Set(w.pad, w.close, false);
        game.Step(3);
        EXPECT_EQ(Joined(), 0) << "the press that closed the page, held on and let go";
    }
    // A press anew is a join: Return the keyboard's, A the pad's.
    Tap(false, kEnter);
    EXPECT_EQ(Joined(), 1);
    EXPECT_EQ(game.Get(o::obj_players_spawn, v::kb_in_use), Value(1));
    Tap(true, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Joined(), 2);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(Value(global[g::playerpad][1]), Value(pad_));
    }
}

}  // namespace
}  // namespace setup_room_pause
