// The multiplayer page and the LAN and Steam online pages it leads to.
#include <string>

#include "core/options_ini.h"
#include "game_code.h"
#include "menudefs/lan_address.h"

using namespace tsl;

namespace {

// The console's online button: logs in, then starts matchmaking or shows the wait page. False
// when the account login failed, which ends the page's run at once.
bool ConsoleOnline(Inst& self) {
    Value account = global[g::switch_my_account_id];
    if (b::switch_accounts_login_user(account) == 0) {
        b::show_debug_message("failed to login to switch online");
        return false;
    }
    Value login = s::scr_switch_ensure_login();
    if (login > 0) {
        o::obj_control[v::loading] = 1;
        o::obj_control[v::onlineload] = 1;
        b::show_debug_message(Value("matchmaking? ") + b::string(global[g::switch_is_matchmaking]));
        if (!Value(global[g::switch_is_matchmaking])) {
            b::switch_matchmaking_start(account);
            global[g::switch_is_matchmaking] = 1;
        }
        self[v::mr_current] = self[v::mr_switch_multiplayer];
    } else if (s::scr_switch_ensure_login() > -2) {
        self[v::mr_current] = s::cmn_menu_create(si::__lf_mdef_multiplayer_pleasewait);
    }
    b::show_debug_message(Value("login: ") + b::string(b::switch_accounts_login_user(account)));
    return true;
}

// The name this machine gives the session: the first player's, or none while he keeps the
// default name, which every machine has alike; the session then knows him by his place in it
// ("player 2" for the second), so that the lobby, the notices and the summary tell the players
// apart.
Value LanName() {
    Value name = b::string(global[g::playername][0]);
    Value standard = s::loc("inputs", "pnames1", "player 1");
    return b::string_lower(name) == b::string_lower(standard) ? Value("") : name;
}

constexpr const char* kLanFile = "settings/general/lan.ini";
constexpr int kAddressLength = 50;

}  // namespace

namespace menudefs {

Value KeptLanAddress() {
    b::ini_open(kLanFile);
    Value address = b::ini_read_string("lan", "address", "");
    // Only read: closing writes nothing back.
    b::ini_close();
    if (!is_string(address)) return "";
    std::string text = address.Text();
    if (b::string_length(address) > kAddressLength) return "";
    for (unsigned char c : text)
        if (c < 32 || c == 127) return "";
    return address;
}

void KeepLanAddress(const Value& address) {
    if (!is_string(address) || address == KeptLanAddress()) return;
    b::ini_open(kLanFile);
    b::ini_write_string("lan", "address", address);
    b::ini_close();
}

}  // namespace menudefs

TSL_SCRIPT(mdef_multiplayer) {
    bool console = global[g::os_type] == 21;
    s::mc_header(s::loc("menu", "mp menu", "Multiplayer"));
    if (s::mc_button(s::loc("menu", "mp1", "party game"))) {
        self[v::gametype] = 0;
        b::room_goto(6);
        self[v::mr_current] = self[v::mr_party];
        s::scr_load_start_settings();
        global[g::gamemode] = "alltogether";
        o::obj_control[v::playingcustom] = 0;
        global[g::gameroom] = global[g::mplevel][0];
        if (b::instance_exists(self[v::logo])) b::instance_destroy(self[v::logo]);
    }
    // The console's online button and the Steam button are one choice: Steam is looked at only
    // when the console button did not fire.
    bool consoleFired = false;
    if (console && s::mc_button(s::loc("menu_update", "mp_switch", "online"))) {
        consoleFired = true;
        if (!ConsoleOnline(self)) return 0;
    }
    if (!consoleFired) {
        if (b::steam_initialised()) {
            if (s::mc_button(s::loc("menu", "mp4", "online (steam)"))) {
                s::rpc_net_set_kind(2);
                self[v::mr_current] = self[v::mr_steam];
            }
        } else if (!console) {
            // Without Steam a desktop still plays online: over TCP on the local network.
            if (s::mc_button(s::loc("menu_update", "mp_lan", "LAN"))) {
                // Every visit opens as the first, on the address field: a selection the last visit
                // left on the join button, greyed while no address is typed, took Return and the
                // typing nowhere.
                s::cmn_menu_set_select(self[v::mr_lan], -1);
                self[v::mr_current] = self[v::mr_lan];
            }
        }
    }
    if (s::mc_exit()) {
        // Left by its way back, the page comes back on its first item: a selection left on BACK
        // took the next Return straight back to the main menu.
        s::cmn_menu_set_select(self[v::mr_multiplayer], -1);
        self[v::mr_current] = self[v::mr_main];
    }
    return 0;
}

TSL_SCRIPT(__lf_mdef_multiplayer_pleasewait) {
    s::mc_label(s::loc("menu_update", "switch logging in", "logging in..."));
    return 0;
}

// The LAN page: the host's address, then hosting or joining a game over TCP, which the network
// controller carries on in the lobby room. Both take the port the player's options.ini names, so
// that two games on one machine, or a machine whose 5394 is taken, can still meet.
TSL_SCRIPT(mdef_lan) {
    s::mc_header(s::loc("menu_update", "lan header", "Play on a local network"));
    // The address kept from the last visit is selected when the field opens: typed again, it
    // replaces itself rather than running on after itself.
    if (s::mc_input1(s::loc("menu_update", "lan address", "host address:"), self[v::lan_address], kAddressLength,
                     Value(), 1)) {
        self[v::lan_address] = global[g::g_cmn_menu_result];
        menudefs::KeepLanAddress(self[v::lan_address]);
    }
    if (s::mc_button(s::loc("menu_update", "lan host", "host"))) {
        global[g::g_rpc_net_local_name] = LanName();
        s::rpc_net_set_kind(1);
        s::rpc_net_host(Options_LanPort());
        b::room_goto(6);
        b::instance_destroy();
    }
    // Without an address there is nobody to join: the button is shown greyed and never fires.
    bool address = self[v::lan_address] != "";
    if (s::mc_button(s::loc("menu_update", "lan join", "join"), address ? 0 : 4)) {
        global[g::g_rpc_net_local_name] = LanName();
        s::rpc_net_set_kind(1);
        s::rpc_net_join(self[v::lan_address], Options_LanPort());
        b::room_goto(6);
        b::instance_destroy();
    }
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_multiplayer];
    return 0;
}

namespace {

void HostSteam(int value) {
    s::rpc_net_host(value);
    b::room_goto(6);
    b::instance_destroy();
    if (b::steam_initialised() && !b::steam_get_achievement("SHOWHOST")) b::steam_set_achievement("SHOWHOST");
}

}  // namespace

TSL_SCRIPT(mdef_steam) {
    s::mc_header(s::loc("menu", "online menu", "Play online"));
    if (s::mc_button(s::loc("menu", "server5", "find public"))) {
        global[g::steam_lobbylist] = 1;
        b::steam_lobby_list_request();
        b::room_goto(6);
        b::instance_destroy();
    }
    // A value above 0 makes the lobby public.
    if (s::mc_button(s::loc("menu", "server6", "host public"))) HostSteam(5394);
    if (s::mc_button(s::loc("menu", "server7", "host private"))) HostSteam(0);
    if (s::mc_button(s::loc("menu", "server8", "join friend"))) b::steam_activate_overlay(0);
    if (s::mc_exit()) self[v::mr_current] = self[v::mr_multiplayer];
    return 0;
}
