// A level made in the editor plays as a party race: saved through the editor's pages in each of
// the three room sizes, chosen on the party page under "My Levels", reached from the set-up room
// by driving onto its start platform, and raced from an intro that runs by itself to the finish.
#include "party_road.h"
#include "title_menu_fixture.h"

namespace editor_test {
namespace party_race {

using party_road::PartyRoad;

class PartyRace : public title_menu_test::TitleMenu, public ::testing::WithParamInterface<int> {};

TEST_P(PartyRace, MadeInTheEditorChosenUnderMyLevelsAndRacedToTheFinish) {
    const int size = GetParam();
    const std::string name = "road" + std::to_string(size);
    game.Seed(91);
    Start(true);
    PartyRoad road(game);
    road.MakeLevel(size, name);
    if (HasFatalFailure()) return;
    EXPECT_NE(SaveFile("my_levels/" + name + ".dat").find("\"obj_platform_finish\""), std::string::npos);

    road.ChooseLevel("My Levels", name);
    if (HasFatalFailure()) return;
    EXPECT_EQ(game.Global(g::gameroom), Value(party_road::kRoomOfSize[size]));
    road.DriveOntoStart(party_road::kRoomOfSize[size]);
    if (HasFatalFailure()) return;
    EXPECT_EQ(party_road::PlacedParts(), party_road::PlacedOf(party_road::CourseOf(size))) << "on the saved parts";
    std::string trail;
    road.RaceToFinish(&trail);
}

INSTANTIATE_TEST_SUITE_P(EachEditorRoomSize, PartyRace, ::testing::Values(0, 1, 2));

}  // namespace party_race
}  // namespace editor_test
