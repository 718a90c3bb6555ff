// The rule inputs of the rules screen's column and their buttons: when and where the buttons come,
// the values clicks give on the inputs' limits and steps with their sounds, the tick box and its
// picture, the inputs following their rules until customised and writing them back after, an
// overlay that stops the buttons unless the input works anyway, and the call bodies refusing what
// names no input of their kind.
#include <memory>

#include "game/gui/draw_spy.h"
#include "harness/console_capture.h"
#include "rules_fixture.h"

namespace matchsettings_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

class RuleInputs : public RulesScreen {
protected:
    void TearDown() override {
        spy_.reset();
        RulesScreen::TearDown();
    }
    // The screen with its buttons made.
    void OpenWithButtons() {
        Open();
        if (HasFatalFailure()) return;
        game.Step(20);
        Point(100, 1000);
    }
    Value Input(ObjectId input) const { return First(input); }
    // A click on the input's "<" (-1) or ">" (+1), inside the box each button hovers in.
    void Press(ObjectId input, int dir) {
        Value button = game.Get(Input(input), dir < 0 ? v::mini : v::plus);
        ClickAt(N(game.Get(button, v::x)) + 10, N(game.Get(button, v::y)) + 20);
    }
    // The screen hands over again with its chosen preset's table entry at the value: the input
    // follows it from the next step on, as after a preset was chosen.
    void Reset(VarId table, double value) {
        AsScreen([&](Inst& self) {
            self[table][self[v::selected]] = value;
            b::event_perform(k::ev_alarm, 0);
        });
        game.Step(2);
    }
    std::unique_ptr<DrawSpy> spy_;
};

TEST_F(RuleInputs, ButtonsComeAfterTheirTimeAtTheirPlaces) {
    Open();
    if (HasFatalFailure()) return;
    Value rounds = Input(o::obj_rounds_input), restart = Input(o::obj_restartdeath_input);
    game.Step(4);
    EXPECT_EQ(Count(o::obj_true_false_btn), 0);
    game.Step(1);
    EXPECT_EQ(Count(o::obj_true_false_btn), 6) << "a sixth of a second after the tick boxes' inputs";
    Value tick = game.Get(restart, v::mini);
    EXPECT_EQ(N(game.Get(tick, v::x)), kColumnX - 12);
    EXPECT_EQ(N(game.Get(tick, v::y)), 460 + 8);
    EXPECT_EQ(N(game.Get(tick, v::creator)), N(restart));
    EXPECT_EQ(N(game.Get(tick, v::sprite_index)), 438);
    game.Step(14);
    EXPECT_EQ(N(game.Get(rounds, v::mini)), -4);
    EXPECT_EQ(Count(o::obj_plus_btn), 0);
    game.Step(1);
    EXPECT_EQ(Count(o::obj_plus_btn), 5) << "two thirds of a second after the numeric inputs";
    EXPECT_EQ(Count(o::obj_min_btn), 5);
    double sample;
    {
        Frame frame("test", nullptr, nullptr);
        b::draw_set_font(global[g::fnt][0]);
        sample = N(b::string_width("200"));
    }
    ASSERT_GT(sample, 0);
    EXPECT_EQ(N(game.Get(rounds, v::strw)), sample);
    Value minus = game.Get(rounds, v::mini), plus = game.Get(rounds, v::plus);
    EXPECT_EQ(N(game.Get(minus, v::x)), kColumnX);
    EXPECT_EQ(N(game.Get(minus, v::y)), 300);
    EXPECT_EQ(N(game.Get(plus, v::x)), kColumnX + sample + 48);
    EXPECT_EQ(N(game.Get(plus, v::y)), 300);
    EXPECT_EQ(N(game.Get(plus, v::creator)), N(rounds));
    EXPECT_EQ(N(game.Get(plus, v::workanyway)), 0);
}

// The fixed start values of the time inputs last until their first step.
TEST_F(RuleInputs, TheTimeInputsShowTheirRulesAfterOneStep) {
    Open();
    if (HasFatalFailure()) return;
    EXPECT_EQ(N(Of(o::obj_racetime_input, v::count)), 40);
    EXPECT_EQ(N(Of(o::obj_buildtime_input, v::count)), 140);
    EXPECT_EQ(N(Of(o::obj_maxbuildtime_input, v::count)), 300);
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::count)), 12) << "a copy of its rule from the start";
    game.Step(1);
    EXPECT_EQ(N(Of(o::obj_racetime_input, v::count)), 45);
    EXPECT_EQ(N(Of(o::obj_buildtime_input, v::count)), 90);
    EXPECT_EQ(N(Of(o::obj_maxbuildtime_input, v::count)), 360);
}

