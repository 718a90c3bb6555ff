// The pause page over the tank game's battle, closed as its players close it: by the keys (Escape,
// or Return on "continue", Return being the keyboard tank's fire key) and by the pad (B, A on
// "continue", X), the closing press held on a while. It fires no shot, on its press or on its
// release, and leaves both tanks as they were; Return pressed anew fires.
#include <SDL2/SDL_gamecontroller.h>

#include <string>
#include <vector>

#include "title_menu_fixture.h"
#include "harness/pause_closes.h"

namespace tank_pause_close {
namespace {

using namespace title_menu_test;
using namespace tsl;

constexpr int kLobbyRoom = 6;
constexpr int kTankSetupRoom = 4;
constexpr int kKeyD = 68, kEnter = 13, kEscape = 27;
constexpr int kFull = 32767;
constexpr int kHeldOn = 45;   // frames the closing press is held past the page

using pause_closes::Close;
using pause_closes::kCloses;

class TankPauseClose : public TitleMenu {
protected:
    int Room() { return game.Global(g::room).Int(); }
    static Value Player(int p) { return Value(global[g::player])[p]; }
    bool Alive(int p) {
        Frame frame("test", nullptr, nullptr);
        Value id = Player(p);
        return b::instance_exists(id) && Value(at(id)[v::playerstate]) == Value(1) &&
               Value(at(id)[v::criticalhp]).Real() > 0;
    }
    Value PlayerId(int p) {
        Frame frame("test", nullptr, nullptr);
        return Player(p);
    }
    // Every shot in the room: bombs, bullets, flames, goo and beams.
    int Shots() {
        int n = 0;
        for (ObjectId shot : {o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire, o::obj_goo, o::obj_tankbeam})
            n += Command_InstanceNumber(shot.index);
        return n;
    }
    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
        return done();
    }
    int IndexOf(const std::string& kind, const std::string& text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    // The title menu's multiplayer, the party game turned to the tank battle and started; the
    // keyboard joins, then the pad: two tanks, and the warm-up battle begins.
    void ToTheWarmUp() {
        game.Seed(5);
        Start(true);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game.WaitForAudioGroups());
        Choose(1);
        Choose(1);
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(kLobbyRoom));
        pad = game.AttachController();
        if (pad < 0) return;
        game.PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -kFull - 1);
        game.PadAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -kFull - 1);
        game.Step(2);
        int mode = -1;
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size() && mode < 0; ++i)
            if (items[i].kind.find("scroll") != std::string::npos) mode = (int)i;
        ASSERT_GE(mode, 0) << "the game mode's scroller";
        Select(mode);
        Press(kRight);
        ASSERT_EQ(game.Global(g::tankgame), Value(1));
        Choose(IndexOf("button", "start game"));
        ASSERT_TRUE(StepUntil([&] { return Room() == kTankSetupRoom; }, 10));
        game.Step(5);
        game.KeyTap(kKeyD);
        game.Step(3);
        game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
        game.Step(3);
        game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
        game.Step(4);
        ASSERT_EQ(game.Global(g::playercount), Value(2));
        ASSERT_TRUE(Alive(0) && Alive(1)) << "both tanks at their starts";
        ASSERT_EQ(game.Get(o::obj_players_spawn, v::startbattle), Value(1)) << "the warm-up battle";
        game.Step(60);
    }
    bool PageUp() { return Command_InstanceNumber(o::obj_menu.index) > 0; }
    void Set(const Close& c, bool down) {
        if (c.pad) game.PadButton(pad, c.control, down);
        else if (down) game.KeyDown(c.control);
        else game.KeyUp(c.control);
    }
    int pad = -1;
};

TEST_F(TankPauseClose, TheClosingPressFiresNothingAndLeavesTheTanks) {
    ToTheWarmUp();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([&] { return Shots() == 0; }, 120));
    for (const Close& c : kCloses) {
        SCOPED_TRACE(c.what);
        // The menus take the master pad: the keyboard's while the keys close the page, the pad's
        // (slot 0) while the pad does, as when its player is the one who walks the menus.
        {
            Frame frame("test", nullptr, nullptr);
            global[g::masterpad] = c.pad ? 0 : 69;
        }
        const Value tanks[2] = {PlayerId(0), PlayerId(1)};
        if (c.pad) {
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_BACK, true);
            game.Step(1);
            game.PadButton(pad, SDL_CONTROLLER_BUTTON_BACK, false);
        } else {
            game.KeyTap(kEscape);
        }
        game.Step(6);
        ASSERT_TRUE(PageUp()) << "the pause page";
        ASSERT_TRUE(Shows(v::mr_quit));
        if (c.onContinue) {
            ASSERT_EQ(Selected(), 1) << "\"continue\" selected";
        }
        Set(c, true);
        ASSERT_TRUE(StepUntil([&] { return !PageUp(); }, 3)) << "the page closes";
        for (int k = 0; k < kHeldOn; ++k) {
            game.Step(1);
            ASSERT_EQ(Shots(), 0) << "held on, frame " << k;
        }
        Set(c, false);
        for (int k = 0; k < 30; ++k) {
            game.Step(1);
            ASSERT_EQ(Shots(), 0) << "let go, frame " << k;
        }
        for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(Alive(p)) << "tank " << p;
            EXPECT_TRUE(Same(PlayerId(p), tanks[p])) << "the same tank " << p;
        }
        EXPECT_EQ(game.Get(o::obj_players_spawn, v::startbattle), Value(1)) << "the battle goes on";
    }
    // Return pressed anew is the keyboard tank's trigger again: let go, it fires.
    game.KeyDown(kEnter);
    game.Step(5);
    game.KeyUp(kEnter);
    EXPECT_TRUE(StepUntil([&] { return Shots() > 0; }, 10)) << "Return fires";
}

}  // namespace
}  // namespace tank_pause_close
