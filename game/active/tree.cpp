// The tree: an upright body welded at its foot to an anchor by a soft weld, so that a car makes it
// sway (and hear its bump while the weld gives little). It burns through the wooden props' fire
// script, flames growing as its wood burns down; the wrecking ball fells it into a log. Winter
// levels dress it in the snowy variant with a particle emitter of its own. Only catching fire and
// burning up travel between peers (the fire script's calls); the rest every peer does alike.
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr int kTreeSprite = 301, kWinterSprite = 299;
constexpr int kBump = 233;
constexpr double kQuietForce = 5;

bool InRooms(const Value& room, std::initializer_list<int> rooms) {
    for (int r : rooms)
        if (room == r) return true;
    return false;
}

// A flame point `d` pixels from the body's origin at `a` degrees off its angle.
void Flames(const Value& d, const Value& a, Value* px, Value* py) {
    Value dir = self[v::image_angle] + a;
    *px = self[v::phy_position_x] + b::lengthdir_x(d, dir);
    *py = self[v::phy_position_y] + b::lengthdir_y(d, dir);
}

}  // namespace

TSL_EVENT(obj_tree, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_tree, Create, 0) {
    self[v::em] = -4;
    Value room = global[g::room].Peek();
    if (InRooms(room, {75, 76, 77, 78})) {
        self[v::bg_sprite] = 303;
    } else if (InRooms(room, {64, 63, 65})) {
        self[v::bg_sprite] = kWinterSprite;
    } else if (Value(global[g::winter]) && room != 15) {
        self[v::bg_sprite] = kWinterSprite;
        self[v::em] = b::part_emitter_create(global[g::ps]);
    } else {
        self[v::bg_sprite] = b::choose(298, 302, 303);
    }
    self[v::alarm][1] = 5;
    b::event_inherited();
    self[v::freq_hz] = 55;
    self[v::damping] = 4;
    self[v::anchor] = -4;
    self[v::firesize] = 0;
    self[v::snds] = -4;
    self[v::sndm] = -4;
    self[v::sndl] = -4;
    self[v::rot] = 0;
    self[v::cat] = 2;
    self[v::part] = 4;
    self[v::hp] = 100;
    self[v::fire] = 0;
    self[v::builder] = -4;
    self[v::reactionForce] = 0;
    self[v::reactionForceX] = 0;
    self[v::reactionForceY] = 0;
    self[v::sndb] = -4;
    self[v::emitter] = b::audio_emitter_create();
    // No joint until the weld is made: the contact test reads it as none.
    self[v::weld] = -1;
}

// The weld, five steps on: the body back at its start, joined to a new anchor turned as it is.
TSL_EVENT(obj_tree, Alarm, 1) {
    self[v::image_angle] = -self[v::phy_rotation];
    self[v::phy_position_x] = self[v::xstart];
    self[v::phy_position_y] = self[v::ystart];
    self[v::anchor] = b::instance_create_layer(self[v::xstart], self[v::ystart], "instances", o::obj_treeanchor);
    self[v::weld] = b::physics_joint_weld_create(self[v::id], self[v::anchor], self[v::xstart], self[v::ystart], 0,
                                                 self[v::freq_hz], self[v::damping], false);
    Value turn = self[v::phy_rotation];
    TSL_WITH(self[v::anchor]) { self[v::phy_rotation] = turn; }
}

TSL_EVENT(obj_tree, Step, 0) {
    s::scr_wood_step_fire();
    self[v::phy_active] = o::obj_control[v::build] == 1 ? 0 : 1;
    if (self[v::fire] == 1) s::scr_sound_fire(self[v::x], self[v::y], self[v::firesize]);
    Value ball = b::instance_place(self[v::x], self[v::y], o::obj_kogel);
    if (ball != -4) {
        b::instance_destroy();
        Value log = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_log);
        at(log)[v::phy_rotation] = self[v::image_angle] - 90;
        at(log)[v::hp] = 0;
        TSL_WITH(ball) { b::instance_destroy(); }
    }
}

