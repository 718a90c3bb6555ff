// A tank match's flow on every peer: the party start that puts each peer into tank mode, each
// arena's build round (every player a helicopter carrying the tank to its start), and the battle
// start the server decides, which makes every player a tank at its start with three bombs and
// holds the battle until the round-start banner lets it go.
#include <vector>

#include "cars/race_args.h"
#include "controls/spent_controls.h"
#include "game_code.h"
#include "players/physics_room.h"
#include "tank/battle_clock.h"

using namespace tsl;

namespace {

constexpr int kBuildSound = 133;
constexpr int kBattleSound = 146;
constexpr int kPartyStartSound = 150;
constexpr int kWingSound = 347;
constexpr int kTankModel = 99;
constexpr int kBuildState = 2;
constexpr int kCarState = 1;
constexpr int kTankSetupRoom = 1;
constexpr double kBagAbovePlayer = 96;
constexpr double kServerUid = 1;
constexpr int kHintSeconds = 6;   // the banner's 3 and 3 more

bool Playing(const Value& sound) { return b::audio_is_playing(sound) > 0.5; }

void PlayOnce(const Value& sound) {
    if (!Playing(sound)) b::audio_play_sound(sound, 1, false);
}

}  // namespace

TSL_SCRIPT(scr_tankgame_start_buildround) {
    global[g::switching] = 1;
    global[g::gameend] = 0;
    global[g::deathcount] = 0;
    for (int i = 0; i < 4; ++i) global[g::death][i] = 0;
    PlayOnce(kBuildSound);
    s::scr_startpos_init();
    global[g::ready] = 0;
    self[v::fly] = 0;
    self[v::turntime] = global[g::buildtime];
    global[g::pausetimeprev] = 0;
    global[g::pausetime] = 0;
    global[g::deathcount] = 0;
    self[v::raceturn] = 0;
    self[v::retryvote] = 0;
    self[v::buildvote] = 0;
    self[v::playersdone] = 0;
    for (int i = 0; i < 4; ++i) self[v::vote][i] = 0;
    for (int i = 0; i < 4; ++i) {
        global[g::monkeymagic][i] = 0;
        global[g::roundmagic][i] = 0;
    }
    // Each round is won or drawn afresh: a victor kept by the draw after its celebration (its
    // wreck ended the round) would keep the next round's survivor from being crowned.
    self[v::current_victor] = -1;
    self[v::draw_banner] = 0;
    // Every round's build starts with empty hands: what a tank picked up in the last battle, or a
    // helicopter took and never set down, stays with that round.
    for (int slot = 0; slot < 4; ++slot) {
        for (GlobalId lists : {g::partslist, g::cat_info, g::part_info}) {
            Value list = global[lists][slot];
            if (s::qs_exists(list, 2)) s::qs_list_clear(list);
        }
    }
    // Every slot with its device here, not only the first `playercount`.
    for (int slot = 0; slot < 4; ++slot) {
        Value i = slot;
        if (!s::player_is_device_connected(i)) continue;
        self[v::gpad] = global[g::playerpad][i];
        if (b::instance_exists(global[g::player][i])) {
            TSL_WITH(global[g::player][i]) { b::instance_destroy(); }
        }
        Value copter = b::instance_create_layer(global[g::startx][i], global[g::starty][i], "foreground", o::obj_player);
        global[g::player][i] = copter;
        Value pad = self[v::gpad];
        TSL_WITH(copter) { s::scr_init_player(pad, kBuildState, i); }
        global[g::death][i] = 0;
        at(copter)[v::iamready] = 0;
    }
    // A hold carried on from the race acts in the build round only once let go and pressed again:
    // a key of the battle is a key of the helicopter too.
    controls::SpendHeldControls();
    TSL_WITH(o::obj_shop_spawner) { self[v::alarm][0] = -1; }
    self[v::build] = 1;
    self[v::race] = 0;
    self[v::buildstart] = 1;
    return 0;
}

// The server's decision: the build round is over, the battle starts on every peer.
TSL_SCRIPT(scr_tankgame_start_battle) {
    if (!static_cast<bool>(global[g::g_rpc_net_is_server])) return 0;
    if (b::instance_exists(o::obj_game_summary) || self[v::levelintro] == 1) return 0;
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value dummy = global[g::playerdummy][i];
        if (b::instance_exists(dummy)) TSL_WITH(dummy) { b::instance_destroy(); }
    }
    if (global[g::playercount] > 0) {
        if (Playing(kWingSound)) b::audio_stop_sound(kWingSound);
        s::rpc_call(si::__lf_scr_tankgame_start_battle_start);
    } else {
        s::scr_restart_game();
    }
    return 0;
}

