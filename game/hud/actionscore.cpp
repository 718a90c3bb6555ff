// The score pop-up: an award's points hop from the scoring car and fly into the player's HUD
// panel, where they are added to the player's points.
#include "hud_common.h"

using namespace tsl;

namespace {

constexpr double kHopPath = 7;
constexpr double kArrivalSound = 156;
constexpr double kMostPoints = 9999;

bool Racing() { return b::instance_exists(o::obj_control) && o::obj_control[v::race] != 0; }

}  // namespace

TSL_EVENT(obj_actionscore, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_actionscore, Create, 0) {
    self[v::alarm][0] = global[g::room_speed] / 10;
    self[v::pts] = 0;
    self[v::pl] = 0;
    self[v::mypath] = b::path_add();
    b::path_assign(self[v::mypath], kHopPath);
    self[v::destx] = self[v::x];
    self[v::desty] = self[v::y];
}

// A tenth of a second after the award, once the creator has set `pts` and `pl`, the flight starts
// towards the points of the player's race line.
TSL_EVENT(obj_actionscore, Alarm, 0) {
    Value panel = hud::PanelOf(self[v::pl]);
    if (panel == -4) {
        // No panel to fly to: the pop-up ends here, and its destroy event still adds the points.
        b::instance_destroy();
        return;
    }
    if (global[g::room] != global[g::gameroom]) return;
    self[v::destx] = at(panel)[v::x] + 150 - self[v::x];
    self[v::desty] = at(panel)[v::y] + 68 - self[v::y];
    Value speed = global[g::room_speed] * 50 / 30;
    b::path_add_point(self[v::mypath], self[v::destx], self[v::desty], speed);
    b::path_start(self[v::mypath], speed, 0, false);
}

TSL_EVENT(obj_actionscore, Draw, 64) {
    // The number shows once more where the pop-up ends, so it is drawn after the destroy.
    Value x = self[v::x], y = self[v::y], text = b::string(self[v::pts]);
    if (self[v::path_position] == 1 || !Racing()) {
        b::instance_destroy();
        b::audio_play_sound(kArrivalSound, 1, false);
    }
    s::draw_text_outline_ext_a(x, y, text, 3, global[g::colour][1], 0);
}

// However the pop-up ends, its points count, up to the most a player can hold.
TSL_EVENT(obj_actionscore, Destroy, 0) {
    Value pl = self[v::pl];
    if (global[g::points][pl] + self[v::pts] < kMostPoints) global[g::points][pl] += self[v::pts];
    else global[g::points][pl] = kMostPoints;
}

// Each pop-up makes a path of its own; without this every award would leave one behind.
TSL_EVENT(obj_actionscore, CleanUp, 0) {
    b::path_delete(self[v::mypath]);
}
