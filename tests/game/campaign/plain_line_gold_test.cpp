// The golds that open level 10 within a person's reach: on levels 2, 4 and 8 the line the level's
// hints point out, driven plainly with every key change from 0 to 9 frames after its place, earns
// gold. Level 2: a look at the start, then right to checkpoint 1 at the end wall and round with the
// reverse key, as its turn-around board and hint say, back to the finish. Level 4: the drive key held
// ("Keep moving forward"). Level 8: the three platforms the shop tutorial has bought laid across the
// gap, then the drive key held, taken at any frame of the prompt's first three seconds: the car,
// dropped onto the start as the build round ends, rocks there for the first one and a half, and
// where it is in its rocking when it sets off decides whether it stays on both wheels up to the
// body's top speed or tips onto its front wheel at the wheels' own, as a car set off from rest
// always does. The star is left where it stands. One case a level, so that the shards spread them.
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

struct PlainLine {
    int level;
    std::vector<Leg> legs;
    std::vector<Purchase> shop;
    std::vector<Placement> build;
    // Where the line's one key is the drive key held: that key taken at every frame from the
    // prompt's first up to this one, instead of late.
    int anyStartUpTo = 0;
};

void PrintTo(const PlainLine& p, std::ostream* os) { *os << "level " << p.level; }

const PlainLine kPlainLines[] = {
    {2, {{.dir = 0, .frames = 60}, {.dir = 1, .pastX = 3902}, {.dir = -1, .turn = true}}, {}, {}},
    {4, {{.dir = 1}}, {}, {}},
    {8, {{.dir = 1}}, {{0, 0}, {0, 1}, {0, 2}}, {{0, 2448, 1800}, {0, 2568, 1800}, {0, 2784, 1800}}, 90},
};

class PlainLineGold : public CampaignDrive, public ::testing::WithParamInterface<PlainLine> {};

TEST_P(PlainLineGold, EveryKeyUpToNineFramesLateEarnsGold) {
    const PlainLine& p = GetParam();
    struct Try {
        int start, late;
    };
    std::vector<Try> tries;
    for (int start = 0; start <= p.anyStartUpTo; ++start)
        for (int late = 0; late <= (p.anyStartUpTo > 0 ? 0 : 9); ++late) tries.push_back({start, late});
    for (const Try& t : tries) {
        SCOPED_TRACE(p.anyStartUpTo > 0 ? "the drive key taken " + std::to_string(t.start) + " frames after the prompt"
                                        : "every key change " + std::to_string(t.late) + " frames late");
        WalkIn(p.level, 7);
        if (IsSkipped() || HasFatalFailure()) return;
        if (!p.build.empty()) {
            ToTheBuildRound();
            if (HasFatalFailure()) return;
            Build(p.build, false, p.shop);
            if (HasFatalFailure()) return;
        }
        std::vector<Leg> legs = p.legs;
        if (t.start > 0) legs.insert(legs.begin(), Leg{.dir = 0, .frames = t.start});
        CampaignRun run = Race(&legs, 60, t.late);
        ASSERT_TRUE(run.finished) << "after " << run.frames << " frames the car is at " << run.x << ", " << run.y
                                  << run.trail;
        EXPECT_EQ(run.stars, 0) << "the star left where it stands";
        ASSERT_TRUE(StepUntil([&] { return Count(o::obj_game_summary_sp) == 1; }, 10)) << "the result page";
        {
            Frame frame("test", nullptr, nullptr);
            Value page = b::instance_find(o::obj_game_summary_sp, 0);
            const double time = Value(at(page)[v::fintime]).Real();
            const double gold = Value(at(page)[v::goldtime][p.level - 1]).Real();
            EXPECT_LE(time, gold) << "gold";
            EXPECT_EQ(at(page)[v::gold], Value(1)) << "the gold medal given, at " << time;
        }
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlainLineGold, ::testing::ValuesIn(kPlainLines),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
}  // namespace campaign_test
