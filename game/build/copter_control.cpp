// The build-phase helicopter's step: the stick to direction flags, the flags to moves of the
// kinematic body (or, in tool mode, the stick to a velocity and a heading), then the rules that
// refresh the flags, count the inventory and choose the hint; and the tank game's release.
#include "game_code.h"

using namespace tsl;

namespace {

const double kDeadZone = 0.05;
const double kToolDeadZone = 0.25;
const double kTiltLimit = 20;
const double kTiltStep = 2;
const double kTiltReturn = 4;
const double kSpeedUpCeiling = 5;
const double kSpeedUp = 0.05;
// How far the helicopter may leave the room, except in the tank game, where it stays inside.
const double kMarginX = 300;
const double kMarginY = 96;

const int kActionPlace = 7;
const int kActionShop = 16;

const int kNormalFlight = -1;
const int kToolMode = 1;

// Speeds are given per 1/30 s.
Value TimeScale() { return global[g::room_speed] / 30; }

void ReadStick(Inst& self) {
    Value nr = self[v::playernr];
    const bool tank = static_cast<bool>(global[g::tankgame]);
    const double mx = tank ? 0 : kMarginX, my = tank ? 0 : kMarginY;
    // Each flag reads the stick afresh, and only while the helicopter may still go that way.
    Value x = self[v::x], y = self[v::y];
    self[v::right] = (x < global[g::room_width] + mx && Value(s::player_lx(nr)) > kDeadZone) ? 1 : 0;
    self[v::left] = (x > -mx && Value(s::player_lx(nr)) < -kDeadZone) ? 1 : 0;
    self[v::down] = (y < global[g::room_height] + my && Value(s::player_ly(nr)) > kDeadZone) ? 1 : 0;
    self[v::up] = (y > -my && Value(s::player_ly(nr)) < -kDeadZone) ? 1 : 0;
    self[v::A] = s::player_check(nr, kActionPlace);
    self[v::use] = Value(self[v::A]) ? 1 : -1;
}

Value FlightStep(Inst& self) { return (self[v::myspd] + self[v::s_up]) / TimeScale(); }

void FlyNormally(Inst& self) {
    self[v::phy_speed_x] = 0;
    self[v::phy_speed_y] = 0;
    const bool right = static_cast<bool>(self[v::right]), left = static_cast<bool>(self[v::left]);
    if (right) {
        self[v::phy_position_x] += FlightStep(self);
        if (self[v::phy_rotation] < kTiltLimit) self[v::phy_rotation] += kTiltStep;
        self[v::image_xscale] = 1;
    }
    if (left) {
        self[v::phy_position_x] -= FlightStep(self);
        if (self[v::phy_rotation] > -kTiltLimit) self[v::phy_rotation] -= kTiltStep;
        self[v::image_xscale] = -1;
    }
    const bool up = static_cast<bool>(self[v::up]), down = static_cast<bool>(self[v::down]);
    if (up) self[v::phy_position_y] -= FlightStep(self);
    if (down) self[v::phy_position_y] += FlightStep(self);
    if (self[v::s_up] < kSpeedUpCeiling) self[v::s_up] += kSpeedUp / TimeScale();
    if (!left && !right) {
        // The two corrections run one after the other, so a tilt of 2 (one step of input) stays.
        if (self[v::phy_rotation] > 0) self[v::phy_rotation] -= kTiltReturn;
        if (self[v::phy_rotation] < 0) self[v::phy_rotation] += kTiltReturn;
        if (!up && !down) self[v::s_up] = 0;
    }
}

// A demolition tool drives: the velocity follows the stick, and the top points along it.
void FlyAsTool(Inst& self) {
    Value nr = self[v::playernr];
    Value lx = s::player_lx(nr), ly = s::player_ly(nr);
    if (lx > kToolDeadZone || lx < -kToolDeadZone || ly > kToolDeadZone || ly < -kToolDeadZone)
        self[v::phy_rotation] = 90 - b::point_direction(0, 0, lx, ly);
    self[v::phy_speed_x] = lx * self[v::myspd];
    self[v::phy_speed_y] = ly * self[v::myspd];
}

// The hint under the helicopter, from its inventory, the crates and shop on the level and the
// time left in the round; -2 keeps the hint it shows.
Value ChooseHint(Inst& self, const Value& t, const Value& B) {
    Value half = B / 2;
    if (self[v::partcount] > 0) return (t < half && t > half - 3) ? 2 : -1;
    if (b::instance_exists(o::obj_crate) || b::instance_exists(o::obj_toolbox) ||
        b::instance_exists(o::obj_crate_destruct))
        return (t < half && t > half - global[g::room_speed] * 3) ? 2 : 0;
    if (global[g::points][self[v::playernr]] > 4 && b::instance_exists(o::obj_shoppingbag))
        return (t < half && t > half - 3) ? 2 : 1;
    return t < B - 10 ? 2 : -2;
}

}  // namespace

TSL_SCRIPT(scr_copter_control) {
    if (global[g::pause] != 0 || self[v::shop] != 0 || o::obj_control[v::fly] != 1) return 0;
    const bool tankReady = static_cast<bool>(global[g::tankgame]) && static_cast<bool>(self[v::tankready]);
    if (!Value(self[v::is_remote]) && !tankReady) ReadStick(self);
    if (self[v::saw] == kNormalFlight) FlyNormally(self);
    else if (self[v::saw] == kToolMode && !Value(self[v::iamready])) FlyAsTool(self);
    return 0;
}

TSL_SCRIPT(scr_copter_overhead) {
    if (global[g::pause] == 1 || Value(self[v::iamready]) || self[v::shop] == 1) return 0;
    Value nr = self[v::playernr];
    if (!Value(self[v::is_remote])) {
        self[v::right] = Value(s::player_lx(nr)) > kDeadZone ? 1 : 0;
        self[v::left] = Value(s::player_lx(nr)) < -kDeadZone ? 1 : 0;
        self[v::down] = Value(s::player_ly(nr)) > kDeadZone ? 1 : 0;
        self[v::up] = Value(s::player_ly(nr)) < -kDeadZone ? 1 : 0;
        self[v::Y] = s::player_pressed(nr, kActionShop);
    }
    self[v::partcount] = s::qs_list_size(global[g::partslist][nr]);
    Value hint = ChooseHint(self, o::obj_control[v::turntime], global[g::buildtime]);
    if (hint != -2) self[v::info] = hint;
    return 0;
}

// The helicopter lets the tank go: the peer that controls the player tells every peer, itself
// included, to put a driverless tank where it hangs.
TSL_SCRIPT(scr_tankcopter_to_dummy) {
    if (Value(self[v::is_remote])) return 0;
    s::rpc_call(self[v::playernr], self[v::cartype], self[v::x], self[v::y], si::__lf_scr_tankopter_to_dummy);
    return 0;
}
