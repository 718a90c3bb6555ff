// The hot-seat HUD: the turn prompt for the builder and what the start press arms, the message
// after the race order changed, and each player's build-time row, held against the boxed-text,
// outlined-text, prompt, rectangle and sprite routines called alone.
#include <string>

#include "hud_draw_room.h"
#include "tank_language.h"

namespace hud_test {
namespace {

using Rows = std::vector<hud_tank_test::Language::Row>;

constexpr double kBarFrame = 459;
// The count of an alarm that is not running. The tests both set it, to stop a timer, and expect
// it, to show that nothing was armed.
constexpr double kIdle = -1;

// Starts each test in a paused build phase with player 1 as the builder and no reorder message,
// the state in which the turn prompt shows. A test then changes only what it is about.
class HotSeat : public HudDrawRoom {
protected:
    void SetUp() override {
        HudDrawRoom::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would run on a room that was not set up.
        if (HasFatalFailure()) return;
        Helicopters(3);
        global[g::gamemode] = "hotseat";
        global[g::playername] = Value::Array("Ann", "Bartholomew", "Cy");
        global[g::points] = Value::Array(120, 45, 0);
        global[g::pause] = 1;
        at(control)[v::build] = 1;
        at(control)[v::race] = 0;
        at(control)[v::ffa_pl] = 1;
        at(control)[v::ordering] = 0;
        startKey = Value(global[g::kb_key_start1]).Int();
    }
    // The key is let go here too, so that a test ending early cannot leave it held, and the mode
    // and pause are put back before the base takes the room down.
    void TearDown() override {
        game.KeyUp(startKey);
        global[g::gamemode] = "farfaraway";
        global[g::pause] = 0;
        HudDrawRoom::TearDown();
    }
    // Returns the bytes of what one call draws. The call is more than a drawing: with the start
    // key pressed and alarm 4 idle it also sets the alarms, so a second call can give another
    // result.
    std::vector<uint8_t> TurnStart() { return AsControl([] { s::scr_gui_hs(kCentreX, kCentreY); }); }
    static Value Alarm(const Value& id, int n) { return at(id)[v::alarm][n]; }
    static void SetAlarm(const Value& id, int n, double count) { at(id)[v::alarm][n] = count; }

