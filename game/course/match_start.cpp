// The start of a match from the start platform: the server sends every peer to the game room.
#include <cmath>

#include "game_code.h"
#include "players/physics_room.h"

using namespace tsl;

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
    return 0;
}
