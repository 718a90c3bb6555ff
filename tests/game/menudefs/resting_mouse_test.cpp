// The title menu played by the keys or a pad alone while the mouse rests in the window's middle,
// where it lay when the window opened: the window system reports that place frames after the game
// began (and again when the window is moved under it), and the mouse never moves. On every page
// the item drawn selected is the page's selection, the one the next arrow and Return act on, and
// the pointer lying on another item leads nothing.
#include <SDL2/SDL_gamecontroller.h>

#include <functional>

#include "game/gui/draw_spy.h"
#include "pages_fixture.h"
#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

const uint32_t kWhite = 0xFFFFFF;

class RestingMouse : public TitleMenu {
protected:
    // The window's middle, in window pixels, where the mouse rests.
    static constexpr int kMiddleX = 640, kMiddleY = 360;

    // A later start with the mouse resting in the window's middle since before the game began;
    // the window system then reports it there once the title menu runs.
    void StartResting() {
        game.MouseRestsAt(kMiddleX, kMiddleY);
        Start(true);
        if (HasFatalFailure()) return;
        Report();
    }
    // The window system's word of the resting mouse, a pixel or two off the last one as when the
    // window was moved under it (each call alternates), and a frame for it.
    void Report() {
        game.MouseReported(kMiddleX, kMiddleY + (reports_++ % 2) * 2);
        game.Step(1);
        EXPECT_EQ(game.Global(g::mouseactive), Value(0)) << "a mouse that did not move leads nothing";
    }
    void PadTap(int button) {
        game.PadButton(pad_, button, true);
        game.Step(1);
        game.PadButton(pad_, button, false);
        game.Step(2);
    }
    // A key of the menu, or with a pad its d-pad, accept and back.
    void Give(int key) {
        if (pad_ < 0) return Press(key);
        switch (key) {
            case kUp: return PadTap(SDL_CONTROLLER_BUTTON_DPAD_UP);
            case kDown: return PadTap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            case kAccept: return PadTap(SDL_CONTROLLER_BUTTON_A);
            case kBack: return PadTap(SDL_CONTROLLER_BUTTON_B);
            default: return Press(key);
        }
    }
    void WalkTo(int index) {
        for (int guard = 0; guard < 20 && Selected() != index; ++guard) Give(Selected() < index ? kDown : kUp);
        ASSERT_EQ(Selected(), index);
    }
    int IndexOf(const std::string& kind, const std::string& text) {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind != kind) continue;
            for (const Value& arg : items[i].args)
                if (is_string(arg) && text == arg.Text()) return (int)i;
        }
        return -1;
    }
    // The items of the shown page that the next frame draws in their selected look: a box's
    // caption in white (the items' own texts, matched in the order they are drawn, a scroller's
    // value drawn once beside each arrow), a field's white rim.
    std::vector<int> DrawnSelected() {
        std::vector<Item> items = Items();
        gui_test::DrawSpy spy;
        game.Step(1);
        std::vector<gui_test::DrawCall> texts = spy.Of("draw_text");
        bool rim = false;
        for (const gui_test::DrawCall& c : spy.Of("draw_roundrect_ext"))
            if (c.Arg(6) == 1 && c.colour == kWhite) rim = true;
        std::vector<int> selected;
        size_t next = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            if (item.kind == "field") {
                if (rim) selected.push_back((int)i);
                continue;
            }
            bool boxed = item.kind == "button" || item.kind == "back" || item.kind == "scroller" ||
                         item.kind == "free button" || item.kind == "toggle button";
            if (!boxed || item.Text().empty()) continue;
            std::string caption = Upper(item.Text());
            int draws = item.kind == "scroller" ? 2 : 1;
            bool white = false;
            for (; next < texts.size() && draws > 0; ++next) {
                if (texts[next].Text(2) != caption) continue;
                white = white || texts[next].colour == kWhite;
                --draws;
            }
            if (white) selected.push_back((int)i);
        }
        return selected;
    }
    static std::string Upper(std::string s) {
        for (char& c : s) c = (char)toupper((unsigned char)c);
        return s;
    }
    // The selection alone is drawn selected.
    void ExpectOnlyTheSelectionDrawn(const std::string& what) {
        int selection = Selected();
        EXPECT_EQ(DrawnSelected(), std::vector<int>({selection}))
            << what << ": " << testing::PrintToString(Lines()) << " selection " << selection;
    }

    // One step of a walk: the page shown (by `open`, or as the last step left it), the item reached
    // by the arrows (none: the key is given wherever the selection is), the mouse reported again
    // where it rests, the key given and what it did.
    struct Row {
        const char* what;
        std::function<void()> open;
        const char* kind;
        const char* text;
        std::function<void()> pressed;
        int key = kAccept;
    };
    void Walk(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            if (row.open) row.open();
            if (HasFatalFailure()) return;
            if (*row.kind) {
                int index = IndexOf(row.kind, row.text);
                ASSERT_GE(index, 0) << testing::PrintToString(Lines());
                WalkTo(index);
                if (HasFatalFailure()) return;
            }
            Report();
            if (HasFatalFailure()) return;
            if (*row.kind) {
                ExpectOnlyTheSelectionDrawn(row.what);
                EXPECT_EQ(Items()[Selected()].kind, row.kind);
            }
            Give(row.key);
            row.pressed();
            if (HasFatalFailure()) return;
        }
    }
    std::function<void()> Expect(VarId page) {
        return [this, page] { EXPECT_TRUE(Shows(page)) << testing::PrintToString(Lines()); };
    }
    std::function<void()> Page(VarId page) {
        return [this, page] { ShowPage(page); };
    }
    Value Entry() const {
        Value custom = Var(v::mr_current)[9];
        return is_array(custom) ? Value(custom[1]) : Value(0);
    }
    std::vector<Row> TitleRows() {
        auto entry = [this](int state) { return [this, state] { EXPECT_EQ(Entry(), Value(state)); }; };
        return {
            {"main: multiplayer", {}, "button", "multiplayer", Expect(v::mr_multiplayer)},
            {"multiplayer: LAN", {}, "button", "LAN", Expect(v::mr_lan)},
            {"LAN: the address field", {}, "field", "host address:", entry(1)},
            {"LAN: the field closed", {}, "", "", entry(0), kBack},
            {"LAN: join, greyed", {}, "button", "join", Expect(v::mr_lan)},
            {"LAN: back", {}, "back", "Back", Expect(v::mr_multiplayer)},
            {"multiplayer: back", {}, "", "", Expect(v::mr_main), kBack},
            {"main: options", {}, "button", "options", Expect(v::mr_options)},
            {"options: gameplay", {}, "button", "gameplay", Expect(v::mr_gameplay_options)},
            {"gameplay: general", {}, "button", "general", Expect(v::mr_gameplay_settings)},
            {"options: graphics", Page(v::mr_options), "button", "graphics", Expect(v::mr_graphics_options)},
            {"graphics: vsync", {}, "toggle button", "Vsync", [this] { EXPECT_EQ(game.Global(g::vsync), Value(1)); }},
            {"options: sound", Page(v::mr_options), "button", "sound", Expect(v::mr_sound_options)},
            {"options: language", Page(v::mr_options), "button", "language", Expect(v::mr_loc)},
            {"language: back", {}, "", "", Expect(v::mr_options), kBack},
            {"main: singleplayer", Page(v::mr_main), "button", "singleplayer", Expect(v::mr_singleplayer)},
            {"singleplayer: back", {}, "", "", Expect(v::mr_main), kBack},
            {"options: controls", Page(v::mr_options), "button", "Controls",
             [this] {
                 Frame frame("test", nullptr, nullptr);
                 EXPECT_TRUE(Value(b::instance_exists(o::obj_controls_customizer)));
             }},
        };
    }
    std::vector<Row> PartyRows() {
        return {
            {"main: multiplayer", {}, "button", "multiplayer", Expect(v::mr_multiplayer)},
            {"multiplayer: party game", {}, "button", "party game",
             [this] {
                 game.Step(1);
                 EXPECT_EQ(game.Global(g::room), Value(6));
                 EXPECT_TRUE(Shows(v::mr_party));
             }},
            {"party: game mode", {}, "scroller", "Game mode:", Expect(v::mr_party)},
            {"party: setup game", {}, "button", "Setup game", Expect(v::mr_setupgame)},
            {"setup: player names", {}, "button", "Player names", Expect(v::mr_names)},
            {"names: done", {}, "button", "Done", Expect(v::mr_party)},
            {"party: the level", {}, "button", "Level:", Expect(v::mr_levelselect)},
            {"level select: done", {}, "button", "Done", Expect(v::mr_party)},
            {"party: start game", {}, "button", "start game",
             [this] {
                 game.Step(10);
                 EXPECT_NE(game.Global(g::room), Value(6));
             }},
        };
    }
    // The free-ride page: the party page for one player, from the single-player page.
    std::vector<Row> FreeRideRows() {
        return {
            {"main: singleplayer", {}, "button", "singleplayer", Expect(v::mr_singleplayer)},
            {"singleplayer: free ride", {}, "button", "free ride",
             [this] {
                 game.Step(1);
                 EXPECT_EQ(game.Global(g::room), Value(6));
                 EXPECT_TRUE(Shows(v::mr_party));
             }},
            {"free ride: setup game", {}, "button", "Setup game", Expect(v::mr_setupgame)},
            {"setup: done", {}, "button", "Done", Expect(v::mr_party)},
            {"free ride: the level", {}, "button", "Level:", Expect(v::mr_levelselect)},
            {"level select: done", {}, "button", "Done", Expect(v::mr_party)},
            {"free ride: start game", {}, "button", "start game",
             [this] {
                 game.Step(10);
                 EXPECT_NE(game.Global(g::room), Value(6));
             }},
        };
    }
    void UsePad() {
        pad_ = game.AttachController();
        if (pad_ < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = pad_;
    }

    int pad_ = -1;
    int reports_ = 0;
};

