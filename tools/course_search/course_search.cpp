// A developer's search over the first built course (rm_collosseum), run by hand when the course or
// a car changes, never by the tests: it finds what the first course's tests
// (tests/game/course/first_course_test.cpp) keep as a few cases, and prints it as rows to paste
// into their tables.
//
//   --bands   each part of the first build round, in each turn the tests lay it, laid at every
//             place of the placer's grid (24 px both ways, its top one to seven units below the
//             hall's floor), under each car model from each place a race starts a car at (the
//             first arrival's over the first checkpoint under all 17 models; the funnel's four and
//             the checkpoint's later three under models 0, 1 and 8): at each place the drive key
//             held, then the jump pressed once at each frame of the window around the touchdown (a
//             steep ramp's and the bowl's also leaned back after the strike). A row is a band: the
//             widest run of places along one height where every drive crosses (the press in the
//             frame the front wheels strike may fail: the row then names no strike), as the tests'
//             Band rows are written, with the window's frames that cross at all its places.
//   --grid    each part in each turn the tests lay it (not leaned), laid at every place of the
//             placer's grid (or of --xs A:B and --tops A:B, its centre's x and its top), under car
//             models 0, 1 and 8 (or the one of --model) from each of the eight places a race starts
//             a car at, the drive key held: a row a place, its 24 drives as 1 (across) or 0, by
//             start (c1 to c4, f1 to f4) and within a start by model (0, 1, 8), and how many
//             crossed. Shorter platforms end to end over the flat mark are a part of their own
//             ("two platforms 3 x 1", "three platforms 2 x 1"), laid about the place driven.
//   --together  two players on one machine in the race after a build round, both lost past the
//             first checkpoint and started over it together as the game starts them (the first on
//             the first place, the second, on a pad, 120 px further back), the part of --part (the
//             6 x 2 ramp by default) at the first place of --xs and --tops (the sloped mark by
//             default): for each pair of car models 0, 1 and 8 and each pair of the --late frames
//             (every third from 0 to 30 by default), a row of the two lateness values, the two
//             models and whether each car crossed (1) or not (0).
//   --gulf    every way of driving at the gulf with no part laid (GulfWay::All), for each car model
//             from rest on the level's start and from the first checkpoint: the furthest reach and
//             the three ways that come furthest, as rows of the test's kFurthest table, and any
//             way that finishes (none should).
//
// --go drives the starts over the checkpoint as the race after a build round starts them (the
// car let go at "GO!!", the drive key held through the count-down; with --late N the drive key
// goes down N frames after "GO!!"; with --late A:B at each frame from A to B, the rows carrying their
// frame) rather than from a car put there that settles first.
// Filters: --model M, --start S (c1 to c4: the checkpoint's arrivals; f1 to f4: the funnel's),
// --part "NAME" (a row's name, e.g. "ramp 3 x 2"). --jobs N runs the search in N processes of this
// program side by side (each takes every N-th of the search's jobs) and prints their rows in the
// search's order. From the build folder, on a 15-core machine:
//   tools/course_search/scrivlet_course_search --gulf --jobs 15
//   tools/course_search/scrivlet_course_search --bands --jobs 15 > bands.txt
// A drive costs some 25 ms of CPU. The gulf search is some 19,000 drives: 10 minutes of CPU, two and
// a half on 12 processes of a loaded machine. The bands are some 1,200 jobs (a part's form, a car
// model and a start) of 429 drives with the drive key held and the presses of the widest runs, 15 to
// 60 s each: some 10 hours of CPU, most of an hour on 15 cores; --model, --start and --part take a
// slice (one row in under a minute). A drive that follows a car's wreck in the same process can go
// otherwise than the same drive fresh (the self-destruct, then model 8's jump every 18 frames from
// 17 comes to x 2424 instead of 627): a row pasted into the tests is checked there as they drive it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "course_drives.h"

