// The wheels a car rolls on: their bodies, the ground probe each keeps below itself in the car's
// frame, a flat tyre's sparks, and the punctures that turn a tyre flat on every peer.
#include <cmath>

#include "cars/tank_tracks.h"
#include "game_code.h"
#include "utilities/instance_queries.h"

using namespace tsl;

namespace {

struct WheelBody {
    double radius, density, friction, mass;
};
constexpr WheelBody kTyre{12, 0.6, 30, 0.4};
constexpr WheelBody kTraction{19, 0.2, 40, 0.2};
constexpr WheelBody kFlatTyre{11, 0.6, 50, 0.4};

void MakeWheelBody(Inst& self, const WheelBody& body) {
    self[v::creator] = -4;
    self[v::fix] = b::physics_fixture_create();
    b::physics_fixture_set_circle_shape(self[v::fix], body.radius);
    b::physics_fixture_set_density(self[v::fix], body.density);
    b::physics_fixture_set_restitution(self[v::fix], 0.8);
    b::physics_fixture_set_linear_damping(self[v::fix], 0);
    b::physics_fixture_set_angular_damping(self[v::fix], 0);
    b::physics_fixture_set_friction(self[v::fix], body.friction);
    b::physics_fixture_set_collision_group(self[v::fix], 1);
    self[v::myfix] = b::physics_fixture_bind(self[v::fix], self[v::id]);
    b::physics_fixture_delete(self[v::fix]);
    // The mass is fixed; the density only decides the inertia.
    b::physics_mass_properties(body.mass, 0, 0, self[v::phy_inertia]);
}

enum class Kind { kTyre, kTraction, kFlat };

bool Touches(const Value& x, const Value& y, ObjectId object) { return b::instance_place(x, y, object) != -4; }

// Another player's car under the probe; the wheel's own car never counts.
bool OtherCarAt(const Value& x, const Value& y, const Value& creator) {
    Value count = b::instance_number(o::obj_player);
    for (int i = 0; i < count.Int(); ++i) {
        Value car = b::instance_find(o::obj_player, i);
        if (car != creator && b::place_meeting(x, y, car)) return true;
    }
    return false;
}

bool GroundAt(Kind kind, const Value& x, const Value& y, const Value& creator) {
    if (kind != Kind::kTyre)
        return utilities::PlaceAny(x, y,
                                   {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                                    o::obj_checkpoint_parent, o::obj_platform_startpos});
    return utilities::PlaceAny(x, y,
                               {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                                o::obj_indestructible_parent}) ||
           OtherCarAt(x, y, creator) || utilities::PlaceAny(x, y, {o::obj_dynamic_debris_parent, o::obj_crate_parent});
}

// The wheel's end of step: its ground probe, landings and goo.
void Probe(Inst& self, Kind kind) {
    Value creator = self[v::creator];
    if (!b::instance_exists(creator)) {
        b::instance_destroy();
        return;
    }
    const bool track = kind == Kind::kTyre && at(creator)[v::object_index] == o::obj_player.index && at(creator)[v::tank] == 1;
    if (track) self[v::col] = global[g::playercolour][at(creator)[v::playernr]];
    self[v::fire] = at(creator)[v::fire];
    self[v::angle] = -at(creator)[v::phy_rotation] - 90;
    // The probe lies a little past the rim below the axle, a track wheel's rim further out.
    const double probe = track ? cars::kTankWheelProbe : 16;
    self[v::contactx] = self[v::phy_position_x] + b::lengthdir_x(probe, self[v::angle]);
    self[v::contacty] = self[v::phy_position_y] + b::lengthdir_y(probe, self[v::angle]);
    if (track) cars::Tank_ProbeFaceAhead(self, at(creator));
    Value cx = self[v::contactx], cy = self[v::contacty];

    if (GroundAt(kind, cx, cy, creator)) {
        self[v::contact] = 1;
        if (self[v::timer] > global[g::room_speed] / 3) {
            bool glass = kind != Kind::kTraction && Touches(cx, cy, o::obj_glassblock);
            if (!glass && kind == Kind::kTyre) glass = Touches(cx, cy, o::obj_platform_ice);
            at(creator)[glass ? v::glassland : v::land] = 1;
        }
        self[v::timer] = 0;
    } else {
        self[v::contact] = 0;
        self[v::timer] += 1;
    }

    if (kind == Kind::kFlat && self[v::flat] == 1 && self[v::contact] == 1) {
        Value spd = b::floor(at(creator)[v::spd]);
        if (spd > 0 && self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 10;
        if (spd < 0 && self[v::alarm][2] == -1) self[v::alarm][2] = global[g::room_speed] / 10;
    }

    if (kind != Kind::kTraction)
        self[v::gooride] = utilities::PlaceAny(cx, cy, {o::obj_goo, o::obj_goo_l}) ? 1 : 0;
}

// A hazard under a whole tyre of an ordinary car reports the puncture once, from the peer that
// plays the car.
bool MayPuncture(Inst& self) {
    Value creator = self[v::creator];
    return b::instance_exists(creator) && s::player_is_current() && self[v::flat] == 0 &&
           at(creator)[v::cartype] != 8 && at(creator)[v::tank] != 1;
}

void ReportPuncture(Inst& self, Inst& other, int body) {
    Value creator = self[v::creator];
    Value first = at(creator)[v::wheel] == self[v::id] ? 1 : 0;
    s::rpc_call(other[v::builder], at(creator)[v::playernr], first, body);
}

bool IsNumber(const Value& n) { return is_real(n) || is_int32(n) || is_int64(n) || is_bool(n); }

// The flat tyre on every peer: the named side of the named player's car, told by a peer that
// plays that player.
Value BurstTyre(Inst& self, Args args, bool pausePhysics) {
    if (args.Count() != 3 || !IsNumber(args[0]) || !IsNumber(args[1]) || !IsNumber(args[2]) ||
        !std::isfinite(args[0].Real())) {
        s::rpc_warn("puncture ignored: it needs the builder, the player number and the wheel flag as numbers");
        return 0;
    }
    Value builder = args[0], firstWheel = args[2];
    Value car = s::rpc_player(args[1]);
    TSL_WITH(car) {
        Value wheel = firstWheel ? self[v::wheel] : self[v::wheel2];
        // A car without that wheel (gone between the report and its arrival) keeps its tyres.
        if (!b::instance_exists(wheel)) break;
        if (pausePhysics) b::physics_pause_enable(true);
        b::instance_create_layer(at(wheel)[v::x], at(wheel)[v::y], "foreground", o::obj_wheelbang);
        self[firstWheel ? v::flat1 : v::flat2] = 1;
        at(wheel)[v::flat] = 1;
        self[v::flat] += 1;
        if (builder >= 0) {
            self[v::poof] = 1;
            self[v::trapbuilder] = builder;
        }
        b::instance_destroy(wheel);
        s::create_wheels(self[v::cartype], 25, 0.9);
        if (pausePhysics) b::physics_pause_enable(false);
    }
    return 0;
}

}  // namespace

TSL_EVENT(obj_wheel1, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_wheel_trac, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_wheel1_flat, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_wheel1, Create, 0) {
    MakeWheelBody(self, kTyre);
    self[v::col] = k::c_white;
    b::event_inherited();
}
TSL_EVENT(obj_wheel_trac, Create, 0) {
    MakeWheelBody(self, kTraction);
    b::event_inherited();
}
TSL_EVENT(obj_wheel1_flat, Create, 0) {
    MakeWheelBody(self, kFlatTyre);
    b::event_inherited();
    self[v::flat] = 1;
}

TSL_EVENT(obj_wheel1, Step, 2) { Probe(self, Kind::kTyre); }
TSL_EVENT(obj_wheel_trac, Step, 2) { Probe(self, Kind::kTraction); }
TSL_EVENT(obj_wheel1_flat, Step, 2) { Probe(self, Kind::kFlat); }

TSL_EVENT(obj_wheel1_flat, Alarm, 1) {
    b::part_particles_create(global[g::ps], self[v::x], self[v::y] + 10, global[g::sparkback], 2);
}
TSL_EVENT(obj_wheel1_flat, Alarm, 2) {
    b::part_particles_create(global[g::ps], self[v::x], self[v::y] + 10, global[g::sparkfront], 2);
}

// Once tinted for the tank game a tyre keeps its player's colour.
TSL_EVENT(obj_wheel1, Draw, 0) {
    if (global[g::tankgame] && b::instance_exists(self[v::creator]))
        self[v::col] = global[g::playercolour][at(self[v::creator])[v::playernr]];
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1,
                       self[v::image_angle], self[v::col], 1);
}

TSL_EVENT(obj_wheel1, Collision, 387) {
    if (MayPuncture(self) && other[v::idle] == 0)
        ReportPuncture(self, other, si::__lf_obj_wheel1_collision_obj_crow_foot_);
}
TSL_EVENT(obj_wheel1, Collision, 217) {
    if (MayPuncture(self) && other[v::idle] == 0)
        ReportPuncture(self, other, si::__lf_obj_wheel1_collision_obj_glass_debris_);
}
// A falling icicle punctures one tyre, once, as seen from this peer.
TSL_EVENT(obj_wheel1, Collision, 234) {
    if (!(other[v::phy_speed] > 15) || other[v::carhit] != 0) return;
    if (!MayPuncture(self)) return;
    other[v::carhit] = 1;
    ReportPuncture(self, other, si::__lf_obj_wheel1_collision_obj_glass_debris_);
}

TSL_SCRIPT(__lf_obj_wheel1_collision_obj_glass_debris_) { return BurstTyre(self, args, false); }
TSL_SCRIPT(__lf_obj_wheel1_collision_obj_crow_foot_) { return BurstTyre(self, args, true); }
