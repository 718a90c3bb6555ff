// The customisers' shared pieces.
#include "customiser_common.h"

#include <cmath>

using namespace tsl;

namespace customisers {

bool IsConsole() { return global[g::os_type] == 21; }

bool Inside(const Value& mx, const Value& my, const Value& left, const Value& top, const Value& right,
            const Value& bottom) {
    return left < mx && mx < right && top < my && my < bottom;
}

int RowLength(int c) { return Value(b::array_length_2d(global[g::trackpart], c)).Int(); }

void ForgetConfirmedName() {
    TSL_WITH(o::obj_menu) { target::self[v::confirmedsavename] = 0; }
}

void RestartSound(int sound) {
    if (b::audio_is_playing(sound)) {
        b::audio_stop_sound(sound);
        b::audio_play_sound(sound, 1, 0);
        b::audio_sound_gain(sound, 0.6, 0);
    } else {
        b::audio_play_sound(sound, 1, 0);
    }
}

void ItemSound() { RestartSound(kItemSound); }

bool FromServer() {
    if (!Value(global[g::g_rpc_net_is_active])) return true;
    return global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

void Ignore(const char* body, const char* why) { s::rpc_warn(Value(body) + ": ignored a call " + why); }

bool ArgumentsGiven(const Args& args, int count, const char* body) {
    if (args.Count() >= count) return true;
    Ignore(body, "with too few arguments");
    return false;
}

bool WholeIn(const Value& value, double low, double high) {
    if (!(is_real(value) || is_int32(value) || is_int64(value))) return false;
    double d = value.Real();
    return std::isfinite(d) && std::floor(d) == d && d >= low && d <= high;
}

bool IsNumber(const Value& value) { return is_real(value) || is_int32(value) || is_int64(value) || is_bool(value); }

bool OfferedPart(const Value& category, const Value& part) {
    if (!WholeIn(category, 0, kCategories - 1)) return false;
    double length = RowLength(category.Int());
    if (length > kPartColumns) length = kPartColumns;
    return WholeIn(part, 0, length - 1);
}

bool HelpButton(Inst& self) {
    Value w = b::sprite_get_width(kTileSprite), h = b::sprite_get_height(kTileSprite);
    Value cx = b::display_get_gui_width() - 60, cy = 60;
    bool hovered = Inside(global[g::mouse_gui_x], global[g::mouse_gui_y], cx - w / 2, cy - h / 2, cx + w / 2,
                          cy + h / 2);
    Value tint = hovered ? Value(global[g::colour][1]) : self[v::help] ? Value(kHelpBlue) : Value(kWhite);
    b::draw_sprite_ext(kTileSprite, 0, cx, cy, 1, 1, 0, tint, 1);
    b::draw_sprite(kHelpIcon, b::floor(self[v::image_index]), cx, cy);
    if (!hovered || !s::scr_menu_clicked()) return false;
    self[v::help] = self[v::help] ? 0 : 1;
    b::audio_play_sound(kHelpSound, 1, 0);
    ForgetConfirmedName();
    return true;
}

}  // namespace customisers
