// The all-together race: every player drives at once. The race start replaces each avatar by a car
// at its start and holds the race for the count-down; each step the end check counts the players
// whose race is over and records where and with what time each starts the next race; once all are
// done the race end parks the car bodies and picks the summary, the vote or the next build round.
#include "cars/race_args.h"
#include "rounds/round_args.h"
#include "rounds/rounds.h"
#include "utilities/instance_queries.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kFunnelRise = 560;   // the cars drop into the funnel above the level's start
constexpr double kCheckpointRise = 72;
constexpr double kBagRise = 96;
constexpr double kIntroWidth = 1920, kIntroHeight = 1080;   // the view the level intro ends on

// Where player pl starts the next race: at its last checkpoint, or at the level's start. A point
// the level lacks leaves the player's start where it was rather than reading nothing.
struct Start {
    Value x, y;
};

Start LevelStart(const Value& pl) {
    Value start = b::instance_find(o::obj_start1, 0);
    if (!rounds::Live(start)) return {global[g::startx][pl], global[g::starty][pl]};
    return {at(start)[v::x], at(start)[v::y] - kFunnelRise};
}

Start CheckpointStart(const Value& pl) {
    Value cp = global[g::checkpoint][global[g::mycheckpoint][pl]];
    if (!cars::FiniteNumber(cp) || cp < 0 || !b::instance_exists(cp)) return {global[g::startx][pl], global[g::starty][pl]};
    return {at(cp)[v::x], at(cp)[v::y] - kCheckpointRise};
}

void StartAt(const Value& pl, const Start& s) {
    global[g::startx][pl] = s.x;
    global[g::starty][pl] = s.y;
}

// The player keeps the time reached at a passed checkpoint, or goes back to the start with none.
// In a session only the player's own peer decides: its report (the done bodies) brings where and
// with what time he starts next to every peer, which a reading of this peer's own, made when its
// copy of the car got there, must not overwrite whether it came before the report or after.
void KeepProgress(const Value& pl) {
    if (!static_cast<bool>(s::player_is_local(pl))) return;
    if (global[g::mycheckpoint][pl] > 0) {
        global[g::checkpointtime][pl] = global[g::temptime][pl];
        StartAt(pl, CheckpointStart(pl));
    } else {
        StartAt(pl, LevelStart(pl));
        global[g::checkpointtime][pl] = 0;
        global[g::temptime][pl] = 0;
    }
}

// A lost car: rule 1 sends it back to the level's start and takes its checkpoints; every other
// rule value (the start-up 0 among them) lets it carry on from its last checkpoint, as -1 does, so
// that its end is still recorded once and reported once.
void LostCar(const Value& pl) {
    global[g::time_check][pl] = 1;
    if (global[g::death_restart] == 1) {
        StartAt(pl, LevelStart(pl));
        global[g::checkpointtime][pl] = 0;
        global[g::temptime][pl] = 0;
        if (global[g::mycheckpoint][pl] > 0) s::scr_reset_checkpoints(pl);
    } else {
        KeepProgress(pl);
    }
    if (s::player_is_local(pl))
        s::rpc_call(pl, global[g::startx][pl], global[g::starty][pl], global[g::checkpointtime][pl],
                    si::__lf_scr_check_race_end_togehtermode_1);
}

// The race time ran out: every player still racing is done, each reported by its own peer.
void TimeUp() {
    for (Value pl = 0; pl < global[g::playercount]; ++pl) {
        if (global[g::time_check][pl] != 0) continue;
        global[g::time_check][pl] = 1;
        Start s{global[g::startx][pl], global[g::starty][pl]};
        Value t = -1;
        if (global[g::mycheckpoint][pl]) {
            s = CheckpointStart(pl);
            t = global[g::temptime][pl];
        } else {
            s = LevelStart(pl);
        }
        if (s::player_is_local(pl)) s::rpc_call(pl, t, s.x, s.y, si::__lf_scr_check_race_end_togehtermode_3);
    }
}

bool AllAtOneCheckpoint() {
    Value first = global[g::mycheckpoint][0];
    for (Value pl = 0; pl < global[g::playercount]; ++pl)
        if (global[g::mycheckpoint][pl] != first) return false;
    return true;
}

void Summary(const Value& x, const Value& y) {
    if (!b::instance_exists(o::obj_game_summary)) b::instance_create_layer(x, y, "foreground", o::obj_game_summary);
}

