// The network controller: what its create event prepares for the remote-call layer (the
// transport, the call scope, the session version text, the session callbacks, the capacity),
// the notices' texts and the lobby page, the developer start options, and the events that only
// hand work on (game end, networking, the departure notice's alarm).
#include "game_code.h"

using namespace tsl;

namespace {

// Call bodies keep their fixed numbers up to here; a row without a script below it is a reserved
// one, not the end of the table.
constexpr int kLastFixedRow = 848;

// The session version text: the build version and a fingerprint of the call bodies' names and
// numbers, so that two builds whose bodies differ refuse each other at the handshake. False
// (after the fatal report) when the table's numbering is not the one the code was built for.
bool VersionText(Value* text) {
    Value version = b::string_format(global[g::buildversion], 0, 3);
    Value buffer = b::buffer_create(1024, 1, 1);
    for (Value i = 0;; ++i) {
        if (!b::script_exists(i)) {
            if (i <= kLastFixedRow) continue;
            break;
        }
        Value name = b::script_get_name(i);
        if (b::string_byte_at(name, 1) == 95 && b::string_byte_at(name, 2) == 95) {
            b::buffer_write(buffer, 5, i);
            b::buffer_write(buffer, 11, name);
        }
    }
    Value digest = b::buffer_sha1(buffer, 0, b::buffer_tell(buffer));
    b::buffer_delete(buffer);
    *text = version + Value("@") + digest;
    if (b::string_pos("tmp_test", b::script_get_name(557)) == 0) {
        b::show_error("Assertion failure, scripts mismatched", true);
        return false;
    }
    return true;
}

// Shrinks the window to two thirds, centred on where it was, then moves it half its new width
// (and a pixel) aside: to the right for the copy started with "--add", to the left otherwise, so
// that two copies stand side by side.
void PlaceWindowForTwoCopies() {
    Value handle = b::window_handle();
    // Nothing to move where the game runs without a window.
    if (!is_ptr(handle) || handle.v.ptr == nullptr) return;
    Value w = b::window_get_width(), h = b::window_get_height();
    Value nw = w * 2 / 3, nh = h * 2 / 3;
    Value x = b::window_get_x() + div(w - nw, 2);
    Value y = b::window_get_y() + div(h - nh, 2);
    Value aside = nw / 2 + 1;
    if (global[g::net_secondary] != 0) x += aside;
    else x -= aside;
    b::window_set_rectangle(x, y, nw, nh);
}

// The developer start options that let two copies of the game find each other on one machine.
void ReadStartOptions() {
    Value line = b::parameter_string(0);
    Value added = 0;
    Value count = b::parameter_count();
    for (Value i = 1; i < count; ++i) {
        Value argument = b::parameter_string(i);
        line = line + Value(" ") + argument;
        if (is_string(argument) && argument == Value("--add")) added += 1;
    }
    global[g::net_secondary] = added;
    if (b::file_exists("copypath") && !Value(global[g::__copypath])) {
        global[g::__copypath] = 1;
        b::clipboard_set_text(line + Value(" --add"));
        PlaceWindowForTwoCopies();
    }
    global[g::autolan] = b::file_exists("autolan") ? 1 : 0;
}

}  // namespace

TSL_EVENT(obj_net_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_net_control, Create, 0) {
    self[v::toggle] = 0;
    self[v::popup] = 0;
    self[v::popupleft] = 0;
    self[v::popup_message] = "";
    self[v::hosting_failed] = s::loc("netpopup", "hostingfailed", "Failed to host:") + Value(" ");
    self[v::joining_failed] = s::loc("netpopup", "joiningfailed", "Failed to join:") + Value(" ");
    self[v::disconnected] = s::loc("netpopup", "disconnected", "Disconnected!") + Value(" ");
    self[v::leftgame] = s::loc("netpopup", "left the game", "left the game.") + Value(" ");
    b::instance_create_layer(self[v::x], self[v::y], self[v::layer], o::obj_modio);

    const bool console = global[g::os_type] == 21;
    global[g::net_steam] = console ? 0 : 1;
    if (console) global[g::g_rpc_net_adapter] = s::rpc_adapter_udp_create();
    else if (global[g::net_steam]) global[g::g_rpc_net_adapter] = s::rpc_adapter_steam_create();
    else global[g::g_rpc_net_adapter] = s::rpc_adapter_tcp_create();
    global[g::g_rpc_context] = o::obj_net_control.index;
    global[g::steam_get_name] = b::steam_initialised();
    global[g::steam_persona_name] = "";

    Value version;
    const bool numbered = VersionText(&version);
    global[g::g_rpc_net_version] = version;
    // The numbers below are compiled in: with another table they would name other scripts.
    if (!numbered) return;
    global[g::g_rpc_net_on_host] = si::__lf_obj_net_control_create_2;
    global[g::g_rpc_net_on_join] = si::__lf_obj_net_control_create_on_join;
    global[g::g_rpc_net_on_disconnect] = si::__lf_obj_net_control_create_3;
    global[g::g_rpc_net_on_departure] = si::__lf_obj_net_control_create_4;
    global[g::current_frame] = 0;

    ReadStartOptions();

    global[g::steam_mtmk] = 0;
    global[g::steam_lobbylist] = 0;
    global[g::g_rpc_net_max_clients] = 4;
    s::scr_highscores_init();
    self[v::depth] = -99999;
    s::mc_vars_init();
    self[v::mr_net_ui] = s::cmn_menu_create(si::scr_draw_net_ui);
}

// The session layer's state outlives the controller: a restart hands it to the next one.
TSL_EVENT(obj_net_control, Destroy, 0) {}

// Game end: the session is left in an orderly way.
TSL_EVENT(obj_net_control, Other, 3) { s::rpc_net_reset(); }

// Networking: each transport acts only while it is the installed one.
TSL_EVENT(obj_net_control, Other, 68) {
    s::rpc_adapter_tcp_async();
    s::rpc_adapter_udp_async();
}

// The departure notice has been shown for its six seconds.
TSL_EVENT(obj_net_control, Alarm, 0) { self[v::popupleft] = 0; }

TSL_SCRIPT(__lf_obj_net_control_create_tmp_test) {
    b::show_debug_message("OK!");
    return 0;
}

// Replaces the transport by one of the given kind (1 TCP, 2 Steam) unless it is of that kind.
TSL_SCRIPT(rpc_net_set_kind) {
    Value kind = args[0];
    Value adapter = global[g::g_rpc_net_adapter];
    Value name = adapter[0];
    Value current = !is_string(name) ? 0 : name == Value("TCP") ? 1 : name == Value("steam") ? 2 : 0;
    if (current == kind) return 0;
    CallScriptIndex(adapter[1]);
    if (kind == 1) {
        global[g::g_rpc_net_adapter] = s::rpc_adapter_tcp_create();
    } else if (kind == 2) {
        global[g::g_rpc_net_adapter] = s::rpc_adapter_steam_create();
    }
    return 0;
}
