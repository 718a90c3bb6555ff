// The multiplayer race result: a local race on the frame clock to its result screen, the winner and
// award rules one case a line, the client's hidden screen, and the tank match's result.
#include <fstream>

#include "data/ds_table.h"
#include "data/save_area.h"
#include "results/result_shared.h"
#include "results_room.h"

namespace results_test {
namespace {

class RaceResult : public ResultsRoom {
protected:
    void SetUp() override {
        ResultsRoom::SetUp();
        if (HasFatalFailure()) return;
        const char* names[] = {"Ann", "Bob", "Cid", "Dee"};
        for (int p = 0; p < 4; ++p) {
            global[g::playername][p] = names[p];
            for (GlobalId array : {g::finishtime, g::stars, g::jumps, g::speedtickets, g::trickpts, g::trappts,
                                   g::trapattacks, g::cratescollected, g::partsplaced, g::partsdestroyed,
                                   g::victories, g::kills, g::deaths})
                global[array][p] = 0;
        }
        o::obj_control[v::race] = 0;
    }

    // The scale the winner's car should have on frame f of the pulse (f = 0 the frame of Alarm 1).
    static double PulseAt(int f) {
        int leg = f / 11, t = f % 11;
        double from = leg % 2 == 0 ? 1 : 2, to = 3 - from;
        if (t == 10) return Real(s::scr_ease_in_elastic(9, from, to - from, 10));
        return Real(s::scr_ease_in_elastic(t, from, to - from, 10));
    }

    // The scale player `p`'s car picture was drawn with in the last frame.
    double CarScale(int p) const {
        double scale = -1;
        for (const DrawCall& c : spy->Of("draw_sprite_ext"))
            if (c.Arg(0) == 430 && Value(c.args[7]) == Value(global[g::playercolour][p])) scale = c.Arg(4);
        return scale;
    }
};

// Player 0 finishes 270 steps after the start (9.00 s), player 1 after 372 (12.40 s) with one star:
// player 1 wins on 7.40 s counted, is named at once, and two seconds later the dimmed table pulses
// his car over the result page. The statistics file is written beside the unlocks.
TEST_F(RaceResult, LocalTwoPlayerRace) {
    global[g::stars][1] = 1;
    global[g::carwrecks] = 4;
    global[g::retries] = 1;
    global[g::generated_bgs] = 2;
    global[g::racestart][0] = 1;
    global[g::racestart][1] = 1;
    s::__lf_obj_togethermode_readytimer_alarm0_();
    for (int step = 1; step <= 372; ++step) {
        game.Step(1);
        Value elapsed = (global[g::current_time] - global[g::starttime]) / 1000;
        if (step == 270) global[g::finishtime][0] = elapsed;
        if (step == 372) global[g::finishtime][1] = elapsed;
    }
    EXPECT_DOUBLE_EQ(Real(global[g::finishtime][0]), 9.0);
    EXPECT_DOUBLE_EQ(Real(global[g::finishtime][1]), 12.4);

    Value screen = Make(o::obj_game_summary);
    EXPECT_EQ(at(screen)[v::win], Value(1));
    EXPECT_EQ(at(screen)[v::wehaveawinner], Value(1));
    EXPECT_EQ(global[g::matcheswon], Value(0)) << "a local match counts no online win";
    spy->Clear();
    game.Step(1);
    const DrawCall* headline = Drawn("Bob wins!");
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->Arg(0), 960);
    EXPECT_GE(headline->Arg(1), 50) << "centred on 50, or lower where its font would reach above the screen";
    EXPECT_EQ(headline->colour, (uint32_t)Real(global[g::playercolour][1]));
    EXPECT_EQ(headline->halign, 1);
    EXPECT_EQ(headline->valign, 1);
    EXPECT_EQ(Drawn("finish time"), nullptr) << "only the headline in the first two seconds";

