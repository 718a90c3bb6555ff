// The editor's view and pointer under the direction keys, frame by frame: the keys move what they
// move (the view while it can pan, then the pointer on to the window's edge, and back) at one pace
// on both axes, a pan step of the room a frame, in the close view and the room-wide one; and a
// key held away from the bottom edge band outweighs the band's pan when the mouse comes into it.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "editor_room.h"

namespace editor_test {
namespace pan {

constexpr double kPanStep = 12;   // room pixels a frame

class EditorPan : public EditorRoom {
protected:
    static double ViewX() { return Value(b::camera_get_view_x(global[g::view_camera][0])).Real(); }
    static double ViewY() { return Value(b::camera_get_view_y(global[g::view_camera][0])).Real(); }
    static double ViewW() { return Value(b::camera_get_view_width(global[g::view_camera][0])).Real(); }
    static double ViewH() { return Value(b::camera_get_view_height(global[g::view_camera][0])).Real(); }
    static double GuiX() { return Value(o::obj_menu_mouse[v::x]).Real(); }
    static double GuiY() { return Value(o::obj_menu_mouse[v::y]).Real(); }
    static double GuiW() { return Value(b::display_get_gui_width()).Real(); }
    static double GuiH() { return Value(b::display_get_gui_height()).Real(); }
    // The room point under the pointer, on one axis.
    static double RoomX() { return ViewX() + GuiX() * ViewW() / GuiW(); }
    static double RoomY() { return ViewY() + GuiY() * ViewH() / GuiH(); }
    static int Key(GlobalId key) { return Value(global[key]).Int(); }

