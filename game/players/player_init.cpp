// A player instance's identity and per-life state, put back to the defaults before the set-up of
// the mode it starts in.
#include "game_code.h"

using namespace tsl;

namespace {

// Free ride draws the car: an unlocked model and one of the four free-ride colours. Unlock data
// without any unlocked model (a damaged save) keeps the chosen car rather than drawing forever.
void DrawFreeRideCar() {
    Value locked = global[g::car_locked];
    if (!is_array(locked)) return;
    const int count = locked.Length();
    bool any = false;
    for (int k = 0; k < count && !any; ++k) any = locked.Peek(k) == 0;
    if (!any) return;
    do {
        global[g::playercartype][0] = b::irandom(count - 1);
    } while (locked[global[g::playercartype][0]] != 0);
    global[g::playercolour][0] = global[g::colour][b::choose(7, 8, 9, 10)];
}

void ResetState(Inst& self) {
    for (VarId input : {v::right, v::left, v::up, v::down, v::A, v::B, v::X, v::Y}) self[input] = -1;

    self[v::maxspd] = 20;
    self[v::spd] = 0;
    self[v::motor] = 0;
    self[v::leftcol] = 0;
    self[v::rightcol] = 0;
    self[v::flat] = 0;
    self[v::flat1] = 0;
    self[v::flat2] = 0;
    self[v::flipx] = -1;
    self[v::speed_previous] = 0;
    self[v::prevspd] = 0;
    self[v::phyrotprev] = 0;
    self[v::phy_col_normal_x_prev] = 0;
    self[v::phy_col_normal_y_prev] = 0;
    self[v::wheel] = -4;
    self[v::wheel2] = -4;
    self[v::myfixture] = -1;

    self[v::hp] = 100;
    self[v::criticalhp] = 100;
    self[v::damage] = 0;
    self[v::candamage] = 1;
    self[v::fire] = 0;
    self[v::spike] = -4;
    self[v::trapbuilder] = -4;
    self[v::snda] = -4;   // the turning sound of a part the player turns
    for (VarId hit : {v::poof, v::apeattack, v::grinded, v::fishslap, v::blub, v::speeding, v::shock}) self[hit] = 0;
    self[v::putout] = 0;
    self[v::cloudjumping] = 0;

    self[v::hitstart] = 0;
    self[v::showinfo] = 1;
    self[v::info] = -1;
    self[v::infotimer] = 0;
    self[v::draw_giveup] = -1;
    self[v::giveupimg] = 0;
    self[v::readyimg] = 0;
    self[v::giveupreleased] = 0;
    self[v::donereleased] = 0;
    self[v::doorreleased] = 0;
    self[v::actiontext] = -4;
    self[v::actiondrawscale] = 0.5;
    self[v::actiondrawalpha] = 1;
    self[v::windriver] = -4;

    self[v::takecar] = 0;
    self[v::leavingcar] = 0;
    self[v::inwater] = 0;
    self[v::dummy] = -4;

    self[v::shop] = 0;
    self[v::startselecter] = -4;
    self[v::iamready] = 0;
    self[v::myspd] = 12;
    self[v::partcount] = 0;
    self[v::saw] = -1;
    self[v::use] = -1;

    self[v::tank] = 0;
    self[v::tankcanon] = -4;
    self[v::lasthitby] = -1;
    self[v::losscounted] = 0;
    self[v::tankmagic] = 0;
    self[v::lovemagic] = 0;
    self[v::love] = 0;

    b::gamepad_set_axis_deadzone(self[v::pad], 0.25);
    // An instance set up again (the renumbering after a disconnection) gives back the emitter it
    // holds before taking a new one.
    if (b::variable_instance_exists(self[v::id], "emitter") && b::audio_emitter_exists(self[v::emitter]))
        b::audio_emitter_free(self[v::emitter]);
    self[v::emitter] = b::audio_emitter_create();
    global[g::death][self[v::playernr]] = 0;
    self[v::upsidedowntimer] = global[g::room_speed] * 3;
}

}  // namespace

// (device, playerstate, player number), with the player instance as self.
TSL_SCRIPT(scr_init_player) {
    self[v::weapontype] = 0;
    self[v::pad] = args[0];
    self[v::playernr] = args[2];
    Value n = self[v::playernr];
    Value held = global[g::playercartype][n];
    if (global[g::freeride] == 1 && args[1] == 1 && held != 99 && held != 100) DrawFreeRideCar();
    self[v::cartype] = global[g::playercartype][n];
    self[v::is_remote] = (global[g::g_rpc_net_is_active] && global[g::playeruid][n] != global[g::g_rpc_net_local_uid]) ? 1 : 0;
    self[v::playerstate] = args[1];
    ResetState(self);

    Value state = self[v::playerstate];
    if (state == 0) s::scr_init_driver();
    else if (state == 1) s::scr_init_car();
    else if (state == 2) s::scr_init_copter();

    self[v::bangsound] = 0;
    self[v::sound_ah] = 0;
    return 0;
}
