// The shop customiser ("Fill the shop"), the screen beside the shop settings page: the server fills
// ten shelves of four slots from the part catalogue, one unit a click, and takes units back from
// the shelves; each edit reaches every peer's screen through a call body, and saving writes the
// shelves as a shop preset. Its drawing, with the help button and the help panel, follows its state.
#include <cmath>

#include "customiser_common.h"

using namespace tsl;
using namespace customisers;

namespace {

const char* const kAddBody = "__lf_obj_shop_customiser_step_";
const char* const kTakeBody = "__lf_obj_shop_customiser_step_1";

constexpr int kShelves = 10;
constexpr int kSlots = 4;          // a shelf's slots
constexpr double kMostUnits = 10;  // of one part
constexpr int kStockRows = 10;     // the stock and hover tables are 10 × 30
constexpr int kClickLock = 5;      // steps after an edit

const int kCategorySheets[3] = {538, 539, 540};
const int kPartSheets[kCategories][3] = {
    {508, 509, 510}, {511, 512, 513}, {514, 515, 516}, {517, 518, 519}, {520, 521, 522}, {528, 523, 524},
};

const VarId kShelfLists[3] = {v::temp_shelfcatlist, v::temp_shelfpartlist, v::temp_shelfpartcountlist};

int Parts(int c) {
    int n = RowLength(c);
    return n < kPartColumns ? n : kPartColumns;
}

bool Empty(const Value& list) { return static_cast<bool>(s::qs_list_empty(list)); }

// The shelves in use first, in their order, then the empty ones. The preset loader and the match's
// shop take the first "shelfcount" shelves: a shelf emptied before a filled one would otherwise
// leave the filled one out.
void CloseUpShelves(Inst& self) {
    Value kept[3] = {Value::Array(), Value::Array(), Value::Array()};
    int n = 0;
    for (bool inUse : {true, false}) {
        for (int s = 0; s < kShelves; ++s) {
            if (Empty(self[v::temp_shelfcatlist][s]) == inUse) continue;
            for (int k = 0; k < 3; ++k) kept[k][n] = self[kShelfLists[k]][s];
            ++n;
        }
    }
    for (int k = 0; k < 3; ++k) self[kShelfLists[k]] = kept[k];
}

// The shelves in use, each with its part and count lists made again where they are gone.
int ShelvesInUse(Inst& self) {
    int used = 0;
    for (int s = 0; s < kShelves; ++s) {
        if (Empty(self[v::temp_shelfcatlist][s])) continue;
        ++used;
        for (VarId lists : {v::temp_shelfpartlist, v::temp_shelfpartcountlist})
            if (!s::qs_exists(self[lists][s], 2)) self[lists][s] = s::qs_list_create();
    }
    return used;
}

constexpr double kShelvesLeft = -340;   // slot 0's centre, right of x
constexpr double kPartsRight = 100;     // part 0's centre

// The tiles as drawn, for the keys: each shelf's filled slots on the left, and beside the first
// six shelves the catalogue row of that number on the right.
TileRows GridRows(Inst& self) {
    TileRows rows(kShelves);
    for (int s = 0; s < kShelves; ++s) {
        int slots = Value(s::qs_list_size(self[v::temp_shelfcatlist][s])).Int();
        for (int k = 0; k < slots; ++k) rows[s].push_back(kShelvesLeft + kGridStep * k);
        if (s >= kCategories) continue;
        for (int p = 0; p < Parts(s); ++p) rows[s].push_back(kPartsRight + kGridStep * p);
    }
    return rows;
}

int ColumnOf(double offset, double first) { return (int)std::lround((offset - first) / kGridStep); }

// A click on catalogue part (c, p): one more of it, while the click lock is off, the part is
// free and not at its most.
void AddOne(Inst& self, int c, int p) {
    if (global[g::g_rpc_net_is_server] && self[v::canclick] == 1 && self[v::stock][c][p] < kMostUnits &&
        global[g::part_locked][c][p] <= 0) {
        s::rpc_call(c, p, self[v::stock][c][p] + 1, si::__lf_obj_shop_customiser_step_);
        ForgetConfirmedName();
    }
}

// A click on slot k of shelf s: one unit back, while the click lock is off.
void TakeOne(Inst& self, int s, int k) {
    if (global[g::g_rpc_net_is_server] && self[v::canclick] == 1) {
        s::rpc_call(s, k, si::__lf_obj_shop_customiser_step_1);
        ForgetConfirmedName();
    }
}

// The help shown or hidden; the menu page hides while it shows.
void SwitchHelp() {
    TSL_WITH(o::obj_menu) { target::self[v::hide] = target::other[v::help]; }
}

// The edits' common start on a peer: the item sound and the click lock.
void Edited(Inst& self) {
    ItemSound();
    self[v::canclick] = 0;
    self[v::alarm][2] = kClickLock;
}

}  // namespace

