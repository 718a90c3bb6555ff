// The level editor by the keys alone, the pointer never moved (it stands in the window's middle and
// the view pans under it with W A S D): a start and a finish put down by the test key's refusals,
// a platform taken from the build menu by the arrows and Return, a test drive and, after it, parts
// placed, moved (R takes the part under the pointer up), turned and deleted, each press doing one
// deed; Return takes the highlighted part over a placed part; the part in the hand waits out a drive
// started by a test key of its own; and the help line names the keys that act.
#include <SDL2/SDL_gamecontroller.h>

#include <set>
#include <string>

#include "editor_room.h"

namespace editor_test {
namespace keys {

constexpr int kKeyA = 65, kKeyD = 68, kKeyS = 83, kKeyT = 84, kKeyW = 87;

class EditorKeys : public EditorRoom {
protected:
    void SetUp() override {
        EditorRoom::SetUp();
        if (HasFatalFailure()) return;
        Settle();
        global[g::font_ani] = 0;
        global[g::fntid] = 0;
    }
    // A key held for `steps` steps, as a pan of the view is given.
    void Hold(int key, int steps) {
        game.KeyDown(key);
        game.Step(steps);
        game.KeyUp(key);
        game.Step(1);
    }
    // A press, then the frames for the editor's tenth-of-a-second locks to pass.
    void Press(int key) {
        Tap(key);
        game.Step(4);
    }
    // The view panned by the keys until the pointer stands within a pan step of the room point.
    void PanTo(double x, double y) {
        for (int k = 0; k < 400 && PointerX() < x - 6; ++k) Hold(kKeyD, 1);
        for (int k = 0; k < 400 && PointerX() > x + 6; ++k) Hold(kKeyA, 1);
        for (int k = 0; k < 400 && PointerY() < y - 6; ++k) Hold(kKeyS, 1);
        for (int k = 0; k < 400 && PointerY() > y + 6; ++k) Hold(kKeyW, 1);
    }
    static double PointerX() { return Value(global[g::mouse_game_x]).Real(); }
    static double PointerY() { return Value(global[g::mouse_game_y]).Real(); }
    // The placed part under the pointer, as the editor found it in its last step.
    Value UnderPointer() const { return Ed(v::temp); }
    // The words and key labels of the help line this frame, in the order the editor measured them
    // (each text of the line is measured where it is drawn).
    std::vector<std::string> HelpLine() {
        std::set<std::string> kWords = {"place", "choose", "pick up", "delete", "Test"};
        for (int key : {kEnter, kKeyE, kKeyR, kKeyF, kKeyT}) kWords.insert(Value(s::draw_chr(key)).Text());
        CallRecorder r({"string_width"});
        game.Step(1);
        std::vector<std::string> out;
        for (const RecordedCall& c : r.calls)
            if (c.self == editor.Real() && is_string(c.args[0]) && kWords.count(Value(c.args[0]).Text()))
                out.push_back(Value(c.args[0]).Text());
        return out;
    }
    using Line = std::vector<std::string>;
};

TEST_F(EditorKeys, ALevelBuiltDrivenAndEditedAfterTheDrive) {
    ASSERT_EQ(Value(global[g::playerpad][0]), Value(69));
    const double midX = PointerX();
    EXPECT_EQ(HelpLine(), (Line{"ENTER", "choose", "E", "Test"})) << "an empty hand";

    // The start and the finish: each refused test press hands one over, the next press puts it down.
    Hold(kKeyA, 40);
    Press(kKeyE);
    ASSERT_EQ(Ed(v::cat), Value(7));
    ASSERT_EQ(Ed(v::part), Value(0));
    EXPECT_EQ(Count(o::obj_platform_startpos), 0);
    EXPECT_EQ(HelpLine(), (Line{"E", "place"})) << "the start in the hand";
    Press(kKeyE);
    ASSERT_EQ(Count(o::obj_platform_startpos), 1);
    EXPECT_EQ(Ed(v::testing), Value(0));
    Hold(kKeyD, 80);
    Press(kKeyE);
    ASSERT_EQ(Ed(v::part), Value(1)) << "the finish handed over";
    Press(kKeyE);
    ASSERT_EQ(Count(o::obj_platform_finish), 1);
    EXPECT_EQ(Ed(v::testing), Value(0)) << "the press that placed the finish drives nothing";

    // A platform between them: the 6 x 1 platform, three to the right in the part row.
    Hold(kKeyA, 40);
        EXPECT_EQ(PointerX(), midX);
    for (int k = 0; k < 3; ++k) Press(kRight);
    Press(kEnter);
    ASSERT_EQ(Ed(v::partchosen), Value(1));
    ASSERT_EQ(Ed(v::part), Value(3));
    Press(kKeyE);
    ASSERT_EQ(Count(o::obj_platform_6x1), 1);
    const Value platform = b::instance_find(o::obj_platform_6x1, 0);
    ASSERT_EQ(UnderPointer(), platform) << "the pointer stands over the part just put down";
    EXPECT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(HelpLine(), (Line{"ENTER", "choose", "R", "pick up", "F", "delete", "E", "Test"})) << "over a part";

    // Return takes the highlighted part, not the one under the pointer; Return again puts it back.
    Press(kRight);
    Press(kEnter);
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::cat), Value(0));
    EXPECT_EQ(Ed(v::part), Value(4)) << "the highlighted part";
    EXPECT_TRUE(Exists(platform)) << "the part under the pointer stays";
    Press(kEnter);
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "put back";
    EXPECT_TRUE(Exists(platform));

