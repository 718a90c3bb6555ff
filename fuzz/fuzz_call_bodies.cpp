// Remote-call bodies run on whatever a peer sends: the first byte picks a body of call_bodies.def,
// the rest is read as arguments in the remote-call encoding (as many whole values, without maps,
// lists or buffers, as lie at its start, at most 32), and the call goes as a packet through the
// session's receiving side: to a hosted session from its linked client, then to a joined client
// from its server, so the bodies' checks of who sent them take both paths. A body must check its
// arguments and ignore a misfit with a warning: a runtime error inside a body, which the receiving
// side would catch and log, stops the run here, as does a crash. The room holds every pickup, and
// each call is followed by a step and a draw of the game.
//
// Seeds: with FUZZ_CALL_BODIES_SEEDS naming a folder, the start writes a few calls to every body
// there (fuzz/corpus/call_bodies).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/buffer.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "game_link.h"
#include "rpc/rpc_values.h"
#include "script/builtins.h"

using namespace tsl;

namespace {

struct Body {
    const char* name;
    int32_t index;
};

const Body kBodies[] = {
#define CALL_BODY(name) {#name, si::name},
#include "call_bodies.def"
#undef CALL_BODY
};
constexpr size_t kBodyCount = sizeof kBodies / sizeof kBodies[0];
constexpr int kMaxArguments = 32;
constexpr int kPlayRoom = 7;   // rm_empty

bool g_reachedUnwritten = false;

// Every dropped packet and every ignored call logs a line; thousands a second would drown the
// fuzzer's own output. A body that raised is the fault this target looks for.
void Log(RValue&, CInstance*, CInstance*, int argc, RValue* argv) {
    if (argc < 1) return;
    const char* text = argv[0].Kind() == VALUE_STRING ? RValue_GetText(&argv[0]) : nullptr;
    // A script not written yet is no fault of the body that reaches it.
    if (text && strstr(text, " failed: not implemented: ")) {
        g_reachedUnwritten = true;
        return;
    }
    if (text && strncmp(text, "[RPC:Error] call body ", 22) == 0 && strstr(text, " failed: ")) {
        fprintf(stderr, "%s\n", text);
        abort();
    }
}

void Fail(const char* what) {
    fprintf(stderr, "%s\n", what);
    abort();
}

bool InRoom(int room) {
    Frame frame("fuzz", nullptr, nullptr);
    return Value(global[g::room]) == room;
}

void Hand(const Value& remote, const std::string& bytes) {
    // The packet sits in a buffer of exactly its size, as the TCP transport delivers it.
    Value buffer = b::buffer_create((double)(bytes.size() ? bytes.size() : 1), 0, 1);
    if (!bytes.empty()) memcpy(rpc::BufferAt(buffer)->m_pData, bytes.data(), bytes.size());
    s::rpc_adapter_receive(remote, buffer, (double)bytes.size());
    b::buffer_delete(buffer);
}

void PutS32(std::string& out, int32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back((char)(uint8_t)((uint32_t)v >> (8 * k)));
}

// The call packet (kind 80) of a body and its encoded arguments.
std::string CallPacket(int32_t body, const uint8_t* values, size_t size, int32_t count) {
    std::string payload;
    payload.push_back((char)(uint8_t)(body & 0xFF));   // the body index, a u16
    payload.push_back((char)(uint8_t)(body >> 8));
    PutS32(payload, count);
    payload.append((const char*)values, size);
    std::string packet(1, (char)80);
    PutS32(packet, (int32_t)payload.size());
    return packet + payload;
}

std::string Hello(const char* name) {
    std::string hello = "@";
    hello += Value(global[g::g_rpc_net_version]).Text();
    hello.push_back('\0');
    hello += name;
    hello.push_back('\0');
    return hello;
}

void Run(const std::string& call) {
    // A transport whose every slot does nothing: what goes out is not the question here.
    global[g::g_rpc_net_adapter] = s::rpc_adapter_create();
    s::rpc_net_host(0);
    s::rpc_adapter_server_created(0);
    Hand("L", Hello("L"));
    if (b::ds_list_size(global[g::g_rpc_link_list]) != 1) Fail("the hello made no link");
    Hand("L", call);
    s::rpc_net_reset();
    s::rpc_net_join("h", 1);
    s::rpc_adapter_connected_to_server(0, "S");
    const char welcome[] = "A\x02\0\0\0\x01\0\0\0A\0\x02\0\0\0B\0\x02\0\0\0";
    Hand("S", std::string(welcome, sizeof welcome - 1));
    Hand("S", call);
    s::rpc_net_reset();
}

// A body stopped by a script not written yet may leave a player it made half set up, which later
// inputs would trip over; such players go again, without their destroy event.
std::vector<double> Players() {
    std::vector<double> ids;
    TSL_WITH(o::obj_player) { ids.push_back(Value(target::self[v::id]).Real()); }
    return ids;
}

void DropHalfMadePlayers(const std::vector<double>& before) {
    for (double id : Players())
        if (std::find(before.begin(), before.end(), id) == before.end()) b::instance_destroy(id, false);
}

void RunInScope(const std::string& call) {
    Frame frame("fuzz", nullptr, nullptr);
    const std::vector<double> before = Players();
    g_reachedUnwritten = false;
    struct Tidy {
        const std::vector<double>& before;
        ~Tidy() {
            if (g_reachedUnwritten) DropHalfMadePlayers(before);
        }
    } tidy{before};
    // Received calls run in the network controller's scope, as its networking event runs them.
    if (b::instance_exists(o::obj_net_control.index)) {
        TSL_WITH(o::obj_net_control) {
            Run(call);
            break;
        }
    } else {
        Run(call);
    }
}

bool HasControllers() {
    Frame frame("fuzz", nullptr, nullptr);
    return b::instance_exists(o::obj_control.index) && b::instance_exists(o::obj_net_control.index);
}

// A body that leaves for the menu (the summary's "Main menu") takes the controllers with it; the
// menu room brings them again, and the next input is received in the level room as before.
void BackToTheLevel() {
    if (HasControllers()) return;
    for (int k = 0; k < 30 && !(InRoom(1) && HasControllers()); ++k) FuzzGame_Step(1);
    if (!HasControllers()) Fail("the menu room brought no controllers back");
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::room] = kPlayRoom;
    }
    for (int k = 0; k < 5 && !InRoom(kPlayRoom); ++k) FuzzGame_Step(1);
    if (!InRoom(kPlayRoom)) Fail("the level room was not entered again");
}

