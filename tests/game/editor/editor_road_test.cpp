// A level made in the editor and raced, as a player does it with the keys and the pointer only:
// from the title menu into a new small level, its start, two platforms and its finish taken from
// the build menu and clicked down, a test drive to the finish and back, the level saved as "run1"
// through the tool column's Menu, the editor left; the level loaded again, the same parts, another
// drive to the finish; last, the party page's "My Levels" choice of "run1", and a party race on it
// from the set-up room until the car finishes.
#include <algorithm>
#include <array>

#include "editor_pages.h"

namespace editor_test {
namespace road {

constexpr int kLobby = 6, kPartySetup = 3;
constexpr int kBackspace = 8, kKeyD = 68;
// The set-up room's start platform spans these x.
constexpr double kSetupLeft = 2080, kSetupRight = 2250;

using Part = std::array<double, 3>;  // object, x, y

class EditorRoad : public EditorPages {
protected:
    void Tap(int key, int after = 0) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(after);
    }
    void Click(int after = 4) {
        game.MouseDown(kMouseLeft);
        game.Step(1);
        game.MouseUp(kMouseLeft);
        game.Step(after);
    }
    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
        return done();
    }
    bool InRoom(int room) const { return game.Global(g::room) == Value(room); }

    // A part taken from the build menu (its category's button, then its own above the row), then
    // clicked down at a room point (room 106 maps the GUI onto the room one to one).
    void PlaceFromMenu(int cat, int part, double x, double y) {
        const double cx = 200 + 72 * cat - (cat > 5 ? 72 : 0);
        pointer.At(cx, 980);
        Click();
        ASSERT_EQ(Ed(v::cat_selected), Value(cat));
        pointer.At(cx + 72 * part, 920);
        Click();
        ASSERT_EQ(Ed(v::partchosen), Value(1));
        ASSERT_EQ(Ed(v::cat), Value(cat));
        ASSERT_EQ(Ed(v::part), Value(part));
        pointer.At(x, y);
        Click();
    }
    static std::vector<Part> Parts() {
        Frame frame("test", nullptr, nullptr);
        std::vector<Part> out;
        for (ObjectId object : {o::obj_platform_startpos, o::obj_platform_6x1, o::obj_platform_finish})
            TSL_WITH(object) {
                out.push_back({Value(target::self[v::object_index]).Real(), Value(target::self[v::x]).Real(),
                               Value(target::self[v::y]).Real()});
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<Part> Course() {
        std::vector<Part> out = {{(double)o::obj_platform_startpos.index, 312, 600},
                                 {(double)o::obj_platform_6x1.index, 720, 576},
                                 {(double)o::obj_platform_6x1.index, 1008, 576},
                                 {(double)o::obj_platform_finish.index, 1416, 600}};
        std::sort(out.begin(), out.end());
        return out;
    }

    // E starts a test drive, D held drives it to the finish, E ends it with the parts as they were.
    void TestDrive() {
        std::vector<Part> before = Parts();
        pointer.At(900, 300);
        Tap(kKeyE, 1);
        ASSERT_EQ(Ed(v::testing), Value(1)) << "the test drive";
        ASSERT_EQ(Count(o::obj_player), 1);
        game.KeyDown(kKeyD);
        bool finished = StepUntil([&] { return game.Global(g::finished)[0] == Value(1); }, 600);
        game.KeyUp(kKeyD);
        EXPECT_TRUE(finished) << "the car at " << game.Get(o::obj_player, v::x).Real() << ", "
                              << game.Get(o::obj_player, v::y).Real();
        Tap(kKeyE, 2);
        EXPECT_EQ(Ed(v::testing), Value(0));
        EXPECT_EQ(Count(o::obj_player), 0);
        EXPECT_EQ(Parts(), before) << "the parts as placed";
    }

    // The editor's page from the tool column's Menu button.
    void OpenEditorPage() {
        pointer.At(1820, 968);
        Click(1);
        ASSERT_EQ(Count(o::obj_menu), 1);
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_leveledit));
    }

