// The shop customiser as a player meets it: walked to from the title menu, its catalogue and
// shelves clicked with the real mouse under the click lock, the shelves' rules of its call bodies,
// saved as a preset through the shop page, applied to the match in progress and left by back.
#include "customiser_fixture.h"

namespace matchsettings_test {
namespace {

// The catalogue's rows are centred at y + 72 × row, its part columns at x + 100 + 72 × part; the
// shelves' slots at x − 340 + 72 × slot. The screen is held at x = 641, on pixels the test window
// reaches.
constexpr double kShopX = 641, kShopY = 240;
double PartX(int part) { return kShopX + 100 + 72 * part; }
double RowY(int row) { return kShopY + 72 * row; }
double SlotX(int slot) { return kShopX - 340 + 72 * slot; }

class ShopCustomiser : public Customiser {
protected:
    // On the shop page with the screen held still at x = 641 from its first steps on; the pointer
    // is put on the screen's point (gx, gy) before the shop is chosen.
    void Open(double gx = 100, double gy = 1041) {
        StartOnTitle();
        if (HasFatalFailure()) return;
        Walk("shop", [&] { PointAt(gx, gy); });
        if (HasFatalFailure()) return;
        AsScreen([](Inst& self) {
            self[v::start] = kShopX;
            self[v::dest] = kShopX;
            self[v::x] = kShopX;
        });
    }
    // Steps until the click lock is over.
    void Unlocked() {
        for (int k = 0; k < 20 && Var(v::canclick) != Value(1); ++k) game.Step(1);
        ASSERT_EQ(Var(v::canclick), Value(1));
    }
    void ClickPart(int c, int p) {
        PointAt(PartX(p), RowY(c));
        Click();
    }
    void ClickSlot(int s, int k) {
        PointAt(SlotX(k), RowY(s));
        Click();
    }
    // A shelf as "category:part:count" items.
    std::string Shelf(int s) const {
        Frame frame("test", nullptr, nullptr);
        Value cats = at(screen)[v::temp_shelfcatlist][s], parts = at(screen)[v::temp_shelfpartlist][s];
        Value counts = at(screen)[v::temp_shelfpartcountlist][s];
        std::string out;
        for (int k = 0; k < s::qs_list_size(cats); ++k) {
            if (k) out += " ";
            out += std::to_string(Value(s::qs_list_find_value(cats, k)).Int()) + ":" +
                   std::to_string(Value(s::qs_list_find_value(parts, k)).Int()) + ":" +
                   std::to_string(Value(s::qs_list_find_value(counts, k)).Int());
        }
        return out;
    }
    Value Stock(int c, int p) const { return Var(v::stock)[c][p]; }
};

TEST_F(ShopCustomiser, ClicksWaitForTheOpeningAndForEachEdit) {
    Open(PartX(3), RowY(0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_shop_settings));
    EXPECT_EQ(Plays(kOpenSound), 1);
    EXPECT_EQ(Var(v::fail), Value(1));
    ASSERT_EQ(Var(v::canclick), Value(0)) << "the walk took longer than the opening lock";
    ForgetSounds();
    Click();
    EXPECT_EQ(Stock(0, 3), Value(0)) << "a click in the opening lock";
    EXPECT_EQ(Shelf(0), "");
    // The lock ends room_speed / 6 steps after the screen opened; its slide counts the steps.
    for (int k = 0; k < 20 && Var(v::canclick) != Value(1); ++k) game.Step(1);
    EXPECT_EQ(Var(v::time), game.Global(g::room_speed) / 6);
    EXPECT_EQ(Plays(kItemSound), 0);

    Click();
    EXPECT_EQ(Shelf(0), "0:3:1");
    EXPECT_EQ(Var(v::fail), Value(0));
    EXPECT_EQ(Var(v::canclick), Value(0));
    Click();
    EXPECT_EQ(Shelf(0), "0:3:1") << "a click within 5 steps of an edit";
    Unlocked();
    Click();
    Unlocked();
    Click();
    EXPECT_EQ(Shelf(0), "0:3:3");
    EXPECT_EQ(Stock(0, 3), Value(3));
    EXPECT_EQ(Plays(kItemSound), 3);
    for (int k = 4; k <= 10; ++k) {
        Unlocked();
        Click();
    }
    EXPECT_EQ(Shelf(0), "0:3:10");
    Unlocked();
    ForgetSounds();
    Click();
    EXPECT_EQ(Stock(0, 3), Value(10)) << "the 11th click";
    EXPECT_EQ(Var(v::canclick), Value(1)) << "the 11th click sent nothing";
    EXPECT_EQ(Plays(kItemSound), 0);

    Value lists[30];
    for (int s = 0; s < 10; ++s) {
        lists[s] = Var(v::temp_shelfcatlist)[s];
        lists[10 + s] = Var(v::temp_shelfpartlist)[s];
        lists[20 + s] = Var(v::temp_shelfpartcountlist)[s];
    }
    PointAway();
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_FALSE(Exists(screen));
    Frame frame("test", nullptr, nullptr);
    for (int k = 0; k < 30; ++k) EXPECT_FALSE(Value(s::qs_exists(lists[k], 2))) << "list " << k << " left alive";
}

// New parts fill shelf 0 up to four slots, then shelf 1; locked parts are not offered; the help
// panel hides the grids but not their clicks; a slot's units go back one a click.
TEST_F(ShopCustomiser, PartsFillTheShelvesInTheOrderOfTheClicks) {
    Open();
    if (HasFatalFailure()) return;
    Unlocked();
    {
        Frame frame("test", nullptr, nullptr);
        for (int p = 0; p < 6; ++p) global[g::part_locked][0][p] = 0;
        global[g::part_locked][1][0] = 1;
        global[g::part_locked][1][1] = 2;
    }
    for (int p : {3, 0, 1, 2, 4, 5}) {
        Unlocked();
        ClickPart(0, p);
    }
    EXPECT_EQ(Shelf(0), "0:3:1 0:0:1 0:1:1 0:2:1");
    EXPECT_EQ(Shelf(1), "0:4:1 0:5:1");
    for (int p : {0, 1}) {
        Unlocked();
        ForgetSounds();
        ClickPart(1, p);
        EXPECT_EQ(Stock(1, p), Value(0)) << "locked part " << p;
        EXPECT_EQ(Value(Var(v::overp)[1][p]), Value(1)) << "a locked part still shows the pointer";
        EXPECT_EQ(Plays(kItemSound), 0);
    }
    AsScreen([](Inst& self) { self[v::help] = 1; });
    Unlocked();
    ClickPart(2, 0);
    EXPECT_EQ(Shelf(1), "0:4:1 0:5:1 2:0:1") << "the steps go on under the help panel";
    AsScreen([](Inst& self) { self[v::help] = 0; });
    Unlocked();
    ClickPart(2, 0);
    Unlocked();
    ClickSlot(1, 2);
    EXPECT_EQ(Shelf(1), "0:4:1 0:5:1 2:0:1");
    EXPECT_EQ(Stock(2, 0), Value(1));
    Unlocked();
    ClickSlot(1, 0);
    EXPECT_EQ(Shelf(1), "0:5:1 2:0:1") << "the slots behind move up";
    EXPECT_EQ(Stock(0, 4), Value(0));
    EXPECT_EQ(Value(Var(v::shopover)[1][0]), Value(1));
}

// The call bodies' rules for the shelves, each case from shelves laid out for it.
TEST_F(ShopCustomiser, TheBodiesKeepEachPartOnOneSlot) {
    Open();
    if (HasFatalFailure()) return;
    struct Item {
        int cat, part, count;
    };
    struct Case {
        const char* what;
        std::vector<std::vector<Item>> shelves;   // shelves 0, 1, ...
        bool everyShelfFull;
        std::vector<double> call;   // (c, p, n) adds, (s, k) takes back
        int shelf;                  // the shelf looked at after the call
        const char* after;
        int cat, part;              // whose stock is looked at
        double stock;
    };
    const std::vector<Item> four = {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}};
    const Case cases[] = {
        {"a part found on shelf 3 is raised there", {{}, {}, {}, {{0, 0, 1}, {0, 1, 1}, {2, 5, 4}}}, false,
         {2, 5, 5}, 3, "0:0:1 0:1:1 2:5:5", 2, 5, 5},
        {"the part found takes no slot of an earlier shelf", {{}, {}, {}, {{0, 0, 1}, {0, 1, 1}, {2, 5, 4}}}, false,
         {2, 5, 5}, 0, "", 2, 5, 5},
        {"a new part goes to the first shelf with room", {four, four, {{3, 0, 2}}}, false, {3, 4, 7}, 2,
         "3:0:2 3:4:7", 3, 4, 7},
        {"a take-back of 3 leaves 2", {{}, {{0, 0, 1}, {2, 7, 3}}}, false, {1, 1}, 1, "0:0:1 2:7:2", 2, 7, 2},
        {"a take-back of 1 at position 0 moves the others up", {{{2, 7, 1}, {0, 0, 1}, {0, 1, 4}}}, false, {0, 0},
         0, "0:0:1 0:1:4", 2, 7, 0},
        // Last: the lines after the table go on from the full shop.
        {"a full shop sets the stock only", {}, true, {4, 2, 3}, 9, "5:0:1 5:1:1 5:2:1 5:3:1", 4, 2, 3},
    };
    for (const Case& c : cases) {
        AsScreen([&](Inst& self) {
            for (int s = 0; s < 10; ++s) {
                std::vector<Item> items = s < (int)c.shelves.size() ? c.shelves[(size_t)s] : std::vector<Item>();
                if (c.everyShelfFull) items = {{5, 0, 1}, {5, 1, 1}, {5, 2, 1}, {5, 3, 1}};
                Value lists[3] = {self[v::temp_shelfcatlist][s], self[v::temp_shelfpartlist][s],
                                  self[v::temp_shelfpartcountlist][s]};
                for (const Value& list : lists) s::qs_list_clear(list);
                for (const Item& item : items) {
                    s::qs_list_add(lists[0], item.cat);
                    s::qs_list_add(lists[1], item.part);
                    s::qs_list_add(lists[2], item.count);
                    self[v::stock][item.cat][item.part] = item.count;
                }
            }
            // The sender's view of an added part: one fewer than it sends.
            if (c.call.size() == 3) {
                self[v::stock][c.cat][c.part] = c.stock - 1;
                s::__lf_obj_shop_customiser_step_(c.call[0], c.call[1], c.call[2]);
            } else {
                s::__lf_obj_shop_customiser_step_1(c.call[0], c.call[1]);
            }
        });
        EXPECT_EQ(Shelf(c.shelf), c.after) << c.what;
        EXPECT_EQ(Stock(c.cat, c.part), Value(c.stock)) << c.what;
        Value lock;
        AsScreen([&](Inst& self) { lock = self[v::alarm][2]; });
        EXPECT_EQ(Var(v::canclick), Value(0)) << c.what;
        EXPECT_EQ(lock, Value(5)) << c.what;
    }
    // Once a take-back frees a slot of the full shop, the part finds it.
    AsScreen([](Inst& self) {
        s::__lf_obj_shop_customiser_step_1(6, 1);
        s::__lf_obj_shop_customiser_step_(4, 2, 4);
    });
    EXPECT_EQ(Shelf(6), "5:0:1 5:2:1 5:3:1 4:2:4");