namespace course_test {
namespace {

struct Options {
    bool bands = false, gulf = false, grid = false, go = false, together = false;
    int model = -1, late = 0, lateTo = 0, lateStep = 1;
    bool lateGiven = false;
    double xFrom = 1656, xTo = 2424, topFrom = kFloorTop + 48, topTo = kFloorTop + 7 * 48;
    std::string start, part;
    int shard = 0, shards = 1;
} options;
// Where the rows go: the standard output, which the game's own lines are kept off.
FILE* rowsOut = stdout;

// A form of a part as the tests lay it, and whether a steep ramp's lean is searched too.
struct Form {
    const char* name;
    ObjectId object;
    double halfHeight;
    int turn;
    bool leaned;
    std::vector<double> endToEnd = {};  // shorter parts end to end over the flat mark: their centres
};

std::vector<Form> Forms() {
    return {
        {"platform 6 x 1", o::obj_platform_6x1, 24, 0, false},
        {"platform 6 x 6", o::obj_platform_6x6, 144, 0, false},
        {"ice platform", o::obj_platform_ice, 24, 0, false},
        {"platform 3 x 1", o::obj_platform_3x1, 24, 0, false},
        {"platform 2 x 1", o::obj_platform_2x1, 24, 0, false},
        {"glass block", o::obj_glassblock, 48, 0, false},
        {"ramp 3 x 1", o::obj_ramp_3x1_flip, 24, 0, false},
        {"ramp 6 x 2", o::obj_ramp_6x2_flip, 48, 0, false},
        {"pie slice", o::obj_pieslice_flip, 72, 0, false},
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 0, false},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 0, false},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 0, false},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 0, false},
        {"bowl", o::obj_bowl_7x7, 168, 0, false},
        {"hatch", o::obj_hedge_down_place, 24, 0, false},
        {"hatch mirrored", o::obj_hedge_up_place, 24, 0, false},
        {"hatch turned once", o::obj_hedge_down_place, 24, 90, false},
        {"hatch mirrored and turned over", o::obj_hedge_up_place, 24, 180, false},
        {"ramp 3 x 2 turned over", o::obj_ramp_3x2_flip, 48, 180, false},
        {"ramp 6 x 4 turned over", o::obj_ramp_6x4_flip, 96, 180, false},
        {"ramp 3 x 3 turned over", o::obj_ramp_3x3, 72, 180, false},
        {"ramp 6 x 6 turned over", o::obj_ramp_6x6, 144, 180, false},
        {"bowl turned over", o::obj_bowl_7x7, 168, 180, false},
        {"pie slice turned over", o::obj_pieslice, 72, 180, false},
        // Turned over as they come out of the crate, not flipped first.
        {"ramp 3 x 2 unflipped, turned over", o::obj_ramp_3x2, 48, 180, false},
        {"ramp 6 x 4 unflipped, turned over", o::obj_ramp_6x4, 96, 180, false},
        // End to end, from the place driven, over the whole of the flat mark.
        {"two platforms 3 x 1", o::obj_platform_3x1, 24, 0, false, {-72, 72}},
        {"three platforms 2 x 1", o::obj_platform_2x1, 24, 0, false, {-96, 0, 96}},
        // Drawn as platforms, driven through: the tests find these carry no car.
        {"fake platform", o::obj_platform_3x1_fake, 24, 0, false},
        {"fake big block", o::obj_platform_6x6_fake, 144, 0, false},
        // Turned to fall: the tests find these take no car across.
        {"ramp 3 x 1 turned to fall", o::obj_ramp_3x1, 24, 0, false},
        {"ramp 6 x 2 turned to fall", o::obj_ramp_6x2, 48, 0, false},
        {"pie slice turned to fall", o::obj_pieslice, 72, 0, false},
        // Leaned back after the ramp has thrown the car up.
        {"ramp 3 x 2", o::obj_ramp_3x2_flip, 48, 0, true},
        {"ramp 6 x 4", o::obj_ramp_6x4_flip, 96, 0, true},
        {"ramp 3 x 3", o::obj_ramp_3x3_flip, 72, 0, true},
        {"ramp 6 x 6", o::obj_ramp_6x6_flip, 144, 0, true},
        {"bowl", o::obj_bowl_7x7, 168, 0, true},
    };
}

