// The phase starts of the online party modes: the build round of the turn-based and all-together
// modes, and one race turn of the turn-based mode, which the host picks and every peer applies.
#include "cars/race_args.h"
#include "controls/spent_controls.h"
#include "game_code.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

constexpr int kBuildSound = 133;
constexpr int kRaceSound = 146;
constexpr int kBuildState = 2;
constexpr int kCarState = 1;
constexpr double kBagAbovePlayer = 96;
constexpr double kServerUid = 1;
constexpr double kNoone = -4;

void ClearPerPlayer(GlobalId var) {
    for (int i = 0; i < 4; ++i) global[var][i] = 0;
}

void PlayOnce(const Value& sound) {
    if (!b::audio_is_playing(sound)) b::audio_play_sound(sound, 1, false);
}

}  // namespace

void rounds::StartRaceClock(Inst& self) {
    self[v::turntime] = global[g::racetime];
    global[g::pausetimeprev] = 0;
    global[g::pausetime] = 0;
    self[v::alarm][2] = global[g::room_speed];
    self[v::retryvote] = 0;
    self[v::buildvote] = 0;
    global[g::deathcount] = 0;
    PlayOnce(kRaceSound);
}

void rounds::HoldRaceAtStart(Inst& self) {
    // A hold carried on from the build round acts in the race only once let go and pressed again.
    controls::SpendHeldControls();
    self[v::race] = 1;
    global[g::ready] = 0;
    global[g::timing] = 0;
    global[g::passedtime] = 0;
    global[g::pause] = 1;
    TSL_WITH(o::obj_crate) { b::instance_destroy(); }
    TSL_WITH(o::obj_toolbox) { b::instance_destroy(); }
    TSL_WITH(o::obj_shoppingbag) { b::instance_destroy(); }
    self[v::build] = 0;
    // A build round ended within two seconds of its crates' "GO!!" would leave it over the race's
    // count-down; the race shows its own "GO!!" when the count-down ends.
    self[v::drawgo] = 0;
    self[v::alarm][11] = -1;
}

TSL_SCRIPT(scr_ffa_start_buildround) {
    global[g::switching] = 1;
    // Nothing of a race's start is left over the build round or the summary: a count-down still
    // running (the race ended under it) and its "GO!!".
    TSL_WITH(o::obj_togethermode_readytimer) { b::instance_destroy(); }
    self[v::drawgo] = 0;
    self[v::alarm][11] = -1;
    Value camera = global[g::view_camera][0];
    b::camera_set_view_size(camera, 1920, 1080);
    if (global[g::current_gameround] == global[g::gamerounds]) {
        Value x = b::camera_get_view_x(camera) + b::camera_get_view_width(camera) / 2;
        Value y = b::camera_get_view_y(camera) + b::camera_get_view_height(camera) / 2;
        b::instance_create_layer(x, y, "instances", o::obj_game_summary);
        global[g::pause] = 1;
        return 0;
    }
    if (global[g::gameend] == 1) return 0;

    global[g::current_gameround] += 1;
    PlayOnce(kBuildSound);
    s::scr_startpos_init_copter();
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
    ClearPerPlayer(g::positionselected);
    ClearPerPlayer(g::positionchosen);
    ClearPerPlayer(g::monkeymagic);
    ClearPerPlayer(g::roundmagic);
    s::qs_list_clear(self[v::openposlist]);

    // Every slot with its device here gets a fresh helicopter at its start point.
    // The loop counter is the controller's own `i`, which reads 4 afterwards.
    for (int slot = 0; slot < 4; ++slot) {
        self[v::i] = slot;
        Value i = slot;
        if (!s::player_is_device_connected(i)) continue;
        self[v::gpad] = global[g::playerpad][i];
        if (b::instance_exists(global[g::player][i])) {
            TSL_WITH(global[g::player][i]) { b::instance_destroy(); }
        }
        Value copter = b::instance_create_layer(self[v::cstartx][i], self[v::cstarty][i], "foreground", o::obj_player);
        global[g::player][i] = copter;
        Value pad = self[v::gpad];
        TSL_WITH(copter) { s::scr_init_player(pad, kBuildState, i); }
        global[g::death][i] = 0;
        at(copter)[v::iamready] = 0;
    }
    self[v::i] = 4;
    // A hold carried on from the race acts in the build round only once let go and pressed again:
    // the race's try-again and give-up key is the helicopter's "done building".
    controls::SpendHeldControls();
    TSL_WITH(o::obj_shop_spawner) { self[v::alarm][0] = -1; }
    self[v::build] = 1;
    self[v::race] = 0;
    self[v::buildstart] = 1;
    return 0;
}

