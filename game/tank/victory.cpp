// The referee of a tank match: on the server, each step of the controller, the count of wrecked
// tanks or the battle's clock decides the round (a victor and its celebration, a draw, the match's
// fifth win or its last battle, the end of the warm-up battle in the party room), keeps the arena
// supplied with ammunition boxes and stops a match with too few players. Every outcome goes to every peer as a call body, which draws the
// next arena from the shared bag with the seed it carries.
#include "cars/race_args.h"
#include "game_code.h"
#include "rounds/rounds.h"
#include "tank/battle_clock.h"
#include "tank/weapons.h"

using namespace tsl;

namespace {

constexpr int kCheers = 14;          // cheer lines 0 to 14
constexpr int kDefaultBattle = 60;   // seconds, for rules that give no battle time
constexpr int kLongestBattle = 120;  // seconds: the most the rules page offers
using tank::kWinsToEndMatch;
constexpr int kVictorySound = 358, kCheerSound = 51;

bool Playing(int sound) { return b::audio_is_playing(sound) > 0.5; }

// A seed as `randomize` gives it: any finite number will do to seed the generator alike.
bool SeedArgs(const char* body, const Args& args) {
    if (args.Count() == 1 && cars::FiniteNumber(args.Peek(0))) return true;
    s::rpc_warn(Value(body) + ": ignored a call that is not one finite seed");
    return false;
}

// The next arena from the bag, alike on every peer given the same seed. A draw's banner stays
// with the battle it told.
void DrawArena(const Value& seed) {
    TSL_WITH(o::obj_control) { target::self[v::draw_banner] = 0; }
    s::scr_random_tanklevel(seed);
    global[g::currentlevel] = s::qs_list_find_value(global[g::tanklevel_list], global[g::tanklevel_listpos]);
    global[g::gameroom] = global[g::tanklevel][global[g::currentlevel]];
}

void GoToArena() { b::room_goto(global[g::tanklevel][global[g::currentlevel]]); }

// The outcomes move every peer and award wins: online only the server's count.
bool FromServer() {
    return !static_cast<bool>(global[g::g_rpc_net_is_active]) ||
           global[g::g_rpc_sender] == global[g::g_rpc_net_server_uid];
}

// The round's victor, told to every peer with a cheer of its own.
void Crown(Inst& self, const Value& player) {
    self[v::victory_txt] = b::irandom(kCheers);
    s::rpc_call(player, self[v::victory_txt], si::__lf_scr_check_victory_2);
}

// The match's result page, once: `gameend` stops every later outcome of the round.
void EndTheMatch() {
    s::rpc_call(si::__lf_scr_race_end_tankgame_);
    global[g::gameend] = 1;
}

// The victor's celebration is over: the next arena, or the result page after the fifth win or
// the last battle.
void AfterTheVictory(bool last) {
    if (global[g::tankgame_end] == 1 || last) EndTheMatch();
    else s::rpc_call(b::randomize(), si::__lf_scr_check_victory_3);
}

// The round over without a win to celebrate: the next arena, or the result page after the fifth
// win or the last battle.
void AfterTheDraw(bool last) {
    if (last || global[g::tankgame_end] == 1) EndTheMatch();
    else s::rpc_call(b::randomize(), si::__lf_scr_check_victory_4);
}

// A battle that ended without a winner is told on every peer for as long as a victor's
// celebration lasts; the round goes on once its banner has stood.
void TellTheDraw(Inst& self) {
    if (self[v::draw_banner] == 0) s::rpc_call(si::__lf_scr_check_victory_draw);
}

}  // namespace

namespace tank {

bool BattleClockRuns() {
    if (!Value(global[g::tankgame]) || !b::instance_exists(o::obj_control)) return false;
    return o::obj_control[v::race] == 1 && global[g::room] == global[g::gameroom] && global[g::gameend] == 0 &&
           o::obj_control[v::celebrating_victory] == 0 && o::obj_control[v::draw_banner] == 0;
}

Value BattleSeconds() {
    Value t = global[g::racetime];
    if (!cars::FiniteNumber(t) || !(t > 0)) return kDefaultBattle;
    return b::min(t, kLongestBattle);
}

Value BattleTimeAfterASecond(const Value& left) { return left - 1; }

int LeaderOnHealth() {
    int leader = -1;
    double best = 0;
    bool level = false;
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value tank = global[g::player][i];
        if (!b::instance_exists(tank) || global[g::death][i] != 0 || !(at(tank)[v::criticalhp] > 0)) continue;
        const double hp = Value(at(tank)[v::criticalhp]).Real();
        if (leader < 0 || hp > best) {
            leader = i.Int();
            best = hp;
            level = false;
        } else if (hp == best) {
            level = true;
        }
    }
    return level ? -1 : leader;
}

bool LastBattle() { return global[g::tankbattles] >= kMostBattles; }

