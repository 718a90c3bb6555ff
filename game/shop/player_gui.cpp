// The per-player HUD panel's state: what its create event sets up, and the timers that unlock its
// cursor, its inventory bar and its shelf scrolling again.
#include "game_code.h"

using namespace tsl;

namespace {

// The part names the panel localises for the catalogue, by category and part.
struct PartName {
    int cat, part;
    const char* section;
    const char* key;
    const char* name;
};

const PartName kPartNames[] = {
    {0, 0, "trackparts", "00", "platform 1x1"},  {0, 1, "trackparts", "01", "platform 2x1"},
    {0, 2, "trackparts", "02", "platform 3x1"},  {0, 3, "trackparts", "03", "platform 6x1"},
    {0, 4, "trackparts", "04", "big block 6x6"}, {0, 5, "trackparts", "05", "glass block 4x4"},
    {0, 6, "trackparts", "06", "hatch"},         {0, 7, "trackparts_new", "07", "ice platform"},
    {1, 0, "trackparts", "10", "ramp 3x1"},      {1, 1, "trackparts", "11", "ramp 3x2"},
    {1, 2, "trackparts", "12", "ramp 3x3"},      {1, 3, "trackparts", "13", "ramp 6x2"},
    {1, 4, "trackparts", "14", "ramp 6x4"},      {1, 5, "trackparts", "15", "ramp 6x6"},
    {1, 6, "trackparts", "16", "curved ramp"},   {1, 7, "trackparts", "17", "apple"},
    {1, 8, "trackparts", "18", "pizza slice"},   {2, 0, "trackparts", "20", "airplane"},
    {2, 1, "trackparts", "21", "bouncy castle"}, {2, 2, "trackparts", "22", "magnetic ceiling"},
    {2, 3, "trackparts", "23", "flipper"},       {2, 4, "trackparts", "24", "tree"},
    {2, 5, "trackparts", "25", "cloud"},         {2, 6, "trackparts", "26", "rain cloud"},
    {2, 7, "trackparts", "27", "thunder cloud"}, {2, 8, "trackparts", "28", "rotating platform"},
    {2, 9, "trackparts", "29", "force field"},   {3, 0, "trackparts", "30", "spike trap"},
    {3, 1, "trackparts", "31", "crow foot"},     {3, 2, "trackparts", "32", "big mouth"},
    {3, 3, "trackparts", "33", "electric fence"}, {3, 4, "trackparts", "34", "shredder"},
    {3, 5, "trackparts", "35", "a glitch"},      {3, 6, "trackparts", "36", "a pool"},
    {3, 7, "trackparts", "37", "speed cam"},     {3, 8, "trackparts", "38", "ufo"},
    {3, 9, "trackparts", "39", "goo canon"},     {4, 0, "trackparts", "40", "bbq"},
    {4, 1, "trackparts", "41", "oilbarrel"},     {4, 2, "trackparts", "42", "fishtank"},
    {4, 3, "trackparts", "43", "log"},           {4, 4, "trackparts", "44", "football"},
    {4, 5, "trackparts", "45", "starface"},      {5, 0, "trackparts", "50", "wrecking ball"},
    {5, 1, "trackparts", "51", "magic wand"},    {5, 2, "trackparts", "52", "hand of god"},
    {5, 3, "trackparts", "53", "saw mode"},      {6, 0, "trackparts", "60", "elevator"},
    {9, 0, "trackparts", "90", "concrete monkey"},
};

// The sprites of each part category's slot images.
const int kCategorySprites[10][3] = {
    {508, 509, 510}, {511, 512, 513}, {514, 515, 516}, {517, 518, 519}, {520, 521, 522},
    {528, 523, 524}, {529, 530, 531}, {416, 416, 416}, {535, 536, 537}, {525, 526, 527},
};

// The objects the placement makes where they differ from the catalogue; the mirroring switches
// them to their mirrored forms in the player's own panel.
struct BuildObject {
    int cat, part;
    ObjectId object;
};

const BuildObject kBuildObjects[] = {
    {0, 6, o::obj_hedge_down_place}, {1, 0, o::obj_ramp_3x1}, {1, 1, o::obj_ramp_3x2},  {1, 2, o::obj_ramp_3x3},
    {1, 3, o::obj_ramp_6x2},         {1, 4, o::obj_ramp_6x4}, {1, 5, o::obj_ramp_6x6},  {1, 6, o::obj_bowl_7x7},
    {1, 7, o::obj_apple},            {1, 8, o::obj_pieslice}, {2, 12, o::obj_hammer},   {3, 7, o::obj_speedcam},
};

// The first controller's phase flag; a panel made without a controller sees no phase.
Value ControllerFlag(VarId var) {
    if (!b::instance_exists(o::obj_control)) return 0;
    return o::obj_control[var];
}

}  // namespace

