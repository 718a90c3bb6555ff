// Races left running: the campaign's first level with the car left standing for three minutes of
// game time, a party race on the first course as long, the campaign's level raced ten times in
// one process, and the party race restarted ten times after its first. What a frame hands the
// graphics device (draw calls, vertices, the area its triangles cover, target clears) and the game
// thread's processor time a frame stay as they were in the first minute, or the first race, the
// frame counter reads the frames each second of the game's clock ran, and the races after the
// first keep the process's resident memory where the first left it.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "campaign_drive.h"
#include "core/run.h"
#include "data/ds_table.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"

namespace campaign_test {
namespace {

constexpr int kFrameRate = 30;
constexpr int kCourseRoom = 9;   // the first party course
constexpr double kFlat = 1.1;

// The processor time the calling thread, which runs the game's frames, has used, in ms.
double ThreadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What the frames sampled of a stretch of play handed the device, summed, and the game thread's
// processor time of each of the stretch's other frames, in order.
struct DrawWork {
    int frames = 0;
    int64_t draws = 0, vertices = 0, clears = 0;
    double area = 0;   // of the triangles, in the units their positions are given in
    std::vector<double> frameMs;
    void Add(const DrawWork& o) {
        frames += o.frames;
        draws += o.draws;
        vertices += o.vertices;
        clears += o.clears;
        area += o.area;
        frameMs.insert(frameMs.end(), o.frameMs.begin(), o.frameMs.end());
    }
    // The stretch's time a frame: the least of the medians of its runs of `window` frames. Other
    // work on the machine only ever adds to a frame's time and comes in bursts, so a busy moment
    // raises a run or two; a frame that costs more through the game's own doing raises them all.
    double FrameMs(size_t window) const {
        double least = 0;
        for (size_t at = 0; at + window <= frameMs.size(); at += window) {
            std::vector<double> run(frameMs.begin() + (ptrdiff_t)at, frameMs.begin() + (ptrdiff_t)(at + window));
            std::nth_element(run.begin(), run.begin() + (ptrdiff_t)window / 2, run.end());
            const double median = run[window / 2];
            if (at == 0 || median < least) least = median;
        }
        return least;
    }
};

// Frames stepped one at a time, each one's processor time taken.
void StepTimed(GameHarness& game, int frames, DrawWork& into) {
    for (int k = 0; k < frames; ++k) {
        const double before = ThreadMs();
        game.Step(1);
        into.frameMs.push_back(ThreadMs() - before);
    }
}

// A line of the process's status in kB ("VmRSS:" the resident size, "RssAnon:" its part that no
// file backs).
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(n));
    return -1;
}

// The area the triangles of a recorded draw of a built-in vertex format cover.
double TriangleArea(const RecordingDevice& device, const RecordedDraw& d) {
    if (d.program != 0 || d.topology != 4 || d.vertexBytesLength < (uint64_t)d.vertexCount * d.stride) return 0;
    const size_t position = d.stride == sizeof(VertexTextured) ? offsetof(VertexTextured, x) : 0;
    const uint8_t* v = device.DrawVertices(d);
    double area = 0;
    for (uint32_t t = 0; t + 2 < d.vertexCount; t += 3) {
        float p[3][2];
        for (int k = 0; k < 3; ++k) memcpy(p[k], v + (size_t)(t + k) * d.stride + position, sizeof p[k]);
        area += std::fabs((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1])) / 2;
    }
    return area;
}

// One game frame stepped with the recording device taking note of it.
DrawWork SampleFrame(GameHarness& game) {
    RecordingDevice* device = RecordingDevice_Get();
    DrawWork w;
    if (!device) return w;
    GR_Batch_Flush();
    device->SetRecording(true);
    device->ClearRecords();
    game.Step(1);
    w.frames = 1;
    w.draws = (int64_t)device->draws.size();
    w.clears = (int64_t)device->clears.size();
    for (const RecordedDraw& d : device->draws) {
        w.vertices += d.vertexCount;
        w.area += TriangleArea(*device, d);
    }
    device->SetRecording(false);
    device->ClearRecords();
    return w;
}