// The host picks the next racer: the lowest player number still due a turn in this round.
TSL_SCRIPT(scr_ffa_start_raceround) {
    if (!static_cast<bool>(global[g::g_rpc_net_is_server])) return 0;
    if (b::instance_exists(o::obj_game_summary) || self[v::levelintro] == 1) return 0;
    if (global[g::playercount] <= 0) {
        s::scr_restart_game();
        return 0;
    }
    Value queue = self[v::rndchck];
    s::qs_priority_clear(queue);
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::playerround][i] == global[g::current_gameround]) s::qs_priority_add(queue, i, i);
    // Nobody left to drive this round: it is over as after its last turn.
    if (s::qs_priority_empty(queue)) {
        rounds::EndTurnBasedRaceRound(self, true);
        return 0;
    }
    Value p = s::qs_priority_find_min(queue);
    s::rpc_call(p, global[g::startx][p], global[g::starty][p], si::__lf_scr_ffa_start_raceround_2);
    return 0;
}

// (player, x, y) from the host: the player's turn starts on every peer. Each peer puts the car at
// its own start point of the player; the point sent only keeps the call's shape.
TSL_SCRIPT(__lf_scr_ffa_start_raceround_2) {
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != kServerUid) return 0;
    if (args.Count() != 3 || !cars::PlayerSlot(args.Peek(0)) || !cars::FiniteNumber(args.Peek(1)) ||
        !cars::FiniteNumber(args.Peek(2))) {
        s::rpc_warn("__lf_scr_ffa_start_raceround_2: ignored a call that is not a player number and a point");
        return 0;
    }
    if (b::instance_exists(o::obj_game_summary)) return 0;
    Value p = args[0];
    TSL_WITH(o::obj_control) {
        global[g::switching] = 1;
        ClearPerPlayer(g::roundmagic);
        self[v::timeset] = 0;
        for (int i = 0; i < 4; ++i) self[v::vote][i] = 0;
        rounds::StartRaceClock(self);
        self[v::ffa_pl] = p;
        global[g::playerround][p] += 1;
        self[v::raceturn] += 1;

        // Only the racer is on the track. Offline a slot whose device is gone is left as it is.
        for (int i = 0; i < 4; ++i) {
            if (!static_cast<bool>(global[g::g_rpc_net_is_active]) && !s::player_is_device_connected(i)) continue;
            Value avatar = global[g::player][i];
            if (b::instance_exists(avatar)) {
                if (at(avatar)[v::shop] == 1 && global[g::g_rpc_net_is_server])
                    s::rpc_call(at(avatar)[v::x], at(avatar)[v::y] - kBagAbovePlayer, si::__lf_scr_ffa_start_raceround_2_);
                b::instance_destroy(avatar);
            }
            Value dummy = global[g::playerdummy][i];
            if (b::instance_exists(dummy)) {
                TSL_WITH(dummy) { b::instance_destroy(); }
            }
        }
        if (b::instance_exists(self[v::mm])) b::instance_destroy(self[v::mm]);
        self[v::mm] = kNoone;

        if (!b::instance_exists(global[g::player][p])) {
            Value sx = global[g::startx][p], sy = global[g::starty][p];
            PlayOnce(global[g::snd_horn][p]);
            Value car = b::instance_create_layer(sx, sy, "foreground", o::obj_player);
            global[g::player][p] = car;
            Value pad = global[g::playerpad][p];
            Value facing = -global[g::dummydir][p];
            TSL_WITH(car) {
                s::scr_init_player(pad, kCarState, p);
                self[v::flipx] = facing;
                s::scr_flip_car();
            }
            TSL_WITH(o::obj_checkpoint_parent) { self[v::curplayer] = p; }
            TSL_WITH(o::obj_camera) { self[v::curplayer] = p; }
        }
        global[g::racestart][p] = 1;
        rounds::HoldRaceAtStart(self);
    }
    return 0;
}

// (x, y): the shopping bag of a player who was in the shop when the turn started.
TSL_SCRIPT(__lf_scr_ffa_start_raceround_2_) {
    if (args.Count() != 2 || !cars::FiniteNumber(args.Peek(0)) || !cars::FiniteNumber(args.Peek(1))) {
        s::rpc_warn("__lf_scr_ffa_start_raceround_2_: ignored a call that is not a point");
        return 0;
    }
    b::instance_create_layer(args[0], args[1], "instances", o::obj_shoppingbag);
    return 0;
}
