// The crate customiser as a player meets it: walked to from the title menu, sliding in, its tiles
// hit by the real mouse, its weights stepped by clicks (and by the call bodies' rules), saved as a
// preset through the crate page and left by the page's back item.
#include <cmath>

#include "customiser_fixture.h"

namespace matchsettings_test {
namespace {

// Rows of the grid hang from y + 72 × row, 64 high; part columns start 100 right of x. The screen
// is put at x = 641 so that its tiles' edges fall on GUI pixels the test window reaches; the points
// aimed at within a tile are one pixel off its centre where the centre is not reached.
constexpr double kX = 641, kY = 300;
double RowCentre(int row) { return kY + 72 * row + 33; }
double Column(int part) { return part < 0 ? kX + 1 : kX + 100 + 72 * part; }

class CrateCustomiser : public Customiser {
protected:
    // On the crate page with the slide-in done and the screen put at x = 641.
    void OpenSettled() {
        StartOnTitle();
        if (HasFatalFailure()) return;
        Walk("crates");
        if (HasFatalFailure()) return;
        game.Step(21);
        ASSERT_EQ(Var(v::time), Value(20));
        ASSERT_EQ(Var(v::y), Value(kY));
        AsScreen([](Inst& self) { self[v::x] = kX; });
        PointAway();
    }
    Value Weight(int c, int p) const { return p < 0 ? Value(Var(v::cat_chance)[c]) : Value(Var(v::part_chance)[c][p]); }
    // The weights back to 0, the help closed, the name confirmed: a case's clean start.
    void Reset() {
        AsScreen([](Inst& self) {
            for (int c = 0; c < 6; ++c) {
                self[v::cat_chance][c] = 0;
                for (int p = 0; p < 30; ++p) self[v::part_chance][c][p] = 0;
            }
            self[v::help] = 0;
        });
        Frame frame("test", nullptr, nullptr);
        o::obj_menu[v::confirmedsavename] = 1;
    }
};

TEST_F(CrateCustomiser, OpenFromTheTitleSlideInAndLeaveByBack) {
    StartOnTitle();
    if (HasFatalFailure()) return;
    Walk("crates");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_crate_settings));
    EXPECT_EQ(Plays(kOpenSound), 1);
    // Every weight 0 and nothing to save, whatever preset the match has.
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(Weight(c, -1), Value(0)) << c;
        for (int p = 0; p < 30; ++p) ASSERT_EQ(Weight(c, p), Value(0)) << c << "," << p;
    }
    EXPECT_EQ(Var(v::fail), Value(1));
    EXPECT_EQ(Var(v::help), Value(0));

    double curve[20];
    {
        Frame frame("test", nullptr, nullptr);
        for (int t = 0; t < 20; ++t) curve[t] = Value(s::scr_ease_in_elastic(t, 1920, 640 - 1920, 20)).Real();
    }
    EXPECT_EQ(Var(v::start), Value(1920));
    EXPECT_EQ(Var(v::dest), Value(640));
    int seen = 0;
    for (int frame = 0; frame < 25; ++frame) {
        int time = Var(v::time).Int();
        double x = Var(v::x).Real();
        if (time == 0) EXPECT_EQ(x, 1920);
        else EXPECT_NEAR(x, curve[time - 1], 1e-3) << "time " << time;
        if (time == 20) ++seen;
        game.Step(1);
    }
    EXPECT_GE(seen, 2) << "x stays once the curve is done";
    EXPECT_NEAR(Var(v::x).Real(), curve[19], 1e-3);
    EXPECT_GT(std::fabs(Var(v::x).Real() - 640), 0.01) << "the curve is never asked for its end";

    Value lists[7];
    lists[0] = Var(v::tempcatlist);
    for (int c = 0; c < 6; ++c) lists[c + 1] = Var(v::temppartlist)[c];
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_FALSE(Exists(screen));
    Frame frame("test", nullptr, nullptr);
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(Value(s::qs_exists(lists[k], 2))) << "list " << k << " left alive";
}

