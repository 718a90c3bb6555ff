// The gold monkey: a loose pickup that gives a build-phase helicopter the concrete monkey, breaks
// under a cutting saw, and is dropped anew by the server when it leaves the room.
#include "crates/pickup_args.h"
#include "crates/pickup_sounds.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

constexpr int kFallSound = 320;   // five falling sounds from here
constexpr int kHardSound = 329;   // three hard bounces
constexpr int kSoftSound = 332;   // three soft bounces
constexpr int kBreakSound = 194;
constexpr int kPartTaken = 193;
constexpr int kBoxTaken = 197;
constexpr int kRefused = 147;

}  // namespace

TSL_EVENT(obj_gold_monkey, Create, 0) {
    self[v::invfull] = 0;
    self[v::emitter] = b::audio_emitter_create();
    b::audio_play_sound_on(self[v::emitter], b::choose(kFallSound, kFallSound + 1, kFallSound + 2, kFallSound + 3,
                                                       kFallSound + 4),
                           false, 1);
    self[v::bouncehard] = 0;
    self[v::bouncesoft] = 0;
    self[v::sndhrd] = -4;
    self[v::sndsft] = -4;
    self[v::cat] = 9;
    self[v::part] = 0;
    self[v::partincrate] = global[g::trackpart][9][0];
}

TSL_EVENT(obj_gold_monkey, Destroy, 0) {
    utilities::FreeEmitter();
}
TSL_EVENT(obj_gold_monkey, CleanUp, 0) { utilities::FreeEmitter(); }

TSL_EVENT(obj_gold_monkey, Step, 0) {
    Value gain = s::sound_set_distance_gain(self[v::emitter], self[v::x], self[v::y], global[g::camx],
                                            global[g::camy], 300, 1000);
    if (b::audio_emitter_exists(self[v::emitter])) b::audio_emitter_position(self[v::emitter], self[v::x], self[v::y], 0);
    if (self[v::phy_position_x] < -280 || self[v::phy_position_x] > global[g::room_width] + 280 ||
        self[v::phy_position_y] >= global[g::room_height] + 200) {
        b::instance_destroy();
        s::scr_respawn_goldmonkey();
        // Its emitter is gone: a bounce sound could not start anyway.
        return;
    }
    crates::BounceSound(v::bouncehard, v::sndhrd, kHardSound, gain);
    crates::BounceSound(v::bouncesoft, v::sndsft, kSoftSound, gain);
}

TSL_EVENT(obj_gold_monkey, Collision, 98) {
    if (other[v::playerstate] == 2) s::scr_get_monkey(other[v::id]);
    else self[v::invfull] = 0;
}

TSL_EVENT(obj_gold_monkey, Collision, 269) { crates::Bounce(2, true); }
TSL_EVENT(obj_gold_monkey, Collision, 270) { crates::Bounce(2, false); }
TSL_EVENT(obj_gold_monkey, Collision, 275) { crates::Bounce(2, false); }
TSL_EVENT(obj_gold_monkey, Collision, 237) { crates::Bounce(2, false); }

// Decided on the machine that controls the helicopter: take, break, or warn of a full inventory.
TSL_SCRIPT(scr_get_monkey) {
    auto pl = at(args[0]);
    if (pl[v::is_remote]) return 0;
    bool take = pl[v::saw] == -1 || (pl[v::saw] == 1 && pl[v::use] == -1);
    Value nr = pl[v::playernr];
    Value count = s::qs_list_size(global[g::partslist][nr]);
    if (take && count >= global[g::maxparts]) {
        if (self[v::invfull] == 0) {
            self[v::invfull] = 1;
            if (!b::audio_is_playing(kRefused) && !b::audio_is_playing(kBoxTaken)) b::audio_play_sound(kRefused, 1, false);
        }
        return 0;
    }
    s::rpc_call(self[v::xstart], self[v::ystart], nr, take, count, si::__lf_scr_get_monkey_);
    return 0;
}

TSL_SCRIPT(__lf_scr_get_monkey_) {
    const char* body = "__lf_scr_get_monkey_";
    if (!crates::Numbers(args, 5, body)) return 0;
    // The slot the sender saw: at most the capacity, which a breaking helicopter with a full
    // inventory sends.
    if (!crates::PlayerIn(args[2]) || !crates::WholeIn(args[4], 0, Value(global[g::maxparts]).Real())) {
        crates::Warn(body, "whose player or slot is out of range");
        return 0;
    }
    Value p = args[2], take = args[3], slot = args[4];
    Value monkey = s::instance_find_start(o::obj_gold_monkey.index, args[0], args[1]);
    if (monkey == -4) return 0;
    TSL_WITH(monkey) {
        if (s::rpc_player(p) == -4) break;
        if (!take) {
            b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_lightexplosion);
            b::audio_play_sound(kBreakSound, 1, false);
            b::instance_destroy();
            break;
        }
        self[v::invfull] = 0;
        if (slot >= global[g::maxparts]) break;
        Value parts = global[g::partslist][p];
        // A slot past the end would leave a hole in the inventory that no slot code expects.
        bool lists = s::qs_exists(parts, 2) && s::qs_exists(global[g::cat_info][p], 2) &&
                     s::qs_exists(global[g::part_info][p], 2);
        if (!lists || slot > s::qs_list_size(parts)) {
            crates::Warn(body, "whose slot lies past the end of the inventory");
            break;
        }
        s::qs_list_set(parts, slot, self[v::partincrate]);
        s::qs_list_set(global[g::cat_info][p], slot, self[v::cat]);
        s::qs_list_set(global[g::part_info][p], slot, self[v::part]);
        global[g::cratescollected][p] += 1;
        if (!b::audio_is_playing(kPartTaken)) b::audio_play_sound(kPartTaken, 1, false);
        b::instance_destroy();
    }
    return 0;
}

TSL_SCRIPT(scr_respawn_goldmonkey) {
    Value nx = b::irandom(global[g::room_width]);
    Value ny = b::irandom_range(-1500, -200);
    if (global[g::g_rpc_net_is_server])
        s::rpc_call(self[v::x], self[v::y], nx, ny, si::__lf_scr_respawn_goldmonkey_);
    return 0;
}

TSL_SCRIPT(__lf_scr_respawn_goldmonkey_) {
    const char* body = "__lf_scr_respawn_goldmonkey_";
    if (!crates::Numbers(args, 4, body) || !crates::FromServer(body)) return 0;
    b::instance_create_layer(args[0], args[1], "instances", o::obj_lightexplosion);
    b::instance_create_layer(args[2], args[3], "instances", o::obj_gold_monkey);
    return 0;
}
