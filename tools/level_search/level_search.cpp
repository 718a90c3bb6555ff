// A developer's search over the party levels' drives (tests/game/course/level_drives.h), run by
// hand when a level, a car or the drive changes, never by the tests: it finds what the levels'
// person's-drive tests (tests/game/course/level_runs_test.cpp) keep as a few rows, and prints the
// drives that fail as rows to paste into their tables.
//
//   --throttle  each level driven at full throttle (drive::FullThrottle) from the race's own start
//               and from each of its checkpoints, as the race puts a lone player back there after
//               a self-destruct, under each car model the set-up room parks (0 to 3), each turn 0
//               to 20 frames late: a row {level, start, model, late} for each drive that fails,
//               with what it came to: a checkpoint missed (flown over, or a later one met first
//               with "MISSED CHECKPOINT!"), the finish flown over, stuck at x, y, fallen out of the
//               room, wrecked, or still going when the race's time was up. The FullThrottleDrives
//               rows. --places A:B drives each checkpoint's start from the places of arrival A to B
//               too (0: a lone player's, the first; 1 to 3: a party's second to fourth), a row then
//               {level, start, model, late, place}; --go-late N takes the drive key N frames after
//               "GO!!" instead of through the count-down; --jump-when-standing N taps the jump key
//               once the car has stood N frames and every 30 after, as a person does with a car on
//               its roof or on end, to tell the places a jump frees from those it does not.
//   --legs      each level's own legs from the race's start, each leg after the first begun 0 to
//               20 frames late, under car models 0 to 8: a row {level, model, late} for each drive
//               that fails, the PersonsDrive rows.
//   --checkpoint-legs  each level's legs driven as recorded: the leg in which each checkpoint
//               counts, the checkpointLegs of its kCourses row (a row that differs is said so).
// With --all every drive is printed, one that passes with "passes"; --trail N adds where the car
// was every N frames. At the end a table: for each level and start, the drives that passed and
// those that failed, by kind. Filters: --level NAME (a room's name, e.g. rm_harbour), --from K (0:
// the start, k: checkpoint k), --models A:B, --lates A:B:STEP. --jobs N runs the search in N
// processes of this program side by side (each takes every N-th drive) and prints the drives in the
// search's order; use at most 8 on the shared machine. From the build folder:
//   tools/level_search/scrivlet_level_search --throttle --jobs 8 > throttle.txt
//   tools/level_search/scrivlet_level_search --throttle --level rm_harbour --from 1 --models 1:1 --all
// A drive walks from the title menu into the level (for a checkpoint's start on through a
// self-destruct and the vote) and drives it: some 0.14 s of CPU. --throttle is 41 starts x 4 models
// x 21 lates, some 3,400 drives: 8 minutes of CPU, 70 s on 8 processes (--places 0:3, some 10,800
// drives, 24 minutes of CPU, 3 1/2 on 8); --legs is 12 levels x 9 models x 21 lates, some 2,300
// drives: 6 minutes of CPU, a minute on 8.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "level_drives.h"

