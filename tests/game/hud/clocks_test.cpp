// The build and race clocks and the level title through the controller's interface drawing: the
// seconds left green with the "done" prompt or red and ticking, the prompt's glyphs by device, the
// race time's leading zeros, the pause and the game summary, and the title's size by its length.
#include <algorithm>
#include <string>
#include <vector>

#include "assets/font.h"
#include "banner_room.h"
#include "game/gui/draw_spy.h"
#include "game/gui/drawn_boxes.h"
#include "tank_language.h"

namespace hud_banner_test {
namespace {

using Rows = std::vector<hud_tank_test::Language::Row>;

class Clocks : public BannerRoom {
protected:
    static void Phase(double build, double race, double turntime) {
        auto c = at(Control());
        c[v::build] = build;
        c[v::race] = race;
        c[v::turntime] = turntime;
    }
    static void RaceTime(double mins, double secs, double msecs) {
        auto c = at(Control());
        c[v::mins] = mins;
        c[v::secs] = secs;
        c[v::msecs] = msecs;
    }
};

TEST_F(Clocks, TheBuildClock) {
    const Rows german = {{"done", "fertig? halte"}};
    struct Case {
        const char* what;
        double turntime;
        double devices;
        Rows rows;
        const char* seconds;   // null: nothing drawn
        bool red;
        Glyphs glyphs;
        const char* done;
        bool tick;
    };
    const Case cases[] = {
        {"six seconds: green with the prompt", 6, 0, {}, "6", false, kPad, "done building? hold ", false},
        {"five seconds: red and ticking", 5, 0, {}, "5", true, kPad, nullptr, true},
        {"one second", 1, 2, {}, "1", true, kPad, nullptr, true},
        {"no time left", 0, 0, {}, nullptr, false, kPad, nullptr, false},
        {"below zero", -3, 0, {}, nullptr, false, kPad, nullptr, false},
        {"the keyboard only", 45, 1, {}, "45", false, kKeyboard, "done building? hold ", false},
        {"both kinds of device", 45, 2, {}, "45", false, kBoth, "done building? hold ", false},
        {"no known kind", 45, 3, {}, "45", false, kNoGlyph, "done building? hold ", false},
        {"translated", 120, 0, german, "120", false, kPad, "fertig? halte ", false},
    };
    for (const Case& c : cases) {
        hud_tank_test::Language language("scrcopterdrawinfo", c.rows);
        Phase(1, 0, c.turntime);
        global[g::inputdevice] = c.devices;
        TickVoice tick(1000);
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            if (c.seconds) ExpectedBuildClock(c.seconds, c.red, c.glyphs, c.done ? c.done : "");
        });
        EXPECT_TRUE(screen == expected) << c.what << ": " << screen.size() << " and " << expected.size() << " bytes";
        if (c.seconds) {
            std::vector<uint8_t> recoloured = Alone([&] { ExpectedBuildClock(c.seconds, !c.red, c.glyphs); });
            EXPECT_FALSE(screen == recoloured) << c.what;
        }
        EXPECT_EQ(tick.starts, c.tick ? std::vector<int>{0} : std::vector<int>{}) << c.what;
    }
}

// The "done" prompt and its key sign stand apart: the pad's glyph, drawn about its centre, starts
// right of the prompt's end, as the keyboard's cap, drawn from its left edge, does.
TEST_F(Clocks, TheDonePromptEndsBeforeItsKeySign) {
    hud_tank_test::Language language("scrcopterdrawinfo", {});
    Phase(1, 0, 30);
    const struct {
        const char* what;
        double devices;
        int sprite;   // what the key sign is drawn with: the pad glyphs or the key cap
    } cases[] = {{"a pad", 0, 471}, {"the keyboard", 1, 494}};
    for (const auto& c : cases) {
        global[g::inputdevice] = c.devices;
        gui_test::DrawSpy spy;
        double textEnd = 0;
        AsControl([&] {
            s::scr_gui_build_time();
            // The prompt is centred on its place, which leaves room for the pad's glyph after it.
            Value pad = global[g::gp_key_copterdone], key = global[g::kb_key_copterdone];
            Value place = Value(kGuiW / 2) - (s::key_width(pad, key, -1, 2) + 12) / 2;
            s::draw_set_fnt_size(2, global[g::fntid]);
            textEnd = (place + b::string_width(s::loc("scrcopterdrawinfo", "done", "done building? hold") + " ") / 2).Real();
        });
        double left = -1;
        for (const gui_test::DrawCall& call : spy.calls) {
            if (call.name != "draw_sprite_ext" || call.Arg(0) != c.sprite) continue;
            double half = c.sprite == 471 ? 32 * call.Arg(4) : 0;
            left = call.Arg(2) - half;
        }
        ASSERT_GE(left, 0) << c.what << ": no key sign drawn";
        EXPECT_GE(left, textEnd + 8) << c.what;
    }
}

