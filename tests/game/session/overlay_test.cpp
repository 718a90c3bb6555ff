// The network status overlay's player list on the recording device: outside the match room and
// with no menu object, the session's players in the small font at the top left, outlined in
// black two pixels around and then drawn in white.
#include <cmath>

#include "game/gui/draw_spy.h"
#include "session_fixture.h"

namespace session_test {
namespace {

using namespace tsl;

class PlayerList : public SessionRpc {
protected:
    void SetUp() override {
        SessionRpc::SetUp();
        if (HasFatalFailure()) return;
        StepToTitle(game);
        Host({});
        // The empty play room; the menu object does not come along.
        b::room_goto(7);
        ASSERT_TRUE(game.StepToRoom(7, 3));
        global[g::gameroom] = 9;
        game.Step(1);
        ASSERT_EQ(b::instance_number(o::obj_menu), Value(0));
    }
    // The list's drawings in one frame.
    static std::vector<gui_test::DrawCall> ListDrawn(GameHarness& game) {
        gui_test::DrawSpy spy;
        game.Step(1);
        std::vector<gui_test::DrawCall> list;
        for (const gui_test::DrawCall& c : spy.Of("draw_text"))
            if (c.Text(2).rfind("Players:", 0) == 0) list.push_back(c);
        return list;
    }
};

TEST_F(PlayerList, ASessionOfOneIsOutlinedAtTheTopLeft) {
    const std::vector<gui_test::DrawCall> list = ListDrawn(game);
    ASSERT_EQ(list.size(), 9u);
    const int small = Value(global[g::fnts][global[g::fntid]]).Int();
    for (size_t i = 0; i < list.size(); ++i) {
        const gui_test::DrawCall& c = list[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.Text(2), "Players:\nAnn") << "no line feed after the last name";
        EXPECT_EQ(c.font, small);
        EXPECT_EQ(c.halign, 0);
        const double a = 45.0 * (double)i * M_PI / 180;
        const bool outline = i < 8;
        EXPECT_EQ(c.colour, outline ? 0u : 0xFFFFFFu);
        EXPECT_NEAR(c.Arg(0), outline ? 5 + 2 * std::cos(a) : 5, 1e-6);
        EXPECT_NEAR(c.Arg(1), outline ? 5 - 2 * std::sin(a) : 5, 1e-6);
    }
}

TEST_F(PlayerList, NothingInTheMatchRoomOrUnderAMenuObject) {
    global[g::gameroom] = 7;
    EXPECT_TRUE(ListDrawn(game).empty()) << "the match room";
    global[g::gameroom] = 9;
    b::instance_create_layer(0, 0, "instances", o::obj_menu);
    EXPECT_TRUE(ListDrawn(game).empty()) << "under a menu object";
}

}  // namespace
}  // namespace session_test