    // A drive on the empty hand, and back.
    Press(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(1));
    Hold(kKeyD, 60);
    Press(kKeyE);
    ASSERT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(Count(o::obj_player), 0);
    ASSERT_EQ(Count(o::obj_platform_6x1), 1);
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "the press that ended the drive takes nothing";

    // After the drive: the view back over the platform, a part chosen and put down beside it.
    PanTo(Value(o::obj_platform_6x1[v::x]).Real(), Value(o::obj_platform_6x1[v::y]).Real() - 300);
    Press(kEnter);   // the highlighted 6 x 6 block
    ASSERT_EQ(Ed(v::part), Value(4));
    Press(kKeyE);
    ASSERT_EQ(Count(o::obj_platform_6x6), 1) << "placed after the drive";
    const Value block = b::instance_find(o::obj_platform_6x6, 0);
    ASSERT_EQ(UnderPointer(), block);

    // Moved: R takes it up (and turns it no further), the view pans, E puts it down.
    const double blockX = Value(at(block)[v::x]).Real();
    Press(kKeyR);
    EXPECT_FALSE(Exists(block));
    EXPECT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(Ed(v::part), Value(4));
    EXPECT_EQ(Pl(v::rot), Value(0)) << "the pick-up press turned nothing";
    EXPECT_EQ(HelpLine(), (Line{"E", "place", "R"})) << "a 6 x 6 block in the hand: place and turn";
    Hold(kKeyD, 20);
    Press(kKeyE);
    ASSERT_EQ(Count(o::obj_platform_6x6), 1);
    const Value moved = b::instance_find(o::obj_platform_6x6, 0);
    EXPECT_EQ(Value(at(moved)[v::x]).Real(), blockX + 240) << "moved by the pan";

    // Turned: R with the part in the hand turns it, E puts it down turned.
    Press(kKeyR);
    ASSERT_EQ(Ed(v::partchosen), Value(1));
    Press(kKeyR);
    EXPECT_EQ(Pl(v::rot), Value(90));
    Press(kKeyE);
    ASSERT_EQ(Count(o::obj_platform_6x6), 1);
    const Value turned = b::instance_find(o::obj_platform_6x6, 0);
    EXPECT_EQ(at(turned)[v::rot], Value(90));
    EXPECT_EQ(Value(at(turned)[v::phy_rotation]), Value(-90));

