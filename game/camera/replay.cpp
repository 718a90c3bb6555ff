// The instant replay: a ring of surfaces holding the latest pictures, played back in a loop over a
// darkened screen. Nothing switches it on yet.
#include "game_code.h"

using namespace tsl;

TSL_SCRIPT(replay_init) {
    b::show_debug_message("Allocating replay surfaces...");
    // A ring made again takes the place of the previous one, whose surfaces would otherwise be lost.
    Value old = global[g::replay_frames].Peek();
    if (!is_undefined(old) && s::qs_exists(old, 2)) {
        for (Value i = 0; i < s::qs_list_size(old); ++i) {
            Value surface = s::qs_get(old, i);
            if (b::surface_exists(surface)) b::surface_free(surface);
        }
        s::qs_list_destroy(old);
    }
    global[g::replay_width] = args[0];
    global[g::replay_height] = args[1];
    global[g::replay_maxframes] = args[2];
    global[g::replay_frames] = s::qs_list_create();
    global[g::replay_playing] = 0;
    global[g::replay_play_frame] = 0;
    for (int64_t k = 0, n = args[2].Int64(); k < n; ++k)
        s::qs_list_add(global[g::replay_frames], b::surface_create(args[0], args[1]));
    b::show_debug_message("OK!");
    return 0;
}

TSL_SCRIPT(replay_update) {
    if (global[g::replay_playing]) return 0;
    Value app = global[g::application_surface];
    if (!b::surface_exists(app)) return 0;
    Value frames = global[g::replay_frames];
    Value surface = s::qs_get(frames, 0);
    if (!b::surface_exists(surface)) surface = b::surface_create(global[g::replay_width], global[g::replay_height]);
    s::qs_list_delete(frames, 0);
    s::qs_list_add(frames, surface);
    b::surface_set_target(surface);
    b::draw_clear(0);
    // One and source alpha saturated: over opaque black the picture's colours with alpha kept at 1.
    b::gpu_set_blendmode_ext(2, 11);
    b::draw_surface_stretched(app, 0, 0, b::surface_get_width(surface), b::surface_get_height(surface));
    b::gpu_set_blendmode(0);
    b::surface_reset_target();
    return 0;
}

TSL_SCRIPT(replay_draw) {
    if (!static_cast<bool>(global[g::replay_playing])) return 0;
    global[g::replay_play_frame] = (global[g::replay_play_frame] + 1) % global[g::replay_maxframes];
    Value gw = b::display_get_gui_width();
    Value gh = b::display_get_gui_height();
    s::scr_rectangle(0, 0, gw, gh, 0.8, 0);
    Value surface = s::qs_get(global[g::replay_frames], global[g::replay_play_frame]);
    Value sw = b::surface_get_width(surface);
    Value sh = b::surface_get_height(surface);
    Value px = div(gw - sw, 2);
    Value py = div(gh - sh, 2);
    b::draw_set_colour(16777215);
    if (b::surface_exists(surface)) b::draw_surface(surface, px, py);
    b::draw_sprite(463, self[v::image_index], px, py);
    Value caption = s::loc("replay", "infokb", "instant replay! to hide press") + " ";
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    s::draw_text_outline_ext_a(div(gw, 2), py + sh + 4, caption, 2, 16777215, 1);
    s::draw_key(div(gw, 2), py + sh + 4, global[g::gp_key_replay], global[g::kb_key_replay], caption,
                o::obj_control[v::ffa_pl], 2, 0);
    return 0;
}

TSL_SCRIPT(replay_save) { return 0; }