TSL_EVENT(obj_shop_customiser, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_shop_customiser, Create, 0) {
    bool console = IsConsole();
    Value width = b::display_get_gui_width();
    self[v::x] = width;
    self[v::y] = console ? 100 : 240;
    self[v::start] = self[v::x];
    self[v::dest] = console ? width / 3 - 80 : width / 3;
    self[v::duration] = 20;
    self[v::time] = 0;
    self[v::canclick] = 0;
    self[v::fail] = 1;
    self[v::help] = 0;
    for (VarId table : {v::stock, v::overp, v::shopover}) {
        Value zeros;
        for (int r = 0; r < kStockRows; ++r)
            for (int c = 0; c < kPartColumns; ++c) zeros[r][c] = 0;
        self[table] = zeros;
    }
    Value lists[3];
    for (int s = 0; s < kShelves; ++s)
        for (int k = 0; k < 3; ++k) lists[k][s] = s::qs_list_create();
    for (int k = 0; k < 3; ++k) self[kShelfLists[k]] = lists[k];

    Value catSprites, partSprites;
    for (int variant = 0; variant < 3; ++variant) catSprites[variant] = kCategorySheets[variant];
    for (int c = 0; c < kCategories; ++c)
        for (int variant = 0; variant < 3; ++variant) partSprites[c][variant] = kPartSheets[c][variant];
    self[v::cat_spr] = catSprites;
    self[v::prt_spr] = partSprites;
    self[v::scount] = 0;
    // Only whoever performs Alarm 1 names a creator; until then Alarm 1 tells nobody.
    self[v::creator] = -4;
    // The keys start on the catalogue's first part.
    self[v::keyrow] = 0;
    self[v::keyx] = kPartsRight;
    self[v::gpselected] = 0;
    b::audio_play_sound(kOpenSound, 1, 0);
    self[v::alarm][2] = global[g::room_speed] / 6;
}

