// The campaign level's result: the medal limits, the counted time against the best, the medal and
// its pop-in, the saved progress files, the leaderboard score, and the panel with its menu page.
#include <sys/stat.h>

#include <cmath>

#include "harness/call_recorder.h"
#include "results_room.h"

namespace results_test {
namespace {

constexpr double kWhite = 16777215;

class LevelResult : public ResultsRoom {
protected:
    void SetUp() override {
        ResultsRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::playercount] = 1;
        global[g::gamemode] = "sp_campaign";
        global[g::current_splevel] = 0;
        global[g::sp_leveltime] = Value::Array();
        for (int i = 0; i < 50; ++i) global[g::sp_leveltime][i] = 0;
        global[g::sp_room] = 0;
        global[g::sp_time_race] = 0;
        global[g::sp_lives] = 3;
        global[g::sp_wrecks] = 0;
        global[g::gold_medals] = 0;
        global[g::silver_medals] = 0;
        global[g::bronze_medals] = 0;
        global[g::playername][0] = "Ann";
        global[g::finished][0] = 1;
        global[g::stars][0] = 0;
    }

    // The local player finishes the level in `time` seconds with `stars` stars and the race end
    // makes the screen. `improves`: the run sets a new best, so a score is submitted.
    Value Finish(double time, int stars, bool improves) {
        global[g::finishtime][0] = time;
        global[g::stars][0] = stars;
        AnnounceIfPending("scr_save_sp_track_json");
        if (improves) AnnounceIfPending("scr_highscores_submit");
        return Make(o::obj_game_summary_sp);
    }

    // Steps frames of the screen, announcing the leaderboard request of Alarm 1 and the leaderboard
    // summary of every frame the panel is drawn while those scripts are not written.
    void StepScreen(int frames) {
        for (int k = 0; k < frames; ++k) {
            if (b::instance_exists(o::obj_game_summary_sp)) {
                Value id = b::instance_find(o::obj_game_summary_sp, 0);
                auto screen = at(id);
                bool showsum = screen[v::showsum] || Value(screen[v::alarm][0]) == 1;
                if (Value(screen[v::alarm][1]) == 1) AnnounceIfPending("scr_highscores_update");
                if (showsum && screen[v::gray] == 1 && !b::instance_exists(o::obj_unlock_menu))
                    AnnounceIfPending("scr_draw_leaderboard_sum");
            }
            game.Step(1);
        }
    }

    static Value Load(const char* file) { return s::scr_load_map_json_secure(file); }
};

TEST_F(LevelResult, MedalTimesCoverEveryLevel) {
    Value caller = Make(o::obj_medal);
    TSL_WITH(caller) { s::scr_medal_times(); }
    struct Case {
        int entry;
        double gold, silver, bronze;
    } cases[] = {{0, 7.85, 8.10, 8.50}, {11, 14.00, 15.00, 16.30}, {24, 1.86, 6.70, 7.90}, {42, 21.82, 32.05, 36.00}};
    for (VarId table : {v::goldtime, v::silvertime, v::bronzetime})
        EXPECT_EQ(Value(at(caller)[table]).Length(), 43) << "no entry past the last level";
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Real(at(caller)[v::goldtime][c.entry]), c.gold) << c.entry;
        EXPECT_DOUBLE_EQ(Real(at(caller)[v::silvertime][c.entry]), c.silver) << c.entry;
        EXPECT_DOUBLE_EQ(Real(at(caller)[v::bronzetime][c.entry]), c.bronze) << c.entry;
    }
    for (int i = 0; i < 43; ++i) {
        EXPECT_LT(Real(at(caller)[v::goldtime][i]), Real(at(caller)[v::silvertime][i])) << i;
        EXPECT_LT(Real(at(caller)[v::silvertime][i]), Real(at(caller)[v::bronzetime][i])) << i;
    }
    // A second call gives the same 43 entries.
    TSL_WITH(caller) { s::scr_medal_times(); }
    EXPECT_EQ(Value(at(caller)[v::goldtime]).Length(), 43);
    EXPECT_DOUBLE_EQ(Real(at(caller)[v::bronzetime][42]), 36.00);
}

