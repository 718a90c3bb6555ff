// The build menu's texts: a name for each category the editor offers and an info line for each of
// their parts, looked up once when the controller is made. The parts added after the first release
// keep their lines in a section of their own, whose keys repeat keys of the first section.
#include "editor/editor.h"

using namespace tsl;

namespace {

// The section belongs to a line's identity, since a part number of 10 or more carries its key into
// the next category's range. Category 0 part 10 and category 1 part 0 both come to key "10", and
// only the section tells the heavy-duty platform from the 3x1 ramp. A new line therefore needs a
// pair of section and key that no other row has.
const char* const kFirst = "trackparts_info";
const char* const kAdded = "trackparts_info_new";

// One row serves two lookups: cat is made into the text key and is also the index the name is
// stored under.
struct Category {
    // The category's own number, not the row's position: category 6 stands sixth in the table, at
    // position 5, yet is stored at index 6.
    int cat;
    const char* name;
};
// Category 5 (the demolition tools) and 9 are never offered in the editor and have no name.
const Category kCategories[] = {
    {0, "Platforms"}, {1, "Ramps"},  {2, "Moving objects"}, {3, "Traps"}, {4, "Junk"}, {6, "Moving objects 2"},
    {7, "Start, Checkpoints & Finish"}, {8, "Fire and water"},
};

// A row ties a text to its place in the catalogue. The order of the rows does not affect the
// result, because the pair of cat and part alone decides both the key and the slot written.
struct InfoLine {
    // The part number may pass 9, but 10 x cat + part must stay within 0 to 99 for the key to
    // remain two digits. Category 2 part 12 gives 32, which is also the key of category 3 part 2
    // in the other section.
    int cat, part;
    const char* section;
    const char* text;
};
// In catalogue order; the key is 10 x category + part as two digits.
const InfoLine kLines[] = {
    {0, 0, kFirst, "platform 1x1: A rather small platform."},
    {0, 1, kFirst, "platform 2x1: Just enough space here to park your car."},
    {0, 2, kFirst, "platform 3x1: A decent platform."},
    {0, 3, kFirst, "platform 6x1: A spacious platform."},
    {0, 4, kFirst, "big block 6x6: This could stand in the way."},
    {0, 5, kFirst, "glass block 4x4: Might crack under pressure."},
    {0, 6, kFirst, "hatch: Like a one way cat door for cars."},
    {0, 7, kAdded, "ice platform: kind of slippery."},
    {0, 8, kAdded, "a fake platform. Looks very real"},
    {0, 9, kAdded, "a fake big block. Looks very real"},
    {0, 10, kAdded, "a heavy-duty platform. Indestructible."},
    {1, 0, kFirst, "ramp 3x1: Nifty invention to achieve elevation."},
    {1, 1, kFirst, "ramp 3x2: Brimsallow likes this one."},
    {1, 2, kFirst, "ramp 3x3: A bit steep."},
    {1, 3, kFirst, "ramp 6x2: Very practical ramp."},
    {1, 4, kFirst, "ramp 6x4: A pretty big ramp."},
    {1, 5, kFirst, "ramp 6x6: Use the handbrake!"},
    {1, 6, kFirst, "curved ramp: A big ramp to lift off."},
    {1, 7, kFirst, "apple: A giant apple core."},
    {1, 8, kFirst, "pizza slice: A nice rounded ramp."},
    {2, 0, kFirst, "airplane: Brings people (and cars) back and forth."},
    {2, 1, kFirst, "bouncy castle: Keep on jumping higher and higher."},
    {2, 2, kFirst, "magnetic ceiling: Platform with strong controlable magnet."},
    {2, 3, kFirst, "flipper: Flips car around in the desired direction."},
    {2, 4, kFirst, "tree: Resiliant freak of nature."},
    {2, 5, kFirst, "cloud: Dissapears when you touch it."},
    {2, 6, kFirst, "rain cloud: Moving left and right. Can make it rain."},
    {2, 7, kFirst, "thunder cloud: Moves left and right.Produces dangerous lightning."},
    {2, 8, kFirst, "rotating platform: A platform that rotates on intervals."},
    {2, 9, kFirst, "force field: A speed booster."},
    {2, 10, kAdded, "rotating cross: going round and round."},
    {2, 11, kAdded, "a fan: Go with the flow"},
    {2, 12, kAdded, "sledge hammer: A big rotating hammer"},
    {3, 0, kFirst, "spike trap: Very dangerous. The builder can pass safely."},
    {3, 1, kFirst, "crow foot: Bad for tires."},
    {3, 2, kFirst, "big mouth: Eats cars for breakfast. Won't munch on the builder's car."},
    {3, 3, kFirst, "electric fence: High voltage obstruction. Turned off for the builder."},
    {3, 4, kFirst, "shredder: Made for car demolishing. Turned off for the builder."},
    {3, 5, kFirst, "a glitch: Makes part of the level unclear for the others."},
    {3, 6, kFirst, "a pool: Comes with an unlimited amount of fish. Fish don't annoy the builder. "},
    {3, 7, kFirst, "speed cam: Let's you steel money from other players."},
    {3, 8, kFirst, "ufo: Has a need for teleporting stuff. "},
    {3, 9, kFirst, "goo canon: Who invented this?"},
    {3, 10, kAdded, "boxing glove: hits you hard."},
    {3, 11, kAdded, "land mine: Best to avoid."},
    {4, 0, kFirst, "bbq: Used to prepare grilled food. Caution burning hot coals inside."},
    {4, 1, kFirst, "oilbarrel: Might explode on high impact."},
    {4, 2, kFirst, "fishtank: Used to contain a fish."},
    {4, 3, kFirst, "log: Just a piece of wood."},
    {4, 4, kFirst, "football: Score your checkpoint or finish!"},
    {4, 5, kFirst, "starface: Turns back your finish time 5 seconds."},
    {4, 6, kAdded, "Snowman: A man made out of snow."},
    {4, 7, kAdded, "Diamond: A stone from a mystical place."},
    {6, 0, kFirst, "Elevator: Going up and down."},
    {7, 0, kFirst, "The Start."},
    {7, 1, kFirst, "The finish."},
    {7, 2, kFirst, "Checkpoint 1."},
    {7, 3, kFirst, "Checkpoint 2."},
    {7, 4, kFirst, "Checkpoint 3."},
    {7, 5, kFirst, "Checkpoint 4."},
    {7, 6, kFirst, "A start funnel, to shake and dispense cars at start."},
    {8, 0, kFirst, "Fire."},
    {8, 1, kFirst, "Water."},
};

// Expects n from 0 to 99. The leading zero is kept, so 7 becomes "07" and 0 becomes "00"; from 100
// on, the first character would no longer be a digit. The closing 0 ends the string for the Value
// made from it.
Value TwoDigits(int n) {
    char key[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
    return Value(key);
}

}  // namespace

namespace editor {

using target::self;

// Writes into the running instance's arrays, so it has to be called with the editor's controller
// as self. Only the indices named in the two tables are written: nothing is stored here for
// category 5, and a reader must not count on an entry there.
void LoadCatalogueTexts() {
    for (const Category& c : kCategories) self[v::catinfotxt][c.cat] = s::loc("trackcats_info", TwoDigits(c.cat), c.name);
    // The slot keeps category and part apart while the key joins them. The land mine, category 3
    // part 11, is looked up as "41" among the added lines and stored at [3][11]; the oil barrel,
    // category 4 part 1, is "41" in the first section and goes to [4][1].
    for (const InfoLine& l : kLines)
        self[v::partinfotxt][l.cat][l.part] = s::loc(l.section, TwoDigits(10 * l.cat + l.part), l.text);
}

}  // namespace editor