struct Start {
    bool checkpoint;
    int arrival;
    std::string Name() const { return std::string(checkpoint ? "c" : "f") + std::to_string(arrival + 1); }
};

class CourseSearch : public FirstCourseDrives {
protected:
    // One of the search's jobs, its rows printed at once (the parent of --jobs keeps the order).
    void Print(int job, const std::string& text) {
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            // Under --jobs each row carries its job, for the parent to put them in order.
            if (options.shards > 1) fprintf(rowsOut, "%06d\t", job);
            fprintf(rowsOut, "%s\n", text.substr(at, end - at).c_str());
            at = end + 1;
        }
        fflush(rowsOut);
    }

    // What the drives at one place came to: first with the drive key held (or, leaned, with the lean
    // begun at the first reaction), then, for a place that could join a band, at every press.
    struct Place {
        bool held = false;    // crossed with no press
        int down = -1;        // the touchdown a press is counted from
        bool in = false;      // every drive crossed, the strike's press perhaps not
        bool struck = false;  // the strike's press crossed too
        std::vector<int> crossing;  // the press frames from the touchdown that crossed
    };
    Place DriveHeldPlace(const Band& band, int model, double x, bool leaned) {
        Place place;
        const Drive held = DriveHeld(band, model, x, &place.down);
        if (place.down < 0) return place;
        place.held = leaned ? DriveLeaned(band, model, x, kLeanFirst).Across() : held.Across();
        return place;
    }
    void DrivePresses(const Band& band, int model, double x, bool leaned, Place& place) {
        if (leaned)
            for (int reaction = kLeanFirst + 1; reaction <= kLeanLast; ++reaction)
                if (!DriveLeaned(band, model, x, reaction).Across()) return;
        place.struck = true;
        for (int d : PressWindow(band)) {
            const bool across = DrivePress(band, model, x, place.down, d, leaned).Across();
            if (across) place.crossing.push_back(d);
            else if (d == kStrikePress) place.struck = false;
            else return;
        }
        place.in = true;
    }

    // The widest band of the form: every height and place driven with the drive key held, then the
    // runs of places that crossed, widest first, driven at every press until no run left is wider
    // than the widest band found.
    void SearchBand(int job, const Start& start, int model, const Form& form) {
        Band band{form.name, form.object, form.halfHeight, 0, {}, true, {model}, start.checkpoint, start.arrival, form.turn, form.endToEnd};
        const std::vector<double> xs = Every24(1656, 2424);
        std::vector<double> tops;
        for (double top = kFloorTop + 48; top <= kFloorTop + 7 * 48; top += 24) tops.push_back(top);
        std::vector<std::vector<Place>> places(tops.size());
        struct Run {
            size_t height, from, to;  // places [from, to) at tops[height]
        };
        std::vector<Run> runs;
        for (size_t h = 0; h < tops.size(); ++h) {
            band.top = tops[h];
            for (double x : xs) places[h].push_back(DriveHeldPlace(band, model, x, form.leaned));
            for (size_t i = 0; i < xs.size();) {
                size_t j = i;
                while (j < xs.size() && places[h][j].held) ++j;
                if (j > i) runs.push_back({h, i, j});
                i = j + 1;
            }
        }
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.to - a.from > b.to - b.from; });
        size_t bestLength = 0;
        std::string best;
        for (const Run& run : runs) {
            if (run.to - run.from <= bestLength) break;
            band.top = tops[run.height];
            std::vector<Place>& row = places[run.height];
            for (size_t k = run.from; k < run.to; ++k) DrivePresses(band, model, xs[k], form.leaned, row[k]);
            for (size_t i = run.from; i < run.to;) {
                if (!row[i].in) {
                    ++i;
                    continue;
                }
                size_t j = i;
                bool struck = true;
                std::vector<int> window = PressWindow(band);
                for (; j < run.to && row[j].in; ++j) {
                    struck = struck && row[j].struck;
                    std::vector<int> both;
                    for (int d : window)
                        if (std::find(row[j].crossing.begin(), row[j].crossing.end(), d) != row[j].crossing.end()) both.push_back(d);
                    window = both;
                }
                if (j - i > bestLength) {
                    bestLength = j - i;
                    std::string frames;
                    for (int d : window) frames += (frames.empty() ? "" : " ") + std::to_string(d);
                    // The band's last fields as the tests' rows give them: the turn, then the
                    // parts end to end, each only where it or one after it is not the default.
                    std::string tail;
                    if (!form.endToEnd.empty()) {
                        for (double dx : form.endToEnd) tail += (tail.empty() ? "" : ", ") + std::to_string((int)dx);
                        tail = ", {" + tail + "}";
                    }
                    if (form.turn || !tail.empty()) tail = ", " + std::to_string(form.turn) + tail;
                    char text[512];
                    snprintf(text, sizeof text,
                             "        {\"%s\", o::%s, %g, %g, Every24(%g, %g), %s, {%d}, %s, %d%s},  // %zu places; presses across: %s",
                             form.name, Value(b::object_get_name(Value((double)form.object.index))).Text(), form.halfHeight,
                             tops[run.height], xs[i], xs[j - 1], struck ? "true" : "false", model,
                             start.checkpoint ? "true" : "false", start.arrival, tail.c_str(), j - i, frames.c_str());
                    best = text;
                }
                i = j;
            }
        }
        char head[256];
        snprintf(head, sizeof head, "// %s, car model %d, start %s%s:", form.name, model, start.Name().c_str(),
                 form.leaned ? ", leaned back" : "");
        Print(job, std::string(head) + (bestLength >= 2 ? "\n" + best : " no band"));
    }

    // `late` >= 0 names the frame of the drive key in the row.
    void SearchGrid(int job, const Form& form, double x, double top, int late) {
        const Band band{form.name, form.object, form.halfHeight, top, {}, true, {0}, true, 0, form.turn, form.endToEnd};
        const std::vector<int> models = options.model >= 0 ? std::vector<int>{options.model} : std::vector<int>{0, 1, 8};
        std::string bits;
        int across = 0;
        for (bool checkpoint : {true, false})
            for (int arrival = 0; arrival < 4; ++arrival) {
                bits += bits.empty() ? "" : " ";
                for (int model : models) {
                    Band from = band;
                    from.fromCheckpoint = checkpoint, from.arrival = arrival;
                    int down = -1;
                    const bool crossed = DriveHeld(from, model, x, &down).Across();
                    bits += crossed ? '1' : '0';
                    across += crossed;
                }
            }
        char row[256];
        const std::string name = late >= 0 ? std::string(form.name) + ", late " + std::to_string(late) : form.name;
        snprintf(row, sizeof row, "%s\ttop %g x %g\t%s\t%d", name.c_str(), top, x, bits.c_str(), across);
        Print(job, row);
    }

    void SearchTogether(int job, const Form& form, double x, double top, int firstLate, int secondLate) {
        const Band band{form.name, form.object, form.halfHeight, top, {}, true, {0}, true, 0, form.turn, form.endToEnd};
        // One pad, the game's first device, for the second player of every race of this process.
        static int pad = -1;
        if (pad < 0) {
            pad = game.AttachController();
            ASSERT_GE(pad, 0) << "no pad for the second player";
            game.Step(2);
        }
        std::string out;
        for (int first : {0, 1, 8})
            for (int second : {0, 1, 8}) {
                const int models[2] = {first, second}, late[2] = {firstLate, secondLate};
                const auto runs = RaceTogether(models, late, [&] { Lay(band, x); }, pad, 0);
                if (HasFatalFailure()) return;
                char row[160];
                snprintf(row, sizeof row, "%s\ttop %g x %g\tlate %d %d\tmodels %d %d\t%d %d", form.name, top, x, firstLate,
                         secondLate, first, second, runs[0].Across() ? 1 : 0, runs[1].Across() ? 1 : 0);
                out += (out.empty() ? "" : "\n") + std::string(row);
            }
        Print(job, out);
    }

    void SearchGulf(int job, int model, bool checkpoint) {
        fromCheckpoint = checkpoint;
        throughFunnel = false;
        arrival = 0;
        constexpr int kFrames = 15 * 30;
        const Drive held = DriveCourse(model, GulfWay{}.KeysFor(0), kFrames);
        std::vector<std::pair<double, GulfWay>> reached;
        std::string finishing;
        for (const GulfWay& way : GulfWay::All(held.atRim)) {
            const Drive run = DriveCourse(model, way.KeysFor(held.atRim), kFrames);
            reached.push_back({run.reach, way});
            if (run.finished) finishing += " [" + way.Name() + "]";
        }
        std::stable_sort(reached.begin(), reached.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::string out = "// car model " + std::to_string(model) + (checkpoint ? " from the first checkpoint" : " from rest on the start") +
                          ": the furthest reach " + std::to_string((int)reached[0].first) + " (" + reached[0].second.Name() +
                          "), the held key's " + std::to_string((int)held.reach) + "; ways that finish:" +
                          (finishing.empty() ? " none" : finishing);
        static const char* kKinds[] = {"kHeld", "kJumpAt", "kEvery", "kHop", "kReverse", "kLean", "kDestruct", "kBounce"};
        for (size_t i = 0; i < 3 && i < reached.size(); ++i) {
            const GulfWay& w = reached[i].second;
            char row[256];
            snprintf(row, sizeof row, "    {%d, %s, {GulfWay::%s, %d, %d, %d}},  // %d: %s", model, checkpoint ? "true" : "false",
                     kKinds[w.kind], w.a, w.b, w.c, (int)reached[i].first, w.Name().c_str());
            out += "\n" + std::string(row);
        }
        Print(job, out);
    }
};

