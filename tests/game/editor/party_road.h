// A level made in the editor and raced at a party, walked as a player walks it with the keys and
// the pointer only, on any game started at its title menu: the editor's pages into a new level of
// one of the three sizes, its course taken from the build menu and clicked down, the level named
// and saved through the editor's save page and the editor left; the party page's level select,
// its group and the level chosen by the arrows; the set-up room, where the keyboard joins, takes
// a car and drives it onto the start platform; and the race, whose intro runs with no key pressed
// and whose car is driven with the drive key held from the count-down through "GO!!" to the
// finish.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "editor_room.h"

namespace editor_test {
namespace party_road {

constexpr int kTitleRoom = 1, kLobbyRoom = 6, kSetupRoom = 3;
constexpr int kRoomOfSize[3] = {106, 107, 108};
constexpr int kBackspace = 8;
// The set-up room's start platform spans these x.
constexpr double kSetupLeft = 2080, kSetupRight = 2250;

// One part of a course: its catalogue place and where it stands in the room.
struct CoursePart {
    int cat, part;
    double x, y;
};

// A road left to right, each part flush against the one before: the start, platforms, the
// checkpoints in their order and the finish (faces 528 wide, platforms 288), all clear of the
// build menu and the tool column at every size's scale.
inline std::vector<CoursePart> CourseOf(int size) {
    constexpr int kStart = 0, kFinish = 1, kCheckpoint1 = 2, kCheckpoint2 = 3, kPlatform6 = 3;
    if (size == 0)
        return {{7, kStart, 312, 720}, {0, kPlatform6, 720, 696}, {7, kCheckpoint1, 1128, 720},
                {7, kFinish, 1656, 720}};
    if (size == 1)
        return {{7, kStart, 312, 1080},      {0, kPlatform6, 720, 1056},  {7, kCheckpoint1, 1128, 1080},
                {0, kPlatform6, 1536, 1056}, {7, kCheckpoint2, 1944, 1080}, {7, kFinish, 2472, 1080}};
    return {{7, kStart, 312, 1440},       {0, kPlatform6, 720, 1416},   {0, kPlatform6, 1008, 1416},
            {7, kCheckpoint1, 1416, 1440}, {0, kPlatform6, 1824, 1416},  {7, kCheckpoint2, 2232, 1440},
            {0, kPlatform6, 2640, 1416},   {7, kFinish, 3048, 1440}};
}

// The objects of the course's parts, by catalogue place.
inline ObjectId ObjectOf(const CoursePart& p) {
    if (p.cat == 0) return o::obj_platform_6x1;
    static const ObjectId kStarts[] = {o::obj_platform_startpos, o::obj_platform_finish, o::obj_checkpoint_1,
                                       o::obj_checkpoint_2};
    return kStarts[p.part];
}

using Placed = std::array<double, 3>;  // object, x, y

// What the room holds of the course's objects, sorted.
inline std::vector<Placed> PlacedParts() {
    Frame frame("test", nullptr, nullptr);
    std::vector<Placed> out;
    for (ObjectId object : {o::obj_platform_startpos, o::obj_platform_6x1, o::obj_checkpoint_1, o::obj_checkpoint_2,
                            o::obj_platform_finish})
        TSL_WITH(object) {
            out.push_back({Value(target::self[v::object_index]).Real(), Value(target::self[v::x]).Real(),
                           Value(target::self[v::y]).Real()});
        }
    std::sort(out.begin(), out.end());
    return out;
}
inline std::vector<Placed> PlacedOf(const std::vector<CoursePart>& course) {
    std::vector<Placed> out;
    for (const CoursePart& p : course) out.push_back({(double)ObjectOf(p).index, p.x, p.y});
    std::sort(out.begin(), out.end());
    return out;
}

class PartyRoad {
public:
    explicit PartyRoad(GameHarness& g) : game(g) {}

