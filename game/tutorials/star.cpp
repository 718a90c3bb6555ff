// The star: a collectible the car drives into. Each attempt counts it for the player; in the
// campaign it also counts towards the star total, which a later visit of its level withdraws so
// that the star can be taken again.
#include "tutorials/collectibles.h"

using namespace tsl;

namespace {

constexpr int kTakenSound = 180;
const char* const kCampaignFile = "savegames/sp_save.dat";

bool InCampaign() { return global[g::gamemode] == "sp_campaign"; }

}  // namespace

TSL_EVENT(obj_starface, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_starface, Create, 0) {
    self[v::cat] = 4;
    self[v::part] = 5;
    self[v::key] = s::scr_get_gamestate_key();
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::found] = 0;
    if (InCampaign()) self[v::found] = tutorials::RecordedIn(global[g::gamestate_sp]) ? 1 : 0;
    // Taken in the latest visit: offered again, and no longer counted until it is taken again.
    if (self[v::found] == 1) {
        global[g::totalstars] -= 1;
        self[v::found] = 0;
        s::qs_map_replace(global[g::gamestate_sp], self[v::key], 0);
        s::qs_map_replace(global[g::gamestate_sp], "stars", global[g::totalstars]);
        s::scr_save_map_json_secure(global[g::gamestate_sp], kCampaignFile);
    }
}

// The level loads put a star back by destroying it and making it again; nothing goes with it.
TSL_EVENT(obj_starface, Destroy, 0) {}

TSL_EVENT(obj_starface, Step, 0) {
    if (self[v::found] != 0) {
        self[v::visible] = false;
        return;
    }
    Value p = tutorials::Taker(true);
    if (p != -4) s::rpc_call(self[v::xstart], self[v::ystart], at(p)[v::playernr], si::__lf_obj_starface_step_1);
}

// The star flickers: its blue and its opacity drawn anew every frame.
TSL_EVENT(obj_starface, Draw, 0) {
    Value blue = b::irandom_range(60, 160);
    Value alpha = b::irandom_range(7, 10) / 10;
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0,
                       b::make_colour_rgb(240, 212, blue), alpha);
}

// (start x, start y, player) on every peer: the star found by its start counts for the player,
// shows its pop-up and, in the campaign, is counted and saved. A repeated call counts again.
TSL_SCRIPT(__lf_obj_starface_step_1) {
    if (!tutorials::StartAndPlayer(args, "__lf_obj_starface_step_1")) return 0;
    Value star = s::instance_find_start(o::obj_starface.index, args[0], args[1]);
    if (star == -4) return 0;
    Value n = args[2];
    TSL_WITH(star) {
        b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_starjuice);
        global[g::stars][n] += 1;
        self[v::found] = 1;
        if (!b::audio_is_playing(kTakenSound)) b::audio_play_sound(kTakenSound, 1, false);
        if (InCampaign()) {
            global[g::totalstars] += 1;
            s::qs_map_replace(global[g::gamestate_sp], self[v::key], 1);
            s::qs_map_replace(global[g::gamestate_sp], "stars", global[g::totalstars]);
            s::scr_save_map_json_secure(global[g::gamestate_sp], kCampaignFile);
        }
    }
    return 0;
}
