// The level editor's camera: panning by the pointer at the screen's edges and by the direction
// keys, and the switch between the close view and the room-wide view.
#include "controls/spent_controls.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kPanStep = 12;
constexpr double kEdgeBand = 50;
constexpr double kPanBound = 500;

// One source's pan: each move is taken only while that view edge is strictly inside its bound.
void Pan(Value& x, Value& y, const Value& w, const Value& h, bool left, bool right, bool up, bool down) {
    if (left && x > -kPanBound) x -= kPanStep;
    if (right && x + w < global[g::room_width] + kPanBound) x += kPanStep;
    if (up && y > -kPanBound) y -= kPanStep;
    if (down && y + h < global[g::room_height] + kPanBound) y += kPanStep;
}

// A keys player's pointer rests where the window put it, its middle most often: the keys pan the
// view under it, and a view at its bound would leave the room's last half view out of his reach
// (a start put in the middle of a small room left the finish no place beside it). Where a held
// key can pan no further, it moves the pointer on towards that side, as far as the GUI's edge.
// Coming back, a key first brings a pointer the keys lead back to the middle, and pans only from
// there: left at the edge, the pointer lay in the edge band (under the build menu, at the bottom),
// whose pan undid the key's every frame, and neither the view nor the pointer moved again.
struct KeysPointer {
    Value gw, gh, stepX, stepY;
    bool leadX = false, leadY = false;   // the keys lead the pointer on that axis
    Value px, py;

    KeysPointer(const Value& w, const Value& h) {
        gw = b::display_get_gui_width();
        gh = b::display_get_gui_height();
        stepX = kPanStep * gw / w;
        stepY = kPanStep * gh / h;
        // The mouse leads an axis while the pointer stands where the mouse put it, the mouse
        // over the window; a pointer off the mouse (moved on by the keys, or left where the mouse
        // went out) is the keys'.
        Value mouse = b::instance_find(o::obj_menu_mouse, 0);
        px = at(mouse)[v::x];
        py = at(mouse)[v::y];
        bool outside = static_cast<bool>(at(mouse)[v::pointer_outside]);
        leadX = outside || px != at(mouse)[v::mouse_last_gui_x];
        leadY = outside || py != at(mouse)[v::mouse_last_gui_y];
    }
    // Whether the key of that side brings the pointer back towards the middle this frame: the
    // keys' pointer, or any pointer in the edge band the key leads away from (on the mouse too:
    // the band and the key would only undo each other).
    bool Returns(int dx, int dy) const {
        if (dx < 0) return px > gw / 2 && (leadX || px > gw - kEdgeBand);
        if (dx > 0) return px < gw / 2 && (leadX || px < kEdgeBand);
        if (dy < 0) return py > gh / 2 && (leadY || py > gh - kEdgeBand);
        return py < gh / 2 && (leadY || py < kEdgeBand);
    }
    // Back towards the middle, never past it; on, as far as the GUI's edge (the stick's own
    // limits: room for the pointer's picture at the right and the bottom).
    void Move(bool left, bool right, bool up, bool down, bool back) {
        if (!(left || right || up || down)) return;
        using target::self;
        TSL_WITH(o::obj_menu_mouse) {
            if (back) {
                if (left) self[v::x] = b::max(gw / 2, self[v::x] - stepX);
                if (right) self[v::x] = b::min(gw / 2, self[v::x] + stepX);
                if (up) self[v::y] = b::max(gh / 2, self[v::y] - stepY);
                if (down) self[v::y] = b::min(gh / 2, self[v::y] + stepY);
            } else {
                if (left) self[v::x] = b::max(0, self[v::x] - stepX);
                if (right) self[v::x] = b::min(gw - 20, self[v::x] + stepX);
                if (up) self[v::y] = b::max(0, self[v::y] - stepY);
                if (down) self[v::y] = b::min(gh - 40, self[v::y] + stepY);
            }
            global[g::mouse_gui_x] = self[v::x];
            global[g::mouse_gui_y] = self[v::y];
        }
    }
};

}  // namespace

