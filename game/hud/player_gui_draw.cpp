// The per-player HUD panel's drawing: the panel with the player's vehicle, name and stars or
// tank-game marks, then either the race row or the build phase's inventory bar and shop shelf, and
// the dark band the first player's panel lays across the foot of the GUI.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr double kGrey = 8421504;
constexpr double kBlack = 0;

// The controller's flag; with no controller the flag is off.
bool ControllerFlag(VarId flag) { return b::instance_exists(o::obj_control) && o::obj_control[flag] == 1; }

bool MenuUp() { return b::instance_exists(o::obj_menu) || b::instance_exists(o::obj_unlock_menu); }

void Sprite(const Value& sprite, const Value& frame, const Value& x, const Value& y, const Value& colour,
            const Value& alpha) {
    b::draw_sprite_ext(sprite, frame, x, y, 1, 1, 0, colour, alpha);
}

// The tank game's ammunition of the player's weapon: a dead or gone player shows weapon 0's.
void AmmunitionRow(const Value& n, const Value& pl, const Value& x, const Value& y) {
    b::draw_set_font(global[g::fnt][global[g::fntid]]);
    Value weapon = b::instance_exists(pl) ? Value(at(pl)[v::weapontype]) : Value(0);
    Value units = global[g::ammo][weapon][n];
    Value spacing = weapon == 0 ? 24 : 10;
    Value sprite = self[v::ammospr][weapon];
    for (Value i = 0; i < units; ++i) Sprite(sprite, self[v::image_index], x + 156 + i * spacing, y + 68, kWhite, 1);
}

// A shelf item is offered in the shop's colour while it is in stock, affordable and free (the
// campaign offers locked items as free); one the player cannot pay is red whatever else holds.
Value ShelfTint(const Value& c, const Value& p, const Value& count, const Value& points, bool campaign) {
    if (is_undefined(c)) return kWhite;
    Value price = global[g::partvalue][c][p] * 2;
    if (count > 0 && price <= points && (global[g::part_locked][c][p] == 0 || campaign)) return global[g::shopcol];
    if (price > points) return global[g::colour][2];
    return kGrey;
}

void InventoryRow(const Value& n) {
    Value parts = global[g::partslist][n], cats = global[g::cat_info][n], numbers = global[g::part_info][n];
    Value img = self[v::img];
    for (Value i = 0; i < self[v::slotcount]; ++i) {
        Value sx = self[v::invslotx][i], sy = self[v::invsloty][i];
        Sprite(424, 0, sx, sy, kWhite, 0.8);
        Value c = s::qs_list_find_value(cats, i);
        Value p = s::qs_list_find_value(numbers, i);
        if (!is_undefined(s::qs_list_find_value(parts, i))) Sprite(self[v::cat_spr][c][img], p, sx, sy, kWhite, 1);
    }
}

void ShelfRow(const Value& n) {
    Value shelf = self[v::shelf];
    Value cats = global[g::shelfcatlist][shelf], numbers = global[g::shelfpartlist][shelf];
    Value counts = global[g::shelfpartcountlist][shelf];
    Value points = global[g::points][n];
    Value img = self[v::img];
    bool campaign = global[g::gamemode] == "sp_campaign";
    for (Value i = 0; i < self[v::slotcount]; ++i) {
        Value sx = self[v::shopslotx][i], sy = self[v::shopsloty][i];
        Value c = s::qs_list_find_value(cats, i);
        Value p = s::qs_list_find_value(numbers, i);
        Value count = s::qs_list_find_value(counts, i);
        Sprite(424, 0, sx, sy, ShelfTint(c, p, count, points, campaign), 1);
        if (is_undefined(c)) continue;
        Sprite(self[v::cat_spr][c][img], p, sx, sy, kWhite, 1);
        if (campaign) continue;
        Value locked = global[g::part_locked][c][p];
        if (locked == 2) Sprite(457, img, sx, sy, kWhite, 1);
        if (locked == 1) Sprite(456, img, sx, sy, kWhite, 1);
    }
}

void SelectionFrames() {
    Value shop = self[v::shop], selected = self[v::selected];
    if (shop == 0 || (shop == 1 && self[v::selling]))
        Sprite(424, 1, self[v::invslotx][selected], self[v::invsloty][selected], global[g::colour][1], 1);
    if (shop == 1 && self[v::buying]) {
        Value colour = self[v::shopselecting] ? Value(kWhite) : Value(global[g::colour][1]);
        Sprite(424, 1, self[v::shopslotx][selected], self[v::shopsloty][selected], colour, 1);
    }
}

