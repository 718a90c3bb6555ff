// The helicopter's overlay in the GUI layer: the hint under it (the finish hint only where the build
// clock does not show the same prompt) and the hold-to-confirm gauge above it that declares the
// player done building on every peer. Only the peer that controls the
// player sees the hold, so only that peer fills the gauge; the others follow its calls.
#include "game_code.h"

using namespace tsl;

namespace {

const int kBlack = 0;
const int kWhite = 16777215;
const int kReadyGauge = 448;
const double kFull = 5;
const double kFillStep = 0.2;
const double kHintDrop = 48;     // room pixels under the helicopter
const double kGaugeRise = 120;   // room pixels above it
const int kActionCopterDone = 10;
const double kHintMargin = 8;         // GUI pixels between a hint and the GUI's edge
const double kClockPromptAbove = 5;   // seconds left: the build clock's prompt gives way below

bool Skipped(Inst& self) {
    return global[g::pause] == 1 || static_cast<bool>(self[v::iamready]) || self[v::shop] == 1 ||
           b::instance_exists(o::obj_game_summary) || b::instance_exists(o::obj_game_summary_sp) ||
           b::instance_exists(o::obj_menu);
}

// Whether the build clock at the top shows the done prompt this frame (the match's clock, or the
// campaign's after its first build start), above its last five seconds: the helicopter's own
// finish hint then would say it a second time.
bool ClockShowsDonePrompt() {
    if (!b::instance_exists(o::obj_control)) return false;
    TargetRef control = at(b::instance_find(o::obj_control, 0));
    if (global[g::room] != global[g::gameroom] || control[v::quiting]) return false;
    if (control[v::build] != 1 || global[g::pause] != 0 || control[v::buildstart] != 0) return false;
    if (global[g::gamemode] == "sp_campaign" && control[v::firstbuildstart] != 0) return false;
    return control[v::turntime] > kClockPromptAbove;
}

// The centre x of a hint `width` wide under a helicopter at hx, moved in so that the whole hint
// stands inside the GUI: at the arena's edge it was cut by the view's ("one building? hold").
Value InView(const Value& hx, const Value& width) {
    Value half = width / 2 + kHintMargin;
    Value right = b::display_get_gui_width() - half;
    if (right < half) return b::display_get_gui_width() / 2;
    return hx < half ? half : hx > right ? right : hx;
}

void DrawHint(Inst& self, const Value& helicopterX, const Value& hy, const Value& crate, const Value& shopping,
              const Value& done) {
    b::draw_set_alpha(0.6);
    Value info = self[v::info];
    if (info == 0) {
        s::draw_text_boxed_alpha(InView(helicopterX, s::string_width_boxed(crate, 1)), hy, crate, kBlack, kWhite, 0.5);
    } else if (info == 1) {
        s::draw_text_boxed_alpha(InView(helicopterX, s::string_width_boxed(shopping, 1)), hy, shopping, kBlack, kWhite,
                                 0.5);
    } else if (info == 2 && !ClockShowsDonePrompt()) {
        Value pad = global[g::gp_key_copterdone], key = global[g::kb_key_copterdone];
        // The sign of the player's own device: a keyboard's cap is twice a pad glyph's width.
        Value kw = s::key_width(pad, key, self[v::playernr], 2);
        // A long translation would overrun the box: it is outlined instead.
        const bool boxed = b::string_length(done) < 16;
        Value w;
        if (boxed) {
            w = s::string_width_boxed(done, 1);
        } else {
            s::draw_set_fnt_size(2, global[g::fntid]);
            w = b::string_width(done);
        }
        // The text, 12 pixels and the glyph, centred as one on the helicopter.
        Value hx = InView(helicopterX, w + 12 + kw);
        Value bx = hx - (kw + 12) / 2;
        if (boxed) s::draw_text_boxed_alpha(bx, hy, done, kBlack, kWhite, 0.5);
        else w = s::draw_text_outline_ext_a(bx, hy, done, 2, global[g::shopcol], 1);
        // A key cap is drawn from its left edge, a pad glyph about its centre: the glyph goes half
        // its width further, or it ran into the text.
        bool padGlyph = global[g::os_type] == 21 || !(global[g::playerpad][self[v::playernr]] == 69);
        s::draw_key(bx + (w / 2 + 12) + (padGlyph ? kw / 2 : Value(0)), hy, pad, key, 0, self[v::playernr], 2, -1);
    }
    b::draw_set_alpha(1);
}

}  // namespace

TSL_SCRIPT(scr_copter_draw_info) {
    if (Skipped(self)) return 0;
    Value camera = global[g::view_camera][0];
    Value cx = b::camera_get_view_x(camera), cy = b::camera_get_view_y(camera);
    Value r = global[g::ratio];
    Value hx = (self[v::x] - cx) / r;
    Value hy = (self[v::y] + kHintDrop - cy) / r;
    Value ry = (self[v::y] - kGaugeRise - cy) / r;
    Value nr = self[v::playernr];

    // The done key is the car's done key too: one held on from ending the race was spent when the
    // build round began (controls/spent_controls.h), and counts here only once pressed again.
    if (global[g::network] == 0) self[v::Y] = s::player_check(nr, kActionCopterDone);
    const bool held = static_cast<bool>(self[v::Y]);

    const char* section = "scrcopterdrawinfo";
    Value crate = s::loc(section, "crate", "collect a crate");
    Value shopping = s::loc(section, "shopping", "go shopping?");
    Value done = Value(s::loc(section, "done", "done building? hold")) + " ";

    if (!held && !Value(self[v::iamready]) && !Value(self[v::startselecter])) DrawHint(self, hx, hy, crate, shopping, done);

    if (held && self[v::readyimg] < kFull) {
        if (self[v::readyimg] == 0) s::rpc_call(nr, si::__lf_scr_copter_draw_info_readyimg_sound);
        self[v::readyimg] += kFillStep;
        s::rpc_call_ns(nr, self[v::readyimg], si::__lf_scr_copter_draw_info_readyimg_set);
    } else if (held) {
        if (!Value(self[v::iamready])) {
            s::rpc_call(nr, si::__lf_scr_copter_draw_info_readyimg_max);
            s::rpc_call(nr, si::__lf_scr_copter_draw_info_getready);
        }
    } else if (self[v::readyimg] > 0) {
        s::rpc_call(nr, si::__lf_scr_copter_draw_info_readyimg_reset);
    }

    if (self[v::readyimg] > 0) b::draw_sprite_ext(kReadyGauge, self[v::readyimg], hx, ry, 0.4, 0.4, 0, kWhite, 0.8);
    return 0;
}
