// The goo blob's shared rules, for the small blob a launcher fires and the large one it grows
// into: their state, their flickering look, the welds a sticking contact makes, the cars a blob
// comes to ride, the bodies that clear, release or burst it, and its burst. Each peer runs them on
// its own copy of a blob; none of them sends anything.
#include "goo_blob.h"

using namespace tsl;

namespace largetraps {

namespace {

using target::other;
using target::self;

constexpr int kStick = 275, kSplat = 276, kSplatBig = 277;
constexpr int kSlots = 4;   // a blob records at most one car per player

bool Small(GooSize size) { return size == GooSize::kSmall; }

bool HoldsPartner(const Value& id) { return self[v::partner][0] == id || self[v::partner][1] == id; }

}  // namespace

void Goo_Create(GooSize size) {
    const bool small = Small(size);
    self[v::stick] = -1;
    self[v::joint][0] = -4;
    self[v::joint][1] = -4;
    self[v::colx][0] = 0;
    self[v::colx][1] = 0;
    self[v::coly][0] = 0;
    self[v::coly][1] = 0;
    self[v::destruct] = 1;
    self[v::partner][0] = -4;
    self[v::partner][1] = -4;
    Value speed = global[g::room_speed];
    if (small)
        self[v::alarm][0] = b::irandom_range(speed * 2, speed * 4);
    else if (global[g::tankgame])
        self[v::alarm][0] = b::irandom_range(speed * 4, speed * 8);
    else
        self[v::alarm][0] = b::irandom(speed * 2);
    self[v::builder] = -4;
    self[v::rot] = 0;
    if (small) {
        self[v::part] = -1;
        self[v::cat] = -1;
        self[v::canon] = -4;
    } else {
        self[v::cat] = -1;
        self[v::part] = -1;
    }
    self[v::pl] = -4;
    self[v::emitter] = b::audio_emitter_create();
    self[v::sndstick] = 0;
    if (small) {
        b::event_inherited();
        self[v::phy_bullet] = true;
    }
    self[v::creator] = -4;
    self[v::swap] = 0;
    self[v::index] = 0;
    self[v::playerjoint] = 0;
    for (int k = 0; k < kSlots; ++k) self[v::playerpartner][k] = -4;
    self[v::playerconnected] = -1;
    if (small) self[v::simpledestroy] = 0;
}

// Green with a red part drawn anew each frame (white in winter), and a flickering alpha.
void Goo_Draw() {
    Value colour = global[g::winter] ? Value(k::c_white)
                                     : b::make_colour_rgb(b::irandom_range(40, 100), 187, 40);
    Value alpha = b::irandom_range(7, 10) / 10;
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0, colour, alpha);
}

void Goo_WeldNewSlot() {
    self[v::stick] += 1;
    Value s = self[v::stick];
    Value partner = other[v::id];
    self[v::partner][s] = partner;
    self[v::colx][s] = self[v::phy_collision_x][0];
    self[v::coly][s] = self[v::phy_collision_y][0];
    // The welded bodies go on colliding, so the contact runs again every step; the already-welded
    // test makes those runs do nothing.
    self[v::joint][s] = b::physics_joint_weld_create(self[v::id], partner, self[v::colx][s], self[v::coly][s],
                                                     self[v::direction], 5, 1, 1);
}

bool Goo_Weld() {
    if (HoldsPartner(other[v::id])) return false;
    if (!(self[v::stick] < 1)) return false;
    Goo_WeldNewSlot();
    return true;
}

void Goo_StickSound(double radius, double falloff) {
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, radius, falloff);
    Value sound = b::audio_play_sound_on(self[v::emitter], kStick, false, 1);
    b::audio_sound_gain(sound, gain, 0);
}

// A match has four cars and each is recorded once, so four slots hold every car. A fifth distinct
// instance (a damaged record, another blob's first entry that is no car) is not recorded: the
// slot after the last would be written past the record.
void Goo_Ride(const Value& car) {
    self[v::playerjoint] = 1;
    bool found = false;
    for (int k = 0; k < kSlots; ++k)
        if (self[v::playerpartner][k] == car) found = true;
    if (found || !(self[v::playerconnected] < kSlots - 1)) return;
    self[v::playerconnected] += 1;
    self[v::playerpartner][self[v::playerconnected]] = car;
}

void Goo_TouchCar(GooSize size) {
    if (other[v::playerstate] != 1) return;
    if (!Goo_Weld()) return;
    Goo_Ride(other[v::id]);
    if (Small(size))
        Goo_StickSound(100, 600);
    else
        self[v::pl] = other[v::playernr];
}

void Goo_TouchCarPart(GooSize size) {
    if (HoldsPartner(other[v::id])) return;
    if (Small(size) && other[v::id] == self[v::creator]) return;
    if (!(self[v::stick] < 1)) return;
    Goo_WeldNewSlot();
    Value car = other[v::creator];
    if (b::instance_exists(car)) Goo_Ride(car);
    if (Small(size)) Goo_StickSound(100, 600);
}

