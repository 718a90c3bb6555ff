// The e-mail code login: the address, the code the service mails to it, the token it trades the
// code for (stored in "modio.token" and set in the client), and the trouble page every failed step
// shows. The replies' callbacks change the page of every menu object, as the token check does.
#include <cstring>
#include <string>

#include "data/save_area.h"
#include "game_code.h"
#include "game_config.h"
#include "modio/modio_record.h"
#include "modio/modio_screens.h"

using namespace tsl;

namespace {

const char* const kTokenFile = "modio.token";
const char* const kCodeHint = "ACODE";
const char* const kCodeLabel = "Please enter the code that was send to your email.";
// The service's tokens are a few hundred characters; a longer one is no token it issued.
constexpr int kMaxTokenLength = 4096;

bool OnConsole() { return global[g::os_type] == 21; }

Value EmailPrompt() {
    const std::string name = game_config::kModServiceName;
    const std::string key = name + " email ask";
    const std::string text = "Please enter your email address to receive a verification code from " + name + ".";
    return s::loc("menu_update", key.c_str(), text.c_str());
}

Value Page(int definition) { return s::cmn_menu_create(definition); }

void ShowTrouble(Inst& self, const Value& text) {
    global[g::g_modio_ensure_login_prompt] = text;
    self[v::mr_current] = Page(Value(global[g::g_modio_ensure_login_trouble]).Int());
}

// A token the service issued: 1 to 4,096 printable characters without blanks, so that it is sent
// as the one header line it must be and written whole.
bool IsToken(const Value& token) {
    if (!is_string(token) || !token.Text()) return false;
    const char* t = token.Text();
    const size_t n = std::strlen(t);
    if (n == 0 || n > (size_t)kMaxTokenLength) return false;
    for (size_t i = 0; i < n; ++i)
        if ((unsigned char)t[i] < '!' || (unsigned char)t[i] > '~') return false;
    return true;
}

// The token is the player's login to the service: its file is written whole and is the player's
// alone, whatever the file creation mask would let others read.
void SaveToken(const Value& token) {
    const char* t = token.Text();
    LoadSave_WriteFile(kTokenFile, t, (int64_t)std::strlen(t), FILE_PRIVATE);
}

}  // namespace

TSL_SCRIPT(__lf_scr_modio_ensure_login_enter_email) {
    Value prompt = EmailPrompt();
    if (!OnConsole()) {
        if (s::mc_input1(prompt, "", 50, game_config::kEmailHint)) {
            // The field shows what is typed in capitals and delivers it as typed; the address goes
            // as it was shown. The sample address it opens with is no address of the player's.
            self[v::email] = b::string_upper(global[g::g_cmn_menu_result]);
            if (self[v::email] != "" && self[v::email] != b::string_upper(game_config::kEmailHint)) {
                self[v::mr_current] = Page(si::__lf_scr_modio_ensure_login_enter_email_looking_up_email);
                s::modio_email_request(self[v::email], si::__lf_scr_modio_ensure_login_enter_email_want_code);
            }
        }
    } else if (s::mc_button(game_config::kEmailHint, 0, prompt)) {
        self[v::email] = b::get_string_async(prompt, game_config::kEmailHint);
    }
    if (s::mc_exit()) self[v::mr_current] = global[g::g_modio_ensure_login_back];
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_enter_email_looking_up_email) {
    s::mc_label(s::loc("menu_update", "Looking up...", "Looking up..."));
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_enter_email_want_code) {
    // The service's instruction labels the code field; anything but a text labels it with nothing.
    Value message = "";
    if (global[g::g_modio_status] == 200) {
        Value checked = modio::CheckedCopy(args[0]);
        Value text = modio::Lookup(checked, {"message"});
        if (is_string(text)) message = text;
        if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
    }
    TSL_WITH(o::obj_menu) {
        if (global[g::g_modio_status] == 200) {
            global[g::g_modio_ensure_login_prompt] = message;
            self[v::mr_current] = Page(si::__lf_scr_modio_ensure_login_enter_code);
        } else {
            ShowTrouble(self, global[g::g_modio_error_text]);
        }
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_enter_code) {
    Value label = s::loc("menu_update", kCodeLabel, kCodeLabel);
    s::mc_label(label);
    if (!OnConsole()) {
        if (s::mc_input(global[g::g_modio_ensure_login_prompt], "", kCodeHint)) {
            Value code = global[g::g_cmn_menu_result];
            if (code != "") {
                self[v::mr_current] = Page(si::__lf_scr_modio_ensure_login_enter_code_checking_code);
                s::modio_email_exchange(code, si::__lf_scr_modio_ensure_login_enter_code_check);
            }
        }
    } else if (s::mc_button(kCodeHint)) {
        self[v::sec_code_sw] = b::get_string_async(label, kCodeHint);
    }
    if (s::mc_exit()) {
        self[v::mr_current] = self[v::mr_main];
        // The login may have begun on the catalogue, which hid the title scene.
        if (b::instance_exists(o::obj_logo)) modio::ShowTitleScene();
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_enter_code_checking_code) {
    s::mc_label(s::loc("menu_update", "Verifying...", "Verifying..."));
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_enter_code_check) {
    Value token;
    if (global[g::g_modio_status] == 200) {
        Value checked = modio::CheckedCopy(args[0]);
        token = modio::Lookup(checked, {"access_token"});
        if (!IsToken(token)) token = Value();
        if (s::qs_exists(checked, 1)) s::qs_map_destroy(checked);
    }
    TSL_WITH(o::obj_menu) {
        if (global[g::g_modio_status] == 200 && !is_undefined(token)) {
            SaveToken(token);
            s::modio_set_user_token(token);
            global[g::g_modio_is_logged_in] = true;
            // A level installed since the catalogue indexed them is listed on the page the login
            // returns to.
            s::scr_index_downloaded_levels();
            self[v::mr_current] = global[g::g_modio_ensure_login_back];
            Value cc = global[g::g_modio_ensure_login_cc];
            CallScriptIndex(cc.Peek(0), 1, cc.Peek(1));
        } else if (global[g::g_modio_status] == 200) {
            ShowTrouble(self, "no valid token in the reply");
        } else {
            ShowTrouble(self, global[g::g_modio_error_text]);
        }
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_trouble) {
    s::mc_label_ext(global[g::g_modio_ensure_login_prompt]);
    Value x = b::display_get_gui_width() / 2, y = b::display_get_gui_height() - 300;
    if (s::mc_button_flex_pos(s::loc("menu_update", "ok", "ok"), x, y))
        self[v::mr_current] = Page(si::__lf_scr_modio_ensure_login_enter_email);
    if (s::mc_exit()) self[v::mr_current] = global[g::g_modio_ensure_login_back];
    return 0;
}