// The start a player meets: the main menu comes up with the mouse resting on "options", and the
// window system reports it there. "multiplayer", the selection, is the one item drawn selected;
// the first Down goes on from it, Up comes back, and Return opens the multiplayer page.
TEST_F(RestingMouse, SinceTheStartTheMainMenuShowsAndTakesTheKeysSelection) {
    StartResting();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Shows(v::mr_main));
    Value gx, gy, w, h;
    {
        Frame frame("test", nullptr, nullptr);
        gx = b::device_mouse_x_to_gui(0);
        gy = b::device_mouse_y_to_gui(0);
        w = b::display_get_gui_width();
        h = b::display_get_gui_height();
    }
    ASSERT_EQ(gx, w / 2) << "the mouse lies in the window's middle";
    ASSERT_NEAR(gy.Real(), h.Real() / 2, 3);
    int multiplayer = IndexOf("button", "multiplayer"), options = IndexOf("button", "options");
    ASSERT_EQ(Selected(), multiplayer);
    {
        // The pointer's place lies on "options", which it would light if it led.
        gui_test::DrawSpy spy;
        game.Step(1);
        bool onOptions = false;
        for (const gui_test::DrawCall& c : spy.Of("draw_text"))
            if (c.Text(2) == "OPTIONS" && std::abs(c.Arg(1) - gy.Real()) < 30) onOptions = true;
        ASSERT_TRUE(onOptions) << "the mouse rests on options";
    }
    ExpectOnlyTheSelectionDrawn("on arrival");
    Press(kDown);
    Report();
    EXPECT_EQ(Selected(), IndexOf("button", "singleplayer"));
    ExpectOnlyTheSelectionDrawn("after Down");
    Press(kUp);
    Report();
    ExpectOnlyTheSelectionDrawn("after Up");
    Press(kAccept);
    EXPECT_TRUE(Shows(v::mr_multiplayer)) << "Return takes the selection, not options under the mouse";
    EXPECT_NE(Selected(), options);
}

