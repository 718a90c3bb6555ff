// The preset name dialogs: the rules screen's dialog coming with a hand edit, its suggested name,
// typing a name on the keyboard's rules, and saving the rules as a preset the screen then
// chooses; the crate and shop dialogs, which no screen opens, under a creator of the test's.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "game/gui/draw_spy.h"
#include "harness/console_capture.h"
#include "rules_fixture.h"

namespace matchsettings_test {
namespace {

constexpr double kDialogX = 1160, kDialogY = 740;   // (dx, sy + 440)
constexpr double kGrey = 8421504;

class NameDialog : public RulesScreen {
protected:
    void TearDown() override {
        spy_.reset();
        RulesScreen::TearDown();
    }
    // The screen with its buttons, a hand edit (rounds 12 to 13) and the dialog it brings, its
    // name suggested.
    void OpenWithDialog() {
        Open();
        if (HasFatalFailure()) return;
        game.Step(20);
        Point(100, 1000);
        RoundsUp();
        game.Step(1);
        ASSERT_EQ(Count(o::obj_save_settings), 1);
        dialog = First(o::obj_save_settings);
        game.Step(5);
    }
    void RoundsUp() {
        Value plus = game.Get(First(o::obj_rounds_input), v::plus);
        ClickAt(N(game.Get(plus, v::x)) + 10, N(game.Get(plus, v::y)) + 20);
    }
    std::string Text() const { return S(game.Get(dialog, v::text)); }
    // The name field and the save button, each at a point inside its box.
    void PointAtField() { Point(kDialogX + 40, kDialogY + 20); }
    void PointAtSave() { Point(kDialogX + 22, kDialogY + 60); }
    std::string FileText(const std::string& name) const {
        std::ifstream in(SavePath(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    Value dialog = -4;
    std::unique_ptr<gui_test::DrawSpy> spy_;
};

TEST_F(NameDialog, AHandEditBringsItWithTheCustomNameThenTheSuggestion) {
    Open();
    if (HasFatalFailure()) return;
    game.Step(20);
    Point(100, 1000);
    RoundsUp();
    EXPECT_EQ(Count(o::obj_save_settings), 0) << "the screen hears of the edit a step after it";
    game.Step(1);
    ASSERT_EQ(Count(o::obj_save_settings), 1);
    dialog = First(o::obj_save_settings);
    EXPECT_EQ(N(Var(v::ss)), N(dialog));
    EXPECT_EQ(N(game.Get(dialog, v::x)), kDialogX);
    EXPECT_EQ(N(game.Get(dialog, v::y)), kDialogY);
    EXPECT_EQ(N(game.Get(dialog, v::creator)), N(screen));
    EXPECT_EQ(N(game.Get(dialog, v::sprite_width)), 240);
    EXPECT_EQ(N(game.Get(dialog, v::sprite_height)), 48);
    EXPECT_EQ(Text(), "custom");
    game.Step(4);
    EXPECT_EQ(Text(), "custom");
    game.Step(1);
    EXPECT_EQ(Text(), "settings1");
    game.Step(20);
    EXPECT_EQ(Count(o::obj_save_settings), 1) << "one dialog while the rules stay customised";
}

// The save writes the rules as "settings/settings1.dat", and the screen reloads its list with it
// chosen and shows its name; the dialog goes at the screen's next step, and the next one suggests
// the next number.
TEST_F(NameDialog, SavingWritesThePresetAndTheScreenChoosesIt) {
    OpenWithDialog();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Text(), "settings1");
    PointAtSave();
    EXPECT_EQ(N(game.Get(dialog, v::col)), kGreen) << "lit under the pointer";
    ForgetSounds();
    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(Plays(kClickSound), 1);
    ASSERT_TRUE(SaveAreaHas("settings/settings1.dat"));
    std::string file = FileText("settings/settings1.dat");
    EXPECT_NE(file.find("\"name\":\"settings1\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"rounds\":13"), std::string::npos) << file;
    EXPECT_NE(file.find("\"pts\":200"), std::string::npos) << file;
    EXPECT_EQ(S(Var(v::newsettingname)), "settings1");
    EXPECT_EQ(N(Var(v::gameplaysettingscount)), 1);
    EXPECT_EQ(N(Var(v::didcustom)), 1);
    EXPECT_EQ(N(Var(v::custom)), 0);
    EXPECT_EQ(N(Var(v::levelcount)), 5);
    EXPECT_EQ(RowOf("settings1"), Var(v::selected).Int());
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::custom)), 0) << "handed over again";
    EXPECT_TRUE(Exists(dialog));
    spy_ = std::make_unique<gui_test::DrawSpy>();
    game.MouseUp(1);
    game.Step(1);
    EXPECT_FALSE(Exists(dialog)) << "gone at the screen's next step";
    EXPECT_EQ(N(game.Global(g::gamerounds)), 13) << "the saved preset's rules";
    bool label = false;
    for (const gui_test::DrawCall& c : spy_->Of("draw_text"))
        label = label || (c.Text(2) == "settings1" && c.Arg(0) == kButtonX + 22 && c.Arg(1) == kButtonY + 32);
    EXPECT_TRUE(label) << "the button shows the saved name";