// The tile boxes are open: a pointer on an edge neither hovers nor clicks.
TEST_F(CrateCustomiser, TilesAreHitStrictlyInsideTheirBox) {
    OpenSettled();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        double x, y;
        int cat, part;  // the tile looked at (part -1: the category's own)
        bool inside;
    };
    // Category 0's tile spans 609 to 673 and 300 to 364; part 0 of category 2 spans 709 to 773
    // and 444 to 508.
    const Case cases[] = {
        {"left edge", 609, 330, 0, -1, false},   {"just inside the left", 610, 330, 0, -1, true},
        {"right edge", 673, 330, 0, -1, false},  {"just inside the right", 672, 363, 0, -1, true},
        {"top edge", 642, 300, 0, -1, false},    {"just below the top", 642, 301, 0, -1, true},
        {"bottom edge", 642, 364, 0, -1, false}, {"part's left edge", 709, 471, 2, 0, false},
        {"just inside the part", 711, 445, 2, 0, true}, {"part's bottom edge", 741, 508, 2, 0, false},
    };
    for (const Case& c : cases) {
        Reset();
        // A part reacts only while its category weighs something.
        if (c.part >= 0) AsScreen([&](Inst& self) { self[v::cat_chance][c.cat] = 1; });
        PointAt(c.x, c.y);
        Value hover = c.part < 0 ? Value(Var(v::over)[c.cat]) : Value(Var(v::overp)[c.cat][c.part]);
        EXPECT_EQ(hover, Value(c.inside ? 1 : 0)) << c.what;
        Value before = Weight(c.cat, c.part);
        Click();
        EXPECT_EQ(Weight(c.cat, c.part), before + (c.inside ? 1 : 0)) << c.what;
    }
}

// The weights as clicks step them, on the rules of the screen and of its call bodies.
TEST_F(CrateCustomiser, ClicksStepTheWeights) {
    OpenSettled();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        int part;                 // of category 2; -1: category 2's own tile
        double cat, partWeight;   // set before the first click
        double locked;            // of part 3
        double help, fail;        // set before the first click
        std::vector<double> after;  // the clicked tile's weight after each click
        double part3;             // part 3's weight after the last click
        int sounds;               // of the item sound
        double failAfter, confirmed;
    };
    const Case cases[] = {
        // The fifth click wraps to 0 and clears the category's parts in its own step.
        {"five clicks on a category", -1, 0, 2, 0, 0, 1, {1, 2, 3, 4, 0}, 0, 5, 1, 0},
        {"a part of a category at 0", 3, 0, 0, 0, 0, 1, {0, 0}, 0, 0, 1, 1},
        {"a locked part", 3, 1, 2, 1, 0, 0, {0, 0}, 0, 2, 1, 0},
        {"a part locked twice", 3, 1, 0, 2, 0, 1, {0}, 0, 1, 1, 0},
        {"a part's weight of 7", 3, 1, 7, 0, 0, 0, {3}, 3, 1, 0, 0},
        {"a category's weight of -3", -1, -3, 0, 0, 0, 1, {3}, 0, 1, 1, 0},
        {"the first weighted part", 3, 1, 0, 0, 0, 1, {1, 2}, 2, 2, 0, 0},
        {"help shown", -1, 1, 0, 0, 1, 0, {1}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        Reset();
        ForgetSounds();
        PointAt(Column(c.part), RowCentre(2));
        AsScreen([&](Inst& self) {
            self[v::cat_chance][2] = c.cat;
            // Part 3 keeps a weight only under a weighted category; the part clicked in the
            // five-click case is set after the fourth click.
            if (c.part >= 0) self[v::part_chance][2][3] = c.partWeight;
            self[v::help] = c.help;
            self[v::fail] = c.fail;
            global[g::part_locked][2][3] = c.locked;
        });
        for (size_t k = 0; k < c.after.size(); ++k) {
            if (c.part < 0 && k == 4) AsScreen([&](Inst& self) { self[v::part_chance][2][3] = c.partWeight; });
            game.MouseDown(1);
            game.Step(1);
            EXPECT_EQ(Weight(2, c.part), Value(c.after[k])) << c.what << ", click " << k + 1;
            if (c.part < 0 && k == 4) {
                EXPECT_EQ(Weight(2, 3), Value(0)) << c.what << ": cleared in the wrapping step";
            }
            game.MouseUp(1);
            game.Step(1);
        }
        EXPECT_EQ(Weight(2, 3), Value(c.part3)) << c.what;
        EXPECT_EQ(Plays(kItemSound), c.sounds) << c.what;
        EXPECT_EQ(Var(v::fail), Value(c.failAfter)) << c.what;
        EXPECT_EQ(HostVar(v::confirmedsavename), Value(c.confirmed)) << c.what;
    }
}

