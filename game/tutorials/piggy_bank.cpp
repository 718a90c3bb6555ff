// The piggy bank: a car that breaks it is paid 400 points, and it bursts into three to seven
// physics pieces that clatter against the level at a rising pitch and go in a puff after their
// fourth clatter. Each peer makes its own pieces; the bank keeps no progress.
#include "effects/thrown_piece.h"
#include "tutorials/collectibles.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kPieceSound = 215;
constexpr int kClatterSounds[] = {60, 61};
constexpr int kClattersToGo = 4;

// What the piece's step counts as touching something.
bool Touches(bool carsToo) {
    Value x = self[v::x], y = self[v::y];
    for (ObjectId part : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent})
        if (b::instance_place(x, y, part) != -4) return true;
    return carsToo && b::instance_place(x, y, o::obj_player) != -4;
}

bool MeetsNothing() {
    Value x = self[v::x], y = self[v::y];
    for (ObjectId part : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_player})
        if (b::place_meeting(x, y, part)) return false;
    return true;
}

void PieceCreate() {
    b::randomize();
    self[v::hp] = 50;
    self[v::alarm][0] = 1;
    effects::Fling(10);
    effects::ResetKnocks();
    b::audio_play_sound(kPieceSound, 1, false);
}

// A car sounds a piece once a contact (the latch `col`); the level's parts whenever it bumps them
// fast enough and its last clatter is over.
void PieceStep() {
    if (self[v::soundcount] >= kClattersToGo) {
        b::instance_destroy();
        return;
    }
    if (Touches(self[v::col] == 0)) {
        self[v::col] = 1;
        Value impact = self[v::impact];
        bool sounding = impact != -4 && b::audio_is_playing(impact);
        if (self[v::phy_speed] > 1 && !sounding) {
            Value voice = b::audio_play_sound(b::choose(kClatterSounds[0], kClatterSounds[1]), 1, false);
            self[v::impact] = voice;
            b::audio_sound_pitch(voice, self[v::pitch]);
            if (self[v::pitch] < 1.6) self[v::pitch] += 0.2;
            else self[v::pitch] = 1;
            self[v::soundcount] += 1;
        }
    }
    if (self[v::col] == 1 && MeetsNothing()) self[v::col] = 0;
}

void PieceDestroy() {
    Value ps = global[g::ps];
    b::part_particles_create(ps, self[v::x], self[v::y], global[g::esparkpixl], 6);
    b::part_particles_create(ps, self[v::x], self[v::y], global[g::smoke], 1);
}

}  // namespace

TSL_EVENT(obj_piggy_bank, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_piggy_bank, Create, 0) {
    self[v::value] = 400;
}

// The break and the pay go as two calls in this order; the first destroys the bank, so what the
// second sends is read before it.
TSL_EVENT(obj_piggy_bank, Step, 0) {
    Value p = tutorials::Taker(true);
    if (p == -4) return;
    Value n = at(p)[v::playernr];
    Value points = self[v::value];
    s::rpc_call(self[v::xstart], self[v::ystart], n, si::__lf_obj_piggy_bank_step_);
    s::rpc_call(n, points, si::__lf_obj_piggy_bank_step_1);
}

TSL_EVENT(obj_piggy_bank, Destroy, 0) {
    Value x = self[v::x], y = self[v::y];
    for (ObjectId piece : {o::obj_piggybank_part, o::obj_piggybank_part1, o::obj_piggybank_part2})
        b::instance_create_layer(x, y, "instances", piece);
    Value more = b::irandom(4);
    for (Value i = 0; i < more; ++i) b::instance_create_layer(x, y, "instances", o::obj_piggybank_part3);
}

#define TSL_PIGGY_PIECE_EVENTS(piece)                       \
    TSL_EVENT(piece, PreCreate, 0) { b::event_inherited(); } \
    TSL_EVENT(piece, Create, 0) { PieceCreate(); }           \
    TSL_EVENT(piece, Step, 0) { PieceStep(); }               \
    TSL_EVENT(piece, Destroy, 0) { PieceDestroy(); }         \
    TSL_EVENT(piece, Collision, 265) {}                      \
    TSL_EVENT(piece, Collision, 266) {}                      \
    TSL_EVENT(piece, Collision, 270) {}                      \
    TSL_EVENT(piece, Collision, 275) {}                      \
    TSL_EVENT(piece, Collision, 264) {}                      \
    TSL_EVENT(piece, Collision, 268) {}                      \
    TSL_EVENT(piece, Collision, 98) {}

TSL_PIGGY_PIECE_EVENTS(obj_piggybank_part)
TSL_PIGGY_PIECE_EVENTS(obj_piggybank_part1)
TSL_PIGGY_PIECE_EVENTS(obj_piggybank_part2)
TSL_PIGGY_PIECE_EVENTS(obj_piggybank_part3)

#undef TSL_PIGGY_PIECE_EVENTS

// (start x, start y, player) on every peer: the bank found by its start breaks.
TSL_SCRIPT(__lf_obj_piggy_bank_step_) {
    if (!tutorials::StartAndPlayer(args, "__lf_obj_piggy_bank_step_")) return 0;
    Value bank = s::instance_find_start(o::obj_piggy_bank.index, args[0], args[1]);
    if (bank == -4) return 0;
    TSL_WITH(bank) { b::instance_destroy(); }
    return 0;
}

// (player, points) on every peer: the points go to the player when the sender owns it, whether or
// not the bank is still there.
TSL_SCRIPT(__lf_obj_piggy_bank_step_1) {
    if (!tutorials::PlayerAndPoints(args, "__lf_obj_piggy_bank_step_1")) return 0;
    Value points = args[1];
    Value p = s::rpc_player(args[0]);
    if (p == -4) return 0;
    TSL_WITH(p) { s::scr_car_points_add(points, s::loc("tankgame_new", "Amazing!", "Amazing!")); }
    return 0;
}
