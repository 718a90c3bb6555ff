// The campaign's courses as the tests drive them: for each level its room, what it gives to build
// with and the build, the skilled line its recording was driven along and a plain drive that
// leaves the star, and what the recording gives. The campaign tests and the medal table
// (tools/campaign/medal_table.cpp) drive them.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {

constexpr uint32_t kSeed = 7;
constexpr int T0 = 1776;   // the top of most courses' main floor
constexpr int kLate = 9;   // frames a plain drive's key changes come after their places

// What a level gives to build with.
enum Gives { kNothing, kCrates };

struct CampaignCourse {
    int level;           // from 1
    const char* room;    // the room's name, and the recording's
    Gives drop;          // its crates (the drop of its level)
    std::vector<Purchase> shop;  // what is bought in its shop
    std::vector<Placement> build;
    std::vector<Leg> skilled;  // how the recording was driven
    std::vector<Leg> plain;    // a plain drive that leaves the star
    // What the recording gives: the frame after the race's start at which the car finished and
    // those at which each checkpoint counted, the finish time, and the collectibles it takes.
    int finishFrame;
    std::vector<int> checkpointFrames;
    double finishtime;
    std::vector<std::string> takes;
    // The plain drive earns gold: one of the levels whose gold a person finds from the hints.
    bool plainGold = false;
};

inline void PrintTo(const CampaignCourse& c, std::ostream* os) { *os << c.room; }

// A drop or a shop: the course asks for a build.
inline bool Gives(const CampaignCourse& c) { return c.drop == kCrates || !c.shop.empty(); }