namespace level_test {
namespace {

enum class Mode { kNone, kThrottle, kLegs, kCheckpointLegs };

struct Range {
    int from, to, step;
};

struct Options {
    Mode mode = Mode::kNone;
    bool all = false;
    int trail = 0;  // frames between a trail's places; 0: no trail
    int goLate = 0;
    int jumpWhenStanding = 0;
    Range places{0, 0, 1};
    std::string level;
    int from = -1;
    Range models{-1, -1, 1};
    Range lates{0, 20, 1};
    int shard = 0, shards = 1;
} options;
FILE* rowsOut = stdout;

// One drive of the search.
struct Job {
    const Course* course;
    int from, model, late, place;
};

std::vector<Job> Jobs() {
    std::vector<Job> jobs;
    const Range models = options.models.from >= 0 ? options.models
                         : options.mode == Mode::kLegs ? Range{0, 8, 1}
                                                       : Range{0, kSetUpModels - 1, 1};
    for (const Course& course : kCourses) {
        if (!options.level.empty() && options.level != course.name) continue;
        if (options.mode == Mode::kCheckpointLegs) {
            jobs.push_back({&course, 0, 0, 0, 0});
            continue;
        }
        const int starts = options.mode == Mode::kThrottle ? course.checkpoints : 0;
        for (int from = 0; from <= starts; ++from) {
            if (options.from >= 0 && from != options.from) continue;
            // The places of arrival over a checkpoint; the race's own start has one for a lone player.
            const int lastPlace = from == 0 ? options.places.from : options.places.to;
            for (int place = options.places.from; place <= lastPlace; ++place)
                for (int model = models.from; model <= models.to; model += models.step)
                    for (int late = options.lates.from; late <= options.lates.to; late += options.lates.step)
                        jobs.push_back({&course, from, model, late, place});
        }
    }
    return jobs;
}

// Each drive's line, for the parent to order and count: its job, then tab-separated the level,
// the start, the model, the late frames, the place, the fault (empty: passed) and what the drive
// came to.
void Put(int job, const Job& j, const std::string& fault, const std::string& why) {
    fprintf(rowsOut, "%06d\t%s\t%d\t%d\t%d\t%d\t%s\t%s\n", job, j.course->name, j.from, j.model, j.late, j.place,
            fault.c_str(), why.c_str());
    fflush(rowsOut);
}

class LevelSearch : public LevelStart {
protected:
    void Drive(int job, const Job& j) {
        if (options.trail > 0) trailEvery = options.trail;
        jumpWhenStanding = options.jumpWhenStanding;
        if (options.mode == Mode::kThrottle) {
            LevelRunResult run = FullThrottle(*j.course, j.from, j.model, j.late, options.goLate, j.place);
            if (HasFatalFailure()) return;
            Put(job, j, run.fault, run.why + (options.trail > 0 ? ";" + run.trail : ""));
        } else if (options.mode == Mode::kLegs) {
            EnterLevel(*j.course, false, j.model);
            if (HasFatalFailure()) return;
            LayBuilt(*j.course);
            drive::LegDriver legs(game, j.course->drive, Keys(), j.late);
            LevelRunResult run = Race(*j.course, &legs, true);
            Put(job, j, run.fault, run.why + (options.trail > 0 ? ";" + run.trail : ""));
        } else {
            EnterLevel(*j.course);
            if (HasFatalFailure()) return;
            LayBuilt(*j.course);
            drive::LegDriver legs(game, j.course->drive, Keys());
            LevelRunResult run = Race(*j.course, &legs, true);
            std::string found;
            for (size_t i = 1; i < run.legs.size(); ++i) found += (i > 1 ? ", " : "") + std::to_string(run.legs[i]);
            std::string kept;
            for (size_t i = 0; i < j.course->checkpointLegs.size(); ++i)
                kept += (i ? ", " : "") + std::to_string(j.course->checkpointLegs[i]);
            Put(job, j, found == kept ? "" : "differs",
                "checkpoint legs {" + found + "}" + (found == kept ? "" : ", the row has {" + kept + "}") +
                    (run.Passed() ? "" : "; the legs fail: " + run.why));
        }
    }
};

TEST_F(LevelSearch, Run) {
    const std::vector<Job> jobs = Jobs();
    for (size_t i = 0; i < jobs.size(); ++i) {
        if ((int)i % options.shards != options.shard) continue;
        // A check of the walk or the drive that fails is the harness's fault, not the level's.
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        const int parts = result->total_part_count();
        Drive((int)i, jobs[i]);
        if (result->total_part_count() != parts) {
            std::string said;
            for (int p = parts; p < result->total_part_count(); ++p) {
                std::string m = result->GetTestPartResult(p).message();
                for (char& c : m)
                    if (c == '\n' || c == '\t') c = ' ';
                said += (said.empty() ? "" : " | ") + m;
            }
            Put((int)i, jobs[i], "harness", said);
        }
        TearDown();
    }
}

struct Line {
    std::string level;
    int from, model, late, place;
    std::string fault, why;
};

void PrintRow(const Line& l) {
    char row[256];
    if (options.mode == Mode::kThrottle && l.place != 0)
        snprintf(row, sizeof row, "        {\"%s\", %d, %d, %d, %d},", l.level.c_str(), l.from, l.model, l.late, l.place);
    else if (options.mode == Mode::kThrottle)
        snprintf(row, sizeof row, "        {\"%s\", %d, %d, %d},", l.level.c_str(), l.from, l.model, l.late);
    else
        snprintf(row, sizeof row, "        {\"%s\", %d, %d},", l.level.c_str(), l.model, l.late);
    printf("%s  // %s%s%s\n", row, l.fault.empty() ? "passes" : l.fault.c_str(), l.why.empty() ? "" : ": ",
           l.why.c_str());
}

// Runs this program `jobs` times side by side, each with --shard i/jobs, and prints the drives in
// the search's order, then the table; false when a worker failed.
bool RunShards(int argc, char** argv, int jobs) {
    std::string self = "/proc/self/exe";
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) self.assign(path, n);
    std::vector<FILE*> pipes;
    for (int i = 0; i < jobs; ++i) {
        std::string command = "'" + self + "'";
        for (int a = 1; a < argc; ++a) {
            std::string arg = argv[a];
            if (arg == "--jobs") {
                ++a;
                continue;
            }
            std::string quoted;
            for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += " '" + quoted + "'";
        }
        command += " --shard " + std::to_string(i) + "/" + std::to_string(jobs) + " --gtest_brief=1 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            fprintf(stderr, "level_search: cannot start %s\n", command.c_str());
            return false;
        }
        pipes.push_back(pipe);
    }
    std::map<int, Line> lines;
    bool ok = true;
    for (FILE* pipe : pipes) {
        char buffer[8192];
        while (fgets(buffer, sizeof buffer, pipe)) {
            std::vector<std::string> f;
            std::string s(buffer);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            for (size_t at = 0;;) {
                size_t tab = s.find('\t', at);
                f.push_back(s.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
                if (tab == std::string::npos) break;
                at = tab + 1;
            }
            if (f.size() != 8 || f[0].empty() || !isdigit((unsigned char)f[0][0])) continue;
            lines[atoi(f[0].c_str())] = {f[1], atoi(f[2].c_str()), atoi(f[3].c_str()), atoi(f[4].c_str()), atoi(f[5].c_str()),
                                         f[6], f[7]};
        }
        ok = pclose(pipe) == 0 && ok;
    }
    if (options.mode == Mode::kCheckpointLegs) {
        for (const auto& [job, l] : lines) printf("%s: %s%s\n", l.level.c_str(), l.why.c_str(), l.fault.empty() ? "" : " (differs)");
        return ok;
    }
    // The drives in order, a head for each level and start.
    std::string head;
    struct Count {
        int passed = 0;
        std::map<std::string, int> failed;
    };
    std::vector<std::pair<std::string, Count>> table;
    for (const auto& [job, l] : lines) {
        const std::string start = l.level + (l.from == 0 ? ", from the start" : ", from checkpoint " + std::to_string(l.from)) +
                                  (l.place ? ", place " + std::to_string(l.place + 1) : "");
        if (start != head) {
            printf("// %s\n", start.c_str());
            head = start;
            table.push_back({start, {}});
        }
        Count& c = table.back().second;
        if (l.fault.empty()) ++c.passed;
        else ++c.failed[l.fault];
        if (!l.fault.empty() || options.all) PrintRow(l);
    }
    const size_t expected = Jobs().size();
    if (lines.size() != expected) printf("// %zu of the %zu drives came back\n", lines.size(), expected);
    printf("\n// level and start: drives passed, failed (by kind)\n");
    for (const auto& [start, c] : table) {
        int failed = 0;
        std::string kinds;
        for (const auto& [kind, count] : c.failed) {
            failed += count;
            kinds += (kinds.empty() ? "" : ", ") + kind + " " + std::to_string(count);
        }
        printf("//   %-40s %3d passed, %3d failed%s%s%s\n", start.c_str(), c.passed, failed, kinds.empty() ? "" : " (",
               kinds.c_str(), kinds.empty() ? "" : ")");
    }
    return ok;
}

bool ParseRange(const std::string& s, Range* r, bool step) {
    Range v{0, 0, 1};
    const int n = sscanf(s.c_str(), "%d:%d:%d", &v.from, &v.to, &v.step);
    if (n < 2 || (n == 3) != step || v.from > v.to || v.step < 1 || v.from < 0) return false;
    *r = v;
    return true;
}

}  // namespace
}  // namespace level_test

