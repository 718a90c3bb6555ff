// Texts that stand clear of each other: the stars board behind the start waits while a build round
// opens with its banner and its hint to the crates or the shop.
#include <cmath>
#include <string>
#include <vector>

#include "campaign_drive.h"

namespace campaign_test {
namespace {

class TextsClear : public CampaignDrive {
protected:
    // The texts one frame draws, with where.
    std::vector<gui_test::DrawCall> DrawnTexts() {
        gui_test::DrawSpy spy;
        game.Step(1);
        return spy.Of("draw_text");
    }
    static bool Has(const std::vector<gui_test::DrawCall>& texts, const std::string& text) {
        for (const gui_test::DrawCall& c : texts)
            if (c.Text(2) == text) return true;
        return false;
    }
};

// Levels 6, 8 and 9 open their build rounds with "Get the crate!" or "Let's go shopping" and the
// arrow line under it, for six seconds; the helicopter flown onto the stars board meanwhile does not
// bring up "A star!" among them. Once they have gone, the board shows to the helicopter on it.
TEST_F(TextsClear, TheStarsBoardWaitsWhileABuildRoundOpens) {
    const std::vector<std::string> board = {"A star!", "Reduces your finish time by 5 seconds "};
    const std::vector<std::string> hints = {"Get the crate!", "Follow the little white arrow to the nearest crate.",
                                            "Let's go shopping", "Follow the little blue arrow to the nearest shop."};
    for (int level : {6, 8, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        WalkIn(level, 7);
        if (IsSkipped() || HasFatalFailure()) return;
        ToTheBuildRound();
        if (HasFatalFailure()) return;
        double bx, by;
        {
            Frame frame("test", nullptr, nullptr);
            Value stars = b::instance_find(o::obj_stars_help, 0);
            bx = Value(at(stars)[v::x]).Real();
            by = Value(at(stars)[v::y]).Real();
        }
        int hinted = 0, boardOverHints = 0, onBoard = 0;
        for (int k = 0; k < 8 * 30; ++k) {
            Steer(bx, by, 6);
            const std::vector<gui_test::DrawCall> texts = DrawnTexts();
            bool hint = false, tip = false;
            for (const std::string& t : hints) hint = hint || Has(texts, t);
            for (const std::string& t : board) tip = tip || Has(texts, t);
            hinted += hint;
            boardOverHints += hint && tip;
            const bool there = std::abs(CarVar(v::x) - bx) < 12 && std::abs(CarVar(v::y) - by) < 12;
            if (there && !hint && Control(v::buildstart) == Value(0)) onBoard += tip;
        }
        StopSteering();
        EXPECT_GT(hinted, 60) << "the opening's hint shows";
        EXPECT_EQ(boardOverHints, 0) << "frames with the stars board among the opening's hints";
        EXPECT_GT(onBoard, 0) << "the board shows to the helicopter on it once the opening has gone";
        TearDown();
    }
}

}  // namespace
}  // namespace campaign_test
