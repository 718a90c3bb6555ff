// Each player's HUD panel on the recording device: a frame of its draw-GUI event against the
// sprites and the outlined-text routine drawn alone at the places, frames, tints and sizes the
// panel should give them, through a four-player build phase, the race after it and the modes'
// variations; the band of player 0's draw-GUI-end event.
#include <string>
#include <vector>

#include "pop_room.h"

namespace hud_test {
namespace {

constexpr double kGrey = 8421504;
constexpr double kRed = 4481510;   // colour[2]: 230, 97, 68
constexpr double kBlack = 0;
constexpr double kPanelY = 956;    // 124 above the foot of the 1080-high GUI

// A frame's draws: the vertices and the texture of each draw, so that two sprites on different
// pages with the same corners still tell apart.
struct Drawing {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> textures;
    bool operator==(const Drawing& o) const { return bytes == o.bytes && textures == o.textures; }
    bool Empty() const { return bytes.empty(); }
};

// Where two frames part: the first differing byte and the sprite-sized quad it falls in.
std::string Apart(const Drawing& a, const Drawing& b) {
    size_t n = std::min(a.bytes.size(), b.bytes.size()), i = 0;
    while (i < n && a.bytes[i] == b.bytes[i]) ++i;
    return std::to_string(a.bytes.size()) + " and " + std::to_string(b.bytes.size()) + " bytes, parting at byte " +
           std::to_string(i) + " (quad " + std::to_string(i / 144) + ")";
}

class PanelDraw : public PopRoom {
protected:
    void SetUp() override {
        PopRoom::SetUp();
        if (HasFatalFailure()) return;
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        Shelves();
    }
    // The game's end saves by mode: the plain party mode's.
    void TearDown() override {
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        PopRoom::TearDown();
    }

    // Four players in their helicopters, their start order `order`, and their panels standing at
    // their places with the slots laid out by one step.
    void Four(const std::vector<int>& order = {2, 0, 3, 1}) {
        for (int p = 0; p < 4; ++p) {
            Join(p, 600 + 400 * p, 600, 2);
            global[g::startposition][p] = order[(size_t)p];
        }
        MakePanels();
        for (int p = 0; p < 4; ++p) {
            auto panel = at(Panel(p));
            panel[v::x] = 480 * order[(size_t)p];
            for (GlobalId list : {g::partslist, g::cat_info, g::part_info}) s::qs_list_clear(global[list][p]);
        }
        Frames(1);
    }

    // Steps with the panels hidden: the frames' own drawing is not what the tests look at.
    void Frames(int n) {
        TSL_WITH(o::obj_player_gui) { target::self[v::visible] = 0; }
        game.Step(n);
        TSL_WITH(o::obj_player_gui) { target::self[v::visible] = 1; }
    }

    // The shelves: shelf 0 holds a ramp 3x3 (value 25), a platform 3x1 (25) and a cloud (25) in
    // stock, all unlocked, and its last place is empty.
    static void Shelves() {
        global[g::shelfcount] = 1;
        for (GlobalId list : {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist}) {
            if (!s::qs_exists(global[list][0], 2)) global[list][0] = s::qs_list_create();
            s::qs_list_clear(global[list][0]);
        }
        Stock(0, 1, 2, 3);
        Stock(1, 0, 2, 1);
        Stock(2, 2, 5, 4);
        for (auto [c, p] : {std::pair{1, 2}, std::pair{0, 2}, std::pair{2, 5}}) {
            global[g::part_locked][c][p] = 0;
            global[g::partvalue][c][p] = 25;
        }
    }
    static void Stock(int place, int cat, int part, double units) {
        s::qs_list_set(global[g::shelfcatlist][0], place, cat);
        s::qs_list_set(global[g::shelfpartlist][0], place, part);
        s::qs_list_set(global[g::shelfpartcountlist][0], place, units);
    }

