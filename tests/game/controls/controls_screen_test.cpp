// The controls screen on the packed game, reached from the title menu as a player reaches it: its
// set-up and label tables, its working arrays, the back button it keeps, and the ways out (Save &
// Exit, the back button, Escape) with what each leaves in the bindings and the control-mapping file.
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>

#include "screen_fixture.h"

namespace controls_screen_test {
namespace {

const char* const kMapFile = "settings/general/controls_map.dat";

// The control-mapping file's members, name to value text.
std::map<std::string, std::string> Members(const std::string& text) {
    std::map<std::string, std::string> members;
    // Matches a quoted name followed by a quoted text or a number. Objects, arrays, true and null
    // are not matched, and a text value keeps its quotes in the map.
    static const std::regex member("\"(\\w+)\"\\s*:\\s*(\"[^\"]*\"|[-+0-9.eE]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), member); it != std::sregex_iterator(); ++it)
        members[(*it)[1]] = (*it)[2];
    return members;
}

// Compares by value, so 74 and 74.0 count as the same. A name that is missing from the map gives
// an empty text, on which stod throws and the test fails.
double Number(const std::string& text) { return std::stod(text); }

using ScreenSession = ControlsScreen;

// Where a tab, SAVE & EXIT and RESET DEFAULTS lie in a frame's drawing: a point inside each.
struct Spot {
    const char* caption;
    int x = 0, y = 0;
};
// Reads the places from what was really drawn. A missing caption is recorded as a failure but does
// not stop the caller, which therefore has to check HasFailure before it uses the spots; such a
// spot stays at 0, 0.
std::vector<Spot> ButtonSpots(const std::vector<DrawCall>& calls) {
    std::vector<Spot> spots = {{"Mouse controls"}, {"SAVE & EXIT"}, {"RESET DEFAULTS"}};
    for (Spot& spot : spots) {
        const DrawCall* c = ControlsScreen::Text(calls, spot.caption);
        if (!c) {
            ADD_FAILURE() << spot.caption << " is not drawn";
            continue;
        }
        spot.x = static_cast<int>(c->Arg(0));
        // The caption's y is moved down by 12 so that the point lies inside the button and not on
        // its edge.
        spot.y = static_cast<int>(c->Arg(1)) + 12;
    }
    return spots;
}

TEST_F(ScreenSession, ChangeJumpSaveAndFindItOnTheNextStart) {
    Open();
    // A fatal failure or a skip inside a helper only returns from that helper, so the test has to
    // look for it and leave by itself. The same check follows the other helpers that can fail.
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(Menus(), 0) << "the screen replaces the menu host";
    EXPECT_EQ(GuiW(), 1920);
    EXPECT_EQ(GuiH(), 1080);
    // Held for the whole test: the same instance must still be there after a frame has been drawn,
    // and must be gone once the screen closes.
    Value back = S(v::back);
    ASSERT_TRUE(Exists(back));
    EXPECT_EQ(game.Get(back, v::x), Value(100));
    EXPECT_EQ(game.Get(back, v::y), Value(980));
    EXPECT_EQ(game.Get(back, v::creator), Screen());
    EXPECT_EQ(game.Get(back, v::pad), S(v::pad));
    std::map<std::string, std::string> before = Members(SaveFile(kMapFile));
    ASSERT_EQ(before.size(), 72u);

    std::vector<DrawCall> calls = DrawnIn();
    EXPECT_EQ(S(v::back), back) << "kept, not made again";
    const DrawCall* jump = Text(calls, "Jump: ");
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->Arg(0), 50);
    EXPECT_EQ(jump->Arg(1), 271);
    EXPECT_EQ(Row(v::kb, 3), Value(32));
    bool cap = false;
    // The key cap's text is drawn 16 below the y of its row's label, at 271 + 16 = 287.
    for (const DrawCall& c : calls) cap |= c.name == "draw_text" && c.Arg(0) == 940 && c.Arg(1) == 271 + 16;
    EXPECT_TRUE(cap) << "the jump row's key cap";

    // Row 3 is jump. The click makes the row listen, and the next key, 74 for J, becomes its code.
    ClickCap(3);
    calls = DrawnIn();
    const DrawCall* help = Text(calls, "Choose new key");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Arg(0), 1040);
    EXPECT_EQ(help->Arg(1), 271);
    Tap(74);
    EXPECT_EQ(Row(v::kb, 3), Value(74));
    EXPECT_EQ(S(v::selected), Value(-1));
    // The list is drawn anew for every look, since the highlight lasts one frame: the first
    // drawing after the key shows it, the second is white again.
    calls = DrawnIn();
    ASSERT_NE(Text(calls, "Jump: "), nullptr);
    EXPECT_EQ(Text(calls, "Jump: ")->colour, Colour(2).Real()) << "the new key shows for one frame";
    calls = DrawnIn();
    EXPECT_EQ(Text(calls, "Jump: ")->colour, kWhite);
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(32)) << "not applied before Save & Exit";