    game.Step(58);
    EXPECT_EQ(at(screen)[v::gray], Value(0));
    EXPECT_FALSE(b::instance_exists(o::obj_menu));
    for (int f = 0; f < 23; ++f) {
        spy->Clear();
        game.Step(1);
        EXPECT_NEAR(CarScale(1), PulseAt(f), 1e-9) << "frame " << f;
        EXPECT_EQ(CarScale(0), 1) << "frame " << f;
    }
    EXPECT_EQ(at(screen)[v::gray], Value(1));
    ASSERT_TRUE(b::instance_exists(o::obj_menu));
    EXPECT_TRUE(Same(o::obj_menu[v::mr_current], o::obj_menu[v::mr_gamesum_mp]));
    bool dimmed = false;
    for (const DrawCall& c : spy->Of("draw_sprite_stretched"))
        dimmed = dimmed || (c.Arg(0) == 493 && c.Arg(4) == 1920 && c.Arg(5) == 1080 && c.alpha == 0.8f);
    EXPECT_TRUE(dimmed);
    // The nine labels, white and right-aligned on the label column, row r at 240 + 40r; the column
    // ends 50 right of the widest of them and "slower".
    const char* const labels[] = {"stars (5 bonus secs)", "finish time",      "total time",
                                  "track parts built",    "track parts destroyed", "crates collected",
                                  "trap attacks",         "points from traps", "points from tricks"};
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    double widest = b::string_width("slower").Real();
    for (const char* label : labels) widest = std::max(widest, b::string_width(label).Real());
    const double labelX = widest + 50;
    for (int row = 1; row <= 9; ++row) {
        const DrawCall* label = Drawn(labels[row - 1]);
        ASSERT_NE(label, nullptr) << labels[row - 1];
        EXPECT_EQ((std::vector<double>{label->Arg(0), label->Arg(1), (double)label->colour, (double)label->halign}),
                  (std::vector<double>{labelX, 240.0 + 40 * row, 16777215, 2}))
            << labels[row - 1];
    }
    // The stars row has a figure in each column: player 1's star, and "0" for player 0, who has
    // none (the row stood empty there).
    std::vector<double> zeros;
    for (const DrawCall& c : spy->Of("draw_text"))
        if (c.Text(2) == "0" && c.Arg(1) == 240 + 40) zeros.push_back(c.Arg(0));
    EXPECT_EQ(zeros, std::vector<double>({labelX + 180}));
    const DrawCall* counted = Drawn(Value(s::string_of_time(7.4)).Text());
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->Arg(0), labelX + 360) << "player 1's column";
    EXPECT_EQ(counted->Arg(1), 240 + 40 * 3);

    Value saved = s::scr_load_map_json_secure("savegames/save.dat");
    ASSERT_TRUE(s::qs_exists(saved, 1));
    struct Key {
        const char* key;
        double value;
    } keys[] = {{"carwrecks", 4}, {"retries", 1}, {"wins", 0}, {"generated_bgs", 2}};
    for (const Key& k : keys) EXPECT_EQ(s::qs_map_find_value(saved, k.key), Value(k.value)) << k.key;
    for (const char* other : {"lockeditems", "lockedcars"})
        EXPECT_FALSE(is_undefined(s::qs_map_find_value(saved, other))) << other;
}

