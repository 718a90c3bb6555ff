// The view of every room at its start: view 0's camera, the port, the application surface and the
// GUI size; and the GUI size that screens on the console choose for themselves.
#include "game_code.h"

using namespace tsl;

namespace {

bool IsConsole() { return global[g::os_type] == 21; }

// The menu anchor from the GUI size the runtime reports: the centre cut to whole pixels, and 22 %
// of the height.
void AnchorMenu() {
    global[g::menu_y] = b::display_get_gui_height() * 0.22;
    global[g::menu_x] = static_cast<double>(b::display_get_gui_width().Int64() / 2);
}

}  // namespace

TSL_SCRIPT(scr_display_control) {
    global[g::diswidth] = b::display_get_width();
    global[g::disheight] = global[g::diswidth] / 16 * 9;
    // The game room's view belongs to the game camera, except for the tank arenas, shown whole.
    if (global[g::room] == global[g::gameroom] && !static_cast<bool>(global[g::tankgame])) return 0;

    Value width = global[g::room_width];
    Value height = global[g::room_height];
    // A room without a view camera of its own gets one made at its start, and the one made for the
    // room before goes then: a camera a script makes outlives its room, and every such start had
    // left one more for good.
    if (global[g::view_camera][0] == -1) {
        Value before = global[g::viewless_camera].Peek();
        if (!is_undefined(before)) b::camera_destroy(before);
        global[g::viewless_camera] = b::camera_create_view(0, 0, width, height, 0, -1, -1, -1, 0, 0);
        global[g::view_camera][0] = global[g::viewless_camera];
    }
    Value camera = global[g::view_camera][0];
    b::camera_set_view_size(camera, width, height);
    b::view_set_camera(0, camera);
    b::view_set_wport(0, global[g::diswidth]);
    b::view_set_hport(0, global[g::disheight]);
    global[g::view_enabled] = true;
    global[g::view_visible][0] = true;

    // Without a window there is no application surface to size.
    Value surface = global[g::application_surface];
    if (b::surface_exists(surface) &&
        (b::surface_get_width(surface) != 1920 || b::surface_get_height(surface) != 1080))
        b::surface_resize(surface, 1920, 1080);

    self[v::guiwidth] = IsConsole() ? 1408 : 1920;
    self[v::guiheight] = IsConsole() ? 792 : 1080;
    global[g::ratio] = b::camera_get_view_width(camera) / self[v::guiwidth];
    b::display_set_gui_size(self[v::guiwidth], self[v::guiheight]);
    if (IsConsole()) AnchorMenu();
    return 0;
}

TSL_SCRIPT(scr_switch_set_guisize) {
    if (!IsConsole()) return 0;
    self[v::guiwidth] = args[0];
    self[v::guiheight] = args[1];
    b::display_set_gui_size(self[v::guiwidth], self[v::guiheight]);
    AnchorMenu();
    return 0;
}

TSL_EVENT(obj_view_control, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_view_control, Other, 4) {
    s::scr_display_control();
    self[v::alarm][0] = global[g::room_speed];
}

// The tank arena's loading screen ends a second after the room started.
TSL_EVENT(obj_view_control, Alarm, 0) {
    if (global[g::tankgame]) o::obj_control[v::loading] = 0;
}
