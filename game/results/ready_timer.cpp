// The three-second count-down before a race of the all-together mode or a tank battle: the cars go
// to their starts when it begins, and the race starts on every peer when it ends.
#include "cars/race_args.h"
#include "game_code.h"
#include "rounds/rounds.h"

using namespace tsl;
using cars::FiniteNumber;
using cars::PlayerSlot;

namespace {

constexpr int kTickSound = 139;

}  // namespace

TSL_EVENT(obj_togethermode_readytimer, Create, 0) {
    self[v::alarm][0] = global[g::room_speed] * 3;
    for (Value i = 0; i < global[g::playercount]; ++i) {
        if (!b::instance_exists(global[g::player][i])) continue;
        Value x = global[g::startx][i], y = global[g::starty][i];
        if (!Value(global[g::tankgame])) {
            x += Value(o::obj_control[v::startposoff])[i];
            y = rounds::StartClearOfParts(x, y);
        }
        s::rpc_call(x, y, i, si::__lf_obj_togethermode_readytimer_create_);
    }
}

TSL_EVENT(obj_togethermode_readytimer, Alarm, 0) {
    if (global[g::g_rpc_net_is_server]) s::scr_sync_dynamic_objects();
    Value mine = self[v::id];
    s::rpc_call(si::__lf_obj_togethermode_readytimer_alarm0_);
    if (b::instance_exists(mine)) b::instance_destroy();
}

TSL_EVENT(obj_togethermode_readytimer, Destroy, 0) { global[g::starttogether] = 0; }

TSL_EVENT(obj_togethermode_readytimer, Draw, 64) {
    // Offline a quit abandons the count-down; online the others go on counting, so it only hides.
    if (o::obj_control[v::quiting] != 0) {
        if (!Value(global[g::g_rpc_net_is_active])) b::instance_destroy();
        return;
    }
    Value gw = b::display_get_gui_width(), gh = b::display_get_gui_height();
    Value cx = gw / 2, cy = gh * 0.63;
    if (global[g::gamemode] != "alltogether" && !Value(global[g::tankgame])) return;
    if (o::obj_control[v::levelintro] != 0) return;
    Value middle = global[g::tankgame] ? s::loc("controldrawgui_update", "tankstarttogether", "battle starting in...")
                                       : s::loc("controldrawgui", "racestarttogether", "race starting in...");
    Value headline = Value(" ") + s::loc("controldrawgui", "ready", "ready?");
    Value left = self[v::alarm][0];
    if (left == -1) return;
    Value colour = Value(global[g::colour])[1];
    s::draw_text_outline_ext_a(cx, gh * 0.2, headline, 3, colour, 1);
    s::draw_text_outline_ext_a(cx, cy - 80, middle, 3, colour, 1);
    // On the frame it is made the alarm still holds all three seconds, so 4 shows once.
    Value seconds = div(left, global[g::room_speed]) + 1;
    s::draw_text_outline_ext_a(cx, cy, b::string(seconds), 4, colour, 1);
    if (!b::audio_is_playing(kTickSound)) b::audio_play_sound(kTickSound, 1, false);
}

// A peer's timer puts player `pl`'s car at its start, facing the start's way. Only a car moves: a
// driver on foot stays where it is.
TSL_SCRIPT(__lf_obj_togethermode_readytimer_create_) {
    if (args.Count() != 3 || !FiniteNumber(args.Peek(0)) || !FiniteNumber(args.Peek(1)) || !PlayerSlot(args.Peek(2))) {
        s::rpc_warn("__lf_obj_togethermode_readytimer_create_: ignored a call that is not a position and a player number");
        return 0;
    }
    Value pl = args[2];
    Value players = global[g::player].Peek();
    if (!is_array(players) || pl >= players.Length()) return 0;
    Value car = players[pl];
    // Found among the players by id: a slot may hold a number that names no instance, or an
    // object.
    TSL_WITH(o::obj_player) {
        if (self[v::id] != car) continue;
        if (self[v::playerstate] != 1) break;
        self[v::x] = args[0];
        self[v::y] = args[1];
        Value facing = global[g::dummydir][pl];
        self[v::flipx] = -facing;
        self[v::image_xscale] = facing;
        s::scr_flip_car();
        break;
    }
    return 0;
}

// The end of a peer's count-down starts the race. Several peers' timers may each send it: the race
// clock takes the last, while the round timer is armed only once.
TSL_SCRIPT(__lf_obj_togethermode_readytimer_alarm0_) {
    if (args.Count() != 0) {
        s::rpc_warn("__lf_obj_togethermode_readytimer_alarm0_: ignored a call with arguments");
        return 0;
    }
    // A start that comes after the race ended (a peer's count-down still running as the build
    // round began) starts nothing over the build round.
    if (b::instance_exists(o::obj_control) && o::obj_control[v::build] == 1) return 0;
    // The first peer's count-down to end starts the race: one still counting here would draw its
    // last second over the "GO!!".
    TSL_WITH(o::obj_togethermode_readytimer) { b::instance_destroy(); }
    for (Value i = 0; i < global[g::playercount]; ++i) global[g::racestart][i] = 0;
    global[g::starttime] = global[g::current_time];
    global[g::timing] = 1;
    global[g::pause] = 0;
    global[g::unpause] = 1;
    if (o::obj_control[v::race] == 1) {
        TSL_WITH(o::obj_player) {
            s::scr_flip_car();
            s::scr_flip_car();
        }
    }
    if (o::obj_control[v::alarm][2] == -1) o::obj_control[v::alarm][2] = global[g::room_speed];
    o::obj_control[v::drawgo] = 1;
    o::obj_control[v::alarm][11] = global[g::room_speed] * 2;
    return 0;
}