// The car is taken over before the weld is made; the small blob takes over only a car.
void Goo_TouchBlob(GooSize size, bool otherLarge) {
    Value touched = other[v::id];
    if (HoldsPartner(touched)) return;
    if (!Small(size) && otherLarge && touched == self[v::id]) return;
    if (!(self[v::stick] < 1)) return;
    self[v::stick] += 1;
    Value s = self[v::stick];
    self[v::partner][s] = touched;
    if (other[v::playerjoint] == 1) {
        Value car = other[v::playerpartner][0];
        if (b::instance_exists(car) && (!Small(size) || at(car)[v::object_index] == o::obj_player.index))
            Goo_Ride(car);
    }
    self[v::colx][s] = self[v::phy_collision_x][0];
    self[v::coly][s] = self[v::phy_collision_y][0];
    self[v::joint][s] = b::physics_joint_weld_create(self[v::id], touched, self[v::colx][s], self[v::coly][s],
                                                     self[v::direction], 5, 1, 1);
    if (Small(size)) Goo_StickSound(100, 600);
}

// Only the blob's direct welds to a car count, not the cars it rides through parts or blobs.
void Goo_Clear() {
    for (int k = 0; k < 2; ++k) {
        Value p = self[v::partner][k];
        if (p == -4 || !b::instance_exists(p) || at(p)[v::object_index] != o::obj_player.index) continue;
        Value n = at(p)[v::playernr];
        at(global[g::player][n])[v::goocheck] = 1;
    }
    b::instance_destroy();
}

void Goo_KnockOff() {
    for (int k = 0; k < 2; ++k) {
        if (self[v::partner][k] == -4) continue;
        self[v::partner][k] = -4;
        self[v::stick] -= 1;
        b::physics_joint_delete(self[v::joint][k]);
    }
    Value fx = b::irandom(30);
    Value fy = b::irandom(30);
    b::physics_apply_force(self[v::x], self[v::y], fx, fy);
}

// A slot's joint, contact point and the order of the slots stay as they were.
void Goo_ForgetVanished() {
    for (int k = 0; k < 2; ++k) {
        Value p = self[v::partner][k];
        if (p != -4 && !b::instance_exists(p)) {
            self[v::partner][k] = -4;
            self[v::stick] -= 1;
        }
    }
}

bool Goo_InZone(bool* kept) {
    *kept = false;
    if (b::instance_place(self[v::x], self[v::y], o::obj_nobuilding) == -4) return false;
    Value creator = self[v::creator];
    *kept = global[g::tankgame] && b::instance_exists(creator) &&
            at(creator)[v::object_index] == o::obj_tankcanon.index;
    return true;
}

void Goo_Burst(GooSize size) {
    const bool small = Small(size);
    const bool winter = static_cast<bool>(Value(global[g::winter]));
    ObjectId liquid = winter ? o::obj_particle_rain : o::obj_particle_goo;
    b::randomize();
    const bool loud = !small || (self[v::swap] == 0 && self[v::simpledestroy] == 0);
    Value chance = b::irandom(20);
    if (chance <= 4 && loud) b::instance_create_layer(self[v::x], self[v::y], "instances", liquid);
    Value kind = winter ? global[g::snowflake] : global[g::goodrop];
    Value count = winter ? b::irandom_range(4, small ? 8 : 12) : b::irandom_range(small ? 4 : 6, small ? 8 : 12);
    for (Value i = 0; i < count; ++i) {
        Value d = b::irandom(360);
        b::part_type_life(kind, 15, 45);
        b::part_type_speed(kind, 4, 16, -0.3, 0);
        b::part_type_direction(kind, d, d, 0, 0);
        b::part_type_orientation(kind, d, d, 0, 0, 1);
        b::part_particles_create(global[g::ps], self[v::x], self[v::y], kind, 1);
    }
    if (loud) {
        Value lx = s::sound_listener_xpos(o::obj_player);
        Value ly = s::sound_listener_ypos(o::obj_player);
        Value gain = small ? s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 100, 600)
                           : s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], lx, ly, 200, 1000);
        Value sound = b::audio_play_sound_on(self[v::emitter], small ? kSplat : kSplatBig, false, 1);
        b::audio_sound_gain(sound, small ? gain * 0.6 : gain, 0);
    }
    // The splat may still play: the sound controller frees the emitter once it has ended. Handed
    // over, it is no longer the blob's: the Clean Up event after this frees only one still its own.
    if (!b::instance_exists(o::obj_sound_control)) return;
    TSL_WITH(o::obj_sound_control) { s::qs_list_add(self[v::destroy_emitterlist], other[v::emitter]); }
    self[v::emitter] = -1;
}

}  // namespace largetraps