TSL_EVENT(obj_player_gui, PreCreate, 0) { b::event_inherited(); }

// The creator sets `playernr` and `pad` only after this event, so the panel starts where player
// 0's belongs and its step slides it to its own place.
TSL_EVENT(obj_player_gui, Create, 0) {
    self[v::race] = ControllerFlag(v::race);
    self[v::build] = ControllerFlag(v::build);

    self[v::inventory] = 1;
    self[v::shop] = 0;
    self[v::playernr] = 0;
    self[v::pad] = -4;
    self[v::partchosen] = 0;
    self[v::cratepart] = 0;
    self[v::canselect] = 1;
    self[v::caninvselect] = 0;
    self[v::alarm][1] = global[g::room_speed] / 10;

    self[v::scrolldir] = 1;
    self[v::scrollswitch] = 1;
    self[v::sw] = 480;

    self[v::ww] = b::display_get_gui_width();
    self[v::wh] = b::display_get_gui_height();
    self[v::gui_x] = self[v::ww] / 2 - self[v::sw] * (global[g::playercount] / 2);
    self[v::ypos] = self[v::wh] - 124;
    self[v::yposshop] = self[v::wh] - 192;
    self[v::my_x] = self[v::gui_x] + global[g::startposition][self[v::playernr]] * self[v::sw];
    self[v::my_y] = self[v::ypos];
    self[v::x] = self[v::my_x];
    self[v::y] = self[v::my_y];

    self[v::nameset] = 0;
    self[v::slotcount] = 4;
    for (Value i = 0; i < self[v::slotcount]; ++i) {
        self[v::invslotx][i] = self[v::x] + 156 + 72 * i;
        self[v::invsloty][i] = self[v::y] + 52;
        self[v::shopslotx][i] = self[v::x] + 156 + 72 * i;
        self[v::shopsloty][i] = self[v::y] + 124;
    }

    for (int k = 0; k < 5; ++k) self[v::ammospr][k] = 440 + k;
    self[v::cat] = 99;
    self[v::part] = 99;
    self[v::rot] = 0;
    // The placer reads `flip` from the panel before any selection has set it.
    self[v::flip] = -1;
    self[v::placer] = -4;
    self[v::partcount] = 0;
    self[v::placepart] = -4;
    self[v::selected] = 0;
    self[v::curpart] = 99;
    self[v::next] = 1;
    self[v::img] = 0;
    self[v::imgl] = 0;
    self[v::shelf] = 0;
    self[v::selling] = 1;
    self[v::buying] = 0;
    self[v::shopselecting] = 0;
    self[v::alarm][4] = global[g::room_speed] / 6;

    for (int c = 0; c < 10; ++c)
        for (int k = 0; k < 3; ++k) self[v::cat_spr][c][k] = kCategorySprites[c][k];
    for (const BuildObject& b : kBuildObjects) self[v::trackpart_build][b.cat][b.part] = b.object.index;

    // Each new panel names the parts in the language of the moment.
    for (const PartName& n : kPartNames) global[g::partinfo][n.cat][n.part] = s::loc(n.section, n.key, n.name);
    global[g::partinfo][7][0] = "";
    global[g::partinfo][8][0] = "";
}

TSL_EVENT(obj_player_gui, Alarm, 0) {
    self[v::next] = 1;
    self[v::canselect] = 1;
}

TSL_EVENT(obj_player_gui, Alarm, 1) { self[v::caninvselect] = 1; }

TSL_EVENT(obj_player_gui, Alarm, 2) { self[v::scrollswitch] = 1; }

TSL_EVENT(obj_player_gui, Alarm, 4) {
    self[v::img] = self[v::img] < 2 ? self[v::img] + 1 : Value(0);
    self[v::imgl] = self[v::imgl] < 8 ? self[v::imgl] + 1 : Value(0);
    self[v::alarm][4] = global[g::room_speed] / 6;
}
