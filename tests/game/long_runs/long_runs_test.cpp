// Races left running: the campaign's first level with the car left standing for three minutes of
// game time, a party race on the first course as long, and the campaign's level raced ten times in
// one process. What a frame hands the graphics device (draw calls, vertices, the area its triangles
// cover, target clears) stays as it was in the first minute, or the first race, and the frame
// counter reads the frames each second of the game's clock ran.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "campaign_drive.h"
#include "core/run.h"
#include "graphics/batch.h"
#include "graphics/null/recording_device.h"

namespace campaign_test {
namespace {

constexpr int kFrameRate = 30;
constexpr int kCourseRoom = 9;   // the first party course
constexpr double kFlat = 1.1;

// What the frames sampled of a stretch of play handed the device, summed.
struct DrawWork {
    int frames = 0;
    int64_t draws = 0, vertices = 0, clears = 0;
    double area = 0;   // of the triangles, in the units their positions are given in
    void Add(const DrawWork& o) {
        frames += o.frames;
        draws += o.draws;
        vertices += o.vertices;
        clears += o.clears;
        area += o.area;
    }
};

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

class LongRuns : public CampaignDrive {
protected:
    // The race's turn clock held where it cannot run out, as a race of that length would stand.
    void KeepTheTurnGoing() {
        Frame frame("test", nullptr, nullptr);
        if (b::instance_exists(o::obj_control) == Value(1)) o::obj_control[v::turntime] = 600;
    }
    bool RaceClockRuns() const { return Value(Global(g::timing)) == Value(1); }

    // `minutes` of game time, a second at a time, each second's last frame sampled; the frame
    // counter, read at each second's end, holds the frames of the second before. Gives each
    // minute's work.
    std::vector<DrawWork> Minutes(int minutes, const std::function<void()>& eachSecond) {
        std::vector<DrawWork> out((size_t)minutes);
        for (int second = 0; second < 60 * minutes; ++second) {
            if (eachSecond) eachSecond();
            game.Step(kFrameRate - 1);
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
}

TEST_F(LongRuns, APartyRaceLeftStandingForThreeMinutesDrawsAsInItsFirst) {
    Boot(11);
    if (IsSkipped() || HasFatalFailure()) return;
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
    auto racing = [&] {
        Frame frame("test", nullptr, nullptr);
        return o::obj_control[v::race] == 1 && global[g::pause] == 0 && b::instance_exists(global[g::player][0]) &&
               global[g::racestart][0] == 0;
    };
    for (int k = 0; k < 600 && !racing(); ++k) {
        // The level's intro goes with the jump key, as a player sends it away.
        if (Value(Control(v::levelintro)) == Value(1)) game.KeyTap(32);
        game.Step(1);
    }
    ASSERT_TRUE(racing()) << "the race got past its count-down: race " << Control(v::race).Real() << " pause "
                          << Global(g::pause).Real() << " intro " << Control(v::levelintro).Real() << " start "
                          << Value(Global(g::racestart)[0]).Real() << " room " << Global(g::room).Real();
    std::vector<DrawWork> minutes = Minutes(3, [&] { KeepTheTurnGoing(); });
    ASSERT_TRUE(racing()) << "still racing";
    EXPECT_NEAR(Value(Control(v::mins)).Real(), 3, 0.01) << "three minutes on the race clock";
    ExpectFlat(minutes[0], minutes[2], "the third minute against the first");
}

// The level retried ten times in one process, as a player who lets the clock run out retries it:
// each race's frames, sampled at the same moments of its clock, hand the device what the first
// race's did.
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
            game.Step(kFrameRate - 1);
            work.Add(SampleFrame(game));
            EXPECT_EQ(g_FPS, kFrameRate) << "race " << race + 1 << ", second " << second;
        }
        races.push_back(work);
        ASSERT_TRUE(StepUntil([&] { return !RaceClockRuns(); }, 100 * kFrameRate))
            << "race " << race + 1 << "'s clock runs out";
        ASSERT_TRUE(StepUntil([&] { return Value(Control(v::race)) == Value(1) && !RaceClockRuns(); }, 10 * kFrameRate))
            << "the level waits for its next try";
        if (HasFailure()) return;
    }
    for (int race = 1; race < 10; ++race) ExpectFlat(races[0], races[race], "race " + std::to_string(race + 1));
}

}  // namespace
}  // namespace campaign_test