TSL_EVENT(obj_shop_customiser, Step, 0) {
    if (self[v::time] < self[v::duration]) {
        self[v::x] = s::scr_ease_in_elastic(self[v::time], self[v::start], self[v::dest] - self[v::start],
                                            self[v::duration]);
        self[v::time] += 1;
    }
    Value w = b::sprite_get_width(kTileSprite), h = b::sprite_get_height(kTileSprite);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    Value x = self[v::x], y = self[v::y];
    // The keys reach only what is drawn: while the help hides the grids, the help button alone.
    KeyChoice keys = FocusByKeys(self, GridRows(self), self[v::help] == 1);
    if (keys.help) {
        ToggleHelp(self);
        SwitchHelp();
    } else if (keys.row >= 0 && keys.offset < 0) {
        TakeOne(self, keys.row, ColumnOf(keys.offset, kShelvesLeft));
    } else if (keys.row >= 0) {
        AddOne(self, keys.row, ColumnOf(keys.offset, kPartsRight));
    }
    // The help panel hides the grids, but the tiles under it go on reacting to the pointer. A
    // pointer resting while the keys lead hovers nothing, and their Return clicks nothing under it.
    bool pointer = PointerLeads();
    bool clicked = pointer && s::scr_menu_clicked() > 0.5;
    auto hovered = [&](const Value& cx, const Value& cy) {
        return pointer && Inside(mx, my, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
    };

    for (int c = 0; c < kCategories; ++c) {
        Value row = y + kGridStep * c;
        for (int p = 0; p < Parts(c); ++p) {
            if (!hovered(x + kPartsRight + kGridStep * p, row)) {
                self[v::overp][c][p] = 0;
                continue;
            }
            self[v::overp][c][p] = 1;
            s::mouse_over_btn();
            if (clicked) AddOne(self, c, p);
        }
    }

    for (int s = 0; s < kShelves; ++s) {
        // The size is read again after each slot: a take-back may have removed one.
        for (int k = 0; k < s::qs_list_size(self[v::temp_shelfcatlist][s]); ++k) {
            bool over = hovered(x + kShelvesLeft + kGridStep * k, y + kGridStep * s);
            self[v::shopover][s][k] = over ? 1 : 0;
            if (over) s::mouse_over_btn();
            if (over && clicked) TakeOne(self, s, k);
        }
    }

    int stocked = 0;
    for (int c = 0; c < kCategories; ++c)
        for (int p = 0; p < kPartColumns; ++p)
            if (self[v::stock][c][p] > 0) ++stocked;
    self[v::fail] = stocked > 0 ? 0 : 1;
}

TSL_EVENT(obj_shop_customiser, Alarm, 2) { self[v::canclick] = 1; }

// Saving, performed by the shop settings page under the name it copied in. Nothing chosen: the
// screen stays open and nothing is written.
TSL_EVENT(obj_shop_customiser, Alarm, 0) {
    CloseUpShelves(self);
    self[v::scount] = ShelvesInUse(self);
    if (self[v::fail] != 0) return;
    // On the server this writes the preset and destroys the thirty lists; on a client nothing.
    s::scr_save_shop_settings_json();
    Value menu = b::instance_exists(o::obj_menu) ? b::instance_find(o::obj_menu, 0)
                                                 : b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
    at(menu)[v::mr_current] = at(menu)[v::mr_gameplay_options];
    TSL_WITH(menu) { s::scr_index_shop_settings(); }
    b::instance_destroy();
}

// The shelves applied to the match in progress instead of saved: whoever performs this names the
// screen's creator, which is told that its shop is customised. The stock copy the next level
// restocks from takes the same counts, as a loaded preset's does.
TSL_EVENT(obj_shop_customiser, Alarm, 1) {
    CloseUpShelves(self);
    int used = ShelvesInUse(self);
    if (self[v::fail] == 0) {
        global[g::shelfcount] = used;
        const GlobalId live[4] = {g::shelfcatlist, g::shelfpartlist, g::shelfpartcountlist,
                                  g::shelfpartcount_copylist};
        const VarId mine[4] = {v::temp_shelfcatlist, v::temp_shelfpartlist, v::temp_shelfpartcountlist,
                               v::temp_shelfpartcountlist};
        for (int s = 0; s < used; ++s) {
            for (int k = 0; k < 4; ++k) {
                Value shelves = global[live[k]].Peek();
                bool alive = is_array(shelves) && s < shelves.Length() && s::qs_exists(shelves.Peek(s), 2);
                if (!alive) global[live[k]][s] = s::qs_list_create();
                s::qs_list_copy(global[live[k]][s], self[mine[k]][s]);
            }
        }
    }
    Value creator = self[v::creator];
    at(creator)[v::closing] = 0;
    at(creator)[v::custom] = 1;
    at(creator)[v::alarm][1] = 2;
    b::instance_destroy();
}

namespace {
// Each id forgotten once its list is given back: the destroy event and the clean-up after it both
// free them, and ids are given again lowest first.
void FreeShelves() {
    using target::self;
    for (VarId lists : kShelfLists) {
        Value shelves = self[lists];
        if (!is_array(shelves)) continue;
        for (int s = 0; s < shelves.Length(); ++s) {
            if (s::qs_exists(shelves.Peek(s), 2)) s::qs_list_destroy(shelves.Peek(s));
            self[lists][s] = -1;
        }
    }
}
}  // namespace

// The lists the save script has not taken go with the screen. A screen left with its help panel
// shown gives the menu its controls back: the shop page's exit leaves `hide` as it is, and the crate
// page opened next would show nothing but its back item.
TSL_EVENT(obj_shop_customiser, Destroy, 0) {
    if (self[v::help] == 1) {
        TSL_WITH(o::obj_menu) { self[v::hide] = 0; }
    }
    FreeShelves();
}

// A room that ends with the screen open (a match started by the host) takes it without its destroy
// event: its lists go here too.
TSL_EVENT(obj_shop_customiser, CleanUp, 0) { FreeShelves(); }

TSL_EVENT(obj_shop_customiser, Draw, 75) {
    Value x = self[v::x], y = self[v::y];
    b::draw_set_font(global[g::fntl][0]);
    s::draw_text_outline_ext_a(x - 36, y - 100, s::loc("objshopcustom", "title", "Fill the shop"), 3,
                               global[g::colour][3], 0);

    // The menu page hides while the help panel shows.
    if (HelpButton(self)) SwitchHelp();

    if (self[v::help] == 1) {
        Value text = s::loc("objshopcustom", "h1", "Select track parts (right) to add to the shop shelves (left).") +
                     " " + s::loc("objshopcustom", "h2", "Each slot on a shelf can contain 10 of the same items.") +
                     " " + s::loc("objshopcustom", "h3", "To remove a track part from a slot select it on the shelves.");
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        Value w = b::string_width_ext(text, -1, kHelpWrap);
        s::draw_text_in_field((b::display_get_gui_width() - w) / 2, y, text, 2, -1, kHelpWrap, 1, kWhite,
                              kHelpBlue);
        return;
    }

    Value shelfTint = global[g::colour][1];
    for (int s = 0; s < kShelves; ++s)
        for (int k = 0; k < kSlots; ++k)
            b::draw_sprite_ext(kTileSprite, 0, x + kShelvesLeft + kGridStep * k, y + kGridStep * s, 1, 1, 0, shelfTint,
                               0.2);

    // The icon variant follows the object's own one-frame sprite: 0 unless the data gives it more.
    Value variant = b::floor(self[v::image_index]);
    for (int s = 0; s < kShelves; ++s) {
        Value cats = self[v::temp_shelfcatlist][s];
        Value parts = self[v::temp_shelfpartlist][s];
        Value counts = self[v::temp_shelfpartcountlist][s];
        Value size = s::qs_list_size(cats);
        for (int k = 0; k < size; ++k) {
            Value cx = x + kShelvesLeft + kGridStep * k, cy = y + kGridStep * s;
            b::draw_sprite_ext(kTileSprite, 0, cx, cy, 1, 1, 0, shelfTint, 1);
            if (self[v::shopover][s][k] == 1 || Focused(self, s, kShelvesLeft + kGridStep * k))
                b::draw_sprite_ext(kTileSprite, 1, cx, cy, 1, 1, 0, kWhite, 1);
            Value sheet = self[v::prt_spr][s::qs_list_find_value(cats, k)][variant];
            b::draw_sprite(sheet, s::qs_list_find_value(parts, k), cx, cy);
            b::draw_set_font(global[g::fnts][global[g::fntid]]);
            b::draw_set_colour(kWhite);
            b::draw_text(cx + 12, cy + 12, b::string(s::qs_list_find_value(counts, k)));
        }
    }

    Value catSheet = self[v::cat_spr][variant];
    for (int c = 0; c < kCategories; ++c) {
        Value row = y + kGridStep * c;
        b::draw_sprite_ext(kTileSprite, 0, x, row, 1, 1, 0, global[g::colour][3], 1);
        b::draw_sprite_ext(catSheet, c, x, row, 1, 1, 0, kWhite, 1);
        Value partSheet = self[v::prt_spr][c][variant];
        for (int p = 0; p < Parts(c); ++p) {
            Value column = x + kPartsRight + kGridStep * p;
            b::draw_sprite_ext(kTileSprite, 0, column, row, 1, 1, 0, kWhite, 1);
            if (self[v::overp][c][p] == 1 || Focused(self, c, kPartsRight + kGridStep * p))
                b::draw_sprite_ext(kTileSprite, 1, column, row, 1, 1, 0, kWhite, 1);
            b::draw_sprite_ext(partSheet, p, column, row, 1, 1, 0, kWhite, 1);
            Value locked = global[g::part_locked][c][p];
            if (locked >= 2) b::draw_sprite_ext(kLockedMore, variant, column, row, 1, 1, 0, kWhite, 1);
            if (locked == 1) b::draw_sprite_ext(kLockedOnce, variant, column, row, 1, 1, 0, kWhite, 1);
        }
    }

    if (self[v::fail] == 1) {
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        b::draw_set_colour(global[g::colour][2]);
        b::draw_text(x - 36, y + 440, s::loc("objcratecustom", "fail", "please choose at least one part"));
        // Left white, as the crate screen leaves it, for the texts drawn after this one.
        b::draw_set_colour(kWhite);
    }
}

// One more of catalogue part (c, p), on every peer: its stock becomes n, shown by the slot that
// holds the part or by a new slot on the first shelf with room. With every shelf full the stock
// changes and no slot shows it.
TSL_SCRIPT(__lf_obj_shop_customiser_step_) {
    if (!FromServer()) return 0;
    if (!ArgumentsGiven(args, 3, kAddBody)) return 0;
    Value c = args[0], p = args[1], n = args[2];
    if (!OfferedPart(c, p) || !WholeIn(n, 1, kMostUnits)) {
        Ignore(kAddBody, "naming no part of a catalogue row from 0 to 5 or no count from 1 to 10");
        return 0;
    }
    TSL_WITH(o::obj_shop_customiser) {
        Edited(self);
        self[v::stock][c][p] = n;
        Value units = self[v::stock][c][p];
        bool found = false;
        for (int s = 0; s < kShelves && !found; ++s) {
            Value cats = self[v::temp_shelfcatlist][s], parts = self[v::temp_shelfpartlist][s];
            for (int k = 0; k < s::qs_list_size(cats); ++k) {
                if (s::qs_list_find_value(cats, k) == c && s::qs_list_find_value(parts, k) == p) {
                    s::qs_list_replace(self[v::temp_shelfpartcountlist][s], k, units);
                    found = true;
                    break;
                }
            }
        }
        if (found) continue;
        for (int s = 0; s < kShelves; ++s) {
            if (s::qs_list_size(self[v::temp_shelfcatlist][s]) < kSlots) {
                s::qs_list_add(self[v::temp_shelfcatlist][s], c);
                s::qs_list_add(self[v::temp_shelfpartlist][s], p);
                s::qs_list_add(self[v::temp_shelfpartcountlist][s], units);
                break;
            }
        }
    }
    return 0;
}

// One unit back from slot j of shelf s, on every peer: the last unit takes the slot away and the
// slots behind it move up.
TSL_SCRIPT(__lf_obj_shop_customiser_step_1) {
    if (!FromServer()) return 0;
    if (!ArgumentsGiven(args, 2, kTakeBody)) return 0;
    Value s = args[0], j = args[1];
    if (!WholeIn(s, 0, kShelves - 1)) {
        Ignore(kTakeBody, "naming no shelf from 0 to 9");
        return 0;
    }
    TSL_WITH(o::obj_shop_customiser) {
        Value cats = self[v::temp_shelfcatlist][s], parts = self[v::temp_shelfpartlist][s];
        Value counts = self[v::temp_shelfpartcountlist][s];
        // Read past the shelf's end the lists would stop the game.
        if (!WholeIn(j, 0, Value(s::qs_list_size(cats)).Real() - 1)) {
            Ignore(kTakeBody, "naming no slot its shelf holds");
            continue;
        }
        Edited(self);
        Value units = s::qs_list_find_value(counts, j);
        Value c = s::qs_list_find_value(cats, j), p = s::qs_list_find_value(parts, j);
        self[v::stock][c][p] -= 1;
        if (units > 1) {
            s::qs_list_replace(counts, j, units - 1);
        } else {
            s::qs_list_delete(cats, j);
            s::qs_list_delete(parts, j);
            s::qs_list_delete(counts, j);
        }
    }
    return 0;
}
