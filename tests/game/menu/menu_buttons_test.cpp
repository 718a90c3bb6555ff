// The menu's buttons, toggles and back item on the packed game, driven as the menu host drives
// them, with keys and pad buttons injected as a player gives them: selection, firing, the press
// sounds, heights and the selection kept across rebuilds.
#include <SDL2/SDL_gamecontroller.h>

#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

const int kDown = 40;
const int kUp = 38;

// Voices of the sound asset playing now: a restarted sound shows one.
int Copies(int sound) {
    int n = 0;
    for (AudioVoice* voice : g_Audio.voices)
        if (voice && voice->active && voice->stopCountdown == 0 && voice->soundId == sound &&
            Audio_IsPlaying(voice->voiceId))
            ++n;
    return n;
}

class MenuButtons : public ItemsGame {
protected:
    void SetUp() override {
        ItemsGame::SetUp();
        if (HasFatalFailure()) return;
        Frame frame("test", nullptr, nullptr);
        accept = Value(global[g::kb_key_spawn]).Int();
        back = Value(global[g::kb_key_quit]).Int();
    }
    // A key held for one step, then let go for one.
    void Press(int key) {
        game.KeyDown(key);
        Tick();
        game.KeyUp(key);
        Tick();
    }
    void StopSounds() {
        AsHost([] {
            for (int sound : {150, 171, 175}) b::audio_stop_sound(sound);
        });
    }
    Value Height() {
        Value h;
        AsHost([&] { h = s::cmn_menu_get_height(menu); });
        return h;
    }
    int accept = 0;
    int back = 0;
};

TEST_F(MenuButtons, KeysMoveTheSelectionAndAcceptFiresOnlyTheSelectedButton) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options", 0, "more")) fired.push_back("options");
        if (s::mc_button("locked", 4)) fired.push_back("locked");
        if (s::mc_exit()) fired.push_back("back");
    });
    EXPECT_EQ(Select(), Value(0));
    EXPECT_EQ(Height(), Value(60 + 80 + CaptionRoom("more") + 60))
        << "a caption makes a row of 80 and the room it rises past it; the back item takes none";

    game.KeyDown(kDown);
    Tick();
    EXPECT_EQ(Select(), Value(1));
    EXPECT_EQ(Copies(171), 1);
    game.KeyUp(kDown);
    Tick();
    game.KeyDown(kDown);
    Tick();
    EXPECT_EQ(Select(), Value(2)) << "a disabled button can still be selected";
    EXPECT_EQ(Copies(171), 1) << "a second move restarts the move sound";
    game.KeyUp(kDown);
    Tick();
    // The back item comes after the last item, and no further.
    Press(kDown);
    EXPECT_EQ(Select(), Value(3));
    Press(kDown);
    EXPECT_EQ(Select(), Value(3));
    Press(kUp);
    EXPECT_EQ(Select(), Value(2));

    StopSounds();
    Press(accept);
    EXPECT_TRUE(fired.empty()) << "a disabled button never fires";
    EXPECT_EQ(Copies(150), 0);

    Press(kUp);
    EXPECT_EQ(Select(), Value(1));
    Tick(true);   // a caption, a disabled and a selected button, the back item
    StopSounds();
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    EXPECT_EQ(Copies(150), 1);
    EXPECT_EQ(Copies(175), 0);
}

// A link whose object moves a focus of its own keeps Up and Down from the page while it is the
// selection (the object hands the selection on itself); a plain link is passed as any item is.
TEST_F(MenuButtons, ALinkThatTakesTheArrowsKeepsUpAndDownWhileSelected) {
    Value target;
    AsHost([&] { target = b::instance_find(o::obj_menu_mouse, 0); });
    for (bool takes : {false, true}) {
        SCOPED_TRACE(takes ? "taking the arrows" : "a plain link");
        Open([&, takes] {
            s::mc_button("play");
            if (takes) s::mc_object_link(target, 1);
            else s::mc_object_link(target);
            s::mc_button("quit");
            s::mc_exit();
        });
        Press(kDown);
        ASSERT_EQ(Select(), Value(1)) << "the arrows come onto the link";
        Press(kDown);
        EXPECT_EQ(Select(), Value(takes ? 1 : 2));
        if (!takes) Press(kUp);
        Press(kUp);
        EXPECT_EQ(Select(), Value(takes ? 1 : 0));
    }
}

