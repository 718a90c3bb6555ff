// The UFO: a placed trap that hovers on a slider joint above its spot, targets a car in the strip
// below it, beams tractor beams at it in timed windows and, once the car is close, teleports it.
// Every peer runs its own copy; only the car's move travels, as the transport call, and the call
// of the peer that owns the car is the one every peer applies.
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr double kZoneSide = 220, kZoneDepth = 550;
constexpr double kBeamSpawn = 84, kCaptureDistance = 120, kDropBelowPartner = 120, kGroundProbe = 80;
constexpr double kThrowDamage = 30;
// A view with no free place above the ground, or a room with none at all, would keep a search
// going for ever; past this many draws the target is kept and the search starts again next step.
constexpr int kMaxDraws = 10000;
constexpr int kHum = 305, kTractor = 304, kTeleport = 306;

bool BuildPhase() { return b::instance_exists(o::obj_control) && o::obj_control[v::build] == 1; }

bool Blocked(const Value& x, const Value& y) {
    for (ObjectId k : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_nobuilding_parent})
        if (b::instance_position(x, y, k) != -4) return true;
    return false;
}

// The detection strip: from the UFO's centre down 550 pixels, 220 to either side.
Value InZone(const Value& what) {
    Value x = self[v::x], y = self[v::y];
    return b::collision_rectangle(x - kZoneSide, y, x + kZoneSide, y + kZoneDepth, what, false, false);
}

bool SightBlocked(const Value& car) {
    auto c = at(car);
    Value cx = c[v::x], cy = c[v::y];
    for (ObjectId k : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_indestructible_parent})
        if (b::collision_line(cx, cy, self[v::x], self[v::y], k, false, true) != -4) return true;
    return false;
}

// Sinks 18 pixels a step and rises 2, within 300 of the anchor's start, turning early at a part
// or a no-building zone 120 below or 101 above. Anchor and UFO move together, so the joint holds.
void Hover() {
    if (!(self[v::go] == 1 && global[g::pause] == 0)) return;
    Value anchor = self[v::anchor];
    auto a = at(anchor);
    if (self[v::right]) {
        if (a[v::phy_position_y] >= a[v::ystart] - 300 && !Blocked(self[v::x], self[v::y] - 101)) {
            a[v::phy_position_y] -= 2;
            self[v::phy_position_y] -= 2;
        } else {
            self[v::right] = 0;
            self[v::left] = 1;
        }
    }
    if (self[v::left]) {
        if (a[v::phy_position_y] <= a[v::ystart] + 300 && !Blocked(self[v::x], self[v::y] + 120)) {
            a[v::phy_position_y] += 18;
            self[v::phy_position_y] += 18;
        } else {
            self[v::left] = 0;
            self[v::right] = 1;
        }
    }
}

// After a transport every UFO rests for six seconds. The end-of-step check keeps alarm 2 running
// while a UFO is idle, so a transport met it part-way and the rest came early; the cooldown
// starts afresh with the transport instead.
void AllRest() {
    TSL_WITH(o::obj_ufo) {
        self[v::transport] = 0;
        self[v::alarm][2] = global[g::room_speed] * 6;
    }
}

// A free point found by random draws: inside the view when `inView`, else anywhere in the room;
// `ground` asks for a static part within 80 pixels below it. False when no draw qualified.
bool FreePoint(bool inView, bool ground, Value& px, Value& py) {
    Value camera = global[g::view_camera][0];
    Value vx = 0, vy = 0, vw = 0, vh = 0;
    if (inView) {
        vx = b::camera_get_view_x(camera);
        vy = b::camera_get_view_y(camera);
        vw = b::camera_get_view_width(camera);
        vh = b::camera_get_view_height(camera);
    }
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        if (inView) {
            px = b::irandom_range(vx, vx + vw);
            py = b::irandom_range(vy, vy + vh);
        } else {
            px = b::random(global[g::room_width]);
            py = b::random(global[g::room_height]);
        }
        if (!b::place_empty(px, py)) continue;
        if (ground && b::collision_line(px, py, px, py + kGroundProbe, o::obj_static_parent, false, true) == -4)
            continue;
        return true;
    }
    return false;
}

