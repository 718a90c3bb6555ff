// Every button of a page is reached by the arrows: on the Sound and Graphics pages Down walks each
// setting and then BACK, Up walks them back, and Return on BACK leaves the page as Escape does,
// saving its file; the pad's d-pad and confirm do the same. The party's level page opens on its
// selector, so that Left and Right change the level at once, however it was left last time.
#include <SDL2/SDL_gamecontroller.h>

#include "title_menu_fixture.h"

namespace title_menu_test {
namespace {

class BackKeys : public TitleMenu {
protected:
    void Open(VarId page) {
        ShowPage(page, 2);
        ASSERT_TRUE(Shows(page));
        // The mouse rests beside the items: the keys lead.
        game.MouseMove(2, 2);
        game.Step(1);
    }
    // The item kinds met by pressing `key` from the page's first item until the selection stops.
    std::vector<std::string> Walk(int key, int pad) {
        std::vector<std::string> met = {Items()[Selected()].kind};
        for (int guard = 0; guard < 12; ++guard) {
            int was = Selected();
            Tap(key, pad);
            if (Selected() == was) break;
            met.push_back(Items()[Selected()].kind);
        }
        return met;
    }
    void Tap(int key, int pad) {
        if (pad < 0) {
            Press(key);
            return;
        }
        int button = key == kDown   ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                     : key == kUp   ? SDL_CONTROLLER_BUTTON_DPAD_UP
                     : key == kBack ? SDL_CONTROLLER_BUTTON_B
                                    : SDL_CONTROLLER_BUTTON_A;
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(2);
    }
    int PadOrKeys(bool pad) {
        if (!pad) return -1;
        int slot = game.AttachController();
        if (slot < 0) return -2;
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        global[g::masterpad] = slot;
        return slot;
    }
};

TEST_F(BackKeys, DownReachesBackOnTheSoundAndGraphicsPagesAndReturnLeaves) {
    Start(true);
    for (bool padWalk : {false, true}) {
        SCOPED_TRACE(padWalk ? "the pad" : "the keys");
        int pad = PadOrKeys(padWalk);
        if (pad == -2) FAIL() << "no pad could be attached (SDL's virtual pads)";
        const struct {
            VarId page;
            std::vector<std::string> down;
            const char* file;
        } pages[] = {
            {v::mr_sound_options, {"scroller", "scroller", "scroller", "back"}, "settings/general/vol.ini"},
            {v::mr_graphics_options,
             {"toggle button", "toggle button", "toggle button", "toggle button", "toggle button", "back"},
             "graphics_settings.ini"},
        };
        for (const auto& p : pages) {
            SCOPED_TRACE(p.file);
            Open(p.page);
            std::remove(SavePath(p.file).c_str());
            Walk(kUp, pad);   // from the top, whatever the page kept from the last visit
            std::vector<std::string> down = Walk(kDown, pad);
            EXPECT_EQ(down, p.down) << "Down walks every setting, then BACK";
            std::vector<std::string> up = Walk(kUp, pad);
            std::vector<std::string> back(p.down.rbegin(), p.down.rend());
            EXPECT_EQ(up, back) << "Up walks them back";
            Walk(kDown, pad);
            ASSERT_EQ(Items()[Selected()].kind, "back");
            Tap(kAccept, pad);
            EXPECT_TRUE(Shows(v::mr_options)) << "Return on BACK leaves the page";
            EXPECT_NE(SaveFile(p.file), "") << "and saves it as the way back does";
        }
        if (pad >= 0) game.DetachPad(pad);
        game.Step(1);
    }
}

TEST_F(BackKeys, ThePartysLevelPageOpensOnItsSelector) {
    Start(true);
    Choose(1);
    ASSERT_TRUE(Shows(v::mr_multiplayer));
    Choose(1);
    ASSERT_TRUE(game.StepToRoom(6, 30));
    game.Step(2);
    ASSERT_TRUE(Shows(v::mr_party));
    auto levelButton = [&] {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == "button" && items[i].args.size() > 2 && is_string(items[i].args[2]) &&
                std::string(items[i].args[2].Text()) == "Level:")
                return (int)i;
        return -1;
    };
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit == 0 ? "first visit" : "after leaving by Done");
        int button = levelButton();
        ASSERT_GE(button, 0);
        Choose(button);
        ASSERT_TRUE(Shows(v::mr_levelselect));
        EXPECT_EQ(Items()[Selected()].kind, "scroller") << "the page opens on its selector";
        const std::string shown = Items()[Selected()].Text();
        Press(kRight);
        EXPECT_NE(Items()[Selected()].Text(), shown) << "Right changes the level shown at once";
        // Left by its Done, which the arrows reach below the selector.
        for (int guard = 0; guard < 6 && !(Items()[Selected()].kind == "button"); ++guard) Press(kDown);
        Press(kAccept);
        ASSERT_TRUE(Shows(v::mr_party));
    }
}

