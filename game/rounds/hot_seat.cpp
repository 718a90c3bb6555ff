// The hot-seat match: the players share one machine and take turns, building one after another
// and then racing one after another. Each race turn ends at the finish, with a lost car or at time
// up; the player's progress carries over, and the car stands parked where the next turn starts.
// Everything here is local: nothing is sent to other machines.
#include <algorithm>
#include <utility>
#include <vector>

#include "controls/spent_controls.h"
#include "rounds/round_args.h"
#include "rounds/rounds.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kCheckpointRise = 72;   // above the checkpoint's platform, as the turn-based race
constexpr int kBuildStartSound = 133;
constexpr double kViewWidth = 1920;
constexpr double kViewHeight = 1080;

// The player resumes at the last checkpoint passed with the time reached there, or at the start
// with the time reset and the clock stopped.
void RestartPoint(const Value& pl) {
    Value cp = global[g::mycheckpoint][pl];
    if (cp > 0) {
        global[g::checkpointtime][pl] = global[g::temptime][pl];
        Value mark = global[g::checkpoint][cp];
        global[g::startx][pl] = at(mark)[v::x];
        global[g::starty][pl] = at(mark)[v::y] - kCheckpointRise;
    } else {
        global[g::startx][pl] = o::obj_start1[v::x];
        global[g::starty][pl] = o::obj_start1[v::y];
        global[g::checkpointtime][pl] = 0;
        global[g::temptime][pl] = 0;
        global[g::timing] = 0;
    }
}

void Summary(const Value& x, const Value& y, const char* layer) {
    if (!b::instance_exists(o::obj_game_summary)) b::instance_create_layer(x, y, layer, o::obj_game_summary);
}

// Every player has had a race turn: a finisher or the last round ends the match; players all at
// one checkpoint (past the very start) vote; otherwise the next build round follows.
void RoundOver(Inst& control, const Value& pl) {
    for (int i = 0; i < 4; ++i) {
        if (global[g::finished][i] != 1) continue;
        Summary(control[v::x], control[v::y], "foreground");
        global[g::gameend] = 1;
        return;
    }
    if (global[g::current_gameround] == global[g::gamerounds] && control[v::raceturn] >= global[g::playercount]) {
        Summary(control[v::x], control[v::y], "foreground");
        global[g::gameend] = 1;
        return;
    }
    Value first = global[g::mycheckpoint][0];
    bool same = true;
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::mycheckpoint][i] != first) {
            same = false;
            break;
        }
    if (same && (first != 0 || global[g::current_gameround] != 0)) {
        s::scr_vote_race_build();
        return;
    }
    global[g::death][pl] = 0;
    if (control[v::alarm][0] == -1) control[v::alarm][0] = global[g::room_speed];
}

// The order key of player i: its number in round 0, later its build time left.
Value BuildTimeKey(const Value& i) {
    return global[g::current_gameround] > 0 ? Value(global[g::player_btime][i]) : i;
}

}  // namespace

TSL_SCRIPT(scr_switch_rounds_and_turns_hs_race) {
    Value pl = self[v::ffa_pl];
    bool over = false;
    if (global[g::finished][pl] == 1) {
        if (self[v::timeset] == 0) {
            self[v::timeset] = 1;
            Value t = global[g::temptime][pl];
            global[g::timing] = 0;
            TSL_WITH(o::obj_control) {
                global[g::checkpointtime][pl] = t;
                global[g::finishtime][pl] = t;
            }
            over = true;
        }
    } else if (global[g::death][pl] == 1) {
        if (global[g::death_restart] == -1) {
            if (self[v::timeset] == 0) {
                self[v::timeset] = 1;
                RestartPoint(pl);
            }
        } else if (global[g::death_restart] == 1) {
            global[g::startx][pl] = o::obj_start1[v::x];
            global[g::starty][pl] = o::obj_start1[v::y];
            global[g::checkpointtime][pl] = 0;
            global[g::temptime][pl] = 0;
            global[g::mycheckpoint][pl] = 0;
            global[g::timing] = 0;
        }
        over = true;
    } else if (self[v::turntime] <= 0) {
        if (self[v::timeset] == 0) {
            self[v::timeset] = 1;
            RestartPoint(pl);
        }
        over = true;
    }
    if (over) s::scr_switch_rounds_and_turns_hs_race_end();
    return 0;
}

// Parks the car body where the player starts next, then hands over to the next driver, or once
// all have driven decides the round.
TSL_SCRIPT(scr_switch_rounds_and_turns_hs_race_end) {
    Value pl = self[v::ffa_pl];
    Value body = global[g::playerdummy][pl];
    if (!b::instance_exists(body)) {
        b::instance_create_layer(global[g::startx][pl], global[g::starty][pl], "instances", body);
    } else {
        TSL_WITH(body) {
            self[v::x] = global[g::startx][pl];
            self[v::y] = global[g::starty][pl];
        }
    }
    if (self[v::raceturn] != global[g::playercount]) {
        global[g::death][pl] = 0;
        Value seconds = global[g::finished][pl] == 1 ? 4 : 1;
        if (self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] * seconds;
        return 0;
    }
    RoundOver(self, pl);
    return 0;
}

