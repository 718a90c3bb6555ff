// The per-player tables and the car and driver sprite tables the start-up fills.
#include "game_code.h"

using namespace tsl;

namespace {

// One row of the car-model sound tables: horn, drive loop, idle loop, engine pitch.
struct CarSounds {
    // Rows are found by their model number, not by their place in the table, so 100 and 99 can
    // stand between 10 and 11. Row {8, 129, 338, 350, 110} puts 129 in snd_horn[8], 338 in
    // snd_drive[8], 350 in snd_station[8] and 110 in snd_pitch[8].
    int model, horn, drive, station, pitch;
};

// Model 11 has no horn of its own in the table; it takes the first of the four horns.
constexpr CarSounds kCarSounds[] = {
    {0, 129, 91, 98, 150},   {1, 130, 92, 100, 70},    {2, 131, 93, 97, 90},    {3, 132, 94, 96, 90},
    {4, 131, 92, 100, 180},  {5, 130, 91, 98, 70},     {6, 129, 91, 98, 120},   {7, 132, 92, 100, 100},
    {8, 129, 338, 350, 110}, {9, 130, 92, 100, 40},    {10, 131, 94, 96, 50},   {100, 132, 94, 96, 90},
    {99, 129, 338, 350, 90}, {11, 129, 92, 100, 60},   {12, 130, 92, 100, 70},  {13, 131, 94, 96, 80},
    {14, 132, 91, 98, 100},  {15, 129, 91, 98, 60},    {16, 130, 92, 100, 90},
};

// Model → object, in the order the tables are filled.
struct ModelObject {
    // kCarMask borrows this pair as well; there the second number goes into carmask.
    int model, object;
};
// Models 42 and 43 share 89, so a model cannot be told back from its number here.
constexpr ModelObject kDummyCar[] = {
    {0, 63},  {1, 64},  {2, 65},  {3, 66},  {4, 69},  {5, 68},  {6, 67},  {7, 70},  {8, 71},
    {9, 72},  {10, 73}, {11, 74}, {12, 75}, {13, 76}, {14, 77}, {15, 78}, {16, 79}, {40, 87},
    {41, 88}, {42, 89}, {43, 89}, {100, 81}, {99, 80},
};
constexpr ModelObject kCarDummy[] = {
    {0, 37},  {1, 39},  {2, 41},  {3, 43},  {4, 46},  {5, 45},  {6, 44},  {7, 48},  {8, 50},
    {9, 52},  {10, 54}, {11, 55}, {12, 56}, {13, 57}, {14, 58}, {15, 59}, {16, 60}, {40, 82},
    {41, 83}, {42, 84}, {43, 85}, {99, 61}, {100, 62},
};

// Car model → its seven damage stages, intact first.
struct CarSprites {
    int model;
    // A car with fewer than seven pictures repeats its last one, as model 2 does with 22 for
    // stages 4 to 6. The numbers need not run in order: model 0 starts 1, 0, 2, so a stage's
    // picture must be looked up, never added to the first.
    int stage[7];
};
constexpr CarSprites kCarSprites[] = {
    {0, {1, 0, 2, 3, 4, 5, 5}},
    {1, {71, 74, 75, 76, 77, 78, 79}},
    {2, {18, 19, 20, 21, 22, 22, 22}},
    {3, {26, 27, 28, 29, 30, 31, 31}},
    {4, {48, 50, 51, 52, 53, 54, 54}},
    {5, {41, 42, 43, 44, 45, 46, 46}},
    {6, {32, 33, 34, 35, 36, 37, 37}},
    {7, {57, 58, 59, 60, 61, 62, 62}},
    {8, {65, 66, 67, 68, 69, 70, 70}},
    {99, {80, 80, 80, 83, 83, 84, 84}},
    {100, {116, 116, 116, 116, 116, 116, 116}},
    {9, {9, 12, 13, 14, 15, 16, 17}},
    {10, {156, 157, 158, 159, 160, 161, 161}},
    {11, {163, 164, 165, 166, 167, 168, 168}},
    {12, {170, 171, 172, 173, 174, 175, 175}},
    {13, {177, 178, 179, 180, 181, 182, 182}},
    {14, {184, 185, 186, 187, 188, 189, 189}},
    {15, {191, 192, 193, 194, 195, 196, 196}},
    {16, {198, 199, 200, 201, 202, 203, 203}},
};
// Models 40 to 43 take the same mask as model 0.
constexpr ModelObject kCarMask[] = {
    {0, 6},    {1, 72},   {2, 23},   {3, 25},   {4, 47},   {5, 39},  {6, 38},  {7, 55},
    {8, 64},   {9, 10},   {10, 155}, {11, 162}, {12, 169}, {13, 176}, {14, 183}, {15, 190},
    {16, 197}, {40, 6},   {41, 6},   {42, 6},   {43, 6},   {99, 82}, {100, 116},
};

// A new controller runs the start-up again (the way back from a match to the main menu makes
// one): the lists it gives each player replace those of the one before, which go with them.
void ReplaceList(GlobalId lists, const Value& p) {
    // On the first start-up the global holds no array yet, or one still too short for p, and then
    // a list is only created.
    Value held = global[lists].Peek();
    // The order of the tests matters: the length is checked before the entry is read, and the
    // entry must be a live list before it is destroyed. This has to precede the assignment below,
    // which overwrites the only handle held here.
    if (is_array(held) && held.Length() > p.Int() && s::qs_exists(held.Peek(p.Int()), 2)) s::qs_list_destroy(held.Peek(p.Int()));
    global[lists][p] = s::qs_list_create();
}

}  // namespace

