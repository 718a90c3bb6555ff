// Remote-call bodies run on whatever a peer sends: the first byte picks a body of call_bodies.def
// (255 and two more bytes pick one past the 255th), the rest is read as arguments in the
// remote-call encoding (as many whole values, without maps, lists or buffers, as lie at its
// start, at most 32), and the call goes as a packet through the
// session's receiving side: to a hosted session from its linked client, then to a joined client
// from its server, so the bodies' checks of who sent them take both paths. A body must check its
// arguments and ignore a misfit with a warning: a runtime error inside a body, which the receiving
// side would catch and log, stops the run here, as does a crash, and so does an input that leaves
// the game holding more than it found (instances, emitters, structures; see KeepWhatTheSceneHolds).
// A body whose state the HUD panels, the shop spawner or the shopping bag act on is received in a
// build phase with all three and followed by their step and drawing, so that what it let through
// is used as well; the customisers' bodies likewise find a crate and a shop customiser, stepped and drawn after them,
// and the rule widgets' and name dialogs' bodies a rules screen with all fourteen rule inputs and
// a crate and a shop name dialog under a creator.
// The liquids' bodies find an oil, a water and three fire spots in the room; the UFO's transport
// finds cars with their wheels, cannons and welded goo; the clouds' bodies a cloud, and a frame of
// the room follows them; the goo cannon's turn and fire find a mount and its cannon at a fixed
// start, and a frame of the room follows them too; the collectibles' bodies find one collectible
// of each kind and a car of each peer's player, and a frame of the room follows them; the pool's
// and the fish's bodies a pool with its fish and a dead fish, and a frame follows them as well;
// the tank cannon's turn and shot find two tanks with their mounted cannons, and a frame of the
// room follows them, as do the tank match's bodies; the moving objects' sync bodies one of each
// hazard and prop they name.
//
// The calls change the game the next ones meet, so a find is the calls since the scene was last
// made fresh: the game starts again every 64 inputs, and the inputs since then are kept in a journal
// ("call_bodies-<pid>.journal" in the working folder under libFuzzer). A journal left behind is a
// find, and an input of this target itself, a sequence, which it plays from a fresh scene: copied
// into the seeds, it fails the replay until the game is mended (see the journal's code below).
//
// Seeds: with FUZZ_CALL_BODIES_SEEDS naming a folder, the start writes a few calls to every body
// there (fuzz/corpus/call_bodies).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "audio/audio.h"
#include "audio/audio_internal.h"
#include "audio/mixer.h"
#include "call_journal.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "data/buffer.h"
#include "fuzz_game_support.h"
#include "game_code.h"
#include "game_link.h"
#include "graphics/device_texture.h"
#include "graphics/texture.h"
#include "net/debug_messages.h"
#include "physics/physics.h"
#include "rpc/rpc_values.h"
#include "script/builtins.h"
#include "script/error_hook.h"
#include "script/instance.h"
#include "script/qx_object.h"
#include "script/variables.h"
#include "seed_file.h"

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
bool g_inShopFrame = false;
bool g_inPickupStep = false;
// Whether the input led back into the level through a room change (what the scene then holds is
// counted below, at the input's end).
bool g_levelEnteredAnew = false;
// Counters of the scenes that vary with the calls they have seen; a fresh scene starts them again.
int g_toolCalls = 0;
unsigned g_collectibleCalls = 0;

// The errors a frame of the shop's objects, or the room's step after a pickup body, may meet
// without fault: a script not written yet.
bool AllowedInFrame(const char* message) {
    if (g_inPickupStep) return message && strstr(message, "not implemented: ") != nullptr;
    return g_inShopFrame && message && strncmp(message, "not implemented: ", 17) == 0;
}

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

// A report the runtime makes without raising an error (a physics builtin in a room without a
// world, a misused container) is a fault of the calls that led there as well.
void OnReport(const char* message, const char*, bool) {
    if (AllowedInFrame(message)) return;
    fprintf(stderr, "call bodies: a report came: %s\n", message ? message : "");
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
    // What the session keeps of the run (its transport, where it joined) is put back as the scene
    // had it at the end, so that the run frees what it made rather than the next input's.
    const Value adapter = global[g::g_rpc_net_adapter];
    const Value joinHost = global[g::g_rpc_net_join_host].Peek();
    const Value joinPort = global[g::g_rpc_net_join_port].Peek();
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
    global[g::g_rpc_net_adapter] = adapter;
    global[g::g_rpc_net_join_host] = joinHost;
    global[g::g_rpc_net_join_port] = joinPort;
}

// A body stopped by a script not written yet may leave a player it made half set up, which later
// inputs would trip over; such players go again, without their destroy event.
std::vector<double> Players() {
    std::vector<double> ids;
    TSL_WITH(o::obj_player) { ids.push_back(Value(target::self[v::id]).Real()); }
    return ids;
}

// Whether an instance has a sound emitter of its own that stands.
bool HasEmitter(const Value& id) {
    if (!b::instance_exists(id) || !b::variable_instance_exists(id, "emitter")) return false;
    Value emitter = at(id)[v::emitter];
    return (is_real(emitter) || is_int32(emitter) || is_int64(emitter)) && b::audio_emitter_exists(emitter);
}

void FreeGivenEmitterOf(const Value& id);

// An instance removed without its destroy event (which would make blasts, pop-ups and sounds of
// its own): its Clean Up event gives back the emitter it made, and the one the scene gave it goes
// with it.
void Discard(const Value& id) {
    FreeGivenEmitterOf(id);
    b::instance_destroy(id, false);
}

void DiscardAll(ObjectId object) {
    TSL_WITH(object) { Discard(Value(target::self[v::id])); }
}

// A helicopter's shop pointer ends itself in its next step once its helicopter is gone; a scene
// whose helicopters go without a step after them removes their pointers as that step would.
void DropOrphanedPointers() {
    Frame frame("fuzz", nullptr, nullptr);
    TSL_WITH(o::obj_pointer_shop) {
        if (!b::instance_exists(target::self[v::creator])) b::instance_destroy();
    }
}

// The slots (0 and 1) whose helicopter stood ready without its pointer at the end of the input
// before, and the pointers the scene's helicopters made again for such slots brought with them
// (PickupCopter): a ready helicopter's pointer ends itself, as in play, and a helicopter made
// again is not ready and makes its own, the scene's as the ones it was made with were.
bool g_readyWithoutPointer[2] = {};
int g_pointersBroughtBack = 0;

void NoteTheReadyHelicopters() {
    Frame frame("fuzz", nullptr, nullptr);
    Value slots = global[g::player].Peek();
    for (int slot : {0, 1}) {
        g_readyWithoutPointer[slot] = false;
        if (!is_array(slots) || slots.Length() <= slot) continue;
        const Value heli = slots.Peek(slot);
        if (!(b::instance_exists(heli) > 0.5) || !b::variable_instance_exists(heli, "s_pointer") ||
            !b::variable_instance_exists(heli, "iamready"))
            continue;
        g_readyWithoutPointer[slot] = at(heli)[v::iamready] && !(b::instance_exists(Value(at(heli)[v::s_pointer])) > 0.5);
    }
}

// A helicopter made in the build phase with the direction arrow on makes its pointer once; the
// pointer's end step ends it while the tank game or a race is on or once its helicopter is ready.
// The scenes play frames of both (the tanks' frame as a race), which ended the pointers of the
// helicopters standing through them, while every helicopter made after had one: the scene keeps
// its helicopters' pointers, one made again where a frame ended it and its step would keep it.
void KeepThePointers() {
    using target::self;
    Frame frame("fuzz", nullptr, nullptr);
    if (global[g::tankgame] || !Value(global[g::shoppointer]) || !b::instance_exists(o::obj_control.index) ||
        o::obj_control[v::race] == 1)
        return;
    std::vector<double> bare;
    TSL_WITH(o::obj_player) {
        const Value id = self[v::id];
        if (!b::variable_instance_exists(id, "s_pointer")) continue;
        if (b::variable_instance_exists(id, "iamready") && self[v::iamready]) continue;
        if (b::variable_instance_exists(id, "tank") && self[v::tank] == 1) continue;
        Value pointer = self[v::s_pointer];
        if (!(b::instance_exists(pointer) > 0.5)) bare.push_back(Value(id).Real());
    }
    for (double id : bare) {
        auto heli = at(Value(id));
        heli[v::s_pointer] = b::instance_create_layer(heli[v::x], heli[v::y], "foreground", o::obj_pointer_shop);
        at(heli[v::s_pointer])[v::creator] = id;
    }
}

void DropHalfMadePlayers(const std::vector<double>& before) {
    for (double id : Players())
        if (std::find(before.begin(), before.end(), id) == before.end()) Discard(id);
}

