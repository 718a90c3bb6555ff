// The level editor's start page by the keys alone: "New" puts the selection on the size row it
// opens, where Right and Left step the size and wrap round and "Start" opens the room of the size
// shown; and "Load" is offered only while the player's own levels are listed, not for the names an
// earlier index left behind once their files are gone.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "editor_pages.h"

namespace editor_test {
namespace start_rows {

class StartPageRows : public EditorPages {
protected:
    bool InRoom(int room) const { return game.Global(g::room) == Value(room); }
    std::string SizeShown() const {
        return Value(Value(Var(v::rmname))[Value(Var(v::selectedroomsize)).Int()]).Text();
    }
    void ToTheEditorsPage() {
        ChooseItem("singleplayer");
        ChooseItem("leveleditor");
        ASSERT_TRUE(Shows(v::mr_leveledit));
    }
};

TEST_F(StartPageRows, NewPutsTheSelectionOnTheSizeRowWhoseSizeStartOpens) {
    game.Seed(91);
    Start(true);
    if (HasFatalFailure()) return;
    ToTheEditorsPage();
    if (HasFatalFailure()) return;
    // On the title's page, where New is the first item, then on the editor's own page, where Save
    // stands above it.
    for (const char* page : {"the title's", "the editor's"}) {
        SCOPED_TRACE(std::string("New on ") + page + " page");
        ChooseItem("New");
        ASSERT_GE(ItemOf("Level size"), 0) << "the size row";
        ASSERT_EQ(Selected(), ItemOf("Level size")) << "the selection on the row New opened";
        const std::string first = SizeShown();
        const int firstRoom = Value(Value(Var(v::levelroom))[Value(Var(v::selectedroomsize)).Int()]).Int();
        std::vector<std::string> right;
        for (int k = 0; k < 3; ++k) {
            Press(kRight);
            right.push_back(SizeShown());
        }
        EXPECT_NE(right[0], first) << "Right steps the size";
        EXPECT_EQ(right[2], first) << "round to the first of the three sizes";
        Press(kLeft);
        EXPECT_EQ(SizeShown(), right[1]) << "Left the other way round";
        const int room = Value(Value(Var(v::levelroom))[Value(Var(v::selectedroomsize)).Int()]).Int();
        EXPECT_NE(room, firstRoom) << "a size other than the one the row opened on, as the player chose";
        ChooseItem("Start");
        ASSERT_TRUE(game.StepToRoom(room, 90)) << "the room of the size shown";
        EXPECT_EQ(game.Global(g::leveledit), Value(1));
        for (int k = 0; k < 30 && Count(o::obj_level_editor) == 0; ++k) game.Step(1);
        game.Step(10);
        ASSERT_EQ(Count(o::obj_menu), 0) << "editing";
        // The pause key opens the editor's page.
        Press(kBack);
        ASSERT_EQ(Count(o::obj_menu), 1);
        ASSERT_TRUE(Shows(v::mr_leveledit));
        ASSERT_GE(ItemOf("Save"), 0);
    }
}

// The player's only level, saved and listed at the next start, then its file gone from the levels
// folder (deleted beside the running game). A new level saved in the editor does not reach its
// file (a folder of its file's name in the way): the save indexes the levels anew and lists none,
// though the gone level's name is still in the list's first place. Back from the save page, which
// stays to say the save was refused, on the editor's page New is offered and Load is not.
TEST_F(StartPageRows, LoadIsNotOfferedOnceTheIndexListsNoLevel) {
    game.Seed(91);
    Start(true);
    if (HasFatalFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        global[g::leveledit] = 1;
        global[g::playerpad][0] = 69;
        b::room_goto(kSmallRoom);
    }
    ASSERT_TRUE(game.StepToRoom(kSmallRoom, 10));
    game.Step(3);
    {
        Frame frame("test", nullptr, nullptr);
        Value part = b::instance_create_layer(400, 600, "instances", o::obj_platform_1x1);
        at(part)[v::cat] = 0;
        at(part)[v::part] = 0;
        TSL_WITH(o::obj_level_editor) { s::scr_save_custom_level("gone", 1); }
        s::scr_restart_game();
    }
    for (int k = 0; k < 30 && !(InRoom(1) && Count(o::obj_menu) == 1); ++k) game.Step(1);
    ASSERT_TRUE(InRoom(1));
    game.Step(2);
    ASSERT_EQ(game.Global(g::custom_level_tot_count), Value(1)) << "the level listed";
    ASSERT_EQ(std::remove(SavePath("my_levels/gone.dat").c_str()), 0) << "the saved file";

    ToTheEditorsPage();
    if (HasFatalFailure()) return;
    ChooseItem("New");
    const int room = Value(Value(Var(v::levelroom))[Value(Var(v::selectedroomsize)).Int()]).Int();
    ChooseItem("Start");
    ASSERT_TRUE(game.StepToRoom(room, 90)) << "the editor's room";
    for (int k = 0; k < 30 && Count(o::obj_level_editor) == 0; ++k) game.Step(1);
    game.Step(10);
    ASSERT_EQ(Count(o::obj_menu), 0) << "editing";
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ChooseItem("Save");
    ASSERT_TRUE(Shows(v::mr_savelevel));
    const std::string name = Value(Var(v::savename)).Text();
    ASSERT_EQ(mkdir(SavePath("my_levels/" + name + ".dat").c_str(), 0700), 0) << name;
    ChooseItem("Save");
    ASSERT_TRUE(Shows(v::mr_savelevel)) << "the refused save keeps its page";
    ASSERT_EQ(game.Global(g::custom_level_tot_count), Value(0)) << "indexed anew: no level listed";
    Press(kBack);
    ASSERT_TRUE(Shows(v::mr_leveledit)) << "back on the editor's page";
    ASSERT_EQ(Value(game.Global(g::custom_levelname))[0], Value("gone")) << "the earlier index's name stays";
    EXPECT_EQ(ItemOf("Load"), -1) << "no level to load";
    EXPECT_EQ(ItemOf("level:"), -1);
    EXPECT_GE(ItemOf("New"), 0);
    rmdir(SavePath("my_levels/" + name + ".dat").c_str());
}

}  // namespace start_rows
}  // namespace editor_test
