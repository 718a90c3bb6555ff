// The script side of the Steam extension: the extension passes every Steam id as two unsigned
// 32-bit halves, high first, while scripts hold an id as one 64-bit integer value. These wrap the
// extension's packet, session and lobby functions so that callers pass and receive whole ids, and
// keep the one buffer through which the extension hands back arrays.
#include "game_code.h"
#include "net/net.h"

using namespace tsl;

namespace {

Value Id(int64_t id) { return Value::Adopt(RValue_Int64(id)); }

Value IdFromHalves(const Value& high, const Value& low) {
    const uint64_t h = (uint64_t)high.Int64();
    const uint64_t l = (uint64_t)low.Int64();
    return Id((int64_t)((h << 32) | l));
}

}  // namespace

// A low half that is negative sets all 32 upper bits: the halves are or-ed over the whole word.
TSL_SCRIPT(steam_id_create) { return IdFromHalves(args[0], args[1]); }

TSL_SCRIPT(steam_id_get_high) { return Id((int64_t)((uint64_t)args[0].Int64() >> 32)); }

TSL_SCRIPT(steam_id_get_low) { return Id((int64_t)((uint64_t)args[0].Int64() & 0xFFFFFFFFu)); }

// The script comparison, which is exact between 64-bit integers: two ids above 2^53 one bit apart
// stay apart, where reals would not.
TSL_SCRIPT(steam_id_equals) { return Value(args[0] == args[1] ? 1 : 0); }

// Ids already are 64-bit integers in scripts: both pass any value through.
TSL_SCRIPT(steam_id_from_int64) { return args[0]; }

TSL_SCRIPT(steam_id_to_int64) { return args[0]; }

TSL_SCRIPT(steam_net_accept_p2p_session) {
    Value high = s::steam_id_get_high(args[0]);
    Value low = s::steam_id_get_low(args[0]);
    return b::steam_net_accept_p2p_session_raw(high, low);
}

TSL_SCRIPT(steam_net_close_p2p_session) {
    Value high = s::steam_id_get_high(args[0]);
    Value low = s::steam_id_get_low(args[0]);
    return b::steam_net_close_p2p_session_raw(high, low);
}

TSL_SCRIPT(steam_net_packet_get_sender_id) {
    Value high = b::steam_net_packet_get_sender_id_high();
    Value low = b::steam_net_packet_get_sender_id_low();
    return IdFromHalves(high, low);
}

// Copies the current packet to the start of the buffer, which grows to hold it. The extension
// writes the whole packet at the address, so a buffer that could not grow gets nothing. The size
// is the sender's: one below 0 or past the largest message a peer may send copies nothing rather
// than growing the buffer to it.
TSL_SCRIPT(steam_net_packet_get_data) {
    Value buffer = args[0];
    Value size = b::steam_net_packet_get_size();
    if (!(size >= 0 && size <= (double)NET_MAX_MESSAGE)) return 0;
    if (b::buffer_get_size(buffer) < size) b::buffer_resize(buffer, size);
    if (b::buffer_get_size(buffer) < size) return 0;
    Value address = b::buffer_get_address(buffer);
    return b::steam_net_packet_get_data_raw(address);
}

// Sends the first size bytes of the buffer, wherever its position stands. A size outside the
// buffer sends nothing: the extension would read past its end.
TSL_SCRIPT(steam_net_packet_send) {
    Value id = args[0];
    Value buffer = args[1];
    Value size = args[2];
    Value address = b::buffer_get_address(buffer);
    b::steam_net_packet_set_type(args[3]);
    if (size < 0 || size > b::buffer_get_size(buffer)) return 0;
    Value high = s::steam_id_get_high(id);
    Value low = s::steam_id_get_low(id);
    return b::steam_net_packet_send_raw(high, low, address, size);
}

TSL_SCRIPT(steam_lobby_join_id) {
    Value high = s::steam_id_get_high(args[0]);
    Value low = s::steam_id_get_low(args[0]);
    return b::steam_lobby_join_id_raw(high, low);
}

TSL_SCRIPT(steam_lobby_get_owner_id) {
    Value high = b::steam_lobby_get_owner_id_high();
    Value low = b::steam_lobby_get_owner_id_low();
    return IdFromHalves(high, low);
}

TSL_SCRIPT(steam_lobby_get_member_id) {
    Value high = b::steam_lobby_get_member_id_high(args[0]);
    Value low = b::steam_lobby_get_member_id_low(args[0]);
    return IdFromHalves(high, low);
}

TSL_SCRIPT(steam_lobby_list_get_lobby_id) {
    Value high = b::steam_lobby_list_get_lobby_id_high(args[0]);
    Value low = b::steam_lobby_list_get_lobby_id_low(args[0]);
    return IdFromHalves(high, low);
}

// The extension names no owner of a listed lobby: this gives the entry's lobby id, from the same
// halves steam_lobby_list_get_lobby_id asks for. Nothing in the game calls it.
TSL_SCRIPT(steam_lobby_list_get_lobby_owner_id) {
    Value high = b::steam_lobby_list_get_lobby_id_high(args[0]);
    Value low = b::steam_lobby_list_get_lobby_id_low(args[0]);
    return IdFromHalves(high, low);
}

// The extension's member halves of a listed lobby take the list index alone, so the member index
// (the second argument) chooses nothing. Nothing in the game calls it.
TSL_SCRIPT(steam_lobby_list_get_lobby_member_id) {
    Value high = b::steam_lobby_list_get_lobby_member_id_high(args[0]);
    Value low = b::steam_lobby_list_get_lobby_member_id_low(args[0]);
    return IdFromHalves(high, low);
}

TSL_SCRIPT(steam_net_is_available) { return b::steam_tsl_is_available(); }

// Nothing in the game calls it: the extension does its periodic work when a script asks.
TSL_SCRIPT(steam_net_update) { return b::steam_tsl_update(); }

// The one buffer through which the extension hands back arrays: made on the first request, grown
// when a request needs more, never shrunk, and rewound for every request. A size the buffer
// builtins refuse leaves -1 behind, so the next request tries to make it again.
TSL_SCRIPT(steam_tsl_prepare_buffer) {
    Value size = args[0];
    Value buffer = global[g::g_steam_net_buffer];
    if (buffer < 0) {
        buffer = b::buffer_create(size, k::buffer_grow, 1);
        global[g::g_steam_net_buffer] = buffer;
    } else if (b::buffer_get_size(buffer) < size) {
        b::buffer_resize(buffer, size);
    }
    b::buffer_seek(buffer, k::buffer_seek_start, 0);
    return buffer;
}