int main(int argc, char** argv) {
    using level_test::Mode;
    using level_test::options;
    int jobs = 1;
    bool worker = false;
    std::vector<char*> rest{argv[0]};
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        auto value = [&]() -> std::string {
            if (a + 1 >= argc) {
                fprintf(stderr, "level_search: %s needs a value\n", arg.c_str());
                exit(2);
            }
            return argv[++a];
        };
        if (arg == "--throttle") options.mode = Mode::kThrottle;
        else if (arg == "--legs") options.mode = Mode::kLegs;
        else if (arg == "--checkpoint-legs") options.mode = Mode::kCheckpointLegs;
        else if (arg == "--all") options.all = true;
        else if (arg == "--trail") options.trail = atoi(value().c_str());
        else if (arg == "--go-late") options.goLate = atoi(value().c_str());
        else if (arg == "--jump-when-standing") options.jumpWhenStanding = atoi(value().c_str());
        else if (arg == "--places") {
            if (!level_test::ParseRange(value(), &options.places, false) || options.places.to > 3) {
                fprintf(stderr, "level_search: --places wants A:B, from 0 to 3\n");
                return 2;
            }
        }
        else if (arg == "--level") {
            options.level = value();
            if (!level_test::CourseNamed(options.level)) {
                fprintf(stderr, "level_search: no party level is named %s\n", options.level.c_str());
                return 2;
            }
        } else if (arg == "--from") options.from = atoi(value().c_str());
        else if (arg == "--models" || arg == "--lates") {
            const bool lates = arg == "--lates";
            if (!level_test::ParseRange(value(), lates ? &options.lates : &options.models, lates)) {
                fprintf(stderr, "level_search: %s wants %s\n", arg.c_str(), lates ? "A:B:STEP" : "A:B");
                return 2;
            }
        } else if (arg == "--jobs") {
            jobs = atoi(value().c_str());
            if (jobs < 1) {
                fprintf(stderr, "level_search: --jobs wants a number of processes\n");
                return 2;
            }
        } else if (arg == "--shard") {
            const std::string s = value();
            if (sscanf(s.c_str(), "%d/%d", &options.shard, &options.shards) != 2 || options.shards < 1 || options.shard < 0 ||
                options.shard >= options.shards) {
                fprintf(stderr, "level_search: --shard wants i/n\n");
                return 2;
            }
            worker = true;
        } else rest.push_back(argv[a]);
    }
    if (options.mode == Mode::kNone) {
        fprintf(stderr,
                "usage: %s --throttle|--legs|--checkpoint-legs [--level NAME] [--from K] [--models A:B] [--lates A:B:STEP] "
                "[--all] [--jobs N]\n",
                argv[0]);
        return 2;
    }
    if (!worker) return level_test::RunShards(argc, argv, jobs) ? 0 : 1;
    // Only the drives' lines go to the standard output: the game's own lines go to the error stream.
    fflush(stdout);
    const int rows = dup(1);
    dup2(2, 1);
    level_test::rowsOut = fdopen(rows, "w");
    if (!level_test::rowsOut) return 1;
    int count = (int)rest.size();
    testing::InitGoogleTest(&count, rest.data());
    testing::GTEST_FLAG(filter) = "LevelSearch.Run";
    return RUN_ALL_TESTS();
}
