// A room that ends with a customiser open (the host starting the match while the screen is up)
// takes the screen without its destroy event: the lists it holds go with it all the same, so that
// the game holds as many lists after the room as before the screen was opened.
#include "customiser_fixture.h"
#include "data/ds_table.h"

namespace matchsettings_test {
namespace {

int LiveLists() {
    int n = 0;
    for (int i = 0; i < g_DsLists.count; ++i) n += g_DsLists.slots[i] != nullptr;
    return n;
}

class ScreenAtRoomEnd : public Customiser, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScreenAtRoomEnd, TheRoomsEndTakesTheScreensLists) {
    StartOnTitle();
    if (HasFatalFailure()) return;
    const int room = game.Global(g::room).Int();
    // The menu room entered once more first: what its start makes stands as the baseline.
    auto restart = [&] {
        {
            Frame frame("test", nullptr, nullptr);
            global[g::room] = room;
        }
        game.Step(30);
    };
    restart();
    const int before = LiveLists();
    Walk(GetParam());
    if (HasFatalFailure()) return;
    game.Step(21);
    ASSERT_GT(LiveLists(), before) << "the open screen holds lists of its own";
    restart();
    EXPECT_EQ(Command_InstanceNumber(o::obj_crate_customiser.index) + Command_InstanceNumber(o::obj_shop_customiser.index), 0);
    EXPECT_EQ(LiveLists(), before);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, ScreenAtRoomEnd, ::testing::Values("crates", "shop"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace matchsettings_test