// A first completion of level 0, one case a line: the medal, its colour and pop-in, the counters.
TEST_F(LevelResult, FirstCompletionMedals) {
    struct Case {
        const char* what;
        double time;
        int stars;
        int medal;   // 0 gold, 1 silver, 2 bronze, -1 none
        double counted;
    } cases[] = {
        {"gold on the limit", 7.85, 0, 0, 7.85},
        {"silver on the limit", 8.10, 0, 1, 8.10},
        {"bronze on the limit", 8.50, 0, 2, 8.50},
        {"a hundredth over bronze", 8.51, 0, -1, 8.51},
        {"three stars take 15 s", 22.85, 3, 0, 7.85},
    };
    const int sprites[] = {505, 506, 507};
    const GlobalId counters[] = {g::gold_medals, g::silver_medals, g::bronze_medals};
    const VarId flags[] = {v::gold, v::silver, v::bronze};
    const char* texts[] = {"Gold medal", "Silver medal", "Bronze medal"};
    const double colours[] = {Real(Value(global[g::colour])[1]), Real(b::make_colour_rgb(149, 149, 149)),
                              Real(b::make_colour_rgb(152, 116, 54))};
    for (const Case& c : cases) {
        for (int i = 0; i < 50; ++i) global[g::sp_leveltime][i] = 0;
        global[g::sp_room] = 0;
        for (GlobalId counter : counters) global[counter] = 0;
        Value screen = Finish(c.time, c.stars, true);
        auto r = at(screen);
        EXPECT_NEAR(Real(r[v::fintime]), c.counted, 1e-9) << c.what;
        EXPECT_EQ(r[v::prevtime], Value(0)) << c.what;
        EXPECT_NEAR(Real(r[v::timediv]), -c.counted, 1e-9) << c.what;
        EXPECT_EQ(r[v::improved], Value(1)) << c.what;
        EXPECT_NEAR(Real(global[g::sp_leveltime][0]), c.counted, 1e-9) << c.what;
        EXPECT_NEAR(Real(global[g::sp_time_race]), c.counted, 1e-9) << c.what;
        EXPECT_EQ(global[g::sp_room], Value(1)) << c.what << ": the next level opens";
        EXPECT_EQ(r[v::pname], Value("Ann")) << c.what << ": no Steam, the player's name";
        EXPECT_EQ(Value(r[v::alarm][1]), Value(30)) << c.what;
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(r[flags[m]], Value(m == c.medal ? 1 : 0)) << c.what << " flag " << m;
            EXPECT_EQ(global[counters[m]], Value(m == c.medal ? 1 : 0)) << c.what << " counter " << m;
        }
        if (c.medal < 0) {
            EXPECT_EQ(r[v::medal_text], Value("No medal")) << c.what;
            EXPECT_EQ(r[v::medal_col], Value(kWhite)) << c.what;
            EXPECT_EQ(r[v::showsum], Value(1)) << c.what;
            EXPECT_EQ(Value(r[v::alarm][0]), Value(-1)) << c.what;
            EXPECT_EQ(b::instance_number(o::obj_medal), Value(0)) << c.what;
        } else {
            EXPECT_EQ(r[v::medal_text], Value(texts[c.medal])) << c.what;
            EXPECT_EQ(r[v::medal_col], Value(colours[c.medal])) << c.what;
            EXPECT_EQ(r[v::showsum], Value(0)) << c.what;
            EXPECT_EQ(Value(r[v::alarm][0]), Value(90)) << c.what;
            ASSERT_EQ(b::instance_number(o::obj_medal), Value(1)) << c.what;
            Value medal = r[v::medal];
            EXPECT_EQ(at(medal)[v::sprite_index], Value(sprites[c.medal])) << c.what;
            EXPECT_EQ(at(medal)[v::x], Value(-300)) << c.what;
            EXPECT_EQ(at(medal)[v::y], b::display_get_gui_height() / 2) << c.what;
            if (c.medal != 1) EXPECT_EQ(at(medal)[v::col], Value(colours[c.medal])) << c.what;
            else EXPECT_EQ(at(medal)[v::col], Value(kWhite)) << c.what << ": silver keeps the award's own white";
            b::instance_destroy(medal);
        }
        b::instance_destroy(screen);
        EXPECT_EQ(global[g::stars][0], Value(0)) << c.what << ": the screen's end clears the stars";
    }
}

