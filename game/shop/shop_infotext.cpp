// The HUD panel's info line: on the left, past the portrait, what the selected place or slot holds
// (or why it cannot be bought), on the right the price, "/" and the player's points, ending at
// x + 460. It tests the buyer's own conditions again, so a refused purchase shows its reason here.
#include "game_code.h"
#include "shop/shop_checks.h"

using namespace tsl;

namespace {

constexpr double kWhite = 16777215;
constexpr double kInfoLeft = 48 + 32 + 8;
// The price and points stand as far under the inventory help line (22 above the panel's top, in
// the same font) as above the slot row (its top 52 below the panel's): 20 pixels down, their
// letters reached into the last slot.
constexpr double kHelpLineTop = -22;
constexpr double kSlotRowTop = 84 - 32;
constexpr double kGroupTop = (kHelpLineTop + kSlotRowTop) / 2;

}  // namespace

TSL_SCRIPT(scr_gui_shop_infotext) {
    Value affordable = 1, lock = 0, stock = 0;
    Value pointsColour = kWhite, textColour = kWhite;
    Value warning = global[g::colour][2];
    b::draw_set_font(global[g::fnt][global[g::fntid]]);

    Value n = self[v::playernr], selected = self[v::selected];
    bool open = self[v::shop] == 1;
    bool shelfItem = self[v::buying] && open;

    // The selected entry; a place or slot beyond its list, or a list this peer lacks, is empty.
    Value cat, part;
    Value cats = shelfItem ? shop::Shelf(g::shelfcatlist, self[v::shelf]) : shop::Inventory(g::cat_info, n);
    Value parts = shelfItem ? shop::Shelf(g::shelfpartlist, self[v::shelf]) : shop::Inventory(g::part_info, n);
    if (cats != -4 && parts != -4 && shop::WholeBelow(selected, 32000)) {
        cat = s::qs_list_find_value(cats, selected);
        part = s::qs_list_find_value(parts, selected);
    }
    bool present = !is_undefined(cat) && shop::CataloguePart(cat, part);
    const RValue* named = present ? shop::TableEntry(g::partinfo, cat, part) : nullptr;
    Value name = named ? Value(*named) : Value("");

    Value info;
    if (!present) {
        info = s::loc("shopinfotxt", "2", "nothing in here");
    } else if (shelfItem) {
        Value stockList = shop::Shelf(g::shelfpartcountlist, self[v::shelf]);
        Value units = stockList == -4 ? Value() : s::qs_list_find_value(stockList, selected);
        stock = shop::FiniteNumber(units) ? units : Value(0);
        const RValue* locked = shop::TableEntry(g::part_locked, cat, part);
        if (global[g::gamemode] != "sp_campaign" && locked && shop::FiniteNumber(Value(*locked))) lock = Value(*locked);
        if (lock > 0) {
            info = s::loc("shopinfotxt", "0", "locked item");
            textColour = warning;
            pointsColour = warning;
        } else if (stock > 0) {
            info = name + " (" + b::string(stock) + ")";
        } else {
            info = s::loc("shopinfotxt", "1", "sorry sold out");
            textColour = warning;
            pointsColour = warning;
        }
    } else {
        info = name;
    }

    // The price: what buying the part costs, also in sell mode, where selling returns half of it.
    Value price = " ";
    Value cost = present ? 2 * shop::PartValue(cat, part) : Value(0);
    if (self[v::buying]) {
        if (present && open) {
            if (stock > 0 && lock == 0) price = b::string(cost);
            if (cost > shop::Points(n)) affordable = 0;
        }
    } else if (self[v::selling]) {
        if (present && open) price = b::string(cost);
    }
    Value points = b::string(shop::Points(n));

    Value wPoints = b::string_width(points), wPrice = b::string_width(price), wSlash = b::string_width("/");

    if (affordable == 0) {
        textColour = warning;
        pointsColour = warning;
    }
    Value inventory = shop::Inventory(g::partslist, n);
    if (open && inventory != -4 && s::qs_list_size(inventory) >= 4) {
        info = s::loc("shopinfotxt", "3", "INVENTORY FULL");
        textColour = warning;
        pointsColour = warning;
    }

    Value x = self[v::x], y = self[v::y];
    Value shopColour = global[g::shopcol];
    // From 8 pixels right of the panel's portrait (the car picture, 64 wide about x + 48): from
    // x + 18 the line lay over it.
    Value groupY = y + kGroupTop;
    s::draw_text_outline_ext_a(x + kInfoLeft, y + 21, info, 1, textColour, 0);
    s::draw_text_outline_ext_a(x + 460 - wPoints - wSlash - wPrice, groupY, price, 2, shopColour, 0);
    if (price != " ") s::draw_text_outline_ext_a(x + 460 - wPoints - wSlash, groupY, "/", 2, shopColour, 0);
    s::draw_text_outline_ext_a(x + 460 - wPoints, groupY, points, 2, pointsColour, 0);
    return 0;
}
