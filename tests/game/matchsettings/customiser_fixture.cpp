/*
 * Drives the game one frame at a time with menu keys and mouse moves, and reads its variables back
 * to confirm each stage. StartOnTitle makes the recorder that Plays counts from, and Walk sets
 * `screen`, on which AsScreen runs its code. Pointer moves to a GUI point go through TryPointAt,
 * which measures the window's scale and offset once and reuses them.
 */
#include "customiser_fixture.h"

#include <cmath>
#include <filesystem>

namespace matchsettings_test {

void Customiser::TearDown() {
    calls_.reset();
    TitleMenu::TearDown();
}

void Customiser::StartOnTitle(bool window) {
    Start(true, window);
    // A skip or fatal failure leaves calls_ null, so callers test for both before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    calls_ = std::make_unique<CallRecorder>(std::vector<std::string>{"audio_play_sound"});
    // Measures the window-to-GUI mapping now, so that later points each take one frame.
    PointAway();
}

int Customiser::ItemIndex(const std::string& kind, const std::string& text) const {
    std::vector<title_menu_test::Item> items = Items();
    for (int i = 0; i < (int)items.size(); ++i)
        if (items[i].kind == kind && (text.empty() || items[i].Text() == text)) return i;
    return -1;
}

void Customiser::ChooseByKeys(int index) {
    // Up is pressed only when the selection is past item 0, so the arrow never asks to go above
    // the first item.
    Press(Selected() > 0 ? kUp : kDown);
    Choose(index);
}

void Customiser::Walk(const char* button, const std::function<void()>& onTheHub) {
    ASSERT_TRUE(Shows(v::mr_main));
    for (const char* item : {"options", "gameplay"}) {
        int index = ItemIndex("button", item);
        ASSERT_GE(index, 0) << item;
        ChooseByKeys(index);
    }
    ASSERT_TRUE(Shows(v::mr_gameplay_options));
    int index = ItemIndex("button", button);
    ASSERT_GE(index, 0) << button;
    if (onTheHub) onTheHub();
    // A fatal assertion inside the hook returns only from the hook, so the walk has to stop itself
    // here.
    if (HasFatalFailure()) return;
    ChooseByKeys(index);
    ObjectId kind = std::string(button) == "crates" ? o::obj_crate_customiser : o::obj_shop_customiser;
    // Exactly one instance must exist, or the id read below by object kind could be another's.
    ASSERT_EQ(Command_InstanceNumber(kind.index), 1);
    screen = game.Get(kind, v::id);
}

void Customiser::SaveAs(const std::string& name) {
    PointAway();
    int field = ItemIndex("field");
    ASSERT_GE(field, 0) << "the page offers no name field";
    ChooseByKeys(field);
    // The field opens on the proposed name; it goes key by key before the new one is typed.
    Value proposal = game.Global(g::keyboard_string);
    // One Backspace per character of the proposal: nine for "settings1", none when it has no text.
    for (size_t k = 0; k < std::string(proposal.Text() ? proposal.Text() : "").size(); ++k) game.KeyTap(8);
    game.Type(name);
    game.Step(1);
    Press(kAccept);
    ASSERT_EQ(HostVar(v::custom_setup_name), Value(name.c_str()));
    int save = ItemIndex("button", "save & exit");
    ASSERT_GE(save, 0) << "no save item once the name is confirmed";
    ChooseByKeys(save);
}

void Customiser::PointAt(double gx, double gy) {
    if (!TryPointAt(gx, gy) && !HasFatalFailure())
        FAIL() << "no window pixel maps to " << gx << "," << gy << " (scale " << scaleX_ << ", " << scaleY_
               << ", offset " << offX_ << ", " << offY_ << ")";
}

void Customiser::PointNear(double gx, double gy) {
    if (TryPointAt(gx, gy) || HasFatalFailure()) return;
    game.MouseMove((int)std::lround((gx - offX_) / scaleX_), (int)std::lround((gy - offY_) / scaleY_));
    game.Step(1);
    // One window pixel spans scaleX_ GUI units, 1.5 for a 1280 window and a 1920 GUI, so a miss of
    // that much is accepted.
    EXPECT_NEAR(game.Global(g::mouse_gui_x).Real(), gx, scaleX_);
    EXPECT_NEAR(game.Global(g::mouse_gui_y).Real(), gy, scaleY_);
}

bool Customiser::TryPointAt(double gx, double gy) {
    // Zero means not yet measured.
    if (scaleX_ == 0) {
        double gui[2][2];
        const int probes[2] = {100, 300};
        for (int i = 0; i < 2; ++i) {
            game.MouseMove(probes[i], probes[i]);
            game.Step(1);
            Frame frame("test", nullptr, nullptr);
            gui[i][0] = Value(b::device_mouse_x_to_gui(0)).Real();
            gui[i][1] = Value(b::device_mouse_y_to_gui(0)).Real();
        }
        // With a 1.5 mapping the probes 100 and 300 read 150 and 450: scale 300 / 200 = 1.5,
        // offset 150 - 1.5 * 100 = 0.
        scaleX_ = (gui[1][0] - gui[0][0]) / (probes[1] - probes[0]);
        scaleY_ = (gui[1][1] - gui[0][1]) / (probes[1] - probes[0]);
        offX_ = gui[0][0] - scaleX_ * probes[0];
        offY_ = gui[0][1] - scaleY_ * probes[0];
        EXPECT_GT(scaleX_, 0);
        EXPECT_GT(scaleY_, 0);
        if (!(scaleX_ > 0 && scaleY_ > 0)) return false;
    }
    // The GUI position is the mapped one rounded down: the first window pixel at or past the
    // point, or its neighbours where the measured mapping is a shade off.
    int wx = (int)std::ceil((gx - offX_) / scaleX_ - 1e-9), wy = (int)std::ceil((gy - offY_) / scaleY_ - 1e-9);
    // The computed pixel is tried first, and each try costs a frame, nine at most. At scale 1.5,
    // GUI 100 gives pixel 67, which reads 100; GUI 101 gives 68, and pixels 67 to 69 read 100, 102
    // and 103, so it fails.
    for (int dx : {0, -1, 1}) {
        for (int dy : {0, -1, 1}) {
            game.MouseMove(wx + dx, wy + dy);
            game.Step(1);
            if (game.Global(g::mouse_gui_x) == Value(gx) && game.Global(g::mouse_gui_y) == Value(gy)) return true;
        }
    }
    return false;
}

void Customiser::Click() {
    game.MouseDown(1);
    game.Step(1);
    // The release gets its own frame, so a following Click is a new press.
    game.MouseUp(1);
    game.Step(1);
}

void Customiser::AsScreen(const std::function<void(Inst&)>& code) {
    Frame frame("test", nullptr, nullptr);
    TSL_WITH(screen) { code(frame.self); }
}

int Customiser::Plays(int sound) const {
    int n = 0;
    for (const RecordedCall& c : calls_->Of("audio_play_sound")) n += c.Arg(0) == sound;
    return n;
}

bool Customiser::Exists(const Value& id) const {
    Frame frame("test", nullptr, nullptr);
    return static_cast<bool>(b::instance_exists(id));
}

bool Customiser::SaveAreaHas(const std::string& name) const { return std::filesystem::exists(SavePath(name)); }

std::string Entries(const Value& list) {
    Value array = s::qs_list_to_array(list);
    std::string out;
    for (int i = 0; i < array.Length(); ++i) {
        if (i) out += " ";
        double d = Value(array.Peek(i)).Real();
        // Whole numbers print without decimals, others with six: 3 gives "3", 0.5 gives
        // "0.500000".
        out += d == (long long)d ? std::to_string((long long)d) : std::to_string(d);
    }
    return out;
}

}  // namespace matchsettings_test