inline const CampaignCourse kCourses[] = {
    // Backed up to the star behind the start, then right, jumping each wall and the pit.
    {1, "rm_sp1_tut_jump", kNothing, {}, {},
     {{-1, 1e9, 468}, {1, 1e9, 1450}, {1, 1e9, 1550, 0, 3}, {1, 1e9, 3610}, {1, 1e9, 3710, 0, 3}, {1, 1e9, 5450},
      {1, 1e9, 5550, 0, 3}, {1}},
     {{1, 1e9, 1300}, {1, 1e9, 0, 9, 3}, {1, 1e9, 3460}, {1, 1e9, 0, 9, 3}, {1, 1e9, 5096}, {1, 1e9, 0, 9, 3}, {1}},
     357, {220}, 11.87, {"star"}},
    // Turned round at the start for the star and the piggy bank behind it, then out to checkpoint 1
    // at the end wall and, turned round again, back to the finish. The plain drive starts as a
    // player does, after a look at the start with the car at rest.
    {2, "rm_sp2_tut_cp_switchdir", kNothing, {}, {},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .pastX = 3812, .turn = true}, {.dir = -1, .turn = true}},
     {{.dir = 0, .frames = 60}, {.dir = 1, .pastX = 3902}, {.dir = -1, .turn = true}},
     327, {234}, 10.87, {"piggy bank", "star"}, true},
    // Backed up for the star and the key behind the start, then against the wall: a jump, and off
    // the wall a second one onto the upper floor. The plain drive presses the jump key every 0.2 s
    // from the wall's foot, as a person does who has read the board there.
    {3, "rm_sp3_tut_cp_walljump", kNothing, {}, {},
     {{.dir = -1, .pastX = 1280}, {.dir = 1, .pastX = 2000}, {.dir = 1, .jump = 3, .aboveY = 1420}, {.dir = 1}},
     {{.dir = 1, .pastX = 2230}, {.dir = 1, .jump = 6, .aboveY = 1420}, {.dir = 1}},
     288, {262}, 9.57, {"star", "key"}},
    // Backed up for the star behind the start, then right the whole way: under the magnet, round
    // the looping and through the tunnel to the finish.
    {4, "rm_sp4_loopings_flip_magnet", kNothing, {}, {},
     {{.dir = -1, .pastX = 810}, {.dir = 1}},
     {{.dir = 1}},
     379, {158}, 12.6, {"star"}, true},
    // Two ramps up the ice wall; backed up for the star, then up the climb.
    {5, "rm_sp5_tut_build", kCrates, {},
     {{2, 1320, 1704, 0, true}, {0, 1464, 1608, 0, true}},
     {{.dir = -1, .pastX = 420}, {.dir = 1}},
     {{.dir = 1}},
     228, {217}, 7.57, {"star"}},
    // The three balls swung in the tunnel into the doors' blocks; backed up for the star and the key,
    // then through the tunnel.
    {6, "rm_sp6_tut_destroy", kCrates, {},
     {{0, 1602, T0 - 480, 0, false, {{1, 0, 30}}}, {0, 2466, T0 - 480, 0, false, {{1, 0, 30}}},
      {0, 3330, T0 - 480, 0, false, {{1, 0, 30}}}},
     {{.dir = -1, .pastX = 500}, {.dir = 1}},
     {{.dir = 1}},
     252, {160, 190, 220}, 8.37, {"star", "key"}},
    // A saw through the banana in two strokes, low and a unit and a half higher, and a short third
    // one low from its far end; backed up for the star and the map, then through the tunnel. Carved
    // terrain takes its shape from its picture each frame a placer stands on it and is laid out
    // again a second after the first of those from the last shape taken, so what the first stroke
    // cut once the placer, ahead of the saw, had left the banana went again: the third stroke,
    // after that second, cuts it once more, and the race start takes the shape.
    {7, "rm_sp7_tut_saw", kCrates, {},
     {{0, 1848, T0 - 48, 0, false,
       {{1, 0, 54, true}, {0, -1, 8}, {-1, 0, 54, true}, {0, 0, 70}, {0, 1, 8}, {1, 0, 54}, {-1, 0, 20, true}}}},
     {{.dir = -1, .pastX = 400}, {.dir = 1}},
     {{.dir = 1}},
     260, {218}, 8.63, {"star", "map"}},
    // The 2 x 1, 3 x 1 and 6 x 1 platforms bought and laid across the gap; backed up for the star,
    // then over the bridge. The plain drive starts as a player does, after a look at the start with
    // the car at rest.
    {8, "rm_sp8_tut_shop", kNothing, {{0, 0}, {0, 1}, {0, 2}},
     {{0, 2448, 1800}, {0, 2568, 1800}, {0, 2784, 1800}},
     {{.dir = -1, .pastX = 520}, {.dir = 1}},
     {{.dir = 0, .frames = 60}, {.dir = 1}},
     279, {258}, 9.27, {"star"}, true},
    // The drop's 6 x 1 platform (taken by its part: the drop's crates are caught in the order
    // chance drops them) across the gap at the edge; backed up for the star and the key,
    // then over the hills and the bridge.
    {9, "rm_sp9_edge", kCrates, {},
     {{.slot = 0, .x = 5856, .y = 1800, .cat = 0, .part = 3}},
     {{.dir = -1, .pastX = 460}, {.dir = 1}},
     {{.dir = 1}},
     383, {260}, 12.73, {"star", "key"}},
    // The drop's 6 x 1 platform (taken by its part) across the gap at the pool's rim; backed up for
    // the star, then down
    // into the pool, up its far side and over the bridge.
    {10, "rmsp_9poollift", kCrates, {},
     {{.slot = 1, .x = 6864, .y = 1608, .cat = 0, .part = 3}},
     {{.dir = -1, .pastX = 520}, {.dir = 1}},
     {{.dir = 1}},
     394, {225}, 13.1, {"star"}},
    // The drop's wrecking ball swung from above the roof into the door's block; backed up for the
    // star, then over the hill and through the tunnel.
    {11, "rm_sp11", kCrates, {},
     {{0, 3426, T0 - 480, 0, false, {{1, 0, 30}}}},
     {{.dir = -1, .pastX = 630}, {.dir = 1}},
     {{.dir = 1}},
     268, {204}, 8.9, {"star"}},
    // Backed up for the star far behind the start, then right to the lift and, turned round on the
    // way up, back left along the shelf to the finish. The plain drive takes the drive key after a
    // look at the start, with the car come to rest, and turns round once the car has flown a while.
    {13, "rm_sp13looprace", kNothing, {}, {},
     {{.dir = -1, .pastX = 3380}, {.dir = 1, .belowY = 1e9, .aboveY = 1540}, {.dir = -1, .turn = true}},
     {{.dir = 0, .frames = 45}, {.dir = 1, .aboveY = 1656}, {.dir = 1, .frames = 85}, {.dir = -1, .turn = true}},
     608, {376, 537}, 20.23, {"star"}},
    // The drop's force field at the foot of the high island, turned a quarter to push upwards;
    // backed up for the star, then up the lift.
    {14, "rmsp_12floatislands", kCrates, {},
     {{.slot = 1, .x = 2592, .y = 1680, .adjust = 90}},
     {{.dir = -1, .pastX = 500}, {.dir = 1}},
     {{.dir = 1}},
     348, {259}, 11.57, {"star"}},
    // The drop's bouncy castle in the gap under the low rock; backed up for the star, then over
    // the springing bridge.
    {12, "rmsp_11bouncerock", kCrates, {},
     {{1, 4656, 1800}},
     {{.dir = -1, .pastX = 620}, {.dir = 1}},
     {{.dir = 1}},
     537, {265}, 17.87, {"star"}},
    // The drop's force field at the foot of the bank, turned upwards and 15 degrees on (to 105), and
    // the 6 x 1 platform bought in the shop across the gap; backed up for the star, then the whole
    // way. The helicopter flies up off the field before the cursor moves: by it the arrow keys turn it.
    {15, "rmsp_13elevatorwood", kCrates, {{0, 0}},
     {{.slot = 1, .x = 14304, .y = 1680, .adjust = 105}, {1, 6096, 1800}},
     {{.dir = -1, .pastX = 520}, {.dir = 1}},
     {{.dir = 1}},
     749, {342, 660}, 24.93, {"star"}},
    // The drop's 3 x 1 platform across the gap under the low roof; backed up for the star, then
    // through the wood.
    {16, "rmsp_14trees", kCrates, {},
     {{3, 2328, 1800}},
     {{.dir = -1, .pastX = 405}, {.dir = 1}},
     {{.dir = 1}},
     278, {213}, 9.23, {"star"}},
    // The drop's force field at the foot of the bank, turned a quarter to push upwards; backed
    // up for the star, then up the lift.
    {17, "rmsp_15duck", kCrates, {},
     {{.slot = 1, .x = 1632, .y = 1680, .adjust = 90}},
     {{.dir = -1, .pastX = 520}, {.dir = 1}},
     {{.dir = 1}},
     259, {210}, 8.6, {"star"}},
    // The drop's two force fields at the feet of the banks, turned to push upwards (the first 15
    // degrees on, to 105); backed up for the star, then up both lifts.
    {18, "rmsp_16flow", kCrates, {},
     {{.slot = 1, .x = 2304, .y = 1680, .adjust = 105}, {.slot = 1, .x = 6240, .y = 1296, .adjust = 90}},
     {{.dir = -1, .pastX = 700}, {.dir = 1}},
     {{.dir = 1}},
     383, {197, 345}, 12.73, {"star"}},
    // The 6 x 1 platform bought and laid across the gap; backed up for the star, then over the
    // thing, the hill and the bridge.
    {19, "rmsp_17thing", kNothing, {{1, 0}},
     {{0, 6000, 1800}},
     {{.dir = -1, .pastX = 520}, {.dir = 1}},
     {{.dir = 1}},
     363, {270}, 12.07, {"star"}},
    // The drop's magnetic ceiling across the gap under the low roof; backed up for the star, then
    // under the level's own magnet and over the bridge.
    {20, "rm_sp_20magnets1", kCrates, {},
     {{0, 3120, 1800}},
     {{.dir = -1, .pastX = 630}, {.dir = 1}},
     {{.dir = 1}},
     264, {215}, 8.77, {"star"}},
    // Turned round for the star a little behind the start, then a jump at the chasm's lip into the
    // magnetic ceiling hung over it, which carries the car on to the far side.
    {21, "rmsp_18w", kCrates, {},
     {{0, 3528, 1488}},
     {{.dir = -1, .pastX = 1600, .turn = true}, {.dir = 1, .pastX = 2630, .turn = true}, {.dir = 1, .frames = 12, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2310}, {.dir = 1, .frames = 12, .jump = 3}, {.dir = 1}},
     260, {221}, 8.63, {"star"}},
    // The saw through both broccoli as through level 7's banana, low, a unit and a half higher and
    // low again from the far end, flown from the first to the second; turned round for the star
    // behind the start, then through the caves.
    {22, "rm_sp_22broccoli", kCrates, {},
     {{0, 1848, T0 - 48, 0, false,
       {{1, 0, 54, true}, {0, -1, 8}, {-1, 0, 54, true}, {0, 0, 70}, {0, 1, 8}, {1, 0, 54}, {-1, 0, 20, true},
        {1, 0, 126}, {1, 0, 54, true}, {0, -1, 8}, {-1, 0, 54, true}, {0, 0, 70}, {0, 1, 8}, {1, 0, 54},
        {-1, 0, 20, true}}}},
     {{.dir = -1, .pastX = 480, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     264, {196}, 8.77, {"star"}},
    // The drop's tree turned a quarter to lie along the gap's near lip; turned round for the star
    // behind the start, then a jump from the tree's far end.
    {23, "rm_sp_23_trees1", kCrates, {},
     {{0, 3072, 1824, 1}},
     {{.dir = -1, .pastX = 540, .turn = true}, {.dir = 1, .pastX = 3000, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2720}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     209, {141}, 6.93, {"star"}},
    // The drop's tree turned a quarter and put down in the air a little out from the gap's lip;
    // turned round for the star behind the start, then onto the log and a jump from its end.
    {24, "rm_sp_24_trees2", kCrates, {},
     {{1, 3168, 1824, 1}},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .pastX = 3120, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2820}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     254, {227}, 8.43, {"star"}},
    // Turned round for the star behind the start, then down the mountain.
    {32, "rm_sp_32_downhill", kNothing, {}, {},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     536, {453}, 17.83, {"star"}},
    // Turned round for the star behind the start, then through the lake and the tunnel and off the
    // ledge over the gap.
    {37, "rm_sp37", kNothing, {}, {},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     379, {288}, 12.6, {"star"}},
    // A fan of the drop set in the slot at the ice wall's foot; turned round for the star far
    // behind the start, then up the wall on the fan's wind.
    {31, "rm_sp_31_fan1", kCrates, {},
     {{1, 1800, 1800}},
     {{.dir = -1, .pastX = 480, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     242, {129}, 8.03, {"star"}},
    // The drop's fan hung in the gap below the lane, blowing upwards; turned round for the star far
    // behind the start, then a jump over the gap on the fan's wind.
    {33, "rm_sp_33_fan2", kCrates, {},
     {{0, 2712, 1968}},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .pastX = 2330, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2060}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     221, {165}, 7.33, {"star"}},
    // The drop's 3 x 1 ramp, mirrored to rise to the right, before the ice wall; turned round for
    // the star behind the start, then a jump from the ramp over the wall.
    {39, "rm_sp39", kCrates, {},
     {{0, 2184, 1752, 0, true}},
     {{.dir = -1, .pastX = 510, .turn = true}, {.dir = 1, .pastX = 2152, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 1910}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     262, {237}, 8.7, {"star"}},
    // The drop's fan set in the slot at the pit's far wall; turned round for the star behind the
    // start, then a jump into the pit and up the wall on the fan's wind.
    {36, "rm_sp36", kCrates, {},
     {{0, 3144, 2088}},
     {{.dir = -1, .pastX = 680, .turn = true}, {.dir = 1, .pastX = 2200, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1}},
     270, {235}, 8.97, {"star"}},
    // The 2 x 1 and 3 x 1 platforms bought and laid along the gap's lip; turned round for the star
    // far behind the start, then a jump from the end of the platforms.
    {40, "rm_sp40", kNothing, {{1, 2}, {1, 3}},
     {{0, 3024, 1800}, {0, 3144, 1800}},
     {{.dir = -1, .pastX = 450, .turn = true}, {.dir = 1, .pastX = 3146, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2840}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     249, {189}, 8.27, {"star"}},
    // The 6 x 2 ramp bought and put down, mirrored to rise to the right, a little before the ice
    // wall; turned round for the star far behind the start, then a jump from the ramp.
    {41, "rm_sp41", kNothing, {{0, 1}},
     {{0, 2688, 1728, 0, true}},
     {{.dir = -1, .pastX = 780, .turn = true}, {.dir = 1, .pastX = 2650, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2410}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     239, {175}, 7.93, {"star"}},
    // The 6 x 1 platform, the 6 x 2 ramp and a fan bought; the platform along the gap's lip, the
    // ramp before the ice wall and the fan at the pit's far wall; turned round for the star behind
    // the start, then a jump from the platform, into the pit and out on the wind, and a jump from
    // the ramp.
    {42, "rm_sp42", kNothing, {{0, 2}, {1, 2}, {3, 1}},
     {{0, 3120, 1800}, {0, 6144, 1728, 0, true}, {0, 5352, 2088}},
     {{.dir = -1, .pastX = 1680, .turn = true}, {.dir = 1, .pastX = 3200, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1, .pastX = 6115}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     {{.dir = 1, .pastX = 2840}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1, .pastX = 5840},
      {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     351, {157}, 11.67, {"star"}},
    // The drop's two UFOs, one low over the lane at the wall and one beyond it; carried over, then
    // turned round for the star back towards the wall, and on to the finish.
    {38, "rm_sp38", kCrates, {},
     {{0, 2112, 1584}, {0, 3480, 1632}},
     {{.dir = 1, .pastX = 3300}, {.dir = -1, .pastX = 3072, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     227, {48}, 7.53, {"star"}},
    // The drop's tree turned a quarter to lie along the gap's near lip and its fan hung in the gap
    // beyond, blowing upwards; turned round for the star behind the start, then a jump from the
    // log's far end on over the fan's wind.
    {34, "rm_sp34", kCrates, {},
     {{2, 3072, 1824, 1}, {0, 3432, 1968}},
     {{.dir = -1, .pastX = 624, .turn = true}, {.dir = 1, .pastX = 3000, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 2680}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     205, {132}, 6.8, {"star"}},
    // The drop's bouncy castle in the gap under the low roof; turned round for the star behind the
    // start, then over the hill, through the lake, under the magnet, over the springing bridge and
    // the second hill.
    {35, "rm_sp35", kCrates, {},
     {{1, 7152, 1800}},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     498, {361, 431}, 16.57, {"star"}},
    // The drop's bouncy castle in the gap under the low rock and its 6 x 2 ramp, mirrored to rise
    // to the right, some way before the ice wall; turned round for the star behind the start, then
    // over the springing bridge and a jump from the ramp. The bridge throws a car on a little
    // faster or slower by chance (a car there 40 px behind, 2 of 13 seeds); the jump is in the
    // middle of the window that clears the ice wall (3510 to 3760), so a playback behind it clears too.
    {29, "rm_sp29", kCrates, {},
     {{0, 2544, 1800}, {1, 3696, 1728, 0, true}},
     {{.dir = -1, .pastX = 1040, .turn = true}, {.dir = 1, .pastX = 3630, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 3540}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     290, {219}, 9.63, {"star"}},
    // The drop's glass block put down over the pool at the lane's height; turned round for the
    // star behind the start, then a jump from the rim onto the block and a second one from it.
    {30, "rm_sp_30_pool", kCrates, {},
     {{0, 3648, 1824}},
     {{.dir = -1, .pastX = 912, .turn = true}, {.dir = 1, .pastX = 2800, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1, .pastX = 3750}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     {{.dir = 1, .pastX = 2600}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1, .pastX = 3498},
      {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     318, {171}, 10.57, {"star"}},
    // The drop's fan hung in the first gap below the lane, blowing upwards, its bouncy castle in the
    // gap under the low rock and its force field at the foot of the bank, turned a quarter to push
    // upwards; turned round for the star behind the start, then a jump over the first gap on the
    // fan's wind, over the springing bridge, up the lift and down the run from the bank.
    {43, "rm_sp43", kCrates, {},
     {{3, 4944, 1800}, {1, 2424, 1968}, {.slot = 0, .x = 7584, .y = 1680, .adjust = 90}},
     {{.dir = -1, .pastX = 480, .turn = true}, {.dir = 1, .pastX = 2065, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 1705}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     778, {226, 285, 407}, 25.9, {"star"}},
    // The drop's two hands take the goal's crossbar down, a 6 x 1 platform each, and lay it across
    // the gap; turned round for the star behind the start, then over the bridge.
    {25, "rmsp_20balls", kCrates, {},
     {{0, 5088, 1536}, {0, 2352, 1800}, {0, 5376, 1536}, {0, 2640, 1800}},
     {{.dir = -1, .pastX = 600, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     201, {174}, 6.67, {"star"}},
    // The drop's 6 x 6 block in the fire trench and its 6 x 2 ramp, mirrored to rise to the right, a
    // little before the ice wall; turned round for the star far behind the start, then over the
    // block and a jump from the ramp.
    {26, "rmsp_22_mistfire", kCrates, {},
     {{1, 3744, 1920}, {0, 6432, 1728, 0, true}},
     {{.dir = -1, .pastX = 420, .turn = true}, {.dir = 1, .pastX = 6394, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 6370}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     357, {256}, 11.87, {"star"}},
    // The drop's force field at the foot of the bank, turned to push upwards (94 degrees), and its
    // magnetic ceiling across the gap on the bank; turned round for the star behind the start, then
    // up the lift and over the bridge.
    {27, "rmsp_23_magnusopus", kCrates, {},
     {{.slot = 2, .x = 1632, .y = 1680, .adjust = 94}, {0, 3408, 1416}},
     {{.dir = -1, .pastX = 640, .turn = true}, {.dir = 1, .turn = true}},
     {{.dir = 1}},
     235, {173}, 7.8, {"star"}},
    // The drop's 3 x 1 ramp, mirrored to rise to the right, before the ice wall, and its magnetic
    // ceiling across the gap on the upper floor; turned round for the star behind the start, then a
    // jump from the ramp over the wall, over the bridge and the two hills.
    {28, "rmsp_24_hogrebuild", kCrates, {},
     {{3, 2184, 1752, 0, true}, {1, 4224, 1608}},
     {{.dir = -1, .pastX = 510, .turn = true}, {.dir = 1, .pastX = 2152, .turn = true}, {.dir = 1, .frames = 9, .jump = 3},
      {.dir = 1}},
     {{.dir = 1, .pastX = 1910}, {.dir = 1, .frames = 9, .jump = 3}, {.dir = 1}},
     409, {237}, 13.6, {"star"}},
};

// The row of a level, by its number (the first row for a number no row has).
inline const CampaignCourse& RowOfLevel(int level) {
    for (const CampaignCourse& c : kCourses)
        if (c.level == level) return c;
    return kCourses[0];
}

}  // namespace campaign_test
