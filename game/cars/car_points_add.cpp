// Paying a driver for a stunt or a bonus: the flying score pop-up, the award sound, the points and
// the action text. It runs inside the award bodies, so on every peer, each peer keeping its own
// copy of the totals.
#include "game_code.h"

using namespace tsl;

namespace {

constexpr int kAwardSound = 157;
constexpr double kPointsCap = 9999;

// Tallies count up to the cap and stay there; penalties have no floor.
void AddCapped(const Value& pl, const Value& pts) {
    Value sum = global[g::points][pl] + pts;
    global[g::points][pl] = sum < kPointsCap ? sum : Value(kPointsCap);
}

}  // namespace

// (pts, txt[, pl]) with the awarded car as self. The points are added here and once more by the
// pop-up when it lands, so a paid award counts twice below the cap: that double pay is the game's
// balance, which the trap points (paid by the pop-up alone) are weighed against.
TSL_SCRIPT(scr_car_points_add) {
    Value pts = args[0];
    Value txt = args[1];
    Value pl = args.Count() > 2 ? args[2] : Value(self[v::playernr]);
    // The campaign, the editor and the tank game keep no score; their drivers still see the text.
    if (global[g::gamemode] != "sp_campaign" && !Value(global[g::leveledit]) && !Value(global[g::tankgame])) {
        Value camera = global[g::view_camera][0];
        Value gx = (self[v::x] - b::camera_get_view_x(camera)) * global[g::ratio];
        Value gy = (self[v::y] - b::camera_get_view_y(camera)) * global[g::ratio];
        Value popup = b::instance_create_layer(gx, gy, "foreground", o::obj_actionscore);
        TSL_WITH(popup) {
            self[v::pts] = pts;
            self[v::pl] = pl;
        }
        b::audio_play_sound(kAwardSound, 1, 0);
        AddCapped(pl, pts);
    }
    TSL_WITH(o::obj_action_text) {
        global[g::actiontxt] = txt;
        global[g::pointaction] = 1;
        self[v::pl] = pl;
        self[v::timerset] = 0;
    }
    return 0;
}