// Against a stored best: a faster run improves it, an equal one (within the tolerance) or a slower
// one does not; the total sums levels 0 to the current one; only the furthest level opens the next.
TEST_F(LevelResult, BestTimes) {
    struct Case {
        const char* what;
        int level;
        double best, time, room;
        // Expected.
        double improved, fintime, timediv, stored, total, roomAfter;
    } cases[] = {
        {"faster", 1, 9.0, 8.0, 1, 1, 8.0, 1.0, 8.0, 13.0, 2},
        {"equal", 1, 9.0, 9.000001, 1, 0, 9.000001, 0.000001, 9.0, 50, 2},
        {"slower", 1, 9.0, 10.5, 1, 0, 10.5, 1.5, 9.0, 50, 2},
        {"faster, an earlier level", 1, 9.0, 8.0, 4, 1, 8.0, 1.0, 8.0, 13.0, 4},
    };
    for (const Case& c : cases) {
        global[g::current_splevel] = c.level;
        global[g::sp_leveltime][0] = 5.0;
        global[g::sp_leveltime][1] = c.best;
        global[g::sp_leveltime][2] = 7.0;   // beyond the current level: not in the total
        global[g::sp_time_race] = 50;
        global[g::sp_room] = c.room;
        Value screen = Finish(c.time, 0, c.improved == 1);
        auto r = at(screen);
        EXPECT_EQ(r[v::improved], Value(c.improved)) << c.what;
        EXPECT_EQ(r[v::prevtime], Value(c.best)) << c.what;
        EXPECT_NEAR(Real(r[v::fintime]), c.fintime, 1e-9) << c.what;
        EXPECT_NEAR(Real(r[v::timediv]), c.timediv, 1e-9) << c.what;
        EXPECT_NEAR(Real(global[g::sp_leveltime][1]), c.stored, 1e-9) << c.what;
        EXPECT_NEAR(Real(global[g::sp_time_race]), c.total, 1e-9) << c.what;
        EXPECT_EQ(global[g::sp_room], Value(c.roomAfter)) << c.what;
        TSL_WITH(o::obj_medal) { b::instance_destroy(); }
        b::instance_destroy(screen);
    }
}

