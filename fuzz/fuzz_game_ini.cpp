// The game's INI parser (a game script) over any text, with the options from the first byte: the
// document is listed, read, edited and printed, and the printed text parsed and printed again.
// The parser reports nothing, so any runtime error is a fault; printing changes nothing, so one
// document printed twice gives the same text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_game_support.h"
#include "game_code.h"

using namespace tsl;

namespace {

bool NoErrors(const char*) { return false; }

void Walk(const Value& doc) {
    Value sections = s::file_ini_section_names(doc);
    for (int i = 0; i < sections.Length(); ++i) {
        Value name = sections.Peek(i);
        Value keys = s::file_ini_key_names(doc, name);
        for (int j = 0; j < keys.Length(); ++j) s::file_ini_read_string(doc, name, keys.Peek(j), "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzGame_Start(NoErrors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (16u << 10)) return 0;
    // Script text ends at a zero byte.
    std::string text((const char*)data + 1, size - 1);
    text.resize(strlen(text.c_str()));
    s::file_ini_opt_trailing_comments((data[0] & 1) != 0);
    s::file_ini_opt_quote_keys((data[0] & 2) != 0);
    s::file_ini_opt_quote_values((data[0] & 4) != 0);

    Value doc = s::file_ini_parse(text.c_str());
    Value printed = s::file_ini_print(doc);
    if (s::file_ini_print(doc) != printed) __builtin_trap();
    Walk(doc);

    // Edits: a key in every listed section and a new one, then the first key of each deleted.
    Value sections = s::file_ini_section_names(doc);
    for (int i = 0; i < sections.Length(); ++i) {
        Value name = sections.Peek(i);
        s::file_ini_write_real(doc, name, "fuzz", 0.25);
        Value keys = s::file_ini_key_names(doc, name);
        if (keys.Length() > 0) s::file_ini_key_delete(doc, name, keys.Peek(0));
    }
    s::file_ini_write_string(doc, "fuzz section", "k", text.c_str());
    Value edited = s::file_ini_print(doc);
    s::file_ini_destroy(doc);

    Value again = s::file_ini_parse(edited);
    Walk(again);
    s::file_ini_print(again);
    s::file_ini_destroy(again);
    return 0;
}