    Drawing Record(const std::function<void()>& draw) {
        Drawing f;
        Drawn([&] {
            draw();
            GR_Batch_Flush();
            for (const RecordedDraw& d : device->draws) f.textures.push_back(d.texture);
        });
        f.bytes = device->VertexBytes();
        return f;
    }
    Drawing Gui(int p) { return Record([&] { Perform(Panel(p), k::ev_draw, 64); }); }

    // The pieces of a panel, drawn alone. `x`, `y` are the panel's corner.
    static void Sprite(double sprite, double frame, double x, double y, double colour, double alpha) {
        b::draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, colour, alpha);
    }
    static void Head(const Value& panel, double x, double y, double iconSprite, double iconFrame, double colour) {
        Sprite(Value(at(panel)[v::sprite_index]).Real(), Value(at(panel)[v::image_index]).Real(), x, y, kWhite, 0.8);
        Sprite(iconSprite, iconFrame, x + 48, y + 36, colour, 1);
    }
    static void Name(double x, double y, const char* name, double colour) {
        b::draw_set_font(global[g::fnts][global[g::fntid]]);
        s::draw_text_outline_ext_a(x + 130, y + 86, name, 1, colour, 2);
    }
    static void RaceLine(double x, double y, const std::string& text, double colour) {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        s::draw_text_outline_ext_a(x + 140, y + 68, text.c_str(), 2, colour, 0);
        b::draw_set_alpha(1);
    }
    // In the shop: the shelf's arrow and label, and the key that switches between inventory and shelf.
    static void ShopSwitch(const Value& panel, double x, double y) {
        const double img = Value(at(panel)[v::img]).Real(), imgl = Value(at(panel)[v::imgl]).Real();
        Sprite(479, imgl, x + 116, y + 156, kShopBlue, 1);
        Sprite(552, imgl, x + 46, y + 156, kWhite, 1);
        b::draw_set_font(global[g::fnts][0]);
        Sprite(455, img, x + 454, y + 120, kShopBlue, 1);
        s::draw_key(x + 436, y + 120, global[g::gp_key_shopswitch], global[g::kb_key_shopswitch], 0, 0, 2, -1);
    }
    static void HelpLines(const Value& panel) {
        TSL_WITH(panel) {
            s::scr_gui_shop_infotext();
            s::scr_gui_inv_helptext();
        }
    }
};

// The build phase: four local players with 120, 45, 0 and 9999 points and 0, 1, 3 and 4
// parts; every panel at (480 x start position, 956) with its inventory, the shelf row below the
// GUI's foot, and the selection frame on the selected slot.
TEST_F(PanelDraw, AFourPlayerBuildPhase) {
    Four();
    const double points[4] = {120, 45, 0, 9999};
    const char* names[4] = {"Ann", "Bartholomew", "Cy", "Dominique"};
    const char* shortNames[4] = {"Ann", "Bartholo", "Cy", "Dominiqu"};
    const std::vector<std::pair<int, int>> held = {{1, 2}, {0, 1}, {2, 5}, {4, 4}};
    const int counts[4] = {0, 1, 3, 4};
    for (int p = 0; p < 4; ++p) {
        global[g::points][p] = points[p];
        global[g::playername][p] = names[p];
        global[g::playercartype][p] = p;
        for (int i = 0; i < counts[p]; ++i) Give(p, held[(size_t)i].first, held[(size_t)i].second);
        at(Panel(p))[v::selected] = p;
        at(Panel(p))[v::img] = p % 3;
    }
    const int order[4] = {2, 0, 3, 1};
    // cat_spr of categories 0, 1, 2 and 4 by animation frame.
    auto partSprite = [](int cat, int img) {
        const int rows[5][3] = {{508, 509, 510}, {511, 512, 513}, {514, 515, 516}, {517, 518, 519}, {520, 521, 522}};
        return (double)rows[cat][img];
    };
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        Value panel = Panel(p);
        const double x = 480 * order[p], y = kPanelY;
        ASSERT_EQ(at(panel)[v::x], Value(x));
        ASSERT_EQ(at(panel)[v::y], Value(y));
        ASSERT_EQ(at(panel)[v::inventory], Value(1));
        const int img = p % 3;
        const double money = points[p];
        Drawing drawn = Gui(p);
        Drawing expected = Record([&] {
            Head(panel, x, y, 429, p, Value(global[g::playercolour][p]).Real());
            Name(x, y, shortNames[p], kYellow);
            for (int i = 0; i < 4; ++i) {
                Sprite(424, 0, x + 170 + 72 * i, y + 84, kWhite, 0.8);
                if (i < counts[p])
                    Sprite(partSprite(held[(size_t)i].first, img), held[(size_t)i].second, x + 170 + 72 * i, y + 84,
                           kWhite, 1);
            }
            // Shelf: three items at price 50; the fourth place is empty and white.
            const int shelfCats[3] = {1, 0, 2}, shelfParts[3] = {2, 2, 5};
            for (int i = 0; i < 4; ++i) {
                double tint = i == 3 ? kWhite : money >= 50 ? kShopBlue : kRed;
                Sprite(424, 0, x + 170 + 72 * i, y + 156, tint, 1);
                if (i < 3) Sprite(partSprite(shelfCats[i], img), shelfParts[i], x + 170 + 72 * i, y + 156, kWhite, 1);
            }
            Sprite(424, 1, x + 170 + 72 * p, y + 84, kYellow, 1);
            HelpLines(panel);
        });
        EXPECT_FALSE(drawn.Empty());
        EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
        EXPECT_EQ(global[g::playername_short][p], Value(shortNames[p]));
    }
}

