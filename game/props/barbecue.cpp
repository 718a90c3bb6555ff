// The barbecue, its back drawn behind the other instances, and the coals it carries: the barbecue
// keeps its loop going as loud as the listener's distance allows and knocks against what it hits;
// a car that touches it or a coal leaves its player number on the coals, so that a fire a coal
// starts in wood is that player's. Each peer runs its own copies; nothing is sent.
#include "game_code.h"
#include "utilities/instance_queries.h"
#include "props.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

// Where the fall-out sound of a coal and the barbecue's sounds are heard at full loudness, and
// over how much more they fade.
constexpr double kNear = 100, kFalloff = 600;

}  // namespace

TSL_EVENT(obj_bbq, Create, 0) {
    b::event_inherited();
    self[v::pl] = -4;
    self[v::bg_sprite] = -4;
    Value back = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_bbq_back);
    self[v::bck] = back;
    TSL_WITH(back) { self[v::creator] = other[v::id]; }
    for (int i = 0; i < 3; ++i) {
        Value coal = b::instance_create_layer(self[v::x] - 18 + 12 * i, self[v::y] - 12, "instances", o::obj_coal);
        self[v::coal][i] = coal;
        TSL_WITH(coal) {
            self[v::creator] = other[v::id];
            self[v::bbq] = 1;
        }
    }
    self[v::xoff] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yoff] = b::sprite_get_yoffset(self[v::sprite_index]);
    self[v::myfix] = props::BindPolygon({{0, 8}, {48, 56}, {48, 88}, {24, 88}}, {0.5, 0.1, 1, 0.1, 0.2});
    self[v::cat] = 4;
    self[v::part] = 0;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::impact] = -4;
    self[v::snd] = -4;
    self[v::col] = 0;
    self[v::emitter] = b::audio_emitter_create();
}

// The loop starts again whenever it is not playing and follows the listener's distance; a part
// knocks at every step of a contact while the barbecue moves, a car once per contact.
TSL_EVENT(obj_bbq, Step, 0) {
    Value gain = props::Gain(kNear, kFalloff);
    if (!b::audio_is_playing(self[v::snd])) self[v::snd] = b::audio_play_sound_on(self[v::emitter], 255, true, 1);
    b::audio_sound_gain(self[v::snd], gain, 1);
    const props::Contact contact = props::Meet();
    if (contact.Touching()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 0.5 && !b::audio_is_playing(self[v::impact])) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(266, 267), false, 1);
            b::audio_sound_gain(self[v::impact], gain, 1);
        }
    }
    props::Release(contact);
}

TSL_EVENT(obj_bbq, Collision, 98) {
    if (other[v::playerstate] != 1) return;
    self[v::pl] = other[v::playernr];
    for (int i = 0; i < 3; ++i) {
        Value coal = self[v::coal][i];
        if (b::instance_exists(coal)) at(coal)[v::pl] = self[v::pl];
    }
}

// The coals and the back stay; the back goes at its next end step.
TSL_EVENT(obj_bbq, Destroy, 0) {
    b::audio_stop_sound(self[v::snd]);
    props::FreeEmitter();
}
TSL_EVENT(obj_bbq, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_bbq_back, Create, 0) {
    self[v::creator] = -4;
    self[v::cat] = -1;
    self[v::part] = -1;
}

TSL_EVENT(obj_bbq_back, Step, 2) { props::Follow(); }

// Taking the back away takes its barbecue with it.
TSL_EVENT(obj_bbq_back, Destroy, 0) {
    Value owner = self[v::creator];
    if (b::instance_exists(owner)) {
        TSL_WITH(owner) { b::instance_destroy(); }
    }
}

TSL_EVENT(obj_coal, Create, 0) {
    b::event_inherited();
    self[v::alarm][0] = 10;
    self[v::bg_sprite] = -4;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::pl] = -4;
    self[v::firestart] = 0;
    self[v::snd] = -4;
    self[v::out] = 0;
    self[v::creator] = -4;
    self[v::bbq] = 0;
    self[v::fire] = 0;
    self[v::timer] = 200;
    self[v::emitter] = b::audio_emitter_create();
}

// Slow smoke up to 24 pixels either side and 36 above. A burning coal (nothing in play lights one)
// also flames, and burns away after 200 ticks half a second apart.
TSL_EVENT(obj_coal, Alarm, 0) {
    Value ps = global[g::ps];
    for (int k = 0; k < 4; ++k)
        b::part_particles_create(ps, self[v::x] + b::irandom(b::choose(-24, 24)),
                                 self[v::y] + b::irandom(b::choose(-24, -36)), global[g::slowsmoke], 1);
    if (self[v::fire] == 1) {
        Value x = self[v::x], y = Value(self[v::y]) - 24;
        Value red = global[g::flamered][4], yellow = global[g::flameyel][4];
        b::part_particles_create(ps, x, y, red, 4);
        b::part_particles_create(ps, x, y, yellow, 5);
        b::part_particles_create(ps, x, y, red, 2);
        b::part_particles_create(ps, x, y, yellow, 1);
        self[v::timer] -= 1;
        if (self[v::timer] <= 0) b::instance_destroy();
        else self[v::alarm][0] = global[g::room_speed] / 2;
        return;
    }
    // irandom_range cuts both bounds to whole numbers first.
    Value speed = global[g::room_speed];
    self[v::alarm][0] = b::irandom_range(speed / 6, speed / 2);
}

// Wood under the coal makes it a fire starter; the player it carries is credited once. The build
// phase clears both. A barbecue's coal sounds once when it first lies beyond 100 pixels of it.
TSL_EVENT(obj_coal, Step, 0) {
    // An upright log is a log: the test for logs has already met it.
    if (utilities::PlaceAny(self[v::x], self[v::y], {o::obj_tree, o::obj_log, o::obj_halflog_left, o::obj_halflog_right}))
        self[v::firestart] = 1;
    if (self[v::firestart] == 1 && self[v::pl] > -1) {
        Value player = global[g::player][self[v::pl]];
        if (b::instance_exists(player)) {
            at(player)[v::firestart] = 1;
            self[v::pl] = -4;
        }
    }
    if (o::obj_control[v::build] == 1) {
        self[v::pl] = -4;
        self[v::firestart] = 0;
    }
    if (self[v::bbq] == 1 && b::distance_to_object(self[v::creator]) > 100) {
        Value gain = props::Gain(kNear, kFalloff);
        if (self[v::out] == 0) {
            if (!b::audio_is_playing(self[v::snd])) {
                self[v::snd] = b::audio_play_sound_on(self[v::emitter], 256, false, 1);
                b::audio_sound_gain(self[v::snd], gain, 1);
            }
            self[v::out] = 1;
        }
    }
}

TSL_EVENT(obj_coal, Collision, 98) {
    if (other[v::playerstate] == 1) self[v::pl] = other[v::playernr];
}

TSL_EVENT(obj_coal, Destroy, 0) { props::FreeEmitter(); }
TSL_EVENT(obj_coal, CleanUp, 0) { utilities::FreeEmitter(); }