// The later stretch within kFlat of the earlier, both ways: more work a frame is the fault looked
// for, less would mean the stretch drew something else.
void ExpectFlat(const DrawWork& first, const DrawWork& later, const std::string& what) {
    ASSERT_GT(first.frames, 0);
    ASSERT_EQ(later.frames, first.frames);
    auto near = [&](double a, double b, const char* name) {
        EXPECT_GT(a, 0) << what << ": " << name;
        EXPECT_LE(b, a * kFlat) << what << ": " << name << " " << a << " then " << b;
        EXPECT_GE(b * kFlat, a) << what << ": " << name << " " << a << " then " << b;
    };
    near((double)first.draws, (double)later.draws, "draw calls");
    near((double)first.vertices, (double)later.vertices, "vertices");
    near(first.area, later.area, "area covered");
    near((double)first.clears, (double)later.clears, "clears");
}

// The later stretch's time a frame (over runs of `window` frames) at most kFlat of the earlier's:
// a later stretch that costs less is no fault, and one slowed by the machine's other work would be
// a false one.
void ExpectTimeFlat(const DrawWork& first, const DrawWork& later, const std::string& what, size_t window) {
    ASSERT_GE(first.frameMs.size(), window);
    ASSERT_EQ(later.frameMs.size(), first.frameMs.size());
    const double before = first.FrameMs(window), after = later.FrameMs(window);
    std::string key = "frame_ms " + what;
    std::replace(key.begin(), key.end(), ' ', '_');
    ::testing::Test::RecordProperty(key, std::to_string(before) + " then " + std::to_string(after));
    EXPECT_GT(before, 0) << what << ": time a frame";
    EXPECT_LE(after, before * kFlat) << what << ": the game thread's ms a frame " << before << " then " << after;
}

// What the process holds of the game's structures: the live lists, maps and grids, the instances,
// the surfaces, the texture slots in use, the sound emitters and the paths.
struct Held {
    int lists = 0, maps = 0, grids = 0, instances = 0, surfaces = 0, textures = 0, emitters = 0, paths = 0;
    static Held Now() {
        auto live = [](const auto& table) {
            int n = 0;
            for (int i = 0; i < table.count; ++i) n += table.slots[i] != nullptr;
            return n;
        };
        Held h;
        h.lists = live(g_DsLists);
        h.maps = live(g_DsMaps);
        h.grids = live(g_DsGrids);
        h.instances = Command_InstanceNumber(-3);
        h.surfaces = Surface_Count();
        for (int id = 0; id < TextureTable_Count(); ++id) h.textures += GR_Texture_Exists(id);
        Frame frame("test", nullptr, nullptr);
        for (int id = 0; id < 4096; ++id) {
            h.emitters += b::audio_emitter_exists(id) == Value(1);
            h.paths += b::path_exists(id) == Value(1);
        }
        return h;
    }
    std::string Text() const {
        return "lists " + std::to_string(lists) + ", maps " + std::to_string(maps) + ", grids " + std::to_string(grids) +
               ", instances " + std::to_string(instances) + ", surfaces " + std::to_string(surfaces) + ", textures " +
               std::to_string(textures) + ", emitters " + std::to_string(emitters) + ", paths " + std::to_string(paths);
    }
    bool operator==(const Held&) const = default;
    friend void PrintTo(const Held& h, std::ostream* os) { *os << h.Text(); }
};

class LongRuns : public CampaignDrive {
protected:
    // Runs of ten seconds of a minute's timed frames, of five of a race's.
    static constexpr size_t kMinuteWindow = 10 * (kFrameRate - 1), kRaceWindow = 5 * (kFrameRate - 1);

    // The race's turn clock held where it cannot run out, as a race of that length would stand.
    void KeepTheTurnGoing() {
        Frame frame("test", nullptr, nullptr);
        if (b::instance_exists(o::obj_control) == Value(1)) o::obj_control[v::turntime] = 600;
    }
    bool RaceClockRuns() const { return Value(Global(g::timing)) == Value(1); }

