// The bodies that carry one player's shop visit to every peer: leaving, the mode, the cursor and
// the shelf, a sale and a purchase. Each acts only on the HUD of a player whose owner sent it.
// The drawing of every peer indexes the shelves and the places by what these bodies store, so a
// cursor outside the row, a shelf the preset lacks or a purchase of a place this peer's shelf
// does not have is ignored with a warning instead of being stored.
#include "game_code.h"
#include "shop/shop_checks.h"

using namespace tsl;

namespace {

using target::self;

constexpr int kSaleSound = 156;
constexpr int kPurchaseSound = 154;

bool Warn(const char* body, const char* why) {
    s::rpc_warn(Value(body) + ": ignored a call " + why);
    return false;
}

// The first `count` arguments are finite numbers.
bool NumberArgs(const Args& args, int count) {
    if (args.Count() < count) return false;
    for (int k = 0; k < count; ++k)
        if (!shop::FiniteNumber(Value(args.Peek(k)))) return false;
    return true;
}

bool Numbers(const Args& args, int count, const char* body) {
    if (NumberArgs(args, count)) return true;
    return Warn(body, "whose arguments are not numbers");
}

bool Place(const Value& k, const char* body) {
    if (shop::WholeBelow(k, shop::kPlaces)) return true;
    return Warn(body, "naming a place outside the row");
}

bool ShelfOfPreset(const Value& h, const char* body) {
    if (shop::WholeBelow(h, Value(global[g::shelfcount]).Real())) return true;
    return Warn(body, "naming a shelf the shop does not have");
}

}  // namespace

// Leaving the shop; the player leaves it too when it still has an instance.
TSL_SCRIPT(__lf_scr_gui_shop_select_) {
    if (!Numbers(args, 1, "__lf_scr_gui_shop_select_")) return 0;
    Value n = args[0];
    TSL_WITH(s::rpc_player_gui(n)) {
        self[v::shop] = 0;
        self[v::shopselecting] = 0;
        Value players = global[g::player].Peek();
        const RValue* p = ElementIfPresent(players.v, n.Int());
        // Only an instance: a small number there would name an object and reach all of its
        // instances.
        if (!p) continue;
        Value player(*p);
        if (!shop::FiniteNumber(player) || player < 100000) continue;
        TSL_WITH(player) { self[v::shop] = 0; }
    }
    return 0;
}

// Buy or sell mode, as the owner switched it.
TSL_SCRIPT(__lf_scr_gui_shop_select_1) {
    if (!Numbers(args, 2, "__lf_scr_gui_shop_select_1")) return 0;
    Value n = args[0], b = args[1];
    TSL_WITH(s::rpc_player_gui(n)) {
        self[v::buying] = b;
        self[v::selling] = b ? 0 : 1;
    }
    return 0;
}

// The cursor along the row.
TSL_SCRIPT(__lf_scr_gui_shop_select_2) {
    constexpr const char* body = "__lf_scr_gui_shop_select_2";
    if (!Numbers(args, 3, body) || !Place(args[2], body)) return 0;
    Value n = args[0], selecting = args[1], k = args[2];
    TSL_WITH(s::rpc_player_gui(n)) {
        self[v::shopselecting] = selecting;
        self[v::selected] = k;
    }
    return 0;
}

// The shelf shown in buy mode.
TSL_SCRIPT(__lf_scr_gui_shop_select_3) {
    constexpr const char* body = "__lf_scr_gui_shop_select_3";
    if (!Numbers(args, 2, body) || !ShelfOfPreset(args[1], body)) return 0;
    Value n = args[0], h = args[1];
    TSL_WITH(s::rpc_player_gui(n)) { self[v::shelf] = h; }
    return 0;
}

