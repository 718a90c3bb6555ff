// The confirm press in the open shop: a sale of the selected inventory part, or a purchase of the
// selected shelf item once this machine's copy of points, stock, inventory and lock allows it.
// The bodies then change points, inventory and stock alike on every peer.
#include "game_code.h"
#include "shop/shop_checks.h"

using namespace tsl;

namespace {

constexpr int kRefusedSound = 147;

// Why the selected shelf item cannot be bought, tested in the shop's order; null when it can.
const char* Refusal(const Value& n, const Value& selected, const Value& shelf) {
    Value cats = shop::Shelf(g::shelfcatlist, shelf), parts = shop::Shelf(g::shelfpartlist, shelf),
          stock = shop::Shelf(g::shelfpartcountlist, shelf);
    if (cats == -4 || parts == -4 || stock == -4) return "no such shelf";
    if (!shop::WholeBelow(selected, s::qs_list_size(stock).Real())) return "an empty place";
    Value cat = s::qs_list_find_value(cats, selected), part = s::qs_list_find_value(parts, selected);
    // A shelf whose entry names no catalogue part has nothing to sell there.
    if (!shop::CataloguePart(cat, part)) return "an empty place";
    if (shop::Points(n) < 2 * shop::PartValue(cat, part)) return "too few points";
    Value units = s::qs_list_find_value(stock, selected);
    if (!shop::FiniteNumber(units) || units <= 0) return "sold out";
    Value inventory = shop::Inventory(g::partslist, n);
    if (inventory == -4 || s::qs_list_size(inventory) >= 4) return "inventory full";
    const RValue* locked = shop::TableEntry(g::part_locked, cat, part);
    if (locked && Value(*locked) > 0 && global[g::gamemode] != "sp_campaign") return "locked";
    return nullptr;
}

}  // namespace

TSL_SCRIPT(scr_gui_shop_sell_buy) {
    Value n = self[v::playernr];
    if (s::player_is_remote(n)) return 0;
    bool pressed = static_cast<bool>(s::player_pressed(n, 17));
    if (!pressed) return 0;

    // A sale is not tested here: the body finds out whether the slot holds a part.
    if (self[v::selling]) s::rpc_call(n, self[v::selected], si::__lf_scr_gui_shop_sell_buy_);

    if (self[v::buying] && !static_cast<bool>(self[v::shopselecting])) {
        Value selected = self[v::selected], shelf = self[v::shelf];
        if (Refusal(n, selected, shelf)) b::audio_play_sound(kRefusedSound, 1, false);
        else s::rpc_call(n, selected, shelf, si::__lf_scr_gui_shop_sell_buy_do_acquire);
    }
    return 0;
}