// Asked in every step while the builder in turn is done, so its alarms are armed only when idle.
TSL_SCRIPT(scr_switch_rounds_and_turns_hs_build_end) {
    if (self[v::buildturn] == global[g::playercount]) {
        if (self[v::alarm][1] == -1) self[v::alarm][1] = global[g::room_speed] / 2;
        return 0;
    }
    self[v::turntime] = global[g::buildtime];
    self[v::race] = 0;
    global[g::ready] = 0;
    self[v::raceturn] = 0;
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
    return 0;
}

TSL_SCRIPT(scr_hs_start_buildround) {
    global[g::switching] = 1;
    Value camera = global[g::view_camera][0];
    b::camera_set_view_size(camera, kViewWidth, kViewHeight);
    Value builders = global[g::playercount];
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::player_btime][i] <= 0) builders -= 1;
    if (global[g::current_gameround] == global[g::gamerounds] || builders == 0) {
        Value cx = b::camera_get_view_x(camera) + b::camera_get_view_width(camera) / 2;
        Value cy = b::camera_get_view_y(camera) + b::camera_get_view_height(camera) / 2;
        b::instance_create_layer(cx, cy, "instances", o::obj_game_summary);
        global[g::pause] = 1;
        return 0;
    }
    if (global[g::gameend] == 1) return 0;
    if (!b::audio_is_playing(kBuildStartSound)) b::audio_play_sound(kBuildStartSound, 1, false);
    s::scr_startpos_init_copter();

    global[g::ready] = 0;
    self[v::fly] = 0;
    self[v::turntime] = global[g::buildtime];
    global[g::pausetimeprev] = 0;
    global[g::pausetime] = 0;
    global[g::pause] = 1;
    global[g::deathcount] = 0;
    if (self[v::raceturn] == global[g::playercount]) self[v::raceturn] = 0;
    self[v::retryvote] = 0;
    self[v::buildvote] = 0;
    for (int i = 0; i < 4; ++i) self[v::vote][i] = 0;
    s::qs_list_clear(self[v::openposlist]);
    Value queue = self[v::rndchck];
    s::qs_priority_clear(queue);

    // Players out of build time are passed over, and their turn counts as taken.
    for (Value i = 0; i < global[g::playercount]; ++i) {
        if (global[g::playerbuildround][i] != global[g::current_gameround]) continue;
        if (global[g::player_btime][i] > 0) {
            Value key = global[g::current_gameround] > 0 ? Value(global[g::points][i]) : i;
            s::qs_priority_add(queue, i, key);
        } else {
            global[g::playerbuildround][i] += 1;
            self[v::buildturn] += 1;
        }
    }
    if (s::qs_priority_empty(queue)) {
        self[v::turntime] = 0;
        return 0;
    }
    s::scr_startorder_hs(self[v::ptscheck]);
    // The most points build first (in round 0 the highest number); a tie goes to the lower number.
    Value builder = s::qs_priority_find_max(queue);
    if (b::instance_exists(o::obj_game_summary)) return 0;
    self[v::ffa_pl] = builder;
    global[g::playerbuildround][builder] += 1;
    self[v::buildturn] += 1;

    for (int i = 0; i < 4; ++i) {
        Value old = global[g::player][i];
        if (rounds::Live(old)) b::instance_destroy(old);
    }
    if (!rounds::Live(global[g::player][builder])) {
        Value copter = b::instance_create_layer(self[v::cstartx][builder], self[v::cstarty][builder], "foreground",
                                                o::obj_player);
        global[g::player][builder] = copter;
        TSL_WITH(copter) { s::scr_init_player(global[g::playerpad][builder], 2, builder); }
        global[g::death][builder] = 0;
        at(copter)[v::iamready] = 0;
    }
    // A hold carried on from the race acts in the build round only once let go and pressed again:
    // the race's try-again and give-up key is the helicopter's "done building".
    controls::SpendHeldControls();
    TSL_WITH(o::obj_shop_spawner) { self[v::alarm][0] = -1; }
    self[v::build] = 1;
    self[v::race] = 0;
    // The information screens of the first round take the banner's place.
    if (!(global[g::current_gameround] == 0 && global[g::draw_info] == 1)) self[v::buildstart] = 1;
    return 0;
}