    Silence();
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ScreenOpen());
    EXPECT_FALSE(Exists(back));
    EXPECT_TRUE(Playing(150));
    ASSERT_EQ(Menus(), 1);
    EXPECT_TRUE(Shows(v::mr_options)) << "back on the page the screen was opened from";
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(74));
    std::map<std::string, std::string> after = Members(SaveFile(kMapFile));
    ASSERT_EQ(after.size(), 72u);
    EXPECT_EQ(Number(after["kbjump"]), 74);
    // Every other member must be the same down to its text, so the save may neither drop nor
    // reformat a binding that was not touched.
    for (auto& [name, value] : before) {
        if (name == "kbjump") continue;
        EXPECT_EQ(after[name], value) << name;
    }
    Press(kBack);
    EXPECT_TRUE(Shows(v::mr_main)) << "the menu host works again";

    // A second start over the same save area reads the change back; the defaults stay the defaults.
    game.Finish();
    // The game is started again without clearing the save area, so the 74 can only come from the
    // file, while the default array still holds 32.
    ASSERT_TRUE(game.Start()) << game.Error();
    game.Step(3);
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(74));
    EXPECT_EQ(GlobalRow(g::defaultkb, 3), Value(32));
    {
        // The Frame lives only in this block, so that it is closed before the game steps. The
        // later blocks of this kind do the same.
        Frame frame("test", nullptr, nullptr);
        global[g::playerpad][0] = 69;
    }
    game.KeyDown(74);
    game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        EXPECT_TRUE(static_cast<bool>(s::player_pressed(0, 11))) << "J jumps";
    }
    // J is let go and a step is run before space goes down, so the last check sees space alone.
    game.KeyUp(74);
    game.Step(1);
    game.KeyDown(32);
    game.Step(1);
    Frame frame("test", nullptr, nullptr);
    EXPECT_FALSE(static_cast<bool>(s::player_pressed(0, 11))) << "space no longer does";
    game.KeyUp(32);
}

TEST_F(ScreenSession, EscapeAndBackLeaveWithoutApplyingButResetDefaultsHasApplied) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string file = SaveFile(kMapFile);
    ClickCap(3);
    Tap(74);
    // The new key stands in the screen's working row only. Escape throws that array away with the
    // screen, so the binding and the file below must still be the old ones.
    ASSERT_EQ(Row(v::kb, 3), Value(74));
    Value back = S(v::back);
    Tap(27);
    game.Step(1);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_FALSE(Exists(back));
    ASSERT_EQ(Menus(), 1);
    EXPECT_TRUE(Shows(v::mr_options)) << "back to the page the screen was opened from";
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(32));
    EXPECT_EQ(SaveFile(kMapFile), file);

    // Reset defaults writes at once; leaving by the back button afterwards keeps it.
    {
        Frame frame("test", nullptr, nullptr);
        // Two bindings that differ from their defaults are saved first, one keyboard and one
        // gamepad, so that the reset has something to undo on a page that is not showing as well.
        global[g::kb_key_jump] = 74;
        global[g::gp_key_jump] = 32775;
        s::scr_save_control_mapping();
    }
    WalkToScreen();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Row(v::kb, 3), Value(74));
    ClickCaption("RESET DEFAULTS");
    if (HasFatalFailure()) return;
    // The reset reaches the binding, the working row and the file at once, with no Save & Exit in
    // between, and leaves the screen open.
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(32));
    EXPECT_EQ(game.Global(g::gp_key_jump), Value(32769));
    EXPECT_EQ(Row(v::kb, 3), Value(32));
    EXPECT_EQ(Number(Members(SaveFile(kMapFile))["kbjump"]), 32);
    EXPECT_TRUE(ScreenOpen());
    // The back button's label, at the bottom right; it answers the pointer a second after it came.
    game.Step(30);
    const DrawCall* label = nullptr;
    // The list has to be kept in a variable because label points into it. The loop keeps the last
    // match in the bottom right corner.
    std::vector<DrawCall> calls = DrawnIn();
    for (const DrawCall& c : calls)
        if (c.name == "draw_text" && c.Arg(0) > 1500 && c.Arg(1) > 980) label = &c;
    ASSERT_NE(label, nullptr);
    Click(static_cast<int>(label->Arg(0)), 1020);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_EQ(game.Global(g::kb_key_jump), Value(32));
    EXPECT_EQ(Number(Members(SaveFile(kMapFile))["kbjump"]), 32);
}

