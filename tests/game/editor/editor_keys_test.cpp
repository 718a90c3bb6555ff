// The level editor by the keys alone, the pointer never moved (it stands in the window's middle and
// the view pans under it with W A S D): a start and a finish put down by the test key's refusals,
// a platform taken from the build menu by the arrows and Return, a test drive and, after it, parts
// placed, moved (R takes the part under the pointer up), turned and deleted, each press doing one
// deed; Return takes the highlighted part over a placed part; the part in the hand waits out a drive
// started by a test key of its own; and the help line names the keys that act.
#include <SDL2/SDL_gamecontroller.h>

#include <algorithm>
#include <functional>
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

// In every room size, by the keys alone (the mouse never came into the window): the view pans to
// each side and corner and the pointer goes on to the window's edge, then the keys of the other
// side bring the pointer back to the middle and the view back into the level, where a part is put
// down and deleted again. Left at the bottom edge, the pointer lay in the edge band, whose pan
// undid the key's every frame: neither the view nor the pointer moved again.
class EditorKeysToEveryEdge : public EditorKeys, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Enter(GetParam());
        if (HasFatalFailure()) return;
        Settle();
    }
    static double ViewX() { return Value(b::camera_get_view_x(global[g::view_camera][0])).Real(); }
    static double ViewY() { return Value(b::camera_get_view_y(global[g::view_camera][0])).Real(); }
    static double ViewW() { return Value(b::camera_get_view_width(global[g::view_camera][0])).Real(); }
    static double ViewH() { return Value(b::camera_get_view_height(global[g::view_camera][0])).Real(); }
    static double GuiX() { return Value(o::obj_menu_mouse[v::x]).Real(); }
    static double GuiY() { return Value(o::obj_menu_mouse[v::y]).Real(); }
    // The keys of a direction held until neither the view nor the pointer moves any more, or
    // until `done` holds; the frames it took.
    int HoldUntil(int dx, int dy, const std::function<bool()>& done = nullptr) {
        std::vector<int> keys;
        if (dx) keys.push_back(Value(global[dx < 0 ? g::kb_key_left : g::kb_key_right]).Int());
        if (dy) keys.push_back(Value(global[dy < 0 ? g::kb_key_up : g::kb_key_down]).Int());
        for (int key : keys) game.KeyDown(key);
        int frames = 0, still = 0;
        for (; frames < 1200 && still < 3 && !(done && done()); ++frames) {
            const double before[4] = {ViewX(), ViewY(), GuiX(), GuiY()};
            game.Step(1);
            const double after[4] = {ViewX(), ViewY(), GuiX(), GuiY()};
            still = std::equal(before, before + 4, after) ? still + 1 : 0;
        }
        for (int key : keys) game.KeyUp(key);
        game.Step(1);
        return frames;
    }
};

TEST_P(EditorKeysToEveryEdge, ThePointerGoesToEachEdgeAndComesBackIntoTheLevel) {
    const double gw = Value(b::display_get_gui_width()).Real(), gh = Value(b::display_get_gui_height()).Real();
    const double rw = Value(global[g::room_width]).Real(), rh = Value(global[g::room_height]).Real();
    const int sides[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& side : sides) {
        const int dx = side[0], dy = side[1];
        SCOPED_TRACE("towards " + std::to_string(dx) + ", " + std::to_string(dy));
        HoldUntil(dx, dy);
        // At the view's bound on that side, the pointer at the window's edge, and under it the
        // room's edge or past it (the pointer's picture's room aside).
        const bool atBound = (dx >= 0 || ViewX() <= -500) && (dx <= 0 || ViewX() + ViewW() >= rw + 500) &&
                             (dy >= 0 || ViewY() <= -500) && (dy <= 0 || ViewY() + ViewH() >= rh + 500);
        EXPECT_TRUE(atBound) << "the view at " << ViewX() << ", " << ViewY();
        EXPECT_EQ(GuiX(), dx < 0 ? 0 : dx > 0 ? gw - 20 : gw / 2);
        EXPECT_EQ(GuiY(), dy < 0 ? 0 : dy > 0 ? gh - 40 : gh / 2);
        const double roomX = Value(global[g::mouse_game_x]).Real(), roomY = Value(global[g::mouse_game_y]).Real();
        const bool atEdge = (dx >= 0 || roomX <= 0) && (dx <= 0 || roomX >= rw - 40) && (dy >= 0 || roomY <= 0) &&
                            (dy <= 0 || roomY >= rh - 80);
        EXPECT_TRUE(atEdge) << "under the pointer: " << roomX << ", " << roomY;
        // Let go, the pointer in the edge band: nothing drifts.
        const double atX = ViewX(), atY = ViewY();
        game.Step(10);
        EXPECT_EQ(ViewX(), atX);
        EXPECT_EQ(ViewY(), atY);

        // The other side's keys, one axis after the other: the pointer back to the middle
        // first, then the view pans.
        if (dx) {
            HoldUntil(-dx, 0, [&] { return GuiX() == gw / 2; });
            ASSERT_EQ(GuiX(), gw / 2) << "the pointer back in the middle";
            EXPECT_EQ(ViewX(), atX) << "the pointer came back before the view moved";
            HoldUntil(-dx, 0, [&] { return std::abs(ViewX() - atX) >= 60; });
            EXPECT_EQ(ViewX(), atX - dx * 60) << "the view panned back";
            EXPECT_EQ(GuiX(), gw / 2);
        }
        if (dy) {
            HoldUntil(0, -dy, [&] { return GuiY() == gh / 2; });
            ASSERT_EQ(GuiY(), gh / 2) << "the pointer back in the middle";
            EXPECT_EQ(ViewY(), atY) << "the pointer came back before the view moved";
            HoldUntil(0, -dy, [&] { return std::abs(ViewY() - atY) >= 60; });
            EXPECT_EQ(ViewY(), atY - dy * 60) << "the view panned back";
            EXPECT_EQ(GuiY(), gh / 2);
        }
        game.Step(10);
        EXPECT_EQ(GuiX(), gw / 2) << "and both stay when let go";
        EXPECT_EQ(GuiY(), gh / 2);

        // A part put down there, under the pointer, inside the level; F deletes it again.
        const double px = Value(global[g::mouse_game_x]).Real(), py = Value(global[g::mouse_game_y]).Real();
        EXPECT_TRUE(px > 0 && px < rw && py > 0 && py < rh) << "under the pointer: " << px << ", " << py;
        Press(kEnter);
        ASSERT_EQ(Ed(v::partchosen), Value(1));
        Press(kKeyE);
        ASSERT_EQ(Count(o::obj_platform_1x1), 1) << "placed";
        const Value part = b::instance_find(o::obj_platform_1x1, 0);
        EXPECT_LE(std::abs(Value(at(part)[v::x]).Real() - px), 48);
        EXPECT_LE(std::abs(Value(at(part)[v::y]).Real() - py), 48);
        EXPECT_EQ(UnderPointer(), part);
        Press(kKeyF);
        ASSERT_EQ(Count(o::obj_platform_1x1), 0) << "deleted";
    }
}

INSTANTIATE_TEST_SUITE_P(EachRoomSize, EditorKeysToEveryEdge, ::testing::Values(kSmallRoom, kSmallRoom + 1, kLargeRoom),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kSmallRoom ? "Small" : info.param == kLargeRoom ? "Large" : "Medium");
                         });

}  // namespace keys
}  // namespace editor_test
