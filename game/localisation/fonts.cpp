// The font tables of the chosen language: the data file's own fonts and the "fonto" files for
// the languages the default set covers, one TrueType file in six sizes for the others. Each call
// adds its fonts anew, and first drops the fonts an earlier call added to the tables it fills:
// every start of the game runs it again (the tables keep their values over a restart), and the
// fonts of each start, file and glyph pages, would otherwise be held for the rest of the run.
#include <cstring>

#include "game_code.h"

using namespace tsl;

namespace {

enum class FontSet { Default, Cjk, Arabic, Extended };

FontSet SetFor(const Value& locfile) {
    if (locfile == "localization/Arabic.ini") return FontSet::Arabic;
    if (locfile == "localization/Chinese.ini" || locfile == "localization/Korean.ini" ||
        locfile == "localization/Japanese.ini")
        return FontSet::Cjk;
    if (locfile == "localization/Polish.ini" || locfile == "localization/Russian.ini" ||
        locfile == "localization/Turkish.ini" || locfile == "localization/Portuguese.ini")
        return FontSet::Extended;
    if (locfile == "localization/French.ini" && global[g::os_type] == 21) return FontSet::Extended;
    return FontSet::Default;
}

// Drops the fonts added at run time (the runtime names them "__newfont<n>") that `table` holds;
// the data file's own fonts, and a table not filled yet, are left alone.
void DropAdded(GlobalId table) {
    Value fonts = global[table].Peek();
    if (!is_array(fonts)) return;
    for (int i = 0; i < fonts.Length(); ++i) {
        Value font = fonts.Peek(i);
        if (!is_real(font) || !b::font_exists(font)) continue;
        Value name = b::font_get_name(font);
        if (is_string(name) && std::strncmp(name.Text(), "__newfont", 9) == 0) b::font_delete(font);
    }
}

// Three fonts of one file, one per animation phase, each its own font_add.
void AddThree(GlobalId table, const char* file, int size, int bold, int first, int last) {
    for (int i = 0; i < 3; ++i) global[table][i] = b::font_add(file, size, bold, 0, first, last);
}

// One table from the three phase files of the default set.
void AddPhases(GlobalId table, const char* const files[3], int size) {
    for (int i = 0; i < 3; ++i) global[table][i] = b::font_add(files[i], size, 1, 0, 0, 256);
}

}  // namespace

TSL_SCRIPT(loc_check_font) {
    // An unset locfile counts as none of the listed files.
    Value locfile = global[g::locfile].Peek();
    FontSet set = SetFor(locfile);
    if (set == FontSet::Default) {
        for (GlobalId table : {g::fnt, g::fnts, g::fntl, g::fntm, g::fntm_bold, g::fntxl, g::fntxl_bold, g::fntxxl,
                               g::fntxxl_bold})
            DropAdded(table);
        static const char* const kRegular[3] = {"fonts/fonto01.otf", "fonts/fonto02.otf", "fonts/fonto03.otf"};
        static const char* const kBold[3] = {"fonts/fonto01-fatbold.otf", "fonts/fonto02-fatbold.otf",
                                             "fonts/fonto03-fatbold.otf"};
        for (int i = 0; i < 3; ++i) global[g::fnt][i] = 2 * i;
        for (int i = 0; i < 3; ++i) global[g::fnts][i] = 6 + 2 * i;
        for (int i = 0; i < 3; ++i) global[g::fntl][i] = 12 + 2 * i;
        AddPhases(g::fntm, kRegular, 52);
        AddPhases(g::fntm_bold, kBold, 52);
        AddPhases(g::fntxl, kRegular, 145);
        AddPhases(g::fntxl_bold, kBold, 145);
        AddPhases(g::fntxxl, kRegular, 160);
        AddPhases(g::fntxxl_bold, kBold, 160);
        return 0;
    }
    const char* file = set == FontSet::Cjk      ? "fonts/NotoSansCJKsc-Regular.ttf"
                       : set == FontSet::Arabic ? "fonts/BalooBhaijaan-Regular.ttf"
                                                : "fonts/NotoSans-Bold.ttf";
    int first = set == FontSet::Cjk ? 12289 : 0;
    int last = set == FontSet::Cjk ? 40959 : set == FontSet::Arabic ? 1791 : 256;
    for (GlobalId table : {g::fnt, g::fnts, g::fntm, g::fntl, g::fntxl, g::fntxxl}) DropAdded(table);
    // The Arabic file has no bold cut for its two smallest tables.
    int smallBold = set == FontSet::Arabic ? 0 : 1;
    AddThree(g::fnt, file, set == FontSet::Arabic ? 22 : 18, 1, first, last);
    AddThree(g::fnts, file, 14, smallBold, first, last);
    AddThree(g::fntm, file, 30, smallBold, first, last);
    AddThree(g::fntl, file, 40, 1, first, last);
    AddThree(g::fntxl, file, 90, 1, first, last);
    AddThree(g::fntxxl, file, 110, 1, first, last);
    return 0;
}
