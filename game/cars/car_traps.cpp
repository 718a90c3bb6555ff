// Trap points: a trap that hits a car pays the player who placed it, through a score pop-up that
// flies to the builder's HUD box and adds its points there, the trap's message and the award
// sound, and counts in the builder's trap statistics. The spike also wrecks the car it bites.
#include <cmath>

#include "cars/race_args.h"
#include "game_code.h"

using namespace tsl;

namespace {

// A builder that is a player: traps of the level itself carry -4, and any other number names no
// slot of the statistics, so it credits nobody either.
bool IsBuilder(const Value& builder) { return cars::PlayerSlot(builder); }

// (player number, builder): both numbers, or the call is dropped with one warning.
bool TrapArgs(Args args, const char* body) {
    if (args.Count() >= 2 && cars::FiniteNumber(args.Peek(0)) && cars::FiniteNumber(args.Peek(1))) return true;
    s::rpc_warn(Value(body) + " ignored: it needs a player number and a builder");
    return false;
}

// The hit player's instance pays the builder the trap's points with its message.
void PayTrap(Args args, const char* body, double points, const char* message) {
    if (!TrapArgs(args, body)) return;
    Value builder = args[1];
    Value car = s::rpc_player(args[0]);
    TSL_WITH(car) { s::scr_car_give_trap_points(points, message, builder); }
}

}  // namespace

// (points, message, builder), run as the hit car: the pop-up starts at the car and pays the builder
// when it lands; nothing is added to the builder's points at once.
TSL_SCRIPT(scr_car_give_trap_points) {
    Value pts = args[0], txt = args[1], builder = args[2];
    if (!IsBuilder(builder)) return 0;
    // Room units to GUI units: the ratio is the view's room units per GUI unit.
    Value camera = global[g::view_camera][0];
    Value gx = (self[v::x] - b::camera_get_view_x(camera)) / global[g::ratio];
    Value gy = (self[v::y] - b::camera_get_view_y(camera)) / global[g::ratio];
    Value popup = b::instance_create_layer(gx, gy, "foreground", o::obj_actionscore);
    at(popup)[v::pts] = pts;
    at(popup)[v::pl] = builder;
    TSL_WITH(o::obj_action_text) {
        global[g::actiontxt] = txt;
        global[g::pointaction] = 1;
        self[v::pl] = builder;
        self[v::timerset] = 0;
    }
    b::audio_play_sound(157, 1, false);
    global[g::trapattacks][builder] += 1;
    global[g::trappts][builder] += pts;
    return 0;
}

// (player number, builder): the car met a visible spike. A spike of the level (builder -4) pays
// nobody; the car is wrecked either way, by the hazard check's next step.
TSL_SCRIPT(__lf_scr_car_damage_) {
    if (!TrapArgs(args, "spike hit")) return 0;
    Value builder = args[1];
    Value car = s::rpc_player(args[0]);
    TSL_WITH(car) {
        if (IsBuilder(builder)) {
            s::scr_car_give_trap_points(50, "got one!", builder);
            b::audio_play_sound(288, 1, false);
        }
        self[v::criticalhp] = 0;
    }
    return 0;
}

// (player number, builder) for each trap that raises a flag on the car it hits. The messages are
// the same in every language.
TSL_SCRIPT(__lf_scr_car_damage_1) {
    PayTrap(args, "tyre burst", 10, "poof ha ha!");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_damage_2) {
    PayTrap(args, "ape bite", 15, "something between my teeth");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_damage_3) {
    PayTrap(args, "grinder hit", 15, "i am so sorry");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_damage_4) {
    PayTrap(args, "fish slap", 15, "fish slap!");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_damage_5) {
    PayTrap(args, "pool dip", 50, "refreshing?");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_damage_6) {
    PayTrap(args, "speed camera", 10, "got you on camera");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_damage_7) {
    PayTrap(args, "electric fence", 5, "shocking...");
    return 0;
}
