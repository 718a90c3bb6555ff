// The network_* builtins: argument checks and the socket table's entries, over qxSocket and
// qxServer.
#include <cstdio>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "net/net_private.h"
#include "script/builtin_table.h"

namespace {
// A full server fits the slot list in qx_server.cpp: 1014 clients plus the listener in slot 0 take
// 1015 of its 1024 slots. Raising this past 1023 would make AddClient run out before maxClients is
// reached.
constexpr int kMaxClientsLimit = 1014;

// The first size bytes of a buffer's data. False for an index with no buffer or a negative
// size; a size past the buffer's end is cut to it, so a send never reads outside the buffer.
bool BufferBytes(int index, int size, const uint8_t** bytes, size_t* n) {
    // On success bytes points into the buffer's own memory, not at a copy, so callers send at once
    // and keep nothing. A size of 100 on a 64-byte buffer gives n = 64. On false neither output is
    // set, which is why callers test the result before using them.
    IBuffer* b = Buffer_Get(index);
    if (!b || size < 0) return false;
    *bytes = b->m_pData;
    *n = (size_t)(size < b->m_Size ? size : b->m_Size);
    return true;
}

// Creates the socket of a new entry.
int CreateSocket(int type, bool bindPort, int port) {
    // Refused before an entry is taken, so there is nothing to undo.
    if (type == SOCKET_TYPE_BLUETOOTH) {
        Net_Error("Error: Bluetooth not yet implemented");
        return -1;
    }
    SocketLock lock;
    int id = SocketTable_Alloc();
    if (id < 0) {
        Net_Error("Cannot allocate any more sockets");
        return -1;
    }
    // The socket is put in its entry before it is opened or bound, so a failed bind can be undone
    // by Network_DestroySocket with the id alone.
    qxSocket* s = new qxSocket(type);
    s->id = id;
    s->AllocReceiveBuffer(65536);
    g_SocketTable[id].socket = s;
    // A stream socket without a port gets no OS socket here. If opening fails when no port was
    // asked for, the id is still returned; only the bindPort path tests fd.
    if (Socket_IsDatagramType(type) || bindPort) s->CreateOSSocket();
    // The fd test comes first, so Bind never runs without a handle. Type 3 skips the bind and
    // keeps its entry, whatever the port argument was.
    if (bindPort && type != 3 && (s->fd < 0 || s->Bind(port) != 0)) {
        Network_DestroySocket(id);
        return -1;
    }
    return id;
}

// Returns the new table index, or -1 after any failure. The limits are tested before the lock and
// the allocation, so a bad argument leaves the table as it was.
int CreateServer(int type, int port, int maximum, bool raw) {
    if (maximum > kMaxClientsLimit) {
        char text[128];
        snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                 kMaxClientsLimit);
        Net_Error(text);
        return -1;
    }
    if (maximum < 1) {
        Net_Error("Maximum number of clients for server cannot be less than 1");
        return -1;
    }
    if (type == SOCKET_TYPE_BLUETOOTH) {
        Net_Error("Error: Bluetooth not yet implemented");
        return -1;
    }
    SocketLock lock;
    int id = SocketTable_Alloc();
    if (id < 0) {
        Net_Error("Cannot allocate anymore sockets");
        return -1;
    }
    qxServer* server = new qxServer();
    server->raw = raw;
    // The server is not in its entry yet, so a failed Create is undone by hand: delete the object,
    // then clear the entry that SocketTable_Alloc handed out. Leaving out the second step would
    // lose that index.
    if (server->Create(type, port, maximum) != 0) {
        delete server;
        g_SocketTable[id] = SocketEntry{0, 0, nullptr, nullptr};
        return -1;
    }
    // SetId has to follow Create, because it also passes the id to the listener, which Create
    // makes.
    server->SetId(id);
    g_SocketTable[id].server = server;
    return id;
}

// The socket of a connect builtin's first argument, after the argument checks.
qxSocket* ConnectTarget(BuiltinArgs& a) {
    // The count is tested before any argument is read. Callers already hold the lock, and must
    // keep it while they use the returned pointer.
    if (a.argc != 3) {
        Net_Error("Illegal argument count");
        return nullptr;
    }
    int id = a.Int(0);
    // The range test must come first, since the later tests index the table with id. An entry that
    // holds only a server has no socket here and is refused.
    if (id < 0 || id >= SOCKET_TABLE_SIZE || !g_SocketTable[id].inUse || !g_SocketTable[id].socket) {
        Net_Error("Illegal socket index");
        return nullptr;
    }
    return g_SocketTable[id].socket;
}

// Even a raw WebSocket connect goes through ConnectWithHandshake, but with false as the last
// argument where network_connect passes true. Other types connect directly.
int ConnectRaw(qxSocket* s, const char* host, int port) {
    if (s->type == SOCKET_TYPE_WEBSOCKET) return s->ConnectWithHandshake(host, port, false);
    return s->Connect(host, port);
}

