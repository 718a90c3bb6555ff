// The build-phase helicopter's step: the stick to direction flags, the flags to moves of the
// kinematic body (or, in tool mode, the stick to a velocity and a heading), then the rules that
// refresh the flags, count the inventory and choose the hint; and the tank game's release.
#include <cmath>

#include "build/placer_ghost.h"
#include "build/placer_tables.h"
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

// A tap of a direction steps the placer one cell of its grid. A step of flight is half a cell and a
// little more, so a tap of a tenth of a second (three steps) flew one and a half cells: from where
// the helicopter came to rest it stepped the placer one cell or two, and a keys player could reach
// only some of the places beside a part (a part flush in a gap of its own width, one place alone,
// took taps of a single step). A press of up to kTapSteps steps therefore ends with the helicopter
// gliding over the middle of the next cell from where the press began; a longer press leaves the
// helicopter where it is let go, as before. Only a part that goes on the grid asks for it: the saw
// and the wrecking ball go where the helicopter is, and the crates and the shopping bag are flown
// into.
// A tap is short in time as well as in steps: on a machine that draws a few frames a second, four
// steps are a press held for a second, and the helicopter flew on to where it was let go and then
// glided back to the cell after the one it began in, a cell gained for each second held (eight
// seconds of holding down from over the first course's hood left it in the lintel's row). A press
// of two steps or more counts as a tap only while it lasted no longer than kTapSteps steps at the
// game's speed, half a step to spare; a press of a single step is a tap however long its frame.
constexpr int kTapSteps = 4;
constexpr double kCell = 24;
constexpr int kGliding = -1;

struct GridAxis {
    VarId position, press, from, to, since;
};
const GridAxis kAcross{v::phy_position_x, v::gridpress_h, v::gridfrom_h, v::gridto_h, v::gridsince_h};
const GridAxis kDown{v::phy_position_y, v::gridpress_v, v::gridfrom_v, v::gridto_v, v::gridsince_v};

// The game's clock in milliseconds.
double Now() { return Value(global[g::current_time]).Real(); }

bool LastedAsATap(int steps, const Value& since) {
    if (steps > kTapSteps) return false;
    if (steps <= 1) return true;
    const double longest = (kTapSteps + 0.5) * 1000 / Value(global[g::room_speed]).Real();
    return Now() - since.Real() <= longest;
}

// The player's HUD, or noone where none has been made.
Value HudOf(Inst& self) {
    Value huds = global[g::gui].Peek();
    const Value n = self[v::playernr];
    if (!is_array(huds) || !build::WholeBelow(n, huds.Length())) return -4;
    Value hud = huds.Peek(n.Int());
    return is_undefined(hud) ? Value(-4) : hud;
}

bool GridPartInHand(Inst& self) {
    Value hud = HudOf(self);
    if (!b::instance_exists(hud) || !Value(at(hud)[v::partchosen])) return false;
    Value cat = at(hud)[v::cat], part = at(hud)[v::part];
    return cat != 99 && !build::IsPart(cat, part, 5, 0) && !build::IsPart(cat, part, 5, 3);
}

// How far the placer's grid is shifted against the helicopter on each axis, as the placer follows.
double GridShift(Inst& self, bool across) {
    const bool tank = static_cast<bool>(global[g::tankgame]);
    if (across) return tank ? 0 : 144;
    if (!tank) return 0;
    Value hud = HudOf(self);
    const bool tree = b::instance_exists(hud) && build::IsPart(at(hud)[v::cat], at(hud)[v::part], 2, 4);
    return tree ? 250 : 144;
}

int Count(const ValueRef& v) { return is_undefined(v) ? 0 : Value(v).Int(); }

void SettleOnTheGrid(Inst& self, const GridAxis& axis, bool held, double before, bool across) {
    int press = Count(self[axis.press].Peek());
    if (held) {
        // A press that begins while the helicopter still glides from the tap before is a press of
        // its own from where it began, counted from its first step: counted on from the glide's
        // mark, a one-step tap ended with no glide and left the helicopter between two cells.
        if (press <= 0) {
            self[axis.from] = before;
            self[axis.since] = Now();
            press = 0;
        }
        self[axis.press] = press + 1;
        return;
    }
    if (press > 0) {
        self[axis.press] = 0;
        const double from = Value(self[axis.from]).Real(), now = Value(self[axis.position]).Real();
        if (!LastedAsATap(press, self[axis.since]) || now == from || !GridPartInHand(self)) return;
        const double shift = GridShift(self, across);
        const double cell = std::floor((from + shift) / kCell) + (now > from ? 1 : -1);
        self[axis.to] = cell * kCell + kCell / 2 - shift;
        self[axis.press] = kGliding;
        press = kGliding;
    }
    if (press != kGliding) return;
    const double to = Value(self[axis.to]).Real(), now = Value(self[axis.position]).Real();
    const double step = Value(self[v::myspd] / TimeScale()).Real();
    if (std::abs(to - now) <= step) {
        self[axis.position] = to;
        self[axis.press] = 0;
    } else {
        self[axis.position] = now + (to > now ? step : -step);
    }
}

void FlyNormally(Inst& self) {
    const double beforeX = Value(self[v::phy_position_x]).Real(), beforeY = Value(self[v::phy_position_y]).Real();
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
    // The peer that flies the helicopter settles it; the others take its position from it.
    if (!Value(self[v::is_remote])) {
        SettleOnTheGrid(self, kAcross, right || left, beforeX, true);
        SettleOnTheGrid(self, kDown, up || down, beforeY, false);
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

// Not a hint: the helicopter keeps the one it shows.
const int kKeepHint = -2;

// The hint under the helicopter, from its inventory, the crates and shop on the level and the
// time left in the round (t) of the round's length (B).
Value ChooseHint(Inst& self, const Value& t, const Value& B) {
    Value half = B / 2;
    if (self[v::partcount] > 0) return (t < half && t > half - 3) ? 2 : -1;
    if (b::instance_exists(o::obj_crate) || b::instance_exists(o::obj_toolbox) ||
        b::instance_exists(o::obj_crate_destruct))
        return (t < half && t > half - global[g::room_speed] * 3) ? 2 : 0;
    if (global[g::points][self[v::playernr]] > 4 && b::instance_exists(o::obj_shoppingbag))
        return (t < half && t > half - 3) ? 2 : 1;
    return t < B - 10 ? 2 : kKeepHint;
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
    if (hint != kKeepHint) self[v::info] = hint;
    return 0;
}

// The helicopter lets the tank go: the peer that controls the player tells every peer, itself
// included, to put a driverless tank where it hangs.
TSL_SCRIPT(scr_tankcopter_to_dummy) {
    if (Value(self[v::is_remote])) return 0;
    s::rpc_call(self[v::playernr], self[v::cartype], self[v::x], self[v::y], si::__lf_scr_tankopter_to_dummy);
    return 0;
}