TEST_F(ScreenSession, AnUnassignedRowRefusesTheSaveUntilItIsAssigned) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string file = SaveFile(kMapFile);
    std::string warning = "please make sure all keys are assigned before saving.";
    // Zero stands for a row without a code. Gamepad row 5 is move right, whose binding must keep
    // 32784 while the save is refused.
    SetRow(v::gp, 5, 0);
    SetRow(v::m, 3, 0);   // the mouse rows are not checked
    Silence();
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ScreenOpen());
    // The refused save plays sound 136; 150 is the one heard after a successful save in the first
    // test.
    EXPECT_TRUE(Playing(136));
    EXPECT_FALSE(Playing(150));
    EXPECT_EQ(S(v::inputfail), Value(1));
    EXPECT_EQ(SaveFile(kMapFile), file);
    EXPECT_EQ(game.Global(g::gp_key_right), Value(32784));
    std::vector<DrawCall> calls = DrawnIn();
    bool drawn = false;
    for (const DrawCall& c : calls)
        if (c.Text(2) == warning && c.Arg(0) == 50 && c.Arg(1) == 960) drawn = true;
    EXPECT_TRUE(drawn) << "the warning above the buttons";

    // Reset defaults assigns every row: nothing is left to assign, and the warning goes.
    ClickCaption("RESET DEFAULTS");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Row(v::gp, 5), Value(32784));
    EXPECT_EQ(S(v::inputfail), Value(0));
    bool still = false;
    for (const DrawCall& c : DrawnIn())
        if (c.Text(2) == warning) still = true;
    EXPECT_FALSE(still) << "no warning once every row has a code";
    // Cleared a second time to show that the rows are checked at each save, even after the reset
    // has taken the warning back.
    SetRow(v::gp, 5, 0);
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ScreenOpen());
    // 32783 is not the default of 32784, so finding it in the binding afterwards proves that the
    // save went through. The mouse row is cleared again because the reset had filled it.
    SetRow(v::gp, 5, 32783);
    SetRow(v::m, 3, 0);
    // With a menu host already there, none is added.
    {
        Frame frame("test", nullptr, nullptr);
        b::instance_create_layer(0, 0, "instances", o::obj_menu);
    }
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ScreenOpen());
    EXPECT_EQ(Menus(), 1);
    EXPECT_EQ(game.Global(g::gp_key_right), Value(32783));
    EXPECT_EQ(game.Global(g::m_btn_look), Value(0)) << "a mouse row without a button is applied";
}

TEST_F(ScreenSession, SaveAndExitWithNoChangeKeepsEveryBinding) {
    Start(true);
    if (HasFatalFailure()) return;
    // The second start key and button have no row; they pass through their one-entry arrays.
    const GlobalId bindings[] = {g::kb_key_start1, g::kb_key_start2, g::kb_key_jump,  g::kb_key_tankshoot,
                                 g::kb_key_volmute, g::gp_key_start1, g::gp_key_start2, g::gp_axis_uivert,
                                 g::gp_key_zoom,   g::gp_key_tankshoot, g::m_btn_start, g::m_btn_flip,
                                 g::m_shop_scroll, g::m_btn_tankshoot, g::gp_key_a,     g::gp_key_b};
    std::vector<Value> before;
    {
        Frame frame("test", nullptr, nullptr);
        // Neither value is a default, which would be 69 and 32778. A save that dropped the
        // one-entry arrays or fell back to the defaults would be caught.
        global[g::kb_key_start2] = 81;
        global[g::gp_key_start2] = 32777;
        for (GlobalId id : bindings) before.push_back(global[id]);
    }
    WalkToScreen();
    if (HasFatalFailure()) return;
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ScreenOpen());
    Frame frame("test", nullptr, nullptr);
    // The list also holds bindings that no row shows, such as gp_key_a and m_btn_tankshoot; saving
    // must leave those as they were.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(global[bindings[i]], before[i]) << "binding " << i;
}

