// The title menu played with the keys and a pad alone, as a player whose mouse once moved and
// came to rest beside the items meets it: the language page of a first start, the language page
// opened from the options, and every page of the title, party, LAN, tank, editor and mod screens
// walked to each of its buttons.
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>

#include "game/gui/draw_spy.h"
#include "harness/peer_process.h"
#include "pages_fixture.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

class KeysOnly : public TitleMenu {
protected:
    // A mouse moved once and left resting in a corner of the window, on no item: the pointer then
    // leads, as a player's mouse does after the first start.
    void MouseAside() {
        game.MouseMove(2 + (++moves_ % 2), 2);
        game.Step(1);
        ASSERT_EQ(game.Global(g::mouseactive), Value(1));
    }
    // The arrows to the item, the mouse nudged aside again, then the key on it.
    void ChooseAside(int index, int key = kAccept) {
        Select(index);
        if (HasFatalFailure()) return;
        MouseAside();
        if (!HasFatalFailure()) Press(key);
    }
    // Started with a pad attached and made the master pad; a fatal failure when none can be attached.
    void StartWithTheMasterPad(int& pad) {
        Start(true);
        pad = game.AttachController();
        if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = pad;
    }
    void PadTap(int pad, int button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(2);
    }
    void ConfirmTheFirstLanguage(int key);

    // One button of a page: the page it is on (shown with `open`, or left as it is when open is
    // empty), the item by kind and text, the key that presses it (Return unless another is named)
    // and what pressing it did. A row without a kind presses its key wherever the selection is.
    struct Row {
        const char* what;
        std::function<void()> open;
        const char* kind;
        const char* text;
        std::function<void()> pressed;
        int key = kAccept;
    };
    std::vector<Row> TitleRows();
    std::vector<Row> PartyRows(bool pad);
    std::vector<Row> OptionsRows();
    // Each row's page shown, its button reached with the arrows, the mouse nudged aside, the key
    // pressed and its outcome checked. With a pad (pad >= 0) its d-pad stands for the arrows, its
    // confirm for Return and its back button for Escape.
    void Walk(const std::vector<Row>& rows, int pad = -1) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            if (row.open) row.open();
            if (HasFatalFailure()) return;
            auto press = [&](int key) {
                if (pad < 0 || (key != kAccept && key != kBack)) {
                    Press(key);
                    return;
                }
                PadTap(pad, key == kAccept ? SDL_CONTROLLER_BUTTON_A : SDL_CONTROLLER_BUTTON_B);
            };
            if (*row.kind) {
                int index = FindItem(row.kind, row.text);
                ASSERT_GE(index, 0) << "no " << row.kind << " " << row.text << " on the page: " << testing::PrintToString(Lines());
                if (pad < 0) {
                    Select(index);
                } else {
                    for (int guard = 0; guard < 20 && Selected() != index; ++guard)
                        PadTap(pad, Selected() < index ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
                    ASSERT_EQ(Selected(), index);
                }
                if (HasFatalFailure()) return;
                MouseAside();
                if (HasFatalFailure()) return;
                press(row.key);
            } else {
                MouseAside();
                press(row.key);
            }
            if (HasFatalFailure()) return;
            row.pressed();
            if (HasFatalFailure()) return;
        }
    }
    std::function<void()> Page(VarId page) {
        return [this, page] { ShowPage(page); };
    }
    std::function<void()> Expect(VarId page) {
        return [this, page] { EXPECT_TRUE(Shows(page)); };
    }
    // A match started from the party page: the lobby room and its menu are left for the match's
    // own rooms.
    std::function<void()> Started() {
        return [this] {
            game.Step(10);
            EXPECT_NE(game.Global(g::room), Value(6));
            EXPECT_EQ(Command_InstanceNumber(o::obj_menu.index), 0);
        };
    }
    // The shown page is a record made from the definition script.
    bool ShowsDefinition(int script) const { return Value(Var(v::mr_current)[7]) == Value(script); }
    Value Entry() const {
        Value custom = Var(v::mr_current)[9];
        return is_array(custom) ? Value(custom[1]) : Value(0);
    }
    // The party page of a local game, reached from the main page by the keys.
    void EnterParty() {
        ASSERT_TRUE(Shows(v::mr_main));
        ChooseAside(FindItem("button", "multiplayer"));
        ChooseAside(FindItem("button", "party game"));
        game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(6));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    // The menu pointer put on a GUI point, as the mouse may have left it there before it went out
    // of the window; the mouse itself is never moved, so the pointer rests and the keys lead.
    void RestPointerOn(double gx, double gy) {
        {
            Frame frame("test", nullptr, nullptr);
            Value pointer = b::instance_find(o::obj_menu_mouse, 0);
            at(pointer)[v::x] = gx;
            at(pointer)[v::y] = gy;
        }
        game.Step(1);
        ASSERT_EQ(game.Global(g::mouse_gui_x), Value(gx));
        ASSERT_EQ(game.Global(g::mouseactive), Value(0));
    }
    // The centres at which the next frame draws a tile's hover frame (the tile sprite's frame 1).
    std::vector<std::pair<double, double>> HoverFrames() {
        gui_test::DrawSpy spy;
        game.Step(1);
        std::vector<std::pair<double, double>> at;
        for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == 424 && c.Arg(1) == 1) at.emplace_back(c.Arg(2), c.Arg(3));
        return at;
    }
    // The tint the next frame draws the help button's tile in.
    double HelpTint() {
        double centre;
        {
            Frame frame("test", nullptr, nullptr);
            centre = Value(b::display_get_gui_width()).Real() - 60;
        }
        gui_test::DrawSpy spy;
        game.Step(1);
        for (const gui_test::DrawCall& c : spy.Of("draw_sprite_ext"))
            if (c.Arg(0) == 424 && c.Arg(1) == 0 && c.Arg(2) == centre && c.Arg(3) == 60) return c.Arg(7);
        return -1;
    }
    // From the main page, or the gameplay hub, to a screen of the hub by the arrows and Return alone.
    void OpenByKeys(const char* button) {
        for (const char* item : {"options", "gameplay", button}) {
            if (Shows(v::mr_gameplay_options) && item != button) continue;
            int index = FindItem("button", item);
            ASSERT_GE(index, 0) << item << ": " << testing::PrintToString(Lines());
            Select(index);
            if (HasFatalFailure()) return;
            Press(kAccept);
        }
    }
    // The preset named as the page proposes and saved, by the keys: the name field opened and
    // confirmed with Return, then "save & exit".
    void SaveByKeys(const std::string& folder) {
        int field = FindItem("field", "save settings:");
        ASSERT_GE(field, 0) << "the page offers no name: " << testing::PrintToString(Lines());
        Select(field);
        if (HasFatalFailure()) return;
        Press(kAccept);
        ASSERT_EQ(Entry(), Value(1));
        Press(kAccept);
        ASSERT_EQ(Var(v::confirmedsavename), Value(1));
        std::string file = folder + Value(Var(v::custom_setup_name)).Text() + ".dat";
        int save = FindItem("button", "save & exit");
        ASSERT_GE(save, 0);
        // The save item takes the field's place, and the selection with it: Return saves.
        EXPECT_EQ(Selected(), save);
        Select(save);
        if (HasFatalFailure()) return;
        Press(kAccept);
        EXPECT_TRUE(Shows(v::mr_gameplay_options));
        EXPECT_FALSE(SaveFile(file).empty()) << file << " written";
    }

    std::string saveAs_;   // the preset file the last name given will be saved as

private:
    int moves_ = 0;
};

// A first start opens on the language page with the name selected: a confirm on it (key, or the
// pad's confirm when key is 0) applies the language with the pointer resting beside the page.
void KeysOnly::ConfirmTheFirstLanguage(int key) {
    Start(false);
    ASSERT_TRUE(Shows(v::mr_loc));
    EXPECT_EQ(Kinds(), std::vector<std::string>({"header image", "scroller", "image button"}))
        << "no way back before a language is chosen";
    ASSERT_EQ(Selected(), 1) << "the name is selected";
    int pad = key ? -1 : game.AttachController();
    if (!key && pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    MouseAside();
    if (key) {
        Press(key, 0);
    } else {
        game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, true);
        game.Step(1);
        game.PadButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    }
    EXPECT_EQ(Var(v::drawloading), Value(1));
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_main));
    EXPECT_EQ(game.Global(g::start_loc), Value(0));
    EXPECT_NE(SaveFile("settings/general/locsettings.ini").find("lang=\"English\""), std::string::npos);
}

TEST_F(KeysOnly, AFirstStartsLanguageNameTakesReturn) { ConfirmTheFirstLanguage(kAccept); }
TEST_F(KeysOnly, AFirstStartsLanguageNameTakesSpace) { ConfirmTheFirstLanguage(32); }
TEST_F(KeysOnly, AFirstStartsLanguageNameTakesThePadsConfirm) { ConfirmTheFirstLanguage(0); }