// The ids of the instances in the running room, in order.
std::vector<int32_t> StandingIds() {
    std::vector<int32_t> ids;
    if (Run_Room)
        for (CInstance* i = Run_Room->active.first; i; i = i->next)
            if (i->IsActive()) ids.push_back(i->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// What the last call made: the instances standing after it that did not before it.
std::vector<int32_t> g_madeByTheCall;

// What a call made goes at the input's end (after the frame that follows it, where its scene has
// one), as its own steps would end it in a while in play: left, the blasts, pop-ups, drops and
// bolts of every call piled up in the room for the rest of the scene. A call's instances that
// later calls are meant to meet are its scene's, made before it (the fire spots among them); the
// persistent instances a call may make stay.
void DiscardWhatTheCallMade() {
    Frame frame("fuzz", nullptr, nullptr);
    for (int32_t id : g_madeByTheCall) {
        CInstance* inst = Instance_FindById(id);
        if (!inst || !inst->IsActive() || (inst->flags & INST_PERSISTENT)) continue;
        Discard(Value((double)id));
    }
    g_madeByTheCall.clear();
}

void RunInScope(const std::string& call) {
    Frame frame("fuzz", nullptr, nullptr);
    const std::vector<int32_t> standing = StandingIds();
    struct NoteWhatItMade {
        const std::vector<int32_t>& standing;
        ~NoteWhatItMade() {
            const std::vector<int32_t> now = StandingIds();
            g_madeByTheCall.clear();
            std::set_difference(now.begin(), now.end(), standing.begin(), standing.end(),
                                std::back_inserter(g_madeByTheCall));
        }
    } note{standing};
    const std::vector<double> before = Players();
    g_reachedUnwritten = false;
    struct Tidy {
        const std::vector<double>& before;
        ~Tidy() {
            if (!g_reachedUnwritten) return;
            DropHalfMadePlayers(before);
            DropOrphanedPointers();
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
bool BackToTheLevel() {
    if (HasControllers()) return false;
    for (int k = 0; k < 30 && !(InRoom(1) && HasControllers()); ++k) FuzzGame_Step(1);
    if (!HasControllers()) Fail("the menu room brought no controllers back");
    {
        Frame frame("fuzz", nullptr, nullptr);
        global[g::room] = kPlayRoom;
    }
    for (int k = 0; k < 5 && !InRoom(kPlayRoom); ++k) FuzzGame_Step(1);
    if (!InRoom(kPlayRoom)) Fail("the level room was not entered again");
    return true;
}

// A body may ask for another room (the summary's "Main menu", a restart of the game, the server's
// choice of a room to play in); the runtime carries that out at the end of the next frame, and the
// next call would otherwise arrive wherever it led, in a room without the level's physics world.
// The change is stepped through and the level entered again, so that every call arrives in the
// level as in play. The room starts on the way may reach a script not written yet: no fault of the
// body, as in the frames after a pickup.
void SettleInTheLevel() {
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    bool entered = false;
    if (New_Room != ROOM_CHANGE_NONE) {
        entered = true;
        // The customisers give back their shelf lists in their Destroy event, which a room's end
        // does not run: the lists of screens a room change took would be held for the rest of the
        // game while the level stands new screens. They go with their event before the room.
        {
            Frame frame("fuzz", nullptr, nullptr);
            for (ObjectId screen : {o::obj_crate_customiser, o::obj_shop_customiser})
                TSL_WITH(screen) { b::instance_destroy(); }
        }
        FuzzGame_Step(1);
    }
    entered = BackToTheLevel() || entered;
    if (!InRoom(kPlayRoom)) {
        entered = true;
        {
            Frame frame("fuzz", nullptr, nullptr);
            global[g::room] = kPlayRoom;
        }
        for (int k = 0; k < 5 && !InRoom(kPlayRoom); ++k) FuzzGame_Step(1);
    }
    // A level entered anew plays its first frame before a peer's call comes, as in play: the
    // room's world, its particles and its surfaces are set going in the input that made them.
    if (entered && InRoom(kPlayRoom) && New_Room == ROOM_CHANGE_NONE) FuzzGame_Step(1);
    g_levelEnteredAnew = g_levelEnteredAnew || entered;
    g_inPickupStep = was;
    if (!InRoom(kPlayRoom)) Fail("the level room was not entered again");
    if (!Physics_CurrentWorld()) Fail("the level room has no physics world");
}

// The pickups' bodies act on what lies in the room: two helicopters of players 0 and 1, part
// crates numbered 0 to 2, a demolition-tool crate and a drop crate, a toolbox, every box, a gold
// monkey, a spawner and a concrete monkey with its platform, in a build phase. Each of these
// bodies' calls is followed by a step and a draw, so that what a body leaves is stepped and drawn
// as in play; what the calls used up or piled up is made again before the next one.
const char* const kPickupBodies[] = {
    "__lf_scr_spawn_crates_1",
    "__lf_scr_spawn_crates_tankgame_1",
    "__lf_scr_open_crate_",
    "scr_spawn_specialcrates",
    "__lf_scr_monkey_collide_",
    "__lf_obj_ammobox_parent_step_",
    "scr_ammobox_outoflevel",
    "scr_ammobox_on_bomb",
    "scr_spawn_ammo_crate_1",
    "scr_shield_box_pickup",
    "scr_repairkit_pickup",
    "__lf_scr_get_monkey_",
    "__lf_scr_respawn_goldmonkey_",
};

bool IsPickupBody(const char* name) {
    for (const char* b : kPickupBodies)
        if (strcmp(b, name) == 0) return true;
    return false;
}

// A player's respawn call makes a car in the slot and leaves the instance standing there without
// its slot: the scene's helicopter of the slot is the one that still stands for its player.
void PickupCopter(int slot, double x) {
    using target::self;
    Value existing = global[g::player].Peek();
    if (is_array(existing) && existing.Length() > slot && b::instance_exists(existing.Peek(slot))) return;
    Value standing = -4;
    TSL_WITH(o::obj_player) {
        if (standing == -4 && self[v::playernr] == slot) standing = self[v::id];
    }
    if (standing != -4) {
        global[g::player][slot] = standing;
        return;
    }
    global[g::playerpad][slot] = 69 + slot;
    global[g::playeruid][slot] = global[g::g_rpc_net_local_uid];
    const double pointers = Value(b::instance_number(o::obj_pointer_shop)).Real();
    Value id = b::instance_create_layer(x, 600, "instances", o::obj_player);
    global[g::player][slot] = id;
    TSL_WITH(id) { s::scr_init_player(global[g::playerpad][slot], 2, slot); }
    if (g_readyWithoutPointer[slot])
        g_pointersBroughtBack += (int)(Value(b::instance_number(o::obj_pointer_shop)).Real() - pointers);
    g_readyWithoutPointer[slot] = false;
}

// An object of a scene and where it stands: the start position a well-formed call names.
struct LevelObject {
    ObjectId object;
    double x, y;
};

// The pickups' scene's boxes, toolbox, gold monkey, spawner and platform, one of each kind.
const LevelObject kPickupKinds[] = {
    {o::obj_toolbox, 300, 200},         {o::obj_gold_monkey, 500, 200},   {o::obj_ammobox, 700, 200},
    {o::obj_gunammo_box, 900, 200},     {o::obj_laserammo_box, 1100, 200}, {o::obj_fireammo_box, 1300, 200},
    {o::obj_gooammo_box, 1500, 200},    {o::obj_shield_box, 1700, 200},    {o::obj_repair_kit, 1900, 200},
    {o::obj_spawn_specialcrates, 2100, 300}, {o::obj_platform_2x1, 2300, 300},
};

void StandPickups() {
    using target::self;
    // A body before may have sent the game to another room; the pickups belong in the level.
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return;
    PickupCopter(0, 800);
    PickupCopter(1, 2400);
    if (Value(b::instance_number(o::obj_crate_parent)).Real() > 40) {
        TSL_WITH(o::obj_crate_parent) { b::instance_destroy(); }
    }
    for (int index = 0; index < 3; ++index) {
        bool found = false;
        TSL_WITH(o::obj_crate) { found = found || self[v::index] == index; }
        if (found) continue;
        Value crate = b::instance_create_layer(600 + 700 * index, 300, "foreground", o::obj_crate);
        TSL_WITH(crate) {
            self[v::index] = index;
            self[v::mp] = 3;
            for (int j = 0; j < 3; ++j) s::scr_crate_add_part_sp(j, 1, j);
        }
    }
    if (!b::instance_exists(o::obj_crate_destruct.index))
        b::instance_create_layer(1200, 500, "foreground", o::obj_crate_destruct);
    if (!b::instance_exists(o::obj_dropcrate.index)) b::instance_create_layer(1800, 500, "foreground", o::obj_dropcrate);
    // The boxes, the toolbox, the gold monkey and the spawner, each kind made again once a body has
    // taken it, and a concrete monkey of player 0 beside a platform it may smash.
    double index = 0;
    for (const LevelObject& k : kPickupKinds) {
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

// The pickups' calls come in a build phase.
void MakePickups() {
    if (!InRoom(kPlayRoom)) return;
    StandPickups();
    Frame frame("fuzz", nullptr, nullptr);
    if (b::instance_exists(o::obj_control.index)) o::obj_control[v::build] = 1;
}

// The car's damage bodies act on driven cars and the weapons' projectiles: for each call, a car of
// player 2 (the server's) and one of player 3 (the linked client's), so that the bodies get past
// their guards on both paths, and an armed projectile of each kind at a fixed start point. They go
// again after the call, with their destroy events, so the other bodies find the room as before.
const char* const kCarBodies[] = {
    "__lf_scr_car_damage_",  "__lf_scr_car_damage_1", "__lf_scr_car_damage_2",
    "__lf_scr_car_damage_3", "__lf_scr_car_damage_4", "__lf_scr_car_damage_5",
    "__lf_scr_car_damage_6", "__lf_scr_car_damage_7", "__lf_scr_car_damage_8",
    "__lf_scr_car_damage_loose_shield", "__lf_scr_car_bomb_hit_1",
};
const ObjectId kProjectiles[] = {o::obj_tankbomb, o::obj_tankbeam, o::obj_tankbullet, o::obj_tankfire};

bool IsCarBody(const char* name) {
    for (const char* b : kCarBodies)
        if (strcmp(b, name) == 0) return true;
    return false;
}

std::vector<double> MakeCars() {
    std::vector<double> made;
    if (!InRoom(kPlayRoom)) return made;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return made;
    for (int slot : {2, 3}) {
        global[g::playerpad][slot] = 69;
        global[g::playeruid][slot] = slot == 2 ? 1 : 2;
        Value id = b::instance_create_layer(1000 + 600 * slot, 900, "instances", o::obj_player);
        global[g::player][slot] = id;
        TSL_WITH(id) { s::scr_init_player(69, 1, slot); }
        made.push_back(Value(id).Real());
    }
    for (size_t k = 0; k < 4; ++k) {
        Value p = b::instance_create_layer(100 + 100 * k, 100, "foreground", kProjectiles[k].index);
        at(p)[v::canhit] = 1;
        at(p)[v::builder] = 1;
        made.push_back(Value(p).Real());
    }
    return made;
}

// The cars and projectiles go, and what the bodies left behind them: explosions, burning wheels,
// shield fragments, tank debris and pop-ups.
void ClearCars(const std::vector<double>& made) {
    Frame frame("fuzz", nullptr, nullptr);
    for (double id : made)
        if (b::instance_exists(id)) b::instance_destroy(id);
    for (ObjectId left : {o::obj_carexplosion, o::obj_burnwheel, o::obj_tankdebris1, o::obj_tankdebris2,
                          o::obj_tankdebris3, o::obj_tankdebris11, o::obj_tankdebris21, o::obj_tankdebris31,
                          o::obj_actionscore}) {
        DiscardAll(left);
    }
    for (int slot : {2, 3}) global[g::player][slot] = -4;
}

// The level objects' bodies find their targets by object and start position or by shot number: for
// each of their calls the room holds one of every object they look up, made again where a call
// took it, with the variables the objects' own events would give them; what a call left (blasts,
// fires, coals, a log's halves, a refund's crate, ice) goes again after it, so that it does not
// pile up from call to call.
const char* const kLevelObjectBodies[] = {
    "__lf_scr_shark_collide_",       "__lf_scr_icicle_collide_",
    "__lf_scr_snowman_collide_",     "__lf_scr_kogel_collide_2",
    "__lf_scr_hammer_impact",        "__lf_scr_oilbarrel_collide_",
    "__lf_scr_wood_step_fire_catch_fire", "__lf_scr_wood_step_fire_burn_up",
    "__lf_scr_wood_step_fire_crack_up",   "scr_landmine_start",
    "scr_landmine_implode",          "scr_landmine_refund",
    "__lf_scr_tankbomb_collide_",    "__lf_obj_tankbomb_collision_obj_tankbomb_explode",
    "__lf_obj_tankbullet_collision_obj_tankbomb_explode", "__lf_scr_tankbomb_ricochet_explode",
    "__lf_obj_tankfire_set_on_fire", "__lf_obj_barrel_explosion_create_",
    "__lf_obj_diamond_destroy_respawn_diamond",
};

bool IsLevelObjectBody(const char* name) {
    for (const char* b : kLevelObjectBodies)
        if (strcmp(b, name) == 0) return true;
    return false;
}

// Where each looked-up object stands.
const LevelObject kLevelObjects[] = {
    {o::obj_platform_6x1, 1000, 500},  {o::obj_oilbarrel, 1200, 500},      {o::obj_tree, 1400, 800},
    {o::obj_log, 1600, 500},           {o::obj_log_vert, 1700, 500},       {o::obj_halflog, 1800, 500},
    {o::obj_landmine, 1900, 500},      {o::obj_tankbomb, 2000, 400},       {o::obj_tankbullet, 2050, 400},
    {o::obj_tankfire, 2100, 400},      {o::obj_snowman, 2100, 500},        {o::obj_snowman_head, 2150, 500},
    {o::obj_icicle, 2200, 500},        {o::obj_kogel, 2400, 500},          {o::obj_hammer, 2600, 500},
    {o::obj_hammer_flip, 2700, 500},   {o::obj_football, 2800, 500},       {o::obj_checkpoint_1, 3000, 500},
};

// The props', the tree's and the hammers' own create events give them their emitters and hit points (which,
// given again, would leave their own emitters behind them call after call).
bool OwnsItsVariables(double n) {
    for (ObjectId prop : {o::obj_oilbarrel, o::obj_log, o::obj_log_vert, o::obj_halflog, o::obj_snowman,
                          o::obj_snowman_head, o::obj_football, o::obj_tree, o::obj_hammer, o::obj_hammer_flip})
        if (n == prop.index) return true;
    return false;
}

// The emitters the scene gives objects whose own events never free one (the platform, the
// checkpoint): given back at the end of the input in which the object went, taken by a call, a
// frame or a room change, rather than left in the audio engine's table one more each time. The
// objects that free theirs in their destroy and clean-up events free the one they were given.
struct GivenEmitter {
    double id, emitter;
};
constexpr size_t kMaxGivenEmitters = 256;
GivenEmitter g_givenEmitters[kMaxGivenEmitters];
size_t g_givenEmitterCount = 0;

bool FreesItsEmitter(double n) {
    for (ObjectId own : {o::obj_landmine, o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire, o::obj_icicle})
        if (n == own.index) return true;
    return false;
}

void ForgetGivenEmitter(double id) {
    size_t kept = 0;
    for (size_t k = 0; k < g_givenEmitterCount; ++k)
        if (g_givenEmitters[k].id != id) g_givenEmitters[kept++] = g_givenEmitters[k];
    g_givenEmitterCount = kept;
}

// The emitter the scene gave an instance, freed and forgotten as the instance goes. The emitter an
// instance made is its own events' to free or to hand on: freed before them, its destroy event
// played its last sound on a freed emitter and handed the sound controller an id that the next
// emitter made would take.
void FreeGivenEmitterOf(const Value& id) {
    const double n = Value(id).Real();
    for (size_t k = 0; k < g_givenEmitterCount; ++k)
        if (g_givenEmitters[k].id == n && b::audio_emitter_exists(g_givenEmitters[k].emitter))
            b::audio_emitter_free(g_givenEmitters[k].emitter);
    ForgetGivenEmitter(n);
}

void GiveBackTheEmittersOfTheGone() {
    Frame frame("fuzz", nullptr, nullptr);
    size_t kept = 0;
    for (size_t k = 0; k < g_givenEmitterCount; ++k) {
        const GivenEmitter given = g_givenEmitters[k];
        if (b::instance_exists(given.id) > 0.5) {
            g_givenEmitters[kept++] = given;
        } else if (b::audio_emitter_exists(given.emitter)) {
            b::audio_emitter_free(given.emitter);
        }
    }
    g_givenEmitterCount = kept;
}

// A goo blob that bursts hands its emitter to the sound controller, whose alarm frees the listed
// ones ten at a time once their splats may have ended; the input's sounds are stopped at its end,
// and the emitters it handed over are freed with them rather than left for frames to come.
void FreeHandedOverEmitters() {
    using target::self;
    Frame frame("fuzz", nullptr, nullptr);
    TSL_WITH(o::obj_sound_control) {
        Value list = self[v::destroy_emitterlist];
        Value n = s::qs_list_size(list);
        for (Value i = 0; i < n; ++i) {
            Value emitter = s::qs_list_find_value(list, i);
            if (b::audio_emitter_exists(emitter)) b::audio_emitter_free(emitter);
        }
        s::qs_list_clear(list);
    }
}

// Where the level's wrecking ball stands, and the anchor the scene gives it that it hangs from.
constexpr double kKogelAt[2] = {2400, 500};
constexpr double kKogelAnchorAt[2] = {2400, 300};

void GiveVariables(const Value& id, ObjectId object, bool anchored = true) {
    auto i = at(id);
    const double n = object.index;
    i[v::builder] = 0;
    if (n == o::obj_hammer.index || n == o::obj_hammer_flip.index) {
        // Past its first strike, so that a contact can be a crush; the level's flipped one is nobody's.
        i[v::angle_prev] = 200;
        if (n == o::obj_hammer_flip.index) i[v::builder] = -4;
        return;
    }
    if (OwnsItsVariables(n)) {
        if (n != o::obj_snowman.index && n != o::obj_snowman_head.index && n != o::obj_oilbarrel.index &&
            n != o::obj_football.index)
            i[v::hp] = 10;
        return;
    }
    // An object whose create event made its emitter (the wrecking ball) keeps that one.
    if (!HasEmitter(id)) {
        Value emitter = b::audio_emitter_create();
        i[v::emitter] = emitter;
        if (!FreesItsEmitter(n) && g_givenEmitterCount < kMaxGivenEmitters)
            g_givenEmitters[g_givenEmitterCount++] = {Value(id).Real(), emitter.Real()};
    }
    i[v::snd] = -4;
    if (n == o::obj_landmine.index) {
        i[v::sync_player] = 0;
        i[v::on] = 0;
    } else if (n == o::obj_tankbomb.index || n == o::obj_tankbullet.index || n == o::obj_tankfire.index) {
        i[v::index] = 1;
    } else if (n == o::obj_snowman.index || n == o::obj_snowman_head.index) {
        i[v::hp] = 30;
        i[v::em] = b::part_emitter_create(global[g::ps]);
    } else if (n == o::obj_icicle.index) {
        // Its create event gives it its body and state; it is held at a middle stage.
        i[v::alarm][0] = -1;
        i[v::image_index] = 2;
    } else if (n == o::obj_kogel.index) {
        i[v::creator] = anchored ? b::instance_create_layer(kKogelAnchorAt[0], kKogelAnchorAt[1], "instances", o::obj_anchor)
                                 : Value(-4);
        i[v::active] = 1;
    }
}

// Besides, for each call, a helicopter of player 2 (the server's) and one of player 3 (the linked
// client's), each with a wrecking ball and a hammer of his, so that the bodies that act for a
// builder get past their guards on both paths; they go again after the call.
// The shots and the ball are the call's alone: left standing, the shots would fly and burst in
// the other scenes' frames, and the ball would count their cars' touches.
bool MadeForEachCall(ObjectId object) {
    for (ObjectId own : {o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire, o::obj_football})
        if (object.index == own.index) return true;
    return false;
}

// The hammers wake and the tree is welded to an anchor of its own five steps after they are
// made (an alarm each); the scene's stand as they are past that, rather than leaving the anchors
// to come in the frames of inputs to come.
int SetUpAlarm(ObjectId object) {
    if (object.index == o::obj_hammer.index || object.index == o::obj_hammer_flip.index) return 2;
    if (object.index == o::obj_tree.index) return 1;
    return -1;
}

void MakeLevelObject(const LevelObject& k) {
    using target::self;
    bool found = false;
    TSL_WITH(k.object) { found = found || (self[v::xstart] == k.x && self[v::ystart] == k.y); }
    if (found) return;
    Value made = b::instance_create_layer(k.x, k.y, "instances", k.object);
    GiveVariables(made, k.object);
    if (const int alarm = SetUpAlarm(k.object); alarm >= 0) {
        TSL_WITH(made) {
            self[v::alarm][alarm] = -1;
            b::event_perform(k::ev_alarm, alarm);
        }
    }
}

void StandLevelObjects() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return;
    // The level's wrecking ball whose anchor went (a blast, a call) is made again with one, in the
    // input that took the anchor rather than whichever later one ends the ball.
    std::vector<double> unanchored;
    TSL_WITH(o::obj_kogel) {
        using target::self;
        if (self[v::xstart] == kKogelAt[0] && self[v::ystart] == kKogelAt[1] && !(b::instance_exists(self[v::creator]) > 0.5))
            unanchored.push_back(Value(self[v::id]).Real());
    }
    for (double id : unanchored) Discard(Value(id));
    // So is the snowman whose head went: a snowman makes its head (with the head's snow) only when
    // it is made.
    std::vector<double> heads, headless;
    TSL_WITH(o::obj_snowman_head) {
        if (b::variable_instance_exists(target::self[v::id], "creator") > 0.5)
            heads.push_back(Value(target::self[v::creator]).Real());
    }
    TSL_WITH(o::obj_snowman) {
        const double id = Value(target::self[v::id]).Real();
        if (std::find(heads.begin(), heads.end(), id) == heads.end()) headless.push_back(id);
    }
    for (double id : headless) Discard(Value(id));
    for (const LevelObject& k : kLevelObjects)
        if (!MadeForEachCall(k.object)) MakeLevelObject(k);
}

std::vector<double> MakeLevelObjects() {
    using target::self;
    std::vector<double> made;
    if (!InRoom(kPlayRoom)) return made;
    StandLevelObjects();
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return made;
    for (int p = 0; p < 4; ++p) {
        global[g::partsdestroyed][p] = 0;
        global[g::monkeymagic][p] = 0;
    }
    for (const LevelObject& k : kLevelObjects)
        if (MadeForEachCall(k.object)) MakeLevelObject(k);
    for (int slot : {2, 3}) {
        global[g::playerpad][slot] = 69;
        global[g::playeruid][slot] = slot == 2 ? 1 : 2;
        Value id = b::instance_create_layer(1000 + 600 * slot, 300, "instances", o::obj_player);
        global[g::player][slot] = id;
        TSL_WITH(id) { s::scr_init_player(69, 2, slot); }
        made.push_back(Value(id).Real());
        for (ObjectId tool : {o::obj_kogel, o::obj_hammer}) {
            Value t = b::instance_create_layer(2400 + 100 * slot, 700, "instances", tool);
            GiveVariables(t, tool, false);
            at(t)[v::builder] = slot;
            made.push_back(Value(t).Real());
        }
    }
    return made;
}

void SweepLevelLeftovers();

// The shop's scene keeps one shopping bag: the others a purchase or another scene's frame made go.
void KeepOneBag() {
    int bags = 0;
    TSL_WITH(o::obj_shoppingbag) {
        if (bags++ > 0) Discard(Value(target::self[v::id]));
    }
}

// With their destroy events. The emitter the scene gave a tool (GiveVariables) goes first: the
// tool's own events do not free what they did not make, and each call left two behind.
void ClearLevelLeftovers(const std::vector<double>& made) {
    Frame frame("fuzz", nullptr, nullptr);
    for (double id : made) {
        if (!b::instance_exists(id)) continue;
        FreeGivenEmitterOf(id);
        b::instance_destroy(id);
    }
    for (int slot : {2, 3}) global[g::player][slot] = -4;
    SweepLevelLeftovers();
}

// What the level objects leave when a call or a frame ends them (blasts, fires, coals, a log's
// halves, a barrel's and a snowman's pieces, ice, a refund's crate, shots, the ball): the frames of
// every scene reach the level's objects, so this goes at every input's end, not only after the
// level objects' own calls. What the scenes stand of these kinds (the fire spots, the gold monkey)
// is stood again after it.
void SweepLevelLeftovers() {
    Frame frame("fuzz", nullptr, nullptr);
    for (ObjectId left : {o::obj_explosion, o::obj_fire, o::obj_coal, o::obj_halflog_left, o::obj_halflog_right,
                          o::obj_ice_debris, o::obj_gold_monkey, o::obj_barrelpart1, o::obj_barrelpart2,
                          o::obj_barrelpart3, o::obj_snowman_part_big, o::obj_snowman_part_head, o::obj_ball_explo,
                          o::obj_diamond, o::obj_particle_goo, o::obj_tankbomb, o::obj_tankbullet, o::obj_tankfire,
                          o::obj_football}) {
        DiscardAll(left);
    }
    // And what a car or a collectible leaves when a frame ends it: a wreck's blast, wheels and
    // debris, a taken collectible's flash and pieces, the points' pop-ups.
    for (ObjectId left : {o::obj_carexplosion, o::obj_burnwheel, o::obj_tankdebris1, o::obj_tankdebris2,
                          o::obj_tankdebris3, o::obj_tankdebris11, o::obj_tankdebris21, o::obj_tankdebris31,
                          o::obj_actionscore, o::obj_lightexplosion, o::obj_starjuice, o::obj_keyring,
                          o::obj_paperplane, o::obj_piggybank_part, o::obj_piggybank_part1, o::obj_piggybank_part2,
                          o::obj_piggybank_part3}) {
        DiscardAll(left);
    }
    KeepOneBag();
    // A crate or the toolbox of the pickups' scene that a frame sent into the lava floats on a
    // path of its own: it counts as taken and is made again at its place.
    for (ObjectId floats : {o::obj_crate, o::obj_crate_destruct, o::obj_dropcrate, o::obj_toolbox}) {
        std::vector<double> taken;
        TSL_WITH(floats) {
            using target::self;
            if (b::variable_instance_exists(self[v::id], "mypath") > 0.5 && b::path_exists(self[v::mypath]) > 0.5)
                taken.push_back(Value(self[v::id]).Real());
        }
        for (double id : taken) Discard(Value(id));
    }
    // A box or tool of the pickups' scene that a frame made again (a box that fell out of the level
    // comes back), besides the one standing at its place: the scene's is the one at its place.
    for (const LevelObject& k : kPickupKinds) {
        std::vector<double> extra;
        TSL_WITH(k.object) {
            if (target::self[v::xstart] != k.x || target::self[v::ystart] != k.y)
                extra.push_back(Value(target::self[v::id]).Real());
        }
        for (double id : extra) Discard(Value(id));
    }
    // A barrel made again pours an oil of its own where it stands, and a snowman a head: the ones
    // left by those gone before them go (not the head that stands alone).
    if (!(s::instance_find_start(o::obj_oilbarrel, 1200, 500) > 0.5)) {
        TSL_WITH(o::obj_particle_oil) {
            if (target::self[v::xstart] == 1200 && target::self[v::ystart] == 500) b::instance_destroy(Value(target::self[v::id]));
        }
    }
    TSL_WITH(o::obj_snowman_head) {
        if (target::self[v::xstart] != 2150 && !b::instance_exists(target::self[v::creator]))
            Discard(Value(target::self[v::id]));
    }
    // The refund's crate, not the numbered part crates the pickups' bodies use.
    TSL_WITH(o::obj_crate) {
        if (target::self[v::index] == 20) Discard(Value(target::self[v::id]));
    }
    // An anchor stays when what hung on it went without its destroy event (a part, a cloud, a
    // hazard the scenes take away; the wrecking ball the scene gave one): one that nothing standing
    // names as its anchor or, for the ball, its creator goes.
    std::vector<double> anchors, held;
    TSL_WITH(o::obj_anchor) { anchors.push_back(Value(target::self[v::id]).Real()); }
    if (!anchors.empty() && Run_Room) {
        for (CInstance* i = Run_Room->active.first; i; i = i->next) {
            if (!i->IsActive() || i->object_index == o::obj_anchor.index) continue;
            const Value id((double)i->id);
            for (const char* name : {"anchor", "creator"})
                if (b::variable_instance_exists(id, name) > 0.5) held.push_back(Value(b::variable_instance_get(id, name)).Real());
        }
    }
    for (double anchor : anchors)
        if (std::find(held.begin(), held.end(), anchor) == held.end()) Discard(Value(anchor));
    DropOrphanedPointers();
}

// The demolition tools' and the tank shots' bodies find a player's saws, wrecking ball and magic
// explosions, or a shot by its shooter and number, and cut terrain: for each of their calls the room
// holds a terrain piece and a glitch block at fixed start points, and helicopters of player 2 (the
// server's) and player 3 (the linked client's), each with a saw, a wrecking ball on its anchor, a
// hand, a magic explosion and a bomb and a bullet numbered 3, set up as the part-creation and shot
// bodies leave them. All of these but the terrain go again after the call, with their destroy
// events, and so do the blasts and collectibles it made. The terrain stays (laying one out binds
// hundreds of fixtures, most of a call's time under the sanitizers) and is laid anew every 200
// calls, so that the holes do not empty it for good.
const char* const kToolBodies[] = {
    "__lf_obj_saw_step_end_",  "__lf_obj_tankbomb_step_", "__lf_obj_tankbullet_collision_obj_destruct_parent_",
    "__lf_obj_kogel_alarm0_1", "__lf_obj_kogel_step_3",   "__lf_obj_kogel_step_4",
    "__lf_obj_kogel_step_5",   "__lf_obj_magicexplosion_alarm0_",
};
constexpr double kTerrainAt[2] = {1200, 900};   // a 480 x 360 piece
constexpr double kGlitchAt[2] = {2600, 900};

bool IsToolBody(const char* name) {
    for (const char* b : kToolBodies)
        if (strcmp(b, name) == 0) return true;
    return false;
}

// A terrain piece makes its picture's surface at its first draw and keeps it: the scene's is made
// with it, rather than in whichever input's frame draws it first.
void StandTerrain() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (s::instance_find_start(o::obj_destruct_banana, kTerrainAt[0], kTerrainAt[1]) > 0.5) return;
    Value piece = b::instance_create_layer(kTerrainAt[0], kTerrainAt[1], "instances", o::obj_destruct_banana);
    s::destruct_prepare_surface(piece);
}

std::vector<double> MakeTools() {
    std::vector<double> made;
    if (!InRoom(kPlayRoom)) return made;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return made;
    auto keep = [&made](const Value& id) {
        made.push_back(Value(id).Real());
        return id;
    };
    Value terrain = s::instance_find_start(o::obj_destruct_banana, kTerrainAt[0], kTerrainAt[1]);
    if (terrain > 0.5 && ++g_toolCalls % 200 == 0) {
        b::instance_destroy(terrain);
        terrain = -4;
    }
    if (!(terrain > 0.5)) StandTerrain();
    Value glitch = keep(b::instance_create_layer(kGlitchAt[0], kGlitchAt[1], "instances", o::obj_glitch));
    at(glitch)[v::sprite_index] = 339;
    at(glitch)[v::des] = 0;
    for (int slot : {2, 3}) {
        global[g::playerpad][slot] = 69;
        global[g::playeruid][slot] = slot == 2 ? 1 : 2;
        global[g::roundmagic][slot] = 1;
        const double x = 1100 + 500 * (slot - 2);
        Value heli = keep(b::instance_create_layer(x, 600, "instances", o::obj_player));
        global[g::player][slot] = heli;
        TSL_WITH(heli) { s::scr_init_player(69, 2, slot); }
        for (ObjectId tool : {o::obj_saw, o::obj_sloopkogel, o::obj_handofgod, o::obj_magicexplosion}) {
            Value t = keep(b::instance_create_layer(x, 1000, "instances", tool));
            at(t)[v::copter] = heli;
            at(t)[v::builder] = slot;
            if (tool.index == o::obj_sloopkogel.index) at(at(t)[v::kogel])[v::builder] = slot;
        }
        for (ObjectId shot : {o::obj_tankbomb, o::obj_tankbullet}) {
            Value t = keep(b::instance_create_layer(x + 100, 1000, "foreground", shot));
            at(t)[v::builder] = slot;
            at(t)[v::index] = 3;
        }
    }
    return made;
}

void ClearTools(const std::vector<double>& made) {
    Frame frame("fuzz", nullptr, nullptr);
    for (double id : made)
        if (b::instance_exists(id)) b::instance_destroy(id);
    for (int slot : {2, 3}) global[g::player][slot] = -4;
    for (ObjectId left : {o::obj_pigeon, o::obj_love, o::obj_explosion}) {
        DiscardAll(left);
    }
    DropOrphanedPointers();
}

// Player `slot`'s tank at (x, y), the server's for slot 2 and the linked client's for slot 3, as a
// race keeps it (its car rules would turn it back otherwise), with the cannon its car rules make,
// mounted by the cannon's first end step.
Value MakeTank(int slot, double x, double y) {
    global[g::playerpad][slot] = 69;
    global[g::playeruid][slot] = slot == 2 ? 1 : 2;
    global[g::playercartype][slot] = 99;
    Value car = b::instance_create_layer(x, y, "instances", o::obj_player);
    global[g::player][slot] = car;
    TSL_WITH(car) { s::scr_init_player(69, 1, slot); }
    at(car)[v::tank] = 1;
    Value race = o::obj_control[v::race];
    o::obj_control[v::race] = 1;
    TSL_WITH(car) { s::scr_car_overhead(); }
    o::obj_control[v::race] = race;
    Value cannon = at(car)[v::tankcanon];
    if (b::instance_exists(cannon)) TSL_WITH(cannon) { b::event_perform(k::ev_step, k::ev_step_end); }
    return car;
}

// The large traps' bodies: the UFO's transport acts on a tank of player 2 (the server's) and one
// of player 3 (the linked client's), each with its wheels, its cannon and a goo blob of each size
// welded to it, so that it gets past its guard on both paths and moves and removes all of them;
// the laser's fire makes a fire. All of it goes again after the call.
const char* const kLargeTrapBodies[] = {"__lf_ufo_transport", "__lf_obj_laserbeam_alarm0_"};

bool IsLargeTrapBody(const char* name) {
    for (const char* b : kLargeTrapBodies)
        if (strcmp(b, name) == 0) return true;
    return false;
}

std::vector<double> MakeTransportCars() {
    std::vector<double> made;
    if (!InRoom(kPlayRoom)) return made;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return made;
    for (int slot : {2, 3}) {
        Value car = MakeTank(slot, 1000 + 600 * slot, 900);
        made.push_back(Value(car).Real());
        made.push_back(Value(at(car)[v::tankcanon]).Real());
        for (ObjectId kind : {o::obj_goo, o::obj_goo_l}) {
            Value blob = b::instance_create_layer(1000 + 600 * slot, 800, "instances", kind);
            at(blob)[v::playerjoint] = 1;
            for (int k = 0; k < 4; ++k) at(blob)[v::playerpartner][k] = k == slot - 2 ? car : Value(-4);
            made.push_back(Value(blob).Real());
        }
    }
    return made;
}

// The liquids' bodies act on an oil, a water and three fire spots found by where they started:
// these stand at fixed start points, so that well-formed seeds name them, and are made again
// where a call or a frame took them. The fires a call lights go at the input's end with the rest
// of what it made.
const char* const kLiquidBodies[] = {
    "__lf_obj_particle_oil_alarm0_",
    "__lf_obj_particle_rain_alarm0_",
    "__lf_obj_particle_water_alarm0_",
    "__lf_obj_particle_temp_water_alarm0_",
};
constexpr double kOilAt[2] = {1000, 300};
constexpr double kWaterAt[2] = {2000, 300};
constexpr double kFiresAt[3][2] = {{600, 900}, {700, 900}, {800, 900}};
// The cloud the clouds' bodies name (below).
constexpr double kCloudAt[2] = {2600, 300};
// Where the goo cannon's mount and cannon stand (below).
constexpr double kGooCannonAt[2] = {3000, 700};
// Where the tanks of the tank cannon's bodies stand, and the top of their platforms (below).
constexpr double kTanksAt[2] = {1400, 2200};
constexpr double kTankFloorY = 1600;
// The pool and the dead fish the traps' bodies name (below), and where the pool's fish start: its
// first one, and every later one 20 further left (the jump path begins at (104, 840)).
constexpr double kPoolAt[2] = {3000, 900};
constexpr double kDeadFishAt[2] = {3400, 400};
constexpr double kFirstFishAt[2] = {kPoolAt[0] - 180 + 104, kPoolAt[1] - 800 + 840};
constexpr double kLaterFishAt[2] = {kPoolAt[0] - 200 + 104, kPoolAt[1] - 800 + 840};

bool IsLiquidBody(const char* name) {
    for (const char* b : kLiquidBodies)
        if (strcmp(b, name) == 0) return true;
    return false;
}

void MakeLiquids() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    auto ensure = [](ObjectId object, double x, double y) {
        Value found = s::instance_find_start(object, x, y);
        if (!(found > 0.5)) b::instance_create_layer(x, y, "instances", object);
    };
    ensure(o::obj_particle_oil, kOilAt[0], kOilAt[1]);
    ensure(o::obj_particle_water, kWaterAt[0], kWaterAt[1]);
    for (const auto& at : kFiresAt) ensure(o::obj_fire, at[0], at[1]);
}

// The moving objects' sync bodies: one of each synced hazard and two props stand at fixed starts
// (made again where a call or another body's frame took them), so that well-formed calls name them
// and write them. The bodies only store, so no frame follows.
const int32_t kSyncBodies[] = {
    si::__lf_scr_sync_dynamic_objects_,           si::__lf_scr_sync_dynamic_objects_1,
    si::__lf_scr_sync_dynamic_objects_sync_elevator, si::__lf_scr_sync_dynamic_objects_sync_shark,
    si::__lf_scr_sync_dynamic_objects_sync_rotator1, si::__lf_scr_sync_dynamic_objects_4,
    si::__lf_scr_sync_dynamic_objects_sync_hammer, si::__lf_scr_sync_dynamic_objects_sync_cross,
    si::__lf_scr_sync_dynamic_objects_sync_boxglove, si::__lf_scr_sync_loose_objects_,
};
bool IsSyncBody(int32_t body) {
    return std::find(std::begin(kSyncBodies), std::end(kSyncBodies), body) != std::end(kSyncBodies);
}
const LevelObject kSyncObjects[] = {
    {o::obj_plane, 600, 1700},    {o::obj_rocket, 1000, 1700},      {o::obj_elevator, 1400, 1700},
    {o::obj_destruct_shark, 1800, 1700}, {o::obj_rotator, 2200, 1700}, {o::obj_hammer, 2600, 1700},
    {o::obj_cross, 3000, 1700},   {o::obj_boxglove, 3400, 1700},    {o::obj_football, 3800, 1700},
    {o::obj_log, 4200, 1700},
};

// What the sync bodies' scene made goes after their call: left in the room, its ball and log
// would meet the other scenes' cars and helicopters, whose player slots those scenes reuse.
std::vector<double> MakeSyncObjects() {
    std::vector<double> madeIds;
    if (!InRoom(kPlayRoom)) return madeIds;
    Frame frame("fuzz", nullptr, nullptr);
    for (const LevelObject& k : kSyncObjects) {
        bool found = false;
        TSL_WITH(k.object) { found = found || (target::self[v::xstart] == k.x && target::self[v::ystart] == k.y); }
        if (found) continue;
        Value made = b::instance_create_layer(k.x, k.y, "instances", k.object);
        madeIds.push_back(Value(made).Real());
        // The stand-ins get what their own events, not written yet, would give them and what the
        // other bodies that find them read.
        if (k.object.index == o::obj_hammer.index || k.object.index == o::obj_football.index ||
            k.object.index == o::obj_log.index)
            GiveVariables(made, k.object);
    }
    return madeIds;
}

// With their destroy events, which take their anchors, masks, shafts and backdrops and free their
// emitters; the ball's pop its destroy makes goes too.
void RemoveSyncObjects(const std::vector<double>& made) {
    Frame frame("fuzz", nullptr, nullptr);
    for (double id : made)
        if (b::instance_exists(id)) b::instance_destroy(id);
    DiscardAll(o::obj_ball_explo);
}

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
    Value parts;
    parts[0][0] = 0, parts[0][1] = 1, parts[1][0] = 0;
    const std::pair<const char*, std::string> kinds[] = {
        {"none", Encoded({})},
        {"numbers", Encoded({0, 1, 2, 300, 400, 1, 0.5, 2})},
        {"negative", Encoded({-1, -4, 1e9, -0.5})},
        {"strings", Encoded({"x", "{\"name\":\"a\"}", 1, "2"})},
        {"arrays", Encoded({six, six, Value::Array(1, "a")})},
    };
    // Calls as a well-behaved peer sends them, for bodies the kinds above mostly refuse.
    const struct {
        const char* body;
        const char* kind;
        std::string bytes;
    } wellFormed[] = {
        {"__lf_scr_spawn_crates_1", "drop", Encoded({b::int64(12345), 1920})},
        {"__lf_scr_spawn_crates_tankgame_1", "drop", Encoded({b::int64(4294967295.0)})},
        {"__lf_scr_open_crate_", "take", Encoded({0, 1, 0, 1, 2})},
        {"__lf_scr_open_crate_", "break", Encoded({0, 2, 1, 0, 4})},
        {"__lf_scr_car_damage_", "spike", Encoded({2, 1})},
        {"__lf_scr_car_damage_5", "pool", Encoded({3, 0})},
        {"__lf_scr_car_damage_8", "wreck", Encoded({2})},
        {"__lf_scr_car_damage_loose_shield", "shield", Encoded({3, 1500, 900})},
        {"__lf_scr_car_bomb_hit_1", "bomb", Encoded({2, 359, 100, 100, 100})},
        {"__lf_scr_car_bomb_hit_1", "bullet", Encoded({3, 361, 300, 100, 10})},
        {"__lf_scr_check_race_end_togehtermode_", "finish", Encoded({1, 65432})},
        {"__lf_scr_check_race_end_togehtermode_1", "lost", Encoded({0, 2000, 928, 5000})},
        {"__lf_scr_check_race_end_togehtermode_2", "done", Encoded({1, 600, 540, -1})},
        {"__lf_scr_check_race_end_togehtermode_3", "timeup", Encoded({0, -1, 600, 540})},
        {"__lf_scr_togethermode_start_raceround_1_", "bag", Encoded({1500, 304})},
        {"__lf_scr_togethermode_start_places", "places", Encoded({1, 0, 2, 3})},
        {"__lf_scr_vote_race_build_", "vote", Encoded({1})},
        {"__lf_scr_vote_race_build_1", "vote", Encoded({2})},
        {"__lf_scr_switch_rounds_and_turns_ffa_race_", "finish", Encoded({1, 12.5})},
        {"__lf_scr_switch_rounds_and_turns_ffa_race_2", "restart", Encoded({20, 1500, 928})},
        {"__lf_scr_switch_rounds_and_turns_ffa_race_2", "start", Encoded({-1, 600, 1128})},
        {"__lf_scr_ffa_start_raceround_2", "turn", Encoded({0, 600, 1128})},
        {"__lf_scr_ffa_start_raceround_2_", "bag", Encoded({400, 500})},
        {"__lf_mdef_party_gamemode", "race", Encoded({0})},
        {"__lf_scr_start_game_mp_", "first", Encoded({0})},
        {"__lf_rpc_ffa_start_", "locks", Encoded({Value::Array(0, 1, 0, 1)})},
        {"__lf_rpc_ffa_start_1", "locks", Encoded({parts})},
        {"__lf_rpc_ffa_start_2", "levels", Encoded({7})},
        {"__lf_scr_sync_dynamic_objects_", "plane", Encoded({(double)o::obj_plane.index, 600, 1700, 610, 1690, 600, 1714, true})},
        {"__lf_scr_sync_dynamic_objects_1", "rocket", Encoded({1000, 1700, 1000, 1500, false})},
        {"__lf_scr_sync_dynamic_objects_sync_elevator", "elevator", Encoded({1400, 1700, 1400, 1650, true})},
        {"__lf_scr_sync_dynamic_objects_sync_shark", "shark", Encoded({1800, 1700, 1800, 1600, true, -3, 0.2, 7.5, 1, 25, 0})},
        {"__lf_scr_sync_dynamic_objects_sync_rotator1", "rotator", Encoded({2200, 1700, 270, 180, 1, 40})},
        {"__lf_scr_sync_dynamic_objects_4", "prop", Encoded({(double)o::obj_football.index + 0.9, 3800, 1700, 3820, 1690, 30})},
        {"__lf_scr_sync_dynamic_objects_sync_hammer", "hammer", Encoded({2600, 1700, 1, -1, 12})},
        {"__lf_scr_sync_dynamic_objects_sync_cross", "cross", Encoded({3000, 1700, -1, 33})},
        {"__lf_scr_sync_dynamic_objects_sync_boxglove", "glove", Encoded({3400, 1700, 21})},
        {"__lf_scr_sync_loose_objects_", "log", Encoded({s::rpc_u16(o::obj_log.index), 4200, 1700, 4210, 1650, 45, 2, -1})},
        {"__lf_scr_sync_level_choice_", "level", Encoded({0, 2, Value(), 19, "THIRD"})},
        {"__lf_scr_sync_level_choice_", "custom", Encoded({1, 0, "{\"name\":\"a\"}", 19, "mine"})},
        {"__lf_mdef_setupgame_force_name", "names", Encoded({"quick", "Kiosk", "Basic", 1})},
        {"__lf_mdef_setupgame_set_easycrates", "basic", Encoded({2})},
        {"__lf_obj_particle_oil_alarm0_", "light", Encoded({kOilAt[0], kOilAt[1], 1010, 320, 0, 0})},
        {"__lf_obj_particle_oil_alarm0_", "origin", Encoded({kOilAt[0], kOilAt[1], 0, 0, 1, 1})},
        {"__lf_obj_particle_oil_alarm0_", "cluster", Encoded({kOilAt[0], kOilAt[1], 50, 60, 2, 0})},
        {"__lf_obj_particle_rain_alarm0_", "fire", Encoded({kFiresAt[2][0], kFiresAt[2][1]})},
        {"__lf_obj_particle_water_alarm0_", "fire", Encoded({kFiresAt[0][0], kFiresAt[0][1]})},
        {"__lf_obj_particle_temp_water_alarm0_", "fire", Encoded({kFiresAt[1][0], kFiresAt[1][1]})},
        {"__lf_scr_shark_collide_", "bite", Encoded({1000, 500, (double)o::obj_platform_6x1.index})},
        {"__lf_scr_icicle_collide_", "hit", Encoded({2200, 500, 12.5})},
        {"__lf_scr_icicle_collide_", "shatter", Encoded({2200, 500, 40})},
        {"__lf_scr_snowman_collide_", "hit", Encoded({2100, 500, 12, (double)o::obj_snowman.index})},
        {"__lf_scr_snowman_collide_", "head", Encoded({2150, 500, 40, (double)o::obj_snowman_head.index})},
        {"__lf_scr_kogel_collide_2", "smash", Encoded({3, 1000, 500, (double)o::obj_platform_6x1.index, 1})},
        {"__lf_scr_kogel_collide_2", "server", Encoded({2, 1000, 500, (double)o::obj_platform_6x1.index, 0})},
        {"__lf_scr_hammer_impact", "crush", Encoded({3, 1000, 500, (double)o::obj_platform_6x1.index})},
        {"__lf_scr_hammer_impact", "checkpoint", Encoded({2, 3000, 500, (double)o::obj_checkpoint_1.index})},
        {"__lf_scr_hammer_impact", "level", Encoded({-4, 1000, 500, (double)o::obj_platform_6x1.index})},
        {"__lf_scr_oilbarrel_collide_", "boom", Encoded({1200, 500})},
        {"__lf_scr_wood_step_fire_catch_fire", "tree", Encoded({(double)o::obj_tree.index, 1400, 800})},
        {"__lf_scr_wood_step_fire_burn_up", "tree", Encoded({(double)o::obj_tree.index, 1400, 800, 2, 1400, 790})},
        {"__lf_scr_wood_step_fire_crack_up", "log", Encoded({(double)o::obj_log_vert.index, 1700, 500, 1700, 500, 120, 1})},
        {"scr_landmine_start", "car", Encoded({1900, 500, 1910, 490, 1})},
        {"scr_landmine_implode", "boom", Encoded({1900, 500, 1910, 490})},
        {"scr_landmine_refund", "crate", Encoded({1900, 500, 1900, 500})},
        {"__lf_scr_tankbomb_collide_", "hit", Encoded({1, 0, 1, 1000, 500, (double)o::obj_platform_6x1.index})},
        {"__lf_obj_tankbomb_collision_obj_tankbomb_explode", "bombs", Encoded({1, 2000, 400})},
        {"__lf_obj_tankbullet_collision_obj_tankbomb_explode", "bullet", Encoded({1, 1, 2050, 400})},
        {"__lf_scr_tankbomb_ricochet_explode", "bounce", Encoded({(double)o::obj_tankbullet.index, 1, 2060, 410})},
        {"__lf_obj_tankfire_set_on_fire", "fire", Encoded({1, 2100, 410})},
        {"__lf_obj_saw_step_end_", "cut", Encoded({2, 1300, 1100})},
        {"__lf_obj_saw_step_end_", "client", Encoded({3, 1250, 1000})},
        {"__lf_obj_tankbomb_step_", "probe", Encoded({2, 3, 1400, 1100})},
        {"__lf_obj_tankbomb_step_", "open", Encoded({3, 3, 200, 200})},
        {"__lf_obj_tankbullet_collision_obj_destruct_parent_", "hit", Encoded({2, 3, 1300, 1150, 100000})},
        {"__lf_obj_tankbullet_collision_obj_destruct_parent_", "none", Encoded({3, 3, 200, 200, -4})},
        {"__lf_obj_kogel_alarm0_1", "release", Encoded({2})},
        {"__lf_obj_kogel_step_3", "carve", Encoded({2, 1350, 1100})},
        {"__lf_obj_kogel_step_3", "client", Encoded({3, 1300, 1050})},
        {"__lf_obj_kogel_step_4", "leave", Encoded({3})},
        {"__lf_obj_kogel_step_5", "glitch", Encoded({2, kGlitchAt[0], kGlitchAt[1]})},
        {"__lf_obj_magicexplosion_alarm0_", "pigeon", Encoded({(double)o::obj_pigeon.index, 2})},
        {"__lf_obj_magicexplosion_alarm0_", "love", Encoded({(double)o::obj_love.index, 3})},
        {"__lf_obj_crate_customiser_step_", "category", Encoded({2})},
        {"__lf_obj_crate_customiser_step_1", "part", Encoded({2, 3})},
        {"__lf_obj_shop_customiser_step_", "add", Encoded({0, 3, 4})},
        {"__lf_obj_shop_customiser_step_1", "take", Encoded({0, 0})},
        {"__lf_obj_plus_btn_step_", "rounds", Encoded({(double)o::obj_rounds_input.index})},
        {"__lf_obj_min_btn_step_", "crates", Encoded({(double)o::obj_crate_input.index})},
        {"__lf_obj_true_false_btn_step_", "speedrun", Encoded({(double)o::obj_speedrun_input.index})},
        {"__lf_obj_tankcanon_step_end_", "lower", Encoded({2, 1, 0, 0, 0})},
        {"__lf_obj_tankcanon_step_end_", "both", Encoded({3, 2, 1, 0, 0})},
        {"__lf_obj_tankcanon_step_end_", "release", Encoded({3, 0, 0, 1, 0})},
        {"__lf_obj_tankcanon_step_end_1", "bomb", Encoded({kTanksAt[0] + 112, kTankFloorY - 140, 2, -90, 0, 40, 0, 15})},
        {"__lf_obj_tankcanon_step_end_1", "gun", Encoded({kTanksAt[1] - 96, kTankFloorY - 60, 3, 180, 1, 150, 1, 3.75})},
        {"__lf_obj_tankcanon_step_end_1", "fire", Encoded({kTanksAt[0] + 96, kTankFloorY - 60, 2, 0, 2, 30, 2, 1.5})},
        {"__lf_obj_tankcanon_step_end_1", "goo", Encoded({kTanksAt[1], kTankFloorY - 140, 3, -60, 3, 55, 3, 15})},
        {"__lf_obj_tankcanon_step_end_1", "laser", Encoded({kTanksAt[0] + 120, kTankFloorY - 60, 2, 0, 4, 150, 4, 30})},
        {"__lf_scr_check_victory_1", "seed", Encoded({21})},
        {"__lf_scr_check_victory_2", "victor", Encoded({2, 9})},
        {"__lf_scr_check_victory_3", "seed", Encoded({22})},
        {"__lf_scr_check_victory_4", "seed", Encoded({23})},
        {"__lf_mdef_tankgame_endgame_letsgo", "seed", Encoded({24})},
        {"__lf_scr_tankgame_start_battle_start_make_shopping_bag", "point", Encoded({kTanksAt[0], kTankFloorY - 300})},
        {"__lf_obj_save_crate_settings_step_", "name", Encoded({"crates2"})},
        {"__lf_obj_save_shop_settings_step_save_n_exit", "save", Encoded({})},
        {"__lf_obj_cloud_step_", "touch", Encoded({kCloudAt[0], kCloudAt[1]})},
        {"__lf_obj_thundercloud_step_", "bolt", Encoded({kCloudAt[0], kCloudAt[1] + 16})},
        {"__lf_ufo_transport", "server", Encoded({2, 1500, 600})},
        {"__lf_ufo_transport", "client", Encoded({3, 2600, 500})},
        {"__lf_obj_laserbeam_alarm0_", "fire", Encoded({1500, 900})},
        {"__lf_obj_goocanon_step_1", "turn", Encoded({kGooCannonAt[0], kGooCannonAt[1], 0.8})},
        {"__lf_obj_goocanon_step_1", "clamp", Encoded({kGooCannonAt[0], kGooCannonAt[1], -500})},
        {"__lf_obj_goocanon_step_2", "fire", Encoded({kGooCannonAt[0], kGooCannonAt[1], 90})},
        {"__lf_obj_goocanon_step_2", "down", Encoded({kGooCannonAt[0], kGooCannonAt[1], 180})},
        {"__lf_obj_pool_alarm0_", "order", Encoded({kPoolAt[0], kPoolAt[1], 1})},
        {"__lf_obj_fish_collision_obj_player_", "slap",
         Encoded({kFirstFishAt[0], kFirstFishAt[1], kFirstFishAt[0], kFirstFishAt[1] - 20, 12, -30})},
        {"__lf_obj_fish_collision_obj_player_", "later",
         Encoded({kLaterFishAt[0], kLaterFishAt[1], kLaterFishAt[0] + 10, kLaterFishAt[1], -5, -5})},
        {"__lf_obj_fish_alarm1_", "death", Encoded({kFirstFishAt[0], kFirstFishAt[1], 3200, 700, -1})},
        {"__lf_obj_fish_alarm1_", "later", Encoded({kLaterFishAt[0], kLaterFishAt[1], 3250, 700, 1})},
        {"__lf_obj_deathfish_collision_obj_player_", "hit",
         Encoded({kDeadFishAt[0], kDeadFishAt[1], kDeadFishAt[0], kDeadFishAt[1]})},
        {"__lf_obj_starface_step_1", "take", Encoded({400, 1400, 2})},
        {"__lf_obj_piggy_bank_step_", "break", Encoded({800, 1400, 3})},
        {"__lf_obj_piggy_bank_step_1", "server", Encoded({2, 400})},
        {"__lf_obj_piggy_bank_step_1", "client", Encoded({3, 400})},
        {"__lf_obj_map_step_", "take", Encoded({1200, 1400, 2})},
        {"__lf_obj_key_step_", "take", Encoded({1600, 1400, 3})},
        {"__lf_obj_pigeon_step_1", "server", Encoded({2000, 1400, 2})},
        {"__lf_obj_pigeon_step_1", "client", Encoded({2000, 1400, 3})},
        {"__lf_obj_love_step_", "server", Encoded({2400, 1400, 2})},
        {"__lf_obj_love_step_", "client", Encoded({2400, 1400, 3})},
        {"__lf_obj_barrel_explosion_create_", "break", Encoded({1000, 500, 100300})},
        {"__lf_obj_barrel_explosion_create_", "controller", Encoded({0, 0, 100001})},
        {"__lf_obj_diamond_destroy_respawn_diamond", "drop", Encoded({1920})},
        {"__lf_obj_diamond_destroy_respawn_diamond", "edge", Encoded({3840})},
        {"__lf_obj_game_summary_create_", "praise", Encoded({3, 1, -1, 0, 1})},
        {"__lf_scr_car_overhead_idle_hint", "cheer", Encoded({2, 1, 6})},
        {"__lf_scr_car_overhead_idle_hint", "hide", Encoded({3, -1, 4})},
        {"__lf_scr_sync_parked_cars_", "body",
         Encoded({(double)o::obj_cardummy_0.index, 900, 1000, 910, 990, 5, 1, 0, 0, 882, 1008, 0, 1, 0, 0, 938, 1008,
                  0, 1, 0, 0})},
    };
    auto pick = [](size_t k) {
        if (k < 255) return std::string(1, (char)k);
        return std::string{(char)255, (char)(k & 0xFF), (char)(k >> 8)};
    };
    // The first seed that cannot be written ends the writing: the rest would fail the same way.
    auto write = [&](size_t k, const char* kind, const std::string& bytes) {
        const std::string seed = pick(k) + bytes;
        return WriteSeedFile(folder + "/" + kBodies[k].name + "_" + kind, seed.data(), seed.size());
    };
    for (size_t k = 0; k < kBodyCount; ++k) {
        for (const auto& seed : wellFormed)
            if (strcmp(seed.body, kBodies[k].name) == 0 && !write(k, seed.kind, seed.bytes)) return;
        for (const auto& [kind, bytes] : kinds)
            if (!write(k, kind, bytes)) return;
    }
}

// The bodies whose state the HUD panels, the shop spawner and the shopping bag act on in their
// own events: each call to one of them is followed by a frame (its step and its drawing), in a
// build phase with two panels, a spawner and a bag.
const int32_t kFramedBodies[] = {
    si::__lf_scr_gui_inv_select_3, si::__lf_scr_gui_inv_select_4, si::__lf_scr_gui_inv_select_5,
    si::__lf_obj_shop_spawner_alarm0_, si::__lf_obj_shoppingbag_step_,
    si::__lf_scr_gui_shop_select_, si::__lf_scr_gui_shop_select_1, si::__lf_scr_gui_shop_select_2,
    si::__lf_scr_gui_shop_select_3, si::__lf_scr_gui_shop_sell_buy_, si::__lf_scr_gui_shop_sell_buy_do_acquire,
};

bool Framed(int32_t body) {
    return std::find(std::begin(kFramedBodies), std::end(kFramedBodies), body) != std::end(kFramedBodies);
}

// Two panels, a spawner and a bag in the level room in its build phase, made again where a body
// or a frame took them away. For the call and its frame the level room is the match's room (the
// panels end themselves anywhere else) in its build phase; other bodies find the game as before.
struct ShopState {
    Value gameroom, build;
};

void StandShop() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (b::instance_number(o::obj_shop_spawner) == 0) b::instance_create_layer(64, 64, "instances", o::obj_shop_spawner);
    if (b::instance_number(o::obj_shoppingbag) == 0)
        b::instance_create_layer(1900, 800, "foreground", o::obj_shoppingbag);
}

ShopState ShopRoom() {
    Frame frame("fuzz", nullptr, nullptr);
    ShopState was{global[g::gameroom], o::obj_control[v::build]};
    global[g::gameroom] = kPlayRoom;
    o::obj_control[v::build] = 1;
    for (int n = 0; n < 2; ++n) {
        Value panels = global[g::gui].Peek();
        Value panel = is_array(panels) && panels.Length() > n ? Value(panels.Peek(n)) : Value(-4);
        if (is_real(panel) && b::instance_exists(panel) &&
            Value(at(panel)[v::object_index]) == o::obj_player_gui.index)
            continue;
        panel = b::instance_create_depth(0, 0, 0, o::obj_player_gui);
        global[g::gui][n] = panel;
        at(panel)[v::playernr] = n;
        at(panel)[v::pad] = global[g::playerpad][n];
    }
    // Player 0 stands in the shop, so that its info line draws the shelf its bodies chose; it is
    // the server's (uid 1) and player 1 the linked client's (uid 2), so that the panels' bodies get
    // past their guards on both paths.
    at(global[g::gui][0])[v::shop] = 1;
    global[g::playeruid][0] = 1;
    global[g::playeruid][1] = 2;
    StandShop();
    return was;
}

// The frame after the call, for the panels, the spawner and the bag alone: their steps (the
// spawner's is its alarm), the bag's drawing and the panels' info lines. The rest of the room is
// not stepped: its controller would run the match's round timers, whose scripts are other bodies'
// business. A script not written yet that a panel reaches is no fault of the body.
void ShopFrame(const ShopState& was) {
    Frame frame("fuzz", nullptr, nullptr);
    g_inShopFrame = true;
    TSL_WITH(o::obj_player_gui) { b::event_perform(k::ev_step, k::ev_step_normal); }
    TSL_WITH(o::obj_shop_spawner) { b::event_perform(k::ev_alarm, 0); }
    TSL_WITH(o::obj_shoppingbag) { b::event_perform(k::ev_step, k::ev_step_normal); }
    TSL_WITH(o::obj_shoppingbag) { b::event_perform(k::ev_draw, k::ev_gui); }
    TSL_WITH(o::obj_player_gui) { s::scr_gui_shop_infotext(); }
    g_inShopFrame = false;
    global[g::gameroom] = was.gameroom;
    o::obj_control[v::build] = was.build;
    // The part a purchase hands out waits in its placer for a build that never comes: the placers
    // are the call's, and go with it, as do the bags but the one the scene keeps.
    DiscardAll(o::obj_trackpart_placer);
    DiscardAll(o::obj_player_gui);
    KeepOneBag();
}

// The customisers' bodies act on the screens of the peer: one crate and one shop customiser stand
// in the level room for their calls (made again when a room change took them), and each call is
// followed by a frame of the room, in which the screens step and draw what a body left: weights,
// stock and shelves. They stay between calls, so that a run of calls fills and empties the shelves.
// The frame is a whole one: drawn outside a frame, what the drawing keeps until the frame's end
// would pile up from call to call.
const int32_t kCustomiserBodies[] = {si::__lf_obj_crate_customiser_step_, si::__lf_obj_crate_customiser_step_1,
                                     si::__lf_obj_shop_customiser_step_, si::__lf_obj_shop_customiser_step_1};

bool IsCustomiserBody(int32_t body) {
    return std::find(std::begin(kCustomiserBodies), std::end(kCustomiserBodies), body) != std::end(kCustomiserBodies);
}

void MakeCustomisers() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    for (ObjectId screen : {o::obj_crate_customiser, o::obj_shop_customiser})
        if (!b::instance_exists(screen.index)) b::instance_create_layer(0, 0, "instances", screen.index);
}

// The room's frame after a customiser's call; a script not written yet that the room's other
// objects reach in it is no fault of the body, as after a pickup.
void CustomiserFrame() {
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    FuzzGame_Step(1);
    g_inPickupStep = was;
    SettleInTheLevel();
}

// The rule widgets' and the name dialogs' bodies act on a rules screen of the peer: the screen
// with its column, the three inputs no screen makes (under the screen), and a crate and a shop name
// dialog under a creator that gives what they read of it. They stand in the level room for their
// calls (made again when a room change took them), and each call is followed by a frame of the
// room, in which the inputs write what a body left into the rules and the dialogs step and draw
// (the creator, an instance of the buttons' parent, has no alarm event that a dialog call arms).
const int32_t kRulesBodies[] = {si::__lf_obj_min_btn_step_, si::__lf_obj_plus_btn_step_,
                                si::__lf_obj_true_false_btn_step_, si::__lf_obj_save_crate_settings_step_,
                                si::__lf_obj_save_shop_settings_step_save_n_exit};

bool IsRulesBody(int32_t body) {
    return std::find(std::begin(kRulesBodies), std::end(kRulesBodies), body) != std::end(kRulesBodies);
}

void MakeRulesScreen() {
    using target::self;
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_adv_gameplay_settings.index))
        b::instance_create_layer(0, 0, "instances", o::obj_adv_gameplay_settings.index);
    Value screen = b::instance_find(o::obj_adv_gameplay_settings, 0);
    double y = 700;
    for (ObjectId input : {o::obj_crate_input, o::obj_maxparts_input, o::obj_speedrun_input}) {
        if (!b::instance_exists(input.index)) {
            Value made = b::instance_create_layer(400, y, "instances", input.index);
            at(made)[v::creator] = screen;
        }
        y += 32;
    }
    if (!b::instance_exists(o::obj_save_crate_settings.index)) {
        Value creator = b::instance_create_layer(900, 0, "instances", o::obj_button_parent);
        at(creator)[v::fail] = 0;
        at(creator)[v::cratesettingscount] = 0;
        at(creator)[v::shopsettingscount] = 0;
        at(creator)[v::text] = "";
        for (ObjectId dialog : {o::obj_save_crate_settings, o::obj_save_shop_settings}) {
            Value made = b::instance_create_layer(0, 500, "instances", dialog.index);
            at(made)[v::creator] = creator;
        }
    }
    // A rule input makes its buttons at an alarm some frames after it stands, and frames come in
    // only some inputs: a later input would make what this one stood. They are made at once.
    for (ObjectId widget : {o::obj_plusmin_parent, o::obj_true_false_parent}) {
        TSL_WITH(widget) {
            if (self[v::alarm][0] > 0) {
                self[v::alarm][0] = -1;
                b::event_perform(k::ev_alarm, 0);
            }
        }
    }
}