// The progress files after a first completion: the fifteen campaign keys with their values, the
// level times as one list element holding all fifty, empty inventory lists, and the gold count in
// both maps beside the meta statistics.
TEST_F(LevelResult, SavedProgress) {
    global[g::sp_leveltime][3] = 12.5;
    global[g::partsplaced][0] = 4;
    global[g::partsdestroyed][0] = 2;
    global[g::cratescollected][0] = 1;
    global[g::points][0] = 250;
    global[g::carwrecks] = 6;
    global[g::retries] = 2;
    global[g::matcheswon] = 3;
    global[g::generated_bgs] = 9;
    s::qs_list_add(global[g::partslist][0], 5);
    s::qs_list_add(global[g::cat_info][0], 1);
    s::qs_list_add(global[g::part_info][0], 2);
    Finish(7.5, 0, true);
    EXPECT_EQ(s::qs_list_size(global[g::partslist][0]), Value(0)) << "the inventory is emptied";

    Value sp = Load("savegames/sp_save.dat");
    ASSERT_TRUE(s::qs_exists(sp, 1)) << "a whole, signed file";
    struct Key {
        const char* key;
        double value;   // NaN: a list text, checked below
    } keys[] = {
        {"leveltimes", NAN},   {"splevel", 1},        {"timerace", 7.5},      {"live", 3},
        {"goldmedals", 1},     {"silvermedals", 0},   {"bronzemedals", 0},    {"wrecks", 0},
        {"partsplaced", 4},    {"partsdestroyed", 2}, {"cratescollected", 1}, {"partlist", NAN},
        {"catinfo", NAN},      {"partinfo", NAN},     {"pointinfo", 250},
    };
    for (const Key& k : keys) {
        Value value = s::qs_map_find_value(sp, k.key);
        ASSERT_FALSE(is_undefined(value)) << k.key;
        if (!std::isnan(k.value)) {
            EXPECT_NEAR(Real(value), k.value, 1e-9) << k.key;
        }
    }
    Value holder = s::qs_list_create();
    s::qs_list_read(holder, s::qs_map_find_value(sp, "leveltimes"));
    ASSERT_EQ(s::qs_list_size(holder), Value(1)) << "one element: the whole array";
    Value times = s::qs_get(holder, 0);
    ASSERT_EQ(times.Length(), 50);
    EXPECT_NEAR(Real(times[0]), 7.5, 1e-9);
    EXPECT_NEAR(Real(times[3]), 12.5, 1e-9);
    EXPECT_EQ(times[49], Value(0));
    for (const char* list : {"partlist", "catinfo", "partinfo"}) {
        Value read = s::qs_list_create();
        s::qs_list_read(read, s::qs_map_find_value(sp, list));
        EXPECT_EQ(s::qs_list_size(read), Value(0)) << list;
    }

    Value meta = Load("savegames/save.dat");
    ASSERT_TRUE(s::qs_exists(meta, 1));
    struct Meta {
        const char* key;
        double value;
    } metaKeys[] = {{"goldmedals", 1}, {"carwrecks", 6}, {"retries", 2}, {"wins", 3}, {"generated_bgs", 9}};
    for (const Meta& m : metaKeys) EXPECT_EQ(s::qs_map_find_value(meta, m.key), Value(m.value)) << m.key;
    EXPECT_FALSE(is_undefined(s::qs_map_find_value(meta, "lockeditems"))) << "the unlocks stay beside them";
}

// The leaderboard gets the score of a new best only; its failure without Steam is said once and
// the screen is made all the same.
TEST_F(LevelResult, LeaderboardScoreOnANewBestOnly) {
    std::string console = Console([&] { Finish(7.0, 0, true); });
    if (!Pending("scr_highscores_submit")) {
        EXPECT_EQ(Count(console, "Failed to create leaderboard"), 1) << console;
    }
    EXPECT_EQ(b::instance_number(o::obj_game_summary_sp), Value(1));
    EXPECT_EQ(o::obj_game_summary_sp[v::gold], Value(1)) << "Create went on past the score";
    TSL_WITH(o::obj_medal) { b::instance_destroy(); }
    TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
    console = Console([&] { Finish(7.0, 0, false); });
    EXPECT_EQ(Count(console, "leaderboard"), 0) << "an equal time submits nothing: " << console;
}

// Without a medal the panel shows at once; the first completion hides the previous-time row, and
// after one second the result page and the leaderboard request come.
TEST_F(LevelResult, PanelAndPageAfterAFirstCompletion) {
    Value screen = Finish(19.0, 2, true);
    ASSERT_EQ(at(screen)[v::showsum], Value(1));
    CallRecorder sprites({"draw_sprite"});
    StepScreen(1);
    ASSERT_NE(Drawn("stars"), nullptr);
    const DrawCall* finish = Drawn("finish time");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->Arg(1), 320);
    EXPECT_EQ(finish->halign, 2);
    EXPECT_EQ(Drawn("previous time"), nullptr) << "no previous time on a first completion";
    const DrawCall* fin = Drawn(Value(s::string_of_time(Value(at(screen)[v::fintime]))).Text());
    ASSERT_NE(fin, nullptr);
    double l = finish->Arg(0);
    EXPECT_EQ(fin->Arg(0), l + 180);
    EXPECT_EQ(fin->Arg(1), 320);
    // The headline without a medal, the closing line with the praise.
    bool headline = false;
    for (const DrawCall& c : spy->Of("draw_text"))
        if (c.Text(2) == "Nice try Ann" && c.Arg(0) == 960 && c.Arg(1) == 120) headline = true;
    EXPECT_TRUE(headline);
    Value praise = Value("Ann") + Value(at(screen)[v::tx][at(screen)[v::rtx]]);
    const DrawCall* closing = Drawn(praise.Text());
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->Arg(0), l);
    EXPECT_EQ(closing->Arg(1), 680);
    // Two stars 15 pixels apart in the row of the stars.
    std::vector<RecordedCall> stars;
    for (const RecordedCall& c : sprites.Of("draw_sprite"))
        if (c.Arg(0) == 504) stars.push_back(c);
    ASSERT_EQ(stars.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stars[(size_t)i].Arg(2), l + 60 + 15 * i);
        EXPECT_EQ(stars[(size_t)i].Arg(3), 280);
    }

    EXPECT_FALSE(b::instance_exists(o::obj_menu));
    StepScreen(29);
    ASSERT_TRUE(b::instance_exists(o::obj_menu)) << "one second on, the result page";
    EXPECT_TRUE(Same(o::obj_menu[v::mr_current], o::obj_menu[v::mr_gamesum_sp]));
    spy->Clear();
    StepScreen(1);
    EXPECT_NE(Drawn("finish time"), nullptr) << "the panel goes on under the page";
}

