// The four session callbacks the remote-call layer calls by number: the outcome of hosting and of
// joining, the end of the session with the host, and another user's departure. They raise the
// notices the network controller's GUI draw shows; they send nothing.
#include "game_code.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

// A failure notice: pending until the controller is made anew.
void FailureNotice(Inst& self, VarId prefix, const Value& status) {
    TSL_WITH(o::obj_net_control) {
        self[v::popup] = 1;
        self[v::popup_message] = self[prefix] + s::rpc_status_get_name(status);
    }
}

// The players the departed user owned go, and the later ones move down after each removal: the
// slots are walked from the last one down, so that no slot of the user is passed over.
void RemovePlayersOf(const Value& uid) {
    Value owners = global[g::playeruid];
    if (!is_array(owners)) return;
    Value last = global[g::playercount] - Value(1);
    if (last >= owners.Length()) last = owners.Length() - 1;
    for (Value slot = last; slot >= 0; --slot) {
        if (Value(global[g::playeruid][slot]) != uid) continue;
        global[g::disconnected_p] = slot;
        s::scr_player_disconnected();
    }
    // No removal is pending now, whatever the script found: a slot left set would keep every
    // later wreck in the party room from coming back.
    global[g::disconnected_p] = -1;
}

// Play stops under the failure page, shown on the page in hand or on a page of its own.
void ShowFailurePage() {
    using target::self;
    global[g::pause] = 1;
    if (!b::instance_exists(o::obj_menu)) b::instance_create_layer(0, 0, "instances", o::obj_menu);
    TSL_WITH(o::obj_menu) { self[v::mr_current] = self[v::mr_status_fail]; }
}

}  // namespace

// A port another program holds is the player's to act on (close that program, or give the game
// another port in options.ini), so the notice says so in words; other statuses show their names.
TSL_SCRIPT(__lf_obj_net_control_create_2) {
    if (args[0] == 0) return 0;
    if (args[0] != 3) {
        FailureNotice(self, v::hosting_failed, args[0]);
        return 0;
    }
    Value detail = s::loc("netpopup", "port taken", "port") + Value(" ") + b::string(global[g::g_rpc_net_host_port]) +
                   Value(" ") + s::loc("netpopup", "in use", "is already in use on this machine");
    TSL_WITH(o::obj_net_control) {
        self[v::popup] = 1;
        self[v::popup_message] = self[v::hosting_failed] + detail;
    }
    return 0;
}

// What a join this peer could not even make says, naming where the player tried to go, and why a
// host turned it away when the reason is the player's to act on; empty for the session's other
// statuses, which show their names.
static Value JoinFailure(const Value& status) {
    if (status == 8) return s::loc("netpopup", "already started", "the match has already started");
    Value host = b::string(global[g::g_rpc_net_join_host]);
    Value where = host + Value(":") + b::string(global[g::g_rpc_net_join_port]);
    if (status == 9) return where + Value(" ") + s::loc("netpopup", "refused", "refused the connection");
    if (status == 10) return where + Value(" ") + s::loc("netpopup", "unreachable", "cannot be reached");
    if (status == 11) return s::loc("netpopup", "unresolved", "no address found for") + Value(" ") + host;
    return "";
}

// A refused join is over: the session ends here, so that its hellos stop and the time-out of the
// last of them raises no second notice, later, over whatever screen the player went on to.
TSL_SCRIPT(__lf_obj_net_control_create_on_join) {
    if (args[0] == 0) return 0;
    Value detail = JoinFailure(args[0]);
    if (detail == "") {
        FailureNotice(self, v::joining_failed, args[0]);
    } else {
        TSL_WITH(o::obj_net_control) {
            self[v::popup] = 1;
            self[v::popup_message] = self[v::joining_failed] + detail;
        }
    }
    if (global[g::g_rpc_net_is_active]) s::rpc_net_reset();
    return 0;
}

// The cause is not shown: a kick, the host's goodbye and a time-out read alike. The developer
// auto-start pair closes itself instead.
TSL_SCRIPT(__lf_obj_net_control_create_3) {
    if (global[g::autolan]) {
        b::game_end();
        return 0;
    }
    TSL_WITH(o::obj_net_control) {
        self[v::popup] = 1;
        self[v::popup_message] = self[v::disconnected];
    }
    // The player is told at once, wherever he is: a page already up (the party page, the
    // results) would otherwise hold the notice back and, the session gone, show the page as this
    // peer's own game. The match cannot go on without its host: the failure page's one button
    // leads back to the main menu.
    ShowFailurePage();
    return 0;
}

// The user's name as the session knows it; the layer's second argument is not used.
TSL_SCRIPT(__lf_obj_net_control_create_4) {
    Value uid = args[0];
    TSL_WITH(o::obj_net_control) {
        self[v::popupleft] = 1;
        self[v::popup_message] = s::rpc_user_get_name(uid) + Value(" ") + self[v::leftgame];
    }
    RemovePlayersOf(uid);
    // A user gone before his start call came must not keep this peer in the menu.
    rounds::StartCountUserLeft(uid);
    // A tank game needs two players: the one left alone is offered only the way out.
    if (global[g::tankgame] && global[g::playercount] <= 1) ShowFailurePage();
    return 0;
}