    // A party game of one keyboard player on the first course, its longest race.
    void ToThePartyCourse() {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::gamemode] = "alltogether";
            global[g::tankgame] = 0;
            global[g::racetime] = 120;   // the longest the rules offer
            global[g::gameroom] = kCourseRoom;
            global[g::playercount] = 1;
            global[g::playerpad][0] = kKeyboard;
            global[g::playeruid][0] = global[g::g_rpc_net_local_uid];
            global[g::player][0] = -4;
            global[g::room] = kCourseRoom;
        }
        ASSERT_TRUE(game.StepToRoom(kCourseRoom, 10)) << "the first course";
    }
    bool PartyRacing() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) && o::obj_control[v::race] == 1 &&
               global[g::pause] == 0 && b::instance_exists(global[g::player][0]) && global[g::racestart][0] == 0;
    }
    // The frames until the party race is past its count-down; with `skipIntro` the level's intro
    // goes with the jump key, as a player sends it away.
    void ToTheRace(bool skipIntro) {
        for (int k = 0; k < 900 && !PartyRacing(); ++k) {
            if (skipIntro && Value(Control(v::levelintro)) == Value(1)) game.KeyTap(32);
            game.Step(1);
        }
        ASSERT_TRUE(PartyRacing()) << "the race got past its count-down: race " << Control(v::race).Real()
                                   << " pause " << Global(g::pause).Real() << " intro "
                                   << Control(v::levelintro).Real() << " start "
                                   << Value(Global(g::racestart)[0]).Real() << " room " << Global(g::room).Real();
    }
    // `seconds` of the race with its turn clock held.
    void Stand(int seconds) {
        for (int second = 0; second < seconds; ++second) {
            KeepTheTurnGoing();
            game.Step(kFrameRate);
        }
        ASSERT_TRUE(PartyRacing()) << "still racing";
    }

    // `minutes` of game time, a second at a time, each second's last frame sampled and the others
    // timed; the frame counter, read at each second's end, holds the frames of the second before.
    // Gives each minute's work.
    std::vector<DrawWork> Minutes(int minutes, const std::function<void()>& eachSecond) {
        std::vector<DrawWork> out((size_t)minutes);
        for (int second = 0; second < 60 * minutes; ++second) {
            if (eachSecond) eachSecond();
            StepTimed(game, kFrameRate - 1, out[(size_t)second / 60]);
            out[(size_t)second / 60].Add(SampleFrame(game));
            EXPECT_EQ(g_FPS, kFrameRate) << "second " << second;
            if (HasFailure()) break;
        }
        return out;
    }
};