// With a previous time the third row shows the old time and the difference, faster in the shop
// colour and slower in the second colour; an equal time is neither, in white with no word.
TEST_F(LevelResult, PreviousTimeRow) {
    enum Tint { kShop, kSecond, kPlain };
    struct Case {
        const char* what;
        double time;
        const char* shown;
        Tint tint;
    } cases[] = {{"faster", 9.0, "0:01.00 faster", kShop},
                 {"equal", 10.0, "0:00.00", kPlain},
                 {"slower", 11.0, "0:01.00 slower", kSecond}};
    for (const Case& c : cases) {
        global[g::sp_leveltime][0] = 10.0;
        Value screen = Finish(c.time, 0, c.tint == kShop);
        ASSERT_EQ(at(screen)[v::showsum], Value(1)) << c.what;
        spy->Clear();
        StepScreen(1);
        const DrawCall* label = Drawn("previous time");
        ASSERT_NE(label, nullptr) << c.what;
        double l = label->Arg(0);
        EXPECT_EQ(label->Arg(1), 360) << c.what;
        const DrawCall* old = Drawn(Value(s::string_of_time(10.0)).Text());
        ASSERT_NE(old, nullptr) << c.what;
        EXPECT_EQ(old->Arg(0), l + 180) << c.what;
        const DrawCall* d = Drawn(c.shown);
        ASSERT_NE(d, nullptr) << c.what << ": " << c.shown;
        EXPECT_EQ(d->Arg(0), l + 210) << c.what;
        EXPECT_EQ(d->halign, 0) << c.what;
        double expected = c.tint == kShop     ? Real(global[g::shopcol])
                          : c.tint == kSecond ? Real(Value(global[g::colour])[2])
                                              : kWhite;
        EXPECT_EQ(d->colour, (uint32_t)expected) << c.what;
        b::instance_destroy(screen);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    }
}

