// What the gameplay-rules screen and its widgets draw on the recording device: the veil, the
// centred title, the preset button with its "+" and its label by the label rules, the list rows
// that have slid out below the button, and a widget's label, value and arrows.
#include <memory>

#include "game/gui/draw_spy.h"
#include "rules_fixture.h"

namespace matchsettings_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

constexpr double kLabelX = kButtonX + 22, kLabelY = kButtonY + 32;

class RulesDrawing : public RulesScreen {
protected:
    void TearDown() override {
        spy_.reset();
        RulesScreen::TearDown();
    }
    void OpenDrawn(int userPresets = 0) {
        Open(userPresets);
        if (HasFatalFailure()) return;
        spy_ = std::make_unique<DrawSpy>();
        game.Step(21);
        Point(100, 1000);
    }
    void NextFrame() {
        spy_->Clear();
        game.Step(1);
    }
    std::vector<DrawCall> TextsAt(double x, double y) const {
        std::vector<DrawCall> found;
        for (const DrawCall& c : spy_->Of("draw_text"))
            if (c.Arg(0) == x && c.Arg(1) == y) found.push_back(c);
        return found;
    }
    // The text drawn at the point, "" when none is (the last one when several are).
    std::string TextAt(double x, double y) const {
        std::vector<DrawCall> found = TextsAt(x, y);
        return found.empty() ? "" : found.back().Text(2);
    }
    // The rows of sprite 433 drawn at the button's x below the button, by their y.
    std::vector<double> RowsDrawn() const {
        std::vector<double> ys;
        for (const DrawCall& c : spy_->Of("draw_sprite_ext"))
            if (c.Arg(0) == 433 && c.Arg(2) == kButtonX && c.Arg(3) != kButtonY) ys.push_back(c.Arg(3));
        return ys;
    }
    std::unique_ptr<DrawSpy> spy_;
};

TEST_F(RulesDrawing, TheVeilTheTitleAndTheButton) {
    OpenDrawn();
    if (HasFatalFailure()) return;
    NextFrame();
    // The veil: sprite 493 stretched over the GUI at 0.8, before anything of the GUI pass.
    ASSERT_FALSE(spy_->calls.empty());
    const DrawCall& first = spy_->calls.front();
    EXPECT_EQ(first.name, "draw_sprite_stretched");
    EXPECT_EQ(first.Arg(0), 493);
    EXPECT_EQ(first.Arg(2), 0);
    EXPECT_EQ(first.Arg(3), 0);
    EXPECT_EQ(first.Arg(4), 1920);
    EXPECT_EQ(first.Arg(5), 1080);
    EXPECT_FLOAT_EQ(first.alpha, 0.8f);

    // The title centred on the column at y 100, its fill in white.
    bool title = false;
    for (const DrawCall& c : spy_->calls)
        if ((c.name == "draw_text" || c.name == "draw_text_transformed_color") && c.Text(2) == "settings: " &&
            c.Arg(0) == kColumnX && c.Arg(1) == 100 && c.halign == 1 && c.colour == kWhite)
            title = true;
    EXPECT_TRUE(title);

    bool button = false;
    for (const DrawCall& c : spy_->Of("draw_sprite_ext"))
        button = button || (c.Arg(0) == 433 && c.Arg(2) == kButtonX && c.Arg(3) == kButtonY && c.Arg(7) == kGreen);
    EXPECT_TRUE(button) << "the button in colour 3 while not hovered";
    std::vector<DrawCall> plus = TextsAt(kButtonX + 320 - 28, kLabelY);
    ASSERT_EQ(plus.size(), 1u);
    EXPECT_EQ(plus[0].Text(2), "+");
    EXPECT_EQ(plus[0].valign, 1);
    EXPECT_EQ(plus[0].colour, 0u);
    std::vector<DrawCall> label = TextsAt(kLabelX, kLabelY);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].Text(2), "Starter");
    EXPECT_EQ(label[0].halign, 0);
    EXPECT_EQ(label[0].valign, 1);
    EXPECT_EQ(RowsDrawn().size(), 0u) << "no rows while the list is closed";
}

// First rule that applies: a received name (not an empty one), the customised label, the saved
// name, the chosen preset's shown name (a built-in one's localised name).
TEST_F(RulesDrawing, TheButtonsLabelRules) {
    OpenDrawn();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        const char* customname;
        double custom, didcustom;
        const char* label;
    };
    const Case cases[] = {
        {"the chosen preset", "", 0, 0, "Beginner"},
        {"customised", "", 1, 0, "custom"},
        {"saved", "", 0, 1, "mine"},
        {"customised after a save", "", 1, 1, "custom"},
        {"received", "Pro", 1, 1, "Pro"},
        {"received, nothing else", "Veteran", 0, 0, "Veteran"},
    };
    for (const Case& c : cases) {
        AsScreen([&](Inst& self) {
            self[v::setname][0] = "Beginner";
            self[v::customname] = c.customname;
            self[v::custom] = c.custom;
            self[v::didcustom] = c.didcustom;
            self[v::newsettingname] = "mine";
        });
        NextFrame();
        EXPECT_EQ(TextAt(kLabelX, kLabelY), c.label) << c.what;
    }
}