// The done report of a lost car or of a player who declared being done.
Value DoneReport(const Args& args, const char* body) {
    if (args.Count() != 4 || !cars::PlayerSlot(args.Peek(0)) || !rounds::Place(args.Peek(1), args.Peek(2)) ||
        !rounds::Time(args.Peek(3))) {
        s::rpc_warn(Value(body) + ": ignored a call that is not a player number, a start and a time");
        return 0;
    }
    Value pl = args[0];
    if (!cars::FromOwnerOf(pl)) return 0;
    TSL_WITH(o::obj_control) {
        global[g::startx][pl] = args[1];
        global[g::starty][pl] = args[2];
        if (args[3] < 0) {
            global[g::checkpointtime][pl] = 0;
            global[g::temptime][pl] = 0;
        } else {
            global[g::checkpointtime][pl] = args[3];
        }
        self[v::playersdone] += 1;
    }
    return 0;
}

bool LivePlayer(int i) { return rounds::Live(global[g::player][i]); }

// A peer whose level intro is slower than the host's ends it when the host starts the race: the
// count-down that follows is every peer's at once, and one drawn under an intro would not show.
// The view goes where the intro ends, over the funnel.
void EndIntroNow(Inst& control) {
    if (control[v::levelintro] != 1) return;
    control[v::levelintro] = 0;
    global[g::screenshake] = 0;
    global[g::switching] = 1;
    Value start = b::instance_find(o::obj_start1, 0);
    if (!rounds::Live(start)) return;
    Value camera = global[g::view_camera][0];
    b::camera_set_view_size(camera, kIntroWidth, kIntroHeight);
    b::camera_set_view_pos(camera, at(start)[v::x] - kIntroWidth / 2, at(start)[v::y] - kFunnelRise - kIntroHeight / 2);
}

// The car's reach about its origin: the hull's length each way, model 8's cab above; below, the
// hull's bottom, for the wheels reach a few pixels into the floor the car is made over.
constexpr double kCarReach = 48, kCarAbove = 32, kCarBelow = 20;
constexpr double kClearStep = 4, kClearRise = 96;

}  // namespace

tsl::Value rounds::StartClearOfParts(const Value& x, const Value& y) {
    for (double rise = 0; rise <= kClearRise; rise += kClearStep) {
        const Value top = y - rise;
        // Clear of the parts of the course and of the build rounds.
        if (!utilities::RectangleAny(x - kCarReach, top - kCarAbove, x + kCarReach, top + kCarBelow,
                                     {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent,
                                      o::obj_indestructible_parent},
                                     false, true))
            return top;
    }
    return y;
}

TSL_SCRIPT(scr_check_race_end_togehtermode) {
    s::trace_once("time_check", global[g::time_check]);
    s::trace_once("playersdone", self[v::playersdone], global[g::playercount]);
    if (self[v::playersdone] < global[g::playercount]) {
        for (Value pl = 0; pl < global[g::playercount]; ++pl) {
            if (global[g::finished][pl] == 1) {
                // Every peer sees the finish and records it itself.
                if (global[g::time_check][pl] != 0) continue;
                global[g::time_check][pl] = 1;
                s::rpc_call(pl, global[g::temptime][pl], si::__lf_scr_check_race_end_togehtermode_);
                self[v::playersdone] += 1;
            } else if (global[g::death][pl] == 1) {
                if (global[g::time_check][pl] == 0) LostCar(pl);
            } else if (global[g::doneracing][pl] == 1) {
                if (global[g::time_check][pl] != 0) continue;
                global[g::time_check][pl] = 1;
                KeepProgress(pl);
                if (s::player_is_local(pl))
                    s::rpc_call(pl, global[g::startx][pl], global[g::starty][pl], global[g::checkpointtime][pl],
                                si::__lf_scr_check_race_end_togehtermode_2);
            }
        }
        if (self[v::turntime] <= 0) TimeUp();
    }
    if (self[v::playersdone] == global[g::playercount]) s::scr_race_end_togethermode();
    return 0;
}