    // Online, a call whose sender is not the server changes nothing and sounds nothing.
    ForgetSounds();
    Value stocked = Stock(0, 0);
    AsScreen([](Inst&) {
        global[g::g_rpc_net_is_active] = 1;
        global[g::g_rpc_net_server_uid] = 1;
        global[g::g_rpc_sender] = 2;
        s::__lf_obj_shop_customiser_step_(0, 0, 1);
        s::__lf_obj_shop_customiser_step_1(6, 3);
        global[g::g_rpc_net_is_active] = 0;
    });
    EXPECT_EQ(Shelf(6), "5:0:1 5:2:1 5:3:1 4:2:4");
    EXPECT_EQ(Stock(0, 0), stocked);
    EXPECT_EQ(Plays(kItemSound), 0);
}

// Saved through the shop page: a shelf emptied before a filled one leaves its place to it, so the
// preset's shelf count covers every shelf in use.
TEST_F(ShopCustomiser, SavedThroughThePageAndLoadedByName) {
    Open();
    if (HasFatalFailure()) return;
    // Parts 0 to 3 and 7 of row 0 are free from the start.
    for (int p : {0, 1, 2, 3, 7, 7}) {
        Unlocked();
        ClickPart(0, p);
    }
    ASSERT_EQ(Shelf(0), "0:0:1 0:1:1 0:2:1 0:3:1");
    ASSERT_EQ(Shelf(1), "0:7:2");
    for (int k = 0; k < 4; ++k) {
        Unlocked();
        ClickSlot(0, 0);
    }
    ASSERT_EQ(Shelf(0), "");
    SaveAs("myshop");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_FALSE(Exists(screen));
    ASSERT_TRUE(SaveAreaHas("settings/shop/myshop.dat"));
    bool listed = false;
    for (int i = 0; i < HostVar(v::shopsettingscount).Int(); ++i)
        listed = listed || Value(HostVar(v::loc_shopsettingsname)[i]) == Value("myshop");
    EXPECT_TRUE(listed);
    Frame frame("test", nullptr, nullptr);
    Value map = s::scr_load_map_json_secure("settings/shop/myshop.dat");
    ASSERT_TRUE(Value(s::qs_exists(map, 1))) << "the signature holds";
    EXPECT_EQ(s::qs_map_find_value(map, "shelfcount"), Value(1));
    EXPECT_EQ(s::qs_map_find_value(map, "settings_name"), Value("myshop"));
    s::qs_map_destroy(map);
    TSL_WITH(o::obj_menu) { s::scr_load_shop_settings_json("myshop"); }
    EXPECT_EQ(global[g::shelfcount], Value(1));
    EXPECT_EQ(Entries(global[g::shelfcatlist][0]), "0");
    EXPECT_EQ(Entries(global[g::shelfpartlist][0]), "7");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][0]), "2");
}

