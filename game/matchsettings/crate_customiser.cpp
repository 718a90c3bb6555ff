// The crate customiser ("Fill the crates"), the screen beside the crate settings page: the server
// weights the six crate categories and their parts from 0 to 4 by clicking their tiles, each click
// reaching every peer's screen through a call body; saving turns the weights into a crate preset
// whose lists repeat each category and part as often as its weight. Its drawing, with the help
// button and the help panel, follows its state.
#include <cmath>

#include "customiser_common.h"

using namespace tsl;
using namespace customisers;

namespace {

const char* const kCategoryBody = "__lf_obj_crate_customiser_step_";
const char* const kPartBody = "__lf_obj_crate_customiser_step_1";

// Icon sheets by drawing variant 0 to 2; the demolition tools' first variant is sheet 528.
const int kCategorySheets[3] = {538, 539, 540};
const int kPartSheets[kCategories][3] = {
    {508, 509, 510}, {511, 512, 513}, {514, 515, 516}, {517, 518, 519}, {520, 521, 522}, {528, 523, 524},
};

// The tint of each weight, 0 (white) to 4.
const int kWeightRgb[5][3] = {{255, 255, 255}, {254, 253, 151}, {238, 210, 21}, {238, 154, 21}, {238, 78, 21}};

// The parts of row c the per-part tables hold.
int Parts(int c) {
    int n = RowLength(c);
    return n < kPartColumns ? n : kPartColumns;
}

// A category whose parts all weigh 0 is dropped; then each category, and each part of it in
// ascending order, goes into the lists as often as its weight.
void BuildWeightedLists(Inst& self) {
    for (int i = 0; i < kCategories; ++i) {
        int weighted = 0;
        for (int j = 0; j < Parts(i); ++j)
            if (self[v::part_chance][i][j] > 0) ++weighted;
        if (weighted == 0) self[v::cat_chance][i] = 0;
    }
    Value categories = self[v::tempcatlist];
    for (int i = 0; i < kCategories; ++i) {
        for (Value k = 0; k < self[v::cat_chance][i]; ++k) s::qs_list_add(categories, i);
        Value parts = self[v::temppartlist][i];
        for (int j = 0; j < Parts(i); ++j)
            for (Value k = 0; k < self[v::part_chance][i][j]; ++k) s::qs_list_add(parts, j);
    }
}

void DestroyIfAlive(const Value& list) {
    if (s::qs_exists(list, 2)) s::qs_list_destroy(list);
}

// Each id forgotten once its list is given back: the destroy event and the clean-up after it both
// free them, and ids are given again lowest first.
void FreeLists() {
    using target::self;
    DestroyIfAlive(self[v::tempcatlist]);
    self[v::tempcatlist] = -1;
    if (!is_array(self[v::temppartlist])) return;
    for (int i = 0; i < kCategories; ++i) {
        DestroyIfAlive(self[v::temppartlist][i]);
        self[v::temppartlist][i] = -1;
    }
}

// The tiles as drawn, for the keys: each category's own, then its parts while it weighs something.
constexpr double kPartsRight = 100;
TileRows GridRows(Inst& self) {
    TileRows rows(kCategories);
    for (int i = 0; i < kCategories; ++i) {
        rows[i].push_back(0);
        if (!(self[v::cat_chance][i] > 0)) continue;
        for (int j = 0; j < Parts(i); ++j) rows[i].push_back(kPartsRight + kGridStep * j);
    }
    return rows;
}

// A click on category c, or on part p of it: the server sends the change to every peer.
void ClickTile(int c, int p) {
    if (!Value(global[g::g_rpc_net_is_server])) return;
    if (p < 0) s::rpc_call(c, si::__lf_obj_crate_customiser_step_);
    else s::rpc_call(c, p, si::__lf_obj_crate_customiser_step_1);
    ForgetConfirmedName();
}

// The help shown or hidden, and the page's controls with it.
void SwitchHelp() {
    TSL_WITH(o::obj_menu) { target::self[v::hide] = target::self[v::hide] ? 0 : 1; }
}

}  // namespace