// Opened from the options, the page is left by Escape or the pad's back with the language, the
// settings file and the menu fonts as they were, after the preview stepped to another language.
TEST_F(KeysOnly, TheLanguagePageFromTheOptionsIsLeftByEscapeAndThePadsBackUnchanged) {
    Start(true);
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    Value fonts;
    {
        Frame frame("test", nullptr, nullptr);
        fonts = b::array_create(3);
        for (int i = 0; i < 3; ++i) fonts[i] = global[g::fnt][i];
    }
    std::string settings = SaveFile("settings/general/locsettings.ini");
    const struct {
        const char* what;
        bool pad;
    } ways[] = {{"Escape", false}, {"the pad's back", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(Shows(v::mr_main));
        ChooseAside(4);
        ASSERT_TRUE(Shows(v::mr_options));
        ChooseAside(5);
        ASSERT_TRUE(Shows(v::mr_loc));
        EXPECT_EQ(Kinds(), std::vector<std::string>({"header image", "scroller", "image button", "back"}));
        for (int i = 0; i < 3; ++i) Press(kRight);   // to Chinese, whose preview font differs
        ASSERT_EQ(Items()[1].Text(), Value(Var(v::langname)[3]).Text());
        ASSERT_NE(game.Global(g::fnt)[0], Value(fonts[0]));
        MouseAside();
        if (way.pad) PadTap(pad, SDL_CONTROLLER_BUTTON_B);
        else Press(kBack);
        ASSERT_TRUE(Shows(v::mr_options));
        EXPECT_EQ(game.Global(g::lang), Value("English"));
        EXPECT_EQ(Var(v::selectedlanguage), Value(0)) << "the selector shows the language in use again";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(game.Global(g::fnt)[i], Value(fonts[i])) << "font " << i;
        EXPECT_EQ(SaveFile("settings/general/locsettings.ini"), settings);
        Press(kBack);
    }
}

// The title menu's pages that stay in the title room, each button pressed by Return (the back
// item by Escape) with the pointer resting beside the page. The remapping screen, which removes
// the menu, comes last.
std::vector<KeysOnly::Row> KeysOnly::TitleRows() {
    auto entry = [this](int state) { return [this, state] { EXPECT_EQ(Entry(), Value(state)); }; };
    auto definition = [this](int script) { return [this, script] { EXPECT_TRUE(ShowsDefinition(script)); }; };
    return {
        {"main: multiplayer", Page(v::mr_main), "button", "multiplayer", Expect(v::mr_multiplayer)},
        {"multiplayer: LAN", {}, "button", "LAN", Expect(v::mr_lan)},
        {"LAN: the empty address field", {}, "field", "host address:", entry(1)},
        {"LAN: the field closed", {}, "", "", entry(0), kBack},
        {"LAN: join without an address", {}, "button", "join", Expect(v::mr_lan)},
        {"LAN: back", {}, "", "", Expect(v::mr_multiplayer), kBack},
        {"multiplayer: back", {}, "", "", Expect(v::mr_main), kBack},
        {"main: singleplayer", {}, "button", "singleplayer", Expect(v::mr_singleplayer)},
        {"singleplayer: level editor", {}, "button", "leveleditor", Expect(v::mr_leveledit)},
        {"editor start: new", {}, "button", "New", [this] { EXPECT_EQ(Var(v::chooselevelsize), Value(1)); }},
        {"editor start: back", {}, "", "", Expect(v::mr_main), kBack},
        {"main: options", {}, "button", "options", Expect(v::mr_options)},
        {"options: gameplay", {}, "button", "gameplay", Expect(v::mr_gameplay_options)},
        {"gameplay: general", {}, "button", "general", Expect(v::mr_gameplay_settings)},
        {"gameplay: crates", Page(v::mr_gameplay_options), "button", "crates", Expect(v::mr_crate_settings)},
        {"gameplay: shop", Page(v::mr_gameplay_options), "button", "shop", Expect(v::mr_shop_settings)},
        {"options: graphics", Page(v::mr_options), "button", "graphics", Expect(v::mr_graphics_options)},
        {"graphics: vsync", {}, "toggle button", "Vsync", [this] { EXPECT_EQ(game.Global(g::vsync), Value(1)); }},
        {"options: sound", Page(v::mr_options), "button", "sound", Expect(v::mr_sound_options)},
        {"options: language", Page(v::mr_options), "button", "language", Expect(v::mr_loc)},
        {"language: back", {}, "", "", Expect(v::mr_options), kBack},
        {"main: get levels", Page(v::mr_main), "button", "get levels", definition(si::mdef_modio_catalogue)},
        {"levels: search", {}, "button", "search", definition(si::__lf_mdef_modio_catalogue_search)},
        {"search: the field", {}, "field", "Mod name", entry(1)},
        {"search: the field closed", {}, "", "", entry(0), kBack},
        {"search: back", {}, "", "", definition(si::mdef_modio_catalogue), kBack},
        {"levels: log in", {}, "button", "log in", definition(si::__lf_scr_modio_ensure_login_enter_email)},
        {"log in: the address field", {}, "field", "", entry(1)},
        {"log in: the field closed", {}, "", "", entry(0), kBack},
        {"options: controls", Page(v::mr_options), "button", "Controls",
         [this] {
             Frame frame("test", nullptr, nullptr);
             EXPECT_TRUE(Value(b::instance_exists(o::obj_controls_customizer)));
         }},
    };
}

TEST_F(KeysOnly, EveryTitlePageButtonTakesTheKeys) {
    Start(true);
    Walk(TitleRows());
}

// The same walk with a pad alone: its d-pad to each button, its confirm to press it and its back
// button to go back.
TEST_F(KeysOnly, EveryTitlePageButtonTakesThePad) {
    int pad = -1;
    StartWithTheMasterPad(pad);
    if (HasFatalFailure()) return;
    Walk(TitleRows(), pad);
}

// The sound page, the gameplay hub and the rule, crate and shop pages it leads to, every item of
// each pressed by the keys with the pointer resting beside the page: each scroller stepped by the
// right arrow and each toggle by Return changes its rule; each page's preset named in its field
// and saved by "save & exit", and each left by Escape. The crate and shop screens beside their pages
// come first in the pages' keys order: their tiles are weighted and stocked by the keys too.
std::vector<KeysOnly::Row> KeysOnly::OptionsRows() {
    auto entry = [this](int state) { return [this, state] { EXPECT_EQ(Entry(), Value(state)); }; };
    // A row pressing the item and finding its rule changed.
    auto changes = [this](const char* what, const char* kind, const char* caption, GlobalId rule, int key) {
        auto before = std::make_shared<Value>();
        return Row{what, [this, rule, before] { *before = game.Global(rule); }, kind, caption,
                   [this, rule, before] { EXPECT_NE(game.Global(rule), *before) << "the rule changed"; }, key};
    };
    auto named = [this](const char* file) {
        return [this, file] {
            EXPECT_EQ(Entry(), Value(0));
            EXPECT_EQ(Var(v::confirmedsavename), Value(1));
            saveAs_ = std::string(file) + Value(Var(v::custom_setup_name)).Text() + ".dat";
        };
    };
    auto saved = [this] {
        EXPECT_TRUE(Shows(v::mr_gameplay_options));
        EXPECT_FALSE(SaveFile(saveAs_).empty()) << saveAs_ << " written";
    };
    // Up from the page's items to the screen above them, whose keys come back to its last row: Return
    // on the last category's tile and, Right, on its first part. The screen's next step finds
    // something chosen, and the page then offers the name.
    auto weighted = [this] {
        for (int guard = 0; guard < 5 && Selected() != FindItem("object link"); ++guard) Press(kUp);
        ASSERT_EQ(Selected(), FindItem("object link"));
        for (int key : {kAccept, kRight, kAccept}) Press(key);
        EXPECT_EQ(game.Get(o::obj_crate_customiser, v::cat_chance)[5], Value(1));
        EXPECT_EQ(game.Get(o::obj_crate_customiser, v::part_chance)[5][0], Value(1));
        game.Step(2);
    };
    // The shop page opens on its screen, whose keys start on the catalogue's first part: the arrows
    // take the lead back from the mouse, and Return on the part once the opening's click lock is over.
    auto stocked = [this] {
        ASSERT_EQ(Selected(), FindItem("object link"));
        game.Step(Value(game.Global(g::room_speed) / 6).Int());
        for (int key : {kRight, kLeft, kAccept}) Press(key);
        EXPECT_EQ(game.Get(o::obj_shop_customiser, v::stock)[0][0], Value(1));
        game.Step(2);
    };
    auto gone = [this](ObjectId screen) {
        return [this, screen] {
            EXPECT_TRUE(Shows(v::mr_gameplay_options));
            EXPECT_EQ(Command_InstanceNumber(screen.index), 0);
        };
    };
    std::vector<Row> rows = {
        {"main: options", Page(v::mr_main), "button", "options", Expect(v::mr_options)},
        {"options: sound", {}, "button", "sound", Expect(v::mr_sound_options)},
        changes("sound: master volume", "scroller", "Master volume", g::mastervol, kRight),
        changes("sound: sfx volume", "scroller", "Sfx volume", g::maxsfxvol, kRight),
        changes("sound: music volume", "scroller", "Music volume", g::maxmuvol, kRight),
        {"sound: back", {}, "", "",
         [this] {
             EXPECT_TRUE(Shows(v::mr_options));
             const std::string ini = SaveFile("settings/general/vol.ini");
             EXPECT_NE(ini.find("master=\"" + std::string(Value(b::string(game.Global(g::mastervol))).Text())),
                       std::string::npos)
                 << ini;
         },
         kBack},
        {"options: gameplay", {}, "button", "gameplay", Expect(v::mr_gameplay_options)},
        {"gameplay: general", {}, "button", "general", Expect(v::mr_gameplay_settings)},
        changes("general: lose car", "toggle button", "lose car = lose checkpoint:", g::death_restart, kAccept),
        changes("general: empty inventory", "toggle button", "empty inventory after build:", g::keepinvitems, kAccept),
        changes("general: shop arrow", "toggle button", "shop/crate direction arrow:", g::shoppointer, kAccept),
        changes("general: checkpoint arrow", "toggle button", "checkpoint direction arrow:", g::checkpointer, kAccept),
        changes("general: autoselect", "toggle button", "autoselect inventory items:", g::autoselectinv, kAccept),
        changes("general: controls info", "toggle button", "show controls info:", g::draw_info, kAccept),
        changes("general: rounds", "free scroller", "max (build) rounds:", g::gamerounds, kRight),
        changes("general: race time", "free scroller", "race time limit:", g::racetime, kRight),
        changes("general: build time", "free scroller", "build time limit (round):", g::buildtime, kRight),
        changes("general: game build time", "free scroller", "build time limit (game):", g::maxbuildtime, kRight),
        changes("general: points", "free scroller", "starting points:", g::startingpoints, kRight),
        {"general: the name field", {}, "field", "save settings:", entry(1)},
        {"general: the name taken", {}, "", "", named("settings/"), kAccept},
        {"general: save & exit", {}, "button", "save & exit", saved},
        {"gameplay: general again", {}, "button", "general", Expect(v::mr_gameplay_settings)},
        {"general: back", {}, "", "", Expect(v::mr_gameplay_options), kBack},
        {"gameplay: crates", {}, "button", "crates", Expect(v::mr_crate_settings)},
        changes("crates: extra crates", "free scroller", "extra / less crate(s):", g::extracrates, kRight),
        changes("crates: parts in a crate", "free scroller", "max parts in crate:", g::maxpartsincrate, kRight),
        {"crates: the name field", weighted, "field", "save settings:", entry(1)},
        {"crates: the name taken", {}, "", "", named("settings/crates/"), kAccept},
        {"crates: save & exit", {}, "button", "save & exit", saved},
        {"gameplay: crates again", {}, "button", "crates", Expect(v::mr_crate_settings)},
        {"crates: back", {}, "", "", gone(o::obj_crate_customiser), kBack},
        {"gameplay: shop", {}, "button", "shop", Expect(v::mr_shop_settings)},
        {"shop: the name field", stocked, "field", "save settings:", entry(1)},
        {"shop: the name taken", {}, "", "", named("settings/shop/"), kAccept},
        {"shop: save & exit", {}, "button", "save & exit", saved},
        {"gameplay: shop again", {}, "button", "shop", Expect(v::mr_shop_settings)},
        {"shop: back", {}, "", "", gone(o::obj_shop_customiser), kBack},
        {"gameplay: back", {}, "", "", Expect(v::mr_options), kBack},
    };
    return rows;
}

TEST_F(KeysOnly, EveryOptionsPageButtonTakesTheKeys) {
    Start(true);
    Walk(OptionsRows());
}

// The crate screen by the keys alone, the mouse never in the window. The page opens on the screen,
// whose focus is drawn as the pointer's hover is and moves over the tiles as drawn; Return steps
// the focused tile's weight as a click does (a locked part refused, a category wrapped to 0 taking
// its parts away), Up from the first row reaches the help button, Return opens and closes the
// help, Down past the last row comes on to the page's items, where a preset is named and saved,
// and Escape leaves. A pointer left resting on a tile hovers nothing and takes no Return.
TEST_F(KeysOnly, TheCrateScreenTakesTheKeysAlone) {
    Start(true);
    OpenByKeys("crates");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_crate_settings));
    ASSERT_EQ(game.Global(g::mouseactive), Value(0));
    game.Step(21);   // the slide-in done
    EXPECT_EQ(Selected(), FindItem("object link")) << "the page opens on its screen";
    auto crate = [this](VarId var) { return game.Get(o::obj_crate_customiser, var); };
    const double x = crate(v::x).Real(), y = crate(v::y).Real();
    auto tile = [&](int row, int part) {
        return std::make_pair(part < 0 ? x : x + 100 + 72 * part, y + 32 + 72 * row);
    };
    using Frames = std::vector<std::pair<double, double>>;
    EXPECT_EQ(HoverFrames(), Frames({tile(0, -1)})) << "the focus starts on the first category";
    {
        Frame frame("test", nullptr, nullptr);
        global[g::part_locked][0][1] = 1;
        o::obj_menu[v::confirmedsavename] = 1;
    }
    // Left where the mouse last was, on the second category's tile.
    RestPointerOn(x, y + 72 + 33);
    if (HasFatalFailure()) return;
    EXPECT_EQ(crate(v::over)[1], Value(0)) << "a resting pointer hovers nothing";

    struct Step {
        const char* what;
        int key;
        int row, part;   // the focus after the key (row -1: the help button)
        double category, part0, part1;   // category 0's weight and its first two parts'
    };
    const Step steps[] = {
        {"Return on the category", kAccept, 0, -1, 1, 0, 0},
        {"Right to its first part", kRight, 0, 0, 1, 0, 0},
        {"Return on the part", kAccept, 0, 0, 1, 1, 0},
        {"Right to the locked part", kRight, 0, 1, 1, 1, 0},
        {"Return on the locked part is refused", kAccept, 0, 1, 1, 1, 0},
        {"Down to the next category, whose parts are hidden", kDown, 1, -1, 1, 1, 0},
        {"Up comes back to the nearest tile", kUp, 0, -1, 1, 1, 0},
        {"Return", kAccept, 0, -1, 2, 1, 0},
        {"Return", kAccept, 0, -1, 3, 1, 0},
        {"Return", kAccept, 0, -1, 4, 1, 0},
        {"Return wraps the category to 0 and clears its parts", kAccept, 0, -1, 0, 0, 0},
        {"Right finds no part", kRight, 0, -1, 0, 0, 0},
        {"Return", kAccept, 0, -1, 1, 0, 0},
        {"Right", kRight, 0, 0, 1, 0, 0},
        {"Return", kAccept, 0, 0, 1, 1, 0},
        {"Up to the help button", kUp, -1, 0, 1, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Press(step.key);
        EXPECT_EQ(crate(v::cat_chance)[0], Value(step.category));
        EXPECT_EQ(crate(v::part_chance)[0][0], Value(step.part0));
        EXPECT_EQ(crate(v::part_chance)[0][1], Value(step.part1));
        EXPECT_EQ(crate(v::cat_chance)[1], Value(0)) << "nothing under the resting pointer";
        EXPECT_EQ(crate(v::over)[1], Value(0));
        EXPECT_EQ(HoverFrames(), step.row < 0 ? Frames() : Frames({tile(step.row, step.part)}));
        EXPECT_TRUE(Shows(v::mr_crate_settings));
    }
    EXPECT_EQ(Var(v::confirmedsavename), Value(0)) << "an edit asks for the name again";
    EXPECT_EQ(crate(v::fail), Value(0));

    EXPECT_EQ(HelpTint(), Value(game.Global(g::colour)[1]).Real()) << "the focused help button is lit as a hovered one";
    Press(kAccept);
    EXPECT_EQ(crate(v::help), Value(1));
    EXPECT_EQ(Var(v::hide), Value(1));
    // The help hides the page but its back item, which Down reaches and Up leaves for the button.
    Press(kDown);
    EXPECT_EQ(Selected(), FindItem("back"));
    Press(kUp);
    EXPECT_EQ(Selected(), FindItem("object link"));
    Press(kAccept);
    EXPECT_EQ(crate(v::help), Value(0));
    EXPECT_EQ(Var(v::hide), Value(0));

    SaveByKeys("settings/crates/");
    if (HasFatalFailure()) return;
    OpenByKeys("crates");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_crate_settings));
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_EQ(Command_InstanceNumber(o::obj_crate_customiser.index), 0);
    EXPECT_EQ(game.Global(g::mouseactive), Value(0)) << "the mouse never came in";
}

