// The medal limits of the campaign levels, in seconds of counted race time.
#include "game_code.h"

using namespace tsl;

namespace {

struct MedalLimits {
    double gold, silver, bronze;
};

// Entry i belongs to campaign level i (the first level is entry 0).
const MedalLimits kLimits[] = {
    {7.85, 8.10, 8.50},    {7.11, 7.30, 7.60},    {4.75, 5.40, 5.70},    {10.70, 11.50, 11.80},
    {2.81, 3.00, 3.50},    {3.74, 4.80, 5.20},    {3.85, 4.30, 5.00},    {5.20, 6.30, 6.51},
    {8.40, 8.73, 10.20},   {8.71, 9.23, 10.56},   {4.12, 4.63, 6.65},    {14.00, 15.00, 16.30},
    {16.90, 17.27, 18.14}, {7.10, 7.34, 7.80},    {20.21, 20.46, 23.69}, {4.54, 5.20, 5.54},
    {4.11, 4.80, 8.44},    {8.75, 9.50, 15.00},   {7.70, 10.30, 13.00},  {4.30, 5.70, 7.00},
    {3.83, 4.50, 6.00},    {3.95, 5.55, 6.00},    {2.20, 4.20, 7.52},    {3.79, 7.58, 14.00},
    {1.86, 6.70, 7.90},    {7.35, 10.60, 12.00},  {3.10, 4.48, 9.00},    {8.90, 9.58, 14.76},
    {4.80, 5.60, 14.57},   {6.20, 6.82, 8.00},    {3.24, 3.70, 4.00},    {14.30, 16.50, 19.50},
    {2.41, 3.25, 3.60},    {1.96, 5.00, 6.25},    {12.41, 18.28, 22.00}, {4.21, 5.00, 10.50},
    {8.23, 9.09, 14.04},   {2.55, 4.38, 4.75},    {3.99, 5.44, 6.70},    {3.43, 4.62, 5.50},
    {3.21, 3.35, 4.20},    {7.42, 13.19, 14.00},  {21.82, 32.05, 36.00},
};

}  // namespace

// Fills the caller's goldtime, silvertime and bronzetime, one entry per campaign level; new arrays
// each time, so a second call gives the same 43 entries and never more.
TSL_SCRIPT(scr_medal_times) {
    Value gold = Value::Array(), silver = Value::Array(), bronze = Value::Array();
    int i = 0;
    for (const MedalLimits& m : kLimits) {
        gold[i] = m.gold;
        silver[i] = m.silver;
        bronze[i] = m.bronze;
        ++i;
    }
    self[v::goldtime] = gold;
    self[v::silvertime] = silver;
    self[v::bronzetime] = bronze;
    return 0;
}