    // --- the menu host's shown page, read back and driven by the menu keys ---
    Value Host() const { return game.Get(o::obj_menu, v::id); }
    bool HostUp() const { return Command_InstanceNumber(o::obj_menu.index) > 0; }
    Value Var(VarId var) const { return game.Get(Host(), var); }
    bool Shows(VarId page) const { return HostUp() && Same(Var(v::mr_current), Var(page)); }
    // The shown page's item whose text or caption is `caption` (of that kind, when given), or -1.
    int ItemOf(const std::string& caption, int kind = -1) const {
        Value record = Var(v::mr_current);
        Value calls = record[0];
        int pos = 0;
        for (int i = 0; i < Value(record[6]).Int(); ++i) {
            const int script = Value(calls[pos]).Int(), n = Value(calls[pos + 1]).Int();
            for (int a = 0; a < n && a < 3; ++a) {
                Value arg = calls[pos + 2 + a];
                if ((kind < 0 || script == kind) && is_string(arg) && std::string(arg.Text()) == caption) return i;
            }
            pos += 2 + n;
        }
        return -1;
    }
    // The script of the shown page's item `index`.
    int KindOf(int index) const {
        Value record = Var(v::mr_current);
        Value calls = record[0];
        int pos = 0;
        for (int i = 0; i < index; ++i) pos += 2 + Value(calls[pos + 1]).Int();
        return Value(calls[pos]).Int();
    }
    int Selected() const { return Value(Var(v::mr_current)[5]).Int(); }
    void Press(int key, int frames = 2) {
        game.KeyDown(key);
        game.Step(1);
        game.KeyUp(key);
        game.Step(frames);
    }
    void Select(int index) {
        for (int guard = 0; guard < 20 && Selected() != index; ++guard) Press(Selected() < index ? kDown : kUp);
        ASSERT_EQ(Selected(), index);
    }
    void ChooseItem(const std::string& caption, int kind = -1) {
        const int item = ItemOf(caption, kind);
        ASSERT_GE(item, 0) << "no item \"" << caption << "\" on the shown page";
        Select(item);
        if (!::testing::Test::HasFatalFailure()) Press(kEnter);
    }
    // The scroller with that caption stepped right until `shown` says it shows `want`.
    template <class F>
    void ScrollTo(const std::string& caption, F&& shown, const std::string& want) {
        const int item = ItemOf(caption, si::mc_scroller);
        ASSERT_GE(item, 0) << "no scroller \"" << caption << "\"";
        Select(item);
        for (int guard = 0; guard < 12 && shown() != want; ++guard) Press(kRight);
        ASSERT_EQ(shown(), want);
    }
    bool InRoom(int room) const { return game.Global(g::room) == Value(room); }
    template <class F>
    bool StepUntil(F&& done, int frames) {
        for (int k = 0; k < frames && !done(); ++k) game.Step(1);
        return done();
    }
    // Back at the title menu's main page after a room change.
    void AwaitTitle() {
        StepUntil([&] { return InRoom(kTitleRoom) && HostUp(); }, 90);
        ASSERT_TRUE(InRoom(kTitleRoom)) << "the title room";
        game.Step(3);
        ASSERT_TRUE(Shows(v::mr_main));
    }

    // --- the editor ---
    static Value Ed(VarId var) { return o::obj_level_editor[var]; }
    void Click(int after = 4) {
        game.MouseDown(kMouseLeft);
        game.Step(1);
        game.MouseUp(kMouseLeft);
        game.Step(after);
    }
    // The GUI point over a room point: the editor's view shows the whole room across the GUI.
    std::array<double, 2> GuiOf(double x, double y) const {
        Frame frame("test", nullptr, nullptr);
        Value camera = global[g::view_camera][0];
        const double ratio = Value(b::camera_get_view_width(camera)).Real() / 1920;
        return {(x - Value(b::camera_get_view_x(camera)).Real()) / ratio,
                (y - Value(b::camera_get_view_y(camera)).Real()) / ratio};
    }
    // A part taken from the build menu (its category's button, then its own above the row), then
    // clicked down over its room point.
    void PlaceFromMenu(const CoursePart& p) {
        const double cx = 200 + 72 * p.cat - (p.cat > 5 ? 72 : 0);
        pointer.At(cx, 980);
        Click();
        ASSERT_EQ(Ed(v::cat_selected), Value(p.cat));
        pointer.At(cx + 72 * p.part, 920);
        Click();
        ASSERT_EQ(Ed(v::partchosen), Value(1));
        ASSERT_EQ(Ed(v::cat), Value(p.cat));
        ASSERT_EQ(Ed(v::part), Value(p.part));
        // The middle of the part's grid cell: the placer cuts the pointer's room point down to
        // the 24-pixel grid, and at a scale above 1 the GUI point is not exact.
        auto gui = GuiOf(p.x + 12, p.y + 12);
        pointer.At(gui[0], gui[1]);
        Click();
    }

