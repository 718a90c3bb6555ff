// The spike platform and its spikes. The platform builds two rows of spikes once its placed turn
// is known, each spike with its own start delay, so that they shoot out as a wave along one side
// and back along the other every three seconds. A spike is only a picture and a mask: a car's
// hazard check finds a visible one and wrecks the car. Every peer runs them alike from the same
// placed values and timers; nothing is sent.
#include "traps.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kCell = 48;
constexpr int kSpikeGap = 24;
constexpr int kFullyOut = 5;   // the frame index that ends the extension (frame 4 is fully out)

// One unit of the wave's start delays: a fifth of a second.
Value DelayUnit() { return 6 * (global[g::room_speed] / 30); }

// A spike of the platform at (x, y), turned by `angle`, starting after `units` delay units (at
// once for 0), playing `sound` when fully out.
Value MakeSpike(const Value& x, const Value& y, double angle, int units, const Value& sound) {
    Value spike = b::instance_create_layer(x, y, "bg_instances", o::obj_spike);
    if (!b::instance_exists(spike)) return spike;
    Value platform = self[v::id];
    Value delay = DelayUnit() * units;
    TSL_WITH(spike) {
        self[v::creator] = platform;
        if (angle != 0) self[v::image_angle] = angle;
        if (units == 0)
            b::event_perform(k::ev_alarm, 0);
        else
            self[v::alarm][0] = delay;
        self[v::snd] = sound;
    }
    return spike;
}

}  // namespace

TSL_EVENT(obj_spike, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_spike, Create, 0) {
    self[v::creator] = -1;
    self[v::eject] = 0;
    self[v::out] = 1;
    self[v::in] = 0;
    self[v::idle] = 0;
    self[v::visible] = false;
    self[v::bg_sprite] = -4;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::snd] = -4;
    self[v::sndeject] = -4;
    self[v::emitter] = b::audio_emitter_create();
    traps::Listen(300, 1000);
}

// The start of a cycle: out at once, back in after a second at the latest, again in three.
TSL_EVENT(obj_spike, Alarm, 0) {
    self[v::eject] = 1;
    self[v::image_index] = 0;
    self[v::alarm][1] = global[g::room_speed];
    self[v::alarm][0] = global[g::room_speed] * 3;
}

TSL_EVENT(obj_spike, Alarm, 1) { self[v::in] = 1; }

TSL_EVENT(obj_spike, Other, 7) {
    self[v::eject] = 0;
    self[v::out] = 1;
    self[v::in] = 0;
}

TSL_EVENT(obj_spike, Step, 0) {
    if (self[v::eject] == 1 && self[v::idle] == 0) {
        self[v::visible] = true;
        if (self[v::out] == 1 && self[v::in] == 0) {
            traps::Listen(200, 600);
            if (self[v::image_index] < kFullyOut) {
                self[v::image_speed] = 1;
            } else {
                // Fully out: held for half a second, with the row's sound.
                self[v::image_speed] = 0;
                self[v::image_index] = kFullyOut - 1;
                self[v::out] = 0;
                self[v::alarm][1] = global[g::room_speed] / 2;
                if (!b::audio_is_playing(self[v::sndeject]))
                    self[v::sndeject] = b::audio_play_sound_on(self[v::emitter], self[v::snd], false, 1);
                b::audio_sound_gain(self[v::sndeject], self[v::g] * 0.8, 0);
            }
        }
        if (self[v::in] == 1 && self[v::out] == 0) self[v::image_speed] = 1;
    } else {
        self[v::visible] = false;
    }
    if (b::instance_exists(self[v::creator]))
        self[v::builder] = at(self[v::creator])[v::builder];
    else
        b::instance_destroy();
    Value builder = self[v::builder];
    if (builder >= 0 && !is_undefined(builder) && traps::Racing())
        self[v::idle] = traps::SparingMode() && traps::BuilderPresent() ? 1 : 0;
}

TSL_EVENT(obj_spike, Destroy, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_spike, CleanUp, 0) { traps::FreeEmitter(); }

TSL_EVENT(obj_platform_spike_3x1, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_platform_spike_3x1, Create, 0) {
    self[v::w] = 3;
    self[v::h] = 1;
    self[v::width] = self[v::w];
    self[v::height] = self[v::h];
    self[v::phy_rotation] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::cat] = 3;
    self[v::part] = 0;
    self[v::col] = 16777215;
    self[v::snd] = -4;
    self[v::sndup] = Value::Array(289, 290, 291, 292, 292);
    self[v::snddown] = Value::Array(293, 294, 295, 296, 297, 297);
    self[v::topspike] = Value::Array(-4);
    self[v::botspike] = Value::Array(-4);
    self[v::leftspike] = Value::Array(-4);
    self[v::rightspike] = Value::Array(-4);
    self[v::alarm][0] = global[g::room_speed] / 6;
}

// The spikes, once, for the turn the placement gave: rows along the long sides, none at all for
// a turn that is not a quarter turn.
TSL_EVENT(obj_platform_spike_3x1, Alarm, 0) {
    Value a = b::abs(self[v::phy_rotation]);
    const bool flat = a == 0 || a == 180;
    const bool upright = a == 90 || a == 270;
    if (flat) {
        self[v::width] = self[v::w];
        self[v::height] = self[v::h];
    } else if (upright) {
        self[v::width] = self[v::h];
        self[v::height] = self[v::w];
    }
    Value W = self[v::width], H = self[v::height];
    Value left = self[v::x] - (W / 2) * kCell + kCell / 2;
    Value right = self[v::x] + (W / 2) * kCell - kCell / 2;
    Value top = self[v::y] - (H / 2) * kCell;
    Value bottom = self[v::y] + (H / 2) * kCell;
    if (flat) {
        const int n = (W * 2 - 1).Int();
        const int second = (W * 2).Int();
        for (int k = 0; k < n; ++k) {
            self[v::topspike][k] =
                MakeSpike(left - 12 + kSpikeGap * k, top + 8, 0, k, Value(self[v::sndup][k]));
            self[v::botspike][k] =
                MakeSpike(right + 12 - kSpikeGap * k, top + 40, 180, k + second, Value(self[v::snddown][k]));
        }
    }
    if (upright) {
        const int n = (H * 2 - 1).Int();
        const int second = (H * 2).Int();
        for (int k = 0; k < n; ++k) {
            self[v::leftspike][k] = MakeSpike(left - 16, top + 12 + kSpikeGap * k, 90, k, Value(self[v::sndup][k]));
            self[v::rightspike][k] =
                MakeSpike(left + 16, bottom - 12 - kSpikeGap * k, 270, k + second, Value(self[v::snddown][k]));
        }
    }
}

TSL_EVENT(obj_platform_spike_3x1, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_platform_spike_3x1, Destroy, 0) { traps::StopSound(v::snd); }