// A finished connect tells the script at once; one still in progress (non-blocking connect)
// tells it when it ends, so the script hears once.
void ConnectedAsync(BuiltinArgs& a, qxSocket* s, int result) {
    // A connect that fails at once is reported only by the -1 result; no event is posted for it
    // here.
    if (result < 0) {
        a.SetReal(-1);
        return;
    }
    if (!s->connecting && !s->handshaking) Network_PostConnectResult(s, true);
    a.SetReal(s->id);
}

void F_CreateSocket(BuiltinArgs& a) { a.SetReal(CreateSocket(a.Int(0), false, 0)); }
void F_CreateSocketExt(BuiltinArgs& a) { a.SetReal(CreateSocket(a.Int(0), true, a.Int(1))); }
void F_CreateServer(BuiltinArgs& a) { a.SetReal(CreateServer(a.Int(0), a.Int(1), a.Int(2), false)); }
void F_CreateServerRaw(BuiltinArgs& a) { a.SetReal(CreateServer(a.Int(0), a.Int(1), a.Int(2), true)); }

// A bad argument count or index gives 0 here and in F_ConnectRaw, while the two async builtins
// give -1.
void F_Connect(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = ConnectTarget(a);
    a.SetReal(s ? s->ConnectWithHandshake(a.Str(1), a.Int(2), true) : 0);
}

void F_ConnectRaw(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = ConnectTarget(a);
    a.SetReal(s ? ConnectRaw(s, a.Str(1), a.Int(2)) : 0);
}

void F_ConnectAsync(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = ConnectTarget(a);
    if (!s) {
        a.SetReal(-1);
        return;
    }
    ConnectedAsync(a, s, s->ConnectWithHandshake(a.Str(1), a.Int(2), true));
}

void F_ConnectRawAsync(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = ConnectTarget(a);
    if (!s) {
        a.SetReal(-1);
        return;
    }
    ConnectedAsync(a, s, ConnectRaw(s, a.Str(1), a.Int(2)));
}

// The result is -1 when there is no socket, no buffer or a negative size; otherwise it is whatever
// the send call returns. The lock is held from lookup to send, so the socket cannot be freed in
// between by code that takes the lock.
void F_SendPacket(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = Network_EntrySocket(a.Int(0));
    const uint8_t* bytes;
    size_t n;
    if (!s || !BufferBytes(a.Int(1), a.Int(2), &bytes, &n)) {
        a.SetReal(-1);
        return;
    }
    a.SetReal(s->type == SOCKET_TYPE_WEBSOCKET ? s->SendWebSocketFrame(bytes, n, true) : s->SendPacket(bytes, n));
}

// Differs from F_SendPacket only in the last step: Send in place of SendPacket, or a frame sent
// with false in place of true.
void F_SendRaw(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = Network_EntrySocket(a.Int(0));
    const uint8_t* bytes;
    size_t n;
    if (!s || !BufferBytes(a.Int(1), a.Int(2), &bytes, &n)) {
        a.SetReal(-1);
        return;
    }
    a.SetReal(s->type == SOCKET_TYPE_WEBSOCKET ? s->SendWebSocketFrame(bytes, n, false) : s->Send(bytes, n));
}

void F_SendBroadcast(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = Network_EntrySocket(a.Int(0));
    if (!s) {
        a.SetReal(-1);
        return;
    }
    const uint8_t* bytes;
    size_t n;
    if (!BufferBytes(a.Int(2), a.Int(3), &bytes, &n)) {
        Net_Error("Illegal Buffer ID");
        a.SetReal(-1);
        return;
    }
    int r = s->Broadcast(a.Int(1), bytes, n);
    // Broadcast reports success as 0, which becomes the byte count sent: 64 bytes give 64. Other
    // results pass through unchanged.
    a.SetReal(r == 0 ? (double)n : r);
}

void F_SendUdp(BuiltinArgs& a) {
    SocketLock lock;
    int id = a.Int(0);
    qxSocket* s = Network_EntrySocket(id);
    const uint8_t* bytes;
    size_t n;
    if (!s || !BufferBytes(a.Int(3), a.Int(4), &bytes, &n)) {
        a.SetReal(-1);
        return;
    }
    // relyOn is switched by options 2 and 3 of network_set_config. With it on, the datagram goes
    // through RELY_SendData, which takes the table index and not the socket.
    if (s->relyOn) a.SetReal(RELY_SendData(id, a.Str(1), a.Int(2), bytes, n));
    else a.SetReal(s->SendDatagram(a.Str(1), a.Int(2), bytes, n, true));
}