// The spawn row's key is the menus' accept key too, and its row says so while no row is chosen:
// given K and saved, K accepts in the menus and Enter no longer does.
TEST_F(ScreenSession, TheSpawnRowSaysItIsTheMenusAcceptKeyAsItIs) {
    constexpr int kSpawnRow = 22, kK = 75, kReturn = 13;
    const std::string note = "also the menus' accept key";
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    // Scrolls one notch per frame until the row is at least 220 above the lower edge, that is at
    // 860 or less on a height of 1080. The limit of 60 ends the loop if the row never gets there,
    // and the assertion after it reports that.
    for (int k = 0; k < 60 && RowY(kSpawnRow) > GuiH() - 220; ++k) {
        game.Wheel(-1);
        game.Step(1);
    }
    ASSERT_LE(RowY(kSpawnRow), GuiH() - 220) << "scrolled into view";
    std::vector<DrawCall> calls = DrawnIn();
    const DrawCall* said = Text(calls, note);
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->Arg(0), CapX() + 100);
    EXPECT_EQ(said->Arg(1), RowY(kSpawnRow));
    int notes = 0;
    // Each match adds one, so a note repeated on another row would make the count 2.
    for (const DrawCall& c : calls) notes += c.name == "draw_text" && c.Text(2) == note;
    EXPECT_EQ(notes, 1) << "on the spawn row alone";

    ClickCap(kSpawnRow);
    calls = DrawnIn();
    EXPECT_EQ(Text(calls, note), nullptr) << "while a row listens for its key";
    ASSERT_NE(Text(calls, "Choose new key"), nullptr);
    Tap(kK);
    ASSERT_EQ(Row(v::kb, kSpawnRow), Value(kK));
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    ASSERT_FALSE(ScreenOpen());
    EXPECT_EQ(game.Global(g::kb_key_spawn), Value(kK));
    // Return, the spawn row's default, is tried first and must do nothing; K must then accept.
    // Each key is released and a step run, so that the next one counts as a new press.
    for (int key : {kReturn, kK}) {
        game.KeyDown(key);
        game.Step(1);
        EXPECT_EQ(game.Global(g::mc_accept_pressed), Value(key == kK ? 1 : 0)) << "key " << key;
        game.KeyUp(key);
        game.Step(1);
    }
}

TEST_F(ScreenSession, TheBackgroundIsDimmedBeforeTheScreenDraws) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<DrawCall> calls = DrawnIn();
    // The size of the list stands for "not found", and each search keeps its first match. Both
    // results must be checked against it before they are compared, or a title that was never drawn
    // would pass as drawn later.
    size_t dim = calls.size(), title = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        const DrawCall& c = calls[i];
        if (dim == calls.size() && c.name == "draw_sprite_stretched" && c.Arg(0) == 493 && c.Arg(2) == 0 &&
            c.Arg(3) == 0 && c.Arg(4) == 1920 && c.Arg(5) == 1080 && c.alpha == 0.8f)
            dim = i;
        if (title == calls.size() && c.name == "draw_text" && c.Text(2) == "Keyboard input: ") title = i;
    }
    ASSERT_LT(dim, calls.size());
    ASSERT_LT(title, calls.size());
    EXPECT_LT(dim, title);
}

TEST_F(ScreenSession, ATabClickEndsARemapOrAQuestionLeftOpen) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    // Taken before anything is changed; at the end every keyboard row has to match this copy
    // again.
    std::vector<Value> keys;
    for (int i = 0; i < 31; ++i) keys.push_back(Row(v::kb, i));
    // A row left listening.
    ClickCap(3);
    ASSERT_EQ(S(v::selected), Value(3));
    ClickCaption("Mouse controls");
    if (HasFatalFailure()) return;
    EXPECT_EQ(S(v::selected), Value(-1));
    EXPECT_EQ(S(v::remapping), Value(-1));
    ClickCaption("Keyboard controls");
    if (HasFatalFailure()) return;
    // A question left open on a row the other pages do not have.
    Set(v::scroll, -320);
    game.Step(1);
    // Row 26 is volume up, and 16 is already the code of row 10, vote to retry, so the key raises
    // the question. The row holds 16 while the question is open.
    ClickCap(26);
    Tap(16);
    ASSERT_EQ(S(v::conflict), Value(1));
    ASSERT_EQ(Row(v::kb, 26), Value(16));
    ClickCaption("Mouse controls");
    if (HasFatalFailure()) return;
    EXPECT_EQ(S(v::conflict), Value(0));
    EXPECT_EQ(S(v::conflictkey_a), Value(-1));
    // Both sides of the question are cleared, the row that asked and the row that held the key, so
    // that no mark is left when the page is shown again.
    EXPECT_EQ(Row(v::conflictkb_a, 26), Value(0));
    EXPECT_EQ(Row(v::conflictkb_b, 10), Value(0));
    game.Step(3);
    ClickCaption("Gamepad controls");
    if (HasFatalFailure()) return;
    game.Step(3);
    // Leaving the page without an answer gives the row its former code back: row 26 no longer
    // holds 16.
    for (int i = 0; i < 31; ++i) EXPECT_EQ(Row(v::kb, i), keys[i]) << "row " << i;
    EXPECT_EQ(S(v::m).Length(), 11);
    EXPECT_EQ(S(v::gp).Length(), 28);
    ClickCaption("SAVE & EXIT");
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ScreenOpen());
}

