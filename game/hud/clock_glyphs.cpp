// A running clock's characters put on the glyph pages before the race needs them.
#include <cstring>
#include <vector>

#include "core/run.h"
#include "hud_common.h"

using namespace tsl;

namespace hud {

void ClockGlyphsReady(GlobalId table, const char* characters) {
    struct Ready {
        GlobalId table;
        // Held as a pointer, not copied: the text must outlive the entry, because later calls
        // compare against it.
        const char* characters;
        double fonts[3];
    };
    static uint64_t game = 0;
    static std::vector<Ready>* ready = new std::vector<Ready>;
    // A new game number forgets every entry, so each font is measured afresh.
    if (game != Run_GameNumber()) {
        game = Run_GameNumber();
        ready->clear();
    }
    Ready* r = nullptr;
    for (Ready& e : *ready)
        if (e.table.id == table.id && strcmp(e.characters, characters) == 0) r = &e;
    if (!r) {
        ready->push_back(Ready{table, characters, {-1, -1, -1}});
        r = &ready->back();
    }
    Value restore;
    for (int i = 0; i < 3; ++i) {
        Value font = global[table][i];
        // With 7, 8, 9 recorded and the second slot now 12, only font 12 is measured.
        if (!is_real(font) || font.Real() == r->fonts[i]) continue;
        r->fonts[i] = font.Real();
        // Saved once, before the first switch; undefined at the end means no font was changed.
        if (is_undefined(restore)) restore = b::draw_get_font();
        b::draw_set_font(font);
        b::string_width(characters);
    }
    if (!is_undefined(restore)) b::draw_set_font(restore);
}

}  // namespace hud