// The moving parts' bodies: a cloud stands at a fixed start, so that a well-formed touch names it,
// alone there (its vanishing and its return go before each call), and each call is followed by a
// frame of the room, in which the cloud takes up the touch and a strike's bolt begins; the bolts
// and their forks go after it, with their ends, so that they do not pile up from call to call.
const int32_t kMovingBodies[] = {si::__lf_obj_cloud_step_, si::__lf_obj_thundercloud_step_};

bool IsMovingBody(int32_t body) {
    return std::find(std::begin(kMovingBodies), std::end(kMovingBodies), body) != std::end(kMovingBodies);
}

void MakeCloud() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    TSL_WITH(o::obj_cloud_destroy) { b::instance_destroy(); }
    int clouds = 0;
    TSL_WITH(o::obj_cloud) {
        if (target::self[v::xstart] == kCloudAt[0] && target::self[v::ystart] == kCloudAt[1] && clouds++ > 0)
            b::instance_destroy();
    }
    if (clouds == 0) b::instance_create_layer(kCloudAt[0], kCloudAt[1], "instances", o::obj_cloud);
}

void MovingFrame() {
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    FuzzGame_Step(1);
    g_inPickupStep = was;
    SettleInTheLevel();
    Frame frame("fuzz", nullptr, nullptr);
    TSL_WITH(o::obj_lightning) { b::instance_destroy(); }
}