// The difference is that of the two times as the row shows them, each cut to the hundredth as the
// clock's times are: 0:04.83 to 0:05.00 is "0:00.17 slower" (the doubles' own difference is
// 0.16999...), 0:12.28 to 0:10.17 "0:02.11 faster", 0:09.99 to 0:35.75 "0:25.76 slower"; two times
// shown alike, 0:07.41 and 0:07.41, differ by nothing and read in white, whichever run was the
// faster by its thousandths. Faster reads in the shop colour, slower in the second colour.
TEST_F(LevelResult, TheDifferenceIsThatOfTheShownTimes) {
    enum Tint { kShop, kSecond, kPlain };
    struct Case {
        double prev, time;
        const char* shown;
        Tint tint;
    } cases[] = {{4.83, 5.0, "0:00.17 slower", kSecond},
                 {5.0, 4.83, "0:00.17 faster", kShop},
                 {12.288, 10.179, "0:02.11 faster", kShop},
                 {9.991, 35.758, "0:25.76 slower", kSecond},
                 {1.0, 1.29, "0:00.29 slower", kSecond},
                 {7.414, 7.411, "0:00.00", kPlain},
                 {7.411, 7.414, "0:00.00", kPlain},
                 {61.5, 59.49, "0:02.01 faster", kShop}};
    for (const Case& c : cases) {
        global[g::sp_leveltime][0] = c.prev;
        Value screen = Finish(c.time, 0, c.time < c.prev);
        // A medal's time shows its medal first: the panel comes after it.
        for (int k = 0; k < 4 * 30 && !Value(at(screen)[v::showsum]); ++k) StepScreen(1);
        spy->Clear();
        StepScreen(1);
        const DrawCall* d = Drawn(c.shown);
        ASSERT_NE(d, nullptr) << c.shown;
        const double expected = c.tint == kShop     ? Real(global[g::shopcol])
                                : c.tint == kSecond ? Real(Value(global[g::colour])[2])
                                                    : kWhite;
        EXPECT_EQ(d->colour, (uint32_t)expected) << c.prev << " then " << c.time << ": " << c.shown;
        b::instance_destroy(screen);
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    }
}

// The stars row has a figure in every run: the stars drawn, or "0" in the times' column for a run
// without one (the row stood empty); Escape on the page goes back to the map, as Continue does.
TEST_F(LevelResult, TheStarsRowShowsNoStarAsZeroAndEscapeGoesBackToTheMap) {
    Value screen = Finish(19.0, 0, true);
    ASSERT_EQ(at(screen)[v::showsum], Value(1));
    StepScreen(1);
    const DrawCall* finish = Drawn("finish time");
    ASSERT_NE(finish, nullptr);
    const DrawCall* zero = Drawn("0");
    ASSERT_NE(zero, nullptr) << "the stars row's figure";
    EXPECT_EQ((std::vector<double>{zero->Arg(0), zero->Arg(1), (double)zero->halign}),
              (std::vector<double>{finish->Arg(0) + 180, 280, 2}));
    StepScreen(29);
    ASSERT_TRUE(b::instance_exists(o::obj_menu));
    ASSERT_TRUE(Same(o::obj_menu[v::mr_current], o::obj_menu[v::mr_gamesum_sp]));
    game.MouseMove(2, 2);
    game.KeyDown(27);
    StepScreen(1);
    game.KeyUp(27);
    EXPECT_TRUE(game.StepToRoom(41, 10)) << "the map";
}

// A medal is presented first: the page comes after one second, the panel after three.
TEST_F(LevelResult, MedalPhaseHoldsThePanel) {
    Finish(7.0, 0, true);
    StepScreen(1);
    EXPECT_EQ(Drawn("finish time"), nullptr);
    StepScreen(29);
    EXPECT_TRUE(b::instance_exists(o::obj_menu));
    StepScreen(59);
    EXPECT_EQ(Drawn("finish time"), nullptr) << "still the medal's time";
    StepScreen(1);
    EXPECT_EQ(o::obj_game_summary_sp[v::showsum], Value(1));
    EXPECT_NE(Drawn("finish time"), nullptr) << "drawn in the frame of Alarm 0";
    bool headline = false;
    for (const DrawCall& c : spy->Of("draw_text")) headline = headline || c.Text(2) == "Amazing! Ann";
    EXPECT_TRUE(headline);
}

// A folder in the way of the temporary file: the old progress file stays byte for byte, the loss
// is said once, and the screen goes on to its page.
TEST_F(LevelResult, FailedWriteKeepsTheOldFile) {
    files.Write("savegames/save.dat", "old contents#0#");
    ASSERT_EQ(mkdir(files.Path("savegames/save.dat.tmp").c_str(), 0700), 0);
    std::string console = Console([&] { Finish(8.6, 0, true); });
    EXPECT_EQ(files.Read("savegames/save.dat"), "old contents#0#");
    EXPECT_EQ(Count(console, "Failed to write file"), 1) << console;
    EXPECT_NE(console.find("save.dat"), std::string::npos) << console;
    EXPECT_TRUE(s::qs_exists(Load("savegames/sp_save.dat"), 1)) << "the other file is written";
    StepScreen(30);
    EXPECT_TRUE(b::instance_exists(o::obj_menu));
    rmdir(files.Path("savegames/save.dat.tmp").c_str());
}


