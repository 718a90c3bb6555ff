// A stand-in for the Steam extension's native library, built for the tests only and placed beside
// a test's copy of the data file. Packets the game sends are recorded with their Steam id and
// type; packets from other peers are queued by the test, which plays those peers; lobby requests
// are noted as text. The test reaches the same loaded copy through the stand_in_* functions.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Packet {
    uint64_t peer = 0;
    int type = 0;
    std::vector<uint8_t> bytes;
};

std::deque<Packet> g_inbox;
Packet g_current;
std::vector<Packet> g_sent;
int g_type = 0;
uint64_t g_owner = 0;
std::string g_calls;

uint64_t Id(double high, double low) { return ((uint64_t)high << 32) | (uint32_t)(uint64_t)low; }

void Note(const char* format, unsigned long long a = 0, unsigned long long b = 0) {
    char line[96];
    snprintf(line, sizeof line, format, a, b);
    if (!g_calls.empty()) g_calls += "; ";
    g_calls += line;
}

}  // namespace

EXPORT double steam_tsl_is_available() { return 1; }

EXPORT double steam_net_packet_receive() {
    if (g_inbox.empty()) return 0;
    g_current = g_inbox.front();
    g_inbox.pop_front();
    return 1;
}

EXPORT double steam_net_packet_get_size() { return (double)g_current.bytes.size(); }
EXPORT double steam_net_packet_get_sender_id_high() { return (double)(g_current.peer >> 32); }
EXPORT double steam_net_packet_get_sender_id_low() { return (double)(g_current.peer & 0xFFFFFFFFu); }

EXPORT double steam_net_packet_get_data_raw(const char* address) {
    if (!address) return 0;
    if (!g_current.bytes.empty()) memcpy((void*)address, g_current.bytes.data(), g_current.bytes.size());
    return 1;
}

EXPORT double steam_net_packet_set_type(double type) {
    g_type = (int)type;
    return 1;
}

EXPORT double steam_net_packet_send_raw(double high, double low, const char* address, double size) {
    Packet p;
    p.peer = Id(high, low);
    p.type = g_type;
    if (address && size > 0) p.bytes.assign((const uint8_t*)address, (const uint8_t*)address + (size_t)size);
    g_sent.push_back(p);
    return 1;
}

EXPORT double steam_lobby_create(double type, double members) {
    Note("create %llu %llu", (unsigned long long)type, (unsigned long long)members);
    return 1;
}
EXPORT double steam_lobby_leave() {
    Note("leave");
    return 1;
}
EXPORT double steam_lobby_set_type(double type) {
    Note("set_type %llu", (unsigned long long)type);
    return 1;
}
EXPORT double steam_lobby_join_id_raw(double high, double low) {
    Note("join_id %llu", (unsigned long long)Id(high, low));
    return 1;
}
EXPORT double steam_lobby_get_owner_id_high() { return (double)(g_owner >> 32); }
EXPORT double steam_lobby_get_owner_id_low() { return (double)(g_owner & 0xFFFFFFFFu); }

// ---- The test's side ----

EXPORT void stand_in_deliver(uint64_t from, const uint8_t* bytes, size_t size) {
    Packet p;
    p.peer = from;
    p.bytes.assign(bytes, bytes + size);
    g_inbox.push_back(p);
}

EXPORT size_t stand_in_sent_count() { return g_sent.size(); }

// The i-th packet sent: its Steam id, its send type and its bytes.
EXPORT const uint8_t* stand_in_sent(size_t i, uint64_t* to, int* type, size_t* size) {
    const Packet& p = g_sent[i];
    *to = p.peer;
    *type = p.type;
    *size = p.bytes.size();
    return p.bytes.data();
}

EXPORT void stand_in_clear() {
    g_sent.clear();
    g_calls.clear();
}

EXPORT const char* stand_in_calls() { return g_calls.c_str(); }

EXPORT void stand_in_set_owner(uint64_t id) { g_owner = id; }
