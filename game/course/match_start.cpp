// The start of a match from the start platform: the server sends every peer to the game room. A
// client whose view has every car on the platform first tells the server, which starts the match
// from that word as from its own view. No peer waits on another for ever while the match changes
// rooms: a client whose server falls silent under its loading screen is told it lost the game, and
// a client that does not follow the server's start (silent, or answering but never in) is taken
// out of the session as a leave is.
#include <cmath>

#include "course/platform_start.h"
#include "game_code.h"
#include "players/physics_room.h"

using namespace tsl;

namespace {

// A peer heard nothing of for this long while the match changes rooms has stopped answering: the
// player is told within five seconds (the session's own limit is fifteen).
constexpr double kSilentMs = 4000;
// A client answering all the while but never following the start, and a server answering but
// never sending it, are given up on after this long.
constexpr double kStartMs = 5000;
// The rooms a session begins in: whatever start was watched before belongs to an ended session.
constexpr int kMenuRoom = 1;
constexpr int kLobbyRoom = 6;
constexpr int kTimedOut = 4;

bool Active() { return static_cast<bool>(global[g::g_rpc_net_is_active]); }
bool Server() { return static_cast<bool>(global[g::g_rpc_net_is_server]); }
Value Now() { return global[g::current_time]; }

bool Asked() {
    Value at = global[g::start_asked_at].Peek();
    return is_real(at) && at >= 0;
}
void StopWaiting() { global[g::start_asked_at] = -1; }

// The uids whose word that they followed the start is still awaited (none before any start).
Value Awaited() {
    Value awaited = global[g::start_awaited].Peek();
    return is_array(awaited) ? awaited : Value(b::array_create(0));
}
void Await(const Value& uids) { global[g::start_awaited] = uids; }
bool Awaiting() {
    Value awaited = global[g::start_awaited].Peek();
    return is_array(awaited) && awaited.Length() > 0;
}

// `awaited` without `uid`.
Value Without(const Value& awaited, const Value& uid) {
    Value left = b::array_create(0);
    int32_t n = 0;
    for (int32_t i = 0; i < awaited.Length(); ++i)
        if (awaited.Peek(i) != uid) left[n++] = awaited.Peek(i);
    return left;
}

// A client that cannot follow the start leaves the session as a user does whose link failed: the
// others are told, his players go, and he is told he was disconnected.
void TakeOut(const Value& uid) {
    CallScriptIndex(global[g::g_rpc_net_on_departure], uid, kTimedOut);
    s::rpc_user_drop(uid);
}

// The server's watch of the clients after its start went.
void WatchTheFollowers() {
    Value awaited = Awaited();
    Value left = b::array_create(0);
    int32_t n = 0;
    for (int32_t i = 0; i < awaited.Length(); ++i) {
        Value uid = awaited.Peek(i);
        Value heard = s::rpc_user_heard_ago(uid);
        if (heard < 0) continue;   // gone already
        if (heard > kSilentMs || Now() - global[g::start_went_at] > kStartMs) {
            TakeOut(uid);
            // A departure may end the session under the walk (a tank game left to one player).
            if (!Active()) return;
            continue;
        }
        left[n++] = uid;
    }
    Await(left);
}

// A client's wait for the server's start, its loading screen up.
void WatchTheWait() {
    using target::self;
    if (!s::check_partyroom()) {
        StopWaiting();
        return;
    }
    if (s::rpc_user_heard_ago(global[g::g_rpc_net_server_uid]) > kSilentMs) {
        StopWaiting();
        CallScriptIndex(global[g::g_rpc_net_on_disconnect], kTimedOut);
        s::rpc_net_reset();
        return;
    }
    if (Now() - global[g::start_asked_at] <= kStartMs) return;
    // The server answers but never started: the platform gathers again, and a view of every car
    // on it asks again.
    StopWaiting();
    if (b::instance_exists(o::obj_platform_start)) TSL_WITH(o::obj_platform_start) { self[v::starting] = 0; }
    if (b::instance_exists(o::obj_control)) o::obj_control[v::loading] = 0;
}

bool NoArguments(const Args& args, const char* body) {
    if (args.Count() == 0) return true;
    s::rpc_warn(Value(body) + ": ignored a call with arguments; it takes none");
    return false;
}

// A word only the server takes, and only from a client.
bool ToTheServerFromAClient() {
    return Active() && Server() && global[g::g_rpc_sender] != global[g::g_rpc_net_local_uid];
}

}  // namespace

