// The bodies that keep a player's hold gauges (the car's give-up and ready gauges, the
// helicopter's ready gauge) the same on every peer, and the two decisions a full ready gauge
// sends: the helicopter is done building, the car is done racing. Only the peer that owns the
// player is obeyed, except by the hold sounds, which any peer may start.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

const int kReadyHoldSound = 142;
const int kGiveUpHoldSound = 143;
const double kFull = 5;

bool IsNumber(const Value& a) {
    return is_bool(a) || is_int32(a) || is_int64(a) || (is_real(a) && std::isfinite(a.Real()));
}

// A player number, and for a set body the gauge value (a finite fill, never below empty); any
// other call is dropped with one warning naming the body.
bool Checked(const Args& args, int count, const char* body) {
    bool ok = args.Count() == count;
    for (int k = 0; ok && k < count; ++k) ok = IsNumber(args.Peek(k));
    if (ok) {
        double n = args.Peek(0).Real();
        ok = n >= 0 && n <= 3 && std::floor(n) == n;
    }
    if (ok && count > 1) ok = args.Peek(1).Real() >= 0;
    if (!ok) {
        s::rpc_warn(Value(body) + (count > 1 ? ": ignored a call that is not a player number and a gauge value"
                                             : ": ignored a call that is not a player number"));
    }
    return ok;
}

// The hold sound from its start, at full gain at once; a sound still playing from an earlier
// hold starts over.
void StartHoldSound(int sound) {
    b::audio_stop_sound(sound);
    b::audio_play_sound(sound, 5, false);
    b::audio_sound_gain(sound, 1, 0);
}

Value StartSound(const Args& args, int sound, const char* body) {
    if (Checked(args, 1, body)) StartHoldSound(sound);
    return 0;
}

Value SetGauge(const Args& args, VarId gauge, const char* body) {
    if (!Checked(args, 2, body)) return 0;
    Value player = s::rpc_player(args[0]);
    Value fill = args[1];
    TSL_WITH(player) self[gauge] = fill;
    return 0;
}

Value FullGauge(const Args& args, VarId gauge, const char* body) {
    if (!Checked(args, 1, body)) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) self[gauge] = kFull;
    return 0;
}

// Only a peer the guard lets through stops the sound: a stray reset from a peer that does not
// own the player leaves the owner's hold sounding.
Value ResetGauge(const Args& args, VarId gauge, int sound, const char* body) {
    if (!Checked(args, 1, body)) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        self[gauge] = 0;
        b::audio_stop_sound(sound);
    }
    return 0;
}

}  // namespace

TSL_SCRIPT(__lf_scr_copter_draw_info_readyimg_sound) {
    return StartSound(args, kReadyHoldSound, "__lf_scr_copter_draw_info_readyimg_sound");
}
TSL_SCRIPT(__lf_scr_copter_draw_info_readyimg_set) {
    return SetGauge(args, v::readyimg, "__lf_scr_copter_draw_info_readyimg_set");
}
TSL_SCRIPT(__lf_scr_copter_draw_info_readyimg_max) {
    return FullGauge(args, v::readyimg, "__lf_scr_copter_draw_info_readyimg_max");
}
TSL_SCRIPT(__lf_scr_copter_draw_info_readyimg_reset) {
    return ResetGauge(args, v::readyimg, kReadyHoldSound, "__lf_scr_copter_draw_info_readyimg_reset");
}

// The helicopter's player is done building. A repeated call (a resent packet) counts the player
// once: counted twice, the race would start before every player is ready.
TSL_SCRIPT(__lf_scr_copter_draw_info_getready) {
    if (!Checked(args, 1, "__lf_scr_copter_draw_info_getready")) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        if (!Value(global[g::tankgame]) && !Value(self[v::iamready])) global[g::ready] += 1;
        self[v::iamready] = 1;
        if (global[g::gamemode] == "hotseat") o::obj_control[v::turntime] = 0;
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_car_draw_info_giveupimg_sound1) {
    return StartSound(args, kGiveUpHoldSound, "__lf_scr_car_draw_info_giveupimg_sound1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_giveupimg_set1) {
    return SetGauge(args, v::giveupimg, "__lf_scr_car_draw_info_giveupimg_set1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_giveupimg_max1) {
    return FullGauge(args, v::giveupimg, "__lf_scr_car_draw_info_giveupimg_max1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_giveupimg_reset1) {
    return ResetGauge(args, v::giveupimg, kGiveUpHoldSound, "__lf_scr_car_draw_info_giveupimg_reset1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_readyimg_sound1) {
    return StartSound(args, kReadyHoldSound, "__lf_scr_car_draw_info_readyimg_sound1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_readyimg_set1) {
    return SetGauge(args, v::readyimg, "__lf_scr_car_draw_info_readyimg_set1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_readyimg_max1) {
    return FullGauge(args, v::readyimg, "__lf_scr_car_draw_info_readyimg_max1");
}
TSL_SCRIPT(__lf_scr_car_draw_info_readyimg_reset1) {
    return ResetGauge(args, v::readyimg, kReadyHoldSound, "__lf_scr_car_draw_info_readyimg_reset1");
}

// The car leaves a race every player drives at once; the race-end check counts it as done.
TSL_SCRIPT(__lf_scr_car_draw_info_done_racing) {
    if (!Checked(args, 1, "__lf_scr_car_draw_info_done_racing")) return 0;
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) {
        if (self[v::playerstate] != 1) continue;
        global[g::doneracing][self[v::playernr]] = 1;
        b::instance_destroy();
    }
    return 0;
}
