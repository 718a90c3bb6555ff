// The tutorial sequences of the build round: when they show, how their steps advance on the place
// key and their timers, what the pause menu and the end of the round do to them; the shop
// tutorial's steps on the shelf, the inventory and its timers while the player goes in and out of
// the shop; the saw tutorial's silent end.
#include <string>
#include <vector>

#include "help_room.h"
#include "shop_hud.h"

namespace tutorials_test {
namespace {

class Sequences : public HelpRoom {
protected:
    void SetUp() override {
        HelpRoom::SetUp();
        if (HasFatalFailure()) return;
        car = Car(0, 600);
        Phase(1, 0);
        ASSERT_TRUE(s::qs_exists(global[g::partslist][0], 2)) << "player 0's inventory list";
        s::qs_list_clear(global[g::partslist][0]);
    }
    // A press of the place key `lock` frames after the frame before, through its frame.
    Seen PressAfter(int wait) {
        Frames(wait);
        return Next(kPlaceKey);
    }
    // A wrecking ball put down at the helicopter `wait` frames after the frame before.
    Seen BallOutAfter(int wait) {
        Frames(wait);
        Value anchor = b::instance_create_layer(600, 300, "instances", o::obj_sloopkogel);
        at(anchor)[v::copter] = car;
        return Next();
    }
    Value car;
};

struct Step {
    const char* first;
    int firstSize;
    const char* second;   // none: a single line
    int secondSize;
};

struct PressRow {
    const char* name;
    ObjectId object;
    double x, y1, y2;
    Step steps[2];
};

// The build, wrecking-ball and saw tutorials: nothing before a part is in the inventory; then step
// 0 with the opening sound, the place key to step 1 with the chime; the pause menu hides the step
// and gives it back; the end of the build round puts it back to step 0, shown again in the next
// round without the opening sound.
TEST_F(Sequences, PressStepsThePauseMenuAndTheEndOfTheRound) {
    const PressRow rows[] = {
        {"build", o::obj_build_help, 640, 280, 340,
         {{"Great! look at your inventory.", 3, "And CHOOSE a nice ramp.", 3},
          {"Perfect!", 3, "Now PLACE it in a smart position.", 6}}},
        {"wrecking ball", o::obj_wrecking_help, 640, 340, 420,
         {{"Great! look at your inventory.", 3, "And CHOOSE a wrecking ball.", 3},
          {"Ok. Now DEPLOY it in an open spot", 6, nullptr, 0}}},
        {"saw", o::obj_saw_help, 960, 280, 340,
         {{"Great! look at your inventory.", 6, "And CHOOSE a saw.", 6},
          {"Use it to cut through the banana.", 6, "You can use it a few seconds.", 6}}},
    };
    for (const PressRow& row : rows) {
        SCOPED_TRACE(row.name);
        s::qs_list_clear(global[g::partslist][0]);
        Phase(1, 0);
        Value help = Help(row.object, 0, 0, 1);
        auto expectStep = [&](const Seen& seen, int n) {
            const Step& st = row.steps[n];
            ExpectLine(seen, st.first, row.x, row.y1, st.firstSize);
            if (st.second) {
                ExpectLine(seen, st.second, row.x, row.y2, st.secondSize);
            } else {
                // Step 0's lines are drawn too in the frame of the press that passes it.
                for (const gui_test::DrawCall& c : seen.texts)
                    if (c.Text(2) != row.steps[0].second) {
                        EXPECT_FALSE(c.Arg(0) == row.x && c.Arg(1) == row.y2) << "a second line: " << c.Text(2);
                    }
            }
        };
        const std::vector<std::string> all = {row.steps[0].first, row.steps[0].second, row.steps[1].first};

        for (int k = 0; k < 10; ++k) {
            Seen seen = Next();
            ASSERT_FALSE(seen.AnyOf(all)) << "shown with an empty inventory";
            ASSERT_EQ(seen.chimes, 0);
        }
        GivePart();
        Seen opening = Next();
        expectStep(opening, 0);
        EXPECT_EQ(opening.chimes, 1);

        Seen pressed = Next(kPlaceKey);
        expectStep(pressed, 1);
        EXPECT_EQ(pressed.chimes, 1);
        EXPECT_EQ(at(help)[v::next], Value(1));

        // The pause menu: hidden, the step kept.
        Phase(1, 0, 1);
        Seen paused = Next();
        EXPECT_FALSE(paused.AnyOf({row.steps[1].first}));
        EXPECT_EQ(at(help)[v::active], Value(0));
        EXPECT_EQ(at(help)[v::next], Value(1));
        Phase(1, 0, 0);
        expectStep(Next(), 1);

        // The race: hidden and back to step 0, whose opening sound does not play again.
        Phase(0, 1);
        Seen racing = Next();
        EXPECT_FALSE(racing.AnyOf(all));
        EXPECT_EQ(at(help)[v::next], Value(0));
        Frames(20);
        Phase(1, 0);
        Seen again = Next();
        expectStep(again, 0);
        EXPECT_EQ(again.chimes, 0);
        b::instance_destroy(help);
    }
}

// The last timed step: the build tutorial's and the wrecking ball's three seconds, armed in the
// frame step 2 first shows, finish the sequence even when the round ends before they run out; it
// never shows again.
TEST_F(Sequences, AFinishTimerArmedBeforeHidingStillFinishes) {
    const std::pair<ObjectId, const char*> rows[] = {{o::obj_build_help, "Allright."},
                                                     {o::obj_wrecking_help, "Carefull now."}};
    for (const auto& [object, last] : rows) {
        SCOPED_TRACE(last);
        s::qs_list_clear(global[g::partslist][0]);
        Phase(1, 0);
        Value help = Help(object, 0, 0, 1);
        GivePart();
        Next(kPlaceKey);
        Seen early = PressAfter(5);
        EXPECT_EQ(at(help)[v::next], Value(1)) << "a press within half a second of an advance";
        EXPECT_EQ(early.chimes, 0);
        // The wrecking ball's step 1 asks for the ball put down.
        Seen shown = object.index == o::obj_wrecking_help.index ? BallOutAfter(10) : PressAfter(10);
        ASSERT_EQ(at(help)[v::next], Value(2));
        EXPECT_TRUE(shown.Text(last));
        Phase(0, 1);
        EXPECT_EQ(FramesUntil([&] { return at(help)[v::tutdone] == 1; }, 200), 90);
        EXPECT_EQ(at(help)[v::active], Value(0));
        Phase(1, 0);
        for (int k = 0; k < 20; ++k) {
            Seen seen = Next(k == 5 ? kPlaceKey : 0);
            ASSERT_FALSE(seen.AnyOf({"Great! look at your inventory.", last}));
            ASSERT_EQ(seen.chimes, 0);
        }
        b::instance_destroy(help);
    }
}

// The wrecking ball's step 1 moves on when the ball is out, not on the place key: a press where
// the placer shows red leaves the ball in the inventory, and the step waits on.
TEST_F(Sequences, TheWreckingBallsDeployStepWaitsForTheBall) {
    Value help = Help(o::obj_wrecking_help, 0, 0, 1);
    GivePart();
    Next();
    Next(kPlaceKey);
    ASSERT_EQ(at(help)[v::next], Value(1));
    for (int wait : {20, 20, 20}) {
        Seen seen = PressAfter(wait);
        EXPECT_EQ(at(help)[v::next], Value(1)) << "a press with no ball out";
        EXPECT_TRUE(seen.Text("Ok. Now DEPLOY it in an open spot"));
        EXPECT_EQ(seen.chimes, 0);
    }
    Seen out = BallOutAfter(1);
    EXPECT_EQ(at(help)[v::next], Value(2));
    EXPECT_EQ(out.chimes, 1);
    EXPECT_TRUE(out.Text("Carefull now."));
    TSL_WITH(o::obj_sloopkogel) { b::instance_destroy(); }
}

// The wrecking ball swings after its helicopter: the last step names the keys that fly it, as the
// player has them bound, or the left stick for a player on a pad.
TEST_F(Sequences, TheWreckingBallsLastStepNamesTheKeysThatFlyTheHelicopter) {
    struct Row {
        const char* name;
        double pad, up, left, down, right;
        const char* line;
    };
    const Row rows[] = {
        {"the keyboard's keys", 69, 87, 65, 83, 68, "Fly with W A S D: the ball swings after the helicopter."},
        {"remapped to the arrows", 69, 38, 37, 40, 39, "Fly with Up Left Down Right: the ball swings after the helicopter."},
        {"a pad", 0, 87, 65, 83, 68, "Fly with the left stick: the ball swings after the helicopter."},
    };
    const Value pad = global[g::playerpad][0];
    const GlobalId keys[] = {g::kb_key_up, g::kb_key_left, g::kb_key_down, g::kb_key_right};
    Value bound[4];
    for (int i = 0; i < 4; ++i) bound[i] = global[keys[i]];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s::qs_list_clear(global[g::partslist][0]);
        Value help = Help(o::obj_wrecking_help, 0, 0, 1);
        GivePart();
        Next();
        Next(kPlaceKey);
        ASSERT_EQ(at(help)[v::next], Value(1));
        global[g::playerpad][0] = row.pad;
        const double codes[] = {row.up, row.left, row.down, row.right};
        for (int i = 0; i < 4; ++i) global[keys[i]] = codes[i];
        Seen out = BallOutAfter(20);
        ASSERT_EQ(at(help)[v::next], Value(2));
        ExpectLine(out, row.line, 640, 540 - 120 + 50, 2);
        global[g::playerpad][0] = pad;
        for (int i = 0; i < 4; ++i) global[keys[i]] = bound[i];
        TSL_WITH(o::obj_sloopkogel) { b::instance_destroy(); }
        b::instance_destroy(help);
    }
}

// The saw tutorial's last step ends on the place key its prompt shows, at once and silently, but
// not within half a second of the advance before it.
TEST_F(Sequences, TheSawEndsOnItsOwnPromptsPress) {
    Value help = Help(o::obj_saw_help, 0, 0, 1);
    GivePart();
    Next();
    Next(kPlaceKey);
    ASSERT_EQ(at(help)[v::next], Value(1));
    Seen early = PressAfter(5);
    EXPECT_EQ(at(help)[v::active], Value(1));
    EXPECT_EQ(at(help)[v::tutdone], Value(0));
    EXPECT_TRUE(early.Text("Use it to cut through the banana."));
    // Its prompt: "Hold " and the E cap, on one line at 400 and 434.
    ExpectLine(early, "Hold ", Value(960 - (s::key_width(global[g::gp_key_place], kPlaceKey, 0, 3) + 12) / 2).Real(),
               400, 3);
    const std::vector<const gui_test::DrawCall*> caps = early.Sprites(kKeyCap);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_DOUBLE_EQ(caps[0]->Arg(3), 434);
    Frames(10);
    CallRecorder sounds({"audio_play_sound"});
    Seen last = Next(kPlaceKey);
    EXPECT_EQ(at(help)[v::active], Value(0));
    EXPECT_EQ(at(help)[v::tutdone], Value(1));
    EXPECT_EQ(at(help)[v::next], Value(1));
    EXPECT_EQ(at(help)[v::cannext], Value(1));
    EXPECT_EQ(Value(at(help)[v::alarm][0]), Value(-1));
    EXPECT_EQ(Value(at(help)[v::alarm][1]), Value(-1));
    EXPECT_EQ(last.chimes, 0);
    EXPECT_TRUE(last.Text("Use it to cut through the banana.")) << "drawn in the frame of the press";
    for (int k = 0; k < 20; ++k) ASSERT_FALSE(Next().Text("Use it to cut through the banana."));
}

class ShopTutorial : public Sequences {
protected:
    void SetUp() override {
        Sequences::SetUp();
        if (HasFatalFailure()) return;
        // Player 0's HUD as the shop leaves it, in the room of the game it belongs to.
        global[g::gameroom] = global[g::room];
        hud = build_test::ShopHud(0, global[g::playerpad][0]);
        global[g::gui][0] = hud;
        Frames(1);
        ASSERT_TRUE(Exists(hud));
        at(hud)[v::shelf] = 0;
        // A campaign's points carry over from level to level: the shop's counter reads 300 here.
        global[g::points][0] = 300;
        help = Help(o::obj_shop_help, 0, 0, 1);
    }
    void InShop(double in) { at(car)[v::shop] = in; }
    Value hud, help;
};

const char* const kShopLines[4][2] = {
    {"Nice! You've found the shop.", "Explore the shop: scroll down twice with"},
    {"Ok. Now you know what's for sale.", "You have 300 points. Spend them wise."},
    {"You can SELL stuff too.", "Just switch back up to your inventory."},
    {"When you have the parts you need...", "Go fix the track. Goodluck."},
};

// A shop line centred at a third of the width, or as near it as keeps it 24 pixels inside the
// window; the line that ends in the down key's cap is centred with the cap.
void ExpectShopLine(const Seen& seen, const std::string& text, double y, bool withKey) {
    SCOPED_TRACE(text);
    const gui_test::DrawCall* c = seen.At(text);
    ASSERT_NE(c, nullptr) << "not drawn";
    b::draw_set_font(global[g::fntm][global[g::fntid]]);
    const double half = Value(b::string_width(text.c_str())).Real() / 2;
    const double w = Value(b::display_get_gui_width()).Real();
    EXPECT_GE(c->Arg(0) - half, 24);
    EXPECT_LE(c->Arg(0) + half, w - 24);
    if (!withKey && 640 - half >= 24) {
        EXPECT_DOUBLE_EQ(c->Arg(0), 640);
    }
    ExpectLine(seen, text, c->Arg(0), y, 6);
}

void ExpectShopStep(const Seen& seen, int n) {
    ExpectShopLine(seen, kShopLines[n][0], 560, false);
    ExpectShopLine(seen, kShopLines[n][1], 620, n == 0);
}

// Only inside the shop; shelf 1 passes step 0 and a part step 1, each with the chime; step 2 lasts
// eight seconds whether the player stays or leaves the shop meanwhile (hidden, its step kept), and
// step 3 eight more before the tutorial ends.
TEST_F(ShopTutorial, TheShelfThePartAndTheTimersInAndOutOfTheShop) {
    for (int k = 0; k < 5; ++k) ASSERT_FALSE(Next().Text(kShopLines[0][0])) << "outside the shop";
    InShop(1);
    Seen first = Next();
    ExpectShopStep(first, 0);
    EXPECT_EQ(first.chimes, 1);
    for (int k = 0; k < 5; ++k) ExpectShopStep(Next(), 0);
    at(hud)[v::shelf] = 1;
    Seen browsed = Next();
    ExpectShopStep(browsed, 1);
    EXPECT_EQ(browsed.chimes, 1);
    // The points the hint names are the counter's, as they are now.
    global[g::points][0] = 250;
    EXPECT_TRUE(Next().Text("You have 250 points. Spend them wise."));
    global[g::points][0] = 300;
    Frames(20);
    GivePart();
    Seen bought = Next();
    ExpectShopStep(bought, 2);
    EXPECT_EQ(bought.chimes, 1);

    // Out of the shop: hidden, its step and its timer kept.
    Frames(100);
    InShop(0);
    Seen outside = Next();
    EXPECT_FALSE(outside.Text(kShopLines[2][0]));
    EXPECT_EQ(at(help)[v::next], Value(2));
    EXPECT_EQ(FramesUntil([&] { return at(help)[v::next] == 3; }, 300), 240 - 101) << "step 2's eight seconds from the frame it showed";
    InShop(1);
    Seen back = Next();
    ExpectShopStep(back, 3);
    EXPECT_EQ(back.chimes, 0) << "the timed advance is silent";
    EXPECT_EQ(FramesUntil([&] { return at(help)[v::tutdone] == 1; }, 300), 240);
    for (int k = 0; k < 10; ++k) ASSERT_FALSE(Next().Text(kShopLines[3][0]));
}

// Entering the shop with a part in the inventory and the shelf already on 1: step 0 passes at once
// and step 1 half a second later. Without player 0's instance it hides with its step kept.
TEST_F(ShopTutorial, EnteringWithPartsAndWithoutThePlayer) {
    GivePart();
    at(hud)[v::shelf] = 1;
    InShop(1);
    Seen entered = Next();
    EXPECT_TRUE(entered.Text(kShopLines[0][0]));
    ExpectShopStep(entered, 1);
    EXPECT_EQ(FramesUntil([&] { return at(help)[v::next] == 2; }, 40), 15);
    global[g::player][0] = -4;
    Seen gone = Next();
    EXPECT_FALSE(gone.Text(kShopLines[2][0]));
    EXPECT_EQ(at(help)[v::active], Value(0));
    EXPECT_EQ(at(help)[v::next], Value(2));
}

}  // namespace
}  // namespace tutorials_test