TEST_F(CourseSearch, Run) {
    raceStart = options.go;
    driveLate = options.late;
    int job = 0;
    auto mine = [&] { return job++ % options.shards == options.shard; };
    if (options.together) {
        const std::string name = options.part.empty() ? "ramp 6 x 2" : options.part;
        for (const Form& form : Forms()) {
            if (form.leaned || name != form.name) continue;
            for (int first = options.late; first <= options.lateTo; first += options.lateStep)
                for (int second = options.late; second <= options.lateTo; second += options.lateStep) {
                    if (!mine()) continue;
                    SearchTogether(job - 1, form, options.xFrom, options.topFrom, first, second);
                    if (HasFatalFailure()) return;
                }
            break;
        }
        return;
    }
    if (options.gulf)
        for (int model = 0; model < kModels; ++model)
            for (bool checkpoint : {false, true}) {
                if (!mine() || (options.model >= 0 && model != options.model)) continue;
                SearchGulf(job - 1, model, checkpoint);
                if (HasFatalFailure()) return;
            }
    if (options.grid)
        for (int late = options.late; late <= options.lateTo; ++late)
            for (const Form& form : Forms()) {
                if (form.leaned || (!options.part.empty() && options.part != form.name)) continue;
                for (double top = options.topFrom; top <= options.topTo; top += 24)
                    for (double x = options.xFrom; x <= options.xTo; x += 24) {
                        if (!mine()) continue;
                        driveLate = late;
                        SearchGrid(job - 1, form, x, top, options.lateTo > options.late ? late : -1);
                        if (HasFatalFailure()) return;
                    }
            }
    if (!options.bands) return;
    std::vector<Start> starts{{true, 0}};
    for (int arrival = 0; arrival < 4; ++arrival) starts.push_back({false, arrival});
    for (int arrival = 1; arrival < 4; ++arrival) starts.push_back({true, arrival});
    for (const Start& start : starts)
        for (int model = 0; model < kModels; ++model) {
            // From the other places the models that share model 1's hull come down as it does.
            if (!(start.checkpoint && start.arrival == 0) && model != 0 && model != 1 && model != 8) continue;
            for (const Form& form : Forms()) {
                if (!mine()) continue;
                if (options.model >= 0 && model != options.model) continue;
                if (!options.start.empty() && options.start != start.Name()) continue;
                if (!options.part.empty() && options.part != form.name) continue;
                SearchBand(job - 1, start, model, form);
                if (HasFatalFailure()) return;
            }
        }
}

