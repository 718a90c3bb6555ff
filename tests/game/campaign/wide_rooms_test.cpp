// The campaign's rooms wider than a texture may be (levels 15 and 43, over 19,000 pixels): entered
// on the real OpenGL device and built on, they ask for no texture past its largest side, and the
// build grid, drawn in pieces no wider than that, still covers the whole room.
#include <algorithm>

#include "campaign_drive.h"
#include "harness/call_recorder.h"
#include "harness/console_capture.h"

namespace campaign_test {
namespace {

class WideRooms : public CampaignDrive {};

TEST_F(WideRooms, EnteredAndBuiltOnWithoutATextureTooLarge) {
    for (int level : {15, 43}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::string console = harness::CaptureConsole([&] {
            WalkIn(level, 7, true);
            if (IsSkipped() || HasFatalFailure()) return;
            ToTheBuildRound();
            game.Step(30);
        });
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_EQ(harness::CountOf(console, "Attempting to create a texture"), 0) << console.substr(0, 2000);
        // The grid's pieces side by side from the room's left edge past its right one.
        double roomWidth, pieceWidth;
        Value grid;
        {
            Frame frame("test", nullptr, nullptr);
            roomWidth = Value(global[g::room_width]).Real();
            grid = o::obj_grid_control[v::gridsurf];
            pieceWidth = Value(b::surface_get_width(grid)).Real();
        }
        EXPECT_GT(roomWidth, 16384) << "a room wider than a texture";
        CallRecorder drawn({"draw_surface"});
        game.Step(1);
        std::vector<double> xs;
        for (const RecordedCall& c : drawn.Of("draw_surface"))
            if (Value(c.args[0]) == grid) xs.push_back(c.Arg(1));
        ASSERT_FALSE(xs.empty()) << "the grid drawn";
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs.front(), 0);
        for (size_t k = 1; k < xs.size(); ++k) EXPECT_EQ(xs[k] - xs[k - 1], pieceWidth);
        EXPECT_GE(xs.back() + pieceWidth, roomWidth);
        TearDown();
    }
}

}  // namespace
}  // namespace campaign_test
