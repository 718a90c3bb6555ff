// The Load row of the level editor's page with three of the player's own levels saved, by the keys
// alone and by a pad alone: "Load" puts the selection on the level choice it opens, Right and Left
// reach every saved level and wrap round, and "Start" opens the level shown. In the editor the row
// opens on the level being edited. (The selection fell back on "New" above the row, where Left and
// Right stepped nothing: the row kept showing its first level.)
#include <SDL2/SDL_gamecontroller.h>

#include <functional>
#include <set>

#include "editor_pages.h"

namespace editor_test {
namespace load_row {

// Each saved level holds one 1 x 1 platform, at an x of its own, in the room it was made in.
struct Saved {
    const char* name;
    int room;
    double x;
};
const Saved kSaved[] = {{"mylevel", kSmallRoom, 400}, {"Save", kSmallRoom + 1, 800}, {"third", kLargeRoom, 1200}};

class LoadRow : public EditorPages {
protected:
    bool InRoom(int room) const { return game.Global(g::room) == Value(room); }
    std::string Shown() const { return Value(Var(v::lvlname)).Text(); }

    // The three levels built in their editor rooms and saved by name, then the title menu again
    // as the restart after a save brings it back (the levels indexed anew).
    void SaveThree() {
        for (const Saved& level : kSaved) {
            {
                Frame frame("test", nullptr, nullptr);
                global[g::leveledit] = 1;
                global[g::playerpad][0] = 69;
                b::room_goto(level.room);
            }
            ASSERT_TRUE(game.StepToRoom(level.room, 10));
            game.Step(3);
            Frame frame("test", nullptr, nullptr);
            Value part = b::instance_create_layer(level.x, 600, "instances", o::obj_platform_1x1);
            at(part)[v::cat] = 0;
            at(part)[v::part] = 0;
            TSL_WITH(o::obj_level_editor) { s::scr_save_custom_level(level.name, 1); }
            s::scr_restart_game();
        }
        for (int k = 0; k < 30 && !(InRoom(1) && Count(o::obj_menu) == 1); ++k) game.Step(1);
        ASSERT_TRUE(InRoom(1));
        game.Step(2);
        ASSERT_EQ(game.Global(g::custom_level_tot_count), Value(3));
    }
    // SINGLEPLAYER, LEVELEDITOR, LOAD by the keys: the selection on the level choice.
    void OpenTheRow() {
        ChooseItem("singleplayer");
        ChooseItem("leveleditor");
        ASSERT_TRUE(Shows(v::mr_leveledit));
        ChooseItem("Load");
        ASSERT_GE(ItemOf("level:"), 0);
        ASSERT_EQ(Selected(), ItemOf("level:")) << "the selection on the row Load opened";
    }
    // The levels shown stepping `presses` times one way with `step`.
    std::vector<std::string> Walk(int presses, const std::function<void()>& step) {
        std::vector<std::string> out;
        for (int k = 0; k < presses; ++k) {
            step();
            out.push_back(Shown());
        }
        return out;
    }
    // The room and the platform's x of the level the editor opened.
    void ExpectOpened(const Saved& level) {
        ASSERT_TRUE(game.StepToRoom(level.room, 10)) << level.name;
        game.Step(12);
        ASSERT_EQ(Count(o::obj_platform_1x1), 1) << level.name;
        EXPECT_EQ(Value(game.Get(o::obj_platform_1x1, v::x)).Real(), level.x) << level.name;
        EXPECT_EQ(game.Global(g::leveledit), Value(1));
    }
    static const Saved& ByName(const std::string& name) {
        for (const Saved& level : kSaved)
            if (name == level.name) return level;
        return kSaved[0];
    }
};

TEST_F(LoadRow, RightAndLeftReachEverySavedLevelAndStartOpensTheOneShown) {
    game.Seed(91);
    Start(true);
    SaveThree();
    if (HasFatalFailure()) return;
    OpenTheRow();
    if (HasFatalFailure()) return;

    // Right three times: the other two levels, then round to the first; Left the other way.
    const std::string first = Shown();
    std::vector<std::string> right = Walk(3, [&] { Press(kRight); });
    EXPECT_EQ(right.back(), first) << "round to the first";
    std::set<std::string> seen(right.begin(), right.end());
    EXPECT_EQ(seen, (std::set<std::string>{"mylevel", "Save", "third"})) << "every saved level";
    std::vector<std::string> left = Walk(3, [&] { Press(kLeft); });
    EXPECT_EQ(left, (std::vector<std::string>{right[1], right[0], first})) << "Left the other way round";

    // Right once more and START: the level shown, in its own room.
    Press(kRight);
    const std::string chosen = Shown();
    ASSERT_NE(chosen, first);
    ChooseItem("Start");
    ExpectOpened(ByName(chosen));
    if (HasFatalFailure()) return;

    // In the editor its page's row opens on the level being edited, and Right goes on from it.
    Press(kBack, 3);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ChooseItem("Load");
    ASSERT_EQ(Selected(), ItemOf("level:"));
    EXPECT_EQ(Shown(), chosen);
    Press(kRight);
    EXPECT_EQ(Shown(), right[1]) << "the level after the one edited";
    ChooseItem("Start");
    ExpectOpened(ByName(right[1]));
}

// The same by a pad alone: its d-pad moves the selection and steps the row, A chooses.
TEST_F(LoadRow, ThePadReachesEverySavedLevel) {
    game.Seed(91);
    Start(true);
    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    SaveThree();
    if (HasFatalFailure()) return;
    auto push = [&](SDL_GameControllerButton button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(2);
    };
    auto choose = [&](const std::string& caption) {
        const int item = ItemOf(caption);
        ASSERT_GE(item, 0) << caption;
        for (int guard = 0; guard < 20 && Selected() != item; ++guard)
            push(Selected() < item ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
        ASSERT_EQ(Selected(), item) << caption;
        push(SDL_CONTROLLER_BUTTON_A);
    };
    choose("singleplayer");
    choose("leveleditor");
    choose("Load");
    if (HasFatalFailure()) return;
    ASSERT_EQ(Selected(), ItemOf("level:"));
    const std::string first = Shown();
    std::vector<std::string> right = Walk(3, [&] { push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); });
    EXPECT_EQ(std::set<std::string>(right.begin(), right.end()), (std::set<std::string>{"mylevel", "Save", "third"}));
    EXPECT_EQ(right.back(), first);
    push(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const std::string chosen = Shown();
    EXPECT_EQ(chosen, right[1]);
    choose("Start");
    ExpectOpened(ByName(chosen));
}

// A language applied on the options' language page sets the level tables up again in the new
// language: the saved levels are listed again with them, so the editor's page and the editor's own
// menu still offer LOAD with every saved level, and the party page's list holds them too. English
// by the pages' captions; another language (whose captions the test does not read) by its rows.
TEST_F(LoadRow, AfterALanguageChangeEverySavedLevelIsOffered) {
    game.Seed(91);
    Start(true);
    SaveThree();
    if (HasFatalFailure()) return;
    auto apply = [&](int language) {
        ShowPage(v::mr_main, 2);
        ChooseItem("options");
        ChooseItem("language");
        ASSERT_TRUE(Shows(v::mr_loc));
        for (int guard = 0; guard < 20 && Var(v::selectedlanguage) != Value(language); ++guard) {
            Select(1);
            Press(kRight);
        }
        ASSERT_EQ(Var(v::selectedlanguage), Value(language));
        Choose(2);
        for (int k = 0; k < 10 && !Shows(v::mr_main); ++k) game.Step(1);
        ASSERT_TRUE(Shows(v::mr_main)) << "the pages built again";
    };
    auto language = [&] { return std::string(game.Global(g::lang).Text()); };
    const std::set<std::string> all{"mylevel", "Save", "third"};
    auto listed = [&] {
        std::set<std::string> names;
        Frame frame("test", nullptr, nullptr);
        for (int i = 0; i < Value(global[g::custom_level_tot_count]).Real(); ++i)
            names.insert(Value(Value(global[g::custom_levelname])[i]).Text());
        return names;
    };

    // Another language first: the editor's page has its Load row between New and back.
    const int other = 3;
    apply(other);
    if (HasFatalFailure()) return;
    ASSERT_NE(language(), "English");
    EXPECT_EQ(listed(), all);
    EXPECT_EQ(game.Global(g::custom_level_count), Value(0)) << "none of the three has a start: none ready";
    ShowPage(v::mr_leveledit, 2);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"header", "button", "button", "back"})) << "New and Load";

    // Back to English, by the pages as a player goes: LOAD steps through every saved level.
    apply(0);
    if (HasFatalFailure()) return;
    ASSERT_EQ(language(), "English");
    EXPECT_EQ(listed(), all);
    OpenTheRow();
    if (HasFatalFailure()) return;
    std::vector<std::string> right = Walk(3, [&] { Press(kRight); });
    EXPECT_EQ(std::set<std::string>(right.begin(), right.end()), all) << "every saved level";

    // The editor's own menu offers them as well.
    ChooseItem("Start");
    ExpectOpened(ByName(right.back()));
    if (HasFatalFailure()) return;
    Press(kBack, 3);
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ChooseItem("Load");
    ASSERT_EQ(Selected(), ItemOf("level:"));
    right = Walk(3, [&] { Press(kRight); });
    EXPECT_EQ(std::set<std::string>(right.begin(), right.end()), all) << "in the editor's menu";
}

}  // namespace load_row
}  // namespace editor_test
