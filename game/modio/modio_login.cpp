// The login check every mod screen that needs the player's account starts with: already logged
// in, a stored token the service is asked about, or the e-mail code login. The check's state lives
// in globals, so that a reply finishes the most recent check, on every menu object.
#include "game_code.h"

using namespace tsl;

namespace {

const char* const kTokenFile = "modio.token";

void Complete(const Value& result) {
    Value cc = global[g::g_modio_ensure_login_cc];
    CallScriptIndex(cc.Peek(0), result, cc.Peek(1));
}

}  // namespace

TSL_SCRIPT(scr_modio_ensure_login) {
    Value optional = args[0], completion = args[1];
    Value data = args.Count() > 2 ? Value(args[2]) : Value();
    global[g::g_modio_ensure_login_back] = self[v::mr_current];
    global[g::g_modio_ensure_login_prompt] = "";
    global[g::g_modio_ensure_login_cc] = Value::Array(completion, data);
    global[g::g_modio_ensure_login_trouble] = si::__lf_scr_modio_ensure_login_trouble;
    if (global[g::g_modio_is_logged_in]) {
        CallScriptIndex(completion, 0, data);
        return 0;
    }
    if (b::file_exists(kTokenFile)) {
        // The file is used as it stands: a token the runtime cannot send as a header (one holding
        // a line break) goes without it and is refused like any other.
        s::modio_set_user_token(s::string_load(kTokenFile));
        self[v::mr_current] = s::cmn_menu_create(si::__lf_scr_modio_ensure_login_verifying_token);
        s::modio_get_authenticated_user(si::__lf_scr_modio_ensure_login_check_self, optional);
    } else if (optional) {
        CallScriptIndex(completion, -1, data);
    } else {
        self[v::mr_current] = s::cmn_menu_create(si::__lf_scr_modio_ensure_login_enter_email);
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_verifying_token) {
    s::mc_label(s::loc("menu_update", "Verifying your user token...", "Verifying your user token..."));
    return 0;
}

TSL_SCRIPT(__lf_scr_modio_ensure_login_check_self) {
    Value optional = args[1];
    TSL_WITH(o::obj_menu) {
        if (global[g::g_modio_status] == 200) {
            global[g::g_modio_is_logged_in] = true;
            self[v::mr_current] = global[g::g_modio_ensure_login_back];
            Complete(0);
            continue;
        }
        // Only a refusal of the token itself removes it; a service that is down keeps it.
        if (global[g::g_modio_status] == 401) b::file_delete(kTokenFile);
        if (optional) {
            s::modio_set_user_token(Value());
            Complete(-1);
        } else {
            global[g::g_modio_ensure_login_prompt] = global[g::g_modio_error_text];
            self[v::mr_current] = s::cmn_menu_create(global[g::g_modio_ensure_login_trouble]);
        }
    }
    return 0;
}