TSL_SCRIPT(__lf_obj_platform_start_alarm0_) {
    // Only a room a match is played in may be entered on a peer's word; anything else would send
    // the room change nowhere, or into a room without the physics world the match needs.
    Value room = args.Count() >= 1 ? args.Peek(0) : Value();
    bool number = is_int32(room) || is_int64(room) || (is_real(room) && std::isfinite(room.Real()));
    if (!number || std::trunc(room.Real()) != room.Real() || !b::room_exists(room)) {
        s::rpc_warn("__lf_obj_platform_start_alarm0_: ignored a call that names no room of the game");
        return 0;
    }
    if (!Players_RoomDefinesPhysics(room.Real())) {
        s::rpc_warn("__lf_obj_platform_start_alarm0_: ignored a call that names a room no match is played in");
        return 0;
    }
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) return 0;
    global[g::gameroom] = room;
    b::room_goto(global[g::gameroom]);
    b::audio_play_sound(146, 1, false);
    if (Active() && Server()) {
        // Every other user is to follow; each says so as the start reaches him.
        Value others = b::array_create(0);
        int32_t n = 0;
        for (Value i = 0; i < s::rpc_user_get_count(); ++i) {
            Value uid = s::rpc_user_get_uid_at(i);
            if (uid != global[g::g_rpc_net_local_uid]) others[n++] = uid;
        }
        Await(others);
        global[g::start_went_at] = Now();
    } else if (Active()) {
        StopWaiting();
        s::rpc_call_for(global[g::g_rpc_net_server_uid], si::__lf_obj_platform_start_alarm0_following);
    }
    return 0;
}

// A client's view had every car on the platform: the server's platform starts the match.
TSL_SCRIPT(__lf_obj_platform_start_step_all_on) {
    if (!NoArguments(args, "__lf_obj_platform_start_step_all_on")) return 0;
    if (!ToTheServerFromAClient()) return 0;
    // A word that comes once the server has left the set-up room is late: its start is on the way.
    if (!s::check_partyroom() || !b::instance_exists(o::obj_platform_start)) return 0;
    TSL_WITH(o::obj_platform_start) { course::StartingFromHere(); }
    return 0;
}

// A client has the server's start and goes with it.
TSL_SCRIPT(__lf_obj_platform_start_alarm0_following) {
    if (!NoArguments(args, "__lf_obj_platform_start_alarm0_following")) return 0;
    if (!ToTheServerFromAClient()) return 0;
    Await(Without(Awaited(), global[g::g_rpc_sender]));
    return 0;
}

// A client's platform: every car has stood on it here. The server hears of it; the loading screen
// stays up until its start comes.
TSL_SCRIPT(scr_platform_start_ask) {
    if (!Active() || Server()) return 0;
    global[g::start_asked_at] = Now();
    s::rpc_call_for(global[g::g_rpc_net_server_uid], si::__lf_obj_platform_start_step_all_on);
    return 0;
}

// Each step, after the session's update: the waits of a match start between peers.
TSL_SCRIPT(scr_platform_start_watch) {
    const bool menus = global[g::room] == kMenuRoom || global[g::room] == kLobbyRoom;
    if (!Active() || menus) {
        if (Awaiting()) Await(b::array_create(0));
        if (Asked()) StopWaiting();
        return 0;
    }
    if (Server() && Awaiting()) WatchTheFollowers();
    else if (!Server() && Asked()) WatchTheWait();
    return 0;
}
