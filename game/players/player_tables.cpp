// The per-player tables and the car and driver sprite tables the start-up fills.
#include "game_code.h"

using namespace tsl;

// Stand-in until the player set-up is written: the four players' names, devices, colours,
// points, build time, part lists and race state; the car-model tables come with the real script.
TSL_SCRIPT(scr_init_players_globals) {
    global[g::carchosen] = b::array_create(20, 0);
    global[g::carselected] = b::array_create(4, 0);
    global[g::disconnected_p] = -1;
    Value colours = Value::Array(b::make_colour_rgb(44, 171, 226), global[g::colour][1],
                                 b::make_colour_rgb(237, 28, 36), b::make_colour_rgb(89, 178, 56));
    for (Value p = 0; p < 4; ++p) {
        Value name = Value("player ") + b::string(p + 1);
        global[g::player][p] = -4;
        global[g::playername][p] = name;
        global[g::playername_short][p] = name;
        global[g::playerpad][p] = 70;
        global[g::playercartype][p] = 0;
        global[g::playercolour][p] = colours[p];
        global[g::points][p] = global[g::startingpoints];
        global[g::player_btime][p] = global[g::maxbuildtime];
        global[g::partslist][p] = s::qs_list_create();
        global[g::cat_info][p] = s::qs_list_create();
        global[g::part_info][p] = s::qs_list_create();
        global[g::racestart][p] = 0;
    }
    global[g::playeruid] = b::array_create(4, 0);
    for (int i = 0; i < 50; ++i) global[g::checkpoint][i] = 10;
    return 0;
}

// Stand-in until the car and driver sprites are written: the sprite tables exist, empty.
TSL_SCRIPT(scr_init_player_state_sprites) {
    global[g::carsprite] = Value::Array();
    global[g::carmask] = Value::Array();
    return 0;
}