// A pad plays the crate screen both ways: its d-pad moves the keys' focus and its confirm steps the
// focused tile, and once its stick pushes the pointer onto another tile the pointer leads, hovers
// it and takes the confirm as its click, the focus left alone.
TEST_F(KeysOnly, ThePadWorksTheCrateTilesByItsDpadAndByThePointer) {
    int pad = -1;
    StartWithTheMasterPad(pad);
    if (HasFatalFailure()) return;
    OpenByKeys("crates");
    if (HasFatalFailure()) return;
    game.Step(21);
    auto crate = [this](VarId var) { return game.Get(o::obj_crate_customiser, var); };
    PadTap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(crate(v::cat_chance)[0], Value(1));
    PadTap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    PadTap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(crate(v::part_chance)[0][0], Value(1));

    // The pointer rests at the GUI's middle, in the fourth row; the stick takes it left onto that
    // row's category tile.
    const double x = crate(v::x).Real();
    ASSERT_EQ(game.Global(g::mouse_gui_y), Value(540));
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32767);
    for (int guard = 0; guard < 60 && Value(game.Global(g::mouse_gui_x)).Real() > x + 20; ++guard) game.Step(1);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    game.Step(2);
    ASSERT_EQ(game.Global(g::mouseactive), Value(1)) << "the stick makes the pointer lead";
    EXPECT_EQ(crate(v::over)[3], Value(1));
    PadTap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(crate(v::cat_chance)[3], Value(1)) << "the pointer's click";
    EXPECT_EQ(crate(v::part_chance)[0][0], Value(1)) << "the focus took no confirm";
}

