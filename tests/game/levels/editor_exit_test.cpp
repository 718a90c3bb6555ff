// The way out of the level editor as a player takes it: Escape opens the editor's page, and "Exit
// Editor", chosen with the keys or clicked with the pointer, saves the level as "Save" and brings
// the title menu of room 1 back.
#include "game/levels/level_room.h"

namespace levels_test {
namespace {

constexpr int kEscape = 27, kEnter = 13, kUp = 38, kDown = 40;

class EditorExit : public EditorRoom {
protected:
    static Value Menu(VarId var) { return o::obj_menu[var]; }
    static bool MenuUp() { return b::instance_exists(o::obj_menu).Real() > 0.5; }
    static int Selected() { return Value(Value(Menu(v::mr_current))[5]).Int(); }
    // The position among the shown page's items of the button with this caption; -1 when none.
    static int ItemOf(const char* caption) {
        Value record = Menu(v::mr_current);
        Value calls = record[0];
        int pos = 0;
        for (int i = 0; i < Value(record[6]).Int(); ++i) {
            int n = Value(calls[pos + 1]).Int();
            if (Value(calls[pos]) == si::mc_button && n > 0 && Value(calls[pos + 2]) == caption) return i;
            pos += 2 + n;
        }
        return -1;
    }
    void Press(int key) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(1);
    }
    // Puts the pointer on the GUI point through the mouse, as the window maps it.
    void PointAt(double gx, double gy) {
        game.MouseMove(1000, 500);
        game.Step(1);
        double sx = Value(b::device_mouse_x_to_gui(0)).Real() / 1000, sy = Value(b::device_mouse_y_to_gui(0)).Real() / 500;
        game.MouseMove(static_cast<int>(gx / sx + 0.5), static_cast<int>(gy / sy + 0.5));
        game.Step(1);
    }
    // Escape, then "Exit Editor" by keys or pointer; then the frames until the title menu is up.
    void ExitEditor(bool pointer) {
        Place(o::obj_platform_1x1, 312, 504);
        game.KeyTap(kEscape);
        game.Step(1);
        ASSERT_TRUE(MenuUp());
        ASSERT_TRUE(Same(Menu(v::mr_current), Menu(v::mr_leveledit)));
        game.Step(1);
        int exit = ItemOf("Exit Editor");
        ASSERT_GE(exit, 0);
        if (pointer) {
            // The button's box is centred on the page's column, its top the heights of the items
            // above it below the page's top.
            Value page = Menu(v::mr_current);
            double y = Value(global[g::menu_y]).Real() + Value(s::cmn_menu_get_height_until(page, exit)).Real();
            PointAt(Value(global[g::menu_x]).Real(), y + 12);
            ASSERT_EQ(game.Global(g::mouseactive), Value(1));
            game.MouseDown(1);
            game.Step(1);
            game.MouseUp(1);
        } else {
            for (int guard = 0; guard < 10 && Selected() != exit; ++guard) Press(Selected() < exit ? kDown : kUp);
            ASSERT_EQ(Selected(), exit);
            game.KeyDown(kEnter);
            game.Step(1);
            game.KeyUp(kEnter);
        }
        for (int k = 0; k < 30 && !(game.Global(g::room) == Value(1) && MenuUp()); ++k) game.Step(1);
        ASSERT_EQ(game.Global(g::room), Value(1));
        ASSERT_TRUE(MenuUp());
        game.Step(2);
        // The first page of a start: the language page until a language is chosen, then the title.
        EXPECT_TRUE(Same(Menu(v::mr_current), Menu(global[g::start_loc] == 1 ? v::mr_loc : v::mr_main)));
        EXPECT_EQ(global[g::leveledit], Value(0));
        Value level = ReadLevel("my_levels/Save.dat");
        ASSERT_TRUE(s::qs_exists(level, 1)) << "the level is saved as \"Save\"";
        EXPECT_EQ(s::qs_list_find_value(s::qs_map_find_value(level, "statobj"), 0), Value("obj_platform_1x1"));
        EXPECT_EQ(s::qs_map_find_value(level, "levelname"), Value("Save"));
        s::qs_map_destroy(level);
    }

    // The shown page's labels, as drawn (upper case).
    static std::vector<std::string> Labels() {
        Value record = Menu(v::mr_current);
        Value calls = record[0];
        std::vector<std::string> labels;
        for (int i = 0, pos = 0; i < Value(record[6]).Int(); ++i) {
            int n = Value(calls[pos + 1]).Int();
            if (Value(calls[pos]) == si::mc_label && n > 0) labels.push_back(Value(calls[pos + 2]).Text());
            pos += 2 + n;
        }
        return labels;
    }
    // The keys onto the button with this caption of the shown page, and Return.
    void ChooseByKeys(const char* caption) {
        int item = ItemOf(caption);
        ASSERT_GE(item, 0) << caption;
        for (int guard = 0; guard < 10 && Selected() != item; ++guard) Press(Selected() < item ? kDown : kUp);
        ASSERT_EQ(Selected(), item);
        Press(kEnter);
    }
};

TEST_F(EditorExit, ExitEditorChosenWithTheKeysSavesAndReturnsToTheTitle) { ExitEditor(false); }

TEST_F(EditorExit, ExitEditorClickedSavesAndReturnsToTheTitle) { ExitEditor(true); }

// A level saved from the editor's page with a start and no finish is written all the same, and
// the page it returns to says that it cannot be raced and why; with a finish it says nothing.
TEST_F(EditorExit, ASaveWithoutAFinishSaysTheLevelCannotBeRacedAndWhy) {
    Place(o::obj_platform_startpos, 312, 504);
    game.KeyTap(kEscape);
    game.Step(2);
    ASSERT_TRUE(MenuUp());
    ChooseByKeys("Save");
    ASSERT_TRUE(Same(Menu(v::mr_current), Menu(v::mr_savelevel)));
    ChooseByKeys("Save");
    ASSERT_TRUE(Same(Menu(v::mr_current), Menu(v::mr_leveledit)));
    game.Step(1);
    EXPECT_EQ(Labels(), std::vector<std::string>{"SAVED, BUT IT CANNOT BE RACED: IT HAS NO FINISH"});
    Value level = ReadLevel("my_levels/mylevel.dat");
    ASSERT_TRUE(s::qs_exists(level, 1)) << "the level is written";
    EXPECT_EQ(s::qs_map_find_value(level, "startok"), Value(0));
    s::qs_map_destroy(level);

    // Back to the level, a finish placed, saved again: nothing more to say.
    ChooseByKeys("Continue");
    Place(o::obj_platform_finish, 1500, 504);
    game.KeyTap(kEscape);
    game.Step(2);
    ASSERT_TRUE(MenuUp());
    ChooseByKeys("Save");
    ChooseByKeys(ItemOf("Overwrite?") >= 0 ? "Overwrite?" : "Save");
    ASSERT_TRUE(Same(Menu(v::mr_current), Menu(v::mr_leveledit)));
    game.Step(1);
    EXPECT_TRUE(Labels().empty());
}

}  // namespace
}  // namespace levels_test