// A click already down as the screen is made (whoever makes it) is no click on what its first frame
// finds under the pointer: neither a tab, SAVE & EXIT nor RESET DEFAULTS fires.
TEST_F(ScreenSession, AClickDownAsTheScreenIsMadeFiresNothingInItsFirstFrame) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    // The places are taken once from an open screen, because the click has to be aimed before each
    // new screen exists.
    const std::vector<Spot> spots = ButtonSpots(DrawnIn());
    if (HasFailure()) return;
    {
        Frame frame("test", nullptr, nullptr);
        // With jump at 74 a reset that fires by accident is visible, since it would bring back 32.
        global[g::kb_key_jump] = 74;
        s::scr_save_control_mapping();
    }
    const std::string file = SaveFile("settings/general/controls_map.dat");
    for (const Spot& spot : spots) {
        SCOPED_TRACE(std::string("the click where ") + spot.caption + " lies");
        {
            Frame frame("test", nullptr, nullptr);
            // The screen of the round before and any menu host are removed, so each round begins
            // with neither of them there.
            b::instance_destroy(o::obj_controls_customizer);
            b::instance_destroy(o::obj_menu);
        }
        PointAt(spot.x, spot.y);
        // The button goes down before the screen is made and stays down through its first frame.
        // That order is the whole point; pressed after the creation, it would be an ordinary
        // click.
        game.MouseDown(1);
        {
            Frame frame("test", nullptr, nullptr);
            b::instance_create_layer(0, 0, "instances", o::obj_controls_customizer);
        }
        game.Step(1);
        game.MouseUp(1);
        game.Step(1);
        // Each check answers to one of the three spots: SAVE & EXIT would close the screen, the
        // mouse tab would leave the keyboard page, and RESET DEFAULTS would turn jump back to 32.
        ASSERT_TRUE(ScreenOpen()) << "the screen stays";
        EXPECT_EQ(S(v::remap_kb), Value(1)) << "on the keyboard page";
        EXPECT_EQ(game.Global(g::kb_key_jump), Value(74)) << "nothing is reset";
        // Compared inside EXPECT_TRUE, so a failure prints the short message and not two whole
        // files.
        EXPECT_TRUE(SaveFile("settings/general/controls_map.dat") == file) << "the control-mapping file as it was";
    }
}

// RESET DEFAULTS while a row waits for its code, or while the question about a taken key is open,
// ends them with the rest: no row listens and no question is left, and the next key pressed is no
// row's code.
TEST_F(ScreenSession, ResetDefaultsEndsARemapOrAQuestionLeftOpen) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    std::vector<Value> defaults;
    for (int i = 0; i < 31; ++i) defaults.push_back(GlobalRow(g::defaultkb, i));
    int free = -1;
    // Takes the first candidate that no default row uses. A key already in use could raise a
    // question, and the test could not tell that from a row that was still listening.
    for (int k : {121, 122, 118, 119, 120})
        if (free < 0 && std::find(defaults.begin(), defaults.end(), Value(k)) == defaults.end()) free = k;
    ASSERT_GT(free, 0) << "a key no row holds";
    struct Case {
        const char* what;
        int row;
        int key;   // the key given to the row before the reset; 0 for none
    };
    // The first case leaves row 3 waiting with no key given. The second gives row 5, move right,
    // the 65 that row 6 holds, which opens the question.
    const Case cases[] = {{"a row listening", 3, 0}, {"the question open", 5, 65}};   // A: move left's key
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickCap(c.row);
        ASSERT_EQ(S(v::selected), Value(c.row));
        if (c.key) {
            Tap(c.key);
            game.Step(1);
            ASSERT_EQ(S(v::conflict), Value(1));
        }
        ClickCaption("RESET DEFAULTS");
        if (HasFatalFailure()) return;
        EXPECT_EQ(S(v::selected), Value(-1)) << "no row listens after the reset";
        EXPECT_EQ(S(v::remapping), Value(-1)) << "no row listens after the reset";
        EXPECT_EQ(S(v::conflict), Value(0)) << "no question after the reset";
        // A row that still listened would take this key as its code; the loop then finds any row
        // that differs from its default.
        Tap(free);
        game.Step(2);
        for (int i = 0; i < 31; ++i) EXPECT_EQ(Row(v::kb, i), defaults[i]) << "row " << i << ": the next key is no row's";
        EXPECT_EQ(S(v::conflict), Value(0));
        EXPECT_EQ(game.Global(g::kb_key_jump), defaults[3]);
    }
}