// Every pickup a body may name stands in the room when a call arrives, as in a build round with a
// battle's boxes about: each kind is made again once a body has taken it, at a place a new
// player would not start on, and a concrete monkey of player 0 waits beside a platform it may
// smash. The step after the call runs their events on what the body left.
void StockPickups() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return;
    o::obj_control[v::build] = 1;
    struct Kind {
        ObjectId object;
        double x, y;
    };
    const Kind kinds[] = {
        {o::obj_toolbox, 300, 200},         {o::obj_gold_monkey, 500, 200},   {o::obj_ammobox, 700, 200},
        {o::obj_gunammo_box, 900, 200},     {o::obj_laserammo_box, 1100, 200}, {o::obj_fireammo_box, 1300, 200},
        {o::obj_gooammo_box, 1500, 200},    {o::obj_shield_box, 1700, 200},    {o::obj_repair_kit, 1900, 200},
        {o::obj_spawn_specialcrates, 2100, 300}, {o::obj_platform_2x1, 2300, 300},
    };
    double index = 0;
    for (const Kind& k : kinds) {
        if (!b::instance_exists(k.object.index)) {
            Value made = b::instance_create_layer(k.x, k.y, "foreground", k.object.index);
            at(made)[v::index] = index;
        }
        ++index;
    }
    if (!b::instance_exists(o::obj_concrete_monkey.index)) {
        Value monkey = b::instance_create_layer(2500, 300, "foreground", o::obj_concrete_monkey.index);
        at(monkey)[v::builder] = 0;
    }
}

// A step may reach a script not written yet through what a body made; that is no fault of the
// body, as it is not inside one.
bool Allowed(const char* message) { return message && strstr(message, "not implemented: "); }

// The arguments of the seeds, written with the game's own encoder.
std::string Encoded(std::initializer_list<Value> values) {
    Value buffer = b::buffer_create(256, 1, 1);
    for (const Value& v : values) rpc::WriteValue(buffer, v);
    const int n = Value(b::buffer_tell(buffer)).Int();
    std::string bytes((const char*)rpc::BufferAt(buffer)->m_pData, (size_t)n);
    b::buffer_delete(buffer);
    return bytes;
}

void WriteSeeds(const std::string& folder) {
    Frame frame("fuzz", nullptr, nullptr);
    Value six = Value::Array(1, 2, 3, 4, 5, 6);
    const std::pair<const char*, std::string> kinds[] = {
        {"none", Encoded({})},
        {"numbers", Encoded({0, 1, 2, 300, 400, 1, 0.5, 2})},
        {"negative", Encoded({-1, -4, 1e9, -0.5})},
        {"strings", Encoded({"x", "{\"name\":\"a\"}", 1, "2"})},
        {"arrays", Encoded({six, six, Value::Array(1, "a")})},
    };
    for (size_t k = 0; k < kBodyCount; ++k) {
        for (const auto& [kind, bytes] : kinds) {
            std::ofstream out(folder + "/" + kBodies[k].name + "_" + kind, std::ios::binary);
            out.put((char)k);
            out << bytes;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(Allowed);
    Function_TakeOver("show_debug_message", Log);
    // Calls arrive during play: the bodies run in a level room, with its layers, physics world and
    // the game's particle system.
    // The start-up runs on to the first menu room before a level is entered, as in play.
    for (int k = 0; k < 30 && !InRoom(1); ++k) FuzzGame_Step(1);
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::room] = kPlayRoom;
    }
    for (int k = 0; k < 5 && !InRoom(kPlayRoom); ++k) FuzzGame_Step(1);
    if (!InRoom(kPlayRoom)) Fail("the level room was not entered");
    FuzzGame_Step(1);
    for (const Body& body : kBodies)
        if (!Game_IsCallBody(body.index)) {
            fprintf(stderr, "%s is listed but no peer may run it\n", body.name);
            abort();
        }
    if (const char* seeds = getenv("FUZZ_CALL_BODIES_SEEDS")) WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const Body& body = kBodies[data[0] % kBodyCount];
    // The whole values at the start of the rest, as a well-behaved peer would send them.
    const int32_t end = (int32_t)size;
    int32_t p = 1, count = 0;
    while (p < end && count < kMaxArguments) {
        rpc::ValueCheck check = rpc::CheckValue(data, end, p);
        if (!check.ok || check.handles) break;
        p = check.end;
        ++count;
    }
    StockPickups();
    RunInScope(CallPacket(body.index, data + 1, (size_t)(p - 1), count));
    BackToTheLevel();
    FuzzGame_Step(1);
    // The step carries out a room change a body asked for; the next call arrives in the level.
    if (!InRoom(kPlayRoom)) {
        BackToTheLevel();
        {
            Frame frame("fuzz", nullptr, nullptr);
            global[g::room] = kPlayRoom;
        }
        for (int k = 0; k < 5 && !InRoom(kPlayRoom); ++k) FuzzGame_Step(1);
    }
    return 0;
}