    // From the title menu's main page: a new level of `size` (0 small, 1 medium, 2 large), its
    // course from the build menu, saved as `name` through the tool column's Menu and the save
    // page, and the editor left by "Exit Editor": the title menu again.
    void MakeLevel(int size, const std::string& name) {
        ChooseItem("singleplayer");
        ChooseItem("leveleditor");
        ASSERT_TRUE(Shows(v::mr_leveledit));
        ChooseItem("New");
        ASSERT_GE(ItemOf("Level size"), 0);
        Select(ItemOf("Level size"));
        for (int k = 0; k < 3 && Var(v::selectedroomsize) != Value(size); ++k) Press(kRight);
        ASSERT_EQ(Var(v::selectedroomsize), Value(size));
        ChooseItem("Start");
        ASSERT_TRUE(game.StepToRoom(kRoomOfSize[size], 10)) << "the editor room of size " << size;
        // The editor's lock-outs pass and its view eases onto the whole room.
        game.Step(30);
        const std::vector<CoursePart> course = CourseOf(size);
        for (const CoursePart& p : course) {
            PlaceFromMenu(p);
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_EQ(PlacedParts(), PlacedOf(course)) << "the parts where they were clicked";

        // The tool column's Menu opens the editor's page; "Save" its save page, whose name field
        // is emptied and typed.
        pointer.At(1820, 968);
        Click(1);
        ASSERT_TRUE(HostUp()) << "the editor's page";
        game.Step(2);
        ASSERT_TRUE(Shows(v::mr_leveledit));
        ChooseItem("Save");
        ASSERT_TRUE(Shows(v::mr_savelevel));
        const int field = ItemOf("level name:");
        ASSERT_GE(field, 0);
        Select(field);
        Press(kEnter);
        for (int k = 0; k < 20; ++k) Press(kBackspace, 0);
        game.Type(name);
        game.Step(2);
        Press(kEnter);
        ASSERT_EQ(Var(v::savename), Value(name.c_str()));
        // The save button is the first button under the field.
        int save = -1;
        for (int i = field + 1, n = Value(Var(v::mr_current)[6]).Int(); i < n && save < 0; ++i)
            if (KindOf(i) == si::mc_button) save = i;
        ASSERT_GE(save, 0);
        Select(save);
        Press(kEnter);
        ASSERT_TRUE(Shows(v::mr_leveledit)) << "back on the editor's page";
        ChooseItem("Exit Editor");
        AwaitTitle();
    }

    // --- the party ---
    std::string GroupShown() const {
        Value names = game.Global(g::levelgroupname);
        Value shown = names[game.Global(g::levelgroup)];
        return is_string(shown) ? shown.Text() : "";
    }
    std::string LevelShown() const {
        Value shown = Var(v::lvlname);
        return is_string(shown) ? shown.Text() : "";
    }
    // From the title menu's main page to the party page.
    void EnterParty() {
        ChooseItem("multiplayer");
        ChooseItem("party game");
        game.Step(2);
        ASSERT_TRUE(InRoom(kLobbyRoom));
        ASSERT_TRUE(Shows(v::mr_party));
    }
    // On the party page: "Setup game", its gameplay preset stepped to `preset`, and "Done".
    void ChooseRules(const std::string& preset) {
        ChooseItem("Setup game");
        ASSERT_TRUE(Shows(v::mr_setupgame));
        auto shown = [&] {
            Value name = game.Global(g::gameplaysettingsname)[Var(v::selectedgameplaysetting)];
            return std::string(is_string(name) ? name.Text() : "");
        };
        Select(1);
        for (int guard = 0; guard < 16 && shown() != preset; ++guard) Press(kRight);
        ASSERT_EQ(shown(), preset);
        ChooseItem("Done");
        ASSERT_TRUE(Shows(v::mr_party));
    }
    // On the party page: its level select with `group` and `level` chosen by the arrows, and
    // "Done".
    void ChooseLevel(const std::string& group, const std::string& level) {
        ChooseItem("Level:");
        ASSERT_TRUE(Shows(v::mr_levelselect));
        ScrollTo("level group:", [&] { return GroupShown(); }, group);
        if (::testing::Test::HasFatalFailure()) return;
        ScrollTo("level:", [&] { return LevelShown(); }, level);
        if (::testing::Test::HasFatalFailure()) return;
        ChooseItem("Done");
        ASSERT_TRUE(Shows(v::mr_party));
        ASSERT_GE(ItemOf(level, si::mc_button), 0) << "the party page's level button names the level";
    }

    double CarVar(VarId var) const {
        Frame frame("test", nullptr, nullptr);
        Value id = Value(global[g::player])[0];
        return b::instance_exists(id) == Value(1) ? Value(at(id)[var]).Real() : -1;
    }
    int KeyOf(int dir) const { return Value(game.Global(dir > 0 ? g::kb_key_right : g::kb_key_left)).Int(); }

    // From the party page: "start game", and in the set-up room the keyboard joins, its driver
    // takes the nearest car and drives it onto the start platform, which takes the party to the
    // level's room.
    void DriveOntoStart(int levelRoom) {
        ChooseItem("start game");
        ASSERT_TRUE(game.StepToRoom(kSetupRoom, 10)) << "the set-up room";
        game.Step(5);
        game.KeyDown(KeyOf(-1));
        StepUntil([&] { return game.Global(g::playercount) == Value(1); }, 30);
        ASSERT_EQ(game.Global(g::playercount), Value(1));
        StepUntil([&] { return CarVar(v::dummy) >= 0 && b::instance_exists(Value(CarVar(v::dummy))) == Value(1); }, 90);
        game.KeyUp(KeyOf(-1));
        const int inout = Value(game.Global(g::kb_key_carinout)).Int();
        for (int k = 0; k < 10 && CarVar(v::playerstate) != 1; ++k) Press(inout, 1);
        ASSERT_EQ(CarVar(v::playerstate), 1) << "in a car";
        game.Step(10);
        int held = 0;
        for (int k = 0; k < 900 && InRoom(kSetupRoom); ++k) {
            const double x = CarVar(v::x);
            const int want = x > kSetupRight ? -1 : x < kSetupLeft ? 1 : 0;
            if (want != held) {
                if (held) game.KeyUp(KeyOf(held));
                if (want) game.KeyDown(KeyOf(want));
                held = want;
            }
            game.Step(1);
        }
        if (held) game.KeyUp(KeyOf(held));
        ASSERT_TRUE(game.StepToRoom(levelRoom, 30)) << "the party's race in the level's room";
        EXPECT_EQ(game.Global(g::gamemode), Value("alltogether"));
        EXPECT_EQ(Command_InstanceNumber(o::obj_level_editor.index), 0) << "raced, not edited";
    }

    // --- the race ---
    Value Control(VarId var) const { return game.Get(o::obj_control, var); }
    bool CountingDown() const { return Command_InstanceNumber(o::obj_togethermode_readytimer.index) > 0; }
    bool Going() const {
        Frame frame("test", nullptr, nullptr);
        return b::instance_exists(o::obj_control) == Value(1) && o::obj_control[v::race] == 1 &&
               global[g::pause] == 0 && global[g::racestart][0] == 0 && b::instance_exists(Value(global[g::player])[0]);
    }
    // The checkpoints the car passes, in order, while the race helpers drive it.
    std::vector<int> passed;
    void NoteCheckpoint() {
        const int cp = Value(game.Global(g::mycheckpoint)[0]).Int();
        if (cp > 0 && (passed.empty() || passed.back() != cp)) passed.push_back(cp);
    }
    // The level's intro runs with no key pressed until its camera hands over to the count-down.
    void RunIntro() {
        ASSERT_EQ(Control(v::levelintro), Value(1)) << "the level's intro";
        ASSERT_TRUE(StepUntil([&] { return Control(v::levelintro) == Value(0); }, 900))
            << "the intro's camera reaches the start";
    }
    // The count-down, with the drive key going down while it counts and staying down through
    // "GO!!"; the key is left held.
    void HoldThroughGo() {
        ASSERT_TRUE(StepUntil([&] { return CountingDown() || Going(); }, 300)) << "the count-down";
        ASSERT_TRUE(CountingDown()) << "the race waits for its count-down";
        game.KeyDown(KeyOf(1));
        const bool went = StepUntil([&] { return Going(); }, 300);
        if (!went) game.KeyUp(KeyOf(1));
        ASSERT_TRUE(went) << "\"GO!!\"";
        EXPECT_EQ(Control(v::drawgo), Value(1)) << "\"GO!!\" is shown";
    }
    // The drive key held from the count-down through "GO!!" until the car finishes.
    void RaceToFinish() {
        HoldThroughGo();
        if (::testing::Test::HasFatalFailure()) return;
        std::string trail;
        int frames = 0;
        const bool finished = StepUntil(
            [&] {
                NoteCheckpoint();
                if (++frames % 30 == 0)
                    trail += " (" + std::to_string((int)CarVar(v::x)) + ", " + std::to_string((int)CarVar(v::y)) + ")";
                return game.Global(g::finished)[0] == Value(1);
            },
            1200);
        game.KeyUp(KeyOf(1));
        ASSERT_TRUE(finished) << "the car went" << trail;
    }
    // The drive key held from the count-down through "GO!!" until the car passes checkpoint 1;
    // then the car is braked and left standing until the race time is up.
    void RaceToFirstCheckpoint() {
        HoldThroughGo();
        if (::testing::Test::HasFatalFailure()) return;
        const bool reached = StepUntil(
            [&] {
                NoteCheckpoint();
                return game.Global(g::mycheckpoint)[0] == Value(1);
            },
            900);
        game.KeyUp(KeyOf(1));
        ASSERT_TRUE(reached) << "checkpoint 1, the car at x " << CarVar(v::x);
        game.KeyDown(KeyOf(-1));
        game.Step(15);
        game.KeyUp(KeyOf(-1));
        AwaitTimeUp();
    }
    // The race left to run with no key pressed until its time is up.
    void AwaitTimeUp() {
        const int limit = Value(game.Global(g::racetime)).Int() * 30 + 300;
        ASSERT_TRUE(StepUntil(
            [&] {
                return !(Control(v::race) == Value(1)) || Control(v::drawvote) == Value(1) ||
                       Command_InstanceNumber(o::obj_game_summary.index) > 0;
            },
            limit))
            << "the race time runs out";
        EXPECT_EQ(game.Global(g::finished)[0], Value(0));
    }
    // The build-or-retry vote decided for building by the vote key, the build round let run out,
    // and the next race round's count-down.
    void VoteToBuild() {
        if (Control(v::drawvote) == Value(1)) Press(Value(game.Global(g::kb_key_votebuild)).Int());
        ASSERT_TRUE(StepUntil([&] { return Control(v::build) == Value(1); }, 120)) << "the build round";
        const int limit = (Value(game.Global(g::buildtime)).Int() + Value(game.Global(g::maxbuildtime)).Int()) * 30 + 900;
        ASSERT_TRUE(StepUntil([&] { return Control(v::race) == Value(1); }, limit)) << "the next race round";
    }
    // The match's results: the summary, and its page with `button`.
    void AwaitResults(const std::string& button) {
        ASSERT_TRUE(StepUntil([&] { return Command_InstanceNumber(o::obj_game_summary.index) > 0; }, 300))
            << "the match's summary";
        ASSERT_TRUE(StepUntil([&] { return HostUp() && ItemOf(button) >= 0; }, 300)) << "the summary's \"" << button << "\"";
    }

    GameHarness& game;
    Pointer pointer{game};
};

}  // namespace party_road
}  // namespace editor_test