    RoundsUp();
    game.Step(6);
    ASSERT_EQ(Count(o::obj_save_settings), 1);
    EXPECT_EQ(S(Of(o::obj_save_settings, v::text)), "settings2");
}

// The name is typed on the keyboard's rules: at most twelve characters, one Backspace taking one
// character, whatever it is; Enter ends the editing and gives the players' controls back. A
// name with a slash is saved in "settings/" with the slash made "_", and keeps its slash as the
// preset's name.
TEST_F(NameDialog, TypingTheNameAndSavingItInsideTheFolder) {
    OpenWithDialog();
    if (HasFatalFailure()) return;
    PointAtField();
    ForgetSounds();
    Click();
    EXPECT_EQ(Plays(kClickSound), 1);
    EXPECT_EQ(N(game.Get(dialog, v::click)), 1);
    EXPECT_EQ(S(game.Global(g::keyboard_string)), "settings1");
    EXPECT_EQ(N(game.Global(g::typing)), 1);
    struct Step {
        char key;   // a character typed, or '\b' for Backspace
        const char* text;
    };
    const Step steps[] = {
        {'a', "settings1a"}, {'b', "settings1ab"}, {'c', "settings1abc"}, {'d', "settings1abc"},
        {'\b', "settings1ab"}, {'#', "settings1ab#"}, {'\b', "settings1ab"}, {' ', "settings1ab "},
        {'\b', "settings1ab"},
    };
    for (const Step& s : steps) {
        if (s.key == '\b')
            Tap(8);
        else
            TypeChar(s.key);
        EXPECT_EQ(Text(), s.text) << "after '" << s.key << "'";
    }
    for (int k = 0; k < 11; ++k) Tap(8);
    ASSERT_EQ(Text(), "");
    for (char c : std::string("a/b")) TypeChar(c);
    ASSERT_EQ(Text(), "a/b");
    // Enter is taken in the step of its press and ends the editing in the step of its release.
    Tap(13);
    game.Step(1);
    EXPECT_EQ(N(game.Get(dialog, v::click)), 0);
    EXPECT_EQ(N(game.Global(g::typing)), 0);
    TypeChar('x');
    EXPECT_EQ(Text(), "a/b") << "no longer edited";

    PointAtSave();
    Click();
    EXPECT_TRUE(SaveAreaHas("settings/a_b.dat"));
    EXPECT_FALSE(std::filesystem::exists(SavePath("settings/a")));
    EXPECT_EQ(RowOf("a/b"), Var(v::selected).Int());
    EXPECT_EQ(S(Var(v::newsettingname)), "a/b");
}

// The crate and shop dialogs under a creator of the test's (an instance of the buttons' parent,
// which does nothing of its own): they stand 32 left of it, suggest from its counts, are grey and
// inert while its fail is not 0, and save at most once; their calls hand the name to the creator.
TEST_F(NameDialog, CrateAndShopDialogsUnderATestCreator) {
    StartOnTitle();
    if (HasFatalFailure()) return;
    CloseMenu();
    Value creator, crate, shop;
    AsTest([&] {
        creator = b::instance_create_layer(900, 0, "instances", o::obj_button_parent);
        at(creator)[v::fail] = 1;
        at(creator)[v::cratesettingscount] = 2;
        at(creator)[v::shopsettingscount] = 4;
        at(creator)[v::text] = "";
        crate = b::instance_create_layer(0, 500, "instances", o::obj_save_crate_settings);
        shop = b::instance_create_layer(0, 200, "instances", o::obj_save_shop_settings);
        at(crate)[v::creator] = creator;
        at(shop)[v::creator] = creator;
    });
    game.Step(6);
    EXPECT_EQ(N(game.Get(crate, v::x)), 868);
    EXPECT_EQ(N(game.Get(shop, v::x)), 868);
    EXPECT_EQ(N(game.Get(crate, v::y)), 500);
    EXPECT_EQ(S(game.Get(crate, v::text)), "settings3");
    EXPECT_EQ(S(game.Get(shop, v::text)), "settings5");

    // The save button lies from y + 76 to y + 134, from x on.
    Point(878, 600);
    game.Step(1);
    EXPECT_EQ(N(game.Get(crate, v::saving)), 1);
    EXPECT_EQ(N(game.Get(crate, v::cols)), kGrey);
    ForgetSounds();
    Click();
    EXPECT_EQ(N(game.Get(crate, v::saved)), 0);
    EXPECT_EQ(Plays(kClickSound), 0);
    EXPECT_EQ(S(game.Get(creator, v::text)), "");

    AsTest([&] { at(creator)[v::fail] = 0; });
    game.Step(1);
    EXPECT_EQ(N(game.Get(crate, v::cols)), kGreen);
    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(N(game.Get(crate, v::saved)), 1);
    EXPECT_EQ(Plays(kClickSound), 1);
    EXPECT_EQ(S(game.Get(creator, v::text)), "settings3");
    EXPECT_EQ(Alarm(creator, 0), 1) << "the creator saves under the name in its next step";
    game.MouseUp(1);
    game.Step(1);
    Click();
    EXPECT_EQ(Plays(kClickSound), 1) << "one save at most";
    Point(100, 1000);
    game.Step(1);
    EXPECT_EQ(N(game.Get(crate, v::cols)), kWhite);

    // The shop's call hands each shop dialog's own name to its creator.
    Point(878, 300);
    game.Step(1);
    Click();
    EXPECT_EQ(N(game.Get(shop, v::saved)), 1);
    EXPECT_EQ(S(game.Get(creator, v::text)), "settings5");

    // The crate call names every crate dialog and its creator; a name that is no text is refused.
    Value second, other;
    AsTest([&] {
        other = b::instance_create_layer(400, 0, "instances", o::obj_button_parent);
        at(other)[v::fail] = 0;
        at(other)[v::cratesettingscount] = 0;
        second = b::instance_create_layer(0, 900, "instances", o::obj_save_crate_settings);
        at(second)[v::creator] = other;
    });
    game.Step(1);
    AsTest([] { s::__lf_obj_save_crate_settings_step_("zzz"); });
    EXPECT_EQ(S(game.Get(crate, v::text)), "zzz");
    EXPECT_EQ(S(game.Get(second, v::text)), "zzz");
    EXPECT_EQ(S(game.Get(creator, v::text)), "zzz");
    EXPECT_EQ(S(game.Get(other, v::text)), "zzz");
    std::string console = harness::CaptureConsole([] {
        Frame frame("test", nullptr, nullptr);
        s::__lf_obj_save_crate_settings_step_(5);
        s::__lf_obj_save_crate_settings_step_();
    });
    EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 2) << console;
    EXPECT_EQ(S(game.Get(crate, v::text)), "zzz");

    // A creator gone takes nothing and leaves the dialog where it stood.
    AsTest([&] { b::instance_destroy(other); });
    game.Step(1);
    AsTest([] { s::__lf_obj_save_crate_settings_step_("after"); });
    EXPECT_EQ(S(game.Get(second, v::text)), "after");
    EXPECT_EQ(N(game.Get(second, v::x)), 368);
}

}  // namespace
}  // namespace matchsettings_test
