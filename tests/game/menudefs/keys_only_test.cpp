// The title menu played with the keys and a pad alone, as a player whose mouse once moved and
// came to rest beside the items meets it: the language page of a first start, the language page
// opened from the options, and every page of the title, party, LAN, tank, editor and mod screens
// walked to each of its buttons.
#include <SDL2/SDL_gamecontroller.h>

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
    void PadTap(int pad, int button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(2);
    }
    int IndexOf(const std::string& kind, const std::string& text = "") {
        std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return (int)i;
        return -1;
    }
    void ConfirmTheFirstLanguage(int key);
    void ShowPage(VarId page) {
        {
            Frame frame("test", nullptr, nullptr);
            at(Host())[v::mr_current] = Var(page);
        }
        game.Step(1);
    }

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
    if (!key && pad < 0) GTEST_SKIP() << "no pad subsystem here";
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
        if (way.pad && pad < 0) continue;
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

}  // namespace
}  // namespace title_menu_test
