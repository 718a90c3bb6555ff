// A stand-in for the Steam extension's native library, built for the tests only and placed beside
// a test's copy of the data file. Packets the game sends are recorded with their Steam id and
// type; packets from other peers are queued by the test, which plays those peers; lobby, session,
// start and controller requests are noted as text (ids by their two halves, high first, where the
// call takes halves), and the data set on the lobby is kept. The test reaches the same loaded copy
// through the stand_in_* functions, and sets the answers to the start, the version, the controller
// queries, the id getters and the public lobby list there.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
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
// A size the current packet reports in place of its byte count, as a faulty sender's would.
bool g_sizeSet = false;
double g_size = 0;
std::vector<Packet> g_sent;
int g_type = 0;
uint64_t g_owner = 0;
std::string g_calls;

// The answers of the start and the version, and the controller queries.
double g_available = 1;
double g_start = 1;
double g_version = 100;
double g_maxCount = 16;
double g_maxOrigins = 8;
std::vector<int32_t> g_controllers;
std::vector<int32_t> g_origins;

// The lobby data the game sets on its lobby, the public lobby list (each lobby's data by key)
// and whether a list request is still loading.
std::map<std::string, std::string> g_lobbyData;
std::vector<std::map<std::string, std::string>> g_lobbyList;
double g_listLoading = 0;
// The text a text getter answered last: the caller copies it before the next call.
std::string g_answer;

// Ids the getters answer, by what they name ("member", "lobby", "lobby_member") and index; 0 for
// one never set.
std::map<std::pair<std::string, int64_t>, uint64_t> g_ids;

uint64_t IdOf(const char* what, double index) {
    auto it = g_ids.find({what, (int64_t)index});
    return it == g_ids.end() ? 0 : it->second;
}
double High(uint64_t id) { return (double)(id >> 32); }
double Low(uint64_t id) { return (double)(id & 0xFFFFFFFFu); }

uint64_t Id(double high, double low) { return ((uint64_t)high << 32) | (uint32_t)(uint64_t)low; }

void Note(const char* format, unsigned long long a = 0, unsigned long long b = 0) {
    char line[96];
    snprintf(line, sizeof line, format, a, b);
    if (!g_calls.empty()) g_calls += "; ";
    g_calls += line;
}

void NoteText(const std::string& line) {
    if (!g_calls.empty()) g_calls += "; ";
    g_calls += line;
}

// The 64-bit integer a text holds in decimal (an optional minus, then digits, nothing after);
// 0 for any other text, the empty text included.
uint64_t FromText(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    return *end ? 0 : (uint64_t)value;
}

// Writes entries as 32-bit integers at the address, at most `most` of them; returns how many.
double WriteEntries(const char* address, const std::vector<int32_t>& entries, double most) {
    size_t n = entries.size();
    if (most >= 0 && (double)n > most) n = (size_t)most;
    if (address && n) memcpy((void*)address, entries.data(), n * sizeof(int32_t));
    return (double)n;
}

}  // namespace

EXPORT double steam_tsl_is_available() { return g_available; }

EXPORT double steam_tsl_init_cpp(double appId) {
    NoteText("init " + std::to_string((long long)appId));
    return g_start;
}
EXPORT double steam_tsl_get_version() { return g_version; }
EXPORT double steam_tsl_update() {
    Note("update");
    return 1;
}

// Each notes the text it was given ("(none)" for a missing one), so a test sees what was converted.
EXPORT double int64_from_string_high(const char* text) {
    NoteText(text ? "high \"" + std::string(text) + "\"" : "high (none)");
    return High(FromText(text));
}
EXPORT double int64_from_string_low(const char* text) {
    NoteText(text ? "low \"" + std::string(text) + "\"" : "low (none)");
    return Low(FromText(text));
}

EXPORT double steam_net_packet_receive() {
    if (g_inbox.empty()) return 0;
    g_current = g_inbox.front();
    g_inbox.pop_front();
    g_sizeSet = false;
    return 1;
}

EXPORT double steam_net_packet_get_size() { return g_sizeSet ? g_size : (double)g_current.bytes.size(); }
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
EXPORT double steam_lobby_get_member_id_high(double i) { return High(IdOf("member", i)); }
EXPORT double steam_lobby_get_member_id_low(double i) { return Low(IdOf("member", i)); }
EXPORT double steam_lobby_list_get_lobby_id_high(double i) { return High(IdOf("lobby", i)); }
EXPORT double steam_lobby_list_get_lobby_id_low(double i) { return Low(IdOf("lobby", i)); }
EXPORT double steam_lobby_list_get_lobby_member_id_high(double i) { return High(IdOf("lobby_member", i)); }
EXPORT double steam_lobby_list_get_lobby_member_id_low(double i) { return Low(IdOf("lobby_member", i)); }

