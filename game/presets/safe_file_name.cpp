// A typed name made fit to be one file name inside a preset folder. The savers join the folder,
// the name and ".dat"; a name as typed could climb out of the folder ("../savegames/save" would
// replace the campaign save) or make a name the file system refuses.
#include <string>

#include "game_code.h"

using namespace tsl;

// The text form of the name with every "/", "\" and control character made "_"; a name that would
// still mean the folder itself or its parent ("", ".", "..") becomes "_". Every other byte stays, so
// names in any script keep their letters.
TSL_SCRIPT(scr_safe_file_name) {
    Value text = b::string(args[0]);
    const char* raw = text.Text();
    std::string name = raw ? raw : "";
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 32 || u == 127) c = '_';
    }
    if (name.empty() || name == "." || name == "..") return "_";
    return Value(name.c_str());
}
