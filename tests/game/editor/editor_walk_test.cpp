// Into the level editor from the title menu and back out, as a player goes, with the keys and the
// pointer only: "singleplayer", "leveleditor", "New", the small size, "Start"; a platform, the test
// key refused without a start, the start and the finish clicked down; the editor's page on Escape
// with the level standing still behind it, "Continue", "Upload level", its login page and the way
// back, and "Exit Editor", which saves the level and brings the title menu back.
#include "editor_pages.h"

namespace editor_test {
namespace walk {

class EditorWalk : public EditorPages {
protected:
    void Tap(int key, int after = 0) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(after);
    }
    // A click held for one frame, then the frames for the placement lock to pass.
    void Click(int after = 4) {
        game.MouseDown(kMouseLeft);
        game.Step(1);
        game.MouseUp(kMouseLeft);
        game.Step(after);
    }
    Pointer pointer{game};
};

TEST_F(EditorWalk, InAndOutWithTheKeysAndThePointer) {
    game.Seed(91);
    Start(true);
    ChooseItem("singleplayer");
    ASSERT_TRUE(Shows(v::mr_singleplayer));
    ChooseItem("leveleditor");
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ChooseItem("New");
    int size = ItemOf("Level size");
    ASSERT_GE(size, 0);
    Select(size);
    Press(kLeft);
    EXPECT_EQ(Var(v::selectedroomsize), Value(0)) << "the small level";
    ChooseItem("Start");
    ASSERT_TRUE(game.StepToRoom(kSmallRoom, 10)) << "the small editor room";
    game.Step(2);
    ASSERT_EQ(Count(o::obj_level_editor), 1);
    ASSERT_EQ(Count(o::obj_trackpart_placer_editor), 1);
    EXPECT_EQ(game.Global(g::leveledit), Value(1));
    EXPECT_EQ(game.Get(o::obj_control, v::loading), Value(0)) << "the loading screen is down";

    // A platform: the part row's first part, chosen by a click and put down by the next.
    pointer.At(960, 801);
    Click();
    ASSERT_EQ(Ed(v::partchosen), Value(1));
    ASSERT_EQ(Ed(v::cat), Value(0));
    Click();
    ASSERT_EQ(Count(o::obj_platform_1x1), 1);

    // The test key without a start: the reminder, the start in hand, nothing stops. Over the
    // platform the same key places nothing.
    Tap(kKeyE, 1);
    EXPECT_EQ(Ed(v::remind_start), Value(1));
    EXPECT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(Ed(v::cat), Value(7));
    EXPECT_EQ(Ed(v::part), Value(0));
    EXPECT_EQ(Count(o::obj_platform_startpos), 0);
    pointer.At(480, 600);
    Click();
    ASSERT_EQ(Count(o::obj_platform_startpos), 1) << "the start clicked down";

    // The finish from the build menu: up to the categories, right to category 7 (past the tools),
    // down to its parts, right to the finish.
    Tap(kUp, 11);
    for (int k = 0; k < 6; ++k) Tap(kRight, 11);
    EXPECT_EQ(Ed(v::cat_selected), Value(7));
    Tap(kDown, 11);
    Tap(kRight, 11);
    EXPECT_EQ(Ed(v::part_selected), Value(1));
    pointer.At(1440, 600);
    Click();
    EXPECT_EQ(Ed(v::cat), Value(7));
    EXPECT_EQ(Ed(v::part), Value(1));
    Click();
    ASSERT_EQ(Count(o::obj_platform_finish), 1) << "the finish clicked down";

    // Escape: the editor's page, the level inert behind it.
    Tap(kBack, 1);
    ASSERT_EQ(Count(o::obj_menu), 1);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    int parts = Count(o::obj_static_parent);
    {
        Frame hold("test", nullptr, nullptr);
        o::obj_level_editor[v::cat] = 0;
        o::obj_level_editor[v::part] = 0;
        o::obj_level_editor[v::partchosen] = 1;
    }
    pointer.At(960, 300);
    Click();
    EXPECT_EQ(Count(o::obj_static_parent), parts) << "nothing placed behind the page";
    ChooseItem("Continue");
    EXPECT_EQ(Count(o::obj_menu), 0);
    EXPECT_EQ(game.Global(g::pause), Value(0));
    // The Enter that chose "Continue" was the page's: it is no put-back in the editor, and the hand
    // still holds the part. Enter pressed again puts it back.
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    game.Step(4);
    Tap(kAccept, 1);
    EXPECT_EQ(Ed(v::partchosen), Value(0));
    pointer.At(960, 801);
    EXPECT_EQ(game.Get(b::instance_find(o::obj_platform_1x1, 0), v::image_blend), Value(255)) << "editing again";

    // Escape, "Upload level": the picture's empty page, the picture, then the service's login (no
    // one is logged in), whose way back is the editor's page.
    Tap(kBack, 1);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ChooseItem("Upload level");
    game.Step(2);
    EXPECT_EQ(Ed(v::taking_screenshot), Value(0));
    EXPECT_EQ(Var(v::darkbackground), Value(1));
    EXPECT_FALSE(Shows(v::mr_leveledit)) << "the login page";
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_leveledit)) << "the page back";

    // "Exit Editor": the level saved as "Save", and the title menu of room 1.
    ChooseItem("Exit Editor");
    for (int k = 0; k < 30 && !(game.Global(g::room) == Value(1) && Count(o::obj_menu) == 1); ++k) game.Step(1);
    ASSERT_EQ(game.Global(g::room), Value(1));
    game.Step(2);
    EXPECT_TRUE(Shows(v::mr_main));
    EXPECT_EQ(game.Global(g::leveledit), Value(0));
    std::string level = SaveFile("my_levels/Save.dat");
    EXPECT_NE(level.find("\"obj_platform_startpos\""), std::string::npos) << level;
    EXPECT_NE(level.find("\"obj_platform_finish\""), std::string::npos) << level;
    EXPECT_NE(level.find("\"obj_platform_1x1\""), std::string::npos) << level;
    EXPECT_NE(level.find("\"rm_editor_small\""), std::string::npos) << level;
}

}  // namespace walk
}  // namespace editor_test