namespace {
bool Tallied(const Value& tank) {
    return b::instance_exists(tank) && b::variable_instance_exists(tank, "lasthitby") &&
           b::variable_instance_exists(tank, "losscounted");
}
}  // namespace

void HurtBy(const Value& tank, const Value& shooter) {
    if (!Tallied(tank) || !cars::PlayerSlot(shooter)) return;
    at(tank)[v::lasthitby] = shooter;
}

void CountLoss(const Value& tank, const Value& n) {
    if (!Value(global[g::tankgame]) || s::check_partyroom() || !cars::PlayerSlot(n)) return;
    if (!Tallied(tank) || at(tank)[v::losscounted] == 1) return;
    at(tank)[v::losscounted] = 1;
    global[g::deaths][n] += 1;
    Value by = at(tank)[v::lasthitby];
    if (cars::PlayerSlot(by) && by != n) global[g::kills][by] += 1;
}

}  // namespace tank

// The bag of arenas: each of them once, in an order shuffled by `seed`, before any comes again.
// The seed is used only when the bag is refilled.
TSL_SCRIPT(scr_random_tanklevel) {
    Value seed = args.Count() > 0 ? args[0] : Value(0);
    Value bag = global[g::tanklevel_list];
    const bool empty = static_cast<bool>(s::qs_list_empty(bag));
    Value last = empty ? Value(-1) : s::qs_list_size(bag) - 1;
    if (empty || global[g::tanklevel_listpos] == last) {
        s::qs_list_clear(bag);
        Value arenas = b::array_length_1d(global[g::tanklevel]);
        for (Value i = 0; i < arenas; ++i) s::qs_list_add(bag, i);
        b::random_set_seed(seed);
        s::qs_list_shuffle(bag);
        global[g::tanklevel_listpos] = 0;
    } else {
        global[g::tanklevel_listpos] += 1;
    }
    return 0;
}

TSL_SCRIPT(scr_check_victory) {
    if (!static_cast<bool>(global[g::g_rpc_net_is_server]) || static_cast<bool>(global[g::pause])) return 0;
    Value count = global[g::playercount];
    if (static_cast<bool>(s::check_partyroom())) {
        Value spawn = b::instance_find(o::obj_players_spawn, 0);
        if (b::instance_exists(o::obj_players_spawn) && at(spawn)[v::startbattle] == 1 &&
            global[g::deathcount] == count - 1)
            s::rpc_call(b::randomize(), si::__lf_scr_check_victory_1);
        return 0;
    }
    if (global[g::room] != global[g::gameroom]) return 0;

    if (b::instance_number(o::obj_ammobox_parent) <= 1 && self[v::race] == 1 && self[v::alarm][9] == -1)
        self[v::alarm][9] = global[g::room_speed] * 5;

    if (count <= 1) {
        global[g::pause] = 1;
        if (!b::instance_exists(o::obj_menu)) {
            Value menu = b::instance_create_layer(0, 0, "instances", o::obj_menu);
            at(menu)[v::mr_current] = at(menu)[v::mr_status_fail];
        }
    }

    const bool last = tank::LastBattle();
    // A draw told: nothing that happens in the arena after it changes the round's outcome.
    if (self[v::draw_banner] != 0) {
        if (self[v::draw_banner] == 2 && global[g::gameend] == 0) AfterTheDraw(last);
        return 0;
    }
    if (global[g::deathcount] == count - 1 && global[g::gameend] == 0) {
        if (self[v::current_victor] == -1) {
            for (Value i = 0; i < count; ++i) {
                if (b::instance_exists(global[g::player][i]) && global[g::death][i] == 0) Crown(self, i);
            }
        }
        if (self[v::celebrating_victory] == 0) AfterTheVictory(last);
    }

    // No tank left: a draw, told first; the last tank destroyed while the victor is celebrated
    // leaves the win counted and the round goes on at the celebration's end.
    if (global[g::deathcount] == count && global[g::gameend] == 0 && self[v::celebrating_victory] == 0) {
        if (self[v::current_victor] == -1) TellTheDraw(self);
        else AfterTheDraw(last);
    }

    // The battle's time is up with two or more tanks standing: the one with the most health left
    // wins the round as a kill would, and level leaders draw. A victor decided in this step by a
    // kill is not undone: the kill's outcome is sent above and its celebration stops the clock.
    if (tank::BattleClockRuns() && self[v::turntime] <= 0 && global[g::deathcount] < count - 1) {
        if (self[v::current_victor] == -1) {
            const int leader = tank::LeaderOnHealth();
            if (leader >= 0) Crown(self, leader);
        }
        if (self[v::celebrating_victory] == 0) {
            if (self[v::current_victor] != -1) AfterTheVictory(last);
            else TellTheDraw(self);
        }
    }
    return 0;
}

