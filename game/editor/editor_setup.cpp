// The level editor's controller: its state when it is made (the tool captions, the paint palette,
// the art of the menus, the held part and its build variants, the catalogue texts) and the placer
// it makes, which shows and tests the held part under the pointer.
#include "editor/editor.h"

using namespace tsl;

namespace {

struct Rgb {
    int r, g, b;
};
// Row by row, three columns each; the last one, white, is the starting paint colour.
constexpr Rgb kPalette[24] = {
    {0xF5, 0xEE, 0x97}, {0xFF, 0xDE, 0x00}, {0xFB, 0xAF, 0x5D}, {0xF6, 0x96, 0x79}, {0xE7, 0x6C, 0x19},
    {0xED, 0x14, 0x14}, {0xE6, 0x46, 0x7A}, {0x57, 0x36, 0x6A}, {0x9A, 0x36, 0x98}, {0x90, 0xD8, 0xF4},
    {0x00, 0x72, 0xBC}, {0x00, 0xBF, 0xF3}, {0xC5, 0xD6, 0x82}, {0x8D, 0xC6, 0x3F}, {0x19, 0x7B, 0x30},
    {0xCD, 0x9F, 0x7C}, {0x75, 0x4C, 0x24}, {0xA7, 0x74, 0x40}, {0x25, 0x25, 0x25}, {0x55, 0x55, 0x55},
    {0x89, 0x89, 0x89}, {0xC2, 0xC2, 0xC2}, {0xEB, 0xEB, 0xEB}, {0xFF, 0xFF, 0xFF},
};

struct Caption {
    const char* key;
    const char* text;
};
// By tool-button index.
constexpr Caption kToolCaptions[5] = {
    {"test", "Test"},
    {"paint", "Paint ramps and platforms"},
    {"zoom", "Zoom"},
    {"generate background", "Generate background"},
    {"menu", "Menu"},
};

// The part-button sheets of each category the build menu shows, three variants each.
struct PartSheets {
    int cat, sprite[3];
};
constexpr PartSheets kPartSheets[] = {
    {0, {508, 509, 510}}, {1, {511, 512, 513}}, {2, {514, 515, 516}}, {3, {517, 518, 519}},
    {4, {520, 521, 522}}, {6, {529, 530, 531}}, {7, {532, 533, 534}}, {8, {535, 536, 537}},
};

// The parts placed from the build-variant table, in their unmirrored form: the catalogue's own.
struct BuildVariant {
    int cat, part;
    ObjectId object;
};
const BuildVariant kBuildVariants[] = {
    {0, 6, o::obj_hedge_down_place}, {1, 0, o::obj_ramp_3x1},  {1, 1, o::obj_ramp_3x2},  {1, 2, o::obj_ramp_3x3},
    {1, 3, o::obj_ramp_6x2},         {1, 4, o::obj_ramp_6x4},  {1, 5, o::obj_ramp_6x6},  {1, 6, o::obj_bowl_7x7},
    {1, 7, o::obj_apple},            {1, 8, o::obj_pieslice},  {2, 12, o::obj_hammer},   {3, 7, o::obj_speedcam},
};

}  // namespace

TSL_EVENT(obj_level_editor, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_level_editor, Create, 0) {
    self[v::pcol0] = global[g::playercolour][0];
    self[v::testing] = 0;
    self[v::taking_screenshot] = 0;
    global[g::gui][0] = self[v::id];

    self[v::selecting_cat] = 0;
    self[v::selecting_part] = 1;
    self[v::cat_count] = 9;
    self[v::cat_selected] = 0;
    self[v::part_selected] = 0;
    self[v::slotcol] = 16777215;
    self[v::selecting_stuff] = 0;
    self[v::pickingup] = 0;
    self[v::tempprev] = -4;
    self[v::remind_start] = 0;
    self[v::partchosen] = 0;
    self[v::temp] = -4;
    self[v::levelmap] = 0;

    self[v::over_cat] = -1;
    self[v::over_part] = -1;
    self[v::pstemp] = 0;
    self[v::tpart] = 99;
    self[v::tcat] = 99;
    self[v::testhand] = 0;
    self[v::testbefore] = 0;
    self[v::testlastid] = 0;
    self[v::testrebuild] = 0;
    self[v::testfunnels] = 0;
    self[v::inmenu] = 0;

    // The interface takes its art variant from `image_index`; the controller has no sprite to wrap
    // it, so it must not run on past the three variants.
    self[v::image_speed] = 0;
    self[v::image_index] = 0;
    self[v::button_spr] = Value::Array(483, 484, 485);
    for (int i = 0; i < 5; ++i) self[v::bcol][i] = 16777215;
    self[v::m_selected] = -1;
    self[v::m_action] = -1;
    self[v::slotimg][0] = 0;
    for (int i = 0; i < 5; ++i) self[v::menuhelptxt][i] = s::loc("leveleditor", kToolCaptions[i].key, kToolCaptions[i].text);

    self[v::painting] = -1;
    Value colours[24];
    for (int i = 0; i < 24; ++i) colours[i] = b::make_colour_rgb(kPalette[i].r, kPalette[i].g, kPalette[i].b);
    self[v::col] = colours[23];
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 3; ++column) self[v::paintgrid][row][column] = colours[3 * row + column];

    // Outside level-edit mode the controller goes at once. Its set-up stops there: going on would
    // make a placer whose creator is already gone.
    if (!Value(global[g::leveledit])) {
        b::instance_destroy();
        return;
    }

    self[v::canselect] = 1;
    self[v::caninvselect] = 0;
    self[v::alarm][1] = global[g::room_speed] / 10;

    self[v::cat] = 99;
    self[v::part] = 99;
    self[v::rot] = 0;
    self[v::placer] = -4;
    self[v::placepart] = -4;
    self[v::next] = 1;

    self[v::alarm][4] = global[g::room_speed] / 6;

    self[v::cat_spr] = Value::Array(538, 539, 540);
    for (const PartSheets& p : kPartSheets)
        for (int k = 0; k < 3; ++k) self[v::prt_spr][p.cat][k] = p.sprite[k];

    for (const BuildVariant& e : kBuildVariants) self[v::trackpart_build][e.cat][e.part] = e.object.index;

    editor::LoadCatalogueTexts();

    s::scr_init_trackpartplacer_editor();
}

TSL_SCRIPT(scr_init_trackpartplacer_editor) {
    if (b::instance_exists(o::obj_trackpart_placer_editor)) return 0;
    Value placer = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_trackpart_placer_editor);
    self[v::placer] = placer;
    TSL_WITH(placer) {
        self[v::playernr] = 0;
        self[v::pad] = global[g::masterpad];
        self[v::creator] = other[v::id];
    }
    return 0;
}