// The goo cannon's bodies: a mount stands at a fixed start with its cannon (made again where a
// call or a frame took them, and given its aim at once), so that well-formed calls name it, and
// each call is followed by a frame of the room, in which what a fire call made steps: the blob's
// end step, its contacts and its timers. The blobs go after it, without their bursts, so that they
// do not pile up from call to call.
const int32_t kGooBodies[] = {si::__lf_obj_goocanon_step_1, si::__lf_obj_goocanon_step_2};
bool IsGooBody(int32_t body) {
    return std::find(std::begin(kGooBodies), std::end(kGooBodies), body) != std::end(kGooBodies);
}

void MakeGooCannon() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    Value cannon = s::instance_find_start(o::obj_goocanon, kGooCannonAt[0], kGooCannonAt[1]);
    if (cannon > 0.5) return;
    TSL_WITH(o::obj_goocanon_mount) { b::instance_destroy(); }
    Value mount = b::instance_create_layer(kGooCannonAt[0], kGooCannonAt[1], "instances", o::obj_goocanon_mount);
    at(mount)[v::builder] = 2;
    TSL_WITH(mount) { b::event_perform(k::ev_alarm, 0); }
    at(mount)[v::alarm][0] = -1;
}

void GooFrame() {
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    FuzzGame_Step(1);
    g_inPickupStep = was;
    SettleInTheLevel();
    Frame frame("fuzz", nullptr, nullptr);
    for (ObjectId left : {o::obj_goo, o::obj_goo_l, o::obj_particle_goo, o::obj_particle_rain}) {
        DiscardAll(left);
    }
}