// Saved through the crate page: category 2 at 1 with its part 3 at 2, and category 4 at 3 with no
// part, which saving drops.
TEST_F(CrateCustomiser, SavedThroughThePageAndLoadedByName) {
    OpenSettled();
    if (HasFatalFailure()) return;
    auto clicks = [&](int cat, int part, int n) {
        PointAt(Column(part), RowCentre(cat));
        for (int k = 0; k < n; ++k) Click();
    };
    clicks(2, -1, 1);
    clicks(2, 3, 2);
    clicks(4, -1, 3);
    ASSERT_EQ(Var(v::fail), Value(0));
    SaveAs("mine");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_FALSE(Exists(screen));
    ASSERT_TRUE(SaveAreaHas("settings/crates/mine.dat"));
    std::string text = SaveFile("settings/crates/mine.dat");
    ASSERT_GT(text.size(), 42u);
    EXPECT_EQ(text.back(), '#');
    EXPECT_EQ(text[text.size() - 42], '#') << "signed: the JSON, '#', the 40-digit digest, '#'";
    auto listed = [&](const char* name) {
        Value names = HostVar(v::loc_cratesettingsname);
        for (int i = 0; i < HostVar(v::cratesettingscount).Int(); ++i)
            if (Value(names[i]) == Value(name)) return true;
        return false;
    };
    EXPECT_TRUE(listed("mine"));
    {
        Frame frame("test", nullptr, nullptr);
        Value map = s::scr_load_map_json_secure("settings/crates/mine.dat");
        ASSERT_TRUE(Value(s::qs_exists(map, 1))) << "the signature holds";
        EXPECT_EQ(s::qs_map_find_value(map, "name"), Value("mine"));
        s::qs_map_destroy(map);
        TSL_WITH(o::obj_menu) { s::scr_load_crate_settings_json("mine"); }
        EXPECT_EQ(Entries(global[g::cratecat_list]), "2");
        EXPECT_EQ(Entries(global[g::cratepart_list][2]), "3 3");
        EXPECT_EQ(Entries(global[g::cratepart_list][4]), "");
    }

    // A name with a folder in it stays in the crate folder, and the list shows it as typed.
    ChooseByKeys(ItemIndex("button", "crates"));
    screen = game.Get(o::obj_crate_customiser, v::id);
    game.Step(21);
    AsScreen([](Inst& self) { self[v::x] = kX; });
    clicks(2, -1, 1);
    clicks(2, 3, 1);
    SaveAs("a/b");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SaveAreaHas("settings/crates/a_b.dat"));
    EXPECT_FALSE(SaveAreaHas("settings/crates/a"));
    EXPECT_TRUE(listed("a/b"));
}

// Applied to the match in progress by whoever performs Alarm 1: the customised crates become the
// match's and the creator hears that its crates are customised.
TEST_F(CrateCustomiser, AppliedToTheMatchInProgress) {
    OpenSettled();
    if (HasFatalFailure()) return;
    Value creator;
    {
        Frame frame("test", nullptr, nullptr);
        // An object without events of its own stands in for the screen that would host the customiser.
        creator = b::instance_create_depth(0, 0, 0, o::obj_nocpsave);
        at(creator)[v::custom] = 0;
    }
    AsScreen([&](Inst& self) {
        self[v::creator] = creator;
        self[v::cat_chance][1] = 2;
        self[v::part_chance][1][4] = 1;
        self[v::part_chance][1][0] = 3;
        self[v::cat_chance][3] = 4;   // no part: dropped
    });
    game.Step(1);
    ASSERT_EQ(Var(v::fail), Value(0));
    AsScreen([](Inst&) { b::event_perform(k::ev_alarm, 1); });
    EXPECT_FALSE(Exists(screen));
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(Entries(global[g::cratecat_list]), "1 1");
    EXPECT_EQ(Entries(global[g::cratepart_list][1]), "0 0 0 4");
    EXPECT_EQ(Entries(global[g::cratepart_list][3]), "");
    EXPECT_EQ(at(creator)[v::custom], Value(1));
    EXPECT_EQ(at(creator)[v::alarm][1], Value(2));
    b::instance_destroy(creator);
}

}  // namespace
}  // namespace matchsettings_test
