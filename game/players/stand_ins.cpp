// The scripts of the car, the helicopter and the loose objects the player object runs, standing
// in until their subsystems are written.
#include "game_code.h"

using namespace tsl;

// Stand-in until the car is written: the car mode with its body's intact picture and mask, no
// physics body yet, none of its loop sounds playing, none of its controls held, level.
TSL_SCRIPT(scr_init_car) {
    self[v::playerstate] = 1;
    Value model = self[v::cartype];
    self[v::sprite_index] = global[g::carsprite][model][0];
    self[v::mask_index] = global[g::carmask][model];
    for (VarId sound : {v::station, v::drive1, v::brake, v::brake1}) self[sound] = -1;
    for (VarId flag : {v::started, v::braking, v::jump}) self[flag] = 0;
    self[v::angle] = 0;
    return 0;
}

// Stand-in until the helicopter is written: no rotor sound playing yet.
TSL_SCRIPT(scr_init_copter) {
    self[v::coptersound] = -1;
    self[v::coptersound_m] = -1;
    return 0;
}

// Stand-ins until the car is written: the car's per-step rules, its sounds, damage, impacts,
// facing and drawing do nothing yet.
TSL_SCRIPT(scr_car_control) { return 0; }
TSL_SCRIPT(scr_car_overhead) { return 0; }
TSL_SCRIPT(scr_car_damage) { return 0; }
TSL_SCRIPT(scr_car_fall) { return 0; }
TSL_SCRIPT(scr_car_points) { return 0; }
TSL_SCRIPT(scr_car_sound) { return 0; }
TSL_SCRIPT(scr_car_collision) { return 0; }
TSL_SCRIPT(scr_flip_car) { return 0; }
TSL_SCRIPT(scr_draw_car) { return 0; }
TSL_SCRIPT(scr_car_draw_info) { return 0; }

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
