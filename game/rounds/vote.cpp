// The build-or-retry vote after a race round: a new build round or the same race again. In the
// online modes each vote is a call counted on every peer, so every peer decides alike without the
// decision being sent; elsewhere the player in turn votes on this machine.
#include "cars/race_args.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kBuildAction = 1;
constexpr int kRetryAction = 2;
constexpr int kVoteSound = 141;

bool Mode(const char* mode) { return global[g::gamemode] == mode; }

bool Decided(Inst& self) {
    Value players = global[g::playercount];
    Value retry = self[v::retryvote], build = self[v::buildvote];
    if (Mode("farfaraway") || Mode("alltogether")) {
        if (retry + build >= players) return true;
        if (build >= b::ceil(players / 2)) return true;
        // All but one want the race again: the last voter cannot turn it round.
        return retry == players - 1 && players > 2;
    }
    if (Mode("hotseat")) return retry > 0 || build > 0;
    return false;
}

// A running start is left alone, and with it the players' pause.
void Arm(Inst& self, int alarm) {
    if (self[v::alarm][alarm] != -1) return;
    self[v::alarm][alarm] = global[g::room_speed];
    global[g::playerpause] = 0;
}

void Close(Inst& self) {
    self[v::drawvote] = 0;
    Value turn = self[v::ffa_pl];
    if (self[v::retryvote] > self[v::buildvote]) {
        // Everybody is due the race turn of this round again.
        for (Value i = 0; i < global[g::playercount]; ++i) global[g::playerround][i] = global[g::current_gameround];
        self[v::raceturn] = 0;
        global[g::death][turn] = 0;
        global[g::deathcount] = 0;
        Arm(self, 1);
        return;
    }
    global[g::death][turn] = 0;
    Arm(self, 0);
}

// (player): counted once per player, and only from the peer that owns him.
bool Counted(const Args& args, const char* body) {
    if (args.Count() != 1 || !cars::PlayerSlot(args.Peek(0))) {
        s::rpc_warn(Value(body) + ": ignored a call whose argument is not a player number");
        return false;
    }
    if (global[g::playeruid][args[0]] != global[g::g_rpc_sender]) {
        s::rpc_warn(Value(body) + ": ignored a vote from a peer that does not own the player");
        return false;
    }
    return true;
}

void Count(const Args& args, VarId counter) {
    using target::self;
    Value pnum = args[0];
    TSL_WITH(o::obj_control) {
        if (self[v::vote][pnum] == 1) continue;
        self[counter] += 1;
        self[v::vote][pnum] = 1;
        b::audio_play_sound(kVoteSound, 1, false);
    }
}

}  // namespace

TSL_SCRIPT(scr_vote_race_build) {
    if (Decided(self)) {
        Close(self);
        return 0;
    }
    self[v::drawvote] = 1;
    global[g::timing] = 0;
    if ((Mode("farfaraway") || Mode("alltogether")) && global[g::freeride] != 1) {
        for (Value i = 0; i < global[g::playercount]; ++i) {
            if (self[v::vote][i] == 1 || s::player_is_remote(i)) continue;
            if (s::player_pressed(i, kBuildAction)) s::rpc_call(i, si::__lf_scr_vote_race_build_);
            if (s::player_pressed(i, kRetryAction)) s::rpc_call(i, si::__lf_scr_vote_race_build_1);
        }
        return 0;
    }
    Value turn = self[v::ffa_pl];
    if (s::player_pressed(turn, kBuildAction)) self[v::buildvote] += 1;
    if (s::player_pressed(turn, kRetryAction)) self[v::retryvote] += 1;
    return 0;
}

TSL_SCRIPT(__lf_scr_vote_race_build_) {
    if (Counted(args, "__lf_scr_vote_race_build_")) Count(args, v::buildvote);
    return 0;
}

TSL_SCRIPT(__lf_scr_vote_race_build_1) {
    if (Counted(args, "__lf_scr_vote_race_build_1")) Count(args, v::retryvote);
    return 0;
}