// The shop screen by the keys alone, the mouse never in the window: Return on the focused catalogue
// part adds one as a click does (a second Return within the click lock refused), Left reaches the
// shelf slot it went to, whose Return takes one back, the last one taking the slot away and the
// focus on to the nearest tile; the help opens and closes on its button, a preset is saved and
// Escape leaves. A pointer left resting on another part hovers nothing and takes no Return.
TEST_F(KeysOnly, TheShopScreenTakesTheKeysAlone) {
    Start(true);
    OpenByKeys("shop");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_shop_settings));
    game.Step(21);   // the slide-in and the opening's click lock over
    EXPECT_EQ(Selected(), FindItem("object link")) << "the page opens on its screen";
    auto shop = [this](VarId var) { return game.Get(o::obj_shop_customiser, var); };
    auto slots = [&](int shelf) {
        Frame frame("test", nullptr, nullptr);
        return Value(s::qs_list_size(shop(v::temp_shelfcatlist)[shelf])).Int();
    };
    const double x = shop(v::x).Real(), y = shop(v::y).Real();
    using Frames = std::vector<std::pair<double, double>>;
    const Frames part0 = {{x + 100, y}}, slot0 = {{x - 340, y}};
    EXPECT_EQ(HoverFrames(), part0) << "the focus starts on the catalogue's first part";
    {
        Frame frame("test", nullptr, nullptr);
        global[g::part_locked][0][0] = 0;
        global[g::part_locked][0][1] = 0;
    }
    RestPointerOn(x + 172, y);
    if (HasFatalFailure()) return;

    struct Step {
        const char* what;
        int key;
        int wait;   // steps waited before the key
        Frames focus;
        double stock;   // of part 0
        int slots;      // on shelf 0
    };
    const Step steps[] = {
        {"Return on the part", kAccept, 0, part0, 1, 1},
        {"Return again within the click lock", kAccept, 0, part0, 1, 1},
        {"Return after it", kAccept, 5, part0, 2, 1},
        {"Left to the slot it went to", kLeft, 0, slot0, 2, 1},
        {"Return takes one back", kAccept, 5, slot0, 1, 1},
        {"Return takes the last, and the slot", kAccept, 5, part0, 0, 0},
        {"Return adds one again", kAccept, 5, part0, 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        game.Step(step.wait);
        Press(step.key);
        EXPECT_EQ(shop(v::stock)[0][0], Value(step.stock));
        EXPECT_EQ(slots(0), step.slots);
        EXPECT_EQ(shop(v::stock)[0][1], Value(0)) << "nothing under the resting pointer";
        EXPECT_EQ(shop(v::overp)[0][1], Value(0));
        EXPECT_EQ(HoverFrames(), step.focus);
    }
    EXPECT_EQ(shop(v::fail), Value(0));

    Press(kUp);
    EXPECT_EQ(HoverFrames(), Frames()) << "up from the first row, on the help button";
    EXPECT_EQ(HelpTint(), Value(game.Global(g::colour)[1]).Real());
    Press(kAccept);
    EXPECT_EQ(shop(v::help), Value(1));
    EXPECT_EQ(Var(v::hide), Value(1));
    Press(kAccept);
    EXPECT_EQ(shop(v::help), Value(0));
    EXPECT_EQ(Var(v::hide), Value(0));

    SaveByKeys("settings/shop/");
    if (HasFatalFailure()) return;
    OpenByKeys("shop");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_shop_settings));
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_gameplay_options));
    EXPECT_EQ(Command_InstanceNumber(o::obj_shop_customiser.index), 0);
    EXPECT_EQ(game.Global(g::mouseactive), Value(0)) << "the mouse never came in";
}

// The party page of a local game and the pages it leads to, each button pressed by Return with
// the pointer resting beside the page; the start last, which leaves for the level. With a pad the
// names are left out: only Return ends a name being typed, and the pad reaches Done instead.
std::vector<KeysOnly::Row> KeysOnly::PartyRows(bool pad) {
    std::vector<Row> rows = {
        {"party: setup game", {}, "button", "Setup game", Expect(v::mr_setupgame)},
        {"setup: player names", {}, "button", "Player names", Expect(v::mr_names)},
        {"names: the first name", {}, "button", "", [this] { EXPECT_EQ(Var(v::naming), Value(0)); }},
        {"names: the name taken", {}, "", "", [this] { EXPECT_EQ(Var(v::naming), Value(-1)); }, kAccept},
        {"names: a name opened", {}, "button", "", [this] { EXPECT_EQ(Var(v::naming), Value(0)); }},
        {"names: Escape while a name is typed", {}, "", "", Expect(v::mr_names), kBack},
        {"names: the name taken again", {}, "", "", [this] { EXPECT_EQ(Var(v::naming), Value(-1)); }, kAccept},
        {"names: Escape", {}, "", "", Expect(v::mr_party), kBack},
        {"party: setup game for the names", {}, "button", "Setup game", Expect(v::mr_setupgame)},
        {"setup: player names again", {}, "button", "Player names", Expect(v::mr_names)},
        {"names: done", {}, "button", "Done", Expect(v::mr_party)},
        {"party: setup game again", {}, "button", "Setup game", Expect(v::mr_setupgame)},
        {"setup: done", {}, "button", "Done", Expect(v::mr_party)},
        {"party: the level", {}, "button", "Level:", Expect(v::mr_levelselect)},
        {"level select: done", {}, "button", "Done", Expect(v::mr_party)},
        {"party: setup game, once more", {}, "button", "Setup game", Expect(v::mr_setupgame)},
        {"setup: Escape", {}, "", "", Expect(v::mr_party), kBack},
        {"party: the level, once more", {}, "button", "Level:", Expect(v::mr_levelselect)},
        {"level select: Escape", {}, "", "", Expect(v::mr_party), kBack},
        {"party: start game", {}, "button", "start game", Started()},
    };
    if (pad)
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const Row& row) {
                                      std::string what = row.what;
                                      return what.find("names") != std::string::npos || what == "party: setup game";
                                  }),
                   rows.end());
    return rows;
}

TEST_F(KeysOnly, EveryPartyPageButtonTakesTheKeys) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    Walk(PartyRows(false));
}

// The same pages with a pad alone, after the keys led into the party page.
TEST_F(KeysOnly, EveryPartyPageButtonTakesThePad) {
    int pad = -1;
    StartWithTheMasterPad(pad);
    if (HasFatalFailure()) return;
    EnterParty();
    if (HasFatalFailure()) return;
    Walk(PartyRows(true), pad);
}