// The race after it: each line reads the points, " - ", "time: " and the time (the finish time once
// set), grey for a player whose instance is gone; the inventory and shelf are gone.
TEST_F(PanelDraw, TheRaceLines) {
    Four();
    const double points[4] = {120, 45, 0, 9999};
    for (int p = 0; p < 4; ++p) {
        global[g::points][p] = points[p];
        global[g::playername][p] = (std::string("P") + std::to_string(p)).c_str();
        Give(p, 1, 2);
    }
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    global[g::timing] = 0;   // the race waits for its start signal: no clock adds to the times
    Frames(1);
    global[g::finishtime][1] = 61.5;
    global[g::temptime][1] = 70;
    global[g::temptime][2] = 12;
    b::instance_destroy(global[g::player][3]);
    Frames(1);
    const int order[4] = {2, 0, 3, 1};
    const char* lines[4] = {"120 - time: 0", "45 - time: 61.50", "0 - time: 12", "9999 - time: 0"};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const double x = 480 * order[p], y = kPanelY;
        ASSERT_EQ(at(Panel(p))[v::race], Value(1));
        const double colour = p == 3 ? kGrey : kYellow;
        Drawing drawn = Gui(p);
        Drawing expected = Record([&] {
            Head(Panel(p), x, y, 429, 0, Value(global[g::playercolour][p]).Real());
            Name(x, y, (std::string("P") + std::to_string(p)).c_str(), colour);
            RaceLine(x, y, lines[p], colour);
        });
        EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
    }

    // A build phase in which the player is ready shows the race line in place of the inventory.
    o::obj_control[v::build] = 1;
    o::obj_control[v::race] = 0;
    at(global[g::player][0])[v::iamready] = 1;
    Frames(1);
    ASSERT_EQ(at(Panel(0))[v::inventory], Value(0));
    Drawing drawn = Gui(0);
    Drawing expected = Record([&] {
        Head(Panel(0), 960, kPanelY, 429, 0, Value(global[g::playercolour][0]).Real());
        Name(960, kPanelY, "P0", kYellow);
        RaceLine(960, kPanelY, "120 - time: 0", kYellow);
    });
    EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
}

