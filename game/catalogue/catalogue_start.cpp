// The part catalogue the start-up fills: every part a player can buy, find in a crate, place or
// use, as [category, part] rows of four global tables (object, price, name, help-line kind).
#include "game_code.h"

using namespace tsl;

namespace {

// The parts added after the first release keep their names in a section of their own, under keys
// that can repeat keys of the first section: only section and key together name a text.
const char* const kFirst = "trackparts";
const char* const kAdded = "trackparts_new";

struct Entry {
    int cat;
    int part;
    int object;
    int price;
    const char* section;
    const char* key;
    const char* name;
    int help;
};

// In category order and, within a category, part order from 0 without gaps: each table's row then
// ends exactly as long as its category.
const Entry kEntries[] = {
    {0, 0, 290, 10, kFirst, "00", "platform 1x1", 1},
    {0, 1, 291, 20, kFirst, "01", "platform 2x1", 1},
    {0, 2, 295, 25, kFirst, "02", "platform 3x1", 1},
    {0, 3, 293, 30, kFirst, "03", "platform 6x1", 1},
    {0, 4, 292, 35, kFirst, "04", "big block 6x6", 1},
    {0, 5, 299, 30, kFirst, "05", "glass block 4x4", 0},
    {0, 6, 300, 30, kFirst, "06", "hatch", 2},
    {0, 7, 298, 60, kAdded, "07", "ice platform", 1},
    {0, 8, 296, 5, kAdded, "08", "fake platform", 1},
    {0, 9, 294, 5, kAdded, "09", "fake big block", 1},
    {0, 10, 297, 80, kAdded, "10", "Heavy-duty platform", 1},
    {1, 0, 304, 20, kFirst, "10", "ramp 3x1", 2},
    {1, 1, 306, 20, kFirst, "11", "ramp 3x2", 2},
    {1, 2, 308, 25, kFirst, "12", "ramp 3x3", 2},
    {1, 3, 309, 30, kFirst, "13", "ramp 6x2", 2},
    {1, 4, 316, 30, kFirst, "14", "ramp 6x4", 2},
    {1, 5, 312, 30, kFirst, "15", "ramp 6x6", 2},
    {1, 6, 314, 40, kFirst, "16", "curved ramp", 2},
    {1, 7, 318, 50, kFirst, "17", "apple", 1},
    {1, 8, 319, 40, kFirst, "18", "pizza slice", 2},
    {2, 0, 328, 30, kFirst, "20", "airplane", 1},
    {2, 1, 339, 40, kFirst, "21", "bouncy castle", 0},
    {2, 2, 334, 40, kFirst, "22", "magnetic ceiling", 0},
    {2, 3, 336, 50, kFirst, "23", "flipper", 8},
    {2, 4, 349, 40, kFirst, "24", "tree", 1},
    {2, 5, 330, 25, kFirst, "25", "cloud", 0},
    {2, 6, 335, 30, kFirst, "26", "rain cloud", 0},
    {2, 7, 333, 50, kFirst, "27", "thunder cloud", 0},
    {2, 8, 341, 50, kFirst, "28", "rotating platform", 8},
    {2, 9, 348, 60, kFirst, "29", "force field", 0},
    {2, 10, 343, 50, kAdded, "30", "rotating cross", 8},
    {2, 11, 351, 50, kAdded, "31", "a fan", 1},
    {2, 12, 345, 60, kAdded, "32", "sledge hammer", 2},
    {3, 0, 386, 65, kFirst, "30", "spike trap", 1},
    {3, 1, 387, 60, kFirst, "31", "crow foot", 0},
    {3, 2, 413, 50, kFirst, "32", "big mouth", 1},
    {3, 3, 389, 55, kFirst, "33", "electric fence", 0},
    {3, 4, 395, 65, kFirst, "34", "shredder", 1},
    {3, 5, 390, 100, kFirst, "35", "a glitch", 1},
    {3, 6, 400, 60, kFirst, "36", "a pool", 0},
    {3, 7, 391, 130, kFirst, "37", "speed cam", 1},
    {3, 8, 404, 60, kFirst, "38", "ufo", 0},
    {3, 9, 405, 80, kFirst, "39", "goo canon", 0},
    {3, 10, 393, 60, kAdded, "40", "boxing glove", 1},
    {3, 11, 388, 70, kAdded, "41", "land mine", 1},
    {4, 0, 364, 30, kFirst, "40", "bbq", 4},
    {4, 1, 367, 40, kFirst, "41", "oilbarrel", 4},
    {4, 2, 369, 20, kFirst, "42", "fishtank", 4},
    {4, 3, 370, 15, kFirst, "43", "log", 4},
    {4, 4, 375, 60, kFirst, "44", "football", 3},
    {4, 5, 253, 200, kFirst, "45", "starface", 0},
    {4, 6, 382, 15, kAdded, "46", "snowman", 4},
    {4, 7, 376, 50, kAdded, "47", "diamond", 4},
    {5, 0, 354, 20, kFirst, "50", "wrecking ball", 3},
    {5, 1, 358, 30, kFirst, "51", "magic wand", 6},
    {5, 2, 352, 80, kFirst, "52", "hand of god", 5},
    {5, 3, 353, 50, kFirst, "53", "saw mode", 7},
    {6, 0, 324, 200, kFirst, "60", "elevator", 0},
    {7, 0, 282, 200, kFirst, "70", "Start", 0},
    {7, 1, 283, 200, kFirst, "71", "Finish", 0},
    {7, 2, 284, 200, kFirst, "72", "checkpoint 1", 0},
    {7, 3, 285, 200, kFirst, "73", "checkpoint 2", 0},
    {7, 4, 286, 200, kFirst, "74", "checkpoint 3", 0},
    {7, 5, 287, 200, kFirst, "75", "checkpoint 4", 0},
    {7, 6, 289, 0, kFirst, "76", "start funnel", 0},
    {8, 0, 203, 250, kFirst, "80", "Fire", 3},
    {8, 1, 195, 250, kFirst, "81", "Water", 3},
    {9, 0, 427, 250, kFirst, "90", "concrete monkey", 3},
};

}  // namespace

// A restart builds the tables anew rather than over the old ones.
TSL_SCRIPT(scr_init_trackparts_globals) {
    for (GlobalId table : {g::trackpart, g::partvalue, g::partinfo, g::parthelptxt}) global[table] = Value::Array();
    for (const Entry& e : kEntries) {
        global[g::trackpart][e.cat][e.part] = e.object;
        global[g::partvalue][e.cat][e.part] = e.price;
        global[g::partinfo][e.cat][e.part] = s::loc(e.section, e.key, e.name);
        global[g::parthelptxt][e.cat][e.part] = e.help;
    }
    return 0;
}