// The collectibles' bodies find a star, a piggy bank, a map, a key, a pigeon and a love pick-up by
// where they started: one of each stands at a fixed start (made again where a call or a frame took
// it), beside a car of player 2 (the server's) and one of player 3 (the linked client's), so that
// the bodies that pay or flag a player get past their guard on both paths. Every other call runs in
// the campaign, so that the star's count and both progress files are written too. Each call is
// followed by a frame of the room, in which the collectibles step and draw, their alarms make the
// pop-ups and the pieces fly; the pop-ups, pieces, light explosions and score pop-ups go after it,
// without their ends, so that they do not pile up from call to call.
const int32_t kCollectibleBodies[] = {si::__lf_obj_starface_step_1, si::__lf_obj_piggy_bank_step_,
                                      si::__lf_obj_piggy_bank_step_1, si::__lf_obj_key_step_,
                                      si::__lf_obj_map_step_,         si::__lf_obj_pigeon_step_1,
                                      si::__lf_obj_love_step_};
const LevelObject kCollectibles[] = {
    {o::obj_starface, 400, 1400}, {o::obj_piggy_bank, 800, 1400}, {o::obj_map, 1200, 1400},
    {o::obj_key, 1600, 1400},     {o::obj_pigeon, 2000, 1400},    {o::obj_love, 2400, 1400},
};

