// The unlock menu: the overlay in which keys earned in the campaign unlock locked parts of the first
// six catalogue categories and locked cars. Its set-up, its step (the slide-in, the spent keys, the
// saves, two achievements), its click delay and its closing. The drawing, which also decides what
// lies under the pointer, is in unlock_menu_draw.cpp.
#include <string>

#include "game_code.h"

using namespace tsl;

namespace {

const int kMenuCategories = 6;
const int kHoverColumns = 30;  // more than the largest category has parts
const int kOverworldRoom = 41;
const int kKeySound = 177;
const char* const kSaveFile = "savegames/save.dat";

bool IsConsole() { return global[g::os_type] == 21; }

// Sprite sheets by drawing variant 0 to 2; the demolition tools' first variant is sheet 528.
const int kCategorySheets[3] = {538, 539, 540};
const int kPartSheets[kMenuCategories][3] = {
    {508, 509, 510}, {511, 512, 513}, {514, 515, 516}, {517, 518, 519}, {520, 521, 522}, {528, 523, 524},
};

const char* const kCategoryNames[kMenuCategories] = {"Platforms", "Ramps",           "Moving objects",
                                                     "Traps",     "Junk",            "Demolision tools"};

// One line per part of categories 0 to 5. The parts added after the first release keep their
// lines in a section of their own, under keys that can repeat keys of the first section.
struct Description {
    int cat;
    int part;
    bool added;
    const char* text;
};
const Description kDescriptions[] = {
    {0, 0, false, "platform 1x1: A rather small platform."},
    {0, 1, false, "platform 2x1: Just enough space here to park your car."},
    {0, 2, false, "platform 3x1: A decent platform."},
    {0, 3, false, "platform 6x1: A spacious platform."},
    {0, 4, false, "big block 6x6: This could stand in the way."},
    {0, 5, false, "glass block 4x4: Might crack under pressure."},
    {0, 6, false, "hatch: Like a one way cat door for cars."},
    {0, 7, true, "ice platform: kind of slippery."},
    {0, 8, true, "a fake platform. Looks very real"},
    {0, 9, true, "a fake big block. Looks very real"},
    {0, 10, true, "a heavy-duty platform. Indestructible."},
    {1, 0, false, "ramp 3x1: Nifty invention to achieve elevation."},
    {1, 1, false, "ramp 3x2: Smaller than it looks."},
    {1, 2, false, "ramp 3x3: A bit steep."},
    {1, 3, false, "ramp 6x2: Very practical ramp."},
    {1, 4, false, "ramp 6x4: A pretty big ramp."},
    {1, 5, false, "ramp 6x6: Use the handbrake!"},
    {1, 6, false, "curved ramp: A big ramp to lift off."},
    {1, 7, false, "apple: A giant apple core."},
    {1, 8, false, "pizza slice: A nice rounded ramp."},
    {2, 0, false, "airplane: Brings people (and cars) back and forth."},
    {2, 1, false, "bouncy castle: Keep on jumping higher and higher."},
    {2, 2, false, "magnetic ceiling: Platform with strong controlable magnet."},
    {2, 3, false, "flipper: Flips car around in the desired direction."},
    {2, 4, false, "tree: Resiliant freak of nature."},
    {2, 5, false, "cloud: Dissapears when you touch it."},
    {2, 6, false, "rain cloud: Moving left and right. Can make it rain."},
    {2, 7, false, "thunder cloud: Moves left and right.Produces dangerous lightning."},
    {2, 8, false, "rotating platform: A platform that rotates on intervals."},
    {2, 9, false, "force field: A speed booster."},
    {2, 10, true, "rotating cross: going round and round."},
    {2, 11, true, "a fan: Go with the flow"},
    {2, 12, true, "sledge hammer: A big rotating hammer"},
    {3, 0, false, "spike trap: Very dangerous. The builder can pass safely."},
    {3, 1, false, "crow foot: Bad for tires."},
    {3, 2, false, "big mouth: Eats cars for breakfast. Won't munch on the builder's car."},
    {3, 3, false, "electric fence: High voltage obstruction. Turned off for the builder."},
    {3, 4, false, "shredder: Made for car demolishing. Turned off for the builder."},
    {3, 5, false, "a glitch: Makes part of the level unclear for the others."},
    {3, 6, false, "a pool: Comes with an unlimited amount of fish. Fish don't annoy the builder. "},
    {3, 7, false, "speed cam: Let's you steel money from other players."},
    {3, 8, false, "ufo: Has a need for teleporting stuff. "},
    {3, 9, false, "goo canon: Who invented this?"},
    {3, 10, true, "boxing glove: hits you hard."},
    {3, 11, true, "land mine: Best to avoid."},
    {4, 0, false, "bbq: Used to prepare grilled food. Caution burning hot coals inside."},
    {4, 1, false, "oilbarrel: Might explode on high impact."},
    {4, 2, false, "fishtank: Used to contain a fish."},
    {4, 3, false, "log: Just a piece of wood."},
    {4, 4, false, "football: Score your checkpoint or finish!"},
    {4, 5, false, "starface: Turns back your finish time 5 seconds."},
    {4, 6, true, "Snowman: A man made out of snow."},
    {4, 7, true, "Diamond: A stone from a mystical place."},
    {5, 0, false, "wrecking ball: Can be used to destroy a part of the track in heli mode."},
    {5, 1, false, "magic wand: Makes things dissappear beware of magical side effects"},
    {5, 2, false, "hand of god: Can pick up anything in the world."},
    {5, 3, false, "saw mode: Turns a heli into a landscape cutting saw."},
};

std::string TwoDigits(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

void Save() { s::scr_save_map_json_secure(global[g::gamestate], kSaveFile); }

// A lock table goes into the map as the text of its one-element holder list.
void StoreTable(GlobalId holder, GlobalId table, const char* key) {
    s::qs_list_clear(global[holder]);
    s::qs_set(global[holder], 0, global[table]);
    s::qs_map_replace(global[g::gamestate], key, s::qs_list_write(global[holder]));
}

void SpendKeyOnPart(const Value& i, const Value& j) {
    global[g::part_locked][i][j] -= 1;
    global[g::keycount] -= 1;
    if (b::audio_is_playing(kKeySound)) b::audio_stop_sound(kKeySound);
    b::audio_play_sound(kKeySound, 1, 0);
    b::audio_sound_gain(kKeySound, 0.6, 0);
    StoreTable(g::locked_items_list, g::part_locked, "lockeditems");
    s::qs_map_replace(global[g::gamestate], "keys", global[g::keycount]);
    Save();
}

void SpendKeyOnCar(const Value& k) {
    global[g::car_locked][k] -= 1;
    global[g::keycount] -= 1;
    // Car 5 opens the party set-up room of its own; once it is free, matches start there.
    if (Value(global[g::car_locked])[5] == 0) global[g::setuproom_nr] = 0;
    StoreTable(g::locked_cars_list, g::car_locked, "lockedcars");
    s::qs_map_replace(global[g::gamestate], "keys", global[g::keycount]);
    s::qs_map_replace(global[g::gamestate], "setuprm", global[g::setuproom_nr]);
    Save();
}

}  // namespace

TSL_EVENT(obj_unlock_menu, Create, 0) {
    if (IsConsole()) {
        self[v::guiwidth] = 1664;
        self[v::guiheight] = 936;
        b::display_set_gui_size(self[v::guiwidth], self[v::guiheight]);
    }
    self[v::creator] = -4;
    self[v::xx] = Value::Array(self[v::x]);
    self[v::yy] = Value::Array(self[v::y]);
    self[v::iy] = self[v::y] + 500;
    self[v::info_y] = self[v::y] + 420;
    self[v::ix] = self[v::x];

    // The main menu gets a back button; the match room and the campaign map, where the menu opens
    // over play, a close button.
    Value room = global[g::room];
    auto button = room != global[g::gameroom] && room != kOverworldRoom ? o::obj_back_input : o::obj_close_input;
    self[v::back] = b::instance_create_layer(b::display_get_gui_width() / 2, b::display_get_gui_height() - 100,
                                             "foreground", button);
    // Set after the button's own create event, so these two win over whatever it put there.
    TSL_WITH(self[v::back]) {
        self[v::creator] = other[v::id];
        self[v::pad] = 0;
    }

    Value overp, over, cannot;
    for (int c = 0; c < kMenuCategories; ++c)
        for (int p = 0; p < kHoverColumns; ++p) overp[c][p] = 0;
    Value cars = b::array_length_1d(global[g::car_locked]);
    for (Value k = 0; k < cars; ++k) {
        over[k] = 0;
        cannot[k] = 0;
    }
    self[v::overp] = overp;
    // A plain 0 when there are no cars: the step and the drawing then walk none.
    self[v::over] = cars > 0 ? over : Value(0);
    self[v::cannot_unlock] = cars > 0 ? cannot : Value(0);
    self[v::canclick] = 1;

    Value catSprites, partSprites;
    for (int variant = 0; variant < 3; ++variant) catSprites[variant] = kCategorySheets[variant];
    for (int c = 0; c < kMenuCategories; ++c)
        for (int variant = 0; variant < 3; ++variant) partSprites[c][variant] = kPartSheets[c][variant];
    self[v::cat_spr] = catSprites;
    self[v::prt_spr] = partSprites;

    self[v::start] = self[v::x];
    self[v::dest] = b::display_get_gui_width() / 3;
    self[v::duration] = 20;
    self[v::time] = 0;

    Value names, lines;
    for (int c = 0; c < kMenuCategories; ++c)
        names[c] = s::loc("trackcats_info", TwoDigits(c).c_str(), kCategoryNames[c]);
    for (const Description& d : kDescriptions)
        lines[d.cat][d.part] = s::loc(d.added ? "trackparts_info_new" : "trackparts_info",
                                      TwoDigits(10 * d.cat + d.part).c_str(), d.text);
    self[v::catinfotxt] = names;
    self[v::partinfotxt] = lines;
}

TSL_EVENT(obj_unlock_menu, Step, 0) {
    if (self[v::time] < self[v::duration]) {
        self[v::x] = s::scr_ease_in_elastic(self[v::time], self[v::start], self[v::dest] - self[v::start],
                                            self[v::duration]);
        self[v::time] += 1;
    }

    // The hover flags are the drawing's of the last frame.
    bool allParts = true;
    for (int i = 0; i < kMenuCategories; ++i) {
        Value parts = b::array_length_2d(global[g::trackpart], i);
        for (Value j = 0; j < parts; ++j) {
            if (Value(self[v::overp])[i][j] == 1 && s::scr_menu_clicked() && self[v::canclick] == 1) {
                self[v::canclick] = 0;
                if (Value(global[g::part_locked])[i][j] > 0 && global[g::keycount] > 0) SpendKeyOnPart(i, j);
            }
            if (Value(global[g::part_locked])[i][j] > 0) allParts = false;
        }
    }

    bool allCars = true;
    Value cars = b::array_length_1d(global[g::car_locked]);
    for (Value k = 0; k < cars; ++k) {
        if (Value(self[v::over])[k] == 1) {
            // Cars are bought in list order.
            if (k > 0) self[v::cannot_unlock][k] = Value(global[g::car_locked])[k - 1] > 0 ? 1 : 0;
            if (s::scr_menu_clicked() && Value(global[g::car_locked])[k] > 0 && global[g::keycount] > 0 &&
                Value(self[v::cannot_unlock])[k] == 0)
                SpendKeyOnCar(k);
        }
        if (Value(global[g::car_locked])[k] > 0) allCars = false;
    }

    if (self[v::canclick] == 0 && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 3;

    if (b::steam_initialised()) {
        if (allCars && !b::steam_get_achievement("PARK_LOT")) b::steam_set_achievement("PARK_LOT");
        if (allParts && !b::steam_get_achievement("COLLECTOR")) b::steam_set_achievement("COLLECTOR");
    }
}

TSL_EVENT(obj_unlock_menu, Alarm, 0) { self[v::canclick] = 1; }

TSL_EVENT(obj_unlock_menu, Destroy, 0) {
    // The button that opened the menu waits its own delay before it takes another click.
    Value creator = self[v::creator];
    if (creator != -4 && b::instance_exists(creator)) at(creator)[v::canselect] = 0;
    if (b::instance_exists(self[v::back])) b::instance_destroy(self[v::back]);
    if (global[g::grayout]) {
        b::instance_destroy(global[g::grayout]);
        global[g::grayout] = -4;
    }
    s::qs_map_replace(global[g::gamestate], "keys", global[g::keycount]);
    Save();
    // The Supermarket stocks what is unlocked now.
    s::scr_init_shop();
    if (IsConsole()) {
        self[v::guiwidth] = 1408;
        self[v::guiheight] = 792;
        b::display_set_gui_size(self[v::guiwidth], self[v::guiheight]);
    }
}
