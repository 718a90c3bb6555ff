// The blast of a burst oil barrel and the three burning pieces it throws. The blast lives only
// through its Create event: its sounds, the pieces, the parts it overlaps broken on every peer
// (its own call body), the dynamic parts within 600 pixels pushed away, a car on the blast point
// damaged in a race, and its particles. The pieces burn, clatter four times, each knock higher,
// and go in sparks. Each peer runs its own blast and pieces; only the breaking is sent. A barrel a
// blast breaks goes off within it: a cluster goes off as one chain, carried through by its first
// blast's Create event, whatever its size.
#include <cmath>
#include <utility>
#include <vector>

#include "effects/thrown_piece.h"
#include "game_code.h"
#include "players/physics_room.h"
#include "props.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

const ObjectId kPieces[] = {o::obj_barrelpart1, o::obj_barrelpart2, o::obj_barrelpart3};

// One particle of `type` flying and turned along its own angle, the type's speed set first.
void Burst(const Value& type, int count, double slow, double fast, double slowing, bool smoke) {
    Value ps = global[g::ps], x = self[v::x], y = self[v::y];
    for (int k = 0; k < count; ++k) {
        Value a = b::irandom(360);
        b::part_type_direction(type, a, a, 0, 0.1);
        b::part_type_orientation(type, a, a, 0, 0.01, false);
        b::part_type_speed(type, slow, fast, slowing, 0);
        if (smoke) {
            b::part_type_alpha2(type, 1, 0.7);
            b::part_type_gravity(type, 0, 0);
        }
        b::part_particles_create(ps, x, y, type, 1);
    }
}

// Whether the instance is one of the pieces this blast has just thrown.
bool OwnPiece(const Value& inst, const Value (&pieces)[3]) {
    for (const Value& p : pieces)
        if (inst == p) return true;
    return false;
}

// Whether the chain breaks `id` now: once only. The barrel whose destroy event set the chain off
// still stands until the chain is over, and every blast of it would break it again, its particles
// over again each time.
bool FirstBreak(const Value& id, std::vector<Value>& broken) {
    for (const Value& b : broken)
        if (b == id) return false;
    broken.push_back(id);
    return true;
}

// What a blast does to one instance of a family it blasts, the instance as self and the blast as
// other: breaks it where they overlap, and pushes it away when it has a moving body within 600
// pixels. The pieces stand on the blast point when it goes off: breaking them would leave the
// barrel nothing to throw. They are pushed like any other debris.
void Hit(const Value (&pieces)[3], std::vector<Value>& broken) {
    if (!OwnPiece(self[v::id], pieces) && b::place_meeting(self[v::x], self[v::y], other[v::id]) &&
        FirstBreak(self[v::id], broken))
        s::rpc_call(self[v::xstart], self[v::ystart], self[v::id], si::__lf_obj_barrel_explosion_create_);
    Value dynamic = self[v::phy_dynamic];
    if (is_undefined(dynamic) || !dynamic) return;
    Value d = b::point_distance(self[v::x], self[v::y], other[v::x], other[v::y]);
    if (d < 600) {
        Value f = Value(50) - d / 12;
        Value dir = b::point_direction(other[v::x], other[v::y], self[v::x], self[v::y]);
        b::physics_apply_force(other[v::x], other[v::y], b::lengthdir_x(f, dir), b::lengthdir_y(f, dir));
    }
}

// The end of a blast, the blast as self: a car on its point hurt in a race, the bursts, and the
// blast gone.
void Finish() {
    if (o::obj_control[v::race] == 1) {
        Value car = b::instance_position(self[v::x], self[v::y], o::obj_player);
        if (car != -4) at(car)[v::criticalhp] -= 30;
    }
    Burst(global[g::smokeexpl], 30, 6, 8, -0.08, true);
    Burst(global[g::line], 30, 4, 10, -0.08, false);
    Burst(global[g::star], 10, 6, 12, -0.02, false);
    Burst(global[g::flameredexpl], 25, 6, 12, -0.02, false);
    Burst(global[g::flameyelexpl], 45, 6, 12, -0.02, false);
    b::instance_destroy();
}

// A blast of a chain and where its blast loop stands: the family it is at (0 to 2; -1 before the
// first), that family's instances in the order the loop takes them, and the next of them.
struct Blast {
    Value id;
    Value pieces[3];
    int family = -1;
    std::vector<Value> targets;
    size_t next = 0;
};

// A barrel the blast breaks makes its blast there and then, in its destroy event, and that blast
// would run its own loops inside its creation, inside the loop of the blast that broke it: two
// events deeper for every barrel of a chain, and a row of fifteen went past the deepest nesting of
// events the runtime allows, which stops the game. So the first blast of a chain carries every
// blast of it: a blast made while a chain goes off only sounds and throws its pieces, and the first
// one runs the loops, the latest blast's first, and each blast's end once its loops are done. The
// blasts go off in the order, take the instances and draw the random numbers they did nested, with
// the nesting of one barrel at most; the chain is over when the first blast's creation returns.
std::vector<Blast> g_blasts;
std::vector<Value> g_broken;
bool g_going = false;