TEST_F(MenuButtons, TheBackKeyFiresTheBackItemWhereverTheSelectionIs) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_exit()) fired.push_back("back");
        if (s::mc_button("quit")) fired.push_back("quit");
    });
    Press(kDown);
    EXPECT_EQ(Select(), Value(1)) << "the arrows reach the back item as any button";
    Press(kDown);
    EXPECT_EQ(Select(), Value(2));
    StopSounds();
    Press(back);
    EXPECT_EQ(fired, std::vector<std::string>({"back"}));
    EXPECT_EQ(Copies(150), 1);
    // Accept with the pointer inactive fires the selected button, not the back item.
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"back", "quit"}));
}

TEST_F(MenuButtons, TheMasterPadMovesAcceptsAndGoesBack) {
    int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options")) fired.push_back("options");
        if (s::mc_exit()) fired.push_back("back");
    });
    auto tap = [&](int button) {
        game.PadButton(pad, button, true);
        Tick();
        game.PadButton(pad, button, false);
        Tick();
    };
    Tick();
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Select(), Value(1));
    StopSounds();
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    EXPECT_EQ(Copies(150), 1);
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(fired, std::vector<std::string>({"options", "back"}));
}

TEST_F(MenuButtons, ATogglePlaysTheToggleSoundAndItsPageSwitchesTheSetting) {
    bool full = true;
    Open([&] {
        if (s::mc_toggle("fullscreen", full ? 1 : 0)) {
            fired.push_back("fullscreen");
            full = !full;
        }
        if (s::mc_button("apply")) fired.push_back("apply");
    });
    Value hash;
    AsHost([&] { hash = s::cmn_menu_get_hash(menu, 0); });
    EXPECT_EQ(hash, Value("fullscreen: on")) << "no language file: the English state texts";
    EXPECT_EQ(HostVar(v::toggle), Value(1)) << "the toggle marks the running instance in every call";

    StopSounds();
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"fullscreen"}));
    EXPECT_FALSE(full);
    EXPECT_EQ(Copies(175), 1);
    EXPECT_EQ(Copies(150), 0);
    AsHost([&] { hash = s::cmn_menu_get_hash(menu, 0); });
    EXPECT_EQ(hash, Value("fullscreen: off")) << "the hash follows the state";
    EXPECT_EQ(Select(), Value(0)) << "the selection stays on the toggle whose text changed";

    // A second press while the sound still plays restarts it, at gain 0.6.
    Press(accept);
    EXPECT_TRUE(full);
    EXPECT_EQ(Copies(175), 1);
    EXPECT_NEAR(Audio_GetSoundGain(175), 0.6, 1e-6);
}

TEST_F(MenuButtons, AButtonUsesUpTheToggleMarkAndThenClicks) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
    });
    AsHost([&] { at(host)[v::toggle] = 1; });
    StopSounds();
    Press(accept);
    EXPECT_EQ(Copies(175), 1) << "marked by a toggle item: the toggle sound";
    EXPECT_EQ(Copies(150), 0);
    EXPECT_EQ(HostVar(v::toggle), Value(0)) << "the firing button clears the mark";
    StopSounds();
    Press(accept);
    EXPECT_EQ(Copies(150), 1);
    EXPECT_EQ(Copies(175), 0);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(MenuButtons, TheSelectionFollowsItsButtonAcrossRebuilds) {
    bool extra = false;
    Open([&] {
        if (extra && s::mc_button("new")) fired.push_back("new");
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options")) fired.push_back("options");
        if (s::mc_exit()) fired.push_back("back");
    });
    Press(kDown);
    ASSERT_EQ(Select(), Value(1));
    extra = true;
    Tick();
    EXPECT_EQ(Select(), Value(2)) << "still on options";
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    extra = false;
    Tick();
    EXPECT_EQ(Select(), Value(1));
}

// A button whose text changes while it is selected (a name typed into) loses the selection to the
// button before it; named by its fourth argument, it keeps it.
TEST_F(MenuButtons, AButtonNamedApartFromItsTextKeepsTheSelectionAsItsTextChanges) {
    std::string typed = "ann";
    bool named = false;
    Open([&] {
        if (s::mc_button("bob")) fired.push_back("bob");
        bool pressed = named ? static_cast<bool>(s::mc_button(typed.c_str(), 0, 0, "second name"))
                             : static_cast<bool>(s::mc_button(typed.c_str()));
        if (pressed) fired.push_back("second");
        if (s::mc_exit()) fired.push_back("back");
    });
    Press(kDown);
    ASSERT_EQ(Select(), Value(1));
    typed = "ann_";
    Tick();
    EXPECT_EQ(Select(), Value(0)) << "by its text the button is gone";
    named = true;
    Press(kDown);
    ASSERT_EQ(Select(), Value(1));
    for (const char* text : {"ann ", "anna_", "x"}) {
        typed = text;
        Tick();
        EXPECT_EQ(Select(), Value(1)) << text;
    }
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"second"}));
}

