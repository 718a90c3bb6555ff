// The sound setup screen on the packed game, made in the title room with the menu host gone as no
// script makes it: its set-up from the volume file, its layout and texts, the settings carried from
// its bars, its save and return to the menu; and the widgets it and the language screen use, a
// case a line: the volume sliders' grab, drag, release and wheel, the bars' clicks and mute key,
// the vertical bar's marker and the track's handle.
#include "sound_game.h"

#include <memory>

#include "game/gui/draw_spy.h"
#include "harness/call_recorder.h"

namespace settings_test {
namespace {

using gui_test::DrawCall;
using gui_test::DrawSpy;

// The master bar's slider range at a GUI of 1920 x 1080: the bar at x 800, 340 px wide.
constexpr double kLeft = 800, kRight = 1100;
constexpr double kBarY[] = {460, 540, 640};   // master, effects, music

class SoundSetup : public SoundGame {
protected:
    // The screen made in the title room; the game started with `saved` unless it runs already.
    void Open(const std::map<std::string, std::string>& saved = {}) {
        if (!frame) Start(saved);
        if (HasFatalFailure()) return;
        TSL_WITH(o::obj_menu) { b::instance_destroy(); }
        game.Step(1);
        screen = b::instance_create_layer(0, 0, "instances", o::obj_sound_setup);
    }
    Value Bar(VarId which) const { return at(screen)[which]; }
    Value Slider(VarId which) const { return at(Bar(which))[v::a]; }
    // The pointer placed in GUI pixels; it publishes the place in its next begin step.
    static void Point(double x, double y) {
        o::obj_menu_mouse[v::x] = x;
        o::obj_menu_mouse[v::y] = y;
    }
    // A press at (x, y) in one step, the release in the next.
    void Click(double x, double y) {
        Point(x, y);
        game.MouseDown(1);
        game.Step(1);
        game.MouseUp(1);
        game.Step(1);
    }
    Value screen = -4;
};

// Without a volume file every setting opens at 1, the music too; the bars, the labels, the title
// and the back button stand where the screen's layout puts them at 1920 x 1080.
TEST_F(SoundSetup, OpensFromTheFileAndLaysOut) {
    Start();
    ASSERT_EQ(global[g::maxmuvol], Value(0.6)) << "as the controller read it";
    ASSERT_NO_FATAL_FAILURE(Open());
    for (GlobalId setting : {g::mastervol, g::maxmuvol, g::maxsfxvol}) EXPECT_EQ(global[setting], Value(1));
    struct Place {
        VarId var;
        ObjectId object;
        double y;
    };
    for (Place p : {Place{v::masterslider, o::obj_volumebarmaster, kBarY[0]}, Place{v::sfxslider, o::obj_volumebarsfx, kBarY[1]},
                    Place{v::muslider, o::obj_volumebarmusic, kBarY[2]}}) {
        Value bar = Bar(p.var);
        EXPECT_EQ(at(bar)[v::object_index], Value(p.object.index));
        EXPECT_EQ(at(bar)[v::x], Value(800));
        EXPECT_EQ(at(bar)[v::y], Value(p.y));
        EXPECT_EQ(at(bar)[v::percentage], Value(100));
        EXPECT_EQ(at(at(bar)[v::a])[v::x], Value(kRight)) << "a full bar's handle at its right limit";
    }
    Value back = Bar(v::back);
    EXPECT_EQ(at(back)[v::object_index], Value(o::obj_back_input.index));
    EXPECT_EQ(at(back)[v::x], Value(960));
    EXPECT_EQ(at(back)[v::y], Value(980));
    EXPECT_EQ(at(back)[v::creator], screen);
    EXPECT_EQ(at(back)[v::pad], Value(-1));

    DrawSpy spy;
    game.Step(1);
    auto text = [&](const std::string& t) -> const DrawCall* {
        for (const DrawCall& c : spy.calls)
            if (c.name == "draw_text" && c.Text(2) == t && c.colour == 16777215u) return &c;
        return nullptr;
    };
    const DrawCall* title = text("Sound setup");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ((std::vector<double>{title->Arg(0), title->Arg(1)}), (std::vector<double>{960, 250}));
    EXPECT_EQ(title->halign, 1);
    struct Label {
        const char* text;
        double y;
    };
    for (Label l : {Label{"Master volume", 420}, Label{"Sfx volume", 500}, Label{"Music volume", 600}}) {
        const DrawCall* label = text(l.text);
        ASSERT_NE(label, nullptr) << l.text;
        EXPECT_EQ((std::vector<double>{label->Arg(0), label->Arg(1)}), (std::vector<double>{800, l.y})) << l.text;
        EXPECT_EQ(label->halign, 0) << l.text;
        EXPECT_EQ(label->font, Value(global[g::fnt][global[g::fntid]]).Int()) << l.text;
    }
}

// The bars' levels become the settings and the gains at once; back leaves for the menu and writes
// the file, and a screen opened again finds the bars where they were.
TEST_F(SoundSetup, BarsSetTheVolumesAndBackSavesThem) {
    ASSERT_NO_FATAL_FAILURE(Open());
    at(Slider(v::masterslider))[v::x] = kLeft + 150;
    at(Slider(v::sfxslider))[v::x] = kLeft + 300;
    at(Slider(v::muslider))[v::x] = kLeft + 240;
    // The handle's level, the bar's copy, the screen's setting: a step each.
    game.Step(3);
    EXPECT_EQ(global[g::mastervol], Value(0.5));
    EXPECT_EQ(global[g::maxsfxvol], Value(1));
    EXPECT_EQ(global[g::sfxvol], Value(0.5));
    EXPECT_EQ(global[g::maxmuvol], Value(0.8));
    EXPECT_EQ(global[g::muvol], Value(0.4));
    ASSERT_FALSE(files.Exists(kVolumeFile));

    game.KeyTap(Value(global[g::kb_key_quit]).Int());
    game.Step(1);
    EXPECT_FALSE(b::instance_exists(o::obj_sound_setup));
    for (ObjectId gone : {o::obj_volumebarmaster, o::obj_volumebarsfx, o::obj_volumebarmusic, o::obj_volume_slider,
                          o::obj_back_input})
        EXPECT_EQ(b::instance_number(gone), Value(0)) << gone.index;
    EXPECT_TRUE(b::instance_exists(o::obj_menu)) << "back on the title menu";
    EXPECT_EQ(VolumeLines(File(kVolumeFile)), VolumeLines(0.5, 0.8, 1));

    TSL_WITH(o::obj_menu) { b::instance_destroy(); }
    screen = b::instance_create_layer(0, 0, "instances", o::obj_sound_setup);
    const double levels[] = {50, 100, 80};
    int i = 0;
    for (VarId bar : {v::masterslider, v::sfxslider, v::muslider}) {
        EXPECT_EQ(at(Bar(bar))[v::percentage], Value(levels[i]));
        EXPECT_EQ(at(Slider(bar))[v::x], Value(kLeft + 3 * levels[i]));
        ++i;
    }
}

// On the screen M reaches the master bar alone: muted, the handle and the fill go to 0; unmuted,
// they come back, and the controller's mute stays off even in the match room.
TEST_F(SoundSetup, MReachesOnlyTheMasterBar) {
    ASSERT_NO_FATAL_FAILURE(Open({{kVolumeFile, "[volume]\r\nmaster=\"0.600000\"\r\n"}}));
    global[g::gameroom] = kTitleRoom;
    game.Step(1);
    DrawSpy spy;
    auto fill = [&]() {
        for (const DrawCall& c : spy.calls)
            if (c.name == "draw_rectangle" && c.Arg(0) == 800 && c.Arg(1) == kBarY[0]) return c.Arg(2) - 800;
        return -1.0;
    };
    struct Case {
        double master, handle, level, fill, mute;
    };
    const Case cases[] = {{0, kLeft, 0, 0, 1}, {0.6, kLeft + 180, 60, 180, -1}};
    for (const Case& c : cases) {
        game.KeyTap(kKeyM);
        spy.Clear();
        game.Step(2);
        EXPECT_EQ(global[g::mastervol], Value(c.master));
        EXPECT_EQ(at(Slider(v::masterslider))[v::x], Value(c.handle));
        EXPECT_EQ(at(Bar(v::masterslider))[v::percentage], Value(c.level));
        EXPECT_EQ(fill(), c.fill);
        EXPECT_EQ(at(Bar(v::masterslider))[v::mute], Value(c.mute));
        EXPECT_EQ(Control(v::mutemaster), Value(-1));
        EXPECT_EQ(at(Bar(v::sfxslider))[v::percentage], Value(100));
    }
}

// The volume slider and the volume bar, one case a line, on the master bar's handle (limits 800
// and 1100, at y 470, 24 x 40 about its centre).
TEST_F(SoundSetup, VolumeSliderAndBar) {
    ASSERT_NO_FATAL_FAILURE(Open());
    game.Step(1);
    Value slider = Slider(v::masterslider);
    auto put = [&](double x) {
        at(slider)[v::x] = x;
        at(slider)[v::grab] = 0;
        Point(0, 0);
        game.Step(1);
    };
    auto x = [&] { return Value(at(slider)[v::x]).Real(); };
    auto grab = [&] { return Value(at(slider)[v::grab]).Real(); };

    // A press beside the handle grabs nothing, on the bar's last 40 px too (a press elsewhere on the
    // bar brings the handle to the pointer first); one on it grabs, and a release anywhere lets go.
    for (double px : {1013.0, 1120.0}) {
        put(1000);
        Point(px, px > kRight ? 470 : 485);
        game.MouseDown(1);
        game.Step(1);
        EXPECT_EQ(grab(), 0) << px;
        EXPECT_EQ(x(), 1000) << px;
        game.MouseUp(1);
        game.Step(1);
    }
    Point(1011, 470);
    game.MouseDown(1);
    game.Step(1);
    EXPECT_EQ(grab(), 1);
    Point(100, 100);
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(grab(), 0);
    EXPECT_EQ(x(), 1011) << "the release step leaves the handle where it was dragged";

    // Press and release between two steps: the input counts the press in the first step and the
    // release in the next, so the handle is grabbed and brought to the pointer, then let go.
    put(1000);
    Point(1005, 470);
    game.MouseDown(1);
    game.MouseUp(1);
    game.Step(1);
    EXPECT_EQ(grab(), 1);
    EXPECT_EQ(x(), 1005);
    game.Step(1);
    EXPECT_EQ(grab(), 0);
    EXPECT_EQ(x(), 1005);

    // Dragging: past a limit holds the handle there; on a limit exactly it stays; the pointer's
    // height plays no part.
    struct Drag {
        double from, to, x;
    };
    for (Drag d : {Drag{1000, 1300, kRight}, Drag{1000, 500, kLeft}, Drag{1000, kRight, 1000}, Drag{1000, kLeft, 1000},
                   Drag{1000, 900, 900}}) {
        put(d.from);
        Point(d.from, 470);
        game.MouseDown(1);
        game.Step(1);
        Point(d.to, 900);
        game.Step(1);
        EXPECT_EQ(x(), d.x) << d.from << " to " << d.to;
        game.MouseUp(1);
        game.Step(1);
    }

    // In the release step the level keeps its value and the wheel is ignored; the next step the
    // level follows the handle.
    put(1000);
    Point(1000, 470);
    game.MouseDown(1);
    game.Step(1);
    Point(950, 470);
    game.Step(1);
    ASSERT_EQ(x(), 950);
    EXPECT_EQ(at(slider)[v::percentage], Value(50));
    at(slider)[v::x] = 1040;
    game.MouseUp(1);
    game.Wheel(1);
    game.Step(1);
    EXPECT_EQ(x(), 1040) << "no wheel in the release step";
    EXPECT_EQ(at(slider)[v::percentage], Value(50));
    game.Step(1);
    EXPECT_EQ(at(slider)[v::percentage], Value(80));

    // The level from the position: halves to even, not clamped.
    struct Level {
        double x, level;
    };
    for (Level l : {Level{kLeft + 150, 50}, Level{kLeft + 1, 0}, Level{kLeft + 1.5, 0}, Level{kLeft + 4.5, 2},
                    Level{kRight + 30, 110}, Level{kLeft - 3, -1}}) {
        put(l.x);
        EXPECT_EQ(at(slider)[v::percentage], Value(l.level)) << l.x;
    }

    // A click on the bar moves the handle to the pointer, but on a limit, on the bar's edge, in its
    // last 40 px or off the bar; the level follows a step later.
    struct Hit {
        double mx, my, x;
    };
    for (Hit c : {Hit{900, 465, 900}, Hit{kLeft, 465, 1050}, Hit{kRight, 465, 1050}, Hit{1120, 465, 1050},
                    Hit{900, kBarY[0], 1050}, Hit{900, kBarY[0] + 20, 1050}, Hit{900, 500, 1050}}) {
        put(1050);
        Click(c.mx, c.my);
        EXPECT_EQ(x(), c.x) << c.mx << ", " << c.my;
    }
}

// One wheel notch moves every volume slider 2 px, up but at 100, down but at 0.
TEST_F(SoundSetup, TheWheelMovesEverySlider) {
    ASSERT_NO_FATAL_FAILURE(Open());
    game.Step(1);
    const VarId bars[] = {v::masterslider, v::sfxslider, v::muslider};
    const double start[] = {kRight, kLeft, kLeft + 150};   // levels 100, 0, 50
    struct Case {
        int notch;   // the harness's wheel: 1 up, -1 down
        double x[3];
    };
    for (Case c : {Case{1, {kRight, kLeft + 2, kLeft + 152}}, Case{-1, {kRight - 2, kLeft, kLeft + 148}}}) {
        for (int i = 0; i < 3; ++i) at(Slider(bars[i]))[v::x] = start[i];
        game.Step(1);
        game.Wheel(c.notch);
        game.Step(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(at(Slider(bars[i]))[v::x], Value(c.x[i])) << c.notch << " bar " << i;
    }
}

// The file's volume places each handle 3 px a percent from the left limit, the fill as long; the
// master's M twice comes back to it, and at 0 stores 0.
TEST_F(SoundSetup, HandlesFromTheFileAndTheMuteKey) {
    ASSERT_NO_FATAL_FAILURE(Open({{kVolumeFile, "[volume]\r\nmaster=\"0.500000\"\r\nmusic=\"0\"\r\nsfx=\"1.2\"\r\n"}}));
    EXPECT_EQ(at(Slider(v::masterslider))[v::x], Value(kLeft + 150));
    EXPECT_EQ(at(Slider(v::muslider))[v::x], Value(kLeft));
    EXPECT_EQ(at(Slider(v::sfxslider))[v::x], Value(kLeft + 360)) << "neither rounded nor clamped";
    EXPECT_EQ(at(Bar(v::sfxslider))[v::percentage], Value(120));
    {
        DrawSpy spy;
        game.Step(1);
        std::vector<double> fill;
        for (const DrawCall& c : spy.Of("draw_rectangle"))
            if (c.Arg(1) == kBarY[0]) fill = {c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3)};
        EXPECT_EQ(fill, (std::vector<double>{800, kBarY[0], 950, kBarY[0] + 20}));
    }
    at(Slider(v::masterslider))[v::x] = kLeft;
    game.Step(3);
    ASSERT_EQ(global[g::mastervol], Value(0));
    for (int press = 0; press < 2; ++press) {
        game.KeyTap(kKeyM);
        game.Step(1);
        EXPECT_EQ(at(Bar(v::masterslider))[v::mastervolumeprev], Value(0));
        EXPECT_EQ(global[g::mastervol], Value(0));
    }
    EXPECT_EQ(at(Bar(v::masterslider))[v::mute], Value(-1));
}

// The vertical bar draws its marker 2 px left of it at its level along its drawn height; the track
// moves its handle to a press strictly between its limits, and its level stays its handle's.
TEST_F(SoundSetup, VerticalBarAndTrack) {
    ASSERT_NO_FATAL_FAILURE(Open());
    b::instance_destroy(screen);
    Value bar = b::instance_create_layer(100, 100, "instances", o::obj_bar);
    EXPECT_EQ(at(bar)[v::percentage], Value(0));
    at(bar)[v::image_yscale] = 2;
    at(bar)[v::percentage] = 50;
    {
        CallRecorder draws({"draw_sprite", "draw_self"});
        TSL_WITH(bar) { harness::CallBuiltin("event_perform", 8, 0); }
        ASSERT_EQ(draws.calls.size(), 2u);
        EXPECT_EQ(draws.calls[0].name, "draw_self");
        EXPECT_EQ((std::vector<double>{draws.calls[1].Arg(0), draws.calls[1].Arg(2), draws.calls[1].Arg(3)}),
                  (std::vector<double>{436, 98, 100 + 320}))
            << "half of 640 px";
    }
    b::instance_destroy(bar);

    Value track = b::instance_create_layer(300, 100, "instances", o::obj_bar_l);
    Value handle = at(track)[v::a];
    EXPECT_EQ(at(track)[v::toplimit], Value(120));
    EXPECT_EQ(at(track)[v::botlimit], Value(400));
    EXPECT_EQ((std::vector<double>{Value(at(handle)[v::x]).Real(), Value(at(handle)[v::y]).Real()}), (std::vector<double>{298, 120}));
    struct Press {
        double my, y;
    };
    for (Press p : {Press{250, 250}, Press{120, 250}, Press{110, 250}, Press{400, 250}, Press{399, 399}}) {
        Click(310, p.my);
        EXPECT_EQ(at(handle)[v::y], Value(p.y)) << p.my;
        EXPECT_EQ(at(track)[v::percentage], Value(100));
    }
    b::instance_destroy(track);
    EXPECT_FALSE(b::instance_exists(handle)) << "the handle goes with its track";
}

// The language screen's scroll bar, an obj_bar below its open list, draws its marker at the level
// the screen gives it from the highlighted row.
TEST_F(SoundSetup, TheLanguageScrollBarDrawsItsMarker) {
    Start();
    s::init_controls();
    global[g::masterpad] = 0;
    global[g::leveledit] = 0;
    Enter(11);
    // A click on the screen's main button opens the list and makes the bar.
    Click(900, 320);
    game.Step(60);
    ASSERT_EQ(b::instance_number(o::obj_bar), Value(1));
    Value bar = b::instance_find(o::obj_bar, 0);
    for (int row : {0, 3}) {
        o::obj_localization[v::dropdownselected] = row;
        CallRecorder draws({"draw_sprite"});
        game.Step(1);
        Value level = at(bar)[v::percentage];
        EXPECT_NEAR(level.Real(), 100.0 / 14 * row, 1e-9);
        std::vector<RecordedCall> marks = draws.Of("draw_sprite");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ((std::vector<double>{marks[0].Arg(0), marks[0].Arg(2), marks[0].Arg(3)}),
                  (std::vector<double>{436, 1132 - 2, 364 + 320 * level.Real() / 100}))
            << row;
    }
}

}  // namespace
}  // namespace settings_test