// While the pause menu is requested, the game is paused or a menu is up, no panel draws; player
// 0's band is drawn all the same, and only player 0's.
TEST_F(PanelDraw, NothingWhilePausedButPlayerZerosBand) {
    Four();
    Drawing band = Record([] { s::scr_rectangle(0, 1080, 1920, 300, 0.6, 0); });
    ASSERT_FALSE(band.Empty());
    struct Case {
        const char* what;
        double quiting, pause;
        ObjectId menu;   // an instance of it is up; obj_player_gui for none
    };
    const Case cases[] = {
        {"the pause menu requested", 1, 0, o::obj_player_gui},
        {"the game paused", 0, 1, o::obj_player_gui},
        {"a menu up", 0, 0, o::obj_menu},
        {"the unlock menu up", 0, 0, o::obj_unlock_menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o::obj_control[v::quiting] = c.quiting;
        global[g::pause] = c.pause;
        Value menu = -4;
        if (c.menu.index != o::obj_player_gui.index) {
            // The menu's own events are not what this looks at.
            menu = b::instance_create_depth(0, 0, 0, c.menu);
        }
        for (int p = 0; p < 4; ++p) EXPECT_TRUE(Gui(p).Empty()) << p;
        EXPECT_TRUE(Record([&] { Perform(Panel(0), k::ev_draw, 75); }) == band);
        for (int p = 1; p < 4; ++p) EXPECT_TRUE(Record([&] { Perform(Panel(p), k::ev_draw, 75); }).Empty()) << p;
        if (menu != -4) b::instance_destroy(menu);
        o::obj_control[v::quiting] = 0;
        global[g::pause] = 0;
    }
    EXPECT_FALSE(Gui(0).Empty());
}

// The shelf's tints and marks for player 0 with 60 points: prices are twice the catalogue value.
TEST_F(PanelDraw, TheShelfTints) {
    Four();
    global[g::points][0] = 60;
    auto panel = at(Panel(0));
    panel[v::shop] = 1;
    panel[v::selling] = 0;
    panel[v::buying] = 0;
    const double x = 960, y = kPanelY;
    // Part 2/5 (cloud, value 25, price 50) in place 2; its stock and lock vary.
    struct Case {
        const char* what;
        const char* mode;
        double value, units, locked;
        double tint;
        int mark;   // 0 none, else the mark's sprite
    };
    const Case cases[] = {
        {"in stock, affordable, free", "farfaraway", 25, 4, 0, kShopBlue, 0},
        {"sold out but affordable", "farfaraway", 25, 0, 0, kGrey, 0},
        {"affordable but locked", "farfaraway", 25, 4, 1, kGrey, 456},
        {"locked the other way", "farfaraway", 25, 4, 2, kGrey, 457},
        {"too dear", "farfaraway", 31, 4, 0, kRed, 0},
        {"too dear and sold out", "farfaraway", 31, 0, 0, kRed, 0},
        {"too dear and locked", "farfaraway", 31, 4, 1, kRed, 456},
        {"exactly the points", "farfaraway", 30, 4, 0, kShopBlue, 0},
        {"the campaign offers a locked item as free, unmarked", "sp_campaign", 25, 4, 1, kShopBlue, 0},
        {"the campaign's sold-out locked item", "sp_campaign", 25, 0, 2, kGrey, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::gamemode] = c.mode;
        global[g::partvalue][2][5] = c.value;
        global[g::part_locked][2][5] = c.locked;
        Stock(2, 2, 5, c.units);
        const double img = Value(panel[v::img]).Real();
        Drawing drawn = Gui(0);
        // Only the third shelf place differs between the cases: the frame with it drawn alone
        // in its expected tint, against the same frame with the place's sprites swapped in.
        Drawing expected = Record([&] {
            Head(Panel(0), x, y, 429, 0, Value(global[g::playercolour][0]).Real());
            Name(x, y, Value(global[g::playername_short][0]).Text(), kYellow);
            for (int i = 0; i < 4; ++i) Sprite(424, 0, x + 170 + 72 * i, y + 84, kWhite, 0.8);
            Sprite(424, 0, x + 170, y + 156, kShopBlue, 1);
            Sprite(511 + img, 2, x + 170, y + 156, kWhite, 1);
            Sprite(424, 0, x + 242, y + 156, kShopBlue, 1);
            Sprite(508 + img, 2, x + 242, y + 156, kWhite, 1);
            Sprite(424, 0, x + 314, y + 156, c.tint, 1);
            Sprite(514 + img, 5, x + 314, y + 156, kWhite, 1);
            if (c.mark) Sprite(c.mark, img, x + 314, y + 156, kWhite, 1);
            Sprite(424, 0, x + 386, y + 156, kWhite, 1);
            // Neither selling nor buying: no selection frame.
            ShopSwitch(Panel(0), x, y);
            HelpLines(Panel(0));
        });
        EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
    }
}

// The selection frames by shop mode: the inventory's in yellow while selling (or outside the
// shop), the shelf's while buying (white while the choice is being sent), none with neither.
TEST_F(PanelDraw, TheSelectionFrames) {
    Four();
    global[g::points][0] = 60;
    auto panel = at(Panel(0));
    panel[v::selected] = 2;
    const double x = 960, y = kPanelY;
    struct Case {
        const char* what;
        double shop, selling, buying, selecting;
        bool inventoryFrame;
        double shelfFrame;   // its tint, 0 for none
    };
    const Case cases[] = {
        {"outside the shop", 0, 0, 1, 0, true, 0},
        {"selling", 1, 1, 0, 0, true, 0},
        {"buying", 1, 0, 1, 0, false, kYellow},
        {"buying, the choice being sent", 1, 0, 1, 1, false, kWhite},
        {"selling and buying", 1, 1, 1, 0, true, kYellow},
        {"neither", 1, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel[v::shop] = c.shop;
        panel[v::selling] = c.selling;
        panel[v::buying] = c.buying;
        panel[v::shopselecting] = c.selecting;
        const double img = Value(panel[v::img]).Real();
        Drawing drawn = Gui(0);
        Drawing expected = Record([&] {
            Head(Panel(0), x, y, 429, 0, Value(global[g::playercolour][0]).Real());
            Name(x, y, Value(global[g::playername_short][0]).Text(), kYellow);
            for (int i = 0; i < 4; ++i) Sprite(424, 0, x + 170 + 72 * i, y + 84, kWhite, 0.8);
            const int parts[3] = {2, 2, 5}, first[3] = {511, 508, 514};
            for (int i = 0; i < 4; ++i) {
                Sprite(424, 0, x + 170 + 72 * i, y + 156, i == 3 ? kWhite : kShopBlue, 1);
                if (i < 3) Sprite(first[i] + img, parts[i], x + 170 + 72 * i, y + 156, kWhite, 1);
            }
            if (c.inventoryFrame) Sprite(424, 1, x + 314, y + 84, kYellow, 1);
            if (c.shelfFrame) Sprite(424, 1, x + 314, y + 156, c.shelfFrame, 1);
            if (c.shop == 1) ShopSwitch(Panel(0), x, y);
            HelpLines(Panel(0));
        });
        EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
    }
}

// The stars of the campaign, centred on x + 240, only while the controller's race runs; none for
// zero stars; grey for a player whose instance is gone.
TEST_F(PanelDraw, StarsOnlyInTheRace) {
    Four();
    const double x = 960, y = kPanelY;
    auto starsOf = [&](int n, double colour) {
        return Record([&] {
            for (int i = 0; i < n; ++i)
                Sprite(504, Value(at(Panel(0))[v::image_index]).Real(), x + 240 - n * 16 + 32 * i, y + 22, colour, 1);
        });
    };
    global[g::stars][0] = 3;
    Drawing build = Gui(0);
    std::string buildBytes(build.bytes.begin(), build.bytes.end());
    Drawing three = starsOf(3, kYellow);
    EXPECT_EQ(buildBytes.find(std::string(three.bytes.begin(), three.bytes.end())), std::string::npos)
        << "no stars in the build phase";

    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    global[g::timing] = 0;   // the race waits for its start signal: no clock adds to the time
    Frames(1);
    global[g::points][0] = 0;
    for (GlobalId time : {g::finishtime, g::temptime, g::checkpointtime}) global[time][0] = 0;
    struct Case {
        int stars;
        bool gone;
    };
    for (const Case& c : {Case{0, false}, Case{3, false}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.stars);
        global[g::stars][0] = c.stars;
        if (c.gone && Exists(global[g::player][0])) b::instance_destroy(global[g::player][0]);
        const double colour = c.gone ? kGrey : kYellow;
        Drawing drawn = Gui(0);
        Drawing expected = Record([&] {
            Head(Panel(0), x, y, 429, 0, Value(global[g::playercolour][0]).Real());
            for (int i = 0; i < c.stars; ++i)
                Sprite(504, Value(at(Panel(0))[v::image_index]).Real(), x + 240 - c.stars * 16 + 32 * i, y + 22,
                       colour, 1);
            Name(x, y, Value(global[g::playername_short][0]).Text(), colour);
            RaceLine(x, y, "0 - time: 0", colour);
        });
        EXPECT_TRUE(drawn == expected);
    }
    // The controller's flag, not the panel's copy, lets the stars in.
    global[g::stars][0] = 2;
    at(Panel(0))[v::race] = 0;
    at(Panel(0))[v::build] = 0;
    Drawing withoutRow = Gui(0);
    Drawing two = starsOf(2, kGrey);
    std::string w(withoutRow.bytes.begin(), withoutRow.bytes.end());
    EXPECT_NE(w.find(std::string(two.bytes.begin(), two.bytes.end())), std::string::npos);
}

// The fire warning over the middle of the GUI while the player's car burns in a race, in every
// mode but "alltogether" and the tank game; two burning players draw the same texts.
TEST_F(PanelDraw, TheFireWarning) {
    Four();
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    Frames(1);
    for (int p = 0; p < 4; ++p) at(global[g::player][p])[v::fire] = p < 2 ? 1 : 0;
    Drawing warning = Record([] {
        s::draw_text_outline_ext_a(960, 740, "FIRE WARNING", 3, kRed, 1);
        s::draw_text_outline_ext_a(960, 820, "find water or abort!", 1, kRed, 1);
    });
    ASSERT_FALSE(warning.Empty());
    const std::string text(warning.bytes.begin(), warning.bytes.end());
    struct Case {
        const char* mode;
        int player;
        bool shown;
    };
    const Case cases[] = {
        {"farfaraway", 0, true}, {"farfaraway", 1, true}, {"farfaraway", 2, false},
        {"alltogether", 0, false}, {"sp_campaign", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.player));
        global[g::gamemode] = c.mode;
        Drawing drawn = Gui(c.player);
        std::string d(drawn.bytes.begin(), drawn.bytes.end());
        EXPECT_EQ(d.find(text) != std::string::npos, c.shown);
    }
    // Not in the build phase, even burning.
    global[g::gamemode] = "farfaraway";
    at(Panel(0))[v::race] = 0;
    at(Panel(0))[v::build] = 1;
    at(Panel(0))[v::inventory] = 1;
    Drawing build = Gui(0);
    EXPECT_EQ(std::string(build.bytes.begin(), build.bytes.end()).find(text), std::string::npos);
}

// The tank game: the tank icon, five victory marks (won ones for each victory up to five), the
// ammunition row of the player's weapon instead of the race line, and the panel darkened while the
// player is dead or gone.
TEST_F(PanelDraw, TheTankGameRow) {
    Four();
    o::obj_control[v::build] = 0;
    o::obj_control[v::race] = 1;
    Frames(1);
    // No step from here: a tank battle's step looks for a winner.
    global[g::tankgame] = 1;
    auto panel = at(Panel(0));
    const double x = 960, y = kPanelY;
    struct Case {
        const char* what;
        double victories;
        double weapon, units;
        double death;
        bool gone;
        double spacing;
    };
    const Case cases[] = {
        {"no victory, four shells", 0, 0, 4, 0, false, 24},
        {"five victories, four rockets", 5, 2, 4, 0, false, 10},
        {"seven victories count as five", 7, 1, 2, 0, false, 10},
        {"two victories, no ammunition, dead", 2, 0, 0, 1, false, 24},
        {"gone: weapon 0's row, darkened", 3, 2, 0, 0, true, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        global[g::victories][0] = c.victories;
        global[g::death][0] = c.death;
        if (c.gone) b::instance_destroy(global[g::player][0]);
        else at(global[g::player][0])[v::weapontype] = c.weapon;
        const double weapon = c.gone ? 0 : c.weapon;
        global[g::ammo][weapon][0] = c.gone ? 3 : c.units;
        const double units = c.gone ? 3 : c.units;
        const double frame = Value(panel[v::image_index]).Real();
        const double colour = Value(global[g::playercolour][0]).Real();
        Drawing drawn = Gui(0);
        Drawing expected = Record([&] {
            Head(Panel(0), x, y, 431, frame, colour);
            for (int i = 0; i < 5; ++i) Sprite(c.victories > i ? 445 : 438, frame, x + 156 + 24 * i, y + 36, colour, 1);
            Name(x, y, Value(global[g::playername_short][0]).Text(), c.gone ? kGrey : kYellow);
            for (int i = 0; i < units; ++i) Sprite(440 + weapon, frame, x + 156 + c.spacing * i, y + 68, kWhite, 1);
            if (c.death == 1 || c.gone)
                Sprite(Value(panel[v::sprite_index]).Real(), frame, x, y, kBlack, 0.7);
        });
        EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
    }

    // In the build phase the tank game's panel has the inventory help line but no shop info line.
    // (The tank battle's controller keeps its race running: the panel's flags are set here.)
    Join(0, 600, 600, 2);
    global[g::death][0] = 0;
    global[g::victories][0] = 1;
    global[g::points][0] = 60;
    panel[v::race] = 0;
    panel[v::build] = 1;
    panel[v::inventory] = 1;
    panel[v::selected] = 0;

    const double img = Value(panel[v::img]).Real(), frame = Value(panel[v::image_index]).Real();
    const double colour = Value(global[g::playercolour][0]).Real();
    Drawing drawn = Gui(0);
    Drawing expected = Record([&] {
        Head(Panel(0), x, y, 431, frame, colour);
        for (int i = 0; i < 5; ++i) Sprite(i < 1 ? 445 : 438, frame, x + 156 + 24 * i, y + 36, colour, 1);
        Name(x, y, Value(global[g::playername_short][0]).Text(), kYellow);
        for (int i = 0; i < 4; ++i) Sprite(424, 0, x + 170 + 72 * i, y + 84, kWhite, 0.8);
        // Shelf 0's ramp 3x3, platform 3x1 and cloud at price 50 for a player with 60 points.
        const int parts[3] = {2, 2, 5}, first[3] = {511, 508, 514};
        for (int i = 0; i < 4; ++i) {
            Sprite(424, 0, x + 170 + 72 * i, y + 156, i == 3 ? kWhite : kShopBlue, 1);
            if (i < 3) Sprite(first[i] + img, parts[i], x + 170 + 72 * i, y + 156, kWhite, 1);
        }
        Sprite(424, 1, x + 170, y + 84, kYellow, 1);
        TSL_WITH(Panel(0)) { s::scr_gui_inv_helptext(); }
    });
    EXPECT_TRUE(drawn == expected) << Apart(drawn, expected);
}

}  // namespace
}  // namespace hud_test