TEST_F(LongRuns, ACampaignRaceLeftStandingForThreeMinutesDrawsAsInItsFirst) {
    WalkIn(1, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    game.Step(30);
    Tap(kEnter);
    ASSERT_TRUE(StepUntil([&] { return RaceClockRuns(); }, 200)) << "the race's clock starts";
    const double startX = CarVar(v::x);
    std::vector<DrawWork> minutes = Minutes(3, [&] { KeepTheTurnGoing(); });
    ASSERT_TRUE(RaceClockRuns()) << "still racing";
    EXPECT_NEAR(CarVar(v::x), startX, 48) << "the car stood";
    EXPECT_NEAR(Value(Control(v::mins)).Real(), 3, 0.01) << "three minutes on the race clock";
    ExpectFlat(minutes[0], minutes[2], "the third minute against the first");
    ExpectTimeFlat(minutes[0], minutes[2], "the third minute against the first", kMinuteWindow);
}

TEST_F(LongRuns, APartyRaceLeftStandingForThreeMinutesDrawsAsInItsFirst) {
    Boot(11);
    if (IsSkipped() || HasFatalFailure()) return;
    ToThePartyCourse();
    ToTheRace(true);
    if (HasFatalFailure()) return;
    std::vector<DrawWork> minutes = Minutes(3, [&] { KeepTheTurnGoing(); });
    ASSERT_TRUE(PartyRacing()) << "still racing";
    EXPECT_NEAR(Value(Control(v::mins)).Real(), 3, 0.01) << "three minutes on the race clock";
    ExpectFlat(minutes[0], minutes[2], "the third minute against the first");
    ExpectTimeFlat(minutes[0], minutes[2], "the third minute against the first", kMinuteWindow);
}

// The party race of the first course left standing for three minutes, then restarted ten times as
// the game summary's "retry level" restarts it, each race left standing for a minute: the ten
// races after the first add at most 1 MB to the process's resident memory. Each level intro is
// let run, as a player who waits for the count-down sees it: the intro writes the level's name in
// the three phases of its animated font, whose glyph pages fill once every phase has shown. The
// last race holds as many of the game's structures as the first.
TEST_F(LongRuns, TenPartyRacesAfterTheFirstKeepTheirMemory) {
    Boot(11);
    if (IsSkipped() || HasFatalFailure()) return;
    game.Step(60);
    ToThePartyCourse();
    ToTheRace(false);
    if (HasFatalFailure()) return;
    Stand(180);
    if (HasFatalFailure()) return;
    const Held first = Held::Now();
    std::vector<long> rss{StatusKb("VmRSS:")}, anon{StatusKb("RssAnon:")};
    ASSERT_GT(rss[0], 0);
    for (int race = 2; race <= 11; ++race) {
        {
            Frame frame("test", nullptr, nullptr);
            TSL_WITH(o::obj_control) { s::scr_restart_level(); }
        }
        ToTheRace(false);
        if (HasFatalFailure()) return;
        Stand(60);
        if (HasFatalFailure()) return;
        rss.push_back(StatusKb("VmRSS:"));
        anon.push_back(StatusKb("RssAnon:"));
    }
    std::string figures;
    for (size_t k = 0; k < rss.size(); ++k)
        figures += " " + std::to_string(rss[k]) + " (" + std::to_string(anon[k]) + ")";
    RecordProperty("resident_kb_after_each_race", figures);
    const Held last = Held::Now();
    EXPECT_EQ(last, first) << "the eleventh race holds " << last.Text() << "; the first held " << first.Text();
    EXPECT_LE(rss.back() - rss.front(), 1024) << "kB resident after each race (of it not backed by a file):" << figures;
}

// The level retried ten times in one process, as a player who lets the clock run out retries it:
// each race's frames, sampled at the same moments of its clock, hand the device what the first
// race's did, and the tenth race's frames take the game thread the time the first's did.
TEST_F(LongRuns, TenRacesInOneProcessDrawAsTheFirst) {
    WalkIn(1, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<DrawWork> races;
    for (int race = 0; race < 10; ++race) {
        game.Step(30);
        Tap(kEnter);
        ASSERT_TRUE(StepUntil([&] { return RaceClockRuns(); }, 200)) << "race " << race + 1 << " starts";
        DrawWork work;
        for (int second = 0; second < 15; ++second) {
            StepTimed(game, kFrameRate - 1, work);
            work.Add(SampleFrame(game));
            EXPECT_EQ(g_FPS, kFrameRate) << "race " << race + 1 << ", second " << second;
        }
        // The rest of the race is timed too: the more of its frames, the less a busy moment of the
        // machine weighs.
        for (int k = 0; k < 100 * kFrameRate && RaceClockRuns(); ++k) StepTimed(game, 1, work);
        races.push_back(work);
        ASSERT_FALSE(RaceClockRuns()) << "race " << race + 1 << "'s clock runs out";
        ASSERT_TRUE(StepUntil([&] { return Value(Control(v::race)) == Value(1) && !RaceClockRuns(); }, 10 * kFrameRate))
            << "the level waits for its next try";
        if (HasFailure()) return;
    }
    for (int race = 1; race < 10; ++race) ExpectFlat(races[0], races[race], "race " + std::to_string(race + 1));
    ExpectTimeFlat(races[0], races[9], "race 10 against the first", kRaceWindow);
}

}  // namespace
}  // namespace campaign_test