// Nothing of the build clock while the game is paused, during the start banner or outside a
// build phase.
TEST_F(Clocks, TheBuildClockHidesOutsideTheBuildPhase) {
    hud_tank_test::Language language("scrcopterdrawinfo", {});
    global[g::inputdevice] = 0;
    TickVoice tick(1000);
    struct Case {
        const char* what;
        double build, pause, buildstart;
    };
    const Case cases[] = {
        {"paused", 1, 1, 0},
        {"the start banner", 1, 0, 1},
        {"no build phase", 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (double left : {30.0, 3.0}) {
            Phase(c.build, 0, left);
            global[g::pause] = c.pause;
            at(Control())[v::buildstart] = c.buildstart;
            AsControl([&] {
                std::vector<uint8_t> clock = Alone([] { s::scr_gui_build_time(); });
                EXPECT_TRUE(clock.empty()) << c.what << " with " << left << " seconds left";
            });
        }
    }
    EXPECT_TRUE(tick.starts.empty());
}

// The tick starts again whenever the last one has ended, through the last five seconds.
TEST_F(Clocks, TheBuildClockTicksBackToBack) {
    hud_tank_test::Language language("scrcopterdrawinfo", {});
    Phase(1, 0, 4);
    TickVoice tick(12);
    for (int frame = 0; frame < 30; ++frame) {
        tick.frame = frame;
        Interface();
    }
    EXPECT_EQ(tick.starts, (std::vector<int>{0, 12, 24}));
    EXPECT_TRUE(tick.wellFormed);
}

void ExpectedRaceClock(const char* time, const char* seconds, bool red) {
    s::draw_text_outline_ext(kGuiW - 300, 30, time, 3, kYellow);
    if (seconds) s::draw_text_outline_ext_a(kGuiW - 300, 90, seconds, red ? 4 : 3, red ? kRed : kGreen, 0);
}

TEST_F(Clocks, TheRaceClock) {
    struct Case {
        double mins, secs, msecs, turntime, pause;
        const char* time;
        const char* seconds;
        bool red, tick;
    };
    const Case cases[] = {
        {1, 5, 7, 11, 0, "01:05:07", "11", false, false},
        {12, 30, 45, 10, 0, "012:30:45", "10", true, true},
        {0, 9, 10, 1, 0, "00:09:10", "1", true, true},
        {4, 10, 9, 30, 0, "04:10:09", "30", false, false},
        {0, 0, 0, 0, 0, "00:00:00", nullptr, false, false},
        {3, 59, 99, -1, 0, "03:59:99", nullptr, false, false},
        // Paused: still drawn, silent.
        {2, 10, 5, 7, 1, "02:10:05", "7", true, false},
    };
    for (const Case& c : cases) {
        Phase(0, 1, c.turntime);
        RaceTime(c.mins, c.secs, c.msecs);
        global[g::pause] = c.pause;
        TickVoice tick(1000);
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] { ExpectedRaceClock(c.time, c.seconds, c.red); });
        EXPECT_TRUE(screen == expected) << c.time << ": " << screen.size() << " and " << expected.size() << " bytes";
        if (c.seconds) {
            std::vector<uint8_t> recoloured = Alone([&] { ExpectedRaceClock(c.time, c.seconds, !c.red); });
            EXPECT_FALSE(screen == recoloured) << c.time;
        }
        EXPECT_EQ(tick.starts, c.tick ? std::vector<int>{0} : std::vector<int>{}) << c.time;
    }
}

