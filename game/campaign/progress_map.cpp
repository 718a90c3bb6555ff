// The unlock and meta-progress map and the lock tables it carries, read back from
// "savegames/save.dat" at every start.
#include <initializer_list>
#include <vector>

#include "campaign/progress_read.h"
#include "game_code.h"

using namespace tsl;

namespace {

const char* const kSaveFile = "savegames/save.dat";
const int kCars = 17;
const int kFreeCars = 4;
// Older files knew fewer cars; the ones they lack from this cell on start locked.
const int kFirstLateCar = 10;
const int kMostKeys = 2;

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
const int kPartRows = sizeof kPartLocks / sizeof kPartLocks[0];

int DefaultCar(int car) { return car < kFreeCars ? 0 : 1; }
int DefaultPart(int row, int part) { return kPartLocks[row].begin()[part]; }
int PartsInRow(int row) { return (int)kPartLocks[row].size(); }

// The lock table as the text of a one-element holder list, the form "lockeditems" and
// "lockedcars" keep it in. The holder is new on every run; the last one goes.
void StoreTable(GlobalId holder, GlobalId table, const char* key) {
    Value old = global[holder].Peek();
    if (s::qs_exists(old, 2)) s::qs_list_destroy(old);
    global[holder] = s::qs_list_create();
    s::qs_set(global[holder], 0, global[table]);
    s::qs_map_replace(global[g::gamestate], key, s::qs_list_write(global[holder]));
}

void SetDefaultTables() {
    // Written over whatever the tables held, so a second run gives the defaults back.
    global[g::car_locked] = Value::Array();
    for (int car = 0; car < kCars; ++car) global[g::car_locked][car] = DefaultCar(car);
    global[g::part_locked] = Value::Array();
    for (int row = 0; row < kPartRows; ++row)
        for (int part = 0; part < PartsInRow(row); ++part) global[g::part_locked][row][part] = DefaultPart(row, part);
}

// Element 0 of a lock table's list text when every cell is a whole number of keys, 0 to 2. `rows`
// bounds a table of one dimension.
bool LockTable(const campaign::ProgressReader& in, const char* key, size_t rows, Value* text,
               std::vector<std::vector<double>>* table) {
    std::vector<campaign::ListElement> elements;
    if (!in.ListText(key, 1, text, &elements) || elements.size() != 1 || !elements[0].isArray) return false;
    if (elements[0].rows.size() > rows) return false;
    for (const auto& row : elements[0].rows)
        for (double cell : row)
            if (!(cell == 0 || cell == 1 || cell == kMostKeys)) return false;
    *table = elements[0].rows;
    return true;
}

// The car table of a file: its cells up to the cars there are; an older, shorter table locks the
// late cars again, and a cell it lacks below them keeps its default rather than opening the car.
void ReadCars(const campaign::ProgressReader& in) {
    Value text;
    std::vector<std::vector<double>> table;
    if (!LockTable(in, "lockedcars", 1, &text, &table)) return;
    s::qs_list_read(global[g::locked_cars_list], text);
    const std::vector<double> cells = table.empty() ? std::vector<double>() : table[0];
    const int stored = (int)cells.size();
    Value cars = Value::Array();
    for (int car = 0; car < kCars; ++car) {
        double keys = DefaultCar(car);
        if (car < stored && !(stored < kCars && car >= kFirstLateCar)) keys = cells[car];
        cars[car] = keys;
    }
    global[g::car_locked] = cars;
}

// The part table of a file, brought up to the current catalogue: the cells of the groups later
// versions added are written when the stored row is short of them (part [0, 7] is free in every
// version), any other cell the file lacks keeps its default, and cells past the catalogue's rows
// are left out, where the unlock screen and the shop would look past their own tables.
void ReadParts(const campaign::ProgressReader& in) {
    Value text;
    std::vector<std::vector<double>> stored;
    if (!LockTable(in, "lockeditems", (size_t)-1, &text, &stored)) return;
    s::qs_list_read(global[g::locked_items_list], text);
    auto length = [&](int row) { return row < (int)stored.size() ? (int)stored[row].size() : 0; };
    std::vector<std::vector<double>> cells(kPartRows);
    for (int row = 0; row < kPartRows; ++row)
        for (int part = 0; part < PartsInRow(row); ++part)
            cells[row].push_back(part < length(row) ? stored[row][part] : DefaultPart(row, part));
    struct Group {
        int row, shorterThan;
        std::initializer_list<int> parts;
    };
    const Group groups[] = {{0, 10, {8, 9}}, {0, 11, {10}}, {2, 13, {10, 11, 12}}, {3, 12, {10, 11}}, {4, 8, {6, 7}}};
    cells[0][7] = 0;
    for (const Group& group : groups)
        if (length(group.row) < group.shorterThan)
            for (int part : group.parts) cells[group.row][part] = DefaultPart(group.row, part);
    global[g::part_locked] = Value::Array();
    for (int row = 0; row < kPartRows; ++row)
        for (int part = 0; part < PartsInRow(row); ++part) global[g::part_locked][row][part] = cells[row][part];
}

}  // namespace

// Resets the lock tables, then reads "savegames/save.dat" back over them and the counters. A key
// the file lacks, or holds in another form than its own, leaves its global as it was.
TSL_SCRIPT(init_gamestate_mp) {
    if (!s::qs_exists(global[g::gamestate], 1)) global[g::gamestate] = s::qs_map_create();
    if (!s::qs_exists(global[g::gamestate_sp], 1)) global[g::gamestate_sp] = s::qs_map_create();

    SetDefaultTables();
    StoreTable(g::locked_items_list, g::part_locked, "lockeditems");
    StoreTable(g::locked_cars_list, g::car_locked, "lockedcars");

    if (!b::file_exists(kSaveFile)) return 0;
    Value map;
    if (!campaign::LoadProgressFile(kSaveFile, &map)) return 0;
    campaign::TakeProgressMap(g::gamestate, map);
    campaign::ProgressReader in(map);
    Value v;
    if (in.Count("goldmedals", &v)) global[g::gold_medals] = v;
    if (in.Count("carwrecks", &v)) global[g::carwrecks] = v;
    if (in.Count("retries", &v)) global[g::retries] = v;
    if (in.Count("wins", &v)) global[g::matcheswon] = v;
    if (in.Count("generated_bgs", &v)) global[g::generated_bgs] = v;
    if (in.Count("mplevel", &v)) global[g::mp_level_locked] = v + 1;
    if (in.Count("keys", &v)) global[g::keycount] = v;
    // The set-up room number picks an entry of the party set-up rooms.
    const double setupRooms = Value(b::array_length_1d(global[g::partysetup_room])).Real();
    if (in.Whole("setuprm", 0, setupRooms - 1, &v)) global[g::setuproom_nr] = v;
    ReadCars(in);
    ReadParts(in);
    return 0;
}