// The winner and the two awards, one case a line.
TEST_F(RaceResult, WinnerAndAwards) {
    struct Case {
        const char* what;
        int players;
        double finish[4], stars[4], jumps[4], tickets[4];
        double win, jumper, flasher;
    } cases[] = {
        {"nobody finished", 2, {0, 0}, {3, 0}, {0, 0}, {0, 0}, -1, -1, -1},
        {"equal counted times", 3, {15, 10, 10}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, -1, -1},
        {"a negative counted time", 2, {3, 1}, {1, 0}, {0, 0}, {0, 0}, 0, -1, -1},
        {"a non-finisher's stars", 2, {0, 20}, {9, 0}, {0, 0}, {0, 0}, 1, -1, -1},
        {"fewest jumps, fewest tickets", 4, {30, 20, 25, 0}, {0, 0, 0, 0}, {3, 0, 2, 5}, {0, 4, 4, 6}, 1, 2, 1},
    };
    for (const Case& c : cases) {
        global[g::playercount] = c.players;
        for (int p = 0; p < c.players; ++p) {
            global[g::finishtime][p] = c.finish[p];
            global[g::stars][p] = c.stars[p];
            global[g::jumps][p] = c.jumps[p];
            global[g::speedtickets][p] = c.tickets[p];
        }
        Value screen = Make(o::obj_game_summary);
        auto r = at(screen);
        EXPECT_EQ(r[v::win], Value(c.win)) << c.what;
        EXPECT_EQ(r[v::wehaveawinner], Value(c.win >= 0 ? 1 : 0)) << c.what;
        EXPECT_EQ(r[v::jumper], Value(c.jumper)) << c.what;
        EXPECT_EQ(r[v::flasher], Value(c.flasher)) << c.what;
        EXPECT_GE(Real(r[v::randomp]), 0) << c.what;
        EXPECT_LT(Real(r[v::randomp]), c.players) << c.what;
        EXPECT_EQ(Value(r[v::tx]).Length(), 11) << c.what;
        EXPECT_EQ(Value(r[v::tx][0]), Value(" needs more coffee.")) << c.what;
        EXPECT_EQ(Value(r[v::alarm][1]), Value(60)) << c.what;
        EXPECT_TRUE(r[v::visible]) << c.what;
        Value queues[3] = {r[v::finishlist], r[v::jumplist], r[v::flashlist]};
        b::instance_destroy(screen);
        for (const Value& q : queues) EXPECT_FALSE(s::qs_exists(q, 6)) << c.what << ": the queues go with the screen";
    }
}

// The award lines end with one mark: a question or an exclamation takes no full stop after it,
// in the game's own texts and in a language document's alike.
TEST_F(RaceResult, AnAwardLineEndsWithOneMark) {
    struct Case {
        const char* what;
        const char* row;    // r7's text in the language document, or null for none
        const char* line;   // the seventh line as the screen shows it
    };
    const Case cases[] = {
        {"the game's own text", nullptr, " Have I seen you before?"},
        {"a translation with both marks", "Kennen wir uns?.", " Kennen wir uns?"},
        {"an exclamation with a stop", "Bis bald!.", " Bis bald!"},
        {"a plain stop kept", "Bis bald.", " Bis bald."},
    };
    Value saved = global[g::loc_ini_file];
    for (const Case& c : cases) {
        global[g::loc_ini_file] = Value();
        if (c.row) {
            std::ofstream(std::string(LoadSave_SaveRoot()) + "award_lang.ini") << "[objgamesum]\nr7=\"" << c.row << "\"\n";
            global[g::loc_ini_file] = s::file_ini_open("award_lang.ini");
        }
        Value lines = results::PraiseTexts();
        if (c.row) s::file_ini_close(global[g::loc_ini_file]);
        EXPECT_EQ(Value(lines[6]), Value(c.line)) << c.what;
        for (int k = 0; k < lines.Length(); ++k) {
            std::string line = Value(lines[k]).Text();
            EXPECT_EQ(line.find("?."), std::string::npos) << c.what << ": " << line;
        }
    }
    global[g::loc_ini_file] = saved;
}

// Nobody finished: the praise headline begins at the middle of the GUI at y 120, the table still
// comes, and no car pulses; the award lines are left out.
TEST_F(RaceResult, PracticeMakesPerfect) {
    Value screen = Make(o::obj_game_summary);
    spy->Clear();
    game.Step(1);
    const DrawCall* fail = Drawn("Practice makes perfect!");
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->Arg(0), 960);
    EXPECT_EQ(fail->Arg(1), 120);
    EXPECT_EQ(fail->halign, 0);
    EXPECT_EQ(fail->colour, (uint32_t)Real(Value(global[g::colour])[1]));
    game.Step(60);
    spy->Clear();
    game.Step(5);
    EXPECT_EQ(at(screen)[v::win], Value(-1));
    EXPECT_EQ(CarScale(0), 1);
    EXPECT_EQ(CarScale(1), 1);
    EXPECT_NE(Drawn("finish time"), nullptr);
    int under = 0;
    for (const std::string& text : Texts()) under += text.find("award") != std::string::npos ||
                                                    text.find("flash light") != std::string::npos;
    EXPECT_EQ(under, 0);
}

