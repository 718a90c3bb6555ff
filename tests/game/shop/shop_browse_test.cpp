// Browsing the open shop with the keyboard and the mouse: the cursor and the shelves wrap, one
// move a step with right first, sell mode turns into buy mode on the way down without telling the
// peers, the wheel belongs to the keyboard-and-mouse player, and its axis switch.
#include "shop_room.h"

namespace shop_test {
namespace {

constexpr int kScrollButton = 2;   // the default mouse button of the wheel's axis switch

class ShopBrowse : public ShopRoom {
protected:
    void SetUp() override {
        ShopRoom::SetUp();
        if (HasFatalFailure()) return;
        game.WaitForAudioGroups();
        Player(0, 120);
        Player(1, 120, kPad);
        Open(0);
        Frames(1);
    }
    // The cursor free again, as the panel's alarm 0 leaves it.
    static void Ready() {
        Hud(0)[v::next] = 1;
        Hud(0)[v::alarm][0] = -1;
    }
    // Keys held together for one frame.
    void Press(std::initializer_list<int> keys) {
        for (int k : keys) game.KeyDown(k);
        Frames(1);
        for (int k : keys) game.KeyUp(k);
    }
};

// Each move from a given state: where the cursor and the shelf end up, what was sent, which sound.
TEST_F(ShopBrowse, MovesWrapAndSendWhatTheyChanged) {
    struct Case {
        const char* what;
        int key;
        bool buying;
        int selected, shelf;
        int endSelected, endShelf;
        bool endBuying;
        std::vector<int> bodies;
        std::vector<Value> args;
        double sound;
    };
    const Case cases[] = {
        {"right at place 3", kRight, true, 3, 1, 0, 1, true, {564}, {0, 0, 0}, 152},
        {"right at place 1", kRight, false, 1, 1, 2, 1, false, {564}, {0, 0, 2}, 152},
        {"left at place 0", kLeft, true, 0, 1, 3, 1, true, {564}, {0, 0, 3}, 137},
        {"down on the last shelf", kDown, true, 2, 2, 2, 0, true, {565}, {0, 0}, 137},
        {"up on shelf 0", kUp, true, 2, 0, 2, 2, true, {565}, {0, 2}, 137},
        {"down in sell mode", kDown, false, 1, 2, 1, 0, true, {}, {}, 137},
        {"up in sell mode", kUp, false, 1, 2, 1, 2, true, {}, {}, 137},
    };
    for (const Case& c : cases) {
        auto h = Hud(0);
        h[v::buying] = c.buying ? 1 : 0;
        h[v::selling] = c.buying ? 0 : 1;
        h[v::selected] = c.selected;
        h[v::shelf] = c.shelf;
        Ready();
        sends->calls.clear();
        CallRecorder sound({"audio_play_sound", "audio_stop_sound"});
        Press({c.key});
        EXPECT_EQ(Value(h[v::selected]), Value(c.endSelected)) << c.what;
        EXPECT_EQ(Value(h[v::shelf]), Value(c.endShelf)) << c.what;
        EXPECT_EQ(Value(h[v::buying]), Value(c.endBuying ? 1 : 0)) << c.what;
        EXPECT_EQ(Value(h[v::selling]), Value(c.endBuying ? 0 : 1)) << c.what;
        EXPECT_EQ(ShopBodies(), c.bodies) << c.what;
        if (!c.bodies.empty()) {
            EXPECT_EQ(sends->Of(c.bodies[0])[0].args, c.args) << c.what;
        }
        EXPECT_EQ(Value(h[v::next]), Value(-1)) << c.what;
        EXPECT_EQ(Value(h[v::alarm][0]), Value(10)) << c.what;
        std::vector<double> played;
        for (const RecordedCall& r : sound.Of("audio_play_sound"))
            if (r.Arg(0) == 137 || r.Arg(0) == 152) played.push_back(r.Arg(0));
        EXPECT_EQ(played, std::vector<double>{c.sound}) << c.what;
        // A later press while the gate is shut moves nothing.
        Frames(1);
        sends->calls.clear();
        Press({c.key});
        EXPECT_EQ(Value(h[v::selected]), Value(c.endSelected)) << c.what << ", gate shut";
        EXPECT_EQ(Value(h[v::shelf]), Value(c.endShelf)) << c.what << ", gate shut";
        EXPECT_TRUE(ShopBodies().empty()) << c.what << ", gate shut";
    }
}

// Right and down held together move right only; the close key in the same step as a move still
// lets the move happen and be sent.
TEST_F(ShopBrowse, OneMoveAStepAndCloseLetsTheStepRunOn) {
    auto h = Hud(0);
    h[v::buying] = 1;
    h[v::selling] = 0;
    Ready();
    Press({kRight, kDown});
    EXPECT_EQ(Value(h[v::selected]), Value(1));
    EXPECT_EQ(Value(h[v::shelf]), Value(0));
    EXPECT_EQ(ShopBodies(), (std::vector<int>{564}));

    Ready();
    sends->calls.clear();
    Press({kInOut, kRight});
    EXPECT_EQ(Value(h[v::shop]), Value(0));
    EXPECT_EQ(Value(at(global[g::player][0])[v::shop]), Value(0));
    EXPECT_EQ(Value(h[v::selected]), Value(2));
    EXPECT_EQ(ShopBodies(), (std::vector<int>{559, 564}));
    EXPECT_EQ(sends->Of(564)[0].args, (std::vector<Value>{0, 0, 2}));
}

// The switch key flips the mode and sends the new buying flag; the flag of the sender stays
// exactly one of the two.
TEST_F(ShopBrowse, TheSwitchFlipsTheModeAndSendsIt) {
    auto h = Hud(0);
    for (int expected : {1, 0, 1}) {
        sends->calls.clear();
        Press({kSwitch});
        Frames(1);
        EXPECT_EQ(Value(h[v::buying]), Value(expected));
        EXPECT_EQ(Value(h[v::selling]), Value(1 - expected));
        ASSERT_EQ(ShopBodies(), (std::vector<int>{563}));
        EXPECT_EQ(sends->Of(563)[0].args, (std::vector<Value>{0, expected}));
    }
}

// The wheel moves the keyboard-and-mouse player's cursor along the row, a turn away from the
// player (mouse_wheel_delta -1) to the right; a player on a pad is not moved by it.
TEST_F(ShopBrowse, TheWheelIsTheKeyboardPlayersOnly) {
    auto h = Hud(0);
    Ready();
    game.Wheel(1);
    Frames(1);
    EXPECT_EQ(Value(h[v::selected]), Value(1));
    Ready();
    game.Wheel(-1);
    Frames(1);
    EXPECT_EQ(Value(h[v::selected]), Value(0));

    Open(1);
    auto pad = Hud(1);
    pad[v::next] = 1;
    game.Wheel(1);
    Frames(1);
    EXPECT_EQ(Value(pad[v::selected]), Value(0));
    EXPECT_EQ(Value(pad[v::next]), Value(1));
}

// The axis switch and a wheel turn in one step: to the shelves, the turn already moves a shelf;
// back to the row, the turn is dropped. Each switch shuts the switch for alarm 2's ten steps.
TEST_F(ShopBrowse, TheAxisSwitchAndTheWheelInOneStep) {
    auto h = Hud(0);
    h[v::buying] = 1;
    h[v::selling] = 0;
    Ready();
    game.MouseDown(kScrollButton);
    game.Wheel(1);
    Frames(1);
    game.MouseUp(kScrollButton);
    EXPECT_EQ(Value(h[v::scrolldir]), Value(-1));
    EXPECT_EQ(Value(h[v::scrollswitch]), Value(-1));
    EXPECT_EQ(Value(h[v::alarm][2]), Value(10));
    EXPECT_EQ(Value(h[v::shelf]), Value(2)) << "a turn away goes up, from shelf 0 to the last";
    EXPECT_EQ(Value(h[v::selected]), Value(0));

    Ready();
    h[v::scrollswitch] = 1;
    h[v::alarm][2] = -1;
    Frames(1);
    game.MouseDown(kScrollButton);
    game.Wheel(1);
    Frames(1);
    game.MouseUp(kScrollButton);
    EXPECT_EQ(Value(h[v::scrolldir]), Value(1));
    EXPECT_EQ(Value(h[v::shelf]), Value(2));
    EXPECT_EQ(Value(h[v::selected]), Value(0)) << "the turn was dropped";
    EXPECT_EQ(Value(h[v::next]), Value(1));
}

// A shop of one shelf keeps shelf 0 both ways; a shop without shelves keeps it too, rather than
// going to a shelf -1 that no list has.
TEST_F(ShopBrowse, FewShelvesKeepShelfZero) {
    auto h = Hud(0);
    h[v::buying] = 1;
    h[v::selling] = 0;
    for (int count : {1, 0}) {
        global[g::shelfcount] = count;
        for (int key : {kDown, kUp}) {
            Ready();
            Press({key});
            EXPECT_EQ(Value(h[v::shelf]), Value(0)) << count << " shelves, key " << key;
        }
    }
    global[g::shelfcount] = 3;
}

// A machine that does not control the player reads nothing for it.
TEST_F(ShopBrowse, NothingForAPlayerOfAnotherMachine) {
    auto h = Hud(0);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = Value(global[g::g_rpc_net_local_uid]) + 5;
    Ready();
    sends->calls.clear();
    Press({kRight, kSwitch, kInOut});
    game.Wheel(1);
    Frames(1);
    global[g::g_rpc_net_is_active] = 0;
    EXPECT_EQ(Value(h[v::selected]), Value(0));
    EXPECT_EQ(Value(h[v::selling]), Value(1));
    EXPECT_EQ(Value(h[v::shop]), Value(1));
    EXPECT_TRUE(ShopBodies().empty());
}

}  // namespace
}  // namespace shop_test
