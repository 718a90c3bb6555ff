// Races left running: the campaign's first level with the car left standing for three minutes of
// game time, a party race on the first course as long, the campaign's level raced ten times in
// one process, and the party race restarted ten times after its first. The work a frame does stays
// what it was in the first minute, or the first race: the events it runs, the blocks and bytes it
// asks of the allocator, the physics world's contact pairs, the instances it steps, and what it
// hands the graphics device (draw calls, vertices, the area its triangles cover, target clears);
// the game's structures and the heap hold at the end what they held after the first minute or
// race; the frame counter reads the frames each second of the game's clock ran; and the races
// after the first keep the process's resident memory where the first left it. All of it is
// counted, which a busy machine cannot change: the frames' times are measured by
// bench/bench_ten_races.cpp.
#include <malloc.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "campaign_drive.h"
#include "core/memory.h"
#include "core/run.h"
#include "data/ds_grid.h"
#include "data/ds_list.h"
#include "data/ds_map.h"
#include "data/ds_table.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"
#include "objectmodel/gc.h"
#include "physics/physics.h"

namespace campaign_test {
namespace {

constexpr int kFrameRate = 30;
constexpr int kCourseRoom = 9;   // the first party course
constexpr double kFlat = 1.1;

// The work of a stretch of play, summed over its frames: what every frame did, what the frames
// sampled of it handed the device, and the most heap the stretch held after any of them.
struct Work {
    int frames = 0;
    int64_t events = 0, blocks = 0, bytes = 0, contacts = 0, instances = 0;
    int sampled = 0;
    int64_t draws = 0, vertices = 0, clears = 0;
    double area = 0;   // of the triangles, in the units their positions are given in
    int64_t heapHigh = 0;
};

// The contact pairs of the room's physics world (pairs of fixtures whose boxes overlap), 0 where
// the room has none.
int64_t Contacts() {
    CPhysicsWorld* world = Physics_CurrentWorld();
    return world && world->world ? world->world->GetContactCount() : 0;
}

// Frames stepped one at a time, each one's work counted: the events it ran, the blocks and bytes
// the game thread asked for, and the contact pairs and instances it left.
void StepCounted(GameHarness& game, int frames, Work& into) {
    for (int k = 0; k < frames; ++k) {
        const int64_t events = Event_RunCount(), blocks = MemoryManager_ThreadBlocksAsked(),
                      bytes = MemoryManager_ThreadBytesAsked();
        game.Step(1);
        into.frames += 1;
        into.events += Event_RunCount() - events;
        into.blocks += MemoryManager_ThreadBlocksAsked() - blocks;
        into.bytes += MemoryManager_ThreadBytesAsked() - bytes;
        into.contacts += Contacts();
        into.instances += Command_InstanceNumber(-3);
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

// The bytes the heap has handed out and not had back (its arenas' and its own mappings'), once the
// collector's thread has freed what it was given.
int64_t HeapBytes() {
    GC_WaitForWorker();
    const struct mallinfo2 m = mallinfo2();
    return (int64_t)(m.uordblks + m.hblkhd);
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

// One game frame stepped and counted with the recording device taking note of it, and the heap it
// left.
void SampleFrame(GameHarness& game, Work& into) {
    RecordingDevice* device = RecordingDevice_Get();
    if (!device) return StepCounted(game, 1, into);
    GR_Batch_Flush();
    device->SetRecording(true);
    device->ClearRecords();
    StepCounted(game, 1, into);
    into.sampled += 1;
    into.draws += (int64_t)device->draws.size();
    into.clears += (int64_t)device->clears.size();
    for (const RecordedDraw& d : device->draws) {
        into.vertices += d.vertexCount;
        into.area += TriangleArea(*device, d);
    }
    device->SetRecording(false);
    device->ClearRecords();
    into.heapHigh = std::max(into.heapHigh, HeapBytes());
}

// The later stretch's work a frame within kFlat of the earlier's, both ways: more is the fault
// looked for (a list every frame walks that grows, instances that pile up, an allocation a frame
// more), less would mean the stretch ran something else.
void ExpectFlat(const Work& first, const Work& later, const std::string& what) {
    ASSERT_GT(first.frames, 0);
    ASSERT_GT(later.frames, 0);
    ASSERT_GT(first.sampled, 0);
    ASSERT_EQ(later.sampled, first.sampled);
    struct Figure {
        const char* name;
        double a, b;
    };
    auto each = [](const Work& w, int64_t n) { return (double)n / w.frames; };
    auto sampled = [](const Work& w, double n) { return n / w.sampled; };
    const Figure figures[] = {
        {"events run", each(first, first.events), each(later, later.events)},
        {"blocks allocated", each(first, first.blocks), each(later, later.blocks)},
        {"bytes allocated", each(first, first.bytes), each(later, later.bytes)},
        {"contact pairs", each(first, first.contacts), each(later, later.contacts)},
        {"instances", each(first, first.instances), each(later, later.instances)},
        {"draw calls", sampled(first, (double)first.draws), sampled(later, (double)later.draws)},
        {"vertices", sampled(first, (double)first.vertices), sampled(later, (double)later.vertices)},
        {"area covered", sampled(first, first.area), sampled(later, later.area)},
        {"clears", sampled(first, (double)first.clears), sampled(later, (double)later.clears)},
    };
    for (const Figure& f : figures) {
        EXPECT_GT(f.a, 0) << what << ": " << f.name;
        EXPECT_LE(f.b, f.a * kFlat) << what << ": " << f.name << " a frame, " << f.a << " then " << f.b;
        EXPECT_GE(f.b * kFlat, f.a) << what << ": " << f.name << " a frame, " << f.a << " then " << f.b;
    }
}

// What the process holds of the game's structures: the live lists, maps and grids and the entries
// in them (a list's values, a map's keys, a grid's cells), the instances, the surfaces, the texture
// slots in use, the sound emitters and the paths. The game's trace list, which keeps its 30 newest
// lines and takes one at each party race's start, is left out of the entries.
struct Held {
    int lists = 0, maps = 0, grids = 0, instances = 0, surfaces = 0, textures = 0, emitters = 0, paths = 0;
    int64_t entries = 0;
    static Held Now() {
        Held h;
        int traceList = -1;
        {
            Frame frame("test", nullptr, nullptr);
            const Value trace = global[g::g_trace];   // a checked list's handle: [tag, list, trace]
            if (is_array(trace) && trace.Length() > 1) traceList = Value(trace.Peek(1)).Int();
        }
        auto live = [&](const auto& table, int& n, auto&& size) {
            for (int i = 0; i < table.count; ++i)
                if (table.slots[i]) {
                    ++n;
                    if (&table != (const void*)&g_DsLists || i != traceList) h.entries += size(*table.slots[i]);
                }
        };
        live(g_DsLists, h.lists, [](const CDS_List& l) { return (int64_t)l.Size(); });
        live(g_DsMaps, h.maps, [](const CDS_Map& m) { return (int64_t)m.Size(); });
        live(g_DsGrids, h.grids, [](const CDS_Grid& g) { return (int64_t)g.Width() * g.Height(); });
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
        return "lists " + std::to_string(lists) + ", maps " + std::to_string(maps) + ", grids " +
               std::to_string(grids) + " (" + std::to_string(entries) + " entries), instances " +
               std::to_string(instances) + ", surfaces " + std::to_string(surfaces) + ", textures " +
               std::to_string(textures) + ", emitters " + std::to_string(emitters) + ", paths " + std::to_string(paths);
    }
    bool operator==(const Held&) const = default;
    friend void PrintTo(const Held& h, std::ostream* os) { *os << h.Text(); }
};

// The heap a later stretch held at its most against an earlier's: what the game writes and lets
// go in rounds (the trace texts, a buffer started again at 64 kB, the particles) comes and goes
// within seconds, so each stretch of a minute, or a race, reaches the same height; a block a frame
// never given back, 32 bytes of heap or more, raises it by 57 kB a minute.
constexpr int64_t kHeapSlack = 16 * 1024;
void ExpectHeapFlat(const Work& earlier, const Work& later, const std::string& what) {
    ASSERT_GT(earlier.heapHigh, 0);
    EXPECT_LE(later.heapHigh - earlier.heapHigh, kHeapSlack)
        << what << ": the most heap held, " << earlier.heapHigh << " then " << later.heapHigh << " bytes";
}

class LongRuns : public CampaignDrive {
protected:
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

    // `minutes` of game time, a second at a time, every frame counted and each second's last frame
    // sampled; the frame counter, read at each second's end, holds the frames of the second before.
    // Gives each minute's work and the game's structures at each minute's end.
    struct Minute {
        Work work;
        Held held;
    };
    std::vector<Minute> Minutes(int minutes, const std::function<void()>& eachSecond) {
        std::vector<Minute> out((size_t)minutes);
        for (int second = 0; second < 60 * minutes; ++second) {
            Minute& minute = out[(size_t)second / 60];
            if (eachSecond) eachSecond();
            StepCounted(game, kFrameRate - 1, minute.work);
            SampleFrame(game, minute.work);
            EXPECT_EQ(g_FPS, kFrameRate) << "second " << second;
            if (HasFailure()) break;
            if (second % 60 == 59) minute.held = Held::Now();
        }
        return out;
    }
    // The third minute does the first's work a frame and ends holding the structures the first
    // ended with; the heap it holds is the second's (the first fills what a race fills once: glyph
    // pages, the sounds' buffers, the tables a first use makes).
    void ExpectTheThirdAsTheFirst(const std::vector<Minute>& minutes) {
        ASSERT_EQ(minutes.size(), 3u);
        ExpectFlat(minutes[0].work, minutes[2].work, "the third minute against the first");
        EXPECT_EQ(minutes[2].held, minutes[0].held) << "the third minute's end holds " << minutes[2].held.Text()
                                                    << "; the first's held " << minutes[0].held.Text();
        ExpectHeapFlat(minutes[1].work, minutes[2].work, "the third minute against the second");
    }
};

TEST_F(LongRuns, ACampaignRaceLeftStandingForThreeMinutesWorksAsInItsFirst) {
    WalkIn(1, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    game.Step(30);
    Tap(kEnter);
    ASSERT_TRUE(StepUntil([&] { return RaceClockRuns(); }, 200)) << "the race's clock starts";
    const double startX = CarVar(v::x);
    std::vector<Minute> minutes = Minutes(3, [&] { KeepTheTurnGoing(); });
    ASSERT_TRUE(RaceClockRuns()) << "still racing";
    EXPECT_NEAR(CarVar(v::x), startX, 48) << "the car stood";
    EXPECT_NEAR(Value(Control(v::mins)).Real(), 3, 0.01) << "three minutes on the race clock";
    ExpectTheThirdAsTheFirst(minutes);
}

TEST_F(LongRuns, APartyRaceLeftStandingForThreeMinutesWorksAsInItsFirst) {
    Boot(11);
    if (IsSkipped() || HasFatalFailure()) return;
    ToThePartyCourse();
    ToTheRace(true);
    if (HasFatalFailure()) return;
    std::vector<Minute> minutes = Minutes(3, [&] { KeepTheTurnGoing(); });
    ASSERT_TRUE(PartyRacing()) << "still racing";
    EXPECT_NEAR(Value(Control(v::mins)).Real(), 3, 0.01) << "three minutes on the race clock";
    ExpectTheThirdAsTheFirst(minutes);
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
// each race's frames, counted from its clock's start to its end, do the first race's work a frame,
// its frames sampled at the same moments of its clock hand the device what the first race's did,
// and each race ends holding the structures and the heap the second did (the first race's end
// makes what every later one finds made: the result page's texts, the retry's pages).
TEST_F(LongRuns, TenRacesInOneProcessWorkAsTheFirst) {
    WalkIn(1, 7);
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<Work> races;
    std::vector<Held> ends;
    for (int race = 0; race < 10; ++race) {
        game.Step(30);
        Tap(kEnter);
        ASSERT_TRUE(StepUntil([&] { return RaceClockRuns(); }, 200)) << "race " << race + 1 << " starts";
        Work work;
        for (int second = 0; second < 15; ++second) {
            StepCounted(game, kFrameRate - 1, work);
            SampleFrame(game, work);
            EXPECT_EQ(g_FPS, kFrameRate) << "race " << race + 1 << ", second " << second;
        }
        for (int k = 1; k <= 100 * kFrameRate && RaceClockRuns(); ++k) {
            StepCounted(game, 1, work);
            if (k % kFrameRate == 0) work.heapHigh = std::max(work.heapHigh, HeapBytes());
        }
        races.push_back(work);
        ASSERT_FALSE(RaceClockRuns()) << "race " << race + 1 << "'s clock runs out";
        ASSERT_TRUE(StepUntil([&] { return Value(Control(v::race)) == Value(1) && !RaceClockRuns(); }, 10 * kFrameRate))
            << "the level waits for its next try";
        ends.push_back(Held::Now());
        if (HasFailure()) return;
    }
    for (int race = 1; race < 10; ++race) {
        ExpectFlat(races[0], races[race], "race " + std::to_string(race + 1));
        EXPECT_EQ(races[race].frames, races[0].frames) << "race " << race + 1 << "'s frames";
    }
    for (int race = 2; race < 10; ++race) {
        EXPECT_EQ(ends[race], ends[1]) << "race " << race + 1 << "'s end holds " << ends[race].Text()
                                       << "; the second's held " << ends[1].Text();
        ExpectHeapFlat(races[1], races[race], "race " + std::to_string(race + 1) + " against the second");
    }
}

}  // namespace
}  // namespace campaign_test