// One burning tick: a unit of wood, the shared flame types sized by what is left and leaning with
// the sway, flames at three points up the trunk and smoke at the top.
TSL_EVENT(obj_tree, Alarm, 0) {
    self[v::hp] -= 1;
    Value burnt = Value(110) - self[v::hp];
    Value low = burnt * 0.007 + 0.05, high = burnt * 0.007 + 0.07;
    Value vx = self[v::phy_speed_x];
    Value red = global[g::flamered][0], yellow = global[g::flameyel][0], smoke = global[g::smoke];
    for (const Value& type : {red, yellow, smoke}) b::part_type_orientation(type, vx * 3, vx * 6, 0, 0.01, false);
    b::part_type_size(red, low, high, -0.012, 0);
    b::part_type_size(yellow, low - 0.1, high - 0.1, -0.011, 0);
    Value px[3], py[3];
    Flames(144, 90, &px[0], &py[0]);
    Flames(96, 80, &px[1], &py[1]);
    Flames(48, 110, &px[2], &py[2]);
    Value ps = global[g::ps];
    for (int k = 0; k < 3; ++k) {
        b::part_particles_create(ps, px[k], py[k], red, 8);
        b::part_particles_create(ps, px[k], py[k], yellow, 11);
        b::part_particles_create(ps, px[k], py[k], red, 2);
        b::part_particles_create(ps, px[k], py[k], yellow, 1);
    }
    for (int k = 0; k < 4; ++k)
        b::part_particles_create(ps, px[0] + b::irandom(b::choose(-24, 24)), py[0] + b::irandom(b::choose(-24, -36)),
                                 smoke, 1);
    if (self[v::fire] == 1) self[v::firesize] = high;
    self[v::alarm][0] = b::irandom(div(global[g::room_speed], 4));
}

// A car's contact (not a helicopter's): the weld's pull measured, and the bump while it gives
// little.
TSL_EVENT(obj_tree, Collision, 98) {
    if (other[v::playerstate] == 2) return;
    Value weld = self[v::weld];
    if (weld.IsReal() && weld.Real() >= 1) {
        self[v::reactionForceX] = b::physics_joint_get_value(weld, k::phy_joint_reaction_force_x);
        self[v::reactionForceY] = b::physics_joint_get_value(weld, k::phy_joint_reaction_force_y);
        self[v::reactionForce] = b::point_distance(0, 0, self[v::reactionForceX], self[v::reactionForceY]);
    }
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value g = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 150, 700);
    if (self[v::reactionForce] <= kQuietForce && !b::audio_is_playing(self[v::sndb])) {
        self[v::sndb] = b::audio_play_sound_on(self[v::emitter], kBump, false, 1);
        b::audio_sound_gain(self[v::sndb], g, 0);
    }
}

TSL_EVENT(obj_tree, Draw, 0) {
    b::draw_sprite_ext(kTreeSprite, self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::image_angle], kWhite, 1);
    b::draw_sprite_ext(self[v::bg_sprite], self[v::image_index], self[v::x], self[v::y], 1, 1, self[v::image_angle],
                       kWhite, 1);
}

TSL_EVENT(obj_tree, Destroy, 0) {
    s::scr_wood_destroy();
    if (b::audio_is_playing(self[v::sndb])) b::audio_stop_sound(self[v::sndb]);
    if (b::audio_is_playing(self[v::snds])) b::audio_stop_sound(self[v::snds]);
    utilities::FreeEmitter();
    if (b::instance_exists(self[v::anchor])) {
        TSL_WITH(self[v::anchor]) { b::instance_destroy(); }
    }
    if (self[v::em] != -4) b::part_emitter_destroy(global[g::ps], self[v::em]);
}
TSL_EVENT(obj_tree, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_tree_stem, PreCreate, 0) { b::event_inherited(); }
