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
        int button = key == kDown ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                     : key == kUp ? SDL_CONTROLLER_BUTTON_DPAD_UP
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
        if (pad == -2) continue;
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

}  // namespace
}  // namespace title_menu_test
