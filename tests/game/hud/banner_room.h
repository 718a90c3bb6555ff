// What the controller's banner and clock tests share: the round tests' room as the match room in
// a party mode, the controller's interface drawing on the recording device from a fixed drawing
// state, and a countdown tick that lasts a set number of frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/rounds/round_room.h"
#include "harness/builtin_spy.h"
#include "tank_draw_records.h"

namespace hud_banner_test {

using namespace tsl;

constexpr double kGuiW = 1920, kGuiH = 1080;
constexpr double kCentreX = 960;
constexpr double kWhite = 16777215;
constexpr double kYellow = 249 + 195 * 256 + 30 * 65536;
constexpr double kRed = 230 + 97 * 256 + 68 * 65536;
constexpr double kGreen = 141 + 198 * 256 + 63 * 65536;
constexpr double kShopBlue = 174 * 256 + 240 * 65536;
constexpr int kTick = 139;

// The reference height the controller passes, worked out as it does.
inline Value RefY() { return Value(kGuiH) * 0.58; }

// Sound 139 as a voice that plays for `length` frames from each start: the test moves `frame`
// on, so whether the tick is still playing does not hang on the mixer's thread. Other sounds go
// to the runtime.
class TickVoice {
public:
    explicit TickVoice(int length) : length_(length) {
        Self() = this;
        play_ = TakeOverBuiltin("audio_play_sound", &Play);
        playing_ = TakeOverBuiltin("audio_is_playing", &IsPlaying);
    }
    ~TickVoice() {
        Function_TakeOver("audio_play_sound", play_);
        Function_TakeOver("audio_is_playing", playing_);
        Self() = nullptr;
    }
    TickVoice(const TickVoice&) = delete;
    TickVoice& operator=(const TickVoice&) = delete;

    int frame = 0;
    std::vector<int> starts;   // the frames in which a tick started
    bool wellFormed = true;    // every start with priority 1, not looping

private:
    static TickVoice*& Self() {
        static TickVoice* voice = nullptr;
        return voice;
    }
    static bool Tick(int argc, RValue* args) { return argc > 0 && Value(args[0]) == Value(kTick); }
    static void Play(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        TickVoice* v = Self();
        if (!v || !Tick(argc, args)) {
            if (v) v->play_(result, self, other, argc, args);
            return;
        }
        v->starts.push_back(v->frame);
        if (argc != 3 || Value(args[1]) != Value(1) || static_cast<bool>(Value(args[2]))) v->wellFormed = false;
        Value(1).MoveInto(result);
    }
    static void IsPlaying(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
        TickVoice* v = Self();
        if (!v || !Tick(argc, args)) {
            if (v) v->playing_(result, self, other, argc, args);
            return;
        }
        bool on = !v->starts.empty() && v->frame - v->starts.back() < v->length_;
        Value(on).MoveInto(result);
    }
    int length_;
    BuiltinFunction play_ = nullptr;
    BuiltinFunction playing_ = nullptr;
};

enum Glyphs { kPad, kKeyboard, kBoth, kNoGlyph };

// The green seconds at (W - 200, 30) and the "done" prompt centred on the GUI from the gamepad
// glyph's width, its glyphs after it; or the red seconds alone.
inline void ExpectedBuildClock(const char* seconds, bool red, Glyphs glyphs,
                               const char* done = "done building? hold ") {
    if (red) {
        s::draw_text_outline_ext_a(kGuiW - 200, 30, seconds, 4, kRed, 0);
        return;
    }
    s::draw_text_outline_ext_a(kGuiW - 200, 30, seconds, 3, kGreen, 0);
    Value pad = global[g::gp_key_copterdone], key = global[g::kb_key_copterdone];
    Value tx = Value(kGuiW / 2) - (s::key_width(pad, key, -1, 2) + 12) / 2;
    // With a pad's glyph, 64 high about its centre and 4 px higher at this size, the line stands
    // low enough for it to keep 8 px under the GUI's top.
    const bool padGlyph = glyphs == kPad || glyphs == kBoth;
    const double y = padGlyph ? 32 + 4 + 8 : 30;
    Value tw = s::draw_text_outline_ext_a(tx, y, done, 2, kShopBlue, 1);
    // A pad glyph is drawn about its centre: half its width right of where a key cap starts.
    Value padX = tx + tw / 2 + 12 + s::key_width(pad, key, -1, 2) / 2;
    if (padGlyph) s::draw_key(padX, y, pad, key, 0, -1, 2, -1);
    if (glyphs == kKeyboard) s::draw_key(tx + tw / 2 + 12, y, pad, key, 0, -2, 2, -1);
    // The keyboard's glyph 36 pixels right of and 20 below the pad's.
    if (glyphs == kBoth) s::draw_key(padX + 36, y + 20, pad, key, 0, -2, 2, -1);
}

class BannerRoom : public rounds_test::RoundRoom {
protected:
    void SetUp() override {
        RoundRoom::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(b::display_get_gui_width(), Value(kGuiW));
        ASSERT_EQ(b::display_get_gui_height(), Value(kGuiH));
        ASSERT_EQ(global[g::room_speed], Value(30));
        MatchHere();
        global[g::gamemode] = "farfaraway";
        global[g::tankgame] = 0;
        global[g::pause] = 0;
        global[g::unpause] = 0;
        global[g::racestart] = Value::Array(0, 0, 0, 0);
        auto c = at(Control());
        for (VarId var : {v::quiting, v::drawvote, v::celebrating_victory, v::levelintro, v::build, v::race,
                          v::buildstart, v::drawgo})
            c[var] = 0;
        for (int n : {2, 4, 5, 11}) SetAlarm(n, -1);
    }
    void TearDown() override {
        global[g::tankgame] = 0;
        RoundRoom::TearDown();
    }

    // Every frame's drawing starts from whatever the drawing before it left; the comparisons
    // start both sides from the same state.
    static void Fresh() {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        b::draw_set_halign(0);
        b::draw_set_valign(0);
        b::draw_set_colour(kWhite);
        b::draw_set_alpha(1);
    }
    // The controller's interface drawing, as the frame's draw-GUI stage runs it.
    static void Interface() { Run(k::ev_draw, 64); }
    static std::vector<uint8_t> Screen() {
        return hud_tank_test::Drawn([] {
            Fresh();
            Interface();
        });
    }
    template <class F>
    static std::vector<uint8_t> Alone(F&& draw) {
        return hud_tank_test::Drawn([&] {
            Fresh();
            draw();
        });
    }
};

}  // namespace hud_banner_test