// Left by back with the help panel shown, the shop gives the menu its controls back: the crate page
// opened next shows its rules and its name field, not only its back item.
TEST_F(ShopCustomiser, LeftWithTheHelpShownTheCratePageIsWhole) {
    Open();
    if (HasFatalFailure()) return;
    game.Step(21);
    PointAt(1860, 60);
    Click();
    ASSERT_EQ(Var(v::help), Value(1));
    ASSERT_EQ(HostVar(v::hide), Value(1));
    PointAway();
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_EQ(HostVar(v::hide), Value(0));
    ChooseByKeys(ItemIndex("button", "crates"));
    ASSERT_TRUE(Shows(v::mr_crate_settings));
    EXPECT_GE(ItemIndex("free scroller"), 0) << "the crate rules are shown";
}

// Applied to the match in progress by whoever performs Alarm 1: the shelves in use become the
// match's, with the stock copy the next level restocks from.
TEST_F(ShopCustomiser, AppliedToTheMatchInProgress) {
    Open();
    if (HasFatalFailure()) return;
    Value creator;
    {
        Frame frame("test", nullptr, nullptr);
        // An object without events of its own stands in for the screen that would host the customiser.
        creator = b::instance_create_depth(0, 0, 0, o::obj_nocpsave);
        at(creator)[v::closing] = 1;
    }
    AsScreen([&](Inst& self) {
        self[v::creator] = creator;
        s::__lf_obj_shop_customiser_step_(3, 2, 4);
        for (int p = 0; p < 4; ++p) s::__lf_obj_shop_customiser_step_(1, p, 1);
        s::__lf_obj_shop_customiser_step_(5, 1, 2);
    });
    game.Step(1);
    ASSERT_EQ(Var(v::fail), Value(0));
    AsScreen([](Inst&) { b::event_perform(k::ev_alarm, 1); });
    EXPECT_FALSE(Exists(screen));
    Frame frame("test", nullptr, nullptr);
    EXPECT_EQ(global[g::shelfcount], Value(2));
    EXPECT_EQ(Entries(global[g::shelfcatlist][0]), "3 1 1 1");
    EXPECT_EQ(Entries(global[g::shelfpartlist][0]), "2 0 1 2");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][0]), "4 1 1 1");
    EXPECT_EQ(Entries(global[g::shelfcatlist][1]), "1 5");
    EXPECT_EQ(Entries(global[g::shelfpartcountlist][1]), "1 2");
    EXPECT_EQ(Entries(global[g::shelfpartcount_copylist][1]), "1 2");
    EXPECT_EQ(at(creator)[v::custom], Value(1));
    EXPECT_EQ(at(creator)[v::closing], Value(0));
    EXPECT_EQ(at(creator)[v::alarm][1], Value(2));
    b::instance_destroy(creator);
}

}  // namespace
}  // namespace matchsettings_test