// The finish record, from every peer. Each peer reads the finish off its own clock and its own copy
// of the car, and the records arrive in a different order on each peer: were the last to arrive to
// set the times, each peer would keep the other's reading. In a session only the record of the
// player's own peer counts, so every peer keeps the same time.
TSL_SCRIPT(__lf_scr_check_race_end_togehtermode_) {
    if (args.Count() != 2 || !cars::PlayerSlot(args.Peek(0)) || !rounds::Time(args.Peek(1))) {
        s::rpc_warn("__lf_scr_check_race_end_togehtermode_: ignored a call that is not a player number and a time");
        return 0;
    }
    Value pl = args[0];
    if (global[g::g_rpc_net_is_active] && global[g::playeruid][pl] != global[g::g_rpc_sender]) return 0;
    TSL_WITH(o::obj_control) {
        global[g::checkpointtime][pl] = args[1];
        global[g::finishtime][pl] = args[1];
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_check_race_end_togehtermode_1) {
    return DoneReport(args, "__lf_scr_check_race_end_togehtermode_1");
}

TSL_SCRIPT(__lf_scr_check_race_end_togehtermode_2) {
    return DoneReport(args, "__lf_scr_check_race_end_togehtermode_2");
}

// The time-out report ends the race on every peer at once.
TSL_SCRIPT(__lf_scr_check_race_end_togehtermode_3) {
    if (args.Count() != 4 || !cars::PlayerSlot(args.Peek(0)) || !rounds::Time(args.Peek(1)) ||
        !rounds::Place(args.Peek(2), args.Peek(3))) {
        s::rpc_warn("__lf_scr_check_race_end_togehtermode_3: ignored a call that is not a player number, a time "
                    "and a start");
        return 0;
    }
    Value pl = args[0];
    if (!cars::FromOwnerOf(pl)) return 0;
    TSL_WITH(o::obj_control) {
        global[g::startx][pl] = args[2];
        global[g::starty][pl] = args[3];
        if (args[1] < 0) {
            global[g::checkpointtime][pl] = 0;
            global[g::temptime][pl] = 0;
            global[g::timing] = 0;
        } else {
            global[g::checkpointtime][pl] = args[1];
        }
        self[v::playersdone] = global[g::playercount];
    }
    return 0;
}

// Runs in every step while every player is done and the race is still on, so each of its effects
// holds when repeated: the bodies are placed again, the summary made once, alarm 0 armed once.
TSL_SCRIPT(scr_race_end_togethermode) {
    global[g::timing] = 0;
    s::scr_check_startpos();
    for (Value pl = 0; pl < global[g::playercount]; ++pl) {
        global[g::time_check][pl] = 0;
        global[g::doneracing][pl] = 0;
        Value body = global[g::playerdummy][pl];
        Value x = global[g::startx][pl] + self[v::startposoff][pl];
        Value y = rounds::StartClearOfParts(x, global[g::starty][pl]);
        if (b::instance_exists(body)) {
            TSL_WITH(body) {
                self[v::x] = x;
                self[v::y] = y;
            }
        } else {
            b::instance_create_layer(x, y, "instances", body);
        }
        TSL_WITH(body) { self[v::image_xscale] = global[g::dummydir][pl]; }
        if (s::player_is_local(pl)) s::scr_sync_dynamic_objects();
    }
    for (int i = 0; i < 4; ++i) {
        if (global[g::finished][i] != 1) continue;
        s::rpc_call(si::__lf_scr_race_end_togethermode_);
        global[g::gameend] = 1;
        return 0;
    }
    // Nobody finished the last round: each peer ends the match by itself.
    if (global[g::current_gameround] == global[g::gamerounds] && self[v::playersdone] == global[g::playercount]) {
        Summary(self[v::x], self[v::y]);
        global[g::gameend] = 1;
        return 0;
    }
    Value first = global[g::mycheckpoint][0];
    if (AllAtOneCheckpoint() && (first != 0 || global[g::current_gameround] != 0)) {
        s::scr_vote_race_build();
        return 0;
    }
    for (Value pl = 0; pl < global[g::playercount]; ++pl) global[g::death][pl] = 0;
    if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
    return 0;
}

// Somebody finished: every peer shows the summary, where the body runs.
TSL_SCRIPT(__lf_scr_race_end_togethermode_) {
    if (!rounds::NoArguments(args, "__lf_scr_race_end_togethermode_")) return 0;
    Value x = self.p ? Value(self[v::x]) : Value(0);
    Value y = self.p ? Value(self[v::y]) : Value(0);
    Summary(x, y);
    return 0;
}

// The host decides that the race starts; its call starts it on every peer, the host included.
TSL_SCRIPT(scr_togethermode_start_raceround) {
    if (!Value(global[g::g_rpc_net_is_server])) return 0;
    if (b::instance_exists(o::obj_game_summary) || self[v::levelintro] == 1) return 0;
    if (global[g::playercount] <= 0) {
        s::scr_restart_game();
        return 0;
    }
    // Each peer counts the places of arrival at a checkpoint as its own copies of the cars reach
    // it, every other player's car a frame or two behind where its own peer has it: two cars that
    // came within a frame of each other came in one order here and in the other there, each peer
    // put its own car first, and the race started both cars on the first place, one on the other.
    // The host's order is every peer's, taken before the start that places the cars by it.
    s::rpc_call(global[g::cp_position][0], global[g::cp_position][1], global[g::cp_position][2],
                global[g::cp_position][3], si::__lf_scr_togethermode_start_places);
    s::rpc_call(si::__lf_scr_togethermode_start_raceround_1);
    for (Value i = 0; i < global[g::playercount]; ++i) {
        self[v::x] = global[g::startx][i] + self[v::startposoff][i];
        self[v::y] = global[g::starty][i];
    }
    return 0;
}

TSL_SCRIPT(__lf_scr_togethermode_start_raceround_1) {
    if (!rounds::FromServer()) return 0;
    if (!rounds::NoArguments(args, "__lf_scr_togethermode_start_raceround_1")) return 0;
    TSL_WITH(o::obj_control) {
        if (b::instance_exists(o::obj_game_summary)) break;
        EndIntroNow(self);
        self[v::playersdone] = 0;
        global[g::switching] = 1;
        rounds::StartRaceClock(self);
        s::scr_startpos_init();
        // Offline a slot without its device keeps what it has; in a session every slot goes.
        for (int i = 0; i < 4; ++i) {
            if (!Value(global[g::g_rpc_net_is_active]) && !s::player_is_device_connected(i)) continue;
            if (!LivePlayer(i)) continue;
            Value old = global[g::player][i];
            if (at(old)[v::shop] == 1 && global[g::g_rpc_net_is_server])
                s::rpc_call(at(old)[v::x], at(old)[v::y] - kBagRise, si::__lf_scr_togethermode_start_raceround_1_);
            b::instance_destroy(old);
        }
        if (rounds::Live(self[v::mm])) b::instance_destroy(self[v::mm]);
        self[v::mm] = -4;
        for (Value i = 0; i < global[g::playercount]; ++i) {
            if (LivePlayer(i.Int())) continue;
            Value sx = global[g::startx][i] + self[v::startposoff][i];
            Value sy = rounds::StartClearOfParts(sx, global[g::starty][i]);
            Value body = global[g::playerdummy][i];
            TSL_WITH(body) {
                self[v::x] = sx;
                self[v::y] = sy;
                self[v::image_xscale] = global[g::dummydir][i];
            }
            if (!b::audio_is_playing(global[g::snd_horn][i])) b::audio_play_sound(global[g::snd_horn][i], 1, false);
            Value car = b::instance_create_layer(sx, sy, "foreground", o::obj_player);
            global[g::player][i] = car;
            s::trace("player ", i, " at ", sx, sy);
            at(car)[v::playernr] = i;
            TSL_WITH(car) {
                s::scr_init_player(global[g::playerpad][self[v::playernr]], 1, self[v::playernr]);
                self[v::flipx] = -Value(global[g::dummydir][i]);
                self[v::image_xscale] = global[g::dummydir][i];
                s::scr_flip_car();
            }
        }
        for (Value i = 0; i < global[g::playercount]; ++i) {
            global[g::roundmagic][i] = 0;
            global[g::time_check][i] = 0;
            self[v::vote][i] = 0;
            global[g::playerround][i] += 1;
            self[v::raceturn] += 1;
            global[g::racestart][i] = 1;
        }
        self[v::playersdone] = 0;
        rounds::HoldRaceAtStart(self);
    }
    return 0;
}

// The host's places of arrival at each player's last point, from the first (0) on, and the
// places along the starts that follow from them for a race after the first (the first drops every
// car through the funnel by its player's number).
TSL_SCRIPT(__lf_scr_togethermode_start_places) {
    if (!rounds::FromServer()) return 0;
    bool fit = args.Count() == 4;
    for (int i = 0; fit && i < 4; ++i) fit = cars::PlayerSlot(args.Peek(i));
    if (!fit) {
        s::rpc_warn("__lf_scr_togethermode_start_places: ignored a call that is not four places of arrival");
        return 0;
    }
    for (int i = 0; i < 4; ++i) global[g::cp_position][i] = args[i];
    if (global[g::current_gameround] == 0) return 0;
    TSL_WITH(o::obj_control) { s::scr_check_startpos(); }
    return 0;
}

// A player left the shop open at the race start: the bag drops where the host saw it.
TSL_SCRIPT(__lf_scr_togethermode_start_raceround_1_) {
    if (args.Count() != 2 || !rounds::Place(args.Peek(0), args.Peek(1))) {
        s::rpc_warn("__lf_scr_togethermode_start_raceround_1_: ignored a call that is not a place in a level");
        return 0;
    }
    b::instance_create_layer(args[0], args[1], "instances", o::obj_shoppingbag);
    return 0;
}