TSL_EVENT(obj_crate_customiser, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_crate_customiser, Create, 0) {
    bool console = IsConsole();
    Value width = b::display_get_gui_width();
    self[v::x] = width;
    self[v::y] = console ? 100 : 300;
    self[v::help] = 0;
    self[v::fail] = 1;
    b::audio_play_sound(kOpenSound, 1, 0);

    Value catChance, over, partChance, overp, partLists;
    self[v::tempcatlist] = s::qs_list_create();
    for (int i = 0; i < kCategories; ++i) {
        catChance[i] = 0;
        over[i] = 0;
        partLists[i] = s::qs_list_create();
        for (int j = 0; j < kPartColumns; ++j) {
            partChance[i][j] = 0;
            overp[i][j] = 0;
        }
    }
    self[v::cat_chance] = catChance;
    self[v::over] = over;
    self[v::temppartlist] = partLists;
    self[v::part_chance] = partChance;
    self[v::overp] = overp;
    self[v::ycur] = Value::Array(self[v::y]);
    self[v::xx] = Value::Array(self[v::x]);

    Value colours, catSprites, partSprites;
    for (int k = 0; k < 5; ++k) colours[k] = b::make_colour_rgb(kWeightRgb[k][0], kWeightRgb[k][1], kWeightRgb[k][2]);
    for (int variant = 0; variant < 3; ++variant) catSprites[variant] = kCategorySheets[variant];
    for (int c = 0; c < kCategories; ++c)
        for (int variant = 0; variant < 3; ++variant) partSprites[c][variant] = kPartSheets[c][variant];
    self[v::col] = colours;
    self[v::cat_spr] = catSprites;
    self[v::prt_spr] = partSprites;

    self[v::start] = self[v::x];
    self[v::dest] = console ? Value(70) : width / 3;
    self[v::duration] = 20;
    self[v::time] = 0;
    // Only whoever performs Alarm 1 names a creator; until then Alarm 1 tells nobody.
    self[v::creator] = -4;
    // The keys start on the first category.
    self[v::keyrow] = 0;
    self[v::keyx] = 0;
    self[v::gpselected] = 0;
}

TSL_EVENT(obj_crate_customiser, Step, 0) {
    // The curve runs for times 0 to 19; x keeps its value at 19 from then on.
    if (self[v::time] < self[v::duration]) {
        self[v::x] = s::scr_ease_in_elastic(self[v::time], self[v::start], self[v::dest] - self[v::start],
                                            self[v::duration]);
        self[v::time] += 1;
    }
    Value w = b::sprite_get_width(kTileSprite), h = b::sprite_get_height(kTileSprite);
    Value mx = global[g::mouse_gui_x], my = global[g::mouse_gui_y];
    KeyChoice keys = FocusByKeys(self, GridRows(self), self[v::help] == 1);
    if (keys.help) {
        ToggleHelp(self);
        SwitchHelp();
    }
    // The help panel hides the grid: hover, clicks and fail stay as they are.
    if (self[v::help] == 1) return;
    // The confirm on a focused tile is its click, made before the rows are read as a click in
    // them is.
    if (keys.row >= 0)
        ClickTile(keys.row, keys.offset == 0 ? -1 : (int)std::lround((keys.offset - kPartsRight) / kGridStep));

    // A pointer resting while the keys lead hovers nothing, and the Return of the keys clicks
    // nothing under it.
    bool pointer = PointerLeads();
    bool clicked = pointer && s::scr_menu_clicked();
    Value x = self[v::x], y = self[v::y];
    for (int i = 0; i < kCategories; ++i) {
        Value top = y + kGridStep * i;
        self[v::ycur][i] = top;
        // The tiles hang down from the row's top and are centred on their column.
        if (pointer && Inside(mx, my, x - w / 2, top, x + w / 2, top + h)) {
            self[v::over][i] = 1;
            s::mouse_over_btn();
            if (clicked) ClickTile(i, -1);
        } else {
            self[v::over][i] = 0;
        }
        // Read after the category's own click, so that a weight wrapping to 0 clears its parts
        // in the same step.
        for (int j = 0; j < Parts(i); ++j) {
            Value column = x + kPartsRight + kGridStep * j;
            self[v::xx][j] = column;
            if (self[v::cat_chance][i] <= 0) {
                self[v::part_chance][i][j] = 0;
                continue;
            }
            if (pointer && Inside(mx, my, column - w / 2, top, column + w / 2, top + h)) {
                self[v::overp][i][j] = 1;
                if (clicked) ClickTile(i, j);
            } else {
                self[v::overp][i][j] = 0;
            }
        }
    }
    int weighted = 0;
    for (int i = 0; i < kCategories; ++i)
        for (int j = 0; j < Parts(i); ++j)
            if (self[v::part_chance][i][j] > 0) ++weighted;
    self[v::fail] = weighted > 0 ? 0 : 1;
}