// Limits are tested before the step and the result is not clamped; a refusal still customises.
TEST_F(RuleInputs, ClicksStepTheValuesOnTheirLimitsWithTheirSounds) {
    OpenWithButtons();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        ObjectId input;
        GlobalId rule;
        VarId table;
        double start;
        std::vector<int> presses;
        std::vector<double> after;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {"points up from 12", o::obj_points_input, g::startingpoints, v::pts, 12, {1, 1}, {17, 22},
         {kPlusSound, kPlusSound}},
        {"points down from 12", o::obj_points_input, g::startingpoints, v::pts, 12, {-1, -1, -1, -1}, {7, 2, -3, -3},
         {kMinusSound, kMinusSound, kMinusSound, kLimitSound}},
        {"rounds down from 3", o::obj_rounds_input, g::gamerounds, v::rounds, 3, {-1, -1}, {2, 2},
         {kMinusSound, kLimitSound}},
        {"rounds from 60", o::obj_rounds_input, g::gamerounds, v::rounds, 60, {1, -1}, {60, 59},
         {kLimitSound, kMinusSound}},
        {"rounds at its top", o::obj_rounds_input, g::gamerounds, v::rounds, 49, {1, 1}, {50, 50},
         {kPlusSound, kLimitSound}},
    };
    for (const Case& c : cases) {
        Reset(c.table, c.start);
        ASSERT_EQ(N(Of(c.input, v::count)), c.start) << c.what << ": the input follows its rule";
        ASSERT_EQ(N(Of(c.input, v::custom)), 0) << c.what;
        for (size_t k = 0; k < c.presses.size(); ++k) {
            ForgetSounds();
            Press(c.input, c.presses[k]);
            EXPECT_EQ(N(Of(c.input, v::count)), c.after[k]) << c.what << ", press " << k;
            EXPECT_EQ(N(game.Global(c.rule)), c.after[k]) << c.what << ", press " << k;
            EXPECT_EQ(Plays(c.sounds[k]), 1) << c.what << ", press " << k;
            EXPECT_EQ(Plays(kPlusSound) + Plays(kMinusSound) + Plays(kLimitSound), 1) << c.what << ", press " << k;
            EXPECT_EQ(N(Of(c.input, v::custom)), 1) << c.what << ", press " << k;
        }
        // Customised, the input writes its value back over any other change, every step.
        AsTest([&] { global[c.rule] = 1000; });
        game.Step(1);
        EXPECT_EQ(N(game.Global(c.rule)), c.after.back()) << c.what;
        EXPECT_EQ(N(Var(v::custom)), 1) << c.what << ": the input marks its screen";
    }
}

// The tick box turns the value over with its sound; it shows the old picture for the frame of the
// click and the new one from the next.
TEST_F(RuleInputs, TheTickBoxTurnsTheValueOverAndItsPictureAFrameLater) {
    OpenWithButtons();
    if (HasFatalFailure()) return;
    spy_ = std::make_unique<DrawSpy>();
    Value info = Input(o::obj_showinfo_input);
    ASSERT_EQ(N(game.Get(info, v::count)), 1);
    Value tick = game.Get(info, v::mini);
    double tx = N(game.Get(tick, v::x)), ty = N(game.Get(tick, v::y));
    auto drawn = [&] {
        for (const DrawCall& c : spy_->Of("draw_sprite_ext"))
            if (c.Arg(2) == tx && c.Arg(3) == ty) return c.Arg(0);
        return -1.0;
    };
    game.Step(1);
    EXPECT_EQ(N(game.Get(tick, v::sprite_index)), 445) << "on";
    Point(tx + 10, ty + 10);
    EXPECT_EQ(N(game.Get(tick, v::col)), kGreen) << "lit under the pointer";
    ForgetSounds();
    spy_->Clear();
    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(N(game.Get(info, v::count)), -1);
    EXPECT_EQ(Plays(kToggleSound), 1);
    EXPECT_EQ(drawn(), 445) << "the old picture in the frame of the click";
    spy_->Clear();
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(drawn(), 438) << "the empty box from the next frame";
    EXPECT_EQ(N(game.Global(g::draw_info)), -1) << "written back by the customised input";
    // Twice gives back the first value.
    Click();
    EXPECT_EQ(N(game.Get(info, v::count)), 1);
}