// On a client the screen shows the server's winner, awards and praise, the praise naming the
// server's player, also after its own table is shown (its own finish times would make another
// player the winner), whichever comes first: the client's own last race ending, which makes the
// screen hidden and draws nothing until the server's results come, or those results, which the
// screen made after them shows at once.
TEST_F(RaceResult, ClientScreenShowsTheServersResultsWhicheverComesFirst) {
    global[g::g_rpc_net_is_server] = 0;
    global[g::finishtime][0] = 10;
    for (const bool resultsFirst : {false, true}) {
        SCOPED_TRACE(resultsFirst ? "the server's results before the screen" : "the screen before the server's results");
        if (resultsFirst) s::__lf_obj_game_summary_create_(3, -1, -1, 1, 1);
        Value screen = Make(o::obj_game_summary);
        if (!resultsFirst) {
            EXPECT_FALSE(static_cast<bool>(at(screen)[v::visible]));
            spy->Clear();
            game.Step(1);
            EXPECT_EQ(Drawn("Ann wins!"), nullptr);
            s::__lf_obj_game_summary_create_(3, -1, -1, 1, 1);
        }
        EXPECT_TRUE(static_cast<bool>(at(screen)[v::visible]));
        game.Step(2 * 30);
        EXPECT_EQ(at(screen)[v::gray], Value(1)) << "the table is shown";
        spy->Clear();
        game.Step(1);
        EXPECT_NE(Drawn("Bob wins!"), nullptr) << "the server's winner";
        const std::string praise = std::string("Bob") + Value(Value(at(screen)[v::tx])[3]).Text();
        EXPECT_NE(Drawn(praise.c_str()), nullptr) << praise;
        b::instance_destroy(screen);
        b::instance_destroy(o::obj_menu);
        game.Step(1);
    }
    global[g::g_rpc_net_is_server] = 1;
}

// The page keeps its rank queues while it stands and gives them back however it goes: destroyed,
// or taken without its destroy event by the end of its room ("retry level", the menu).
TEST_F(RaceResult, ThePageGivesBackItsQueuesHoweverItGoes) {
    auto queues = [] {
        int n = 0;
        for (int32_t i = 0; i < g_DsPriorities.count; ++i) n += g_DsPriorities.slots[i] != nullptr;
        return n;
    };
    for (bool destroyEvent : {true, false}) {
        SCOPED_TRACE(destroyEvent ? "destroyed" : "gone with its room");
        const int before = queues();
        Value screen = Make(o::obj_game_summary);
        EXPECT_EQ(queues(), before + 3);
        b::instance_destroy(screen, destroyEvent);
        EXPECT_EQ(queues(), before);
    }
}

using TankResult = RaceResult;

TEST_F(TankResult, WinnerHasFiveVictories) {
    struct Case {
        const char* what;
        int players;
        double victories[4];
        double win;
    } cases[] = {
        {"nobody at five", 3, {4, 3, 0}, 0},
        {"two at five: the higher number", 3, {5, 2, 5}, 2},
        {"one at five", 2, {1, 5}, 1},
        {"six is not five", 2, {6, 5}, 1},
    };
    for (const Case& c : cases) {
        global[g::playercount] = c.players;
        for (int p = 0; p < c.players; ++p) global[g::victories][p] = c.victories[p];
        Value screen = Make(o::obj_game_summary_tankgame);
        EXPECT_EQ(at(screen)[v::win], Value(c.win)) << c.what;
        EXPECT_TRUE(at(screen)[v::visible]) << c.what;
        b::instance_destroy(screen);
    }
    global[g::g_rpc_net_is_server] = 0;
    Value client = Make(o::obj_game_summary_tankgame);
    EXPECT_FALSE(static_cast<bool>(at(client)[v::visible]));
    global[g::g_rpc_net_is_server] = 1;
}