// Saving, performed by the crate settings page under the name it copied in.
TSL_EVENT(obj_crate_customiser, Alarm, 0) {
    BuildWeightedLists(self);
    if (self[v::fail] != 0) return;
    // On the server this stores the preset and destroys the seven lists; on a client it writes nothing.
    s::scr_save_crate_settings_json();
    Value menu = b::instance_exists(o::obj_menu) ? b::instance_find(o::obj_menu, 0)
                                                 : b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_menu);
    at(menu)[v::mr_current] = at(menu)[v::mr_gameplay_options];
    TSL_WITH(menu) { s::scr_index_crate_settings(); }
    b::instance_destroy();
}

// The weights applied to the match in progress instead of saved: whoever performs this names
// the screen's creator, which is told that its crates are customised.
TSL_EVENT(obj_crate_customiser, Alarm, 1) {
    BuildWeightedLists(self);
    if (self[v::fail] == 0) {
        s::qs_list_copy(global[g::cratecat_list], self[v::tempcatlist]);
        for (int i = 0; i < kCategories; ++i) s::qs_list_copy(global[g::cratepart_list][i], self[v::temppartlist][i]);
    }
    Value creator = self[v::creator];
    at(creator)[v::custom] = 1;
    at(creator)[v::alarm][1] = 2;
    b::instance_destroy();
}

// The lists the save script has not taken go with the screen.
TSL_EVENT(obj_crate_customiser, Destroy, 0) {
    if (global[g::grayout]) {
        b::instance_destroy(global[g::grayout]);
        global[g::grayout] = -4;
    }
    FreeLists();
}

// A room that ends with the screen open (a match started by the host) takes it without its destroy
// event: its lists go here too.
TSL_EVENT(obj_crate_customiser, CleanUp, 0) { FreeLists(); }