// The mouse left the pointer off the options page's items, where one of the screen's buttons will
// lie, and Return accepts the selection there, "Controls": the screen opens under the leading
// pointer, and the Return that opened it is no click on the button under it. The screen stays, on
// the keyboard page, and nothing is reset.
TEST_F(ScreenSession, TheReturnThatOpensTheScreenFiresNoButtonUnderTheLeadingPointer) {
    Open();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::vector<Spot> spots = ButtonSpots(DrawnIn());
    if (HasFailure()) return;
    // Escape leads back to the options page, from which each round opens the screen again.
    Tap(27);
    game.Step(1);
    ASSERT_TRUE(Shows(v::mr_options));
    // A binding of the player's own, which a reset would take back.
    {
        Frame frame("test", nullptr, nullptr);
        global[g::kb_key_jump] = 74;
        s::scr_save_control_mapping();
    }
    const std::string file = SaveFile("settings/general/controls_map.dat");
    for (const Spot& spot : spots) {
        SCOPED_TRACE(std::string("the pointer where ") + spot.caption + " lies");
        Select(1);
        if (HasFatalFailure()) return;
        // The pointer moves after the item was selected, so that it leads while the selection
        // stays on item 1. The two assertions make sure of both, or Return would test something
        // else.
        PointAt(spot.x, spot.y);
        ASSERT_EQ(game.Global(g::mouseactive), Value(1)) << "the pointer leads";
        ASSERT_EQ(Selected(), 1);
        Key(kAccept);
        EXPECT_TRUE(ScreenOpen()) << "Return opened the screen, and it stays";
        // Goes on to the next spot and does not end the test, so one run shows every button that
        // fires.
        if (!ScreenOpen()) continue;
        EXPECT_EQ(S(v::remap_kb), Value(1)) << "on the keyboard page";
        EXPECT_EQ(Row(v::kb, 3), Value(74)) << "nothing is reset";
        EXPECT_EQ(game.Global(g::kb_key_jump), Value(74)) << "nothing is reset";
        EXPECT_TRUE(SaveFile("settings/general/controls_map.dat") == file) << "the control-mapping file as it was";
        game.Step(2);
        ASSERT_TRUE(ScreenOpen());
        // Returns to the options page, so the next round starts from the same place.
        Tap(27);
        game.Step(1);
        ASSERT_TRUE(Shows(v::mr_options));
    }
}

// The screen's set-up, made with the test's own language documents.
class ScreenSetUp : public ControlsScreen {
protected:
    void SetUp() override {
        Start(true);
        if (HasFatalFailure()) return;
        // One Frame is held for the whole test, which suits these tests because they call scripts
        // directly and never step the game. It is opened only after the game has started.
        frame_ = std::make_unique<Frame>("test", nullptr, nullptr);
        saved_ = global[g::loc_ini_file];
    }
    void TearDown() override {
        // The language file is put back while the Frame is still open, and the Frame is closed
        // before the base class ends the game. When the start failed there is no Frame and nothing
        // was saved, so nothing is restored.
        if (frame_) global[g::loc_ini_file] = saved_;
        frame_.reset();
        ControlsScreen::TearDown();
    }
    // The labels and working arrays are filled as the instance is made, so a test has to set its
    // globals before it calls this.
    Value Make() { return b::instance_create_layer(0, 0, "instances", o::obj_controls_customizer); }
    std::unique_ptr<Frame> frame_;
    Value saved_;
};

