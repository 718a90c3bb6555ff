// The inventory selection bodies run as received: what they set in the named player's panel, the
// sounds they play, the owner check, and misfits ignored with one warning.
#include "harness/console_capture.h"
#include "panel_room.h"

namespace shop_test {
namespace {

class InvBodies : public PanelRoom {
protected:
    // The argument count picks the call, so a short list reaches the body with those arguments
    // absent rather than passed as undefined. Arguments past the third are dropped.
    static void Run(int body, std::vector<Value> args) {
        switch (args.size()) {
            case 0: CallScriptIndex(body); break;
            case 1: CallScriptIndex(body, args[0]); break;
            case 2: CallScriptIndex(body, args[0], args[1]); break;
            default: CallScriptIndex(body, args[0], args[1], args[2]); break;
        }
    }
    // The expected vectors below follow this order: {2, -1, 0, 12, 99, 99, 0, -1} reads as
    // selected 2, next -1, partchosen 0, curpart 12, cat 99, part 99, rot 0, flip -1.
    static std::vector<Value> State(const Value& panel) {
        std::vector<Value> out;
        for (VarId var : {v::selected, v::next, v::partchosen, v::curpart, v::cat, v::part, v::rot, v::flip})
            out.push_back(Var(panel, var));
        return out;
    }
    // Puts a part in hand, turned and flipped, so that a body's reset of rot to 0 and flip to -1
    // shows. This hides the base class's Hold(key, frames) within this fixture; the inherited Tap
    // still calls that one.
    static void Hold(const Value& panel, double cat, double part) {
        auto p = at(panel);
        p[v::partchosen] = 1;
        p[v::curpart] = 12;
        p[v::cat] = cat;
        p[v::part] = part;
        p[v::rot] = 270;
        p[v::flip] = 1;
    }
};

TEST_F(InvBodies, MovesSetTheSlotDropThePartAndRestartTheirSound) {
    game.WaitForAudioGroups();
    Helicopters(2);
    Value panel = Panel(1);
    for (int body : {615, 616}) {
        SCOPED_TRACE(body);
        Hold(panel, 2, 4);
        CallRecorder sound({"audio_play_sound", "audio_stop_sound"});
        Run(body, {1, 2});
        // curpart keeps the 12 from Hold: a move drops the part through partchosen, cat and part
        // only.
        EXPECT_EQ(State(panel), (std::vector<Value>{2, -1, 0, 12, 99, 99, 0, -1}));
        ASSERT_EQ(sound.Of("audio_play_sound").size(), 1u);
        // Leaves just the second move's calls to count, without any stop recorded during the
        // first.
        sound.Clear();
        Run(body, {1, 3});
        EXPECT_EQ(Var(panel, v::selected), Value(3));
        ASSERT_EQ(sound.Of("audio_play_sound").size(), 1u);
        EXPECT_EQ(sound.Of("audio_play_sound")[0].args, (std::vector<Value>{137, 1, false}));
        ASSERT_EQ(sound.Of("audio_stop_sound").size(), 1u) << "the second cut the first";
        EXPECT_EQ(sound.Of("audio_stop_sound")[0].args[0], Value(137));
        EXPECT_EQ(Var(Panel(0), v::selected), Value(0)) << "the other player's panel";
    }
}

TEST_F(InvBodies, TakeUpLooksThePartUpAtItsOwnSlot) {
    game.WaitForAudioGroups();
    Helicopters(1);
    Value panel = Panel(0);
    // List order makes the slots: category 1, part 4 lands in slot 0, and category 5, part 3 in
    // slot 1.
    Give(0, 1, 4);
    Give(0, 5, 3);
    struct Case {
        const char* name;
        double selected, autoselect;
        Value item;
        Value curpart, cat, part;
        int sounds;
    };
    Value ramp = global[g::trackpart][1][4], saw = global[g::trackpart][5][3];
    // curpart comes from the argument, cat and part from the lists at the selected slot. The last
    // case shows the split: slot 3 has no entry, so curpart becomes the ramp while 2 and 6 stay
    // from Hold. An undefined item still sets partchosen and plays the sound.
    const Case cases[] = {
        {"slot 1 by the player: the saw, with the take sound", 1, -1, saw, saw, 5, 3, 1},
        {"slot 0 automatically: silent", 0, 1, ramp, ramp, 1, 4, 0},
        {"an empty slot's undefined: nothing in hand", 1, -1, Value(), 99, 99, 99, 1},
        {"a slot past the lists keeps the last category", 3, 1, ramp, ramp, 2, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(panel, 2, 6);
        at(panel)[v::selected] = c.selected;
        global[g::autoselectinv] = c.autoselect;
        CallRecorder sound({"audio_play_sound"});
        Run(617, {0, c.item});
        EXPECT_EQ(Var(panel, v::partchosen), Value(1));
        EXPECT_EQ(Var(panel, v::curpart), c.curpart);
        EXPECT_EQ(Var(panel, v::cat), c.cat);
        EXPECT_EQ(Var(panel, v::part), c.part);
        EXPECT_EQ(Var(panel, v::rot), Value(0));
        EXPECT_EQ(Var(panel, v::flip), Value(-1));
        int plays = 0;
        // Counts sound 148 alone, so another sound played during the call does not upset the
        // silent cases.
        for (const RecordedCall& r : sound.Of("audio_play_sound")) plays += r.Arg(0) == 148;
        EXPECT_EQ(plays, c.sounds);
    }
}

// In a session only the owner of the player moves its panel; offline any call passes.
TEST_F(InvBodies, OnlyTheOwnerMovesThePanel) {
    Helicopters(1);
    Value panel = Panel(0);
    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 7;
    global[g::g_rpc_sender] = 8;
    for (int body : {615, 616}) Run(body, {0, 2});
    Run(617, {0, 5});
    EXPECT_EQ(State(panel), (std::vector<Value>{0, 1, 0, 99, 99, 99, 0, -1}));
    // The same move refused from sender 8 now passes, so the refusal came from the sender and not
    // from the arguments.
    global[g::g_rpc_sender] = 7;
    Run(615, {0, 2});
    EXPECT_EQ(Var(panel, v::selected), Value(2));
    global[g::g_rpc_net_is_active] = 0;
}

// Misfits change nothing and say so once; a slot outside the four would index the drawing's slot
// arrays out of range.
TEST_F(InvBodies, MisfitsAreIgnoredWithOneWarning) {
    Helicopters(1);
    Value panel = Panel(0);
    struct Case {
        int body;
        std::vector<Value> args;
    };
    // Covers missing arguments, slots outside 0 to 3, fractions, digits given as text, a huge
    // number and player numbers that fit no panel.
    const Case cases[] = {
        {615, {}},          {615, {0}},         {615, {0, 4}},       {615, {0, -1}},   {615, {0, 1.5}},
        {616, {0, "2"}},    {616, {4, 1}},      {616, {"0", 1}},     {616, {0, 1e300}}, {617, {0}},
        {617, {0, "x"}},    {617, {-1, 12}},    {617, {0.5, 12}},
    };
    for (const Case& c : cases) {
        std::string said = harness::CaptureConsole([&] { Run(c.body, c.args); });
        EXPECT_EQ(harness::CountOf(said, "[RPC:Warn] "), 1) << c.body << " with " << c.args.size() << ": " << said;
        // The panel is not reset between cases, so a misfit that changed it would normally fail
        // the cases after it too; the first failure names the culprit.
        EXPECT_EQ(State(panel), (std::vector<Value>{0, 1, 0, 99, 99, 99, 0, -1})) << c.body;
    }
}

}  // namespace
}  // namespace shop_test