    void LeaveEditor() {
        ChooseItem("Exit Editor");
        StepUntil([&] { return InRoom(1) && Count(o::obj_menu) == 1; }, 60);
        ASSERT_TRUE(InRoom(1)) << "the title room";
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_main));
    }

    double CarVar(VarId var) const {
        Frame frame("test", nullptr, nullptr);
        Value id = Value(global[g::player])[0];
        return b::instance_exists(id) == Value(1) ? Value(at(id)[var]).Real() : -1;
    }
    int KeyOf(int dir) const { return Value(game.Global(dir > 0 ? g::kb_key_right : g::kb_key_left)).Int(); }

    Pointer pointer{game};
};

TEST_F(EditorRoad, MadeTestedSavedLoadedAndRaced) {
    game.Seed(91);
    Start(true);
    ChooseItem("singleplayer");
    ChooseItem("leveleditor");
    ASSERT_TRUE(Shows(v::mr_leveledit));
    ChooseItem("New");
    int size = ItemOf("Level size");
    ASSERT_GE(size, 0);
    Select(size);
    for (int k = 0; k < 3 && Var(v::selectedroomsize) != Value(0); ++k) Press(kLeft);
    ASSERT_EQ(Var(v::selectedroomsize), Value(0)) << "the small level";
    ChooseItem("Start");
    ASSERT_TRUE(game.StepToRoom(kSmallRoom, 10)) << "the small editor room";
    game.Step(12);

    PlaceFromMenu(7, 0, 312, 600);
    PlaceFromMenu(0, 3, 720, 576);
    PlaceFromMenu(0, 3, 1008, 576);
    PlaceFromMenu(7, 1, 1416, 600);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Parts(), Course()) << "the parts where they were clicked";
    TestDrive();
    if (HasFatalFailure()) return;

    // Saved as "run1" through the tool column's Menu: the name field emptied and typed.
    OpenEditorPage();
    if (HasFatalFailure()) return;
    ChooseItem("Save");
    ASSERT_TRUE(Shows(v::mr_savelevel));
    int field = ItemOf("level name:");
    ASSERT_GE(field, 0);
    Choose(field);
    for (int k = 0; k < 16; ++k) Tap(kBackspace, 1);
    game.Type("run1");
    game.Step(2);
    Press(kAccept);
    EXPECT_EQ(Var(v::savename), Value("run1"));
    int save = -1;
    std::vector<title_menu_test::Item> items = Items();
    for (size_t i = field + 1; i < items.size() && save < 0; ++i)
        if (items[i].kind == "button") save = (int)i;
    ASSERT_GE(save, 0);
    Choose(save);
    ASSERT_TRUE(Shows(v::mr_leveledit)) << "back on the editor's page";
    EXPECT_NE(SaveFile("my_levels/run1.dat").find("\"obj_platform_finish\""), std::string::npos);
    {
        Frame frame("test", nullptr, nullptr);
        int listed = -1;
        for (int i = 0; i < Value(global[g::custom_levelname]).Length(); ++i)
            if (Value(global[g::custom_levelname])[i] == Value("run1")) listed = i;
        ASSERT_GE(listed, 0) << "in the index";
        EXPECT_EQ(Value(global[g::custom_lvl_ready])[listed], Value(1)) << "ready to race";
    }
    LeaveEditor();
    if (HasFatalFailure()) return;

    // Loaded again: the same parts, and a drive to the finish.
    ChooseItem("singleplayer");
    ChooseItem("leveleditor");
    ChooseItem("Load");
    int level = ItemOf("level:", "scroller");
    ASSERT_GE(level, 0);
    Select(level);
    for (int k = 0; k < 10 && Var(v::lvlname) != Value("run1"); ++k) Press(kRight);
    ASSERT_EQ(Var(v::lvlname), Value("run1"));
    ChooseItem("Start");
    ASSERT_TRUE(game.StepToRoom(kSmallRoom, 10));
    game.Step(12);
    EXPECT_EQ(Parts(), Course()) << "the level as saved";
    TestDrive();
    if (HasFatalFailure()) return;
    OpenEditorPage();
    if (HasFatalFailure()) return;
    LeaveEditor();
    if (HasFatalFailure()) return;

    // The party page: "Level:", the "My Levels" group, "run1", "Done", "start game".
    Choose(1);
    Choose(1);
    game.Step(1);
    ASSERT_TRUE(InRoom(kLobby));
    ASSERT_TRUE(Shows(v::mr_party));
    ChooseItem("Level:");
    ASSERT_TRUE(Shows(v::mr_levelselect));
    int group = ItemOf("level group:", "scroller");
    ASSERT_GE(group, 0) << "own levels make a second group";
    Select(group);
    for (int k = 0; k < 4 && std::string(Value(game.Global(g::levelgroupname)[game.Global(g::levelgroup)]).Text()) != "My Levels"; ++k)
        Press(kRight);
    ASSERT_EQ(Value(game.Global(g::levelgroupname)[game.Global(g::levelgroup)]), Value("My Levels"));
    Select(ItemOf("level:", "scroller"));
    for (int k = 0; k < 10 && Var(v::lvlname) != Value("run1"); ++k) Press(kRight);
    ASSERT_EQ(Var(v::lvlname), Value("run1"));
    ChooseItem("Done");
    ASSERT_TRUE(Shows(v::mr_party));
    EXPECT_EQ(game.Global(g::gameroom), Value(kSmallRoom));
    ChooseItem("start game");
    ASSERT_TRUE(game.StepToRoom(kPartySetup, 10));
    game.Step(5);

    // In the set-up room the keyboard joins, its driver takes the nearest car and drives it onto
    // the start platform.
    game.KeyDown(KeyOf(-1));
    StepUntil([&] { return game.Global(g::playercount) == Value(1); }, 30);
    ASSERT_EQ(game.Global(g::playercount), Value(1));
    StepUntil([&] { return CarVar(v::dummy) >= 0 && b::instance_exists(Value(CarVar(v::dummy))) == Value(1); }, 90);
    game.KeyUp(KeyOf(-1));
    const int inout = Value(game.Global(g::kb_key_carinout)).Int();
    for (int k = 0; k < 10 && CarVar(v::playerstate) != 1; ++k) Tap(inout, 1);
    ASSERT_EQ(CarVar(v::playerstate), 1) << "in a car";
    game.Step(10);
    int held = 0;
    for (int k = 0; k < 900 && InRoom(kPartySetup); ++k) {
        double x = CarVar(v::x);
        int want = x > kSetupRight ? -1 : x < kSetupLeft ? 1 : 0;
        if (want != held) {
            if (held) game.KeyUp(KeyOf(held));
            if (want) game.KeyDown(KeyOf(want));
            held = want;
        }
        game.Step(1);
    }
    if (held) game.KeyUp(KeyOf(held));
    ASSERT_TRUE(game.StepToRoom(kSmallRoom, 30)) << "the party's race in the editor's room";
    EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));
    EXPECT_EQ(Count(o::obj_level_editor), 0) << "raced, not edited";
    EXPECT_EQ(Parts(), Course()) << "on the saved parts";

    // The intro and the count-down run by themselves, then right is held to the finish.
    auto racing = [&] {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) && o::obj_control[v::race] == 1 && global[g::pause] == 0 &&
               global[g::racestart][0] == 0;
    };
    ASSERT_TRUE(StepUntil(racing, 600)) << "past the count-down";
    // The car drops out of the start funnel onto the start first, then right is held.
    EXPECT_TRUE(StepUntil([&] { return CarVar(v::y) > 450; }, 300)) << "out of the funnel";
    game.KeyDown(KeyOf(1));
    std::string trail;
    int frames = 0;
    bool finished = StepUntil(
        [&] {
            if (++frames % 30 == 0)
                trail += " (" + std::to_string((int)CarVar(v::x)) + ", " + std::to_string((int)CarVar(v::y)) + ")";
            return game.Global(g::finished)[0] == Value(1);
        },
        900);
    game.KeyUp(KeyOf(1));
    EXPECT_TRUE(finished) << "the car went" << trail;
}

}  // namespace road
}  // namespace editor_test