// The index is the row number used throughout these tests: 3 is jump, 22 the spawn key, 30 the
// tank shot. The texts are compared exactly, including the blanks at their ends.
const char* const kKeyboard[31] = {
    "Start /ready /continue: ", "Quit / Pause: ", "Show/ Close replay: ", "Jump: ", "Switch car direction: ",
    "Move right: ", "Move left: ", "Move up: ", "Move down: ", "Vote to build: ", "Vote to retry race: ",
    "Select next / camera right: ", "Select prev / camera left: ", "Select up / camera up: ",
    "Select down / camera down: ", "Choose (inventory) - buy/ sell (shop): ", "Switch buying/selling in shop: ",
    "Enter / Exit shop: ", "Done building: (hold) ", "Place item: ", "Rotate item: ", "Flip item: ",
    "Spawn driver (lobby): ", "End race turn: ", "Enter/exit car(lobby): ", "Self destruct: ", "Volume up: ",
    "Volume down: ", "Mute volume: ", "Zoom camera: ", "Shoot (Tank mode): ",
};
// Rows 0 to 10 and 15 to 25 match the keyboard's. Rows 11 to 14 are sticks here, and without the
// three volume rows zoom moves from 29 to 26 and the tank shot from 30 to 27.
const char* const kPad[28] = {
    "Start /ready /continue: ", "Quit / Pause: ", "Show/ Close replay: ", "Jump: ", "Switch car direction: ",
    "Move right: ", "Move left: ", "Move up: ", "Move down: ", "Vote to build: ", "Vote to retry race: ",
    "Horizontal movement (stick): ", "Vertical Movement (stick): ",
    "Selecting / camera horizontal movement (stick): ", "Selecting / camera vertical movement (stick): ",
    "Choose (inventory) - buy/ sell (shop): ", "Switch buying/selling in shop: ", "Enter / Exit shop: ",
    "Done building: (hold) ", "Place item: ", "Rotate item: ", "Flip item: ", "Spawn driver (lobby): ",
    "End race turn: ", "Enter/exit car(lobby): ", "Self destruct: ", "Zoom camera: ", "Shoot (Tank mode): ",
};
const char* const kMouse[11] = {
    "Start /ready /continue: ", "Vote to build: ", "Vote to retry race: ", "move camera with mouse (hold): ",
    "Choose (inventory) - buy/ sell (shop):", "Switch buy/sell in shop: ", "Switch scroll direction in shop ",
    "Place item: ", "Rotate item: ", "Flip item: ", "scroll through shop/ inventory: ",
};

TEST_F(ScreenSetUp, TheLabelsAndStartValuesWithNoLanguageFile) {
    global[g::loc_ini_file] = Value();
    Value screen = Make();
    struct Table {
        VarId var;
        const char* const* labels;
        int count;
    };
    for (const Table& t : {Table{v::t, kKeyboard, 31}, Table{v::tgp, kPad, 28}, Table{v::tm, kMouse, 11}}) {
        Value labels = at(screen)[t.var];
        // A wrong length ends the test here, before the loop could read past the end of the array.
        ASSERT_EQ(labels.Length(), t.count);
        for (int i = 0; i < t.count; ++i) EXPECT_EQ(labels[i], Value(t.labels[i])) << t.count << " rows, row " << i;
    }
    EXPECT_EQ(at(screen)[v::remap_kb], Value(1));
    EXPECT_EQ(at(screen)[v::remap_m], Value(-1));
    EXPECT_EQ(at(screen)[v::remap_gpad], Value(-1));
    EXPECT_EQ(at(screen)[v::selected], Value(-1));
    EXPECT_EQ(at(screen)[v::conflict], Value(0));
    EXPECT_EQ(at(screen)[v::back], Value(-4));
    EXPECT_EQ(at(screen)[v::canclick], Value(1));
    // These arrays have 31 entries even for the gamepad and mouse pages, the length of the longest
    // page, so any page's row number is a valid index.
    for (VarId row : {v::tcol, v::alpha, v::overlap_ok, v::conflictkb_a, v::conflictgp_b, v::conflictm_a}) {
        Value values = at(screen)[row];
        EXPECT_EQ(values.Length(), 31);
    }
    EXPECT_EQ(Value(at(screen)[v::tcol])[30], Value(kWhite));
    EXPECT_EQ(Value(at(screen)[v::alpha])[30], Value(100));
}