// Needs the colour table, startingpoints and maxbuildtime filled beforehand, since it copies from
// them. Running it again wipes the scores, times and positions of all four players.
TSL_SCRIPT(scr_init_players_globals) {
    global[g::carchosen] = b::array_create(20, 0);
    global[g::carselected] = b::array_create(4, 0);
    global[g::disconnected_p] = -1;

    Value colours = Value::Array(b::make_colour_rgb(44, 171, 226), global[g::colour][1],
                                 b::make_colour_rgb(237, 28, 36), b::make_colour_rgb(89, 178, 56));
    for (Value p = 0; p < 4; ++p) {
        // Players count from 0 but are named from 1: p = 0 becomes "player 1".
        Value name = Value("player ") + b::string(p + 1);
        global[g::player][p] = -4;
        global[g::playername][p] = name;
        global[g::playername_short][p] = name;
        global[g::playerpad][p] = 70;
        global[g::playercartype][p] = 0;
        global[g::playercolour][p] = colours[p];
        global[g::dummydir][p] = 1;
        global[g::oversprite][p] = -4;
        // Copies of the match settings as they stand now.
        global[g::points][p] = global[g::startingpoints];
        global[g::player_btime][p] = global[g::maxbuildtime];

        ReplaceList(g::partslist, p);
        ReplaceList(g::cat_info, p);
        ReplaceList(g::part_info, p);

        global[g::finishtime][p] = 0;
        global[g::checkpointtime][p] = 0;
        global[g::temptime][p] = 0;
        // The finish figure compares temptime only for players whose finished is 1, so the zero
        // times set here do not pass for winning ones.
        global[g::finished][p] = 0;
        global[g::doneracing][p] = 0;
        global[g::racestart][p] = 0;
        global[g::time_check][p] = 0;
        global[g::stopcamfollow][p] = 0;
        // While this is 0 in an all-together race, the car is drawn as the helicopter and its
        // copies take the sent position whole.
        global[g::mycheckpoint][p] = 0;
        // Both orders start as 0, 1, 2, 3, so no two players share a place.
        global[g::cp_position][p] = p;
        global[g::startposition][p] = p;
        global[g::positionselected][p] = 0;
        global[g::positionchosen][p] = 0;
        global[g::startx][p] = 100;
        global[g::starty][p] = 100;
        global[g::playerround][p] = 0;
        global[g::playerbuildround][p] = 0;

        global[g::cratescollected][p] = 0;
        global[g::partsplaced][p] = 0;
        global[g::partsdestroyed][p] = 0;
        global[g::trapattacks][p] = 0;
        global[g::trappts][p] = 0;
        global[g::trickpts][p] = 0;
        global[g::speedtickets][p] = 0;
        global[g::jumps][p] = 0;
        global[g::stars][p] = 0;
        global[g::roundmagic][p] = 0;
        global[g::monkeymagic][p] = 0;
    }
    // During a net game scr_init_player marks a player remote when this id differs from the local
    // one, so the real ids must be in place before it runs.
    global[g::playeruid] = b::array_create(4, 0);

    for (const CarSounds& row : kCarSounds) {
        global[g::snd_horn][row.model] = row.horn;
        global[g::snd_drive][row.model] = row.drive;
        global[g::snd_station][row.model] = row.station;
        global[g::snd_pitch][row.model] = row.pitch;
    }
    for (const ModelObject& row : kDummyCar) global[g::dummycar][row.model] = row.object;
    // Must follow the loop above, which fills dummycar[0] with 63; model 0 matches the
    // playercartype given to each player earlier.
    for (Value p = 0; p < 4; ++p) global[g::playerdummy][p] = global[g::dummycar][0];
    for (const ModelObject& row : kCarDummy) global[g::cardummy][row.model] = row.object;

    for (Value i = 0; i < 50; ++i) global[g::checkpoint][i] = 10;
    for (Value i = 0; i < 4; ++i)
        for (Value j = 0; j < 4; ++j) global[g::sawtimeindex][i][j] = 100;
    return 0;
}

// Reads no game state and writes only constants, so a repeated call leaves the same tables.
TSL_SCRIPT(scr_init_player_state_sprites) {
    for (const CarSprites& row : kCarSprites)
        for (int stage = 0; stage < 7; ++stage) global[g::carsprite][row.model][stage] = row.stage[stage];
    // The VIP cars, and the two numbers after them, share one picture at every stage.
    for (Value i = 40; i < 46; ++i)
        for (Value stage = 0; stage < 7; ++stage) global[g::carsprite][i][stage] = 118;
    for (const ModelObject& row : kCarMask) global[g::carmask][row.model] = row.object;
    for (Value k = 0; k < 4; ++k) global[g::ghostvipover][k] = 415;
    // All four players get the same driver sprites, though each has an entry of its own.
    for (Value p = 0; p < 4; ++p) {
        global[g::driversprite_wr][p] = 204;
        global[g::driversprite_wj][p] = 213;
        global[g::driversprite_slide][p] = 210;
        global[g::driversprite_idle][p] = 207;
    }
    return 0;
}