    // What one key held moves each frame until neither the view nor the pointer moves any more, or
    // until `done` holds: the room point under the pointer on that axis, the view's edge and the
    // pointer, and where the pointer ended the frame.
    struct Frames {
        std::vector<double> room, view, pointer, at;
    };
    Frames Hold(GlobalId key, bool vertical, const std::function<bool()>& done = nullptr) {
        auto room = [&] { return vertical ? RoomY() : RoomX(); };
        auto view = [&] { return vertical ? ViewY() : ViewX(); };
        auto pointer = [&] { return vertical ? GuiY() : GuiX(); };
        Frames out;
        game.KeyDown(Key(key));
        int still = 0;
        for (int k = 0; k < 600 && still < 3 && !(done && done()); ++k) {
            const double r = room(), w = view(), p = pointer();
            game.Step(1);
            still = room() == r && view() == w && pointer() == p ? still + 1 : 0;
            if (still > 0) continue;
            out.room.push_back(room() - r);
            out.view.push_back(view() - w);
            out.pointer.push_back(pointer() - p);
            out.at.push_back(pointer());
        }
        game.KeyUp(Key(key));
        game.Step(1);
        return out;
    }
    // Both ways along both axes from where the view stands: to the bound and the window's edge, and
    // back until the pointer is in the middle again. Every frame moves the room point under the
    // pointer one pan step, the pointer's frames as the view's, but for a step cut short where the
    // pointer stops: at the middle, where the view takes over, and at the window's edge.
    void EveryWayAtOnePace(const std::string& view) {
        const double gw = GuiW(), gh = GuiH();
        struct Way {
            const char* what;
            GlobalId key;
            bool vertical;
            double sign;
            bool back;   // from the far edge, until the pointer is in the middle
        } ways[] = {
            {"up", g::kb_key_up, true, -1, false},        {"down", g::kb_key_down, true, 1, false},
            {"back up", g::kb_key_up, true, -1, true},    {"left", g::kb_key_left, false, -1, false},
            {"right", g::kb_key_right, false, 1, false},  {"back left", g::kb_key_left, false, -1, true},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(view + ", " + way.what);
            const double middle = way.vertical ? gh / 2 : gw / 2;
            auto inTheMiddle = [&] { return (way.vertical ? GuiY() : GuiX()) == middle; };
            Frames f = Hold(way.key, way.vertical, way.back ? std::function<bool()>(inTheMiddle) : nullptr);
            if (way.back) {
                ASSERT_TRUE(inTheMiddle()) << "the pointer back in the middle";
            }
            ASSERT_GE(f.room.size(), 10u) << "the key moved the view or the pointer";
            // The view's size is kept in single precision: a room pixel's thousandth is its rounding.
            int viewFrames = 0, pointerFrames = 0, offPace = 0;
            std::string first;
            const double stops[] = {0, way.vertical ? gh / 2 : gw / 2, way.vertical ? gh - 40 : gw - 20};
            for (size_t i = 0; i < f.room.size(); ++i) {
                if (f.view[i] != 0) ++viewFrames;
                if (f.pointer[i] != 0) ++pointerFrames;
                const bool stopped = std::find(std::begin(stops), std::end(stops), f.at[i]) != std::end(stops);
                const bool onPace = std::abs(f.room[i] - way.sign * kPanStep) <= 1e-3 ||
                                    (stopped && f.pointer[i] != 0 && std::abs(f.room[i]) <= kPanStep + 1e-3 &&
                                     f.room[i] * way.sign > 0);
                if (onPace) continue;
                if (offPace++ == 0)
                    first = "frame " + std::to_string(i) + " of " + std::to_string(f.room.size()) + ": " +
                            std::to_string(f.room[i]) + " room pixels (the view " + std::to_string(f.view[i]) +
                            ", the pointer " + std::to_string(f.pointer[i]) + " GUI pixels)";
            }
            EXPECT_EQ(offPace, 0) << "frames off a pan step of the room a frame; the first: " << first;
            EXPECT_GT(pointerFrames, 0) << "the pointer moved";
            if (!way.back) {
                EXPECT_GT(viewFrames, 0) << "the view panned first";
            }
        }
    }
};

// The close view in the small room, then the room-wide view of the large room, which shows more of
// the room to the GUI pixel: the pointer's steps are a pan step of the room on either axis.
TEST_F(EditorPan, TheKeysMoveTheViewAndThePointerAtOnePaceBothWays) {
    Settle();
    ASSERT_EQ(ViewW(), 1920);
    EveryWayAtOnePace("the close view");
    if (HasFatalFailure()) return;
    frame.reset();
    game.Finish();
    Enter(kLargeRoom);
    if (HasFatalFailure()) return;
    Settle();
    Tap(Key(g::kb_key_zoom));
    for (int k = 0; k < 120; ++k) {
        const double w = ViewW();
        game.Step(1);
        if (ViewW() == w) break;
    }
    ASSERT_GT(ViewW(), 1920) << "the room-wide view";
    EveryWayAtOnePace("the room-wide view");
}

// A keys player holds W while the view is off its bound, and the mouse comes into the bottom edge
// band meanwhile: the key outweighs the band. The view never moves down; the pointer comes back
// up out of the band towards the middle and the view pans on up from there.
TEST_F(EditorPan, AKeyHeldUpOutweighsTheBottomBandWhenTheMouseComesIntoIt) {
    Settle();
    const double gw = GuiW(), gh = GuiH();
    PointAt(gw / 2, gh / 2);
    game.Step(2);
    const int up = Key(g::kb_key_up);
    game.KeyDown(up);
    game.Step(3);
    const double before = ViewY();
    ASSERT_LT(before, 0) << "the view panning up";
    ASSERT_GT(before, -500 + 10 * kPanStep) << "and well off its bound";
    PointAt(gw / 2, gh - 20);
    ASSERT_GT(GuiY(), gh - 50) << "the pointer in the bottom band";
    double last = ViewY();
    EXPECT_LE(last, before) << "the view moved down as the mouse came in";
    bool outOfTheBand = false;
    for (int k = 0; k < 60; ++k) {
        game.Step(1);
        EXPECT_LE(ViewY(), last) << "the view moved down " << k << " frames after the mouse came into the band, the "
                                 << "pointer at " << GuiY();
        last = ViewY();
        outOfTheBand = outOfTheBand || GuiY() <= gh - 50;
    }
    game.KeyUp(up);
    game.Step(1);
    EXPECT_TRUE(outOfTheBand) << "the key brings the pointer up out of the band";
    EXPECT_LT(ViewY(), before) << "and the view pans on up";
}

}  // namespace pan
}  // namespace editor_test