TEST_F(ScreenSetUp, ALanguageFileGivesEachRowItsOwnTextOrTheDefault) {
    std::string ini = "[ctrlcustom]\n";
    // Each key's text is its own name in angle brackets, kb_start giving "<kb_start>", so a row
    // that looked up the wrong key shows which one it read.
    for (const char* key : {"kb_start", "kb_quit", "kb_shopinout", "kb_tankshoot", "gp_start", "m_start"})
        ini += std::string(key) + "=\"<" + key + ">\"\n";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the next one opens it.
    std::ofstream(SavePath("lang_test.ini")) << ini;
    global[g::loc_ini_file] = s::file_ini_open("lang_test.ini");
    Value screen = Make();
    Value t = at(screen)[v::t], tgp = at(screen)[v::tgp], tm = at(screen)[v::tm];
    EXPECT_EQ(t[0], Value("<kb_start>"));
    EXPECT_EQ(t[3], Value("Jump: ")) << "a key the file lacks";
    EXPECT_EQ(t[17], Value("<kb_shopinout>"));
    EXPECT_EQ(t[30], Value("Shoot (Tank mode): ")) << "tank shoot is looked up in its own section only";
    EXPECT_EQ(tgp[0], Value("<gp_start>"));
    EXPECT_EQ(tgp[17], Value("<kb_shopinout>")) << "the gamepad row shares the keyboard row's key";
    EXPECT_EQ(tgp[27], Value("Shoot (Tank mode): "));
    EXPECT_EQ(tm[0], Value("<m_start>"));
    s::file_ini_close(global[g::loc_ini_file]);
}

TEST_F(ScreenSetUp, TheWorkingArraysCopyTheBindingsAndGoBackUnchanged) {
    const std::vector<int> keyuse = {3, 0, 1, 1, 1, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0, 2,
                                     2, 2, 2, 2, 2, 2, 5, 1, 1, 1, 0, 0, 0, 0, 5};
    // The bindings are moved off their defaults before the screen is made, so the arrays can only
    // match by copying the live values.
    global[g::kb_key_start2] = 81;
    global[g::gp_key_start2] = 32777;
    global[g::kb_key_tankshoot] = 84;
    global[g::gp_key_carinout] = 32775;
    global[g::m_shop_scroll] = 2;
    Value screen = Make();
    // An assertion in a lambda returns from the lambda alone. The table is checked at creation and
    // again after a refill, which has to produce the same values.
    auto checkKeyuse = [&](const char* when) {
        Value k = at(screen)[v::keyuse];
        ASSERT_EQ(k.Length(), 31) << when;
        for (int i = 0; i < 31; ++i) EXPECT_EQ(k[i], Value(keyuse[i])) << when << ", row " << i;
    };
    checkKeyuse("at creation");
    Value kb = at(screen)[v::kb], gp = at(screen)[v::gp], m = at(screen)[v::m];
    EXPECT_EQ(kb.Length(), 31);
    EXPECT_EQ(gp.Length(), 28);
    EXPECT_EQ(m.Length(), 11);
    EXPECT_EQ(kb[30], Value(84));
    EXPECT_EQ(gp[24], Value(32775));
    EXPECT_EQ(m[10], Value("m_scroll")) << "whatever the wheel's binding holds";
    EXPECT_EQ(Value(at(screen)[v::kb2])[0], Value(81));
    EXPECT_EQ(Value(at(screen)[v::gp1])[0], Value(32777));

    // Back unchanged, the one-entry arrays included; the wheel row reaches no binding.
    std::vector<Value> before;
    const GlobalId all[] = {g::kb_key_start1, g::kb_key_start2, g::kb_key_jump, g::kb_key_tankshoot,
                            g::gp_key_start1, g::gp_key_start2, g::gp_key_zoom, g::gp_key_tankshoot,
                            g::m_btn_start,   g::m_btn_flip,    g::m_shop_scroll};
    for (GlobalId id : all) before.push_back(global[id]);
    // The 3 in the wheel row must go nowhere: the binding still has to hold the 2 set above when
    // the loop compares it.
    at(screen)[v::m][10] = 3;
    TSL_WITH(screen) { s::scr_set_controls_global(); }
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(global[all[i]], before[i]) << i;

    // Gamepad rows 24 and 27 are car in / out and tank shoot.
    at(screen)[v::gp][27] = 32779;
    at(screen)[v::gp][24] = 32774;
    TSL_WITH(screen) { s::scr_set_controls_global(); }
    EXPECT_EQ(global[g::gp_key_tankshoot], Value(32779));
    EXPECT_EQ(global[g::gp_key_carinout], Value(32774));

    // A refill copies the bindings as they are and not the defaults, so jump's row becomes 0 and
    // not 32.
    global[g::kb_key_jump] = 0;
    TSL_WITH(screen) { s::reset_controls_array(); }
    checkKeyuse("after a fill");
    EXPECT_EQ(Value(at(screen)[v::kb])[3], Value(0));
}

}  // namespace
}  // namespace controls_screen_test