// The headline names the winner in his colour; level leaders after the last battle read "A draw!"
// in white, in no player's colour, for the page names nobody's win.
TEST_F(TankResult, TheHeadlineIsTheWinnersColourAndADrawIsWhite) {
    struct Case {
        const char* what;
        int players;
        double victories[4];
        const char* headline;
        int colourOf;   // the player whose colour the headline takes, -1 white
    } cases[] = {
        {"five victories", 2, {2, 5}, "Bob wins!", 1},
        {"the most victories", 3, {4, 1, 3}, "Ann wins!", 0},
        {"two level at the top", 2, {3, 3}, "A draw!", -1},
        {"two of three level at the top", 3, {4, 1, 4}, "A draw!", -1},
        {"nobody won a battle", 4, {0, 0, 0, 0}, "A draw!", -1},
    };
    const double colours[4] = {255, 65280, 16711680, 33023};
    for (int p = 0; p < 4; ++p) global[g::playercolour][p] = colours[p];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::playercount] = c.players;
        for (int p = 0; p < 4; ++p) global[g::victories][p] = p < c.players ? c.victories[p] : 0;
        Value screen = Make(o::obj_game_summary_tankgame);
        spy->Clear();
        game.Step(1);
        const DrawCall* headline = Drawn(c.headline);
        ASSERT_NE(headline, nullptr) << testing::PrintToString(Texts());
        EXPECT_EQ(headline->colour, (uint32_t)(c.colourOf < 0 ? 16777215 : colours[c.colourOf]))
            << "the headline's colour";
        bool named = false;
        for (const std::string& text : Texts()) named = named || text.find("wins!") != std::string::npos;
        EXPECT_EQ(named, c.colourOf >= 0) << "a winner named: " << testing::PrintToString(Texts());
        b::instance_destroy(screen);
        game.Step(1);
    }
}

// The headline at once, the panel and the tank page after two seconds, only the winner's icon
// pulsing.
TEST_F(TankResult, HeadlineThenPanel) {
    global[g::victories][1] = 5;
    global[g::kills][1] = 7;
    Value screen = Make(o::obj_game_summary_tankgame);
    spy->Clear();
    game.Step(1);
    const DrawCall* headline = Drawn("Bob wins!");
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->Arg(0), 960);
    EXPECT_GE(headline->Arg(1), 50) << "centred on 50, or lower where its font would reach above the screen";
    EXPECT_EQ(headline->colour, (uint32_t)Real(global[g::playercolour][1]));
    EXPECT_EQ(Drawn("victories"), nullptr);
    game.Step(59);
    ASSERT_EQ(at(screen)[v::gray], Value(1));
    ASSERT_TRUE(b::instance_exists(o::obj_menu));
    EXPECT_TRUE(Same(o::obj_menu[v::mr_current], o::obj_menu[v::mr_gamesum_tank]));
    spy->Clear();
    game.Step(3);
    const DrawCall* label = Drawn("direct hits");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Arg(1), 240 + 80);
    const DrawCall* kills = Drawn("7");
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->Arg(0), label->Arg(0) + 360);
    std::vector<double> scales;
    for (const DrawCall& c : spy->Of("draw_sprite_ext"))
        if (c.Arg(0) == 431) scales.push_back(c.Arg(4));
    ASSERT_EQ(scales.size(), 6u);
    EXPECT_EQ(scales[4], 1) << "player 0 in the third frame";
    EXPECT_NEAR(scales[5], PulseAt(3), 1e-9) << "player 1 in the third frame";
}

}  // namespace
}  // namespace results_test