// The running race clock and the seconds left above ten bring digits they had not drawn before. In a
// language whose fonts are added at run time each would come onto its font's glyph page in the race
// frame that first shows it; the controller's first interface drawing, before the race, lays them
// all down instead, in each of the three fonts of the font animation: the race's frames put no
// glyph on a page. So in a second game in the same process, whose added fonts take the numbers the
// first game's had but come with glyph pages of their own.
TEST_F(Clocks, TheRaceClocksDigitsAreOnTheGlyphPagesBeforeTheRace) {
    for (int played = 0; played < 2; ++played) {
        SCOPED_TRACE(played ? "the second game" : "the first game");
        if (played) {
            // The game ended and another started as the fixture starts its first.
            TearDown();
            game.Finish();
            SetUp();
            if (HasFatalFailure()) return;
        }
        const Value locfile = global[g::locfile], fntid = global[g::fntid];
        global[g::locfile] = "localization/Russian.ini";
        s::loc_check_font();
        ASSERT_NE(Value(global[g::fnt][0]), Value(0)) << "the Russian fonts are added at run time";
        Phase(1, 0, 45);
        (void)Screen();
        const int64_t before = Font_RasterisedGlyphCount();
        struct Reading {
            double mins, secs, msecs, turntime;
        };
        for (int phase = 0; phase < 3; ++phase) {
            global[g::fntid] = phase;
            for (const Reading& r : {Reading{12, 34, 56, 87}, Reading{1, 7, 8, 90}, Reading{0, 59, 9, 23}}) {
                Phase(0, 1, r.turntime);
                RaceTime(r.mins, r.secs, r.msecs);
                EXPECT_FALSE(Screen().empty());
            }
        }
        EXPECT_EQ(Font_RasterisedGlyphCount() - before, 0) << "glyphs put on a page by the race's clocks";
        global[g::fntid] = fntid;
        global[g::locfile] = locfile;
        s::loc_check_font();
    }
}

// The tank battle's clock in the race clock's place without the race time: white down to 11
// seconds, red and ticking from 10, with the round against the match's most under it (under the
// big red digits, lower than under the white ones); it rests while a victory is celebrated.
TEST_F(Clocks, TheTankBattleClock) {
    hud_tank_test::Language language("controldrawgui", {});
    global[g::tankgame] = 1;
    global[g::gameend] = 0;
    global[g::gameroom] = global[g::room];   // the battle in its arena
    struct Case {
        double left, battle;
        const char* seconds;
        const char* round;
        bool red;
    };
    for (const Case& c : {Case{11, 3, "11", "round 3/9", false}, Case{10, 4, "10", "round 4/9", true},
                          Case{9, 5, "9", "round 5/9", true}}) {
        SCOPED_TRACE(c.seconds);
        static double whiteY = 0;
        global[g::tankbattles] = c.battle;
        Phase(0, 1, c.left);
        TickVoice tick(1000);
        std::vector<uint8_t> clock;
        double roundY = -1;
        {
            gui_test::DrawnBoxes drawn;
            AsControl([&] { clock = Alone([] { s::scr_gui_race_time(); }); });
            // The text itself is drawn last, over its rim.
            for (const gui_test::DrawnBox& t : drawn.texts)
                if (t.text.find("round") != std::string::npos) roundY = t.top;
        }
        EXPECT_GE(roundY, 150);
        if (!c.red) whiteY = roundY;
        else EXPECT_GT(roundY, whiteY) << "under the big digits";
        auto expected = [&](const char* seconds, bool red) {
            return Alone([&] {
                s::draw_text_outline_ext_a(kGuiW - 300, roundY, c.round, 2, kGreen, 0);
                s::draw_text_outline_ext_a(kGuiW - 300, 90, seconds, red ? 4 : 3, red ? kRed : kGreen, 0);
            });
        };
        EXPECT_FALSE(clock.empty()) << "the clock shows";
        EXPECT_TRUE(clock == expected(c.seconds, c.red));
        EXPECT_FALSE(clock == expected(c.seconds, !c.red));
        EXPECT_EQ(tick.starts, c.red ? std::vector<int>{0} : std::vector<int>{});
    }
    at(Control())[v::celebrating_victory] = 1;
    std::vector<uint8_t> clock;
    AsControl([&] { clock = Alone([] { s::scr_gui_race_time(); }); });
    EXPECT_TRUE(clock.empty()) << "while the victor is celebrated";
    at(Control())[v::celebrating_victory] = 0;
    global[g::tankgame] = 0;
}