void ShopDecorations(const Value& n) {
    Value shelfY = self[v::shopsloty][0];
    Value left = self[v::invslotx][0], right = self[v::shopslotx][3];
    Sprite(479, self[v::imgl], left - 54, shelfY, global[g::shopcol], 1);
    Sprite(552, self[v::imgl], left - 124, shelfY, kWhite, 1);
    b::draw_set_font(global[g::fnts][0]);
    Sprite(455, self[v::img], right + 68, shelfY - 36, global[g::shopcol], 1);
    s::draw_key(right + 50, shelfY - 36, global[g::gp_key_shopswitch], global[g::kb_key_shopswitch], 0, n, 2, -1);
}

}  // namespace

TSL_EVENT(obj_player_gui, Draw, 0) {}

TSL_EVENT(obj_player_gui, Draw, 64) {
    if (ControllerFlag(v::quiting) || global[g::pause] == 1 || MenuUp()) return;

    Value n = self[v::playernr];
    Value pl = global[g::player][n];
    bool present = b::instance_exists(pl) ? true : false;
    bool tank = global[g::tankgame] ? true : false;
    Value x = self[v::x], y = self[v::y];
    Value nameColour = present ? Value(global[g::colour][1]) : Value(kGrey);

    Sprite(self[v::sprite_index], self[v::image_index], x, y, kWhite, 0.8);
    if (tank) Sprite(431, self[v::image_index], x + 48, y + 36, global[g::playercolour][n], 1);
    else Sprite(429, global[g::playercartype][n], x + 48, y + 36, global[g::playercolour][n], 1);

    if (global[g::gamemode] == "hotseat") s::scr_gui_draw_btime_hs();

    if (tank) {
        Value won = global[g::victories][n];
        for (int i = 0; i < 5; ++i)
            Sprite(won > i ? 445 : 438, self[v::image_index], x + 156 + 24 * i, y + 36, global[g::playercolour][n], 1);
    }

    Value stars = global[g::stars][n];
    if (stars > 0 && ControllerFlag(v::race)) {
        for (Value i = 0; i < stars; ++i)
            Sprite(504, self[v::image_index], x + 240 - stars * 32 / 2 + 32 * i, y + 22, nameColour, 1);
    }

    b::draw_set_font(global[g::fnts][global[g::fntid]]);
    // The short name is made once per panel: a later change of the player's name waits for the
    // next panels.
    if (self[v::nameset] == 0) {
        global[g::playername_short][n] = b::string_copy(global[g::playername][n], 1, 8);
        self[v::nameset] = 1;
    }
    s::draw_text_outline_ext_a(x + 130, y + 86, b::string(global[g::playername_short][n]), 1, nameColour, 2);

    if (global[g::gamemode] != "alltogether" && !tank) {
        if (present && self[v::race] == 1 && at(pl)[v::fire] == 1) {
            Value warning = s::loc("objplayergui", "0", "FIRE WARNING");
            Value advice = s::loc("objplayergui", "1", "find water or abort!");
            Value w = b::display_get_gui_width(), h = b::display_get_gui_height();
            s::draw_text_outline_ext_a(w / 2, h / 2 + 200, warning, 3, global[g::colour][2], 1);
            s::draw_text_outline_ext_a(w / 2, h / 2 + 280, advice, 1, global[g::colour][2], 1);
        }
    }

    if (self[v::race] == 1 || (self[v::build] == 1 && self[v::inventory] == 0)) {
        if (tank) AmmunitionRow(n, pl, x, y);
        else s::scr_gui_raceinfo();
    } else if (self[v::build] == 1) {
        InventoryRow(n);
        ShelfRow(n);
        SelectionFrames();
        if (self[v::shop] == 1) ShopDecorations(n);
        if (!tank) s::scr_gui_shop_infotext();
        s::scr_gui_inv_helptext();
    }

    if (tank && (!present || global[g::death][n] == 1))
        Sprite(self[v::sprite_index], self[v::image_index], x, y, kBlack, 0.7);
}

// The band lies under every panel, so it is drawn whatever the pause and menu state.
TSL_EVENT(obj_player_gui, Draw, 75) {
    if (self[v::playernr] != 0) return;
    s::scr_rectangle(0, b::display_get_gui_height(), b::display_get_gui_width(), 300, 0.6, 0);
}
