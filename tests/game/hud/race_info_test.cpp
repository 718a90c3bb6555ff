// A panel's line of race information: the points and the time that counts (finish, running,
// carried from the checkpoints), in the colour of the player's state, held against the outlined
// text routine called alone with the expected line.
#include <string>

#include "assets/font.h"
#include "hud_draw_room.h"
#include "tank_language.h"

namespace hud_test {
namespace {

class RaceLine : public HudDrawRoom {
protected:
    void SetUp() override {
        HudDrawRoom::SetUp();
        if (HasFatalFailure()) return;
        Helicopters(2);
        panel = Panel(1);
        // Where the panel of the second start position stands.
        at(panel)[v::x] = 480;
        at(panel)[v::y] = 956;
        global[g::gamemode] = "farfaraway";
    }
    void TearDown() override {
        global[g::gamemode] = "farfaraway";
        HudDrawRoom::TearDown();
    }
    void Times(double finish, double running, double carried) {
        global[g::finishtime][1] = finish;
        global[g::temptime][1] = running;
        global[g::checkpointtime][1] = carried;
    }
    std::vector<uint8_t> Line() {
        return Records([&] {
            b::draw_set_alpha(0.3);
            TSL_WITH(panel) { s::scr_gui_raceinfo(); }
            alphaAfter = CallBuiltin("draw_get_alpha").Real();
        });
    }
    std::vector<uint8_t> Expected(const std::string& text, double colour) {
        return Records([&] { s::draw_text_outline_ext_a(620, 1024, text.c_str(), 2, colour, 0); });
    }
    Value panel = -4;
    double alphaAfter = 0;
};

TEST_F(RaceLine, TheTimeThatCountsAndTheColour) {
    hud_tank_test::Language language("guiraceinfo", {});
    struct Case {
        const char* what;
        const char* mode;
        bool instance;
        double points, finish, running, carried;
        const char* text;
        double colour;
    };
    const Case cases[] = {
        {"before the first checkpoint", "farfaraway", true, 120, 0, 0, 0, "120 - time0", kYellow},
        {"the running time", "farfaraway", true, 45, 0, 12.5, 4, "45 - time12.50", kYellow},
        {"carried from the checkpoints", "farfaraway", true, 0, 0, 0, 31.25, "0 - time31.25", kYellow},
        {"the finish time stops the running one", "farfaraway", true, 9999, 61, 75.5, 30, "9999 - time61", kYellow},
        {"negative times count as not set", "alltogether", true, 9, -1, -2, 7.126, "9 - time7.13", kYellow},
        {"no player instance: grey", "farfaraway", false, 45, 0, 0, 0, "45 - time0", kGrey},
        {"campaign below the target", "sp_campaign", true, 149, 0, 20, 0, "149 - time20", kYellow},
        {"campaign at the target, without an instance", "sp_campaign", false, 150, 0, 20, 0, "150 - time20", kGreen},
        {"campaign far below, without an instance", "sp_campaign", false, 0, 0, 0, 0, "0 - time0", kYellow},
    };
    Value heli = global[g::player][1];
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        global[g::player][1] = c.instance ? heli : Value(-4);
        global[g::points][1] = c.points;
        Times(c.finish, c.running, c.carried);
        std::vector<uint8_t> line = Line();
        EXPECT_FALSE(line.empty()) << c.what;
        EXPECT_TRUE(line == Expected(c.text, c.colour)) << c.what << ": " << line.size() << " bytes";
        EXPECT_EQ(alphaAfter, 1) << c.what;
    }
    global[g::player][1] = heli;
    // The records tell the colours apart.
    global[g::points][1] = 45;
    Times(0, 0, 0);
    EXPECT_FALSE(Line() == Expected("45 - time0", kGrey));
}

// While the race clock runs, a player on the track who is not through shows the time he carries
// and the clock: the reading of his last checkpoint, taken in the race before a build round, stood
// on the line all through the next race. In an all-together race that is every player not done;
// in the turn races and the hot seat only the driver in turn, until his turn is over.
TEST_F(RaceLine, APlayerOnTheTrackShowsTheRunningTime) {
    hud_tank_test::Language language("guiraceinfo", {});
    Value control = b::instance_find(o::obj_control, 0);
    ASSERT_TRUE(static_cast<bool>(b::instance_exists(control)));
    auto c0 = at(control);
    const Value race = c0[v::race], timing = global[g::timing], turn = c0[v::ffa_pl], over = c0[v::timeset];
    struct Case {
        const char* what;
        const char* mode;
        int race, timing;     // the controller's race flag, the clock
        int turn, over;       // the driver in turn, his turn over
        int finished, done;   // the player's state
        double finish, reading, carried;
        const char* text;
    };
    // The panel's player is 1; the clock stands at 1:05.20 in every case.
    const Case cases[] = {
        {"together: a reading of the race before", "alltogether", 1, 1, 0, 0, 0, 0, 0, 23.45, 23.45, "7 - time88.65"},
        {"together: racing from the start", "alltogether", 1, 1, 0, 0, 0, 0, 0, 0, 0, "7 - time65.20"},
        {"together: through", "alltogether", 1, 1, 0, 0, 1, 1, 70.5, 70.5, 5, "7 - time70.50"},
        {"together: done, not through", "alltogether", 1, 1, 0, 0, 0, 1, 0, 30, 30, "7 - time30"},
        {"together: the build round", "alltogether", 0, 0, 0, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"together: the count-down", "alltogether", 1, 0, 0, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"turns: the driver, a reading before", "farfaraway", 1, 1, 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time88.65"},
        {"turns: the driver from the start", "farfaraway", 1, 1, 1, 0, 0, 0, 0, 0, 0, "7 - time65.20"},
        {"turns: a waiting player", "farfaraway", 1, 1, 0, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"turns: the driver before his start", "farfaraway", 1, 0, 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"turns: the driver's time is up", "farfaraway", 1, 1, 1, 1, 0, 0, 0, 40, 40, "7 - time40"},
        {"turns: the driver through", "farfaraway", 1, 1, 1, 1, 1, 1, 70.5, 70.5, 70.5, "7 - time70.50"},
        {"turns: the build round's crates", "farfaraway", 0, 1, 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"hot seat: the driver, a reading before", "hotseat", 1, 1, 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time88.65"},
        {"hot seat: a waiting player", "hotseat", 1, 1, 0, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"hot seat: the driver's turn is over", "hotseat", 1, 1, 1, 1, 0, 0, 0, 40, 40, "7 - time40"},
        {"hot seat: a build turn's crates", "hotseat", 0, 1, 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
        {"the campaign: its reading", "sp_campaign", 1, 1, 1, 0, 0, 0, 0, 23.45, 23.45, "7 - time23.45"},
    };
    for (const Case& c : cases) {
        global[g::gamemode] = c.mode;
        auto ctl = at(control);
        ctl[v::race] = c.race;
        global[g::timing] = c.timing;
        ctl[v::ffa_pl] = c.turn;
        ctl[v::timeset] = c.over;
        ctl[v::mins] = 1;
        ctl[v::secs] = 5;
        ctl[v::msecs] = 20;
        global[g::finished][1] = c.finished;
        global[g::time_check][1] = c.done;
        global[g::points][1] = 7;
        Times(c.finish, c.reading, c.carried);
        EXPECT_TRUE(Line() == Expected(c.text, kYellow)) << c.what;
    }
    auto ctl = at(control);
    ctl[v::race] = race;
    global[g::timing] = timing;
    ctl[v::ffa_pl] = turn;
    ctl[v::timeset] = over;
    ctl[v::mins] = 0;
    ctl[v::secs] = 0;
    ctl[v::msecs] = 0;
    global[g::finished][1] = 0;
    global[g::time_check][1] = 0;
}

// A client of a turn race whose player 1 drives on another peer: the calls it gets are the turn's
// start, the start signal, the driver's checkpoint reading and, at time up, what he carries from
// then on. While the turn runs his line shows what he carried into it and the clock; once the time
// is up, the reading; while player 0 drives next, it stands on that.
TEST_F(RaceLine, AClientOfATurnRaceShowsTheRemoteDriversTime) {
    hud_tank_test::Language language("guiraceinfo", {});
    constexpr double kServer = 1, kDriversPeer = 7;
    global[g::g_rpc_net_is_active] = 1;
    global[g::g_rpc_net_is_server] = 0;
    global[g::playeruid][1] = kDriversPeer;
    global[g::startx] = Value::Array(700, 800, 0, 0);
    global[g::starty] = Value::Array(900, 900, 0, 0);
    for (GlobalId a : {g::finished, g::death, g::mycheckpoint, g::racestart, g::playerround})
        global[a] = Value::Array(0, 0, 0, 0);
    // The course's start and the marker of checkpoint 1, where the turn's end looks.
    b::instance_create_layer(600, 1100, "instances", o::obj_start1);
    global[g::checkpoint][1] = b::instance_create_layer(1500, 1000, "instances", o::obj_cp_2);
    global[g::points][1] = 7;
    Times(0, 23.45, 23.45);   // the reading of the race before, carried into this one
    auto clockAt = [&](double mins, double secs, double msecs) {
        at(control)[v::mins] = mins;
        at(control)[v::secs] = secs;
        at(control)[v::msecs] = msecs;
    };
    auto fromPeer = [](double uid) { global[g::g_rpc_sender] = uid; };
    fromPeer(kServer);
    s::__lf_scr_ffa_start_raceround_2(1, 800, 900);
    ASSERT_EQ(at(control)[v::ffa_pl], Value(1));
    clockAt(0, 0, 0);
    EXPECT_TRUE(Line() == Expected("7 - time23.45", kYellow)) << "before the start signal";
    s::__lf_scr_check_player_ready_(1);
    ASSERT_EQ(global[g::timing], Value(1));
    clockAt(0, 12, 50);
    EXPECT_TRUE(Line() == Expected("7 - time35.95", kYellow)) << "the turn runs";
    fromPeer(kDriversPeer);
    s::__lf_scr_car_overhead_sync_temptime(1, 40);
    ASSERT_EQ(global[g::temptime][1], Value(40));
    clockAt(1, 5, 20);
    EXPECT_TRUE(Line() == Expected("7 - time88.65", kYellow)) << "past a checkpoint";
    // The server's clock ran out; the driver's peer tells where and with which time he starts next.
    global[g::mycheckpoint][1] = 1;
    at(control)[v::turntime] = 0;
    TSL_WITH(control) { s::scr_switch_rounds_and_turns_ffa_race(); }
    EXPECT_TRUE(Line() == Expected("7 - time40", kYellow)) << "the time up, before the driver's call";
    s::__lf_scr_switch_rounds_and_turns_ffa_race_2(40, 1500, 928);
    ASSERT_EQ(global[g::checkpointtime][1], Value(40));
    EXPECT_TRUE(Line() == Expected("7 - time40", kYellow)) << "the time up";
    fromPeer(kServer);
    s::__lf_scr_ffa_start_raceround_2(0, 700, 900);
    s::__lf_scr_check_player_ready_(0);
    clockAt(0, 30, 0);
    // His car is off the track while another drives: the line is grey.
    EXPECT_TRUE(Line() == Expected("7 - time40", kGrey)) << "player 0 drives";
    global[g::g_rpc_net_is_active] = 0;
}

TEST_F(RaceLine, TheLabelComesFromTheLanguageDocument) {
    hud_tank_test::Language language("guiraceinfo", {{"0", "Zeit "}});
    global[g::points][1] = 30;
    Times(0, 8, 0);
    EXPECT_TRUE(Line() == Expected("30 - Zeit 8", kYellow));
}

// The running clock brings digits the line had not drawn before. In a language whose fonts are
// added at run time each would come onto its font's glyph page in the race frame that first shows
// it; the line's first drawing lays them all down instead, in each of the three fonts of the font
// animation. Once the line has stood before the race in each of them (the animation turns every
// few frames), the lines of the race put no glyph on a page.
TEST_F(RaceLine, TheClocksDigitsAreOnTheGlyphPagesFromTheFirstLine) {
    hud_tank_test::Language language("guiraceinfo", {});
    const Value locfile = global[g::locfile], fntid = global[g::fntid];
    global[g::locfile] = "localization/Russian.ini";
    s::loc_check_font();
    ASSERT_NE(Value(global[g::fnt][0]), Value(0)) << "the Russian fonts are added at run time";
    global[g::points][1] = 7;
    Times(0, 0, 0);
    for (int phase = 0; phase < 3; ++phase) {
        global[g::fntid] = phase;
        EXPECT_FALSE(Line().empty()) << "7 - time0";
    }
    const int64_t before = Font_RasterisedGlyphCount();
    for (int phase = 0; phase < 3; ++phase) {
        global[g::fntid] = phase;
        for (double running : {12.34, 56.78, 90.15, 3.69}) {
            Times(0, running, 0);
            EXPECT_FALSE(Line().empty());
        }
    }
    EXPECT_EQ(Font_RasterisedGlyphCount() - before, 0) << "glyphs put on a page by the race's lines";
    global[g::fntid] = fntid;
    global[g::locfile] = locfile;
    s::loc_check_font();
}

}  // namespace
}  // namespace hud_test
