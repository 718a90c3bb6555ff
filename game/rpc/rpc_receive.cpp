// The receiving side of a session: every packet a transport hands over is checked whole against
// its kind's layout before anything acts on it, then answered, timed, relayed or run. A peer is
// outside input: a packet that does not fit its layout, or a call that names a script no peer may
// run, drops the link it came on.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <string>

#include "data/buffer.h"
#include "game_link.h"
#include "rpc/rpc_values.h"
#include "script/code.h"

using namespace tsl;

namespace {

constexpr int kMaxArguments = 32;

int32_t S32At(const uint8_t* p) {
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

// Walks the fields of one received packet without reading past its end.
struct Cursor {
    const Value& buffer;
    const uint8_t* d;
    int32_t p;
    int32_t end;
    std::string why;

    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char text[160];
        va_list ap;
        va_start(ap, format);
        vsnprintf(text, sizeof text, format, ap);
        va_end(ap);
        why = text;
        return false;
    }
    bool Need(int32_t n, const char* field) {
        if ((int64_t)p + n <= end) return true;
        return Fail("%s past the end at byte %d", field, p);
    }
    bool U8(const char* field) {
        if (!Need(1, field)) return false;
        ++p;
        return true;
    }
    bool S32(const char* field, int32_t* out = nullptr) {
        if (!Need(4, field)) return false;
        if (out) *out = S32At(d + p);
        p += 4;
        return true;
    }
    bool Str(const char* field) {
        const void* zero = p < end ? memchr(d + p, 0, (size_t)(end - p)) : nullptr;
        if (!zero) return Fail("%s not ended inside the packet", field);
        p = (int32_t)((const uint8_t*)zero - d) + 1;
        return true;
    }

    // A call payload that must fill the rest of the packet, for a body a peer may run, with at
    // most 32 arguments that hold no map, list or buffer.
    bool Payload() {
        int32_t length = 0;
        if (!S32("call length", &length)) return false;
        if (length != end - p) return Fail("call length %d with %d bytes after it", length, end - p);
        Value type = global[g::g_rpc_script_buffer_type];
        const int width = Buffer_SizeOfType(type.Int());
        if (width <= 0) return Fail("body index type %d", type.Int());
        if (!Need(width, "body index")) return false;
        Value body = b::buffer_peek(buffer, p, type);
        p += width;
        const double index = body.Real();
        if (!(index >= 0 && index <= INT32_MAX) || !Game_IsCallBody((int32_t)index))
            return Fail("script %s is not a call body", Value(rpc::Text(body)).Text());
        int32_t count = 0;
        if (!S32("argument count", &count)) return false;
        if (count < 0 || count > kMaxArguments) return Fail("%d arguments", count);
        for (int32_t i = 0; i < count; ++i) {
            rpc::ValueCheck check = rpc::CheckValue(d, end, p);
            if (!check.ok) return Fail("argument %d: %s at byte %d", i, check.reason, check.badAt);
            if (check.handles) return Fail("argument %d holds a map, list or buffer", i);
            p = check.end;
        }
        // What follows the arguments belongs to the write hook, which this game does not set.
        return true;
    }
};

// Checks the packet of `kind` (its byte already passed) as the side that receives it handles it:
// kinds this side ignores need nothing beyond their kind byte.
bool CheckPacket(Cursor& c, int kind, bool server) {
    switch (kind) {
    case 64:
        return c.Str("version") && c.Str("name");
    case 65:
        if (server) return true;
        {
            int32_t n = 0;
            if (!c.S32("user count", &n)) return false;
            // Each entry takes at least 5 bytes (uid and an empty name), then the joiner's uid.
            const int64_t room = (int64_t)c.end - c.p - 4;
            if (n < 0 || (int64_t)n * 5 > room) return c.Fail("user count %d in %d bytes", n, c.end - c.p);
            for (int32_t i = 0; i < n; ++i)
                if (!c.S32("uid") || !c.Str("user name")) return false;
            return c.S32("your uid");
        }
    case 66:
    case 67:
        if (kind == 66 && server) return true;
        return c.U8("status");
    case 68:
        return server || (c.S32("uid") && c.Str("name"));
    case 69:
        return server || c.S32("uid");
    case 48:
        return c.S32("ping value");
    case 80:
        return c.Payload();
    case 82:
        return !server || (c.S32("target uid") && c.Payload());
    case 83:
        return server || (c.S32("origin uid") && c.Payload());
    default:
        return true;
    }
}

Value SendBuffer() { return global[g::g_rpc_net_send_buffer]; }

void Answer(const Value& remote) {
    Value buffer = SendBuffer();
    Value adapter = global[g::g_rpc_net_adapter];
    CallScriptIndex(adapter[3], remote, buffer, b::buffer_tell(buffer));
}

void StartAnswer(int kind) {
    Value buffer = SendBuffer();
    b::buffer_seek(buffer, 0, 0);
    b::buffer_write(buffer, 1, kind);
}

// The server drops a client that broke the rules: its departure as kicked, then the drop, which
// tells it and the others.
void DropClient(const Value& link) {
    Value uid = link[5];
    if (is_undefined(b::ds_map_find_value(global[g::g_rpc_user_link_map], uid))) return;
    CallScriptIndex(global[g::g_rpc_net_on_departure], uid, 7);
    s::rpc_user_drop(uid);
}

// A client whose server broke the rules leaves the session.
void LeaveServer() {
    CallScriptIndex(global[g::g_rpc_net_on_disconnect], 6);
    s::rpc_net_reset();
}

// Runs a received call with runtime errors caught: a peer's arguments must not end the game. A
// body that raised is logged; the server drops the client that sent it (a client keeps its server,
// which may only be relaying).
template <class Run>
void RunCaught(const Value& body, const Value& sender, const Value& link, bool server, Run run) {
    const bool savedCatch = Error_CatchMode, savedRaised = Error_Raised;
    Error_CatchMode = true;
    Error_Raised = false;
    run();
    const bool raised = Error_Raised;
    std::string message = raised ? Error_CaughtMessage() : "";
    Error_CatchMode = savedCatch;
    Error_Raised = savedRaised;
    if (!raised) return;
    rpc::Log(3, Value("call body ") + rpc::Text(body) + Value(" from ") + rpc::Text(sender) + Value(" failed: ") +
                    Value(message.c_str()));
    if (server && !is_undefined(link) && Value(global[g::g_rpc_net_is_active]) && Value(global[g::g_rpc_net_is_server]))
        DropClient(link);
}

Value BodyAt(const Value& buffer, const Value& payloadAt) {
    return b::buffer_peek(buffer, payloadAt + Value(4), global[g::g_rpc_script_buffer_type]);
}

// Reads and runs the call payload at the buffer's position as sent by `sender`.
void RunCall(const Value& buffer, const Value& sender, const Value& link, bool server) {
    Value body = BodyAt(buffer, b::buffer_tell(buffer));
    RunCaught(body, sender, link, server, [&] { s::rpc_impl_packet_read_call(buffer, sender); });
}

void Hello(const Value& remote, const Value& buffer) {
    Value version = b::buffer_read(buffer, 11);
    if (version != global[g::g_rpc_net_version]) {
        rpc::Log(2, Value("Version mismatch (in=`") + version + Value("`, our=`") + global[g::g_rpc_net_version] +
                        Value(")"));
        StartAnswer(66);
        b::buffer_write(SendBuffer(), 1, 5);
        Answer(remote);
        return;
    }
    if (!Value(global[g::g_rpc_net_allow_join])) {
        rpc::Log(1, "User tried to join but they cannot");
        StartAnswer(66);
        b::buffer_write(SendBuffer(), 1, 8);
        Answer(remote);
        return;
    }
    rpc::Log(1, "New user!");
    Value uid = global[g::g_rpc_net_next_user_id];
    global[g::g_rpc_net_next_user_id] = uid + Value(1);
    Value user = s::rpc_user_create(uid, rpc::NameInSession(b::buffer_read(buffer, 11)));
    Shared(user)[2] = remote;
    b::ds_list_add(global[g::g_rpc_user_list], user);
    b::ds_map_set(global[g::g_rpc_user_map], uid, user);
    s::rpc_impl_packet_write_hello_yes(SendBuffer(), uid);
    Answer(remote);
    Value link = s::rpc_link_create(remote);
    b::ds_list_add(global[g::g_rpc_link_list], link);
    b::ds_map_set(global[g::g_rpc_link_map], remote, link);
    b::ds_map_set(global[g::g_rpc_user_link_map], uid, link);
    Shared(link)[5] = uid;
    Value name = user[1];
    CallScriptIndex(global[g::g_rpc_net_on_arrival], uid, name);
    StartAnswer(68);
    b::buffer_write(SendBuffer(), 6, uid);
    b::buffer_write(SendBuffer(), 11, name);
    s::rpc_link_send_to_all_but(SendBuffer(), link);
}

void Ping(const Value& link, const Value& buffer, bool server) {
    if (!server) global[g::g_rpc_net_max_reroute_delay] = b::buffer_read(buffer, 6);
    Value elapsed = global[g::current_time] - Value(link[2]);
    const int64_t sample = elapsed.Int64() >> 1;
    Value samples = link[3];
    // The samples array is the link's own: every write lands in it, not in a copy.
    if (Value(link[4]) < 0) {
        for (int i = 6; i >= 0; --i) b::array_set(samples, i, (double)sample);
    } else {
        for (int i = 6; i >= 1; --i) b::array_set(samples, i, samples[i - 1]);
        b::array_set(samples, 0, (double)sample);
    }
    double sorted[7];
    for (int i = 0; i < 7; ++i) sorted[i] = Value(samples[i]).Real();
    std::sort(sorted, sorted + 7);
    Shared(link)[4] = sorted[3];
    Value value = 0;
    if (server) {
        Value links = global[g::g_rpc_link_list];
        for (Value i = b::ds_list_size(links) - Value(1); i >= 0; --i) {
            Value other = b::ds_list_find_value(links, i);
            if (Same(other, link)) continue;
            if (Value(other[4]) > value) value = other[4];
        }
    }
    Shared(link)[2] = global[g::current_time];
    StartAnswer(48);
    b::buffer_write(SendBuffer(), 6, value);
    Answer(link[0]);
}

void Goodbye(const Value& link, const Value& buffer, bool server) {
    Value status = b::buffer_read(buffer, 1);
    if (!server) {
        CallScriptIndex(global[g::g_rpc_net_on_disconnect], status);
        s::rpc_net_reset();
        return;
    }
    rpc::EndLink(link, status.Int());
}

// A client learns that a user left: the departure callback, then the user goes from its tables.
// The status is absent after a drop: the user was kicked.
void UserLeft(const Value& buffer, bool withStatus) {
    Value uid = b::buffer_read(buffer, 6);
    Value status = withStatus ? b::buffer_read(buffer, 1) : Value(7);
    if (is_undefined(b::ds_map_find_value(global[g::g_rpc_user_map], uid))) return;
    CallScriptIndex(global[g::g_rpc_net_on_departure], uid, status);
    Value user = b::ds_map_find_value(global[g::g_rpc_user_map], uid);
    if (is_undefined(user)) return;
    Value users = global[g::g_rpc_user_list];
    Value at = b::ds_list_find_index(users, user);
    if (at >= 0) b::ds_list_delete(users, at);
    b::ds_map_delete(global[g::g_rpc_user_map], uid);
}

void CallPacket(const Value& link, const Value& buffer, bool server) {
    if (!server) {
        RunCall(buffer, link[5], link, false);
        return;
    }
    Value at = b::buffer_tell(buffer);
    Value size = b::buffer_peek(buffer, at, 6) + Value(4);
    Value body = BodyAt(buffer, at);
    Value from = link[5];
    s::rpc_impl_packet_read_call_read(buffer);
    if (b::ds_list_size(global[g::g_rpc_link_list]) > 1) {
        StartAnswer(83);
        b::buffer_write(SendBuffer(), 6, from);
        s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(SendBuffer(), buffer, at, size);
        s::rpc_link_send_to_all_but(SendBuffer(), link);
    }
    RunCaught(body, from, link, true, [&] { s::rpc_impl_packet_read_call_call(from); });
}

void RelayRequest(const Value& link, const Value& buffer) {
    Value target = b::buffer_read(buffer, 6);
    if (target == global[g::g_rpc_net_local_uid]) {
        RunCall(buffer, link[5], link, true);
        return;
    }
    Value to = b::ds_map_find_value(global[g::g_rpc_user_link_map], target);
    if (is_undefined(to)) return;
    Value size = b::buffer_read(buffer, 6);
    StartAnswer(83);
    b::buffer_write(SendBuffer(), 6, link[5]);
    b::buffer_write(SendBuffer(), 6, size);
    s::rpc_std_tsl_io__Buffer_BufferImpl_writeBufferExt(SendBuffer(), buffer, b::buffer_tell(buffer), size);
    Answer(to[0]);
}

}  // namespace

