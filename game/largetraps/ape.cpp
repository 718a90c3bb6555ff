// The ape trap: a placed ape's head whose jaw opens and closes with its own animation. Two teeth
// bars, made two steps after the ape, are pushed apart and together with the jaw; a car in front
// of the mouth while they are together or nearly so is bitten, and the jaw snaps audibly while
// they are together. Each peer bites its own copies of the cars; the car's damage routine credits
// the builder.
#include "ape_jaw.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

constexpr int kSnap = 232;

struct Zone {
    double left, top, right, bottom;   // from the ape's origin
};

// The mouth in front of the ape at each of its four turns, and the two bars' moves away from its
// start, `o` pixels apart each; any other turn moves and bites nothing.
bool PlaceTeeth(double o, Zone* zone) {
    Value r = self[v::phy_rotation];
    auto top = at(self[v::teethtop]);
    auto bot = at(self[v::teethbot]);
    Value xs = self[v::xstart], ys = self[v::ystart];
    if (r == 0) {
        top[v::phy_position_y] = ys - o;
        bot[v::phy_position_y] = ys + o;
        *zone = {-96, 0, 96, 96};
    } else if (r == -180) {
        top[v::phy_position_y] = ys + o;
        bot[v::phy_position_y] = ys - o;
        *zone = {-96, -96, 96, 0};
    } else if (r == -90) {
        top[v::phy_position_x] = xs - o;
        bot[v::phy_position_x] = xs + o;
        *zone = {0, -96, 96, 96};
    } else if (r == -270) {
        top[v::phy_position_x] = xs + o;
        bot[v::phy_position_x] = xs - o;
        *zone = {-96, -96, 0, 96};
    } else {
        return false;
    }
    return true;
}

}  // namespace

TSL_EVENT(obj_ape, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_ape, Create, 0) {
    self[v::rot] = 0;
    self[v::col] = 16777215;
    self[v::candamage] = 1;
    self[v::builder] = -4;
    self[v::oesnd] = -4;
    self[v::teethtop] = -4;
    self[v::teethbot] = -4;
    // Named before alarm 1 makes it, so that an ape destroyed in its first two steps finds none.
    self[v::bck] = -4;
    self[v::alarm][1] = 2;
    self[v::snd] = 0;
    self[v::emitter] = b::audio_emitter_create();
    self[v::cat] = 3;
    self[v::part] = 2;
    self[v::idle] = 0;
    self[v::xoff] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yoff] = b::sprite_get_yoffset(self[v::sprite_index]);
    // The head: a 240 x 120 box of the sprite, static.
    Value fix = b::physics_fixture_create();
    self[v::fixtop] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    Value xo = self[v::xoff], yo = self[v::yoff];
    b::physics_fixture_add_point(fix, 48 - xo, 48 - yo);
    b::physics_fixture_add_point(fix, 288 - xo, 48 - yo);
    b::physics_fixture_add_point(fix, 288 - xo, 168 - yo);
    b::physics_fixture_add_point(fix, 48 - xo, 168 - yo);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_density(fix, 0);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
}

// The background and the teeth, once the placer has turned the ape.
TSL_EVENT(obj_ape, Alarm, 1) {
    Value bck = b::instance_create_depth(self[v::x], self[v::y], 750, o::obj_ape_bck);
    self[v::bck] = bck;
    TSL_WITH(bck) {
        self[v::image_angle] = other[v::image_angle];
        self[v::creator] = other[v::id];
    }
    self[v::teethtop] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_teeth_top);
    self[v::teethbot] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_teeth_bot);
    for (VarId bar : {v::teethtop, v::teethbot}) {
        TSL_WITH(self[bar]) {
            self[v::phy_rotation] = other[v::phy_rotation];
            self[v::creator] = other[v::id];
        }
    }
}

TSL_EVENT(obj_ape, Alarm, 0) { self[v::candamage] = 1; }

TSL_EVENT(obj_ape, Step, 0) {
    const bool paused = Value(global[g::pause]) ? true : false;
    if (!b::instance_exists(self[v::teethtop]) || !b::instance_exists(self[v::teethbot])) return;
    const double o = largetraps::TeethOffset();
    if (o == 0) self[v::snd] = 1;
    Zone zone;
    const bool turned = PlaceTeeth(o, &zone);
    if (turned && self[v::candamage] == 1) {
        Value x = self[v::x], y = self[v::y];
        Value c = b::collision_rectangle(x + zone.left, y + zone.top, x + zone.right, y + zone.bottom, o::obj_player,
                                         false, true);
        if (c != -4 && at(c)[v::playerstate] == 1 && self[v::idle] == 0 && (o == 0 || o == 12)) largetraps::Bite(c);
    }
    largetraps::Rearm();
    if (largetraps::IdleRuleApplies()) {
        auto bck = at(self[v::bck]);
        if (largetraps::BuilderRacing() || paused) {
            self[v::idle] = 1;
            self[v::image_speed] = 0;
            self[v::image_index] = 7;
            bck[v::image_speed] = 0;
            bck[v::image_index] = 0;
        } else {
            self[v::idle] = 0;
            self[v::image_speed] = 1;
            bck[v::image_speed] = 1;
        }
    }
    if (self[v::snd] == 1) {
        Value lx = s::sound_listener_xpos(o::obj_player);
        Value ly = s::sound_listener_ypos(o::obj_player);
        Value g = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 300, 1000);
        if (!b::audio_is_playing(self[v::oesnd]))
            self[v::oesnd] = b::audio_play_sound_on(self[v::emitter], kSnap, false, 1);
        b::audio_sound_gain(self[v::oesnd], g, 0);
        self[v::snd] = 0;
    }
}

TSL_EVENT(obj_ape, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_ape, Destroy, 0) {
    for (VarId part : {v::teethbot, v::teethtop, v::bck}) {
        Value id = self[part];
        if (b::instance_exists(id)) TSL_WITH(id) { b::instance_destroy(); }
    }
    // The jaw's sound and emitter go with the ape.
    if (b::audio_is_playing(self[v::oesnd])) b::audio_stop_sound(self[v::oesnd]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_ape, CleanUp, 0) { utilities::FreeEmitter(); }