bool IsCollectibleBody(int32_t body) {
    return std::find(std::begin(kCollectibleBodies), std::end(kCollectibleBodies), body) !=
           std::end(kCollectibleBodies);
}

void StandCollectibles() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return;
    for (const LevelObject& k : kCollectibles) {
        Value found = s::instance_find_start(k.object, k.x, k.y);
        if (!(found > 0.5)) b::instance_create_layer(k.x, k.y, "instances", k.object);
    }
}

std::vector<double> MakeCollectibles() {
    std::vector<double> made;
    if (!InRoom(kPlayRoom)) return made;
    StandCollectibles();
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return made;
    for (int slot : {2, 3}) {
        global[g::playerpad][slot] = 69;
        global[g::playeruid][slot] = slot == 2 ? 1 : 2;
        Value car = b::instance_create_layer(1000 + 600 * slot, 700, "instances", o::obj_player);
        global[g::player][slot] = car;
        TSL_WITH(car) { s::scr_init_player(69, 1, slot); }
        made.push_back(Value(car).Real());
    }
    return made;
}

void CollectibleFrame(const std::vector<double>& made) {
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    FuzzGame_Step(1);
    g_inPickupStep = was;
    SettleInTheLevel();
    Frame frame("fuzz", nullptr, nullptr);
    for (double id : made)
        if (b::instance_exists(id)) b::instance_destroy(id);
    // A car given the pigeon's or the love pick-up's flag turns into a tank or a love car in the
    // frame, a new instance in its player's slot: it goes as well.
    for (int slot : {2, 3}) {
        if (b::instance_exists(global[g::player][slot])) b::instance_destroy(global[g::player][slot]);
        global[g::player][slot] = -4;
    }
    for (ObjectId left : {o::obj_starjuice, o::obj_keyring, o::obj_paperplane, o::obj_piggybank_part,
                          o::obj_piggybank_part1, o::obj_piggybank_part2, o::obj_piggybank_part3,
                          o::obj_lightexplosion, o::obj_actionscore}) {
        DiscardAll(left);
    }
}

// The pool's and the fish's bodies: a pool of the level stands at a fixed start with its current
// fish, and a dead fish at another, so that well-formed calls name them; each call is followed by
// a frame of the room, in which the pool, its water and the fish take up what the call left (a
// loose fish, a new one, a dead one, bones). What piles up from call to call goes after it: every
// fish but the pool's current one, every dead fish but the one at its start, the bones and heads.
const int32_t kTrapBodies[] = {si::__lf_obj_pool_alarm0_, si::__lf_obj_fish_collision_obj_player_,
                               si::__lf_obj_fish_alarm1_, si::__lf_obj_deathfish_collision_obj_player_};

bool IsTrapBody(int32_t body) {
    return std::find(std::begin(kTrapBodies), std::end(kTrapBodies), body) != std::end(kTrapBodies);
}

// The groups of the pours' particles go at the particle system's next step.
bool g_poolMade = false;

void MakeTrapPool() {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    using target::self;
    Value pool = s::instance_find_start(o::obj_pool, kPoolAt[0], kPoolAt[1]);
    if (!(pool > 0.5)) {
        // A pool pours its water as it is made, each pour's groups going eight seconds of play
        // later; the scene's pool stands as it is once they went, the water's loose particles in
        // it, rather than leaving the pours to end in the frames of inputs to come.
        std::vector<double> poured;
        TSL_WITH(o::obj_particle_temp_water) { poured.push_back(Value(self[v::id]).Real()); }
        pool = b::instance_create_layer(kPoolAt[0], kPoolAt[1], "instances", o::obj_pool);
        std::vector<double> pours;
        TSL_WITH(o::obj_particle_temp_water) {
            const double id = Value(self[v::id]).Real();
            if (std::find(poured.begin(), poured.end(), id) == poured.end()) pours.push_back(id);
        }
        for (double id : pours) {
            Value water = id;
            TSL_WITH(water) { b::event_perform(k::ev_alarm, 1); }
        }
        g_poolMade = true;
    }
    if (!b::instance_exists(at(pool)[v::fish])) {
        Value fish = b::instance_create_depth(kFirstFishAt[0], kFirstFishAt[1], 400, o::obj_fish);
        at(fish)[v::creator] = pool;
        at(pool)[v::fish] = fish;
        at(pool)[v::pathkill] = 0;
    }
    Value dead = s::instance_find_start(o::obj_deathfish, kDeadFishAt[0], kDeadFishAt[1]);
    if (!(dead > 0.5)) b::instance_create_layer(kDeadFishAt[0], kDeadFishAt[1], "instances", o::obj_deathfish);
}

void ClearThePool();

void TrapFrame() {
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    FuzzGame_Step(1);
    g_inPickupStep = was;
    SettleInTheLevel();
    ClearThePool();
}

// What piles up of the pool's scene: every fish but the pool's current one, every dead fish but
// the one at its start, the bones and heads. The pool's alarm runs in any scene's frame, so this
// goes at every input's end as well.
void ClearThePool() {
    Frame frame("fuzz", nullptr, nullptr);
    using target::self;
    Value pool = s::instance_find_start(o::obj_pool, kPoolAt[0], kPoolAt[1]);
    Value current = pool > 0.5 ? Value(at(pool)[v::fish]) : Value(-4);
    TSL_WITH(o::obj_fish) {
        if (self[v::id] != current) b::instance_destroy();
    }
    TSL_WITH(o::obj_deathfish) {
        if (self[v::xstart] != kDeadFishAt[0] || self[v::ystart] != kDeadFishAt[1]) b::instance_destroy();
    }
    for (ObjectId left : {o::obj_fishbone, o::obj_fishhead}) {
        DiscardAll(left);
    }
}

// The tank cannon's bodies: a tank of player 2 (the server's) and one of player 3 (the linked
// client's) stand on platforms with their mounted cannons and shots of every weapon, so that
// well-formed turns and shots get past their guards on both paths; a tank a call or a frame
// wrecked, or whose cannon went, is made again. Each call is followed by a frame of the room, run
// as a race so that the tanks stay tanks, in which the shot a call made flies and strikes; the
// shots, their blasts and fires, the wrecks' fragments and the goo go after it, so that they do not
// pile up from call to call.
const int32_t kTankBodies[] = {si::__lf_obj_tankcanon_step_end_, si::__lf_obj_tankcanon_step_end_1};
bool IsTankBody(int32_t body) {
    return std::find(std::begin(kTankBodies), std::end(kTankBodies), body) != std::end(kTankBodies);
}

bool FitTank(const Value& car) {
    if (!(b::instance_exists(car) > 0.5) || Value(at(car)[v::object_index]) != o::obj_player.index) return false;
    auto c = at(car);
    if (c[v::playerstate] != 1 || c[v::tank] != 1 || !(c[v::criticalhp] > 0) || c[v::visible] != 1) return false;
    Value cannon = c[v::tankcanon];
    return b::instance_exists(cannon) > 0.5 && at(cannon)[v::tankjoint] != -1;
}

// The scene's two tanks, known by their ids: the other scenes put cars and helicopters of their
// own into player slots 2 and 3 for their calls, and a tank no longer found there was left in the
// room while another was made beside it.
double g_tanks[2] = {-4, -4};

// The platforms and the tanks, a tank made again when it is no longer fit. A tank is made as
// player `slot`'s; between the calls of its scene the player slots stay as the other scenes left
// them.
void StandTanks(bool forTheCall = false) {
    if (!InRoom(kPlayRoom)) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return;
    for (int k = 0; k < 2; ++k) {
        const int slot = 2 + k;
        if (!(s::instance_find_start(o::obj_platform_6x1, kTanksAt[k], kTankFloorY + 24) > 0.5))
            b::instance_create_layer(kTanksAt[k], kTankFloorY + 24, "instances", o::obj_platform_6x1);
        if (FitTank(g_tanks[k])) continue;
        const Value slotGlobals[] = {global[g::player][slot], global[g::playerpad][slot], global[g::playeruid][slot],
                                     global[g::playercartype][slot]};
        if (b::instance_exists(g_tanks[k]) > 0.5) b::instance_destroy(g_tanks[k]);
        g_tanks[k] = Value(MakeTank(slot, kTanksAt[k], kTankFloorY - 28)).Real();
        if (forTheCall) continue;
        global[g::player][slot] = slotGlobals[0];
        global[g::playerpad][slot] = slotGlobals[1];
        global[g::playeruid][slot] = slotGlobals[2];
        global[g::playercartype][slot] = slotGlobals[3];
    }
}

