// The call bodies of a finished match: the game summaries the server worked out, the summary
// page's "Main menu" and "retry level", and the start of the next level chosen at the end.
#include <cmath>

#include "cars/race_args.h"
#include "game_code.h"
#include "rounds.h"

using namespace tsl;

namespace {

bool WholeIn(const Value& n, double low, double high) {
    if (!cars::FiniteNumber(n)) return false;
    const double d = n.Real();
    return d >= low && d <= high && std::trunc(d) == d;
}

// A body that takes nothing ignores a call that brings something.
bool NoArguments(const Args& args, const char* body) {
    if (args.Count() == 0) return true;
    s::rpc_warn(Value(body) + ": ignored a call with arguments it does not take");
    return false;
}

// The session ends here, the menu goes and the game returns to its menu room.
void LeaveToMenu() {
    s::rpc_net_reset();
    b::instance_destroy(o::obj_menu);
    s::scr_restart_game();
}

// The server's summary values (choice, award players, winner, and the praised player when sent).
void Show(Inst& summary, const Value& sent) {
    summary[v::rtx] = sent[0];
    summary[v::jumper] = sent[1];
    summary[v::flasher] = sent[2];
    summary[v::win] = sent[3];
    if (sent.Length() == Value(5)) summary[v::randomp] = sent[4];
    summary[v::visible] = 1;
}

// The server's winner of a tank match, shown on its result page.
void ShowTankWinner(Inst& page, const Value& winner) {
    page[v::win] = winner;
    page[v::visible] = 1;
}

}  // namespace

bool rounds::ShowEarlySummary(Inst& summary) {
    const Value sent = global[g::summary_early].Peek();
    if (!is_array(sent)) return false;
    Show(summary, sent);
    ForgetEarlySummary();
    return true;
}

bool rounds::ShowEarlyTankWinner(Inst& page) {
    // A race's summary keeps an array: only a player number is a tank match's winner.
    const Value sent = global[g::summary_early].Peek();
    if (!cars::PlayerSlot(sent)) return false;
    ShowTankWinner(page, sent);
    ForgetEarlySummary();
    return true;
}

void rounds::ForgetEarlySummary() { global[g::summary_early] = Value(); }

// The summary with the server's random choice, award players and winner, and the player its
// praise names (a server that sends only the first four leaves the praise's player this peer's
// own). The server sends -1 for an award nobody earned, as for a match without a winner.
TSL_SCRIPT(__lf_obj_game_summary_create_) {
    const bool named = args.Count() == 5;
    if ((args.Count() != 4 && !named) || !WholeIn(args.Peek(0), 0, 10) || !WholeIn(args.Peek(1), -1, 3) ||
        !WholeIn(args.Peek(2), -1, 3) || !WholeIn(args.Peek(3), -1, 3) || (named && !WholeIn(args.Peek(4), 0, 3))) {
        s::rpc_warn("__lf_obj_game_summary_create_: ignored a call that is not a choice 0 to 10, two award "
                    "players, a winner and the praised player");
        return 0;
    }
    Value sent = Value::Array();
    for (int i = 0; i < args.Count(); ++i) sent[i] = args[i];
    // Each peer ends its last race off its own clock: where that race is still on, the summary it
    // makes shows these values.
    if (!b::instance_exists(o::obj_game_summary)) {
        global[g::summary_early] = sent;
        return 0;
    }
    TSL_WITH(o::obj_game_summary) { Show(self, sent); }
    return 0;
}

TSL_SCRIPT(__lf_obj_game_summary_tankgame_create_) {
    if (args.Count() != 1 || !cars::PlayerSlot(args.Peek(0))) {
        s::rpc_warn("__lf_obj_game_summary_tankgame_create_: ignored a call whose winner is not a player number");
        return 0;
    }
    // The server's call that makes this peer's result page goes out before this one, but a
    // datagram keeps no order: where this one comes first, the page that call makes shows it.
    if (!b::instance_exists(o::obj_game_summary_tankgame)) {
        global[g::summary_early] = args[0];
        return 0;
    }
    TSL_WITH(o::obj_game_summary_tankgame) { ShowTankWinner(self, args[0]); }
    return 0;
}

// "Main menu" of a won match (and of the tank game's summary).
TSL_SCRIPT(__lf_mdef_gamesum_mp_) {
    if (NoArguments(args, "__lf_mdef_gamesum_mp_")) LeaveToMenu();
    return 0;
}

// "retry level": the session stays, and so does the menu showing the page.
TSL_SCRIPT(__lf_mdef_gamesum_mp_1) {
    if (!NoArguments(args, "__lf_mdef_gamesum_mp_1")) return 0;
    s::scr_restart_level();
    if (b::instance_exists(o::obj_menu_mouse)) b::instance_destroy(o::obj_menu_mouse);
    return 0;
}

// "Main menu" of a match without a winner.
TSL_SCRIPT(__lf_mdef_gamesum_mp_2) {
    if (NoArguments(args, "__lf_mdef_gamesum_mp_2")) LeaveToMenu();
    return 0;
}

// The next level, chosen on the server: in a session only the server's call moves a peer, and a
// peer without a menu showing the choice stays where it is.
TSL_SCRIPT(__lf_mdef_levelselect_endgame_letsgo) {
    if (!NoArguments(args, "__lf_mdef_levelselect_endgame_letsgo")) return 0;
    TSL_WITH(o::obj_menu) {
        if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) break;
        b::instance_destroy(o::obj_menu_mouse);
        b::instance_destroy(o::obj_game_summary_sp);
        s::scr_next_level();
        b::instance_destroy();
    }
    return 0;
}