// The battle starts: every player is made again as a tank at its start, with three bombs.
TSL_SCRIPT(__lf_scr_tankgame_start_battle_start) {
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != kServerUid) return 0;
    if (b::instance_exists(o::obj_game_summary)) return 0;
    // The tanks are physics instances: in a room without a world their set-up would fail.
    if (!Players_RoomHasPhysics()) {
        s::rpc_warn("__lf_scr_tankgame_start_battle_start: ignored a call in a room without a physics world");
        return 0;
    }
    // The build round's bags go with its crates; those this body gives the players who were
    // shopping stay.
    std::vector<Value> oldBags;
    TSL_WITH(o::obj_shoppingbag) { oldBags.push_back(self[v::id]); }
    TSL_WITH(o::obj_control) {
        self[v::playersdone] = 0;
        global[g::switching] = 1;
        self[v::turntime] = tank::BattleSeconds();
        global[g::tankbattles] += 1;
        global[g::pausetimeprev] = 0;
        global[g::pausetime] = 0;
        self[v::retryvote] = 0;
        self[v::buildvote] = 0;
        global[g::deathcount] = 0;
        PlayOnce(kBattleSound);
        s::scr_startpos_init();

        for (int slot = 0; slot < 4; ++slot) {
            Value i = slot;
            if (!static_cast<bool>(global[g::g_rpc_net_is_active]) && !s::player_is_device_connected(i)) continue;
            Value avatar = global[g::player][i];
            if (!b::instance_exists(avatar)) continue;
            if (at(avatar)[v::shop] == 1 && global[g::g_rpc_net_is_server])
                s::rpc_call(at(avatar)[v::x], at(avatar)[v::y] - kBagAbovePlayer,
                            si::__lf_scr_tankgame_start_battle_start_make_shopping_bag);
            b::instance_destroy(avatar);
        }

        for (Value i = 0; i < global[g::playercount]; ++i) {
            if (b::instance_exists(global[g::player][i])) continue;
            Value sx = global[g::startx][i], sy = global[g::starty][i];
            // The server removed the driverless tank the delivery left; another peer still holds
            // it, and moved to the start it would stand under the new tank.
            Value dummy = global[g::playerdummy][i];
            if (b::instance_exists(dummy)) TSL_WITH(dummy) { b::instance_destroy(); }
            PlayOnce(global[g::snd_horn][i]);
            Value tank = b::instance_create_layer(sx, sy, "foreground", o::obj_player);
            global[g::player][i] = tank;
            at(tank)[v::playernr] = i;
            Value pad = global[g::playerpad][i];
            Value facing = global[g::dummydir][i];
            TSL_WITH(tank) {
                s::scr_init_player(pad, kCarState, self[v::playernr]);
                self[v::flipx] = -facing;
                self[v::image_xscale] = facing;
                s::scr_flip_car();
                // The hint box, which names the key that lifts the barrel, stands through the
                // round-start banner and the battle's first seconds.
                self[v::alarm][2] = global[g::room_speed] * kHintSeconds;
            }
        }

        for (Value i = 0; i < global[g::playercount]; ++i) {
            global[g::roundmagic][i] = 0;
            global[g::time_check][i] = 0;
            self[v::vote][i] = 0;
            global[g::playerround][i] += 1;
            self[v::raceturn] += 1;
            global[g::racestart][i] = 1;
            global[g::ammo][0][i] = 3;
            global[g::ammo][1][i] = 0;
            global[g::ammo][2][i] = 0;
            global[g::ammo][3][i] = 0;
            if (b::instance_exists(global[g::player][i])) at(global[g::player][i])[v::weapontype] = 0;
        }
        // A hold carried on from the build round acts in the battle only once let go and pressed again.
        controls::SpendHeldControls();
        self[v::race] = 1;
        global[g::ready] = 0;
        self[v::playersdone] = 0;
        global[g::timing] = 0;
        global[g::passedtime] = 0;
        global[g::pause] = 1;
        TSL_WITH(o::obj_crate) { b::instance_destroy(); }
        TSL_WITH(o::obj_toolbox) { b::instance_destroy(); }
        for (const Value& bag : oldBags)
            if (b::instance_exists(bag)) b::instance_destroy(bag);
        self[v::build] = 0;
        // The banner's three seconds release the battle; the HUD's banner arms them only in a
        // build round, which is over now.
        if (self[v::alarm][4] == -1) self[v::alarm][4] = global[g::room_speed] * 3;
    }
    return 0;
}

// (x, y): the shopping bag of a player who was in the shop when the battle started.
TSL_SCRIPT(__lf_scr_tankgame_start_battle_start_make_shopping_bag) {
    if (args.Count() != 2 || !cars::FiniteNumber(args.Peek(0)) || !cars::FiniteNumber(args.Peek(1))) {
        s::rpc_warn("__lf_scr_tankgame_start_battle_start_make_shopping_bag: ignored a call that is not a point");
        return 0;
    }
    b::instance_create_layer(args[0], args[1], "instances", o::obj_shoppingbag);
    return 0;
}

// The party page's start of a tank match: every peer plays tanks in the tank game's set-up room.
TSL_SCRIPT(__lf_scr_start_tankgame_mp) {
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) return 0;
    for (int i = 0; i < 4; ++i) global[g::playercartype][i] = kTankModel;
    global[g::setuproom_nr] = kTankSetupRoom;
    global[g::tankgame] = 1;
    global[g::tankbattles] = 0;
    b::audio_play_sound(kPartyStartSound, 1, -1);
    s::rpc_ffa_start();
    return 0;
}
