// The game camera object: its state, the campaign's remembered view, the end of a shake, the
// background tint it records, the look cursor, and the call that ends the level intro everywhere.
#include <cmath>

#include "game_code.h"

using namespace tsl;

TSL_EVENT(obj_camera, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_camera, Create, 0) {
    self[v::z] = 1;
    self[v::zooming] = 0;
    self[v::zmfactor] = 100;
    self[v::curplayer] = -4;
    self[v::xlook] = 0;
    self[v::ylook] = 0;
    self[v::totalxx] = 0;
    self[v::totalyy] = 0;
    self[v::set_cam_width] = 1920;
    self[v::set_cam_height] = 1080;
    self[v::zm] = 1;
    self[v::z_check] = 0;
    self[v::tempz] = 1;
    self[v::cam_check] = 0;
    self[v::vcentx] = 0;
    self[v::vcenty] = 0;
    self[v::xsmooth] = 0;
    self[v::ysmooth] = 0;
    self[v::mouse_right] = 0;
    self[v::mouse_left] = 0;
    self[v::mouse_down] = 0;
    self[v::mouse_up] = 0;
    b::audio_listener_orientation(0, -1, 0, 0, 0, -1);
    self[v::firststart] = 0;

    if (global[g::leveledit] || global[g::gamemode] != "sp_campaign") return;
    if (global[g::camposx] == 0 && global[g::camposy] == 0) {
        global[g::camposx] = global[g::room_width] / 2;
        global[g::camposy] = global[g::room_height] / 2;
    }
    b::camera_set_view_pos(global[g::view_camera][0], global[g::camposx], global[g::camposy]);
    Value checkpoint = global[g::mycheckpoint][0];
    if (checkpoint == 0) {
        self[v::vcentx] = o::obj_start1[v::x];
        self[v::vcenty] = o::obj_start1[v::y];
    } else if (checkpoint == 1) {
        self[v::vcentx] = o::obj_checkpoint_1[v::x];
        self[v::vcenty] = o::obj_checkpoint_1[v::y];
    } else if (checkpoint == 2) {
        self[v::vcentx] = o::obj_checkpoint_2[v::x];
        self[v::vcenty] = o::obj_checkpoint_2[v::y];
    }
}

TSL_EVENT(obj_camera, Step, 0) { s::cam_step(); }

TSL_EVENT(obj_camera, Alarm, 0) {
    global[g::screenshake] = 0;
    b::layer_background_blend(global[g::background_atmos], global[g::bgcol]);
}

TSL_EVENT(obj_camera, Other, 4) {
    Value layer = b::layer_get_id("Background");
    global[g::background_atmos] = b::layer_background_get_id(layer);
    global[g::bgcol] = b::layer_background_get_blend(global[g::background_atmos]);
    if (global[g::os_type] == 21 && global[g::gamemode] != "sp_campaign") {
        Value count = global[g::playercount];
        if (count == 3) s::scr_switch_set_guisize(1536, 864);
        else if (count == 4) s::scr_switch_set_guisize(1920, 1080);
        else s::scr_switch_set_guisize(1408, 792);
    }
}

TSL_EVENT(obj_camera, Other, 5) { global[g::zoom_level] = 1; }

TSL_EVENT(obj_camera, Draw, 0) {}

TSL_EVENT(obj_camera, Draw, 64) {
    if (global[g::os_type] == 21) return;
    if (!b::mouse_check_button(global[g::m_btn_look])) return;
    if (global[g::leveledit]) return;
    b::draw_sprite(467, b::floor(self[v::image_index]), global[g::mouse_gui_x], global[g::mouse_gui_y]);
}

// The server ends the level intro on every machine: the view on the target at the given size.
TSL_SCRIPT(__lf_cam_step_) {
    if (global[g::g_rpc_net_is_active] && global[g::g_rpc_sender] != global[g::g_rpc_net_server_uid]) return 0;
    // A peer's call is outside input: five finite numbers, a positive size and a delay of 0 or more.
    bool ok = args.Count() >= 5;
    for (int k = 0; ok && k < 5; ++k) {
        Value a = args.Peek(k);
        ok = (is_real(a) || is_int32(a) || is_int64(a)) && std::isfinite(a.Real());
    }
    ok = ok && args.Peek(2) > 0 && args.Peek(3) > 0 && args.Peek(4) >= 0;
    if (!ok) {
        s::rpc_warn("__lf_cam_step_: ignored a call whose arguments are not a view and a delay");
        return 0;
    }
    Value cx = args[0], cy = args[1], width = args[2], height = args[3], delay = args[4];
    Value camera = global[g::view_camera][0];
    b::camera_set_view_pos(camera, cx - width / 2, cy - height / 2);
    b::camera_set_view_size(camera, width, height);
    o::obj_control[v::levelintro] = 0;
    // A room without a controller has no hand-over to start.
    if (b::instance_exists(o::obj_control)) o::obj_control[v::alarm][1] = b::floor(delay);
    global[g::screenshake] = 0;
    global[g::switching] = 1;
    return 0;
}