// Every control that leaves the result page, pressed once while the medal pops in (one step after
// the page comes up, and again in the last step before the panel): the page stands, on its own
// screen, until the panel with the time and the medal is drawn; pressed once after that, the same
// control takes the player back to the map. The page's own keys wait as its buttons do: the pad's
// third face button and the way back (Escape, the pad's back) as well as Return and the pad's
// accept on CONTINUE.
struct Leave {
    const char* what;
    bool pad;
    int code;   // a key, or for a pad the global naming its button (0: the third face button)
};

void PrintTo(const Leave& l, std::ostream* os) { *os << l.what; }

const Leave kLeaves[] = {
    {"Return", false, 13},
    {"Escape", false, 27},
    {"the pad's accept", true, 1},
    {"the pad's back", true, 2},
    {"the pad's third face button", true, 0},
};

class LevelResultLeft : public LevelResult, public ::testing::WithParamInterface<Leave> {
protected:
    void Press(const Leave& l) {
        if (l.pad) game.PadButton(pad, button, true);
        else game.KeyDown(l.code);
        StepScreen(1);
        if (l.pad) game.PadButton(pad, button, false);
        else game.KeyUp(l.code);
    }
    int pad = -1, button = -1;
};

TEST_P(LevelResultLeft, NotBeforeTheTimeAndTheMedalAreDrawnThenToTheMap) {
    const Leave& l = GetParam();
    game.MouseMove(2, 2);
    if (l.pad) {
        pad = game.AttachController();
        if (pad < 0) GTEST_SKIP() << "no pad could be attached (SDL's virtual pads)";
        StepScreen(3);
        global[g::masterpad] = 0;
        // The pad's face buttons in SDL's order: the first, second and third are 32769 on.
        const double code = l.code == 1 ? Real(global[g::gp_key_a]) : l.code == 2 ? Real(global[g::gp_key_b]) : 32771;
        button = static_cast<int>(code) - 32769;
        ASSERT_TRUE(button >= 0 && button <= 3) << code;
    }
    Value screen = Finish(7.0, 0, true);
    StepScreen(30);
    ASSERT_TRUE(b::instance_exists(o::obj_menu)) << "the result page, under the medal";
    ASSERT_TRUE(Same(o::obj_menu[v::mr_current], o::obj_menu[v::mr_gamesum_sp]));
    ASSERT_EQ(at(screen)[v::showsum], Value(0)) << "the medal still popping in";
    int k = 0;
    for (; k < 90 && !Value(at(screen)[v::showsum]); ++k) {
        const bool lastBefore = Value(at(screen)[v::alarm][0]) == 1;
        if (k == 1 || lastBefore) Press(l);
        else StepScreen(1);
        ASSERT_EQ(game.Global(g::room), Value(kRoom)) << l.what << " left the page " << k << " steps into it";
        ASSERT_TRUE(b::instance_exists(o::obj_game_summary_sp)) << l.what << " took the result away, step " << k;
        ASSERT_TRUE(b::instance_exists(o::obj_menu));
    }
    ASSERT_EQ(at(screen)[v::showsum], Value(1)) << "the panel drawn";
    StepScreen(2);
    EXPECT_EQ(game.Global(g::room), Value(kRoom)) << "the page stands once the panel shows";
    EXPECT_NE(Drawn("finish time"), nullptr);
    Press(l);
    EXPECT_TRUE(game.StepToRoom(41, 10)) << l.what << " once the panel shows: the map";
}

std::string LeaveName(const ::testing::TestParamInfo<Leave>& info) {
    const char* const names[] = {"Return", "Escape", "PadAccept", "PadBack", "PadThirdFace"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(EveryWayOff, LevelResultLeft, ::testing::ValuesIn(kLeaves), LeaveName);

}  // namespace
}  // namespace results_test