// Only rows that have slid out below the button and lie within five button heights of it are
// drawn: strictly between 332 and 684. The rows show the presets' shown names.
TEST_F(RulesDrawing, RowsAreDrawnOnlyStrictlyBetweenTheirLimits) {
    OpenDrawn(4);
    if (HasFatalFailure()) return;
    ClickAt(kButtonX + 140, kButtonY + 30);
    game.Step(16);
    Point(kButtonX + 140, 396);
    game.Step(1);
    Point(100, 1000);
    ASSERT_EQ(N(Var(v::dropdownselected)), 0);
    AsScreen([](Inst& self) { self[v::setname][0] = "Beginner"; });
    NextFrame();
    EXPECT_EQ(RowsDrawn(), (std::vector<double>{364, 428, 492, 556, 620})) << "row 5 rests on 684";
    Value names = game.Global(g::gameplaysettingsname);
    for (int i = 0; i < 5; ++i) {
        std::string stored = S(names[i]);
        std::string shown = stored == "Starter" ? "Beginner" : stored;
        EXPECT_EQ(TextAt(kLabelX, 364 + 64 * i + 32), shown) << "row " << i;
    }
    bool lit = false;
    for (const DrawCall& c : spy_->Of("draw_sprite_ext"))
        lit = lit || (c.Arg(0) == 433 && c.Arg(3) == 364 && c.Arg(7) == kGreen);
    EXPECT_TRUE(lit) << "the highlighted row in colour 3";

    // With an overlay the step leaves the rows where the test puts them; the drawing goes on.
    AsScreen([](Inst& self) {
        global[g::grayout] = self[v::id];
        const double at[] = {332, 333, 683, 684, 300, 300, 300, 300};
        for (int i = 0; i < 8; ++i) self[v::ycur][i] = at[i];
    });
    NextFrame();
    EXPECT_EQ(RowsDrawn(), (std::vector<double>{333, 683}));
    AsTest([] { global[g::grayout] = -4; });
}

// A widget draws its label right-aligned 60 left of it and its value 24 right of it, in white;
// its arrows stand at their buttons' places; a help note 124 right of it.
TEST_F(RulesDrawing, AWidgetsLabelValueArrowsAndHelp) {
    OpenDrawn();
    if (HasFatalFailure()) return;
    AsTest([&] {
        Value crates = b::instance_create_layer(500, 900, "instances", o::obj_crate_input);
        at(crates)[v::creator] = screen;
    });
    NextFrame();
    std::vector<DrawCall> label = TextsAt(kColumnX - 60, 300);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].Text(2), "max (build) rounds:");
    EXPECT_EQ(label[0].halign, 2);
    EXPECT_EQ(label[0].colour, kWhite);
    std::vector<DrawCall> value = TextsAt(kColumnX + 24, 300);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0].Text(2), "12");
    EXPECT_EQ(value[0].halign, 0);
    EXPECT_EQ(TextAt(kColumnX - 60, 460), "lose car = lose checkpoint:");
    EXPECT_EQ(TextAt(kColumnX + 24, 460), "") << "an on/off input draws no value";
    Value rounds = First(o::obj_rounds_input);
    Value minus = game.Get(rounds, v::mini), plus = game.Get(rounds, v::plus);
    EXPECT_EQ(TextAt(N(game.Get(minus, v::x)), 300), "<");
    EXPECT_EQ(TextAt(N(game.Get(plus, v::x)), 300), ">");
    // The crate input stands 32 left of the screen (at 0), its note 124 right of that.
    EXPECT_EQ(TextAt(-32 + 124, 900), "standard: 1 crate/player");
    EXPECT_EQ(TextAt(-32 + 24, 900), "1");
}

// The name dialog draws its frame 8 right of its place, its title right above it, the name in black
// 14 right of it, the caret after the name while it blinks (edited or not), and its save button.
TEST_F(RulesDrawing, TheNameDialog) {
    OpenDrawn();
    if (HasFatalFailure()) return;
    AsTest([] { s::__lf_obj_plus_btn_step_(o::obj_rounds_input.index); });
    game.Step(8);
    Value dialog = First(o::obj_save_settings);
    ASSERT_EQ(S(game.Get(dialog, v::text)), "settings1");
    for (double blink : {1, 0}) {
        AsTest([&] { at(dialog)[v::blink] = blink; });
        NextFrame();
        bool frame = false;
        for (const DrawCall& c : spy_->Of("draw_sprite_ext"))
            frame = frame || (c.Arg(0) == 425 && c.Arg(2) == 1168 && c.Arg(3) == 740 && c.Arg(7) == kWhite);
        EXPECT_TRUE(frame);
        std::vector<DrawCall> name = TextsAt(1174, 740);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(name[0].Text(2), "settings1");
        EXPECT_EQ(name[0].colour, 0u);
        bool title = false;
        for (const DrawCall& c : spy_->Of("draw_text"))
            title = title || (c.Text(2) == "save settings: " && c.Arg(0) == 1168 && c.Arg(1) < 740 && c.colour == kWhite);
        EXPECT_TRUE(title);
        int carets = 0;
        for (const DrawCall& c : spy_->Of("draw_sprite_stretched"))
            carets += c.Arg(0) == 493 && c.Arg(2) > 1174 && c.Arg(3) == 740 && c.Arg(4) == 2;
        EXPECT_EQ(carets, blink ? 1 : 0) << "blink " << blink;
        bool save = false;
        for (const DrawCall& c : spy_->calls)
            save = save || ((c.name == "draw_text" || c.name == "draw_text_transformed_color") && c.Text(2) == "save");
        EXPECT_TRUE(save);
    }
}

}  // namespace
}  // namespace matchsettings_test