// PLAYER NAMES by a pad alone, which can type nothing: its accept opens the selected name and its
// accept or its back ends it again, the name kept as it stood; the back that ended a name leaves
// the page only when pressed again, as Done. A name Return opened is still ended by Return alone.
TEST_F(KeysOnly, ThePadsAcceptAndBackEndTheNameItOpened) {
    int pad = -1;
    StartWithTheMasterPad(pad);
    if (HasFatalFailure()) return;
    EnterParty();
    if (HasFatalFailure()) return;
    auto padTo = [&](int index) {
        for (int guard = 0; guard < 20 && Selected() != index; ++guard)
            PadTap(pad, Selected() < index ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
        ASSERT_EQ(Selected(), index);
    };
    padTo(FindItem("button", "Setup game"));
    if (HasFatalFailure()) return;
    PadTap(pad, SDL_CONTROLLER_BUTTON_A);
    padTo(FindItem("button", "Player names"));
    if (HasFatalFailure()) return;
    PadTap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Shows(v::mr_names));
    const Value first = game.Global(g::playername)[0], second = game.Global(g::playername)[1];
    struct Case {
        const char* what;
        int entry;
        int ending;   // the pad's button that ends the name
    } cases[] = {{"the first name, ended by A", 0, SDL_CONTROLLER_BUTTON_A},
                 {"the second name, ended by B", 1, SDL_CONTROLLER_BUTTON_B},
                 {"the first name again, ended by B", 0, SDL_CONTROLLER_BUTTON_B}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        padTo(1 + c.entry);
        if (HasFatalFailure()) return;
        PadTap(pad, SDL_CONTROLLER_BUTTON_A);
        ASSERT_EQ(Var(v::naming), Value(c.entry)) << "A opens the name";
        EXPECT_EQ(game.Global(g::typing), Value(1));
        PadTap(pad, c.ending);
        EXPECT_EQ(Var(v::naming), Value(-1)) << "the pad ended the name";
        EXPECT_EQ(game.Global(g::typing), Value(0));
        EXPECT_TRUE(Shows(v::mr_names)) << "ending the name leaves the page where it is";
        EXPECT_EQ(Selected(), 1 + c.entry);
        EXPECT_EQ(game.Global(g::playername)[0], first) << "kept as it stood";
        EXPECT_EQ(game.Global(g::playername)[1], second);
    }
    // Opened by Return, the pad's accept does not end it; Return does.
    padTo(1);
    if (HasFatalFailure()) return;
    Press(kAccept);
    ASSERT_EQ(Var(v::naming), Value(0));
    PadTap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Var(v::naming), Value(0));
    Press(kAccept);
    EXPECT_EQ(Var(v::naming), Value(-1));
    PadTap(pad, SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(Shows(v::mr_party)) << "B with no name open leaves as Done does";
    EXPECT_NE(SaveFile("settings/general/names.ini").find("p1="), std::string::npos);
}

// A direction pressed on an open name ends it, kept as it stands, before the selection moves on:
// the pad's D-pad left a name it had opened with its cursor and its "typing" on behind the
// selection, and the arrow keys left a typed name so too.
TEST_F(KeysOnly, UpAndDownEndAnOpenNameBeforeTheSelectionMoves) {
    int pad = -1;
    StartWithTheMasterPad(pad);
    if (HasFatalFailure()) return;
    EnterParty();
    if (HasFatalFailure()) return;
    Select(FindItem("button", "Setup game"));
    Press(kAccept);
    Select(FindItem("button", "Player names"));
    Press(kAccept);
    ASSERT_TRUE(Shows(v::mr_names));
    const std::string kept[4] = {"ann", "bob", "cy", "dee"};
    {
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < 4; ++i) {
            at(Host())[v::name][i] = kept[i].c_str();
            global[g::playername][i] = kept[i].c_str();
        }
    }
    struct Case {
        const char* what;
        int entry;
        bool byPad;     // opened by the pad's A and moved by its D-pad, else Return and the arrows
        bool down;
        const char* typed;   // letters typed before the move (keys only)
        const char* name;    // the name kept
    } cases[] = {
        {"the pad's D-pad down", 1, true, true, "", "bob"},
        {"the pad's D-pad up", 2, true, false, "", "cy"},
        {"the down arrow after letters", 0, false, true, "IE", "annIE"},
        {"the up arrow", 3, false, false, "", "dee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(1 + c.entry);
        if (HasFatalFailure()) return;
        if (c.byPad) PadTap(pad, SDL_CONTROLLER_BUTTON_A);
        else Press(kAccept);
        ASSERT_EQ(Var(v::naming), Value(c.entry));
        for (const char* l = c.typed; *l; ++l) {
            game.KeyDown(*l);
            game.Type(std::string(1, *l));
            game.Step(1);
            game.KeyUp(*l);
            game.Step(1);
        }
        if (c.byPad) PadTap(pad, c.down ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
        else Press(c.down ? kDown : kUp);
        EXPECT_EQ(Var(v::naming), Value(-1)) << "the name ended";
        EXPECT_EQ(game.Global(g::typing), Value(0));
        EXPECT_EQ(Selected(), 1 + c.entry + (c.down ? 1 : -1)) << "the selection moved on";
        EXPECT_EQ(Value(game.Global(g::playername)[c.entry]).Text(), std::string(c.name)) << "kept as it stood";
        EXPECT_EQ(Value(Var(v::blnk)[c.entry]).Text(), std::string("")) << "no cursor left behind";
        EXPECT_TRUE(Shows(v::mr_names));
    }
}

// Tank battle chosen on the party page with the keys, then its start.
TEST_F(KeysOnly, TheTankBattlesStartTakesTheKeys) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Selected(), FindItem("scroller")) << "the party page opens on the game mode";
    Press(kRight);
    ASSERT_EQ(game.Global(g::tankgame), Value(1));
    const std::vector<Row> rows = {
        {"tank: start game", {}, "button", "start game",
         [this] {
             game.Step(3);
             EXPECT_NE(game.Global(g::room), Value(6)) << "the tank battle's room";
             EXPECT_EQ(game.Global(g::gamemode), Value("tank"));
         }},
    };
    Walk(rows);
}

// The LAN page's host on a free port, the lobby's start and the online party page's start.
TEST_F(KeysOnly, TheLanHostsPagesStartTakeTheKeys) {
    int port = harness::FreeTcpPort();
    ASSERT_GT(port, 0);
    Start(true, false, harness::LanPortIni(port));
    if (HasFatalFailure()) return;
    const std::vector<Row> rows = {
        {"main: multiplayer", {}, "button", "multiplayer", Expect(v::mr_multiplayer)},
        {"multiplayer: LAN", {}, "button", "LAN", Expect(v::mr_lan)},
        {"LAN: host", {}, "button", "host",
         [this] {
             ASSERT_TRUE(game.StepToRoom(6, 30));
             // The lobby page belongs to the network controller, which steps it in its draw while
             // no menu object is made: reached and pressed here by the same keys.
             auto lobby = [this] { return game.Get(o::obj_net_control, v::mr_net_ui); };
             auto start = [&] {
                 std::vector<std::string> lines = menu_test::ItemLines(lobby());
                 auto it = std::find(lines.begin(), lines.end(), "button:start game");
                 return it == lines.end() ? -1 : (int)(it - lines.begin());
             };
             for (int i = 0; i < 60 && start() < 0; ++i) game.Step(1);
             ASSERT_GE(start(), 0) << testing::PrintToString(menu_test::ItemLines(lobby()));
             EXPECT_EQ(Value(lobby()[5]), Value(start())) << "the lobby opens on its start";
             MouseAside();
             Press(kAccept);
             game.Step(2);
             ASSERT_EQ(Command_InstanceNumber(o::obj_menu.index), 1);
             ASSERT_TRUE(Shows(v::mr_party));
             EXPECT_EQ(Var(v::online), Value(1));
         }},
        {"online party: start game", {}, "button", "start game", Started()},
    };
    Walk(rows);
}

// The level editor reached by the keys, its pause menu opened by the pause key, and its save
// page: an empty name refused with the field still there to open, then a name saved, and the way
// back to editing.
TEST_F(KeysOnly, TheEditorsPagesTakeTheKeys) {
    Start(true);
    auto menus = [] { return Command_InstanceNumber(o::obj_menu.index); };
    auto typed = [this](const char* text) {
        return [this, text] {
            ASSERT_EQ(Entry(), Value(1));
            for (int k = 0; k < 20; ++k) Press(8, 0);
            game.Type(text);
            game.Step(2);
            Press(kAccept);
            EXPECT_EQ(Var(v::savename), Value(text));
        };
    };
    const std::vector<Row> rows = {
        {"main: singleplayer", {}, "button", "singleplayer", Expect(v::mr_singleplayer)},
        {"singleplayer: level editor", {}, "button", "leveleditor", Expect(v::mr_leveledit)},
        {"editor start: new", {}, "button", "New", [this] { EXPECT_EQ(Var(v::chooselevelsize), Value(1)); }},
        {"editor start: start", {}, "button", "Start",
         [&] {
             for (int i = 0; i < 90 && Command_InstanceNumber(o::obj_level_editor.index) == 0; ++i) game.Step(1);
             ASSERT_EQ(Command_InstanceNumber(o::obj_level_editor.index), 1);
             game.Step(10);
             ASSERT_EQ(menus(), 0);
         }},
        {"editor: the pause key", {}, "", "",
         [&] {
             ASSERT_EQ(menus(), 1);
             EXPECT_TRUE(Shows(v::mr_leveledit));
         },
         kBack},
        {"editor menu: save", {}, "button", "Save", Expect(v::mr_savelevel)},
        {"save: the field", {}, "field", "", typed("")},
        {"save: refused without a name", {}, "button", "Save",
         [this] {
             EXPECT_TRUE(Shows(v::mr_savelevel));
             EXPECT_GE(FindItem("label", "A LEVEL NEEDS A NAME"), 0);
         }},
        {"save: the empty field", {}, "field", "", typed("walk")},
        {"save: save", {}, "button", "Save",
         [this] {
             EXPECT_TRUE(Shows(v::mr_leveledit));
             EXPECT_TRUE(std::ifstream(SavePath("my_levels/walk.dat")).good());
         }},
        {"editor menu: continue", {}, "button", "Continue", [&] { EXPECT_EQ(menus(), 0); }},
    };
    Walk(rows);
}