TSL_SCRIPT(rpc_adapter_receive) {
    Value remote = args[0];
    Value buffer = args[1];
    if (!Value(global[g::g_rpc_net_is_active])) return 0;
    IBuffer* in = rpc::BufferAt(buffer);
    if (!in || in->m_Position < 0 || in->m_Position >= in->m_Size) return 0;
    // The packet runs from the buffer's position for the count the transport gave, never past
    // the buffer.
    int64_t end = in->m_Size;
    if (args.Count() > 2 && is_real(args[2])) {
        const double count = Value(args[2]).Real();
        if (count >= 0 && in->m_Position + count < (double)end) end = in->m_Position + (int64_t)count;
    }
    const int kind = in->m_pData[in->m_Position];
    const bool server = Value(global[g::g_rpc_net_is_server]).Real() > 0.5;
    Cursor check{buffer, in->m_pData, in->m_Position + 1, (int32_t)end, {}};

    if (kind == 64) {
        if (!server) {
            rpc::Log(2, "We're not a server, we can't respond to Hello");
            return 0;
        }
        if (b::ds_map_exists(global[g::g_rpc_link_map], remote)) return 0;
        if (!CheckPacket(check, kind, true)) {
            rpc::Log(2, Value("bad packet from ") + rpc::Text(remote) + Value(": ") + Value(check.why.c_str()));
            Value adapter = global[g::g_rpc_net_adapter];
            CallScriptIndex(adapter[4], remote);
            return 0;
        }
        b::buffer_read(buffer, 1);
        Hello(remote, buffer);
        return 0;
    }

    Value link;
    if (server) {
        link = b::ds_map_find_value(global[g::g_rpc_link_map], remote);
    } else {
        if (remote != global[g::g_rpc_net_server_remote]) return 0;
        link = global[g::g_rpc_net_server_link];
    }
    if (is_undefined(link)) {
        // A joiner this server refused says goodbye as it gives up: it was never in the session,
        // and its leaving is nothing to report.
        if (server && kind == 67) return 0;
        rpc::Log(2, rpc::Text(remote) + Value(" is not a known origin, packet id=") + rpc::Text(kind));
        return 0;
    }
    if (!CheckPacket(check, kind, server)) {
        rpc::Log(3, Value("bad packet from ") + rpc::Text(remote) + Value(": ") + Value(check.why.c_str()));
        if (server) DropClient(link);
        else LeaveServer();
        return 0;
    }
    // From here on every field read lies inside the packet.
    b::buffer_read(buffer, 1);
    Shared(link)[1] = global[g::current_time];
    switch (kind) {
    case 65:
        if (server) break;
        global[g::g_rpc_net_is_connecting] = 0;
        global[g::g_rpc_net_hello_next] = 0;
        s::rpc_impl_packet_read_hello_yes(buffer, remote);
        Shared(link)[2] = global[g::current_time];
        StartAnswer(48);
        b::buffer_write(SendBuffer(), 6, 0);
        Answer(remote);
        CallScriptIndex(global[g::g_rpc_net_on_join], 0);
        break;
    case 66:
        if (server) break;
        CallScriptIndex(global[g::g_rpc_net_on_join], b::buffer_read(buffer, 1));
        break;
    case 68: {
        if (server) break;
        Value uid = b::buffer_read(buffer, 6);
        Value user = s::rpc_user_create(uid, b::buffer_read(buffer, 11));
        b::ds_list_add(global[g::g_rpc_user_list], user);
        b::ds_map_set(global[g::g_rpc_user_map], uid, user);
        break;
    }
    case 67:
        Goodbye(link, buffer, server);
        break;
    case 69:
        if (!server) UserLeft(buffer, check.end - check.p >= 1);
        break;
    case 48:
        Ping(link, buffer, server);
        break;
    case 80:
        CallPacket(link, buffer, server);
        break;
    case 83:
        if (server) break;
        {
            Value from = b::buffer_read(buffer, 6);
            RunCall(buffer, from, link, false);
        }
        break;
    case 82:
        if (!server) break;
        RelayRequest(link, buffer);
        break;
    default:
        break;
    }
    return 0;
}