TSL_SCRIPT(scr_hs_start_raceround) {
    if (b::instance_exists(o::obj_game_summary) || self[v::levelintro] == 1) return 0;
    global[g::switching] = 1;
    for (int i = 0; i < 4; ++i) {
        global[g::roundmagic][i] = 0;
        global[g::monkeymagic][i] = 0;
    }
    self[v::timeset] = 0;
    Value builders = global[g::playercount];
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::player_btime][i] <= 0) builders -= 1;
    // A completed build round opens the next game round; when nobody can build any more the match
    // jumps to its last round, in which everybody races once more.
    if (self[v::buildturn] == global[g::playercount]) {
        global[g::current_gameround] += 1;
        self[v::buildturn] = 0;
        if (builders == 0) {
            global[g::current_gameround] = global[g::gamerounds];
            for (Value i = 0; i < global[g::playercount]; ++i) global[g::playerround][i] = global[g::current_gameround];
        }
    }
    for (int i = 0; i < 4; ++i) self[v::vote][i] = 0;
    rounds::StartRaceClock(self);
    if (!Value(global[g::g_rpc_net_is_server]) || b::instance_exists(o::obj_game_summary)) return 0;

    Value queue = self[v::rndchck];
    s::qs_priority_clear(queue);
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (global[g::playerround][i] == global[g::current_gameround]) s::qs_priority_add(queue, i, BuildTimeKey(i));
    s::scr_startorder_hs(self[v::btimecheck]);
    // Nobody is left to race this round (the players changed under the round): the round ends as
    // after its last turn, without a driver, and the match stands idle until what follows starts.
    if (s::qs_priority_empty(queue)) {
        self[v::raceturn] = global[g::playercount];
        self[v::race] = 0;
        self[v::build] = 0;
        RoundOver(self, self[v::ffa_pl]);
        return 0;
    }
    // Round 0 goes by number; later the most build time left races first, a tie to the lower number.
    Value driver = global[g::current_gameround] == 0 ? s::qs_priority_find_min(queue) : s::qs_priority_find_max(queue);
    if (b::instance_exists(o::obj_game_summary)) return 0;
    self[v::ffa_pl] = driver;
    global[g::playerround][driver] += 1;
    self[v::raceturn] += 1;

    // A player in the shop leaves the bag behind, which the clean-up below takes again.
    for (int i = 0; i < 4; ++i) {
        Value old = global[g::player][i];
        if (!rounds::Live(old)) continue;
        if (at(old)[v::shop] == 1) b::instance_create_layer(at(old)[v::x], at(old)[v::y], "instances", o::obj_shoppingbag);
        b::instance_destroy(old);
    }
    if (!rounds::Live(global[g::player][driver])) {
        Value x = global[g::startx][driver], y = global[g::starty][driver];
        Value body = global[g::playerdummy][driver];
        if (b::instance_exists(body)) {
            TSL_WITH(body) { b::instance_destroy(); }
        }
        Value camera = global[g::view_camera][0];
        b::camera_set_view_size(camera, kViewWidth, kViewHeight);
        b::camera_set_view_pos(camera, 0, 0);
        if (!b::audio_is_playing(global[g::snd_horn][driver])) b::audio_play_sound(global[g::snd_horn][driver], 1, false);
        Value car = b::instance_create_layer(x, y, "foreground", o::obj_player);
        global[g::player][driver] = car;
        TSL_WITH(car) { s::scr_init_player(global[g::playerpad][driver], 1, driver); }
        TSL_WITH(o::obj_checkpoint_parent) { self[v::curplayer] = driver; }
        TSL_WITH(o::obj_camera) { self[v::curplayer] = driver; }
    }
    global[g::racestart][driver] = 1;
    rounds::HoldRaceAtStart(self);
    return 0;
}

// The start order of every player: shown for three seconds when a round's first turn recomputes
// it. At a race start the most build time left comes first, at a build start the least; round 0
// goes by number. A tie goes to the lower number.
TSL_SCRIPT(scr_startorder_hs) {
    Value queue = args[0];
    const bool race = static_cast<bool>(queue == self[v::btimecheck]);
    s::qs_priority_clear(queue);
    for (Value i = 0; i < global[g::playercount]; ++i) {
        Value due = race ? global[g::playerround][i] : global[g::playerbuildround][i];
        if (due != global[g::current_gameround]) return 0;
    }
    self[v::ordering] = 1;
    if (self[v::alarm][9] == -1) self[v::alarm][9] = global[g::room_speed] * 3;
    const int count = Value(global[g::playercount]).Int();
    std::vector<std::pair<double, int>> keyed;
    for (int i = 0; i < count; ++i) {
        Value key = BuildTimeKey(i);
        s::qs_priority_add(queue, i, key);
        keyed.emplace_back(key.Real(), i);
    }
    // Taken in key order with ties to the lower number, as the queue's entries were added; the
    // queue's own removal reorders its entries, so the order is read from the keys.
    const bool mostFirst = race && global[g::current_gameround] > 0;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return mostFirst ? a.first > b.first : a.first < b.first;
    });
    for (int k = 0; k < count; ++k) global[g::startposition][keyed[k].second] = k;
    s::qs_priority_clear(queue);
    return 0;
}
