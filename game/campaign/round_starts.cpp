// The two rounds of a campaign level, opened by the controller's alarms 0 and 1 after the level's
// state is put back: the build round with the helicopter and the level's shop, the race round with
// the car at the start. Player one is the campaign's only player.
#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kBuildSound = 133;
constexpr int kRaceSound = 146;
constexpr int kOverworldRoom = 41;
constexpr double kBuildSeconds = 300;   // whatever the rules say
constexpr double kBagAbovePlayer = 96;
constexpr int kCarState = 1;
constexpr int kCopterState = 2;

void PlayOnce(const Value& sound) {
    if (!b::audio_is_playing(sound)) b::audio_play_sound(sound, 1, false);
}

void ClearRoundState(Inst& self) {
    global[g::pausetimeprev] = 0;
    global[g::pausetime] = 0;
    self[v::alarm][2] = global[g::room_speed];
    self[v::retryvote] = 0;
    self[v::buildvote] = 0;
    self[v::vote][0] = 0;
    global[g::deathcount] = 0;
}

void DestroyAll(ObjectId object) {
    if (b::instance_exists(object)) TSL_WITH(object) { b::instance_destroy(); }
}

}  // namespace

TSL_SCRIPT(scr_sp_start_buildround) {
    global[g::switching] = 1;
    if (global[g::gameend] == 1) return 0;
    global[g::current_gameround] += 1;
    PlayOnce(kBuildSound);
    // A level entered to be built puts the helicopter at its start points once.
    if (global[g::startbuild] == 1) s::scr_startpos_init_copter();
    global[g::startbuild] = 0;
    global[g::ready] = 0;
    self[v::turntime] = kBuildSeconds;
    ClearRoundState(self);

    if (s::player_is_device_connected(0)) {
        self[v::gpad] = global[g::playerpad][0];
        if (b::instance_exists(global[g::player][0])) b::instance_destroy(global[g::player][0]);
        Value copter = b::instance_create_layer(self[v::cstartx][0], self[v::cstarty][0], "foreground", o::obj_player);
        global[g::player][0] = copter;
        Value pad = self[v::gpad];
        TSL_WITH(copter) { s::scr_init_player(pad, kCopterState, 0); }
        global[g::death][0] = 0;
        at(copter)[v::iamready] = 0;
    }
    self[v::alarm][5] = global[g::room_speed] / 4;
    s::scr_load_sp_shop(global[g::current_splevel]);
    Value firstDrop = global[g::room_speed] * 2;
    TSL_WITH(o::obj_shop_spawner) { self[v::alarm][0] = firstDrop; }
    // A hold carried on from the race acts in the build round only once let go and pressed again:
    // the race's try-again and give-up key is the helicopter's "done building".
    controls::SpendHeldControls();
    self[v::buildstart] = 1;
    self[v::race] = 0;
    self[v::build] = 1;
    return 0;
}

TSL_SCRIPT(scr_sp_start_raceround) {
    if (global[g::room] == kOverworldRoom) return 0;
    s::scr_check_startpos();
    global[g::switching] = 1;
    self[v::timeset] = 0;
    self[v::turntime] = global[g::racetime];
    ClearRoundState(self);
    PlayOnce(kRaceSound);
    if (b::instance_exists(o::obj_game_summary)) return 0;
    global[g::playerround][0] += 1;

    if (s::player_is_device_connected(0)) {
        Value copter = global[g::player][0];
        if (b::instance_exists(copter)) {
            // The bag is made as the shop's way out and goes with the other bags below.
            if (at(copter)[v::shop] == 1)
                b::instance_create_layer(at(copter)[v::x], at(copter)[v::y] - kBagAbovePlayer, "instances",
                                         o::obj_shoppingbag);
            b::instance_destroy(copter);
        }
    }
    if (!b::instance_exists(global[g::player][0])) {
        Value parked = global[g::playerdummy][0];
        if (b::instance_exists(parked)) TSL_WITH(parked) { b::instance_destroy(); }
        PlayOnce(global[g::snd_horn][global[g::playercartype][0]]);
        Value car = b::instance_create_layer(global[g::startx][0], global[g::starty][0], "foreground", o::obj_player);
        global[g::player][0] = car;
        Value pad = global[g::playerpad][0];
        TSL_WITH(car) { s::scr_init_player(pad, kCarState, 0); }
        TSL_WITH(o::obj_checkpoint_parent) { self[v::curplayer] = 0; }
        TSL_WITH(o::obj_camera) { self[v::curplayer] = 0; }
    }
    // A hold carried on from the build round acts in the race only once let go and pressed again.
    controls::SpendHeldControls();
    self[v::race] = 1;
    global[g::ready] = 0;
    global[g::timing] = 0;
    global[g::passedtime] = 0;
    // The controller goes from room to room with its alarms: the end of a build round's banner
    // still pending from a level left for the map would lift the pause under the start prompt.
    self[v::buildstart] = 0;
    self[v::alarm][4] = -1;
    // A build start's first race ends at once: nobody waits at its start.
    if (global[g::startbuild] == 0) {
        global[g::racestart][0] = 1;
        global[g::pause] = 1;
        self[v::loading] = 0;
    }
    DestroyAll(o::obj_crate);
    DestroyAll(o::obj_toolbox);
    DestroyAll(o::obj_shoppingbag);
    self[v::build] = 0;
    self[v::randomdrop] = 0;
    self[v::buildchoice] = 0;
    return 0;
}
