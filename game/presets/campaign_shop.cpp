// The campaign's shop: fixed shelves and a fixed budget for the campaign levels that have a shop,
// an empty shop for the others. Local only: nothing of it goes to peers.
#include "game_code.h"

using namespace tsl;

namespace {

// The shelves the campaign shop empties; shelves from 11 on are left as they are.
constexpr int kCampaignShelves = 11;

struct Item {
    int category;
    int part;
    int units;
};

struct CampaignShop {
    int level;
    int budget;
    int shelves;
    // Per shelf, its items in slot order; a shelf ends at its first item with no units.
    Item items[4][4];
};

const CampaignShop kShops[] = {
    {7, 300, 2, {{{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}}}},
    {14, 200, 2, {{{0, 3, 1}, {0, 1, 1}, {1, 0, 1}, {2, 6, 1}}, {{2, 4, 1}, {3, 0, 1}, {4, 3, 1}, {4, 1, 1}}}},
    {18, 200, 2, {{{0, 1, 1}, {1, 0, 1}, {2, 0, 1}, {2, 5, 1}}, {{0, 3, 1}, {2, 2, 1}}}},
    {39, 300, 2, {{{1, 0, 1}, {1, 1, 1}, {2, 12, 1}, {2, 11, 1}}, {{4, 4, 1}, {4, 7, 1}, {0, 1, 1}, {0, 2, 1}}}},
    {40, 400, 2, {{{1, 0, 1}, {1, 3, 1}, {1, 6, 1}, {2, 11, 1}}, {{2, 4, 1}, {4, 4, 1}, {0, 2, 1}, {0, 3, 1}}}},
    {41, 500, 4,
     {{{0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {0, 5, 2}},
      {{1, 0, 1}, {1, 1, 1}, {1, 3, 1}, {1, 6, 1}},
      {{2, 0, 1}, {2, 1, 1}, {2, 5, 1}, {2, 8, 1}},
      {{2, 9, 1}, {2, 11, 1}, {2, 12, 1}, {4, 4, 1}}}},
};

// Appends one field of every item of the shop's shelves to that shelf's list of the field.
template <class Field>
void Stock(const CampaignShop& shop, GlobalId lists, Field field) {
    for (int s = 0; s < shop.shelves; ++s)
        for (const Item& item : shop.items[s])
            if (item.units > 0) s::qs_list_add(global[lists][s], field(item));
}

}  // namespace

// Restocks the shop for one campaign level: the same shelves every time the level starts, so
// units bought in an earlier attempt are back. The budget replaces player 0's points.
TSL_SCRIPT(scr_load_sp_shop) {
    Value level = args[0];
    for (int s = 0; s < kCampaignShelves; ++s) {
        s::qs_list_clear(global[g::shelfcatlist][s]);
        s::qs_list_clear(global[g::shelfpartlist][s]);
        s::qs_list_clear(global[g::shelfpartcountlist][s]);
    }
    for (const CampaignShop& shop : kShops) {
        if (level != shop.level) continue;
        global[g::points][0] = shop.budget;
        Stock(shop, g::shelfcatlist, [](const Item& item) { return item.category; });
        Stock(shop, g::shelfpartlist, [](const Item& item) { return item.part; });
        Stock(shop, g::shelfpartcountlist, [](const Item& item) { return item.units; });
        global[g::shelfcount] = shop.shelves;
        break;
    }
    return 0;
}