EXPORT double steam_lobby_list_request() {
    Note("list_request");
    return 1;
}
EXPORT double steam_lobby_list_is_loading() { return g_listLoading; }
EXPORT double steam_lobby_list_get_count() { return (double)g_lobbyList.size(); }
// An index outside the list, or a key the lobby lacks, answers the empty text.
EXPORT const char* steam_lobby_list_get_data(double index, const char* key) {
    g_answer.clear();
    if (index >= 0 && index < (double)g_lobbyList.size() && key) {
        const auto& data = g_lobbyList[(size_t)index];
        auto it = data.find(key);
        if (it != data.end()) g_answer = it->second;
    }
    return g_answer.c_str();
}
EXPORT double steam_lobby_list_join(double index) {
    Note("list_join %llu", (unsigned long long)index);
    return 1;
}
EXPORT const char* steam_lobby_get_data(const char* key) {
    auto it = key ? g_lobbyData.find(key) : g_lobbyData.end();
    g_answer = it == g_lobbyData.end() ? "" : it->second;
    return g_answer.c_str();
}
// Kept, not noted: the lobby page sets its data at every evaluation. A value that came as no text
// is kept as "(none)".
EXPORT double steam_lobby_set_data(const char* key, const char* value) {
    if (key) g_lobbyData[key] = value ? value : "(none)";
    return 1;
}

EXPORT double steam_net_accept_p2p_session_raw(double high, double low) {
    Note("accept %llu %llu", (unsigned long long)high, (unsigned long long)low);
    return 1;
}
EXPORT double steam_net_close_p2p_session_raw(double high, double low) {
    Note("close %llu %llu", (unsigned long long)high, (unsigned long long)low);
    return 1;
}

EXPORT double steam_controller_get_max_count_raw() {
    Note("max_count");
    return g_maxCount;
}
EXPORT double steam_controller_get_max_origins_raw() {
    Note("max_origins");
    return g_maxOrigins;
}
EXPORT double steam_controller_get_ids_raw(const char* address) {
    return WriteEntries(address, g_controllers, g_maxCount);
}
EXPORT double steam_controller_get_digital_origins_raw(double controller, double set, double action,
                                                       const char* address) {
    NoteText("digital_origins " + std::to_string((long long)controller) + " " + std::to_string((long long)set) +
             " " + std::to_string((long long)action));
    return WriteEntries(address, g_origins, g_maxOrigins);
}
EXPORT double steam_controller_get_analog_origins_raw(double controller, double set, double action,
                                                      const char* address) {
    NoteText("analog_origins " + std::to_string((long long)controller) + " " + std::to_string((long long)set) +
             " " + std::to_string((long long)action));
    return WriteEntries(address, g_origins, g_maxOrigins);
}
// Each field of an action's analog data tells which one it is: controller, action and selector
// in its digits.
EXPORT double steam_controller_get_analog_data(double controller, double action, double selector) {
    return controller * 100 + action * 10 + selector;
}

// ---- The test's side ----

EXPORT void stand_in_deliver(uint64_t from, const uint8_t* bytes, size_t size) {
    Packet p;
    p.peer = from;
    p.bytes.assign(bytes, bytes + size);
    g_inbox.push_back(p);
}

// The size the current packet reports until the next receive; its bytes stay as delivered.
EXPORT void stand_in_set_reported_size(double size) {
    g_sizeSet = true;
    g_size = size;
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

// "member", "lobby" or "lobby_member": the id the getters of that kind answer for an index.
EXPORT void stand_in_set_id(const char* what, int64_t index, uint64_t id) { g_ids[{what, index}] = id; }

// The public lobby list's lobby at `index` (the list grows to hold it) gets `value` under `key`.
EXPORT void stand_in_set_listed_lobby(size_t index, const char* key, const char* value) {
    if (g_lobbyList.size() <= index) g_lobbyList.resize(index + 1);
    g_lobbyList[index][key] = value;
}

// The data the game set on its lobby under `key` ("" for none).
EXPORT const char* stand_in_lobby_data(const char* key) {
    auto it = g_lobbyData.find(key);
    return it == g_lobbyData.end() ? "" : it->second.c_str();
}

// "available", "start", "version", "max_count", "max_origins" or "list_loading": what that query
// answers.
EXPORT void stand_in_set_answer(const char* what, double value) {
    const std::string name = what;
    if (name == "available") g_available = value;
    else if (name == "start") g_start = value;
    else if (name == "version") g_version = value;
    else if (name == "max_count") g_maxCount = value;
    else if (name == "max_origins") g_maxOrigins = value;
    else if (name == "list_loading") g_listLoading = value;
}

EXPORT void stand_in_set_controllers(const int32_t* ids, size_t n) { g_controllers.assign(ids, ids + n); }
EXPORT void stand_in_set_origins(const int32_t* origins, size_t n) { g_origins.assign(origins, origins + n); }