// (seed): the warm-up battle of the party room is over; every peer goes to the first arena.
TSL_SCRIPT(__lf_scr_check_victory_1) {
    if (!FromServer()) return 0;
    if (!SeedArgs("__lf_scr_check_victory_1", args)) return 0;
    TSL_WITH(o::obj_control) { self[v::loading] = 1; }
    TSL_WITH(target::self) { self[v::celebrating_victory] = 0; }
    DrawArena(args[0]);
    GoToArena();
    global[g::deathcount] = 0;
    for (Value i = 0; i < global[g::playercount]; ++i) global[g::death][i] = 0;
    global[g::tankbattles] = 0;
    return 0;
}

// (player, cheer): the round's victor, celebrated; the fifth win ends the match.
TSL_SCRIPT(__lf_scr_check_victory_2) {
    if (!FromServer()) return 0;
    if (args.Count() != 2 || !cars::PlayerSlot(args.Peek(0)) || !cars::FiniteNumber(args.Peek(1)) ||
        args.Peek(1).Real() < 0 || args.Peek(1).Real() > kCheers || args.Peek(1).Real() != (double)args.Peek(1).Int()) {
        s::rpc_warn("__lf_scr_check_victory_2: ignored a call that is not a player 0 to 3 and a cheer 0 to 14");
        return 0;
    }
    Value n = args[0], t = args[1];
    TSL_WITH(o::obj_control) {
        global[g::victories][n] += 1;
        self[v::current_victor] = n;
        self[v::celebrating_victory] = 1;
        self[v::victory_txt] = t;
        if (!Playing(kVictorySound)) b::audio_play_sound(kVictorySound, 1, false);
        if (!Playing(kCheerSound)) b::audio_play_sound(kCheerSound, 2, false);
        if (global[g::victories][n] == kWinsToEndMatch) global[g::tankgame_end] = 1;
    }
    return 0;
}

// (seed): the victor's celebration is over; every peer goes to the next arena.
TSL_SCRIPT(__lf_scr_check_victory_3) {
    if (!FromServer()) return 0;
    if (!SeedArgs("__lf_scr_check_victory_3", args)) return 0;
    Value seed = args[0];
    TSL_WITH(o::obj_control) {
        self[v::current_victor] = -1;
        self[v::victory_timer] = global[g::room_speed] * 3;
        DrawArena(seed);
        TSL_WITH(o::obj_control) { self[v::loading] = 1; }
        GoToArena();
        global[g::gameend] = 1;
    }
    return 0;
}

// (): the battle ended without a winner; its banner stands on every peer as long as a victor's
// celebration would.
TSL_SCRIPT(__lf_scr_check_victory_draw) {
    if (!FromServer()) return 0;
    if (args.Count() != 0) {
        s::rpc_warn("__lf_scr_check_victory_draw: ignored a call that carries arguments");
        return 0;
    }
    TSL_WITH(o::obj_control) {
        self[v::draw_banner] = 1;
        self[v::draw_timer] = global[g::room_speed] * 3;
    }
    return 0;
}

// (seed): a draw, no tank left; the next arena, the victories and the victor as they are.
TSL_SCRIPT(__lf_scr_check_victory_4) {
    if (!FromServer()) return 0;
    if (!SeedArgs("__lf_scr_check_victory_4", args)) return 0;
    DrawArena(args[0]);
    GoToArena();
    global[g::gameend] = 1;
    return 0;
}

// The match is won: the tank match's result screen, once.
TSL_SCRIPT(__lf_scr_race_end_tankgame_) {
    if (!FromServer()) return 0;
    if (b::instance_exists(o::obj_game_summary_tankgame)) return 0;
    global[g::tankgame_end] = 1;
    Value x = 0, y = 0;
    TSL_WITH(target::self) {
        x = self[v::x];
        y = self[v::y];
    }
    b::instance_create_layer(x, y, "foreground", o::obj_game_summary_tankgame);
    return 0;
}

// (seed): "One more time" on the result page, from the server: every peer's bag advances, and a
// peer showing the result page clears the match and goes to the new arena. A client's call is
// ignored whole: its draw would point the server's `gameroom` away from the arena being played,
// and the victory check, which acts only there, would stop for the rest of the round.
TSL_SCRIPT(__lf_mdef_tankgame_endgame_letsgo) {
    if (!SeedArgs("__lf_mdef_tankgame_endgame_letsgo", args)) return 0;
    if (!FromServer()) return 0;
    DrawArena(args[0]);
    global[g::tankbattles] = 0;
    // A new match: a winner of the last that no result page here took is not this one's.
    rounds::ForgetEarlySummary();
    TSL_WITH(o::obj_menu) {
        TSL_WITH(o::obj_menu_mouse) { b::instance_destroy(); }
        TSL_WITH(o::obj_game_summary_sp) { b::instance_destroy(); }
        s::scr_next_level();
        b::instance_destroy();
    }
    return 0;
}
