// The script side of the Steam extension: the extension passes every Steam id as two unsigned
// 32-bit halves, high first, while scripts hold an id as one 64-bit integer value. These wrap the
// extension's packet and lobby functions so that callers pass and receive whole ids.
#include "game_code.h"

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

TSL_SCRIPT(steam_net_packet_get_sender_id) {
    Value high = b::steam_net_packet_get_sender_id_high();
    Value low = b::steam_net_packet_get_sender_id_low();
    return IdFromHalves(high, low);
}

// Copies the current packet to the start of the buffer, which grows to hold it. The extension
// writes the whole packet at the address, so a buffer that could not grow gets nothing.
TSL_SCRIPT(steam_net_packet_get_data) {
    Value buffer = args[0];
    Value size = b::steam_net_packet_get_size();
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

TSL_SCRIPT(steam_net_is_available) { return b::steam_tsl_is_available(); }
