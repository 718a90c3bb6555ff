// The award bodies of the trick detector and of the hanging check: each names the award's message
// in the reader's language and pays the guarded player through the points award, on every peer.
#include "cars/car_awards.h"
#include "cars/race_args.h"
#include "game_code.h"

using namespace tsl;
using cars::FiniteNumber;
using cars::PlayerSlot;

namespace cars {

void PayAward(const Args& args, const char* body, const Value& text, bool fixedPoints, double points) {
    const bool fits = fixedPoints ? args.Count() == 1 && PlayerSlot(args.Peek(0))
                                  : args.Count() == 2 && PlayerSlot(args.Peek(0)) && FiniteNumber(args.Peek(1));
    if (!fits) {
        s::rpc_warn(Value(body) + (fixedPoints ? ": ignored a call whose argument is not a player number"
                                               : ": ignored a call that is not a player number and points"));
        return;
    }
    Value pts = fixedPoints ? Value(points) : args[1];
    Value player = s::rpc_player(args[0]);
    TSL_WITH(player) { s::scr_car_points_add(pts, text); }
}

}  // namespace cars

namespace {

void Award(const Args& args, const char* body, const char* key, const char* english) {
    // The text is looked up before the guard, as every peer does whether or not it pays.
    cars::PayAward(args, body, s::loc("scrcarpoints", key, english), false, 0);
}

}  // namespace

TSL_SCRIPT(__lf_scr_car_points_) {
    Award(args, "__lf_scr_car_points_", "gym", "gymnastics!");
    return 0;
}

// The long-air message is the airplane part's own name as the part catalogue shows it.
TSL_SCRIPT(__lf_scr_car_points_1) {
    cars::PayAward(args, "__lf_scr_car_points_1", s::loc("trackparts", "20", "airplane") + Value("!!"), false, 0);
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_17) {
    Award(args, "__lf_scr_car_points_17", "bird", "is it a bird?");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_18) {
    Award(args, "__lf_scr_car_points_18", "drive", "steady driving!");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_19) {
    Award(args, "__lf_scr_car_points_19", "squirrel", "squirrel!");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_20) {
    Award(args, "__lf_scr_car_points_20", "spider", "spider car!!");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_21) {
    Award(args, "__lf_scr_car_points_21", "out", "put it out!");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_22) {
    Award(args, "__lf_scr_car_points_22", "cloud", "cloud killer");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_23) {
    Award(args, "__lf_scr_car_points_23", "frog", "froggy style");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_24) {
    Award(args, "__lf_scr_car_points_24", "stuck", "stuck in the middle");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_25) {
    Award(args, "__lf_scr_car_points_25", "wronggame", "wrong game");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_26) {
    Award(args, "__lf_scr_car_points_26", "fish", "fisherman");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_27) {
    Award(args, "__lf_scr_car_points_27", "anyway", "made it anyway");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_28) {
    Award(args, "__lf_scr_car_points_28", "fire", "I am a firestarter");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_29) {
    Award(args, "__lf_scr_car_points_29", "almost", "almost gone");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_30) {
    Award(args, "__lf_scr_car_points_30", "close", "close call");
    return 0;
}

TSL_SCRIPT(__lf_scr_car_points_31) {
    Award(args, "__lf_scr_car_points_31", "backinaction", "back in action");
    return 0;
}
