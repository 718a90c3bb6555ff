// Every text the player sees, looked up by section and key in the open language file with the
// English wording as the default; the start-up choice of the language from the language settings
// file; and the developer keys that show the keys or reload the file.
#include "game_code.h"

using namespace tsl;

namespace {

// The language files in the numbering the rest of the game reads from lang_id.
const char* const kLanguages[15] = {
    "English", "Dutch",      "Arabic",  "Brazilian", "Chinese", "French",  "German",  "Japanese",
    "Korean",  "Polish",     "Portuguese", "Russian", "Spanish", "Swedish", "Turkish",
};

const char* const kSettingsFile = "settings/general/locsettings.ini";

Value LanguageFile(const char* name) { return Value("localization/") + Value(name) + Value(".ini"); }

bool IsConsole() { return global[g::os_type] == 21; }

}  // namespace

TSL_SCRIPT(loc_init) {
    if (!is_undefined(global[g::loc_ini_file].Peek())) s::file_ini_close(global[g::loc_ini_file]);
    global[g::loc_ini_file] = Value();
    global[g::loc_debug] = 0;
    global[g::loc_debug_key] = 120;
    global[g::loc_reload_key] = 121;
    return 0;
}

// Runs many times a frame from draw events: the document is read where it lies, and the stored
// text comes back unconverted (file_ini_read_string's answer, read straight from the raw value).
TSL_SCRIPT(loc) {
    ValueRef doc = global[g::loc_ini_file].Peek();
    if (is_undefined(doc)) return args[2];
    if (global[g::loc_debug]) return Value("[") + args[0] + Value("]") + args[1];
    Value text = s::file_ini_read_raw(doc, args.Peek(0), args.Peek(1));
    return is_undefined(text) ? args[2] : text;
}

TSL_SCRIPT(loc_reload) {
    if (!is_undefined(global[g::loc_ini_file].Peek())) s::file_ini_close(global[g::loc_ini_file]);
    Value path = global[g::locfile];
    global[g::loc_ini_file] = s::file_ini_open(path);
    for (int i = 0; i < 15; ++i)
        if (path == LanguageFile(kLanguages[i])) global[g::lang_id] = i;
    return 0;
}

TSL_SCRIPT(loc_update) {
    Value debugKey = global[g::loc_debug_key];
    global[g::loc_debug] = debugKey >= 0 && b::keyboard_check(debugKey) ? 1 : 0;
    Value reloadKey = global[g::loc_reload_key];
    if (reloadKey && b::keyboard_check_pressed(reloadKey)) s::loc_reload();
    return 0;
}

TSL_SCRIPT(loc_check) {
    if (IsConsole() && is_undefined(s::scr_switch_find_first_open_account())) {
        global[g::start_loc] = 0;
        global[g::lang] = "empty";
        global[g::locfile] = "localization/English.ini";
        global[g::langselected] = 0;
        global[g::lang_id] = 0;
        return 0;
    }
    b::ini_open(kSettingsFile);
    // Written at every start, so that a recorded name always resolves to its standard file.
    for (const char* name : kLanguages) b::ini_write_string("langfiles", name, LanguageFile(name));
    global[g::langselected] = b::ini_read_real("langselected", "selected", 0);
    b::show_debug_message("ini_read");
    b::show_debug_message(Value("langselected: ") + b::string(global[g::langselected]));

    auto englishStart = [] {
        global[g::locfile] = "localization/English.ini";
        global[g::langselected] = 0;
        global[g::lang] = "English";
        global[g::start_loc] = 1;
        global[g::lang_id] = 0;
    };
    auto consoleLanguage = [] {
        global[g::lang] = s::loc_switch_get_language();
        global[g::locfile] = b::ini_read_string("langfiles", global[g::lang], "localization/English.ini");
    };
    if (global[g::langselected] == 1) {
        global[g::lang] = b::ini_read_string("langselected", "lang", "empty");
        if (global[g::lang] != "empty") {
            b::show_debug_message("lang not empty");
            global[g::locfile] = b::ini_read_string("langfiles", global[g::lang], "localization/English.ini");
            global[g::lang_id] = b::ini_read_real("langselected", "lang_id", 0);
            global[g::start_loc] = 0;
        } else if (!IsConsole()) {
            englishStart();
        } else {
            consoleLanguage();
            global[g::langselected] = 0;
            global[g::start_loc] = 0;
        }
    } else if (!IsConsole()) {
        englishStart();
    } else {
        consoleLanguage();
        global[g::start_loc] = 1;
        global[g::langselected] = 0;
    }
    b::ini_close();
    b::show_debug_message(b::string(global[g::lang]));
    b::show_debug_message(b::string(global[g::locfile]));
    b::show_debug_message(b::string(global[g::lang_id]));
    s::loc_reload();
    return 0;
}

TSL_SCRIPT(loc_switch_get_language) {
    struct Code {
        const char* code;
        const char* language;
    };
    static const Code kCodes[] = {
        {"ko", "Korean"},   {"ja", "Japanese"},  {"en-US", "English"}, {"fr", "French"},   {"zh-CN", "Chinese"},
        {"zh-Hans", "Chinese"}, {"zh-Hant", "Chinese"}, {"es", "Spanish"}, {"de", "German"}, {"ru", "Russian"},
        {"pt", "Portuguese"}, {"es-419", "Spanish"}, {"fr-CA", "French"}, {"nl", "Dutch"},
    };
    Value desired = b::switch_language_get_desired_language();
    for (const Code& c : kCodes)
        if (desired == c.code) return c.language;
    return "English";
}
