#include "screen_fixture.h"

namespace controls_screen_test {

void ControlsScreen::Open(bool window) {
    // The screen's sounds are counted. Seeded, the game mixes them in its frames: whether one still
    // plays a frame after it began is a matter of frames, not of how long a busy machine took over
    // them while the device's thread played on. Their groups must be in before the first one plays.
    game.Seed(3);
    Start(true, window);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(game.WaitForAudioGroups()) << "the game's audio groups did not load";
    WalkToScreen();
}

void ControlsScreen::WalkToScreen() {
    // Away from every cap and button of the screen, so that the Enter that opens it chooses no row.
    PointAt(GuiW() - 60, 90);
    if (!Shows(v::mr_options)) {
        ASSERT_TRUE(Shows(v::mr_main));
        Choose(4);
    }
    ASSERT_TRUE(Shows(v::mr_options));
    Choose(1);
    ASSERT_TRUE(ScreenOpen());
}

bool ControlsScreen::ScreenOpen() const { return Command_InstanceNumber(o::obj_controls_customizer.index) == 1; }

void ControlsScreen::Set(VarId var, const Value& value) {
    Frame frame("test", nullptr, nullptr);
    at(Screen())[var] = value;
}

void ControlsScreen::SetRow(VarId array, int i, const Value& value) {
    Frame frame("test", nullptr, nullptr);
    at(Screen())[array][i] = value;
}

int ControlsScreen::GuiW() const {
    Frame frame("test", nullptr, nullptr);
    return static_cast<int>(b::display_get_gui_width().Real());
}

int ControlsScreen::GuiH() const {
    Frame frame("test", nullptr, nullptr);
    return static_cast<int>(b::display_get_gui_height().Real());
}

void ControlsScreen::PointAt(int gx, int gy) {
    // The window and the GUI need not be the same size: the mouse goes where the GUI point maps,
    // measured once with a probe.
    if (scaleX_ == 0) {
        game.MouseMove(1000, 500);
        game.Step(1);
        Frame frame("test", nullptr, nullptr);
        scaleX_ = b::device_mouse_x_to_gui(0).Real() / 1000;
        scaleY_ = b::device_mouse_y_to_gui(0).Real() / 500;
        if (scaleX_ <= 0 || scaleY_ <= 0) scaleX_ = scaleY_ = 1;
    }
    game.MouseMove(static_cast<int>(gx / scaleX_ + 0.5), static_cast<int>(gy / scaleY_ + 0.5));
    game.Step(1);
}

void ControlsScreen::Click(int gx, int gy) {
    PointAt(gx, gy);
    game.MouseDown(1);
    game.Step(1);
    game.MouseUp(1);
    game.Step(1);
}

void ControlsScreen::Tap(int key) {
    // Held through one frame: the key a page takes is the one down in that frame.
    game.KeyDown(key);
    game.Step(1);
    game.KeyUp(key);
}

void ControlsScreen::ClickCaption(const std::string& caption) {
    std::vector<DrawCall> calls = DrawnIn();
    const DrawCall* c = Text(calls, caption);
    ASSERT_NE(c, nullptr) << caption;
    Click(static_cast<int>(c->Arg(0)), static_cast<int>(c->Arg(1)) + 12);
}

bool ControlsScreen::Exists(const Value& id) const {
    Frame frame("test", nullptr, nullptr);
    return static_cast<bool>(b::instance_exists(id));
}

void ControlsScreen::Silence() {
    Frame frame("test", nullptr, nullptr);
    for (int sound : {136, 150}) b::audio_stop_sound(sound);
}

bool ControlsScreen::Playing(int sound) const {
    Frame frame("test", nullptr, nullptr);
    return static_cast<bool>(b::audio_is_playing(sound));
}

int ControlsScreen::Menus() const { return Command_InstanceNumber(o::obj_menu.index); }

std::vector<DrawCall> ControlsScreen::DrawnIn(int frames) {
    if (!spy_) spy_ = std::make_unique<DrawSpy>();
    spy_->Clear();
    game.Step(frames);
    return spy_->calls;
}

const DrawCall* ControlsScreen::Text(const std::vector<DrawCall>& calls, const std::string& text) {
    for (const DrawCall& c : calls)
        if ((c.name == "draw_text" || c.name == "draw_text_transformed_color") && c.Text(2) == text) return &c;
    return nullptr;
}

}  // namespace controls_screen_test