// Every page of the title room walked by the keys: on each, the item reached is the one drawn
// selected whatever the resting mouse lies on, and Return (the back item by Escape) acts on it.
TEST_F(RestingMouse, OnEveryTitlePageTheKeysActOnTheItemDrawnSelected) {
    StartResting();
    if (HasFatalFailure()) return;
    Walk(TitleRows());
}

TEST_F(RestingMouse, OnEveryTitlePageThePadActsOnTheItemDrawnSelected) {
    StartResting();
    if (HasFatalFailure()) return;
    UsePad();
    if (IsSkipped() || HasFatalFailure()) return;
    Walk(TitleRows());
}

// The party room's pages the same way: the party page opens on "Game mode", drawn selected (not
// "start game", under the mouse), and each of its pages acts on the item drawn selected.
TEST_F(RestingMouse, OnThePartyPagesTheKeysActOnTheItemDrawnSelected) {
    StartResting();
    if (HasFatalFailure()) return;
    Walk(PartyRows());
}

TEST_F(RestingMouse, OnThePartyPagesThePadActsOnTheItemDrawnSelected) {
    StartResting();
    if (HasFatalFailure()) return;
    UsePad();
    if (IsSkipped() || HasFatalFailure()) return;
    Walk(PartyRows());
}

// The free-ride page opens on "Setup game", the one item drawn selected, though the mouse rests on
// "start game" (whose gold box is its own look); each of its pages acts on the item drawn selected.
TEST_F(RestingMouse, OnTheFreeRidePagesTheKeysActOnTheItemDrawnSelected) {
    StartResting();
    if (HasFatalFailure()) return;
    Walk(FreeRideRows());
}

}  // namespace
}  // namespace title_menu_test
