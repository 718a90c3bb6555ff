// Hanging points: a car held upright at the edge of a solid part, one wheel above its top edge and
// the other against it below, pays two short series of awards and then a penalty for dawdling.
// The counters run on every peer; only the owner of the player sends the awards.
#include "cars/car_awards.h"
#include "game_code.h"

using namespace tsl;

namespace {

constexpr double kProbeRadius = 20;
constexpr double kMaxWheelSpread = 40;   // wheels further apart than this are not upright
constexpr double kSecondWheelMargin = 8;
constexpr double kPenalty = -30;

// The solid part under a wheel, or noone.
Value Probe(const Value& wheel) {
    return b::collision_circle(at(wheel)[v::x], at(wheel)[v::y], kProbeRadius, o::obj_static_parent, 1, 1);
}

bool Hangs(Inst& self) {
    Value w1 = self[v::wheel], w2 = self[v::wheel2];
    Value x1 = at(w1)[v::x], y1 = at(w1)[v::y], x2 = at(w2)[v::x], y2 = at(w2)[v::y];
    Value part1 = Probe(w1), part2 = Probe(w2);
    Value spread = b::point_distance(x1, y1, x2, y1);
    if (part1 != -4 && spread < kMaxWheelSpread) {
        Value top = at(part1)[v::bbox_top];
        if (top < y1 && top > y2) return true;
    }
    if (part2 != -4 && spread < kMaxWheelSpread) {
        Value top = at(part2)[v::bbox_top];
        if (top < y2 - kSecondWheelMargin && top > y1) return true;
    }
    return false;
}

// One of a series of three awards, each smaller than the one before.
void SeriesAward(Inst& self, VarId count, double base, int body) {
    if (!(self[count] < 3)) return;
    self[count] += 1;
    self[v::tpts] = b::round(base / self[count]);
    if (!Value(self[v::is_remote])) s::rpc_call(self[v::playernr], self[v::tpts], body);
}

}  // namespace

TSL_SCRIPT(scr_car_points_hang) {
    Value rate = global[g::room_speed];
    if (!Hangs(self)) {
        self[v::actiontimer] = rate * 3;
        self[v::boring] = 0;
        return 0;
    }
    if (self[v::actiontimer] > -rate * 2) self[v::actiontimer] -= 1;
    Value timer = self[v::actiontimer];
    if (timer < rate * 2.2 && timer > rate) {
        SeriesAward(self, v::tightscore1, 70, si::__lf_scr_car_points_hang_);
    } else if (timer < rate / 2 && timer > 0) {
        SeriesAward(self, v::tightscore2, 30, si::__lf_scr_car_points_hang_1);
    } else if (timer <= -rate && self[v::boring] == 0) {
        if (!Value(self[v::is_remote])) s::rpc_call(self[v::playernr], si::__lf_scr_car_points_hang_2);
        self[v::boring] = 1;
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_hang_) {
    cars::PayAward(args, "__lf_scr_car_points_hang_", s::loc("tankgame_new", "what?!", "what?!"), false, 0);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_hang_1) {
    cars::PayAward(args, "__lf_scr_car_points_hang_1", s::loc("tankgame_new", "where am I?", "where am I?"), false,
                   0);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_hang_2) {
    cars::PayAward(args, "__lf_scr_car_points_hang_2", s::loc("tankgame_new", "what?!", "what?!"), true, kPenalty);
    return 0;
}
