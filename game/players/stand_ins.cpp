// The scripts of the car, the helicopter and the loose objects the player object runs, standing
// in until their subsystems are written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the helicopter is written: no rotor or movement sound playing yet.
TSL_SCRIPT(scr_init_copter) {
    for (VarId sound : {v::coptersound, v::coptersound_m, v::coptersound_ww, v::coptersound_ws, v::coptersound_wm})
        self[sound] = -1;
    return 0;
}

// Stand-ins until the car is written: its sounds, damage and trick scoring do nothing yet.
TSL_SCRIPT(scr_car_damage) { return 0; }
TSL_SCRIPT(scr_car_points) { return 0; }
TSL_SCRIPT(scr_car_sound) { return 0; }

// Stand-in until the tank game is written: the tank's sound does nothing yet.
TSL_SCRIPT(scr_tank_sound) { return 0; }

// Stand-ins until the helicopter is written: its per-step rules, sounds and drawing do nothing yet.
TSL_SCRIPT(scr_copter_control) { return 0; }
TSL_SCRIPT(scr_copter_overhead) { return 0; }
TSL_SCRIPT(scr_sound_copter) { return 0; }
TSL_SCRIPT(scr_draw_copter) { return 0; }
TSL_SCRIPT(scr_copter_draw_info) { return 0; }

// Stand-in until the loose objects' synchronisation is written: nothing is sent yet.
TSL_SCRIPT(scr_sync_loose_objects) { return 0; }