void MakeTanks() {
    if (!InRoom(kPlayRoom)) return;
    StandTanks(true);
    Frame frame("fuzz", nullptr, nullptr);
    if (!b::instance_exists(o::obj_control.index)) return;
    for (int k = 0; k < 2; ++k) {
        const int slot = 2 + k;
        global[g::playerpad][slot] = 69;
        global[g::playeruid][slot] = slot == 2 ? 1 : 2;
        global[g::playercartype][slot] = 99;
        global[g::player][slot] = g_tanks[k];
        for (int w = 0; w < 5; ++w) global[g::ammo][w][slot] = 3;
    }
}

void TankFrame() {
    using target::self;
    const bool was = g_inPickupStep;
    g_inPickupStep = true;
    Value race;
    {
        Frame frame("fuzz", nullptr, nullptr);
        race = o::obj_control[v::race];
        o::obj_control[v::race] = 1;
    }
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        if (b::instance_exists(o::obj_control.index)) o::obj_control[v::race] = race;
    }
    g_inPickupStep = was;
    SettleInTheLevel();
    Frame frame("fuzz", nullptr, nullptr);
    for (ObjectId shot : {o::obj_tankbomb, o::obj_tankbullet, o::obj_tankbeam, o::obj_tankfire}) {
        DiscardAll(shot);
    }
    for (ObjectId left : {o::obj_goo, o::obj_goo_l, o::obj_particle_goo, o::obj_particle_rain, o::obj_explosion,
                          o::obj_fire, o::obj_carexplosion, o::obj_burnwheel, o::obj_tankdebris1, o::obj_tankdebris2,
                          o::obj_tankdebris3, o::obj_tankdebris11, o::obj_tankdebris21, o::obj_tankdebris31}) {
        DiscardAll(left);
    }
}

// The tank match's bodies: its outcomes, the next match, the battle start with its shopping bags
// and the party start, received in the room of the tank cannon's bodies (two tanks on their
// platforms) and followed by a frame of it. A body that takes every peer elsewhere (an arena, the
// tank game's set-up room) is settled back in the level; what a body leaves for the whole match
// (the tank game's mode, its pause, the round's outcome, the level drawn, the cars made tanks) is
// put back after it, so that the next call finds the level as in play rather than a match's referee at work.
const int32_t kTankMatchBodies[] = {si::__lf_scr_check_victory_1,
                                    si::__lf_scr_check_victory_2,
                                    si::__lf_scr_check_victory_3,
                                    si::__lf_scr_check_victory_4,
                                    si::__lf_scr_race_end_tankgame_,
                                    si::__lf_mdef_tankgame_endgame_letsgo,
                                    si::__lf_scr_tankgame_start_battle_start_make_shopping_bag,
                                    si::__lf_scr_tankgame_start_battle_start,
                                    si::__lf_scr_start_tankgame_mp};
bool IsTankMatchBody(int32_t body) {
    return std::find(std::begin(kTankMatchBodies), std::end(kTankMatchBodies), body) != std::end(kTankMatchBodies);
}

struct MatchState {
    Value tankgame, pause, gameend, tankgame_end, setuproom_nr, currentlevel, gameroom, deathcount, cartypes[4];
    // A summary body with no summary standing keeps its values for the next one made (the tank
    // match's winner too, for the result page that the tank match's end makes).
    Value summary_early;
};

MatchState KeepMatchState() {
    Frame frame("fuzz", nullptr, nullptr);
    MatchState m;
    m.tankgame = global[g::tankgame];
    m.pause = global[g::pause];
    m.gameend = global[g::gameend];
    m.tankgame_end = global[g::tankgame_end];
    m.setuproom_nr = global[g::setuproom_nr];
    m.currentlevel = global[g::currentlevel];
    m.gameroom = global[g::gameroom];
    m.deathcount = global[g::deathcount];
    for (int i = 0; i < 4; ++i) m.cartypes[i] = global[g::playercartype][i];
    m.summary_early = global[g::summary_early].Peek();
    return m;
}

void PutMatchStateBack(const MatchState& m) {
    Frame frame("fuzz", nullptr, nullptr);
    global[g::tankgame] = m.tankgame;
    global[g::pause] = m.pause;
    global[g::gameend] = m.gameend;
    global[g::tankgame_end] = m.tankgame_end;
    global[g::setuproom_nr] = m.setuproom_nr;
    global[g::currentlevel] = m.currentlevel;
    global[g::gameroom] = m.gameroom;
    global[g::deathcount] = m.deathcount;
    for (int i = 0; i < 4; ++i) global[g::playercartype][i] = m.cartypes[i];
    global[g::summary_early] = m.summary_early;
    if (b::instance_exists(o::obj_control.index)) o::obj_control[v::loading] = 0;
    TSL_WITH(o::obj_game_summary_tankgame) { b::instance_destroy(); }
    TSL_WITH(o::obj_shoppingbag) { b::instance_destroy(); }
}

// What the scenes keep standing between their calls, made when the level is entered and made
// again at the end of every input where a call, a frame or a room change took it: an input that
// takes a standing object gives it back itself, rather than leaving the next call of its scene to
// make it (an input that ends holding more than it found is run again by libFuzzer).
void StandTheScenes() {
    StandPickups();
    MakeLiquids();
    StandLevelObjects();
    StandTerrain();
    StandShop();
    MakeCustomisers();
    MakeRulesScreen();
    MakeCloud();
    MakeGooCannon();
    StandCollectibles();
    MakeTrapPool();
    StandTanks();
}

}  // namespace

namespace {

// The device copies of the textures: made at a texture's first draw, and dropped by the
// controller's create event (it flushes the textures). They are made for every texture at the
// end of each input, the pages a controller flushed and the glyph pages, surfaces and sprites the
// input made, rather than at a draw in an input to come.
void MakePagesResident() {
    for (int id = 0; id < g_TextureEntryCount; ++id)
        if (GR_Texture_EntryOf(id))
            if (DeviceTexture* page = GR_Texture_GetHandle(id)) GR_D3D_EnsureResident(page, false, -1);
}

// What the runtime makes once, at first use, and keeps for the rest of the game: made here, when
// the scene is, no input makes it for the game to hold. A sound's buffer takes its name at the
// sound's first start, an object kind its instances' slot layout at its first instance, a
// texture its device copy at its first draw, a sprite its collision masks at its first exact
// test, and the audio engine an emitter at the first time so many are held at once.
void MakeWhatIsMadeOnce() {
    for (int32_t id = 0; id < Audio_SoundCount(); ++id) {
        const AudioSound* sound = Audio_SoundRecord(id);
        if (sound && sound->mixerBuffer != 0 && sound->mixerBuffer != 0xffffffffu)
            alBufferSetName(sound->mixerBuffer, sound->fileName ? sound->fileName : "");
    }
    for (int32_t object = 0; object < Object_Count(); ++object)
        SlotLayout_ForObject(object, Variable_InstanceSlotCount());
    MakePagesResident();
    for (int sprite = 0; sprite < Sprite_Count(); ++sprite)
        if (CSprite* s = Sprite_Get(sprite)) s->DecodeChunkMasks();
    // The audio engine keeps every emitter it made for the next to come: the table at the size the
    // scenes' objects reach together (64 seen).
    constexpr int kEmitters = 96;
    int32_t emitters[kEmitters];
    for (int k = 0; k < kEmitters; ++k) emitters[k] = Audio_EmitterCreate();
    for (int k = 0; k < kEmitters; ++k)
        if (emitters[k] >= 0) Audio_EmitterFree(emitters[k]);
}

// The instances standing when the input began: what stands at its end beside them came with it.
std::vector<int32_t> g_standingAtStart;

void NoteWhatStands() { g_standingAtStart = StandingIds(); }

// The game's controllers, which a room change may bring again (the menu room makes them anew when
// a body leaves for it): the scene's, whatever their ids.
bool IsController(int object) {
    for (ObjectId controller : {o::obj_control, o::obj_net_control, o::obj_modio, o::obj_sound_control,
                                o::obj_grid_control, o::obj_ps})
        if (object == controller.index) return true;
    return false;
}

// A persistent instance an input brought (the menu host a body opened, the menu's pointer a way to
// the menu and back made) goes at its end as the rest of what it made does; the level would
// otherwise keep it for good.
void DiscardPersistentNewcomers() {
    Frame frame("fuzz", nullptr, nullptr);
    std::vector<int32_t> gone;
    for (int32_t id : StandingIds()) {
        if (std::binary_search(g_standingAtStart.begin(), g_standingAtStart.end(), id)) continue;
        const CInstance* inst = Instance_FindById(id);
        if (inst && (inst->flags & INST_PERSISTENT) && !IsController(inst->object_index)) gone.push_back(id);
    }
    for (int32_t id : gone) Discard(Value((double)id));
}

// The phase the scene was made in: what a call or a frame switched (a race begun, a tank game, the
// shop's pointers turned off) is switched back at the input's end, so that the next input meets
// the phase, and the helicopters' pointers, the scene stands.
struct Phase {
    Value race, tankgame, shoppointer;
};
Phase g_phase;

Phase PhaseNow() {
    Frame frame("fuzz", nullptr, nullptr);
    Phase p;
    if (b::instance_exists(o::obj_control.index)) p.race = o::obj_control[v::race];
    p.tankgame = global[g::tankgame];
    p.shoppointer = global[g::shoppointer];
    return p;
}

void PutThePhaseBack() {
    Frame frame("fuzz", nullptr, nullptr);
    if (b::instance_exists(o::obj_control.index)) o::obj_control[v::race] = g_phase.race;
    global[g::tankgame] = g_phase.tankgame;
    global[g::shoppointer] = g_phase.shoppointer;
}

// The scene's players are the helicopters of slots 0 and 1 and the tank cannon's two tanks: any
// other an input left (a race start's cars, made in a frame of a later input, a car that turned
// into another) goes, as a player who leaves does, so that the next input meets the scene's.
void DropStrayPlayers() {
    Frame frame("fuzz", nullptr, nullptr);
    std::vector<double> kept = {g_tanks[0], g_tanks[1]};
    Value slots = global[g::player].Peek();
    for (int slot : {0, 1})
        if (is_array(slots) && slots.Length() > slot) kept.push_back(Value(slots.Peek(slot)).Real());
    std::vector<double> stray;
    TSL_WITH(o::obj_player) {
        const double id = Value(target::self[v::id]).Real();
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) stray.push_back(id);
    }
    for (double id : stray) {
        if (!(b::instance_exists(id) > 0.5)) continue;
        at(Value(id))[v::leavingcar] = 1;
        b::instance_destroy(id);
    }
    DropOrphanedPointers();
}

// The rules screen stands as it was made: a call that customised a rule marks its input, and the
// input marks the screen, which then stands a save button; the marks and the button go after it.
void UncustomiseTheRules() {
    Frame frame("fuzz", nullptr, nullptr);
    for (ObjectId marked : {o::obj_adv_gameplay_settings, o::obj_plusmin_parent, o::obj_true_false_parent})
        TSL_WITH(marked) { target::self[v::custom] = 0; }
    TSL_WITH(o::obj_save_settings) { b::instance_destroy(); }
}

// What the scene held at the end of the input before, or when it was made: an input that ends
// holding more of any of it than it found stops the run. What the scenes stand and take is made
// again in the input that took it, and what a call made goes with it, so that more is what the
// scene let pile up (an emitter not freed, a pointer made again by a later input's helicopter),
// which libFuzzer's count of blocks would not stop on: the game still holds it. A level entered
// again for want of collision categories is a scene made anew. One a body's room change led back
// into stands the scenes' objects anew as well, as their room's start and the scenes make them
// there: what it holds of the game's structures and resources is compared, its instances are
// counted afresh.
FuzzGameHeld g_held;
bool g_levelEnteredAgain = false;
// The level's world when the scene was counted: a room restart inside a frame (the same room
// again) brings a world of its own.
const CPhysicsWorld* g_heldWorld = nullptr;

void TakeWhatTheSceneHolds() {
    g_phase = PhaseNow();
    g_held = FuzzGame_Held();
    g_heldWorld = Physics_CurrentWorld();
    g_levelEnteredAgain = g_levelEnteredAnew = false;
    g_pointersBroughtBack = 0;
}

void KeepWhatTheSceneHolds() {
    if (g_levelEnteredAgain) return TakeWhatTheSceneHolds();
    FuzzGameHeld now = FuzzGame_Held();
    if ((size_t)o::obj_pointer_shop.index < g_held.counts.size())
        g_held.counts[(size_t)o::obj_pointer_shop.index] += g_pointersBroughtBack;
    g_pointersBroughtBack = 0;
    const bool anew = g_levelEnteredAnew || Physics_CurrentWorld() != g_heldWorld;
    const std::string more = FuzzGame_MoreHeld(g_held, now, !anew);
    g_levelEnteredAnew = false;
    g_heldWorld = Physics_CurrentWorld();
    if (!more.empty()) Fail(("call bodies: the input left more than it found: " + more).c_str());
    g_held = std::move(now);
}

// The target's own check of that comparison (FUZZ_CALL_BODIES_LEAVE=emitter or camera): each input
// ends with one more sound emitter or camera alive than it found, as a body that forgot to free
// one would, and the run must stop on the first. The emitter takes the slot of one freed before
// the scene was counted, as a body's would in a scene whose emitters came and went: a count of
// the slots would not see it.
enum class Leave { nothing, emitter, camera };
const Leave g_leave = [] {
    const char* what = getenv("FUZZ_CALL_BODIES_LEAVE");
    if (!what) return Leave::nothing;
    if (strcmp(what, "emitter") == 0) return Leave::emitter;
    if (strcmp(what, "camera") == 0) return Leave::camera;
    fprintf(stderr, "FUZZ_CALL_BODIES_LEAVE=%s: emitter or camera\n", what);
    abort();
}();

void ReadyToLeave() {
    if (g_leave != Leave::emitter) return;
    Frame frame("fuzz", nullptr, nullptr);
    b::audio_emitter_free(b::audio_emitter_create());
}

void LeaveOneAlive() {
    if (g_leave == Leave::nothing) return;
    Frame frame("fuzz", nullptr, nullptr);
    if (g_leave == Leave::emitter) b::audio_emitter_create();
    else b::camera_create_view(0, 0, 640, 360, 0, -1, -1, -1, 0, 0);
}

// The scene every run of calls starts from: the game on to its first menu room, as in play, then
// the level room, whose layers, physics world and particle system the calls arrive in.