TSL_SCRIPT(scr_cam_leveledit) {
    if (b::instance_exists(o::obj_menu)) return 0;
    Value camera = global[g::view_camera][0];
    // Without the menu pointer there is nothing to pan or zoom by; the centre is still published.
    if (!b::instance_exists(o::obj_menu_mouse)) {
        global[g::camx] = b::camera_get_view_x(camera) + b::camera_get_view_width(camera) / 2;
        global[g::camy] = b::camera_get_view_y(camera) + b::camera_get_view_height(camera) / 2;
        return 0;
    }
    Value x = b::camera_get_view_x(camera);
    Value y = b::camera_get_view_y(camera);
    Value w = b::camera_get_view_width(camera);
    Value h = b::camera_get_view_height(camera);

    Value px, py;
    if (global[g::os_type] == 21) {
        px = o::obj_menu_mouse[v::x];
        py = o::obj_menu_mouse[v::y];
    } else {
        px = global[g::mouse_gui_x];
        py = global[g::mouse_gui_y];
    }
    Value gw = b::display_get_gui_width();
    Value gh = b::display_get_gui_height();
    bool left = static_cast<bool>(b::keyboard_check(global[g::kb_key_left]));
    bool right = static_cast<bool>(b::keyboard_check(global[g::kb_key_right]));
    bool up = static_cast<bool>(b::keyboard_check(global[g::kb_key_up]));
    bool down = static_cast<bool>(b::keyboard_check(global[g::kb_key_down]));
    // A key held away from an edge band outweighs the pointer's push into it.
    Pan(x, y, w, h, px < kEdgeBand && !right, px > gw - kEdgeBand && !left, py < kEdgeBand && !down,
        py > gh - kEdgeBand && !up);

    KeysPointer keys(w, h);
    bool backLeft = left && keys.Returns(-1, 0), backRight = right && keys.Returns(1, 0);
    bool backUp = up && keys.Returns(0, -1), backDown = down && keys.Returns(0, 1);
    const Value keyX = x, keyY = y;
    Pan(x, y, w, h, left && !backLeft, right && !backRight, up && !backUp, down && !backDown);
    b::camera_set_view_pos(camera, x, y);
    keys.Move(backLeft, backRight, backUp, backDown, true);
    keys.Move(left && !backLeft && !(x < keyX), right && !backRight && !(x > keyX), up && !backUp && !(y < keyY),
              down && !backDown && !(y > keyY), false);

    // The panning keys are a drive of the view and read as held; the zoom press is an action, and
    // one spent on closing the editor's page does not zoom.
    if (controls::Key(global[g::kb_key_zoom], 1) || controls::Pad(global[g::masterpad], global[g::gp_key_zoom], 1))
        self[v::zm] = self[v::zm] == 0 ? 1 : 0;
    if (self[v::zm] == 0) {
        self[v::set_cam_width] = 1920;
        self[v::set_cam_height] = 1080;
    } else if (self[v::zm] == 1) {
        self[v::set_cam_width] = global[g::room_width];
        self[v::set_cam_height] = global[g::room_width] / 16 * 9;
    }

    // The size eases by a sixteenth of the target per frame about the view's centre, and stops
    // within one step of the target without snapping to it.
    Value sw = self[v::set_cam_width] / 16;
    Value sh = self[v::set_cam_height] / 16;
    if (w > self[v::set_cam_width] + sw) {
        w -= sw;
        h -= sh;
        x += sw / 2;
        y += sh / 2;
    } else if (w < self[v::set_cam_width] - sw) {
        w += sw;
        h += sh;
        x -= sw / 2;
        y -= sh / 2;
    }
    b::camera_set_view_size(camera, w, h);
    b::camera_set_view_pos(camera, x, y);

    global[g::camx] = x + w / 2;
    global[g::camy] = y + h / 2;
    return 0;
}
