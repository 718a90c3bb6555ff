// The join screen on the recording device: which text stands over which empty slot, as the free
// local devices are handed out slot by slot. The texts are read with the localisation's debug
// names, so the keyboard's prompt and the pad's tell apart.
#include <cmath>
#include <map>

#include "game/gui/draw_spy.h"
#include "game/gui/drawn_boxes.h"
#include "join_room.h"

namespace course_test {
namespace {

const std::string kKeyboard = "[PLAYERSPAWN]PRESSKB";
const std::string kPad = "[PLAYERSPAWN]PRESSXBCONT";
const std::string kAdd = "[PLAYERSPAWN]ADDXBCONT";
const std::string kName = "name";   // the slot's player name, in its box

class JoinScreen : public JoinRoom {
protected:
    void SetUp() override {
        JoinRoom::SetUp();
        global[g::loc_debug] = 1;
    }
    void TearDown() override {
        global[g::loc_debug] = 0;
        JoinRoom::TearDown();
    }

    // The texts drawn over each slot, top to bottom; a name box is black on white and "add
    // gamepad" white on black.
    std::vector<std::vector<std::string>> Screen() {
        gui_test::DrawSpy spy;
        TSL_WITH(spawn) { b::event_perform(k::ev_draw, 64); }
        std::vector<std::vector<std::string>> slots(4);
        const double ratio = Value(global[g::ratio]).Real();
        for (const gui_test::DrawCall& c : spy.Of("draw_text")) {
            int slot = -1;
            for (int i = 0; i < 4; ++i)
                if (std::abs(c.Arg(0) - kStartX[i] / ratio) < 1e-6) slot = i;
            if (slot < 0) {
                ADD_FAILURE() << "a text away from every slot: " << c.Text(2);
                continue;
            }
            std::string text = c.Text(2);
            const std::string name = Value(b::string_upper(global[g::playername][slot])).Text();
            const bool add = text == kAdd || text == "ADD GAMEPAD";
            bool expectedColours = add ? c.colour == 16777215u : c.colour == 0u;
            EXPECT_TRUE(expectedColours) << text << " in colour " << c.colour;
            slots[slot].push_back(text == name ? kName : text);
        }
        return slots;
    }
};

using Slots = std::vector<std::vector<std::string>>;

TEST_F(JoinScreen, OnePromptForEveryFreeDevice) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    at(spawn)[v::gpcount] = 9;
    // The keyboard and one pad: the keyboard's prompt first, then the pad's, then no device left.
    EXPECT_EQ(Screen(), (Slots{{kName, kKeyboard}, {kName, kPad}, {kAdd}, {kAdd}}));
    EXPECT_EQ(S(v::gpcount), Value(1)) << "the pads are counted again at every draw";

    // A player who left an online match takes the last slot off the screen.
    at(spawn)[v::lostplayers] = 1;
    EXPECT_EQ(Screen(), (Slots{{kName, kKeyboard}, {kName, kPad}, {kAdd}, {}}));
    at(spawn)[v::lostplayers] = 0;

    // A local player uses up a device only where the loop meets his slot.
    global[g::player][3] = spawn;
    EXPECT_EQ(Screen(), (Slots{{kName, kKeyboard}, {kName, kPad}, {kAdd}, {}}));
    global[g::player][3] = -4;

    // The keyboard in use leaves its prompt out; the count still holds it until its player's slot.
    at(spawn)[v::kb_in_use] = 1;
    EXPECT_EQ(Screen(), (Slots{{kName, kPad}, {kName, kPad}, {kAdd}, {kAdd}}));
    at(spawn)[v::kb_in_use] = 0;

    // An occupied slot shows nothing and uses up a device; the keyboard's prompt comes next.
    global[g::player][0] = spawn;
    EXPECT_EQ(Screen(), (Slots{{}, {kName, kKeyboard}, {kAdd}, {kAdd}}));
    global[g::player][0] = -4;

    // Four pads: the keyboard's prompt is never offered.
    for (int k = 0; k < 3; ++k) ASSERT_GE(game.AttachController(), 0);
    game.Step(1);
    EXPECT_EQ(Screen(), (Slots{{kName, kPad}, {kName, kPad}, {kName, kPad}, {kName, kPad}}));
    EXPECT_EQ(S(v::spawning), Value(1));
}

// Online a remote player's slot uses up no local device.
TEST_F(JoinScreen, ARemotePlayerUsesNoLocalDevice) {
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_local_uid] = 5;
    global[g::playeruid][0] = 9;
    global[g::player][0] = spawn;
    Slots remote = Screen();
    global[g::playeruid][0] = 5;
    Slots local = Screen();
    global[g::player][0] = -4;
    global[g::g_rpc_net_is_active] = 0;
    global[g::g_rpc_net_local_uid] = 0;
    EXPECT_EQ(remote, (Slots{{}, {kName, kKeyboard}, {kAdd}, {kAdd}}));
    EXPECT_EQ(local, (Slots{{}, {kAdd}, {kAdd}, {kAdd}}));
}

// In English the keyboard's prompt names the key that starts, as bound (a keyboard has no start
// button: "press start" told its player of none), and the pad's its start; each box stands clear of
// the slot's name box above it.
TEST_F(JoinScreen, TheKeyboardsPromptNamesItsStartKey) {
    global[g::loc_debug] = 0;
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    struct Case {
        double key;
        const char* keyboard;
    } cases[] = {{13, "PRESS ENTER"}, {32, "PRESS SPC"}, {75, "PRESS K"}};
    const double bound = Value(global[g::kb_key_start1]).Real();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        global[g::kb_key_start1] = c.key;
        EXPECT_EQ(Screen(), (Slots{{kName, c.keyboard}, {kName, "PRESS START"}, {"ADD GAMEPAD"}, {"ADD GAMEPAD"}}));
        gui_test::DrawnBoxes boxes;
        TSL_WITH(spawn) { b::event_perform(k::ev_draw, 64); }
        EXPECT_EQ(boxes.Overlapping(), std::vector<std::string>());
    }
    global[g::kb_key_start1] = bound;
}

}  // namespace
}  // namespace course_test