TEST_F(MenuButtons, FreePositionItemsTakeNoRoomAndFireWhenSelected) {
    bool on = false;
    Open([&] {
        if (s::mc_button_flex_pos("yes", 300, 500)) fired.push_back("yes");
        if (s::mc_toggle_flex_pos("sound", 600, 500, on ? 1 : 0)) {
            fired.push_back("sound");
            on = !on;
        }
        if (s::mc_button("play")) fired.push_back("play");
    });
    EXPECT_EQ(Height(), Value(60));
    StopSounds();
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"yes"}));
    EXPECT_EQ(Copies(175), 1) << "the free toggle's registration marked the host";
    Press(kDown);
    EXPECT_EQ(Select(), Value(1));
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"yes", "sound"}));
    EXPECT_TRUE(on);
    Value hash;
    AsHost([&] { hash = s::cmn_menu_get_hash(menu, 0); });
    EXPECT_EQ(hash, Value("")) << "free-position items give no hash";
}

// The pointer driven by the mouse: the menu pointer follows it in GUI pixels and makes it the
// active input, and a press or accept then fires the item under it.
class MenuButtonsPointer : public MenuButtons {
protected:
    // Puts the pointer on the GUI point: a real mouse move makes it the active input, and since
    // the window's pixels are larger than the GUI's, the pointer (the host) is then set on the
    // exact point, which its next begin step publishes.
    void PointAt(int gx, int gy) {
        moves++;
        game.MouseMove(10 + moves % 2, 10);
        Tick();
        AsHost([&] {
            at(host)[v::x] = gx;
            at(host)[v::y] = gy;
        });
        Tick();
        ASSERT_EQ(game.Global(g::mouse_gui_x), Value(gx));
        ASSERT_EQ(game.Global(g::mouse_gui_y), Value(gy));
        ASSERT_EQ(game.Global(g::mouseactive), Value(1));
    }
    void Click() {
        game.MouseDown(1);
        Tick();
        game.MouseUp(1);
        Tick();
    }
    int BoxWidth(const char* text, bool upper = false) {
        Frame frame("test", nullptr, nullptr);
        return Value(s::string_width_boxed(text, upper ? 1 : 0)).Int();
    }
    int moves = 0;
    Value Gui(bool height) {
        Frame frame("test", nullptr, nullptr);
        return height ? b::display_get_gui_height() : b::display_get_gui_width();
    }
};

TEST_F(MenuButtonsPointer, APressFiresTheButtonUnderThePointerOnTheEdgesOfItsBox) {
    int style = 0;
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options", style)) fired.push_back("options");
        if (s::mc_exit()) fired.push_back("back");
    });
    int play = BoxWidth("play"), options = BoxWidth("options");
    ASSERT_GT(play, 0);
    // Rows from the menu position (400, 100): play 100 to 160, options 160 to 220; boxes 50 high.
    struct Case {
        const char* what;
        int x, y;
        const char* fires;
    } cases[] = {
        {"play, left edge", 400 - play / 2, 100, "play"},
        {"play, bottom right corner", 400 + play / 2, 150, "play"},
        {"below play's box", 400, 151, nullptr},
        {"right of play's box", 400 + play / 2 + 1, 120, nullptr},
        {"options, unselected", 400, 210, "options"},
        {"options, left edge", 400 - options / 2, 170, "options"},
    };
    for (const Case& c : cases) {
        fired.clear();
        PointAt(c.x, c.y);
        StopSounds();
        Click();
        EXPECT_EQ(fired, c.fires ? std::vector<std::string>{c.fires} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(Copies(150), c.fires ? 1 : 0) << c.what;
        EXPECT_EQ(Select(), Value(0)) << "a press leaves the selection alone";
    }
    // Accept while the pointer leads fires the button under it, not the selected one.
    fired.clear();
    PointAt(400, 200);
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
    // Left-aligned, the box starts at the column's x.
    style = 2;
    Tick();
    fired.clear();
    PointAt(400 + options, 170);
    Click();
    PointAt(400 - 1, 170);
    Click();
    EXPECT_EQ(fired, std::vector<std::string>({"options"}));
}