    // Deleted: F over it.
    Press(kKeyF);
    EXPECT_EQ(Count(o::obj_platform_6x6), 0);
    EXPECT_EQ(Count(o::obj_platform_6x1), 1);
    EXPECT_EQ(Count(o::obj_platform_startpos), 1);
    EXPECT_EQ(Count(o::obj_platform_finish), 1);
}

// With a part in the hand, E places it and starts no drive. A test key of its own starts the drive
// with the part in the hand; the part waits out the drive and is in the hand again after it, turned
// as it was, and the press that ended the drive places nothing.
TEST_F(EditorKeys, ThePartInTheHandWaitsOutTheDrive) {
    Place(o::obj_platform_startpos, 312, 900, 7, 0);
    Place(o::obj_platform_finish, 1600, 900, 7, 1);
    game.Step(2);
    for (int k = 0; k < 2; ++k) Press(kRight);
    Press(kEnter);   // the 3 x 1 platform
    ASSERT_EQ(Ed(v::part), Value(2));
    Press(kKeyR);
    ASSERT_EQ(Pl(v::rot), Value(90));
    Press(kKeyE);
    EXPECT_EQ(Ed(v::testing), Value(0)) << "E placed";
    EXPECT_EQ(Count(o::obj_platform_3x1), 1);

    const Value testKey = global[g::kb_key_start2];
    global[g::kb_key_start2] = kKeyT;
    Hold(kKeyD, 30);
    Press(kEnter);
    Press(kKeyR);
    ASSERT_EQ(Ed(v::partchosen), Value(1));
    EXPECT_EQ(HelpLine(), (Line{"E", "place", "R", "T", "Test"})) << "the test key of its own acts";
    Press(kKeyT);
    ASSERT_EQ(Ed(v::testing), Value(1));
    EXPECT_EQ(Ed(v::partchosen), Value(0)) << "no ghost in the drive";
    game.Step(30);
    Press(kKeyT);
    ASSERT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(Ed(v::partchosen), Value(1)) << "back in the hand";
    EXPECT_EQ(Ed(v::cat), Value(0));
    EXPECT_EQ(Ed(v::part), Value(2));
    EXPECT_EQ(Pl(v::rot), Value(90)) << "turned as it was";
    EXPECT_EQ(Count(o::obj_platform_3x1), 1);
    // The view stays where the drive left it, over the start: panned clear of it first.
    PanTo(700, 300);
    Press(kKeyE);
    EXPECT_EQ(Count(o::obj_platform_3x1), 2) << "and placed by the next press";
    global[g::kb_key_start2] = testKey;
}

// The pad's test button (Start) is a button of its own: it starts the drive whatever the hand holds,
// and the part in the hand is back after the drive, for the pad's place button (A) to put down.
TEST_F(EditorKeys, ThePadsTestButtonKeepsThePartInTheHand) {
    const int pad = game.AttachController();
    if (pad < 0) FAIL() << "no pad could be attached (SDL's virtual pads)";
    game.Step(1);
    global[g::masterpad] = pad;
    global[g::playerpad][0] = pad;
    Place(o::obj_platform_startpos, 312, 900, 7, 0);
    Place(o::obj_platform_finish, 1600, 900, 7, 1);
    game.Step(2);
    EditorRoom::Hold(0, 2);
    auto push = [&](SDL_GameControllerButton button) {
        game.PadButton(pad, button, true);
        game.Step(1);
        game.PadButton(pad, button, false);
        game.Step(4);
    };
    push(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(Ed(v::testing), Value(1));
    game.Step(30);
    push(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(Ed(v::testing), Value(0));
    EXPECT_EQ(Ed(v::partchosen), Value(1)) << "back in the hand";
    EXPECT_EQ(Ed(v::part), Value(2));
    // The drive left the view over the start: the stick takes the pointer up, clear of it.
    const double y0 = PointerY();
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -30000);
    for (int k = 0; k < 600 && PointerY() > y0 - 300; ++k) game.Step(1);
    game.PadAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    game.Step(1);
    push(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Count(o::obj_platform_3x1), 1) << "placed by the pad";
}

}  // namespace keys
}  // namespace editor_test
