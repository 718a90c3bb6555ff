// The unlock and meta-progress map and the lock tables it carries.
#include <initializer_list>

#include "game_code.h"

using namespace tsl;

namespace {

const int kCars = 17;
const int kFreeCars = 4;

// Keys each part needs before it may be placed, by catalogue category; categories 6 and 7 have no
// locks (their rows stay empty) and category 9 has no row at all.
const std::initializer_list<int> kPartLocks[] = {
    {0, 0, 0, 0, 1, 2, 2, 0, 1, 1, 0},
    {0, 0, 0, 1, 1, 1, 0, 2, 2},
    {0, 0, 1, 0, 1, 1, 1, 2, 0, 2, 1, 0, 1},
    {0, 0, 2, 0, 1, 1, 1, 2, 1, 0, 0, 1},
    {0, 0, 2, 0, 0, 2, 0, 1},
    {0, 0, 1, 2},
    {},
    {},
    {0},
};

// The lock table as the text of a one-element holder list, the form "lockeditems" and
// "lockedcars" keep it in. The holder is new on every run; the last one goes.
void StoreTable(GlobalId holder, GlobalId table, const char* key) {
    Value old = global[holder].Peek();
    if (s::qs_exists(old, 2)) s::qs_list_destroy(old);
    global[holder] = s::qs_list_create();
    s::qs_set(global[holder], 0, global[table]);
    s::qs_map_replace(global[g::gamestate], key, s::qs_list_write(global[holder]));
}

}  // namespace

// Stand-in until the campaign progress is written: the maps and the default lock tables are set,
// but "savegames/save.dat" is not read back yet, so a restart forgets unlocks and the counters keep
// their start values.
TSL_SCRIPT(init_gamestate_mp) {
    if (!s::qs_exists(global[g::gamestate], 1)) global[g::gamestate] = s::qs_map_create();
    if (!s::qs_exists(global[g::gamestate_sp], 1)) global[g::gamestate_sp] = s::qs_map_create();

    // Written over whatever the tables held, so a second run gives the defaults back.
    global[g::car_locked] = Value::Array();
    for (int car = 0; car < kCars; ++car) global[g::car_locked][car] = car < kFreeCars ? 0 : 1;
    global[g::part_locked] = Value::Array();
    int cat = 0;
    for (const auto& row : kPartLocks) {
        int part = 0;
        for (int keys : row) global[g::part_locked][cat][part++] = keys;
        ++cat;
    }

    StoreTable(g::locked_items_list, g::part_locked, "lockeditems");
    StoreTable(g::locked_cars_list, g::car_locked, "lockedcars");
    return 0;
}