// Runs this program `jobs` times side by side, each with --shard i/jobs, and prints their rows in
// the search's order; false when one of them failed.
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
            fprintf(stderr, "course_search: cannot start %s\n", command.c_str());
            return false;
        }
        pipes.push_back(pipe);
    }
    std::multimap<int, std::string> rows;
    bool ok = true;
    for (FILE* pipe : pipes) {
        char line[8192];
        while (fgets(line, sizeof line, pipe)) {
            char* tab = strchr(line, '\t');
            if (!tab || !isdigit((unsigned char)line[0])) continue;
            rows.emplace(atoi(line), tab + 1);
        }
        ok = pclose(pipe) == 0 && ok;
    }
    for (const auto& row : rows) fputs(row.second.c_str(), stdout);
    return ok;
}

}  // namespace
}  // namespace course_test

int main(int argc, char** argv) {
    using course_test::options;
    int jobs = 1;
    std::vector<char*> rest{argv[0]};
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        auto value = [&]() -> std::string {
            if (a + 1 >= argc) {
                fprintf(stderr, "course_search: %s needs a value\n", arg.c_str());
                exit(2);
            }
            return argv[++a];
        };
        if (arg == "--bands") options.bands = true;
        else if (arg == "--gulf") options.gulf = true;
        else if (arg == "--grid") options.grid = true;
        else if (arg == "--xs" || arg == "--tops") {
            const std::string s = value();
            double from = 0, to = 0;
            if (sscanf(s.c_str(), "%lf:%lf", &from, &to) != 2 || from > to) {
                fprintf(stderr, "course_search: %s wants A:B\n", arg.c_str());
                return 2;
            }
            (arg == "--xs" ? options.xFrom : options.topFrom) = from;
            (arg == "--xs" ? options.xTo : options.topTo) = to;
        }
        else if (arg == "--go") options.go = true;
        else if (arg == "--together") options.together = true;
        else if (arg == "--late") {
            const std::string s = value();
            options.go = options.lateGiven = true;
            if (sscanf(s.c_str(), "%d:%d", &options.late, &options.lateTo) != 2) options.lateTo = options.late = atoi(s.c_str());
            if (options.late < 0 || options.late > options.lateTo) {
                fprintf(stderr, "course_search: --late wants N or A:B\n");
                return 2;
            }
        }
        else if (arg == "--model") options.model = atoi(value().c_str());
        else if (arg == "--start") options.start = value();
        else if (arg == "--part") options.part = value();
        else if (arg == "--jobs") jobs = atoi(value().c_str());
        else if (arg == "--shard") {
            const std::string s = value();
            if (sscanf(s.c_str(), "%d/%d", &options.shard, &options.shards) != 2 || options.shards < 1 || options.shard < 0 ||
                options.shard >= options.shards) {
                fprintf(stderr, "course_search: --shard wants i/n\n");
                return 2;
            }
        } else rest.push_back(argv[a]);
    }
    if (!options.bands && !options.gulf && !options.grid && !options.together) {
        fprintf(stderr, "usage: %s --bands|--gulf|--grid|--together [--xs A:B] [--tops A:B] [--model M] [--start c1..c4|f1..f4] [--part NAME] [--go] [--late N|A:B] [--jobs N]\n", argv[0]);
        return 2;
    }
    if (options.together) {
        // The sloped mark, and every third frame up to a second, unless told otherwise.
        if (options.xFrom == 1656) options.xFrom = 1968;
        if (options.topFrom == course_test::kFloorTop + 48) options.topFrom = 1824;
        if (!options.lateGiven) options.late = 0, options.lateTo = 30, options.lateStep = 3;
    }
    if (jobs > 1 && options.shards == 1) return course_test::RunShards(argc, argv, jobs) ? 0 : 1;
    // Only the rows go to the standard output: the game's own lines go to the error stream.
    fflush(stdout);
    const int rows = dup(1);
    dup2(2, 1);
    course_test::rowsOut = fdopen(rows, "w");
    if (!course_test::rowsOut) return 1;
    int count = (int)rest.size();
    testing::InitGoogleTest(&count, rest.data());
    testing::GTEST_FLAG(filter) = "CourseSearch.Run";
    return RUN_ALL_TESTS();
}
