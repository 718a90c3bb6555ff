// The JSON and unzip builtins of the file group: json_encode, json_decode and zip_unzip.
#include <cstring>
#include <string>

#include "core/memory.h"
#include "data/file_private.h"
#include "data/json.h"
#include "data/save_area.h"
#include "data/unzip.h"
#include "script/code.h"
#include "script/builtin_table.h"

namespace {

void F_JsonEncode(BuiltinArgs& a) {
    char* text = Json_EncodeMapText(a.Int(0));
    a.SetString(text ? text : "");
    MemoryManager_Free(text);
}

// Where the first and last characters that are not blanks sit; false for a blank text.
bool Ends(const std::string& text, char* first, char* last) {
    const char* blanks = " \t\r\n\f\v";
    size_t a = text.find_first_not_of(blanks);
    if (a == std::string::npos) return false;
    *first = text[a];
    *last = text[text.find_last_not_of(blanks)];
    return true;
}

std::string AsDefaultString(const std::string& text) { return "{ \"default\" : \"" + text + "\" }"; }

void F_JsonDecode(BuiltinArgs& a) {
    a.SetReal(-1);
    const RValue& arg = a.Value(0);
    std::string text;
    if (arg.Kind() == VALUE_STRING) {
        const char* t = RValue_GetText(&arg);
        text = t ? t : "";
    } else {
        const uint32_t errorsBefore = Error_RaisedCount;
        double number = Arg_GetReal(&arg, 0);
        if (Error_RaisedCount != errorsBefore) return;
        char formatted[400];
        File_FormatNumber(formatted, sizeof formatted, "%.2f", number);
        text = AsDefaultString(formatted);
    }
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // A text that is no object is read as the value of the key "default": an array as it is,
    // anything else as one string.
    char first = 0, last = 0;
    if (!Ends(text, &first, &last) || first != '{' || last != '}') {
        if (first == '[' && last == ']') text = "{ \"default\" : " + text + " }";
        else text = AsDefaultString(text);
    }
    int32_t map = Json_DecodeText(text.c_str(), -1);
    if (map < 0) map = Json_DecodeText(AsDefaultString(text).c_str(), -1);
    a.SetReal(map);
}

void F_ZipUnzip(BuiltinArgs& a) {
    const char* name = a.Str(0);
    char archive[LOADSAVE_NAME_MAX];
    // The save area when the archive is there, else the game's own files, else the save area.
    if (!File_MapExisting(name, archive, sizeof archive)) File_MapSave(name, archive, sizeof archive);
    char folder[LOADSAVE_NAME_MAX];
    File_MapSave(a.Str(1), folder, sizeof folder);
    a.SetReal(Zip_Unzip(archive, folder));
}

}  // namespace

void File_RegisterJsonZipFunctions() {
    static const BuiltinRow kRows[] = {
        BUILTIN_ROW("json_encode", 1, "i", F_JsonEncode),
        BUILTIN_ROW("json_decode", 1, "v", F_JsonDecode),
        BUILTIN_ROW("zip_unzip", 2, "ss", F_ZipUnzip),
    };
    Builtin_RegisterTable(kRows);
}