// A mouse that moved and came to rest beside the items still leads, but the pointer has no item:
// the keys then confirm the selection, which is drawn as selected, until the pointer is on an item.
TEST_F(MenuButtonsPointer, APointerBesideTheItemsLeavesTheKeysTheSelection) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_button("options")) fired.push_back("options");
        if (s::mc_exit()) fired.push_back("back");
    });
    Press(kDown);
    ASSERT_EQ(Select(), Value(1));
    PointAt(10, 10);
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options"})) << "Return with the pointer beside the items";
    Press(32);
    EXPECT_EQ(fired, std::vector<std::string>({"options", "options"})) << "Space confirms as Return does";
    PointAt(400, 110);
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"options", "options", "play"})) << "the pointer's item goes first";
    EXPECT_EQ(Select(), Value(1)) << "the pointer leaves the selection where it was";

    // Drawn: the selected free button while the pointer rests beside both, plain while it is on the other.
    Open([&] {
        s::mc_button_flex_pos("one", 300, 300);
        s::mc_button_flex_pos("two", 300, 500);
    });
    Press(kDown);
    ASSERT_EQ(Select(), Value(1));
    PointAt(10, 10);
    AsHost([&] { s::cmn_menu_draw_auto(menu); });
    EXPECT_EQ(HostVar(v::col1), Value(16777215)) << "the selected button, the last one drawn, looks selected";
    PointAt(300, 310);
    AsHost([&] { s::cmn_menu_draw_auto(menu); });
    EXPECT_EQ(HostVar(v::col1), Value(0)) << "the pointer on the first button takes the look";
}

TEST_F(MenuButtonsPointer, TheBackItemSitsInTheCornerAndAnswersOnlyItsBox) {
    Open([&] {
        if (s::mc_button("play")) fired.push_back("play");
        if (s::mc_exit()) fired.push_back("back");
    });
    int w = BoxWidth("Back", true);
    int x = Gui(false).Int() - w - 20, y = Gui(true).Int() - 70;
    PointAt(x + w + 1, y + 50);
    Click();
    PointAt(x + w, y + 51);
    Click();
    EXPECT_TRUE(fired.empty()) << "one pixel outside the box";
    PointAt(x + w, y + 50);
    StopSounds();
    Click();
    EXPECT_EQ(fired, std::vector<std::string>({"back"}));
    EXPECT_EQ(Copies(150), 1);
    PointAt(x, y);
    Press(accept);
    EXPECT_EQ(fired, std::vector<std::string>({"back", "back"})) << "accept with the pointer over it";

    // Drawn highlighted under the pointer, in the plain colours elsewhere.
    AsHost([&] { s::cmn_menu_draw_auto(menu); });
    EXPECT_EQ(HostVar(v::col1), Value(16777215));
    EXPECT_EQ(HostVar(v::col2), Value(0));
    PointAt(10, 10);
    AsHost([&] { s::cmn_menu_draw_auto(menu); });
    EXPECT_EQ(HostVar(v::col1), Value(0));
    EXPECT_EQ(HostVar(v::col2), Value(16777215));
}

TEST_F(MenuButtonsPointer, AFreeToggleAnswersOnlyItsStateBoxAndLeavesTheTextRightAligned) {
    bool on = false;
    Open([&] {
        if (s::mc_button_flex_pos("ok", 300, 500, 1)) fired.push_back("ok");
        if (s::mc_toggle_flex_pos("music", 600, 500, on ? 1 : 0)) {
            fired.push_back("music");
            on = !on;
        }
    });
    int w = BoxWidth("off");
    PointAt(600 - w / 2 - 20, 510);   // on the label, left of the box
    Click();
    EXPECT_TRUE(fired.empty());
    AsHost([&] { s::cmn_menu_draw_auto(menu); });
    EXPECT_EQ(HostVar(v::col1), Value(0)) << "the last free item drawn, not under the pointer";
    EXPECT_EQ(HostVar(v::col2), Value(16777215)) << "the toggle's box is plain";
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_EQ(b::draw_get_halign(), Value(2)) << "the toggle's label leaves the text right-aligned";
    }
    PointAt(600 + w / 2, 550);
    StopSounds();
    Click();
    EXPECT_EQ(fired, std::vector<std::string>({"music"}));
    EXPECT_EQ(Copies(175), 1);
    EXPECT_TRUE(on);

    // Style 1 boxes take the first game colour while neither under the pointer nor selected.
    Open([&] {
        s::mc_button_flex_pos("first", 300, 300, 1);
        s::mc_button_flex_pos("ok", 300, 500, 1);
    });
    AsHost([&] { s::cmn_menu_draw_auto(menu); });
    Value colour1;
    {
        Frame frame("test", nullptr, nullptr);
        colour1 = global[g::colour][1];
    }
    EXPECT_EQ(HostVar(v::col2), colour1);
}

}  // namespace
}  // namespace menu_test