// The Multiplayer page left by its way back comes back on its first item, however it was left: BACK
// by Return, Escape from an item, the pad's B; left forward through LAN, it comes back from the LAN
// page on LAN, the item it was left from. A selection left on BACK took the next Return straight
// back to the main menu.
TEST_F(BackKeys, TheMultiplayerPageComesBackOnTheItemLeftFromOrItsFirst) {
    Start(true);
    int pad = PadOrKeys(true);
    if (pad == -2) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.MouseMove(2, 2);
    game.Step(1);
    auto open = [&] {
        ASSERT_TRUE(Shows(v::mr_main));
        Choose(1);
        ASSERT_TRUE(Shows(v::mr_multiplayer));
    };
    auto first = [&] { return Items()[Selected()].Text() == "party game"; };
    struct Case {
        const char* what;
        int on;   // the item the player stands on: 0 the first, 1 the second, 2 BACK
        int key;  // the way back: Return on BACK, Escape, or -1 the pad's B
    } cases[] = {{"Return on BACK", 2, kAccept}, {"Escape on LAN", 1, kBack}, {"Escape on party game", 0, kBack},
                 {"the pad's B on LAN", 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(first()) << "opens on its first item";
        for (int k = 0; k < c.on; ++k) Press(kDown);
        if (c.key == -1) Tap(kBack, pad);
        else Press(c.key);
        ASSERT_TRUE(Shows(v::mr_main));
        open();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(first()) << "back on " << Items()[Selected()].kind << " " << Items()[Selected()].Text();
        Press(kBack);
    }
    // Left forward through LAN and back from the LAN page: on LAN.
    open();
    Press(kDown);
    ASSERT_EQ(Items()[Selected()].Text(), "LAN");
    Press(kAccept);
    ASSERT_TRUE(Shows(v::mr_lan));
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_multiplayer));
    EXPECT_EQ(Items()[Selected()].Text(), "LAN");
}

// Every page of the options left by Return on its BACK, by the keys and by the pad, comes back on
// its first item (the gameplay hub came back on BACK, and the next Return left it again); left by
// the back input from another item (Escape on CRATES), it comes back on that item.
TEST_F(BackKeys, APageLeftFromItsBackComesBackOnItsFirstItem) {
    Start(true);
    for (bool padWalk : {false, true}) {
        SCOPED_TRACE(padWalk ? "the pad" : "the keys");
        int pad = PadOrKeys(padWalk);
        ASSERT_NE(pad, -2) << "no pad could be attached (SDL's virtual pads)";
        const struct {
            VarId page, parent;
            const char* what;
        } pages[] = {{v::mr_options, v::mr_main, "options"},
                     {v::mr_gameplay_options, v::mr_options, "gameplay"},
                     {v::mr_sound_options, v::mr_options, "sound"},
                     {v::mr_graphics_options, v::mr_options, "graphics"},
                     {v::mr_singleplayer, v::mr_main, "singleplayer"}};
        for (const auto& p : pages) {
            SCOPED_TRACE(p.what);
            Open(p.page);
            int first = 0;
            while (first < (int)Items().size() && Items()[first].kind == "header") ++first;
            for (int guard = 0; guard < 12 && Items()[Selected()].kind != "back"; ++guard) Tap(kDown, pad);
            ASSERT_EQ(Items()[Selected()].kind, "back");
            Tap(kAccept, pad);
            ASSERT_TRUE(Shows(p.parent)) << "BACK leaves the page";
            Open(p.page);
            EXPECT_EQ(Selected(), first) << "comes back on its first item, not on " << Items()[Selected()].kind;
        }
        // Escape on the hub's CRATES: back on CRATES.
        Open(v::mr_gameplay_options);
        for (int guard = 0; guard < 6 && Items()[Selected()].Text() != "crates"; ++guard) Tap(kDown, pad);
        ASSERT_EQ(Items()[Selected()].Text(), "crates");
        Tap(kBack, pad);
        ASSERT_TRUE(Shows(v::mr_options));
        Open(v::mr_gameplay_options);
        EXPECT_EQ(Items()[Selected()].Text(), "crates");
        if (pad >= 0) game.DetachPad(pad);
        game.Step(1);
    }
}

}  // namespace
}  // namespace title_menu_test