    // The prompt for builder p: the name with "ready?" boxed above, "press" and the start key
    // below, the key placed by the width of p's own prompt.
    std::vector<uint8_t> ExpectedPrompt(int p, const std::string& ready, const std::string& press) {
        // The comparison is byte for byte, so these calls must keep the order and arguments of the
        // drawing under test. Text and key share one anchor, half the key's width left of the
        // centre: a width of 60 puts both 30 to the left.
        return Records([&] {
            b::draw_set_colour(kWhite);
            Value name = Value(global[g::playername][p]);
            s::draw_text_boxed_large_ext(kCentreX, kCentreY - 48, 0, name + " " + ready.c_str(), kWhite, 0, 0);
            Value gp = global[g::gp_key_start1], kb = global[g::kb_key_start1];
            Value kw = s::key_width(gp, kb, p, 3);
            s::draw_text_outline_ext_a(Value(kCentreX) - kw / 2, kCentreY + 48, press.c_str(), 3, kWhite, 1);
            s::draw_key(Value(kCentreX) - kw / 2, kCentreY + 48, gp, kb, press.c_str(), p, 3, 0);
        });
    }
    std::vector<uint8_t> ExpectedReorder(const std::string& text) {
        return Records([&] { s::draw_text_outline_ext_a(kCentreX, 880, text.c_str(), 3, kWhite, 1); });
    }
    int startKey = 0;
};

TEST_F(HotSeat, TheTurnPromptNamesTheBuilderOnTheirDevice) {
    const Rows japanese = {{"press", "押して"}, {"ready", "準備はいい?"}};
    struct Case {
        const char* what;
        int builder;
        double device;   // the builder's playerpad
        Rows rows;
        const char* ready;
        const char* press;   // as drawn, with its blank
        const char* unblanked;
    };
    const Case cases[] = {
        {"a keyboard builder", 1, 69, {}, "ready?", "press ", "press"},
        {"a gamepad builder: the glyph's width places the prompt", 2, 0, {}, "ready?", "press ", "press"},
        {"Japanese keeps the blank after \"press\"", 0, 69, japanese, "準備はいい?", "押して ", "押して"},
    };
    for (const Case& c : cases) {
        // Made anew inside the loop, so that each case has its own rows and the Japanese words do
        // not reach the others.
        hud_tank_test::Language language("controldrawgui", c.rows);
        at(control)[v::ffa_pl] = c.builder;
        global[g::playerpad][c.builder] = c.device;
        std::vector<uint8_t> prompt = TurnStart();
        EXPECT_FALSE(prompt.empty()) << c.what;
        EXPECT_TRUE(prompt == ExpectedPrompt(c.builder, c.ready, c.press)) << c.what << ": " << prompt.size();
        // The same prompt without the trailing blank must differ; otherwise the check above would
        // pass even if the blank were lost.
        EXPECT_FALSE(prompt == ExpectedPrompt(c.builder, c.ready, c.unblanked)) << c.what << ": the blank shows";
        EXPECT_EQ(Alarm(control, 4), Value(kIdle)) << c.what << ": no press, no delay";
        global[g::playerpad][c.builder] = 69;
    }
}

TEST_F(HotSeat, NoPromptOutsideAPausedBuildOrOnceTheDelayRuns) {
    hud_tank_test::Language language("controldrawgui", {});
    struct Case {
        const char* what;
        double pause, build, delay;
    };
    // Each row breaks just one of the three conditions for the prompt: paused, in a build phase,
    // alarm 4 idle.
    const Case cases[] = {
        {"not paused", 0, 1, kIdle},
        {"a race", 1, 0, kIdle},
        {"the start delay running", 1, 1, 50},
    };
    for (const Case& c : cases) {
        global[g::pause] = c.pause;
        at(control)[v::build] = c.build;
        SetAlarm(control, 4, c.delay);
        EXPECT_TRUE(TurnStart().empty()) << c.what;
        // The reorder message shows whatever the phase.
        at(control)[v::ordering] = 1;
        std::vector<uint8_t> shown = TurnStart();
        // Equality with the message alone also shows that no prompt was drawn beside it.
        EXPECT_TRUE(shown == ExpectedReorder("start positions reorganized")) << c.what;
        at(control)[v::ordering] = 0;
        // No step runs between setting and reading the alarm, so 50 must still be 50 and idle
        // still idle.
        EXPECT_EQ(Alarm(control, 4), Value(c.delay)) << c.what;
    }
}

TEST_F(HotSeat, TheReorderMessageOverThePrompt) {
    hud_tank_test::Language language("controldrawgui", {{"reorder_hs", "neue Startreihenfolge"}});
    at(control)[v::ordering] = 1;
    SetAlarm(control, 4, kIdle);
    std::vector<uint8_t> both = TurnStart();
    std::vector<uint8_t> expected = ExpectedReorder("neue Startreihenfolge");
    std::vector<uint8_t> prompt = ExpectedPrompt(1, "ready?", "press ");
    // The message's bytes come first and the prompt's follow, so the test fixes the drawing order
    // as well as the content.
    expected.insert(expected.end(), prompt.begin(), prompt.end());
    EXPECT_TRUE(both == expected) << both.size() << " and " << expected.size();
}

// Player 0's start press (held over a step, as the action layer reads it) starts the delay of
// three seconds and arms the turn clock and the crates to start with its end and the shop a
// second later; timers already running keep their counts.
TEST_F(HotSeat, TheStartPressArmsTheTurn) {
    hud_tank_test::Language language("controldrawgui", {});
    struct Case {
        const char* what;
        bool press;
        int spawners;
        double delay, crates, clock, firstShop;   // before the call
        double delayAfter, cratesAfter, clockAfter, shopAfter;
    };
    // The counts are in steps, 30 to the second: 90 is the three seconds' delay and 120 the shop's
    // extra second.
    const Case cases[] = {
        {"everything idle", true, 2, kIdle, kIdle, kIdle, kIdle, 90, 90, 90, 120},
        {"no press", false, 2, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle},
        {"the crates already due", true, 1, kIdle, 12, kIdle, kIdle, 90, 12, 90, 120},
        {"the turn clock already running", true, 1, kIdle, kIdle, 7, kIdle, 90, 90, 7, 120},
        {"the first shop already due: no shop is set", true, 2, kIdle, kIdle, kIdle, 40, 90, 90, 90, kIdle},
        {"no shop spawner", true, 0, kIdle, kIdle, kIdle, kIdle, 90, 90, 90, kIdle},
        {"the delay already running: a press changes nothing", true, 1, 50, kIdle, kIdle, kIdle, 50, kIdle, kIdle,
         kIdle},
    };
    for (const Case& c : cases) {
        // Clears the spawners of the case before, so that c.spawners is the whole number of them,
        // zero included.
        TSL_WITH(o::obj_shop_spawner) { b::instance_destroy(); }
        std::vector<Value> spawners;
        for (int i = 0; i < c.spawners; ++i)
            spawners.push_back(b::instance_create_layer(800 + 400 * i, 400, "instances", o::obj_shop_spawner));
        if (c.press) game.KeyDown(startKey);
        // The step lets the press be read. It has to come before the alarms are set, since a step
        // counts running alarms down and the 12 of the crates would no longer be 12.
        game.Step(1);
        SetAlarm(control, 4, c.delay);
        SetAlarm(control, 5, c.crates);
        SetAlarm(control, 2, c.clock);
        for (const Value& spawner : spawners) SetAlarm(spawner, 0, kIdle);
        if (!spawners.empty()) SetAlarm(spawners[0], 0, c.firstShop);
        TurnStart();
        game.KeyUp(startKey);
        EXPECT_EQ(Alarm(control, 4), Value(c.delayAfter)) << c.what;
        EXPECT_EQ(Alarm(control, 5), Value(c.cratesAfter)) << c.what;
        EXPECT_EQ(Alarm(control, 2), Value(c.clockAfter)) << c.what;
        for (size_t i = 0; i < spawners.size(); ++i) {
            // The first spawner keeps a count it already had. With 40 on it, spawner 0 expects 40
            // and spawner 1 stays idle, as one shop already due stops the others from being set.
            double expected = i == 0 && c.firstShop != kIdle ? c.firstShop : c.shopAfter;
            EXPECT_EQ(Alarm(spawners[i], 0), Value(expected)) << c.what << ": spawner " << i;
        }
        // From the press on the prompt is gone.
        if (c.delayAfter != kIdle) {
            EXPECT_TRUE(TurnStart().empty()) << c.what;
        }
        // Stops the controller's timers before the step, so that none runs on into the next case;
        // the step then lets the key's release be read.
        for (int n : {2, 4, 5}) SetAlarm(control, n, kIdle);
        game.Step(1);
    }
}

class BuildTimeRows : public HotSeat {
protected:
    // Runs as player n's panel, because the row takes its frame from that instance's image_index.
    std::vector<uint8_t> Row(int n) {
        return Records([&] { TSL_WITH(Panel(n)) { s::scr_gui_draw_btime_hs(); } });
    }
    // The bar of player n from its box, framed, then the name and points ending left of it.
    std::vector<uint8_t> ExpectedRow(int n, double y1, double x2, double colour, double alpha, double frame) {
        // The font is set first because the widths are measured in it. Each width includes a
        // trailing blank, which makes the gaps: with a = 100 and w = 60 the name starts at 1450
        // and the points at 1550, ending a blank before the bar at 1610.
        return Records([&] {
            Value name = Value(global[g::playername][n]);
            Value points = Value(global[g::points][n]);
            b::draw_set_font(global[g::fnt][global[g::fntid]]);
            Value a = b::string_width(b::string(name) + " ");
            Value w = b::string_width(b::string(points) + " ");
            Value h = b::string_height(b::string(name) + " ");
            b::draw_set_alpha(alpha);
            b::draw_set_colour(colour);
            b::draw_rectangle(1610, y1, x2, y1 + 20, 0);
            b::draw_set_colour(0);
            b::draw_sprite(kBarFrame, frame, 1610, y1);
            b::draw_set_colour(kWhite);
            s::draw_text_outline_ext_a(Value(1610) - a - w, Value(y1 + 20) - h / 2, name, 2, colour, 0, 0, alpha);
            s::draw_text_outline_ext_a(Value(1610) - w, Value(y1 + 20) - h / 2, points, 2, colour, 0, 0, alpha);
            b::draw_set_alpha(1);
        });
    }
};

TEST_F(BuildTimeRows, EachPlayersBarOfTheBudgetLeft) {
    struct Case {
        const char* what;
        int player;
        double budgetLeft, full, place, frame;
        double y1, x2, colour, alpha;
    };
    // The bar is 300 wide at a full budget and rows are 30 apart from 120. With 30 of 90 left at
    // place 2, x2 is 1610 + 300 * 30 / 90 = 1710 and y1 is 120 + 2 * 30 = 180. A full budget of 0
    // must give the empty bar at 1610, not a division by zero.
    const Case cases[] = {
        {"the builder at a full budget, first", 1, 90, 90, 0, 0, 120, 1910, kYellow, 1},
        {"another player at a third, third", 0, 30, 90, 2, 1, 180, 1710, kGrey, 0.7},
        {"a spent budget: an empty framed bar", 2, 0, 90, 3, 2, 210, 1610, kGrey, 0.7},
        {"the builder with a spent budget", 1, 0, 90, 1, 0, 150, 1610, kYellow, 1},
        {"a match without a budget shows an empty bar", 0, 30, 0, 0, 0, 120, 1610, kGrey, 0.7},
    };
    for (const Case& c : cases) {
        global[g::player_btime][c.player] = c.budgetLeft;
        global[g::maxbuildtime] = c.full;
        global[g::startposition][c.player] = c.place;
        at(Panel(c.player))[v::image_index] = c.frame;
        std::vector<uint8_t> row = Row(c.player);
        EXPECT_FALSE(row.empty()) << c.what;
        EXPECT_TRUE(row == ExpectedRow(c.player, c.y1, c.x2, c.colour, c.alpha, c.frame))
            << c.what << ": " << row.size();
        // One place further down must not match, which shows that the comparison notices the row's
        // position.
        EXPECT_FALSE(row == ExpectedRow(c.player, c.y1 + 30, c.x2, c.colour, c.alpha, c.frame)) << c.what;
        // The grey rows draw at 0.7, and an alpha left there would fade whatever is drawn next.
        EXPECT_EQ(CallBuiltin("draw_get_alpha"), Value(1)) << c.what;
    }
}

}  // namespace
}  // namespace hud_test