void GoOff() {
    while (!g_blasts.empty()) {
        Blast& top = g_blasts.back();
        const Value blast = top.id;
        if (top.next < top.targets.size()) {
            // A hit may set off further blasts, which move the chain: nothing of it is held across.
            const Value target = top.targets[top.next++];
            const Value pieces[3] = {top.pieces[0], top.pieces[1], top.pieces[2]};
            TSL_WITH(blast) {
                TSL_WITH(target) { Hit(pieces, g_broken); }
            }
            continue;
        }
        if (top.family < 2) {
            const int k = ++top.family;
            std::vector<Value> targets;
            TSL_WITH(blast) {
                Value family = s::slct(k, o::obj_dynamic_parent, o::obj_dynamic_debris_parent, o::obj_static_parent);
                TSL_WITH(family) { targets.push_back(self[v::id]); }
            }
            g_blasts.back().targets = std::move(targets);
            g_blasts.back().next = 0;
            continue;
        }
        g_blasts.pop_back();
        TSL_WITH(blast) { Finish(); }
    }
}

// The chain going off for as long as it lives, and dropped however the first blast ends.
class Going {
public:
    Going() { g_going = true; }
    ~Going() {
        g_blasts.clear();
        g_broken.clear();
        g_going = false;
    }
    Going(const Going&) = delete;
    Going& operator=(const Going&) = delete;
};

}  // namespace

TSL_EVENT(obj_barrel_explosion, Create, 0) {
    self[v::emitter] = b::audio_emitter_create();
    Value g = props::Gain(300, 1000);
    // The first blast is as loud wherever the listener is; the other two follow the distance.
    b::audio_play_sound(b::choose(25, 26, 27), 0.1, false);
    Value second = b::audio_play_sound(28, 1, false);
    Value third = b::audio_play_sound(1, 1, false);
    b::audio_sound_gain(second, g * 5, 0);
    b::audio_sound_gain(third, g * 5, 0);
    b::randomize();
    Value pieces[3];
    for (int k = 0; k < 3; ++k) pieces[k] = b::instance_create_depth(self[v::x], self[v::y], 110, kPieces[k]);
    g_blasts.push_back(Blast{self[v::id], {pieces[0], pieces[1], pieces[2]}});
    if (g_going) return;
    const Going going;
    GoOff();
}

TSL_EVENT(obj_barrel_explosion, Destroy, 0) { props::FreeEmitter(); }
TSL_EVENT(obj_barrel_explosion, CleanUp, 0) { utilities::FreeEmitter(); }

// (x start, y start, id): the part of that id breaks into wood particles over its box, if it still
// stands where it was made. Ids are each peer's own, so elsewhere the start mostly names nothing.
// Only the three families a blast breaks can be named: a peer cannot take the controller away.
TSL_SCRIPT(__lf_obj_barrel_explosion_create_) {
    const char* body = "__lf_obj_barrel_explosion_create_";
    if (!props::FiniteArgs(args, 3, body)) return 0;
    if (!Players_RoomHasPhysics()) {
        props::Warn(body, "in a room without a physics world");
        return 0;
    }
    Value id = args[2];
    if (id.Real() < 100000 || id.Real() != std::trunc(id.Real())) {
        props::Warn(body, "whose id names no instance");
        return 0;
    }
    // Another peer's id, or a part already gone: nothing to break here.
    if (!b::instance_exists(id)) return 0;
    auto part = at(id);
    if (!(Value(part[v::xstart]) == args[0] && Value(part[v::ystart]) == args[1])) return 0;
    Value object = part[v::object_index];
    bool blastable = false;
    for (ObjectId family : {o::obj_dynamic_parent, o::obj_dynamic_debris_parent, o::obj_static_parent})
        blastable = blastable || object == family.index || b::object_is_ancestor(object, family.index);
    if (!blastable) {
        props::Warn(body, "that names no part a blast breaks");
        return 0;
    }
    TSL_WITH(id) {
        Value left = self[v::bbox_left], top = self[v::bbox_top];
        const int columns = (int)(std::trunc((Value(self[v::bbox_right]) - left).Real()) / 12);
        const int rows = (int)(std::trunc((Value(self[v::bbox_bottom]) - top).Real()) / 12);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
                b::part_particles_create(global[g::ps], left + 12 + 12 * i, top + 12 * j, global[g::bblock], 1);
        b::instance_destroy();
    }
    return 0;
}