// A throw away from the trap: 30 off the car's condition and the car sent to (px, py).
void Throw(const Value& gain, const Value& px, const Value& py) {
    Value pl = at(self[v::play])[v::playernr];
    self[v::pl] = pl;
    at(global[g::player][pl])[v::criticalhp] -= kThrowDamage;
    self[v::play] = -4;
    b::audio_play_sound_on(self[v::emitter], kTeleport, false, 1);
    b::audio_sound_gain(kTeleport, gain, 0);
    s::rpc_call(pl, px, py, si::__lf_ufo_transport);
    AllRest();
}

void Transport(const Value& gain) {
    Value play = self[v::play];
    auto p = at(play);
    const bool friendly = p[v::playernr] == self[v::builder] || global[g::gamemode] == "sp_campaign" ||
                          Value(global[g::tankgame]);
    Value px, py;
    if (friendly) {
        Value partner = self[v::partnerufo];
        if (b::instance_exists(partner) && global[g::gamemode] != "alltogether") {
            self[v::pl] = p[v::playernr];
            Value dir = -Value(self[v::phy_rotation]) - 90;
            px = at(partner)[v::x] + b::lengthdir_x(kDropBelowPartner, dir);
            py = at(partner)[v::y] + b::lengthdir_y(kDropBelowPartner, dir);
            Value sound = b::audio_play_sound_on(self[v::emitter], kTeleport, false, 1);
            b::audio_sound_gain(sound, gain, 0);
            s::rpc_call(self[v::pl], px, py, si::__lf_ufo_transport);
            self[v::play] = -4;
            AllRest();
            return;
        }
        if (FreePoint(true, true, px, py)) Throw(gain, px, py);
        return;
    }
    if (FreePoint(global[g::gamemode] == "alltogether", false, px, py)) Throw(gain, px, py);
}

void Capture(const Value& gain) {
    // The partner is the last other UFO in instance order: the last one, or the one before it when
    // the last is this one. Asking for just those keeps the search from growing with the square of
    // the UFOs in the room.
    const int n = b::instance_number(o::obj_ufo).Int();
    for (int i = n - 1; i >= 0 && i >= n - 2; --i) {
        Value u = b::instance_find(o::obj_ufo, i);
        if (at(u)[v::id] != self[v::id]) {
            self[v::partnerufo] = u;
            break;
        }
    }
    if (!Value(self[v::play])) {
        Value p = InZone(o::obj_player.index);
        if (p != -4 && !SightBlocked(p)) self[v::play] = p;
    }
    Value play = self[v::play];
    if (b::instance_exists(play)) {
        if (InZone(play) == -4 || SightBlocked(play)) self[v::play] = -4;
    } else if (play != -4) {
        // A target whose car has gone would hold the UFO without a target for good: nothing else
        // clears it.
        self[v::play] = -4;
    }
    play = self[v::play];
    if (!b::instance_exists(play)) return;
    self[v::pl] = at(play)[v::playernr];
    if (self[v::canbeam]) {
        if (self[v::alarm][5] == -1) self[v::alarm][5] = global[g::room_speed] * 5;
        TSL_WITH(o::obj_ufo) {
            if (self[v::id] != other[v::id]) self[v::transport] = 0;
        }
        self[v::trac] = 1;
        Value dir = -Value(self[v::phy_rotation]) - 90;
        Value bx = self[v::x] + b::lengthdir_x(kBeamSpawn, dir);
        Value by = self[v::y] + b::lengthdir_y(kBeamSpawn, dir);
        Value beam = b::instance_create_layer(bx, by, "foreground", o::obj_tractorbeam);
        self[v::beam] = beam;
        auto bm = at(beam);
        bm[v::creator] = self[v::id];
        bm[v::partnerufo] = self[v::partnerufo];
        bm[v::pl] = at(play)[v::playernr];
        if (!b::audio_is_playing(self[v::sndtrac])) {
            self[v::sndtrac] = b::audio_play_sound_on(self[v::emitter], kTractor, true, 1);
            b::audio_sound_gain(self[v::sndtrac], gain * 0.6, 0);
        }
    } else {
        self[v::trac] = 0;
    }
    if (b::instance_exists(self[v::beam]) &&
        b::point_distance(self[v::x], self[v::y], at(play)[v::x], at(play)[v::y]) < kCaptureDistance)
        Transport(gain);
}

}  // namespace