// A sale of inventory slot k: the part's value once, the slot gone, the later slots moved up.
// The shelves keep their stock.
TSL_SCRIPT(__lf_scr_gui_shop_sell_buy_) {
    constexpr const char* body = "__lf_scr_gui_shop_sell_buy_";
    if (!Numbers(args, 2, body) || !Place(args[1], body)) return 0;
    Value n = args[0], k = args[1];
    TSL_WITH(s::rpc_player_gui(n)) {
        Value nr = self[v::playernr];
        Value parts = shop::Inventory(g::partslist, nr), cats = shop::Inventory(g::cat_info, nr),
              numbers = shop::Inventory(g::part_info, nr);
        if (parts == -4 || cats == -4 || numbers == -4) {
            Warn(body, "for a player without an inventory");
            break;
        }
        Value curpart = s::qs_list_find_value(parts, k);
        Value cat = s::qs_list_find_value(cats, k), part = s::qs_list_find_value(numbers, k);
        // A slot whose category and number name no catalogue part has no value to pay out.
        if (!is_undefined(curpart) && curpart != 99 && !shop::CataloguePart(cat, part)) {
            Warn(body, "for a slot holding no catalogue part");
            break;
        }
        self[v::selected] = k;
        if (is_undefined(curpart)) {
            self[v::curpart] = 99;
            self[v::cat] = 99;
            self[v::part] = 99;
            break;
        }
        self[v::curpart] = curpart;
        self[v::cat] = cat;
        self[v::part] = part;
        if (curpart == 99) break;
        global[g::points][nr] = shop::Points(nr) + shop::PartValue(cat, part);
        s::qs_list_delete(parts, k);
        s::qs_list_delete(cats, k);
        s::qs_list_delete(numbers, k);
        b::audio_play_sound(kSaleSound, 1, false);
        self[v::curpart] = 99;
        self[v::cat] = 99;
        self[v::part] = 99;
    }
    return 0;
}

// A purchase of place k of shelf h: the part at the end of the inventory, twice its value off
// the points, one unit off the stock. Of the buyer's tests only the full inventory is repeated
// here; points and stock follow the buyer's word, even below zero on a peer whose copy differs.
TSL_SCRIPT(__lf_scr_gui_shop_sell_buy_do_acquire) {
    constexpr const char* body = "__lf_scr_gui_shop_sell_buy_do_acquire";
    if (!Numbers(args, 3, body) || !Place(args[1], body) || !ShelfOfPreset(args[2], body)) return 0;
    Value n = args[0], k = args[1], h = args[2];
    Value cats = shop::Shelf(g::shelfcatlist, h), numbers = shop::Shelf(g::shelfpartlist, h),
          stock = shop::Shelf(g::shelfpartcountlist, h);
    if (cats == -4 || numbers == -4 || stock == -4) {
        Warn(body, "naming a shelf the shop does not have");
        return 0;
    }
    if (!shop::WholeBelow(k, s::qs_list_size(stock).Real()) || !shop::WholeBelow(k, s::qs_list_size(cats).Real()) ||
        !shop::WholeBelow(k, s::qs_list_size(numbers).Real())) {
        Warn(body, "naming a place the shelf does not have");
        return 0;
    }
    Value cat = s::qs_list_find_value(cats, k), part = s::qs_list_find_value(numbers, k);
    Value units = s::qs_list_find_value(stock, k);
    if (!shop::CataloguePart(cat, part) || !shop::FiniteNumber(units)) {
        Warn(body, "naming a place that holds no catalogue part");
        return 0;
    }
    TSL_WITH(s::rpc_player_gui(n)) {
        Value nr = self[v::playernr];
        Value parts = shop::Inventory(g::partslist, nr), catInfo = shop::Inventory(g::cat_info, nr),
              partInfo = shop::Inventory(g::part_info, nr);
        if (parts == -4 || catInfo == -4 || partInfo == -4) {
            Warn(body, "for a player without an inventory");
            break;
        }
        self[v::shelf] = h;
        self[v::selected] = k;
        if (s::qs_list_size(parts) >= 4) break;
        b::audio_play_sound(kPurchaseSound, 1, false);
        s::qs_list_add(parts, global[g::trackpart][cat][part]);
        s::qs_list_add(catInfo, cat);
        s::qs_list_add(partInfo, part);
        global[g::points][nr] = shop::Points(nr) - 2 * shop::PartValue(cat, part);
        s::qs_list_replace(stock, k, units - 1);
    }
    return 0;
}