namespace {

// What sets one piece apart.
struct Piece {
    int image;
    double launchGain;     // of the distance gain
    bool parentCreate;     // else it whitens itself
    bool everyFive;        // burn ticks 5 frames apart, else a sixth of a second
    double near, falloff;  // the knocks' distance gain
};
constexpr Piece kPiece1{0, 0.5, true, false, 100, 600};
constexpr Piece kPiece2{1, 1, false, true, 300, 1000};
constexpr Piece kPiece3{2, 0.5, true, false, 300, 1000};

void PieceCreate(const Piece& p) {
    self[v::image_index] = p.image;
    b::randomize();
    self[v::hp] = 50;
    self[v::fire] = b::choose(1, 0, 0);
    self[v::alarm][0] = 1;
    self[v::image_speed] = 0;
    effects::ThrowPiece(20);
    self[v::wshsnd] = b::audio_play_sound_on(self[v::emitter], 215, false, 0.5);
    b::audio_sound_gain(self[v::wshsnd], self[v::g] * p.launchGain, 0);
    if (p.parentCreate) b::event_inherited();
    else self[v::coll] = 16777215;
}

// A burst of flame from a point fixed on the piece, 8 pixels from its centre; a burning piece
// goes on until its fuel is gone.
void PieceBurn(const Piece& p) {
    self[v::hp] -= 2;
    Value red = global[g::flamered][2], yellow = global[g::flameyel][2];
    Value vx = self[v::phy_speed_x];
    for (const Value& type : {red, yellow, Value(global[g::smoke])})
        b::part_type_orientation(type, vx * 3, vx * 6, 0, 0.01, false);
    b::part_type_size(red, 0.3, 0.5, -0.02, 0);
    b::part_type_size(yellow, 0.2, 0.4, -0.02, 0);
    Value dir = Value(45) - self[v::phy_rotation];
    Value px = self[v::phy_position_x] + b::lengthdir_x(8, dir);
    Value py = self[v::phy_position_y] + b::lengthdir_y(8, dir);
    Value ps = global[g::ps];
    b::part_particles_create(ps, px, py, red, 8);
    b::part_particles_create(ps, px, py, yellow, 11);
    b::part_particles_create(ps, px, py, red, 2);
    b::part_particles_create(ps, px, py, yellow, 1);
    if (self[v::hp] > 0 && self[v::fire] == 1)
        self[v::alarm][0] = p.everyFive ? Value(5) : Value(global[g::room_speed]) / 6;
    else
        self[v::fire] = 0;
}

// Four knocks, 1, 1.2, 1.4 and 1.6 in pitch, then the piece goes in the next step.
void PieceStep(const Piece& p) {
    Value g = props::Gain(p.near, p.falloff);
    if (self[v::soundcount] >= 4) {
        b::instance_destroy();
        return;
    }
    const props::Contact contact = props::Meet();
    if (contact.Touching()) {
        self[v::col] = 1;
        if (self[v::phy_speed] > 1 && !b::audio_is_playing(self[v::impact])) {
            self[v::impact] = b::audio_play_sound_on(self[v::emitter], b::choose(60, 61), false, 1);
            b::audio_sound_pitch(self[v::impact], self[v::pitch]);
            b::audio_sound_gain(self[v::impact], g * 0.8, 0);
            props::NextPitch();
            self[v::soundcount] += 1;
        }
    }
    props::Release(contact);
}

void PieceDestroy() {
    Value ps = global[g::ps];
    b::part_particles_create(ps, self[v::x], self[v::y], global[g::esparkpixl], 6);
    b::part_particles_create(ps, self[v::x], self[v::y], global[g::smoke], 1);
    props::FreeEmitter();
}

}  // namespace

TSL_EVENT(obj_barrelpart1, Create, 0) { PieceCreate(kPiece1); }
TSL_EVENT(obj_barrelpart1, Alarm, 0) { PieceBurn(kPiece1); }
TSL_EVENT(obj_barrelpart1, Step, 0) { PieceStep(kPiece1); }
TSL_EVENT(obj_barrelpart1, Destroy, 0) { PieceDestroy(); }
TSL_EVENT(obj_barrelpart1, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_barrelpart2, Create, 0) { PieceCreate(kPiece2); }
TSL_EVENT(obj_barrelpart2, Alarm, 0) { PieceBurn(kPiece2); }
TSL_EVENT(obj_barrelpart2, Step, 0) { PieceStep(kPiece2); }
TSL_EVENT(obj_barrelpart2, Destroy, 0) { PieceDestroy(); }
TSL_EVENT(obj_barrelpart2, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_barrelpart3, Create, 0) { PieceCreate(kPiece3); }
TSL_EVENT(obj_barrelpart3, Alarm, 0) { PieceBurn(kPiece3); }
TSL_EVENT(obj_barrelpart3, Step, 0) { PieceStep(kPiece3); }
TSL_EVENT(obj_barrelpart3, Destroy, 0) { PieceDestroy(); }
TSL_EVENT(obj_barrelpart3, CleanUp, 0) { utilities::FreeEmitter(); }