// Always sends a plain datagram: relyOn is not looked at, and the last argument is false where
// F_SendUdp passes true.
void F_SendUdpRaw(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = Network_EntrySocket(a.Int(0));
    const uint8_t* bytes;
    size_t n;
    if (!s || !BufferBytes(a.Int(3), a.Int(4), &bytes, &n)) {
        a.SetReal(-1);
        return;
    }
    a.SetReal(s->SendDatagram(a.Str(1), a.Int(2), bytes, n, false));
}

void F_Resolve(BuiltinArgs& a) {
    char text[16];
    bool found;
    {
        // The lock covers only the lookup; text is local, so the result can be set after it is
        // released.
        SocketLock lock;
        found = Network_ResolveToText(a.Str(0), text);
    }
    a.SetString(found ? text : "");
}

void F_Destroy(BuiltinArgs& a) {
    int id = a.Int(0);
    if (id >= SOCKET_TABLE_SIZE) {
        Net_Log("FreeSocket: Specified socket %d invalid\n", id);
        return;
    }
    Network_DestroySocket(id);
}

void F_SetTimeout(BuiltinArgs& a) {
    SocketLock lock;
    qxSocket* s = Network_EntrySocket(a.Int(0));
    a.SetReal(s ? s->SetTimeouts(a.Int(1), a.Int(2)) : -1);
}

// The meaning of value depends on the option: a plain setting for 0 and 1, a table index for 2 to
// 4. Options 2 to 4 with an index that has no socket change nothing and still return 0; only an
// unknown option or a failed SetLinger gives -1.
void F_SetConfig(BuiltinArgs& a) {
    SocketLock lock;
    int option = a.Int(0), value = a.Int(1);
    // Worked out for every option, but used only where value is an index. The range test guards
    // the table access.
    bool valid = value >= 0 && value < SOCKET_TABLE_SIZE && g_SocketTable[value].inUse;
    qxSocket* own = valid ? g_SocketTable[value].socket : nullptr;
    switch (option) {
    case 0: Network_SetConnectTimeout(value); break;
    case 1: Network_SetNonBlockingConnect(value != 0); break;
    case 2: if (own) own->relyOn = true; break;
    case 3: if (own) own->relyOn = false; break;
    case 4: {
        qxSocket* s = valid ? Network_EntrySocket(value) : nullptr;
        if (s && s->SetLinger() != 0) {
            a.SetReal(-1);
            return;
        }
        break;
    }
    default:
        Net_Error("network_set_config : unknown parameter");
        a.SetReal(-1);
        return;
    }
    a.SetReal(0);
}

// Each row gives the script name, the argument count, one type letter per argument and the
// handler. The connect rows start their types with '|', and their handlers check argc themselves
// in ConnectTarget.
const BuiltinRow kNetworkRows[] = {
    BUILTIN_ROW("network_create_socket", 1, "i", F_CreateSocket),
    BUILTIN_ROW("network_create_socket_ext", 2, "ii", F_CreateSocketExt),
    BUILTIN_ROW("network_create_server", 3, "iii", F_CreateServer),
    BUILTIN_ROW("network_create_server_raw", 3, "iii", F_CreateServerRaw),
    BUILTIN_ROW("network_connect", 3, "|isi", F_Connect),
    BUILTIN_ROW("network_connect_raw", 3, "|isi", F_ConnectRaw),
    BUILTIN_ROW("network_connect_async", 3, "|isi", F_ConnectAsync),
    BUILTIN_ROW("network_connect_raw_async", 3, "|isi", F_ConnectRawAsync),
    BUILTIN_ROW("network_send_packet", 3, "iii", F_SendPacket),
    BUILTIN_ROW("network_send_raw", 3, "iii", F_SendRaw),
    BUILTIN_ROW("network_send_broadcast", 4, "iiii", F_SendBroadcast),
    BUILTIN_ROW("network_send_udp", 5, "isiii", F_SendUdp),
    BUILTIN_ROW("network_send_udp_raw", 5, "isiii", F_SendUdpRaw),
    BUILTIN_ROW("network_resolve", 1, "s", F_Resolve),
    BUILTIN_ROW("network_destroy", 1, "i", F_Destroy),
    BUILTIN_ROW("network_set_timeout", 3, "iii", F_SetTimeout),
    BUILTIN_ROW("network_set_config", 2, "ii", F_SetConfig),
};
}  // namespace

void InitNetworkFunctions() {
    {
        SocketLock lock;
        // Sockets are destroyed before the entries are cleared; the other way round the pointers
        // would be lost and the sockets never released.
        for (int id = 0; id < SOCKET_TABLE_SIZE; ++id) Network_DestroySocket(id);
        for (SocketEntry& e : g_SocketTable) e = SocketEntry{0, 0, nullptr, nullptr};
    }
    Builtin_RegisterTable(kNetworkRows);
}