// The upload form's name field, which a click did not open: a click on the field as it shows, on
// the rim of its rounded box above the text, opens it.
TEST_F(KeysOnly, TheUploadFormsNameFieldOpensOnAClickOnItsRim) {
    Start(true);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::modio_upload_name] = "My amazing level";
        global[g::modio_upload_desc] = "You should try it";
        at(Host())[v::mr_current] = s::cmn_menu_create(si::mdef_modio_upload);
    }
    game.Step(2);
    int field = FindItem("field", "Level name");
    ASSERT_GE(field, 0) << testing::PrintToString(Lines());
    // The pointer on the field's rim: the layout starts at (width / 2, 50), the label's 60 below,
    // the field's text 40 below that, its box 8 pixels around the text.
    game.MouseMove(5, 5);
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        Value pointer = b::instance_find(o::obj_menu_mouse, 0);
        at(pointer)[v::x] = b::display_get_gui_width() / 2 + 30;
        at(pointer)[v::y] = 50 + 60 + 40 - 5;
    }
    game.Step(2);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(Entry(), Value(1)) << "a click on the field's rim opens it";
    EXPECT_EQ(Selected(), field);
}

// ADD PLAYERS comes after the start in the party page's keys order, drawn selected there and fired
// by Return. While its pop-up is open only the pop-up takes the keys, the page under it is not
// drawn, and the Escape that closes the pop-up does not leave the party page too.
TEST_F(KeysOnly, TheAddPlayersPopUpIsReachedByTheKeysAndTakesThemAlone) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    auto popUp = [] { return Command_InstanceNumber(o::obj_add_players_hs.index) == 1; };
    Value button = game.Get(o::obj_add_players_hs_input, v::id);
    int link = FindItem("object link");
    ASSERT_GE(link, 0) << testing::PrintToString(Kinds());
    EXPECT_EQ(link, FindItem("button", "start game") + 1) << "after the start";
    Select(link);
    if (HasFatalFailure()) return;
    MouseAside();
    game.Step(1);
    EXPECT_EQ(game.Get(button, v::gpselected), Value(1)) << "drawn selected while the keys lead";
    EXPECT_EQ(game.Get(button, v::menubutcol), Value(0));
    Press(kAccept);
    ASSERT_TRUE(popUp());
    game.Step(15);   // the pop-up takes a confirm a third of a second after it came
    Value screen = game.Get(o::obj_add_players_hs, v::id);
    int players = Value(game.Global(g::playercount)).Int();
    auto entry = [&] { return Value(game.Get(screen, v::selected)).Int(); };
    auto entries = [&] { return (int)Value(game.Get(screen, v::button)).Length(); };

    // The page under the pop-up keeps its selection and page whatever is pressed.
    int selected = Selected();
    Press(kUp);
    game.Step(6);
    EXPECT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(Selected(), selected);
    EXPECT_EQ(entry(), entries() - 1) << "Up moved the pop-up's own selection, to its last entry";
    Press(kUp);
    game.Step(6);
    ASSERT_EQ(entry(), entries() - 2) << "add player";
    Press(kAccept);
    game.Step(15);
    EXPECT_EQ(Value(game.Global(g::playercount)).Int(), players + 1) << "add player pressed";
    EXPECT_TRUE(Shows(v::mr_party)) << "the Return went to the pop-up alone";
    EXPECT_EQ(Selected(), selected);
    Press(kBack);
    game.Step(2);
    EXPECT_FALSE(popUp()) << "Escape closes the pop-up";
    EXPECT_TRUE(Shows(v::mr_party)) << "and leaves the party page where it was";
    EXPECT_EQ(game.Global(g::room), Value(6));
    game.Step(2);
    Press(kBack);
    game.Step(2);
    EXPECT_TRUE(Shows(v::mr_main)) << "the next Escape is the party page's own way back";
}

// While the pop-up is open the party page under it is not drawn; the step after the Escape that
// closed it the page still takes no key (a Down pressed then leaves its selection where it was),
// and the page takes the keys again after that.
TEST_F(KeysOnly, ThePageUnderThePopUpIsNotDrawnAndTakesNoKeyAsItCloses) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    auto popUp = [] { return Command_InstanceNumber(o::obj_add_players_hs.index) == 1; };
    // The page's own texts drawn in a frame, the buttons' captions as the page gave them.
    auto pageTextsDrawn = [&] {
        std::vector<std::string> captions;
        for (const Item& item : Items())
            if (item.kind == "button")
                for (const Value& arg : item.args)
                    if (is_string(arg) && *arg.Text()) captions.push_back(arg.Text());
        gui_test::DrawSpy spy;
        game.Step(1);
        int drawn = 0;
        for (const gui_test::DrawCall& c : spy.calls) {
            std::string text = c.Text(2);
            for (const std::string& caption : captions)
                if (!text.empty() && strcasecmp(text.c_str(), caption.c_str()) == 0) ++drawn;
        }
        return drawn;
    };
    EXPECT_GT(pageTextsDrawn(), 0) << "the page is drawn while no pop-up is open";
    Select(FindItem("object link"));
    if (HasFatalFailure()) return;
    MouseAside();
    Press(kAccept);
    ASSERT_TRUE(popUp());
    game.Step(15);
    EXPECT_EQ(pageTextsDrawn(), 0) << "the page is not drawn under the pop-up";

    const int selected = Selected();
    game.KeyDown(kBack);
    game.Step(1);
    game.KeyUp(kBack);
    ASSERT_FALSE(popUp()) << "Escape closes the pop-up";
    // The host saw the overlay in the step that closed it: the next step is the first without it.
    ASSERT_EQ(Var(v::modal_open), Value(1));
    game.KeyDown(kUp);
    game.Step(1);
    game.KeyUp(kUp);
    game.Step(1);
    EXPECT_EQ(Selected(), selected) << "a key pressed as the pop-up closed does not move the page";
    EXPECT_TRUE(Shows(v::mr_party));
    EXPECT_GT(pageTextsDrawn(), 0) << "the page is drawn again";
    Press(kUp);
    EXPECT_NE(Selected(), selected) << "and takes the keys again";
}

// The page's link marks the add-players button while it is the selection: moved off the link, the
// button is no longer marked, and the Return that chooses another button opens no pop-up.
TEST_F(KeysOnly, TheAddPlayersButtonIsMarkedOnlyWhileTheLinkIsSelected) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    Value button = game.Get(o::obj_add_players_hs_input, v::id);
    Select(FindItem("object link"));
    if (HasFatalFailure()) return;
    MouseAside();
    game.Step(1);
    ASSERT_EQ(game.Get(button, v::gpselected), Value(1));
    Select(FindItem("button", "Level:"));
    if (HasFatalFailure()) return;
    game.Step(1);
    EXPECT_EQ(game.Get(button, v::gpselected), Value(0)) << "no mark once the selection has moved on";
    MouseAside();
    Press(kAccept);
    EXPECT_TRUE(Shows(v::mr_levelselect));
    game.Step(5);
    EXPECT_EQ(Command_InstanceNumber(o::obj_add_players_hs.index), 0) << "the Return opened no pop-up";
}