void EnterTheLevel() {
    Function_TakeOver("show_debug_message", Log);
    RuntimeError_ReportHook = OnReport;
    for (int k = 0; k < 30 && !InRoom(1); ++k) FuzzGame_Step(1);
    FuzzGame_Step(1);
    {
        Frame frame("fuzz", nullptr, nullptr);
        // A first start's menu opens on the language page, whose preview font stands in the font
        // tables until a language is picked; the level is played in the picked language's fonts,
        // English here, as the pick puts them back.
        s::loc_check_font();
        global[g::room] = kPlayRoom;
    }
    for (int k = 0; k < 5 && !InRoom(kPlayRoom); ++k) FuzzGame_Step(1);
    if (!InRoom(kPlayRoom)) Fail("the level room was not entered");
    FuzzGame_Step(1);
    // The game started again (a summary's "Main menu") makes, the first time, what it keeps for
    // the starts after (the controls' map among them): the scene takes that way once itself.
    {
        Frame frame("fuzz", nullptr, nullptr);
        s::scr_restart_game();
    }
    SettleInTheLevel();
    g_toolCalls = 0;
    g_collectibleCalls = 0;
    g_tanks[0] = g_tanks[1] = -4;
    g_readyWithoutPointer[0] = g_readyWithoutPointer[1] = false;
    // A new start of the game made the audio engine's table anew.
    g_givenEmitterCount = 0;
    StandTheScenes();
    MakeWhatIsMadeOnce();
    ReadyToLeave();
    TakeWhatTheSceneHolds();
}

// Each call changes the game the next one meets, so what stops the game is the calls made since
// the scene was last fresh, not the last one alone. The game starts again every kSceneCalls
// inputs, and the inputs since then are kept in a journal: a file mapped into memory, which holds
// them even when the process dies in the middle of one. A run that ends cleanly removes its
// journal, so one left behind is a find. The journal is itself an input of this target, a
// sequence (call_journal.h); a sequence is played from a fresh scene, so a find replays wherever
// it lies among the seeds, and its calls join the journal as the inputs' do: what comes after it
// meets the scene it left, which the journal plays again. (A fresh scene after it as well was a
// second start of the game in one input, whose blocks made and freed libFuzzer then took for a
// leak and ran the input again for: four starts, most of a sequence seed's 10 s time-out on a
// busy machine.)
constexpr int kSceneCalls = 1024;
constexpr size_t kMaxInput = 4096;

int g_sceneCalls = 0;
// FUZZ_CALL_BODIES_TRACE names each body as its call comes, to read what a sequence does.
const bool g_trace = getenv("FUZZ_CALL_BODIES_TRACE") != nullptr;
call_journal::Journal g_journal;

// Under libFuzzer the journal is "call_bodies-<pid>.journal" in the working folder, or the file
// FUZZ_CALL_BODIES_JOURNAL names; the replay program keeps one only when that variable is set.
void JournalOpen() {
    std::string path;
    if (const char* given = getenv("FUZZ_CALL_BODIES_JOURNAL")) {
        path = given;
    } else {
#ifdef SCRIVLET_FUZZ_REPLAY_BUILD
        return;
#else
        path = "call_bodies-" + std::to_string(getpid()) + ".journal";
#endif
    }
    // A clean end removes it (the journal's destructor).
    if (!g_journal.Open(path, kSceneCalls, kMaxInput)) Fail("the journal cannot be made");
}

void FreshScene() {
    FuzzGame_Restart();
    EnterTheLevel();
    g_sceneCalls = 0;
    g_journal.Clear();
}

int RunCall(const uint8_t* data, size_t size);

// The collision categories of a physics world (32) are given to the kinds of object that bind in
// it and never given back while the world lasts: the scenes' kinds and those the calls make fill
// them, and a kind that finds none left is refused with a report. The level is entered again, with
// a world of its own, while a few are left, more than one call has been seen to take.
constexpr int kCategoriesKeptFree = 6;

bool FewCategoriesLeft() {
    const CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world) return false;
    int free = 0;
    for (const PhysicsCategory& c : world->categories) free += c.key == -1;
    return free < kCategoriesKeptFree;
}

void EnterTheLevelAgain() {
    g_levelEnteredAgain = true;
    {
        Frame frame("fuzz", nullptr, nullptr);
        b::room_restart();
    }
    SettleInTheLevel();
    FuzzGame_Step(1);
}

// The physics library keeps the blocks of a world's bodies and fixtures for the next to come,
// taking more from the heap only at a new high: a terrain piece binds hundreds of fixtures, and
// the sync bodies' piece stands beside the level's for their calls. Each world the level enters
// has a piece of each kind laid and taken at once, so that the blocks the two take together are
// the world's from the start.
const CPhysicsWorld* g_readyWorld = nullptr;

void ReadyTheWorld() {
    const CPhysicsWorld* world = Physics_CurrentWorld();
    if (!world || world == g_readyWorld || !InRoom(kPlayRoom)) return;
    g_readyWorld = world;
    Frame frame("fuzz", nullptr, nullptr);
    const Value pieces[] = {b::instance_create_layer(kTerrainAt[0], kTerrainAt[1] + 2000, "instances", o::obj_destruct_banana),
                            b::instance_create_layer(1800, 3700, "instances", o::obj_destruct_shark)};
    for (const Value& piece : pieces)
        if (b::instance_exists(piece) > 0.5) b::instance_destroy(piece);
}

// What an input leaves for later frames is let go at its end, so that it leaves the game holding
// no more than the scene it found: the instances a call or its scene destroyed, which the room's
// next step frees and a call without a frame never reaches, and the sounds it started, which
// would hold their voices until frames that never come had played them out. The streamed ones
// stop in their players' next pass (run here, as the harness runs it in a step) and give their
// voices back at the update after it.
void ReleaseWhatTheInputLeft() {
    DiscardWhatTheCallMade();
    if (FewCategoriesLeft()) EnterTheLevelAgain();
    GiveBackTheEmittersOfTheGone();
    ReadyTheWorld();
    // The goo cannon stands in the level and shoots in every frame its scene's or another's: its
    // blobs go at the input's end, as after the cannon's and the tanks' own frames, rather than
    // bursting in the frames of inputs to come.
    {
        Frame frame("fuzz", nullptr, nullptr);
        for (ObjectId left : {o::obj_goo, o::obj_goo_l, o::obj_particle_goo}) DiscardAll(left);
    }
    SweepLevelLeftovers();
    ClearThePool();
    DiscardPersistentNewcomers();
    DropStrayPlayers();
    UncustomiseTheRules();
    PutThePhaseBack();
    g_poolMade = false;
    StandTheScenes();
    // A pool made again (a call took it) leaves its pours' particle groups to the particle
    // system's next step: one frame, and what it took is stood again.
    if (g_poolMade) {
        const bool was = g_inPickupStep;
        g_inPickupStep = true;
        FuzzGame_Step(1);
        g_inPickupStep = was;
        SettleInTheLevel();
        StandTheScenes();
    }
    MakePagesResident();
    // The pointers of helicopters the input took would end themselves in a later input's step.
    DropOrphanedPointers();
    KeepThePointers();
    NoteTheReadyHelicopters();
    if (Run_Room) Run_Room->RemoveDestroyedInstances();
    Audio_StopAllImmediately();
    FreeHandedOverEmitters();
    OggPlayer_RunPasses();
    OggPlayer_Tick();
    // The messages queued for the remote debugger (room switches, surfaces made and freed) are
    // taken as a connected debugger takes them; no debugger is there to read them here.
    Debug_ClearMessages();
    LeaveOneAlive();
    KeepWhatTheSceneHolds();
}

void PlaySequence(const uint8_t* data, size_t size) {
    // A scene no call has met yet (the first one, or one just made) is as fresh as one made now.
    if (g_sceneCalls > 0) FreshScene();
    for (const auto& [call, length] : call_journal::Calls(data, size))
        // A sequence inside a sequence is not played: the calls are what a peer sends.
        if (length <= kMaxInput && !call_journal::IsSequence(call, length)) {
            ++g_sceneCalls;
            g_journal.Add(call, length);
            NoteWhatStands();
            RunCall(call, length);
            ReleaseWhatTheInputLeft();
        }
}

#ifndef SCRIVLET_FUZZ_REPLAY_BUILD
// libFuzzer's default schedule (entropic) counts how often each feature was hit and keeps the ones
// hit fewer than 255 times in a list it searches whole for every feature of every input it runs.
// The game's code gives this target over a hundred thousand features, almost all of them rare in
// the first minutes: the search took half of the seed pass and as much again of every mutation.
// The target runs with the plain schedule unless the command line asks for another (a flag given
// there comes after this one and wins).
void PlainScheduleUnlessAsked(int* argc, char*** argv) {
    static char plain[] = "-entropic=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, plain);
    *argc = (int)args.size();
    args.push_back(nullptr);
    *argv = args.data();
}
#endif

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
#ifndef SCRIVLET_FUZZ_REPLAY_BUILD
    PlainScheduleUnlessAsked(argc, argv);
#else
    (void)argc;
    (void)argv;
#endif
    FuzzGame_Start(AllowedInFrame);
    EnterTheLevel();
    for (const Body& body : kBodies)
        if (!Game_IsCallBody(body.index)) {
            fprintf(stderr, "%s is listed but no peer may run it\n", body.name);
            abort();
        }
    if (const char* seeds = getenv("FUZZ_CALL_BODIES_SEEDS")) {
        WriteSeeds(seeds);
        EndIfSeedsFailed("fuzz_call_bodies", seeds);
    }
    JournalOpen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (call_journal::IsSequence(data, size)) {
        PlaySequence(data, size);
        return 0;
    }
    if (size < 1 || size > kMaxInput) return 0;
    if (g_sceneCalls >= kSceneCalls) FreshScene();
    ++g_sceneCalls;
    g_journal.Add(data, size);
    NoteWhatStands();
    const int result = RunCall(data, size);
    ReleaseWhatTheInputLeft();
    return result;
}

namespace {

int RunCall(const uint8_t* data, size_t size) {
    if (g_trace) fprintf(stderr, "call %s\n", kBodies[(data[0] == 255 && size >= 3 ? ((size_t)data[1] | (size_t)data[2] << 8) : data[0]) % kBodyCount].name);
    // The body: the first byte, or past 254 the two bytes after a 255 (low byte first).
    const int32_t head = data[0] == 255 && size >= 3 ? 3 : 1;
    const size_t pick = head == 3 ? (size_t)data[1] | (size_t)data[2] << 8 : data[0];
    const Body& body = kBodies[pick % kBodyCount];
    // The whole values at the start of the rest, as a well-behaved peer would send them.
    const int32_t end = (int32_t)size;
    int32_t p = head, count = 0;
    while (p < end && count < kMaxArguments) {
        rpc::ValueCheck check = rpc::CheckValue(data, end, p);
        if (!check.ok || check.handles) break;
        p = check.end;
        ++count;
    }
    g_inShopFrame = false;
    // The call in its scope, then the level settled for what it looks at next.
    auto runSettled = [&] {
        RunInScope(CallPacket(body.index, data + head, (size_t)(p - head), count));
        SettleInTheLevel();
    };
    if (Framed(body.index) && InRoom(kPlayRoom)) {
        const ShopState was = ShopRoom();
        runSettled();
        ShopFrame(was);
        return 0;
    }
    if (IsCustomiserBody(body.index)) {
        MakeCustomisers();
        runSettled();
        CustomiserFrame();
        return 0;
    }
    if (IsRulesBody(body.index)) {
        MakeRulesScreen();
        runSettled();
        CustomiserFrame();
        return 0;
    }
    if (IsGooBody(body.index)) {
        MakeGooCannon();
        runSettled();
        GooFrame();
        return 0;
    }
    if (IsCollectibleBody(body.index)) {
        const std::vector<double> made = MakeCollectibles();
        const bool campaign = ++g_collectibleCalls % 2 == 0;
        {
            Frame frame("fuzz", nullptr, nullptr);
            if (campaign) global[g::gamemode] = "sp_campaign";
        }
        RunInScope(CallPacket(body.index, data + head, (size_t)(p - head), count));
        {
            Frame frame("fuzz", nullptr, nullptr);
            if (campaign) global[g::gamemode] = "farfaraway";
        }
        SettleInTheLevel();
        CollectibleFrame(made);
        return 0;
    }
    if (IsTrapBody(body.index)) {
        MakeTrapPool();
        runSettled();
        TrapFrame();
        return 0;
    }
    if (IsTankBody(body.index)) {
        MakeTanks();
        runSettled();
        TankFrame();
        return 0;
    }
    if (IsTankMatchBody(body.index)) {
        MakeTanks();
        const MatchState was = KeepMatchState();
        RunInScope(CallPacket(body.index, data + head, (size_t)(p - head), count));
        PutMatchStateBack(was);
        SettleInTheLevel();
        PutMatchStateBack(was);
        TankFrame();
        return 0;
    }
    if (IsSyncBody(body.index)) {
        const std::vector<double> made = MakeSyncObjects();
        runSettled();
        RemoveSyncObjects(made);
        return 0;
    }
    if (IsMovingBody(body.index)) {
        MakeCloud();
        runSettled();
        MovingFrame();
        return 0;
    }
    const bool pickup = IsPickupBody(body.name);
    if (pickup) MakePickups();
    if (IsLiquidBody(body.name)) MakeLiquids();
    const bool car = IsCarBody(body.name);
    const std::vector<double> cars = car ? MakeCars() : std::vector<double>();
    const bool level = IsLevelObjectBody(body.name);
    const std::vector<double> levelMade = level ? MakeLevelObjects() : std::vector<double>();
    const bool tools = IsToolBody(body.name);
    const std::vector<double> toolsMade = tools ? MakeTools() : std::vector<double>();
    const bool large = IsLargeTrapBody(body.name);
    const std::vector<double> largeMade = large ? MakeTransportCars() : std::vector<double>();
    RunInScope(CallPacket(body.index, data + head, (size_t)(p - head), count));
    if (car) ClearCars(cars);
    if (level) ClearLevelLeftovers(levelMade);
    if (large) ClearLevelLeftovers(largeMade);
    if (tools) ClearTools(toolsMade);
    SettleInTheLevel();
    g_inPickupStep = pickup;
    if (pickup) {
        // What the call set going makes its instances in the step (a monkey respawned where it
        // fell out of the level, the blasts of what it opened): they go with what the call made.
        const std::vector<int32_t> before = StandingIds();
        FuzzGame_Step(1);
        const std::vector<int32_t> after = StandingIds();
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(g_madeByTheCall));
        // The step carries out a room change an earlier body asked for; calls arrive in the level.
        SettleInTheLevel();
    }
    g_inPickupStep = false;
    return 0;
}

}  // namespace