// The battle's seconds and the round's line, read as boxes, stand clear of each other and inside
// the GUI, white or red, at the first round and the last.
TEST_F(Clocks, TheBattleSecondsStandClearOfTheRound) {
    hud_tank_test::Language language("controldrawgui", {});
    global[g::tankgame] = 1;
    global[g::gameend] = 0;
    global[g::gameroom] = global[g::room];
    struct Case {
        double left, battle;
        const char* seconds;
    };
    for (const Case& c : {Case{59, 1, "59"}, Case{11, 2, "11"}, Case{10, 9, "10"}, Case{8, 4, "8"}, Case{1, 9, "1"}}) {
        SCOPED_TRACE(c.seconds);
        global[g::tankbattles] = c.battle;
        Phase(0, 1, c.left);
        TickVoice tick(1000);
        std::vector<gui_test::DrawnBox> texts;
        {
            gui_test::DrawnBoxes drawn;
            AsControl([&] { Alone([] { s::scr_gui_race_time(); }); });
            // Each text with its whole rim.
            texts = drawn.Texts();
        }
        ASSERT_EQ(texts.size(), 2u) << "the seconds and the round";
        EXPECT_FALSE(texts[0].Meets(texts[1], 1)) << texts[0].Name() << " over " << texts[1].Name();
        const gui_test::DrawnBox gui{0, 0, kGuiW, kGuiH};
        for (const gui_test::DrawnBox& t : texts) EXPECT_TRUE(gui.Holds(t)) << t.Name();
    }
    global[g::tankgame] = 0;
}

// The game summary hides the race clock and its seconds; outside a race there is none.
TEST_F(Clocks, TheRaceClockHides) {
    TickVoice tick(1000);
    RaceTime(1, 2, 3);
    Phase(0, 0, 5);
    EXPECT_TRUE(Screen().empty()) << "no race";
    Phase(0, 1, 5);
    Value summary = b::instance_create_depth(0, 0, 0, o::obj_game_summary);
    AsControl([] {
        std::vector<uint8_t> clock = Alone([] { s::scr_gui_race_time(); });
        EXPECT_TRUE(clock.empty()) << "under the game summary";
    });
    EXPECT_TRUE(tick.starts.empty());
    b::instance_destroy(summary);
}

// The title at (X, 300) in yellow, its size stepping down past 10 and past 16 characters, counted
// as characters, not bytes.
TEST_F(Clocks, TheLevelTitle) {
    struct Case {
        const char* name;
        double intro;
        double size;   // 0: nothing drawn
    };
    const Case cases[] = {
        {"Ten Letter", 1, 5},
        {"Eleven char", 1, 4},
        {"Sixteen letters!", 1, 4},
        {"Seventeen letters", 1, 3},
        {"\xc3\x9c" "ber Br\xc3\xbc" "ck", 1, 5},   // ten characters in twelve bytes
        {"Seventeen letters", 0, 0},
        {" ", 1, 0},
    };
    for (const Case& c : cases) {
        at(Control())[v::levelintro] = c.intro;
        at(Control())[v::curlevelname] = c.name;
        std::vector<uint8_t> screen = Screen();
        std::vector<uint8_t> expected = Alone([&] {
            if (c.size > 0) s::draw_text_outline_ext_a(kCentreX, 300, c.name, c.size, kYellow, 1);
        });
        EXPECT_TRUE(screen == expected) << c.name << ": " << screen.size() << " and " << expected.size() << " bytes";
        if (c.size > 0) {
            EXPECT_FALSE(screen.empty()) << c.name;
            std::vector<uint8_t> resized =
                Alone([&] { s::draw_text_outline_ext_a(kCentreX, 300, c.name, c.size - 1, kYellow, 1); });
            EXPECT_FALSE(screen == resized) << c.name;
        }
    }
    // An empty name is no "no name": it is drawn, as nothing, without an error.
    at(Control())[v::curlevelname] = "";
    EXPECT_TRUE(Screen().empty());
}

// The controller's order: title, build clock, the build-start banner and its countdown.
TEST_F(Clocks, TheControllerDrawsInItsOrder) {
    hud_tank_test::Language language("controldrawgui", {});
    at(Control())[v::levelintro] = 1;
    at(Control())[v::curlevelname] = "Ten Letter";
    Phase(1, 0, 30);
    global[g::inputdevice] = 1;
    SetAlarm(5, 45);
    TickVoice tick(1000);
    std::vector<uint8_t> screen = Screen();
    std::vector<uint8_t> expected = Alone([] {
        s::draw_text_outline_ext_a(kCentreX, 300, "Ten Letter", 5, kYellow, 1);
        ExpectedBuildClock("30", false, kKeyboard);
        s::draw_text_outline_ext_a(kCentreX, Value(kGuiH) * 0.27, "waiting for crates", 3, kYellow, 1);
        s::draw_text_outline_ext_a(kCentreX, RefY(), "2", 4, kYellow, 1);
    });
    EXPECT_TRUE(screen == expected) << screen.size() << " and " << expected.size() << " bytes";
}

}  // namespace
}  // namespace hud_banner_test
