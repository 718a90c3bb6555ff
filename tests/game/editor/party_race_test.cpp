// A level made in the editor plays as a party race, in each of the three room sizes: saved
// through the editor's pages, chosen on the party page under "My Levels", reached from the set-up
// room by driving onto its start platform, raced from an intro that runs by itself over the
// checkpoints to the finish and the results; then the next match on it, whose first race ends
// with the time at checkpoint 1, a build round after the vote and a race from that checkpoint to
// the finish.
#include "party_road.h"
#include "title_menu_fixture.h"

namespace editor_test {
namespace party_race {

using party_road::PartyRoad;

class PartyRace : public title_menu_test::TitleMenu, public ::testing::WithParamInterface<int> {};

TEST_P(PartyRace, MadeInTheEditorChosenUnderMyLevelsAndRacedToTheFinish) {
    const int size = GetParam(), room = party_road::kRoomOfSize[size];
    const std::string name = "road" + std::to_string(size);
    const std::vector<party_road::CoursePart> course = party_road::CourseOf(size);
    std::vector<int> checkpoints;
    for (const party_road::CoursePart& p : course)
        if (p.cat == 7 && p.part >= 2) checkpoints.push_back(p.part - 1);
    game.Seed(91);
    Start(true);
    PartyRoad road(game);
    road.MakeLevel(size, name);
    if (HasFatalFailure()) return;
    EXPECT_NE(SaveFile("my_levels/" + name + ".dat").find("\"obj_platform_finish\""), std::string::npos);

    road.EnterParty();
    if (HasFatalFailure()) return;
    road.ChooseLevel("My Levels", name);
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.Global(g::gameroom), Value(room));
    road.DriveOntoStart(room);
    if (HasFatalFailure()) return;
    EXPECT_EQ(party_road::PlacedParts(), party_road::PlacedOf(course)) << "on the saved parts";
    road.RunIntro();
    if (HasFatalFailure()) return;
    road.RaceToFinish();
    if (HasFatalFailure()) return;
    EXPECT_EQ(road.passed, checkpoints) << "every checkpoint on the way, in order";
    road.AwaitResults("continue");
    if (HasFatalFailure()) return;

    // The next match on the same level: the end-of-game level select offers it, and the room
    // starts again with the level loaded and its intro.
    road.ChooseItem("continue");
    game.Step(2);
    EXPECT_EQ(road.LevelShown(), name);
    road.ChooseItem("Start game");
    ASSERT_TRUE(road.StepUntil([&] { return road.Control(v::levelintro) == Value(1); }, 60)) << "the level again";
    EXPECT_TRUE(road.InRoom(room));
    EXPECT_EQ(party_road::PlacedParts(), party_road::PlacedOf(course));
    road.passed.clear();
    road.RunIntro();
    if (HasFatalFailure()) return;
    road.RaceToFirstCheckpoint();
    if (HasFatalFailure()) return;
    road.VoteToBuild();
    if (HasFatalFailure()) return;
    // The second race starts at checkpoint 1, where the first one ended.
    double cp1 = 0;
    for (const party_road::CoursePart& p : course)
        if (p.cat == 7 && p.part == 2) cp1 = p.x;
    ASSERT_TRUE(road.StepUntil([&] { return road.CarVar(v::x) > 0; }, 120));
    EXPECT_NEAR(road.CarVar(v::x), cp1, 264) << "on checkpoint 1";
    road.RaceToFinish();
    if (HasFatalFailure()) return;
    EXPECT_EQ(road.passed, checkpoints);
    road.AwaitResults("continue");
}

INSTANTIATE_TEST_SUITE_P(EachEditorRoomSize, PartyRace, ::testing::Values(0, 1, 2));

}  // namespace party_race
}  // namespace editor_test
