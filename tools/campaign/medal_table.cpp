// A developer's table, built on request and never run by the tests (target scrivlet_medal_table):
// how much each of the campaign's levels 1 to 10 forgives, in the two cars a new player can take.
// Each level is walked into from the map, built as its row builds it, and raced along its plain
// drive (every key change 9 frames late) and along its skilled line with every key change 0, 3, 6
// and 9 frames late, as a person who knows the course reacts; a row prints the result page's time
// of each with the medal it earns, and the level's medal times.
//   tools/campaign/scrivlet_medal_table              every level, both cars
//   SCRIVLET_CAMPAIGN_RUNS_ONLY=<level>              one level
//   SCRIVLET_CAMPAIGN_CAR=<0 or 1>                   one car
//   SCRIVLET_CAMPAIGN_LATES=<frames,frames,...>      other lateness than 0, 3, 6, 9
//   SCRIVLET_CAMPAIGN_TRAIL=1                        each drive's trail as well
// from the build folder.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign_courses.h"

namespace campaign_test {
namespace {

class MedalTable : public CampaignDrive {
protected:
    // The result page's time of one race, or -1 where the car did not finish.
    double Drive(const CampaignCourse& c, int car, const std::vector<Leg>& legs, int late) {
        WalkIn(c.level, kSeed, false, car);
        if (IsSkipped() || HasFatalFailure()) return -2;
        if (Gives(c)) {
            ToTheBuildRound();
            if (HasFatalFailure()) return -2;
            Build(c.build, c.drop == kCrates, c.shop);
            if (HasFatalFailure()) return -2;
        }
        CampaignRun run = Race(&legs, 60, late);
        if (const char* trail = getenv("SCRIVLET_CAMPAIGN_TRAIL"); trail && *trail)
            printf("  level %d car %d late %d: %s frame %d%s\n", c.level, car, late, run.finished ? "finished" : "out",
                   run.frames, run.trail.c_str());
        double time = -1;
        if (run.finished && StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) {
            Frame frame("test", nullptr, nullptr);
            Value page = b::instance_find(o::obj_game_summary_sp, 0);
            time = Value(at(page)[v::fintime]).Real();
            const int l = c.level - 1;
            medals_ = {Value(at(page)[v::goldtime][l]).Real(), Value(at(page)[v::silvertime][l]).Real(),
                       Value(at(page)[v::bronzetime][l]).Real()};
        }
        TearDown();
        return time;
    }
    const char* Medal(double t) const {
        if (t < 0 || medals_.size() < 3) return "-";
        return t <= medals_[0] + 1e-9 ? "G" : t <= medals_[1] + 1e-9 ? "S" : t <= medals_[2] + 1e-9 ? "B" : "none";
    }
    std::vector<double> medals_;   // the last finished level's gold, silver and bronze times
};

TEST_F(MedalTable, EachLevelsTimesAsAPersonDrives) {
    const char* only = getenv("SCRIVLET_CAMPAIGN_RUNS_ONLY");
    std::vector<int> lates = {0, 3, 6, 9};
    if (const char* list = getenv("SCRIVLET_CAMPAIGN_LATES"); list && *list) {
        lates.clear();
        for (const char* p = list; *p;) {
            lates.push_back(atoi(p));
            while (*p && *p != ',') ++p;
            if (*p) ++p;
        }
    }
    printf("level car | plain(%d late) |", kLate);
    for (int late : lates) printf(" %d late     |", late);
    printf(" gold silver bronze\n");
    for (int level = 1; level <= 10; ++level) {
        if (only && *only && atoi(only) != level) continue;
        const CampaignCourse& c = RowOfLevel(level);
        for (int car : {0, 1}) {
            if (const char* cars = getenv("SCRIVLET_CAMPAIGN_CAR"); cars && *cars && atoi(cars) != car) continue;
            medals_.clear();
            std::vector<double> times = {Drive(c, car, c.plain, kLate)};
            if (HasFatalFailure()) return;
            for (int late : lates) {
                times.push_back(Drive(c, car, c.skilled, late));
                if (HasFatalFailure()) return;
            }
            std::string line;
            char cell[64];
            snprintf(cell, sizeof cell, "%5d %3d |", level, car);
            line += cell;
            for (double t : times) {
                snprintf(cell, sizeof cell, " %6.2f %-4s |", t, Medal(t));
                line += cell;
            }
            if (medals_.size() == 3) snprintf(cell, sizeof cell, " %.2f %.2f %.2f", medals_[0], medals_[1], medals_[2]);
            else snprintf(cell, sizeof cell, " (no finish)");
            printf("%s%s\n", line.c_str(), cell);
            fflush(stdout);
        }
    }
}

}  // namespace
}  // namespace campaign_test