// On the party page's level page a locked level is refused with the reason, Escape goes back to
// the party page, and the page opens again on the level that will be played.
TEST_F(KeysOnly, ALockedLevelIsRefusedAndThePageShowsTheLevelPlayed) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    ChooseAside(FindItem("button", "Level:"));
    ASSERT_TRUE(Shows(v::mr_levelselect));
    int unlocked = Value(game.Global(g::mp_level_locked)).Int();
    Select(FindItem("scroller"));
    for (int i = 0; i < unlocked; ++i) Press(kRight);
    ASSERT_EQ(Var(v::lvlname), Value("locked 1"));
    ChooseAside(FindItem("button", "Done"));
    EXPECT_TRUE(Shows(v::mr_levelselect)) << "Done refuses a locked level";
    EXPECT_GE(FindItem("label", "LOCKED LEVELS CANNOT BE PLAYED YET"), 0) << testing::PrintToString(Lines());
    EXPECT_EQ(Var(v::lvlname), Value("locked 1")) << "and leaves it shown";
    MouseAside();
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_party)) << "Escape goes back";
    Value first = game.Global(g::mp_levelname)[0];
    EXPECT_EQ(Var(v::lselect), first) << "the party page names the level that will be played";
    ChooseAside(FindItem("button", "Level:"));
    ASSERT_TRUE(Shows(v::mr_levelselect));
    EXPECT_EQ(Var(v::lvlname), first) << "the page opens on it, not on the locked one";
    EXPECT_LT(FindItem("label", "LOCKED LEVELS CANNOT BE PLAYED YET"), 0);
}

// After the group is switched the level named is always the one the match is played on, whatever
// name another page left behind.
TEST_F(KeysOnly, TheNameShownAfterSwitchingGroupIsTheLevelPlayed) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::custom_levelname] = Value::Array("run1", "run2");
        global[g::custom_lvl_ready] = Value::Array(1, 1);
        global[g::custom_level_tot_count] = 2;
        global[g::levelgroup] = 1;
        global[g::currentlevel] = 1;
        at(Host())[v::lvlname] = "left by another page";
        at(Host())[v::mr_current] = at(Host())[v::mr_levelselect];
    }
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_levelselect));
    EXPECT_EQ(Var(v::lvlname), Value("run2")) << "the level held, not the name left behind";
    int group = FindItem("scroller", "");
    ASSERT_GE(group, 0);
    Select(group);
    for (int k = 0; k < 3 && game.Global(g::levelgroup) != Value(0); ++k) Press(kRight);
    ASSERT_EQ(game.Global(g::levelgroup), Value(0));
    EXPECT_EQ(game.Global(g::currentlevel), Value(0));
    EXPECT_EQ(Var(v::lvlname), Value(game.Global(g::mp_levelname)[0]));
    ChooseAside(FindItem("button", "Done"));
    ASSERT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(Var(v::lselect), Value(game.Global(g::mp_levelname)[0]));
    EXPECT_EQ(game.Global(g::gameroom), Value(game.Global(g::mplevel)[0])) << "the level named is the room entered";
}

// Escape is the way back on the pause page of a match; it does not close the page in the step
// that opened it.
TEST_F(KeysOnly, EscapeClosesThePausePage) {
    Start(true);
    EnterParty();
    if (HasFatalFailure()) return;
    ChooseAside(FindItem("button", "start game"));
    // The party set-up room, where the match begins and the quit key pauses it.
    ASSERT_TRUE(game.StepToRoom(3, 30));
    game.Step(5);
    auto menus = [] { return Command_InstanceNumber(o::obj_menu.index); };
    ASSERT_EQ(menus(), 0);
    Press(kBack);
    ASSERT_EQ(menus(), 1);
    EXPECT_TRUE(Shows(v::mr_quit)) << "the pause page stays open after the Escape that opened it";
    EXPECT_EQ(game.Global(g::pause), Value(1));
    game.Step(5);
    Press(kBack);
    game.Step(2);
    EXPECT_EQ(menus(), 0) << "Escape continues";
    EXPECT_EQ(game.Global(g::playerpause), Value(0));
}

// Escape closes the editor's menu, and comes back to it from its save page without closing it.
TEST_F(KeysOnly, EscapeClosesTheEditorsMenuAndComesBackFromItsSavePage) {
    Start(true);
    auto menus = [] { return Command_InstanceNumber(o::obj_menu.index); };
    ChooseAside(FindItem("button", "singleplayer"));
    ChooseAside(FindItem("button", "leveleditor"));
    ChooseAside(FindItem("button", "New"));
    ChooseAside(FindItem("button", "Start"));
    for (int i = 0; i < 90 && Command_InstanceNumber(o::obj_level_editor.index) == 0; ++i) game.Step(1);
    ASSERT_EQ(Command_InstanceNumber(o::obj_level_editor.index), 1);
    game.Step(10);
    ASSERT_EQ(menus(), 0);
    Press(kBack);
    ASSERT_EQ(menus(), 1);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    Press(kBack);
    EXPECT_EQ(menus(), 0) << "Escape goes back to editing";
    EXPECT_EQ(game.Global(g::pause), Value(0));
    game.Step(5);
    Press(kBack);
    ASSERT_EQ(menus(), 1);
    ChooseAside(FindItem("button", "Save"));
    ASSERT_TRUE(Shows(v::mr_savelevel));
    Press(kBack);
    EXPECT_EQ(menus(), 1) << "back from the save page to the editor's menu, which stays";
    EXPECT_TRUE(Shows(v::mr_leveledit));
    Press(kBack);
    EXPECT_EQ(menus(), 0);
}

// The LAN page's address field on every visit: an edit left open on an earlier visit is not
// carried into this one, Return opens the field, the arrows keep the selection on it while it is
// typed into, and Return ends it with the text.
TEST_F(KeysOnly, TheLanAddressFieldOpensOnEveryVisitAndHoldsTheSelectionWhileTyped) {
    Start(true);
    ChooseAside(FindItem("button", "multiplayer"));
    ChooseAside(FindItem("button", "LAN"));
    ASSERT_TRUE(Shows(v::mr_lan));
    int field = FindItem("field", "host address:");
    ChooseAside(field);
    ASSERT_EQ(Entry(), Value(1));
    {
        // Left with the edit still open, as a press on the back box leaves it.
        Frame frame("test", nullptr, nullptr);
        at(Host())[v::mr_current] = at(Host())[v::mr_multiplayer];
    }
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_multiplayer));
    ChooseAside(FindItem("button", "LAN"));
    ASSERT_TRUE(Shows(v::mr_lan));
    EXPECT_EQ(Entry(), Value(0)) << "the second visit opens with the field idle";
    ChooseAside(field);
    ASSERT_EQ(Entry(), Value(1)) << "Return opens it";
    game.Type("10.0.0.7");
    game.Step(2);
    Press(kDown);
    Press(kUp);
    Press(kDown);
    EXPECT_EQ(Selected(), field) << "the arrows leave the selection on the field being typed into";
    Press(kAccept);
    EXPECT_EQ(Entry(), Value(0));
    EXPECT_EQ(Var(v::lan_address), Value("10.0.0.7"));
    EXPECT_TRUE(Shows(v::mr_lan)) << "Return ended the edit and hosted nothing";
    EXPECT_EQ(game.Global(g::room), Value(1));
}

// The LAN page on three visits in one run, left each time by Escape twice for the main page: every
// visit opens on the address field whatever the last one left selected (the join button, greyed
// while no address is typed, the first time), and Return opens it and takes the address typed.
TEST_F(KeysOnly, TheLanPageOpensOnItsFieldOnEveryVisitAndTakesTheAddressTyped) {
    Start(true);
    const char* const addresses[] = {"10.0.0.7", "192.168.1.20", "10.1.2.3"};
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit + 1);
        ASSERT_TRUE(Shows(v::mr_main));
        ChooseAside(FindItem("button", "multiplayer"));
        ChooseAside(FindItem("button", "LAN"));
        ASSERT_TRUE(Shows(v::mr_lan));
        int field = FindItem("field", "host address:");
        EXPECT_EQ(Selected(), field) << "the field is selected on arrival";
        EXPECT_EQ(Entry(), Value(0));
        if (visit == 0) {
            Select(FindItem("button", "join"));
            if (HasFatalFailure()) return;
        } else {
            Press(kAccept);
            ASSERT_EQ(Entry(), Value(1)) << "Return opens the field";
            game.Type(addresses[visit]);
            game.Step(2);
            Press(kAccept);
            EXPECT_EQ(Entry(), Value(0));
            EXPECT_EQ(Var(v::lan_address), Value(addresses[visit]));
            // Now join can be chosen: the selection is left on it for the next visit.
            Select(FindItem("button", "join"));
            if (HasFatalFailure()) return;
            {
                // The next visit starts with no address, as a player who clears it.
                Frame frame("test", nullptr, nullptr);
                at(Host())[v::lan_address] = "";
            }
            game.Step(1);
        }
        MouseAside();
        Press(kBack);
        Press(kBack);
    }
    EXPECT_TRUE(Shows(v::mr_main));
}