TSL_EVENT(obj_crate_customiser, Draw, 75) {
    Value x = self[v::x], y = self[v::y];
    b::draw_set_font(global[g::fntl][0]);
    Value title = s::loc("objcratecustom", "title", "Fill the crates");
    Value titleHeight = b::string_height(title) + 5;
    s::draw_text_outline_ext_a(x, y - titleHeight, title, 3, global[g::colour][3], 0);

    if (HelpButton(self)) SwitchHelp();

    if (self[v::help]) {
        Value text = s::loc("objcratecustom", "h1", "Set the spawn chance for each crate type.") + " " +
                     s::loc("objcratecustom", "h2",
                            "Spawn chances increase by clicking (multiple times) on a crate type icon.") +
                     " " +
                     s::loc("objcratecustom", "h3",
                            "The colours indicate the chance. Do the same for the item types in the crates.") +
                     // Where the text names the mouse, it names the keys too.
                     " " +
                     s::loc("objcratecustom", "h4", "With the keys, the arrows pick an icon and Return raises its chance.");
        b::draw_set_font(global[g::fnt][global[g::fntid]]);
        Value w = b::string_width_ext(text, -1, kHelpWrap);
        if (w > kHelpWrap) w = kHelpWrap;
        s::draw_text_in_field((b::display_get_gui_width() - w) / 2, y + 20, text, 2, -1, kHelpWrap, 1, kWhite,
                              kHelpBlue);
        return;
    }

    // The icon variant follows the object's own one-frame sprite: 0 unless the data gives it more.
    Value variant = b::floor(self[v::image_index]);
    Value catSheet = self[v::cat_spr][variant];
    for (int i = 0; i < kCategories; ++i) {
        Value row = y + 32 + kGridStep * i;
        self[v::ycur][i] = row;
        Value weight = self[v::cat_chance][i];
        b::draw_sprite_ext(kTileSprite, 0, x, row, 1, 1, 0, self[v::col][weight], 1);
        if (self[v::over][i] || Focused(self, i, 0)) b::draw_sprite_ext(kTileSprite, 1, x, row, 1, 1, 0, kWhite, 1);
        b::draw_sprite_ext(catSheet, i, x, row, 1, 1, 0, kWhite, 1);
        if (!(weight > 0)) continue;
        Value partSheet = self[v::prt_spr][i][variant];
        for (int j = 0; j < Parts(i); ++j) {
            Value column = x + kPartsRight + kGridStep * j;
            self[v::xx][j] = column;
            Value tint = self[v::col][self[v::part_chance][i][j]];
            b::draw_sprite_ext(kTileSprite, 0, column, row, 1, 1, 0, tint, 1);
            if (self[v::overp][i][j] || Focused(self, i, kPartsRight + kGridStep * j))
                b::draw_sprite_ext(kTileSprite, 1, column, row, 1, 1, 0, kWhite, 1);
            b::draw_sprite_ext(partSheet, j, column, row, 1, 1, 0, tint, 1);
            Value locked = global[g::part_locked][i][j];
            if (locked >= 2) b::draw_sprite_ext(kLockedMore, variant, column, row, 1, 1, 0, kWhite, 1);
            if (locked == 1) b::draw_sprite_ext(kLockedOnce, variant, column, row, 1, 1, 0, kWhite, 1);
        }
    }

    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    if (self[v::fail] == 1) {
        b::draw_set_colour(global[g::colour][2]);
        b::draw_text(x - 36, y + 440, s::loc("objcratecustom", "fail", "please choose at least one part"));
        b::draw_set_colour(kWhite);
    }
}

// A click on category c, on every peer: its weight steps 0, 1, 2, 3, 4, 0.
TSL_SCRIPT(__lf_obj_crate_customiser_step_) {
    if (!FromServer()) return 0;
    if (!ArgumentsGiven(args, 1, kCategoryBody)) return 0;
    Value c = args[0];
    if (!WholeIn(c, 0, kCategories - 1)) {
        Ignore(kCategoryBody, "naming no category from 0 to 5");
        return 0;
    }
    TSL_WITH(o::obj_crate_customiser) {
        self[v::cat_chance][c] = s::cycle(self[v::cat_chance][c] + 1, 0, 5);
        ItemSound();
    }
    return 0;
}

// A click on part p of category c, on every peer: its weight steps on, a locked part's goes to 0.
TSL_SCRIPT(__lf_obj_crate_customiser_step_1) {
    if (!FromServer()) return 0;
    if (!ArgumentsGiven(args, 2, kPartBody)) return 0;
    Value c = args[0], p = args[1];
    if (!OfferedPart(c, p)) {
        Ignore(kPartBody, "naming no part of a catalogue row from 0 to 5");
        return 0;
    }
    TSL_WITH(o::obj_crate_customiser) {
        ItemSound();
        if (global[g::part_locked][c][p] < 1)
            self[v::part_chance][c][p] = s::cycle(self[v::part_chance][c][p] + 1, 0, 5);
        else
            self[v::part_chance][c][p] = 0;
    }
    return 0;
}
