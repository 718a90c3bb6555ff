// "retry level" on a party match's result page plays the level again by the rules the match was
// set up with: a saved preset of two rounds, a race of 20 s and a build round of 20 s, chosen under
// "Setup game" on the party page, a match on the first level with every race sat out (nobody
// finishes, so the page offers "retry level"), and the retried level's race and build clocks and
// round count. A new match set up from the menus afterwards starts from the start presets again.
#include <fstream>

#include "party_road.h"
#include "title_menu_fixture.h"

namespace editor_test {
namespace party_retry {

using party_road::PartyRoad;

class PartyRetry : public title_menu_test::TitleMenu {
protected:
    // The match's rules as the globals hold them: rounds, race time, build time.
    std::vector<Value> Rules() const {
        return {game.Global(g::gamerounds), game.Global(g::racetime), game.Global(g::buildtime)};
    }
    // Steps until the phase `phase` (race or build) has begun and ended or `frames` have run, and
    // gives the most the turn clock showed while it was on.
    double LongestClock(PartyRoad& road, VarId phase, int frames) {
        double most = -1;
        bool began = false;
        road.StepUntil(
            [&] {
                const bool on = road.Control(phase) == Value(1);
                if (on) most = std::max(most, Value(road.Control(v::turntime)).Real());
                began = began || on;
                return began && !on;
            },
            frames);
        return most;
    }
};

TEST_F(PartyRetry, ARetriedLevelRunsByTheRulesItsMatchWasSetUpWith) {
    game.Seed(187);
    Start(true);
    if (HasFatalFailure()) return;
    std::ofstream(SavePath("settings/custom.dat"))
        << "{\"name\": \"custom\", \"rounds\": 2, \"btime\": 20, \"rtime\": 20, \"pts\": 300, \"deathstart\": 1, "
           "\"spointer\": -1, \"cpointer\": -1, \"autoinv\": 1, \"showinv\": -1, \"keepinv\": 1, \"maxbtime\": 45}";
    PartyRoad road(game);
    road.EnterParty();
    if (HasFatalFailure()) return;
    road.ChooseRules("custom");
    if (HasFatalFailure()) return;
    const std::vector<Value> custom{2, 20, 20};
    ASSERT_EQ(Rules(), custom);
    const int level = Value(game.Global(g::gameroom)).Int();
    road.DriveOntoStart(level);
    if (HasFatalFailure()) return;
    road.RunIntro();
    if (HasFatalFailure()) return;
    // The first race sat out from its "GO!!".
    ASSERT_TRUE(road.StepUntil([&] { return road.Going(); }, 300)) << "\"GO!!\"";
    road.AwaitTimeUp();
    if (HasFatalFailure()) return;
    for (int round = 1; round <= 2; ++round) {
        road.VoteToBuild();
        if (HasFatalFailure()) return;
        road.AwaitTimeUp();
        if (HasFatalFailure()) return;
    }
    road.AwaitResults("retry level");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Rules(), custom) << "on the result page";
    road.ChooseItem("retry level");
    ASSERT_TRUE(road.StepUntil([&] { return road.Control(v::levelintro) == Value(1); }, 60)) << "the level restarted";
    EXPECT_TRUE(road.InRoom(level));
    EXPECT_EQ(Rules(), custom) << "the retried level";
    road.RunIntro();
    if (HasFatalFailure()) return;
    EXPECT_EQ(LongestClock(road, v::race, 20 * 30 + 300), 20) << "the retried race's clock";
    if (road.Control(v::drawvote) == Value(1)) road.Press(Value(game.Global(g::kb_key_votebuild)).Int());
    // The build round's clock ticks its first second in the frame the round starts.
    EXPECT_EQ(LongestClock(road, v::build, 20 * 30 + 300), 20 - 1) << "the retried level's build clock";
    EXPECT_EQ(game.Global(g::current_gameround), Value(1)) << "the retried level's first round of two";
    EXPECT_EQ(game.Global(g::gamerounds), Value(2));

    // Out to the menus by the pause page: a new match is set up from the start presets.
    Press(kBack);
    ASSERT_TRUE(road.StepUntil([&] { return road.HostUp() && road.ItemOf("Exit to main menu") >= 0; }, 30))
        << "the pause page";
    road.ChooseItem("Exit to main menu");
    if (HasFatalFailure()) return;
    road.AwaitTitle();
    if (HasFatalFailure()) return;
    road.EnterParty();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Rules(), (std::vector<Value>{12, 45, 90})) << "the \"Starter\" preset's rules";
}

}  // namespace party_retry
}  // namespace editor_test