TSL_EVENT(obj_ufo, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_ufo, Create, 0) {
    self[v::snd] = 0;
    self[v::sndtrac] = -4;
    self[v::trac] = 0;
    self[v::partnerufo] = -4;
    self[v::transport] = 1;
    self[v::bg_sprite] = -4;
    self[v::builder] = -4;
    self[v::left] = 1;
    self[v::right] = 0;
    self[v::anchor] = b::instance_create_depth(self[v::x], self[v::y], 100, o::obj_anchor);
    self[v::wheel] = -1;
    self[v::w] = 192;
    self[v::h] = 48;
    auto a = at(self[v::anchor]);
    // The slider would hold the UFO at the angle it has now, and a placement or a level gives it
    // its turn only after this event: a UFO put down turned went back upright in the world's first
    // step. A body that does not turn keeps the turn it is given, and the slider still holds it on
    // the anchor's vertical.
    self[v::phy_fixed_rotation] = true;
    // A slider straight up from the anchor, 24 pixels long, its motor holding the UFO at the top.
    self[v::joint] = b::physics_joint_prismatic_create(self[v::anchor], self[v::id], a[v::x], a[v::y], 0, -24, -24, 0,
                                                        true, 250, 6, true, false);
    self[v::rot] = 0;
    self[v::go] = 0;
    self[v::cat] = 3;
    self[v::part] = 8;
    self[v::beam] = -4;
    self[v::canbeam] = 1;
    self[v::active] = 0;
    self[v::play] = -4;
    self[v::pl] = -4;
    self[v::alarm][0] = global[g::room_speed] / 6;
    self[v::emitter] = b::audio_emitter_create();
}

TSL_EVENT(obj_ufo, Alarm, 0) {
    self[v::left] = 1;
    self[v::right] = 0;
    self[v::go] = 1;
}

TSL_EVENT(obj_ufo, Alarm, 5) {
    self[v::canbeam] = 0;
    self[v::alarm][1] = global[g::room_speed] * 2;
}

TSL_EVENT(obj_ufo, Alarm, 1) { self[v::canbeam] = 1; }

TSL_EVENT(obj_ufo, Alarm, 2) { self[v::transport] = 1; }

TSL_EVENT(obj_ufo, Step, 0) {
    b::randomize();
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 300, 1000);
    Hover();
    if (global[g::pause] == 1 || BuildPhase()) {
        self[v::active] = 0;
        Value beam = self[v::beam];
        if (b::instance_exists(beam)) TSL_WITH(beam) { b::instance_destroy(); }
    } else {
        self[v::active] = 1;
    }
    if (self[v::transport] == 1 && self[v::active] == 1) Capture(gain);
    // Silent whenever it is not beaming at a target. The hum is kept going (started when it is not
    // playing, else brought to this step's gain) only when this check leaves it on: a hum started
    // and stopped within one step is never heard, and a room of idle UFOs would otherwise take a
    // voice each for it every step.
    if (self[v::transport] == 0 || self[v::trac] == 0 || BuildPhase() || self[v::play] == -4 ||
        global[g::pause] == 1) {
        if (b::audio_is_playing(self[v::snd])) b::audio_stop_sound(self[v::snd]);
        if (b::audio_is_playing(self[v::sndtrac])) b::audio_stop_sound(self[v::sndtrac]);
        if (self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] * 6;
    } else if (b::audio_is_playing(self[v::snd])) {
        b::audio_sound_gain(self[v::snd], gain, 0);
    } else {
        self[v::snd] = b::audio_play_sound_on(self[v::emitter], kHum, true, 1);
    }
}

TSL_EVENT(obj_ufo, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_ufo, Destroy, 0) {
    Value anchor = self[v::anchor];
    if (b::instance_exists(anchor)) TSL_WITH(anchor) { b::instance_destroy(); }
    if (b::audio_is_playing(self[v::snd])) b::audio_stop_sound(self[v::snd]);
    if (b::audio_is_playing(self[v::sndtrac])) b::audio_stop_sound(self[v::sndtrac]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_ufo, CleanUp, 0) { utilities::FreeEmitter(); }
