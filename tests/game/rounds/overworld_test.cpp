// The campaign map runs no match: the controller's step does only its device and window checks
// there, the turn clock rests and the dispatcher does nothing, even named as the match room.
#include "round_room.h"

namespace rounds_test {
namespace {

constexpr int kOverworld = 41;

class Overworld : public RoundRoom {};

TEST_F(Overworld, NoRoundsOnTheCampaignMap) {
    global[g::gamemode] = "farfaraway";
    // The map shows the campaign's progress, loaded as the title menu's campaign pages load it.
    AsControl([] { s::init_gamestate_sp(); });
    global[g::room] = kOverworld;
    ASSERT_TRUE(game.StepToRoom(kOverworld, 5));

    // The step: no clock, no turn clock after a pause, no physics pause.
    Watch({"physics_pause_enable"});
    global[g::timing] = 1;
    global[g::passedtime] = 1234;
    global[g::unpause] = 1;
    SetAlarm(2, -1);
    game.Step(3);
    EXPECT_EQ(game.Global(g::passedtime), Value(1234));
    EXPECT_EQ(game.Global(g::unpause), Value(1));
    EXPECT_EQ(Alarm(2), Value(-1));
    EXPECT_TRUE(Calls("physics_pause_enable").empty());
    global[g::unpause] = 0;

    // The turn clock rests in a running race.
    at(Control())[v::race] = 1;
    at(Control())[v::turntime] = 9;
    Run(k::ev_alarm, 2);
    EXPECT_EQ(C(v::turntime), Value(9));

    // A finished build phase arms nothing.
    global[g::gameroom] = kOverworld;
    at(Control())[v::race] = 0;
    at(Control())[v::build] = 1;
    at(Control())[v::turntime] = 0;
    SetAlarm(1, -1);
    AsControl([] { s::scr_switch_rounds_and_turns_new(); });
    EXPECT_EQ(Alarm(1), Value(-1));
}

}  // namespace
}  // namespace rounds_test