// While an overlay greys the screens out, a button takes nothing and keeps its look, unless its
// input works anyway, as the crate input does (here under a creator of the test's, which does
// nothing of its own: an instance of the buttons' parent).
TEST_F(RuleInputs, AnOverlayStopsTheButtonsUnlessTheInputWorksAnyway) {
    OpenWithButtons();
    if (HasFatalFailure()) return;
    Value creator, crates;
    AsTest([&] {
        creator = b::instance_create_layer(700, 0, "instances", o::obj_button_parent);
        crates = b::instance_create_layer(0, 800, "instances", o::obj_crate_input);
        at(crates)[v::creator] = creator;
        global[g::extracrates] = 1;
    });
    game.Step(1);
    EXPECT_EQ(N(game.Get(crates, v::x)), 668) << "32 left of its creator from its first step";
    EXPECT_EQ(N(game.Get(crates, v::workanyway)), 1);
    EXPECT_EQ(S(game.Get(crates, v::help)), "standard: 1 crate/player");
    game.Step(20);
    Value cratePlus = game.Get(crates, v::plus);
    EXPECT_EQ(N(game.Get(cratePlus, v::workanyway)), 1);
    EXPECT_EQ(N(game.Get(cratePlus, v::x)), 668 + N(game.Get(crates, v::strw)) + 48);

    AsTest([&] { global[g::grayout] = creator; });
    ForgetSounds();
    Press(o::obj_rounds_input, 1);
    Value roundsPlus = game.Get(Input(o::obj_rounds_input), v::plus);
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::count)), 12);
    EXPECT_EQ(N(game.Get(roundsPlus, v::mouse)), 0) << "frozen as it was";
    EXPECT_EQ(Plays(kPlusSound), 0);
    Press(o::obj_crate_input, 1);
    EXPECT_EQ(N(game.Get(crates, v::count)), 2);
    EXPECT_EQ(N(game.Global(g::extracrates)), 2);
    EXPECT_EQ(Plays(kPlusSound), 1);

    // The creator moves: the label follows, the buttons stay.
    AsTest([&] { at(creator)[v::x] = 900; });
    game.Step(1);
    EXPECT_EQ(N(game.Get(crates, v::x)), 868);
    EXPECT_EQ(N(game.Get(cratePlus, v::x)), 668 + N(game.Get(crates, v::strw)) + 48);
    // Gone, it leaves the input where it stood.
    AsTest([&] {
        global[g::grayout] = -4;
        b::instance_destroy(creator);
    });
    game.Step(1);
    EXPECT_EQ(N(game.Get(crates, v::x)), 868);
}

// The bodies come from peers: a plus/minus body takes only the number of a plus/minus input, the
// on/off body only that of an on/off input; any other argument is told in one warning line and
// changes nothing. An input of the right kind that this peer does not show takes the refusal.
TEST_F(RuleInputs, TheBodiesTakeOnlyTheNumberOfAnInputOfTheirKind) {
    OpenWithButtons();
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        int body;
        std::vector<Value> args;
    };
    const double rounds = o::obj_rounds_input.index, restart = o::obj_restartdeath_input.index;
    const Case misfits[] = {
        {"plus on an on/off input", si::__lf_obj_plus_btn_step_, {restart}},
        {"minus on an on/off input", si::__lf_obj_min_btn_step_, {restart}},
        {"a toggle of a plus/minus input", si::__lf_obj_true_false_btn_step_, {rounds}},
        {"plus on object 1", si::__lf_obj_plus_btn_step_, {1}},
        {"plus on the screen", si::__lf_obj_plus_btn_step_, {(double)o::obj_adv_gameplay_settings.index}},
        {"plus on a number as text", si::__lf_obj_plus_btn_step_, {"139"}},
        {"plus on 139.5", si::__lf_obj_plus_btn_step_, {rounds + 0.5}},
        {"plus on an instance id", si::__lf_obj_plus_btn_step_, {Input(o::obj_rounds_input)}},
        {"minus without argument", si::__lf_obj_min_btn_step_, {}},
        {"a toggle without argument", si::__lf_obj_true_false_btn_step_, {}},
    };
    ForgetSounds();
    for (const Case& c : misfits) {
        std::string console = harness::CaptureConsole([&] {
            Frame frame("test", nullptr, nullptr);
            if (c.args.empty())
                CallScriptIndex(c.body);
            else
                CallScriptIndex(c.body, c.args[0]);
        });
        EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 1) << c.what << ": " << console;
    }
    EXPECT_EQ(Plays(kPlusSound) + Plays(kMinusSound) + Plays(kLimitSound) + Plays(kToggleSound), 0);
    for (ObjectId input : kColumn) EXPECT_EQ(N(Of(input, v::custom)), 0) << input.index;
    EXPECT_EQ(N(Of(o::obj_rounds_input, v::count)), 12);
    EXPECT_EQ(N(Of(o::obj_restartdeath_input, v::count)), -1);

    // The part-count and speed-run inputs stand nowhere here.
    std::string console = harness::CaptureConsole([&] {
        Frame frame("test", nullptr, nullptr);
        s::__lf_obj_plus_btn_step_(o::obj_maxparts_input.index);
        s::__lf_obj_true_false_btn_step_(o::obj_speedrun_input.index);
    });
    EXPECT_EQ(harness::CountOf(console, "[RPC:Warn] "), 0) << console;
    EXPECT_EQ(Plays(kLimitSound), 1);
    EXPECT_EQ(Plays(kToggleSound), 1);
}

}  // namespace
}  // namespace matchsettings_test