// The LAN page on three visits in one run, the host's address typed by the keys each time, as a
// player who does not know the field keeps it does. The kept address is shown selected when the
// field opens; typed again it replaces itself (on the second visit after a Backspace, which clears
// it), Return keeps what the field shows, and on the third visit join reaches the host there: a
// listener of the test's own on a loopback port the system chose.
TEST_F(KeysOnly, TheAddressTypedAgainReplacesTheKeptOneAndTheThirdVisitJoins) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(listener, (sockaddr*)&at, sizeof at), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, (sockaddr*)&at, &size), 0);
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{listener};
    Start(true, false, harness::LanPortIni(ntohs(at.sin_port)));
    if (HasFatalFailure()) return;
    const char* const address = "127.0.0.1";
    const double kFieldBlue = 14120960;
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit + 1);
        ASSERT_TRUE(Shows(v::mr_main));
        ChooseAside(FindItem("button", "multiplayer"));
        ChooseAside(FindItem("button", "LAN"));
        ASSERT_TRUE(Shows(v::mr_lan));
        ASSERT_EQ(Selected(), FindItem("field", "host address:"));
        Press(kAccept);
        ASSERT_EQ(Entry(), Value(1)) << "Return opens the field";
        if (visit > 0) {
            gui_test::DrawSpy spy;
            game.Step(1);
            bool selected = false;
            for (const gui_test::DrawCall& c : spy.Of("draw_text_ext"))
                if (c.Text(2) == address && c.colour == kFieldBlue) selected = true;
            EXPECT_TRUE(selected) << "the kept address is shown selected";
        }
        if (visit == 1) {
            Press(8);
            {
                Frame frame("test", nullptr, nullptr);
                EXPECT_EQ(Value(global[g::keyboard_string]), Value("")) << "Backspace clears the kept address";
            }
        }
        game.Type(address);
        game.Step(2);
        Press(kAccept);
        ASSERT_EQ(Entry(), Value(0));
        ASSERT_EQ(Var(v::lan_address), Value(address)) << "typed again, not run on after itself";
        if (visit < 2) {
            MouseAside();
            Press(kBack);
            Press(kBack);
            continue;
        }
        Select(FindItem("button", "join"));
        if (HasFatalFailure()) return;
        MouseAside();
        Press(kAccept);
        int joined = -1;
        harness::PeerFramesUntil([&] { game.Step(1); },
                                 [&] {
                                     joined = accept(listener, nullptr, nullptr);
                                     return joined >= 0;
                                 });
        EXPECT_GE(joined, 0) << "the join reached the host at " << address;
        if (joined >= 0) close(joined);
    }
}

// The address typed on the LAN page is offered on every later visit, by the keys alone: after
// hosting and leaving the lobby by Escape, after a match (its summary's "Main menu", which ends the
// match on every peer, while the session hosted from the page runs), and over a restart of the
// game, from the save area's settings. A file whose address the field could never have taken
// offers none, and the game goes on.
TEST_F(KeysOnly, TheLanAddressTypedIsOfferedAfterTheLobbyAMatchAndARestart) {
    const std::string ini = harness::LanPortIni(harness::FreeTcpPort());
    Start(true, false, ini);
    if (HasFatalFailure()) return;
    const char* const address = "127.0.0.1";
    // The LAN page from the main page, and the address its field offers.
    auto visit = [&]() -> std::string {
        if (Shows(v::mr_main)) ChooseAside(FindItem("button", "multiplayer"));
        if (HasFatalFailure() || !Shows(v::mr_multiplayer)) return "(no multiplayer page)";
        ChooseAside(FindItem("button", "LAN"));
        if (HasFatalFailure() || !Shows(v::mr_lan)) return "(no LAN page)";
        return Value(Items()[FindItem("field", "host address:")].args[1]).Text();
    };
    auto host = [&] {
        ChooseAside(FindItem("button", "host"));
        for (int k = 0; k < 60 && !(game.Global(g::room) == Value(6) && Command_InstanceNumber(o::obj_menu.index) == 1); ++k)
            game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(6)) << "the lobby room";
        game.Step(3);
        ASSERT_TRUE(static_cast<bool>(game.Global(g::g_rpc_net_is_server))) << "hosting";
    };
    auto toTheTitle = [&] {
        for (int k = 0; k < 60 && !(game.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1); ++k)
            game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(1));
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_main));
    };

    ASSERT_EQ(visit(), "") << "nothing typed yet";
    Press(kAccept);
    ASSERT_EQ(Entry(), Value(1));
    game.Type(address);
    game.Step(2);
    Press(kAccept);
    ASSERT_EQ(Var(v::lan_address), Value(address));

    // Hosted, and the lobby left by Escape: the multiplayer page of a menu host made anew.
    host();
    if (HasFatalFailure()) return;
    MouseAside();
    Press(kBack, 3);
    EXPECT_EQ(visit(), address) << "after the lobby";

    // Hosted again, and the match's end as its summary's "Main menu" brings it on every peer.
    host();
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        s::__lf_mdef_gamesum_mp_();
    }
    toTheTitle();
    if (HasFatalFailure()) return;
    EXPECT_EQ(visit(), address) << "after a match";

    // Over a restart.
    game.Finish();
    ASSERT_TRUE(game.StartWithOptionsIni(ini)) << game.Error();
    toTheTitle();
    if (HasFatalFailure()) return;
    EXPECT_EQ(visit(), address) << "over a restart";
    EXPECT_NE(SaveFile("settings/general/lan.ini").find(address), std::string::npos);

    // A kept address the field could not have taken: too long, or with a control character.
    for (const std::string& bad : {std::string(51, '1'), std::string("10.0.0.1\x01")}) {
        game.Finish();
        {
            std::ofstream out(SavePath("settings/general/lan.ini"), std::ios::binary);
            out << "[lan]\naddress=\"" << bad << "\"\n";
        }
        ASSERT_TRUE(game.StartWithOptionsIni(ini)) << game.Error();
        toTheTitle();
        if (HasFatalFailure()) return;
        EXPECT_EQ(visit(), "") << "none offered for " << bad.size() << " characters";
    }
}


// Addresses of every length the LAN page's field takes, typed there by the keys: an IPv4 address,
// a host name of twenty characters, a full IPv6 address and a name of fifty, the field's limit
// (typed on past it, the field keeps fifty). Each is offered again on the next visit and over a
// restart of the game, from the save area's settings. The field shows its text in capitals, and
// one typed to its limit is kept so (a host name and an IPv6 address are the same in either case):
// the addresses are compared as the field shows them.
TEST_F(KeysOnly, AnAddressOfAnyLengthTheFieldTakesIsOfferedOnTheNextVisitAndAfterARestart) {
    const std::string ini = harness::LanPortIni(harness::FreeTcpPort());
    Start(true, false, ini);
    if (HasFatalFailure()) return;
    auto visit = [&]() -> std::string {
        if (Shows(v::mr_main)) ChooseAside(FindItem("button", "multiplayer"));
        if (HasFatalFailure() || !Shows(v::mr_multiplayer)) return "(no multiplayer page)";
        ChooseAside(FindItem("button", "LAN"));
        if (HasFatalFailure() || !Shows(v::mr_lan)) return "(no LAN page)";
        return Value(Items()[FindItem("field", "host address:")].args[1]).Text();
    };
    auto toTheTitle = [&] {
        for (int k = 0; k < 60 && !(game.Global(g::room) == Value(1) && Command_InstanceNumber(o::obj_menu.index) == 1); ++k)
            game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(1));
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_main));
    };
    auto shown = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string fifty = "build-machine-7.back-office.example-network.lan.uk";
    ASSERT_EQ(fifty.size(), 50u);
    struct Case {
        std::string typed, kept;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        {"lan-host.example.org", "lan-host.example.org"},
        {"2001:0db8:85a3:0000:0000:8a2e:0370:7334", "2001:0db8:85a3:0000:0000:8a2e:0370:7334"},
        {fifty, fifty},
        {fifty + ".more", fifty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed.size()) + " characters typed: " + c.typed);
        visit();
        if (HasFatalFailure()) return;
        Press(kAccept);
        ASSERT_EQ(Entry(), Value(1)) << "Return opens the field";
        game.Type(c.typed);
        game.Step(2);
        Press(kAccept);
        ASSERT_EQ(Entry(), Value(0));
        ASSERT_EQ(shown(Value(Var(v::lan_address)).Text()), shown(c.kept)) << "the field took it";
        MouseAside();
        Press(kBack);
        Press(kBack);
        ASSERT_TRUE(Shows(v::mr_main));
        EXPECT_EQ(shown(visit()), shown(c.kept)) << "on the next visit";
        MouseAside();
        Press(kBack);
        Press(kBack);
        game.Finish();
        ASSERT_TRUE(game.StartWithOptionsIni(ini)) << game.Error();
        toTheTitle();
        if (HasFatalFailure()) return;
        EXPECT_EQ(shown(visit()), shown(c.kept)) << "over a restart";
        MouseAside();
        Press(kBack);
        Press(kBack);
    }
}

}  // namespace
}  // namespace title_menu_test
