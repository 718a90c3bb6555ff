// The crate countdown under the build-start banner and the "GO!!" when the crates drop. It follows
// the controller's crate alarm, so any pending drop shows its countdown.
#include <cmath>

#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kCountdownSound = 139;

}  // namespace

TSL_SCRIPT(scr_gui_crates_go) {
    Value x = args[0], y = args[1];
    Value h = b::display_get_gui_height();
    Value waiting = s::loc("controldrawgui", "crates", "waiting for crates");
    Value yellow = global[g::colour][1];
    Value crates = self[v::alarm][5];

    if (crates != -1) {
        s::draw_text_outline_ext_a(x, h * 0.27, waiting, 3, yellow, 1);
        // Whole seconds left, counted up: R x 3 steps show 4 for their first frame, the last
        // second and the frame of the drop show 1.
        double steps = std::trunc(crates.Real());
        double perSecond = std::trunc(Value(global[g::room_speed]).Real());
        // A room of less than one step a second has no seconds to count.
        if (perSecond >= 1)
            s::draw_text_outline_ext_a(x, y, b::string(std::trunc(steps / perSecond) + 1), 4, yellow, 1);
        if (!b::audio_is_playing(kCountdownSound)) b::audio_play_sound(kCountdownSound, 1, false);
    }
    if (crates == 0) {
        self[v::drawgo] = 1;
        if (self[v::alarm][11] == -1) self[v::alarm][11] = global[g::room_speed] * 2;
    }
    Value go = s::loc("controldrawgui", "go", "GO!!");
    if (self[v::drawgo]) s::draw_text_outline_ext_a(x, y, go, 5, yellow, 1);
    return 0;
}
