// The fonts of a language picked on the language screen, loaded in the frame after the pick so the
// screen and the texts that follow show the language's script at once. The choice of files and
// sizes is the screen's own: it differs from the start-up choice, and it leaves the medium, the
// largest and the bold tables as they were.
#include "game_code.h"

using namespace tsl;

namespace {

struct FontFile {
    const char* file;
    int first, last;
};

// One table's three entries, each its own font_add, stored at once.
void AddThree(GlobalId table, const FontFile& f, int size) {
    for (int i = 0; i < 3; ++i) global[table][i] = b::font_add(f.file, size, 0, 0, f.first, f.last);
}

}  // namespace

TSL_EVENT(obj_localization, Alarm, 4) {
    static const FontFile kArabic = {"fonts/arabtype.ttf", 0, 1616};
    static const FontFile kCjk = {"fonts/NotoSansCJKsc-Regular.ttf", 12289, 40959};
    static const FontFile kLatin = {"fonts/NotoSans-Medium.ttf", 0, 256};
    static const FontFile kCyrillic = {"fonts/NotoSans-Medium.ttf", 0, 10000};

    Value selected = self[v::selected];
    const FontFile* file = nullptr;
    if (selected == 2) file = &kArabic;
    else if (selected == 3 || selected == 6 || selected == 7) file = &kCjk;
    else if (selected == 8 || selected == 13) file = &kLatin;
    else if (selected == 10) file = &kCyrillic;

    if (!file) {
        // The data file's own fonts, by number: nothing is loaded.
        for (int i = 0; i < 3; ++i) global[g::fnt][i] = 2 * i;
        for (int i = 0; i < 3; ++i) global[g::fnts][i] = 6 + 2 * i;
        for (int i = 0; i < 3; ++i) global[g::fntl][i] = 12 + 2 * i;
        for (int i = 0; i < 3; ++i) global[g::fntxl][i] = 20 + 2 * i;
        return;
    }
    int fntSize = file == &kArabic ? 32 : 22;
    int fntsSize = file == &kArabic ? 24 : 16;
    AddThree(g::fnt, *file, fntSize);
    AddThree(g::fnts, *file, fntsSize);
    AddThree(g::fntl, *file, 48);
    AddThree(g::fntxl, *file, 80);
}
