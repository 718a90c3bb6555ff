// The course's own pieces: the start platform of the party rooms, the start-position platform
// (checkpoint 0), the finish and the four checkpoint parts. Each stands on a white 528 x 96 face;
// the start position and the checkpoints show on it the lights of the players whose last point
// they are.
#include "course/platform_start.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr int kStartSign = 228;
constexpr int kFinishSign = 229;
constexpr int kMissingFunnel = 231;
constexpr int kFirstCheckpointSign = 221;   // checkpoints 1 to 4: 221 to 224
constexpr int kCommonCheckpointSprite = 227;

bool Exists(const Value& inst) { return inst != -4 && b::instance_exists(inst); }

// A piece below the bottom edge of the room removes itself and makes nothing; `bg` of noone tells
// its destroy event that there is nothing to take with it.
bool RemovedBelowRoom() {
    if (!(self[v::y] > global[g::room_height])) return false;
    self[v::bg] = -4;
    b::instance_destroy();
    return true;
}

void DrawFace() {
    b::draw_set_colour(kWhite);
    b::draw_rectangle(self[v::x] - 264, self[v::y] - 48, self[v::x] + 264, self[v::y] + 48, false);
}

// The new lists of a piece that keeps lights, all four lights white.
void StartLights() {
    self[v::lightlist] = s::qs_list_create();
    self[v::positionlist] = s::qs_list_create();
    for (int k = 0; k < 4; ++k) self[v::light][k] = kWhite;
    self[v::curlight] = 0;
    self[v::r] = 1;
}

// Lists every player whose last point this is, in player order; each takes its own number as its
// place there until it passes or is reset.
void RebuildLights() {
    self[v::curlight] = 0;
    s::qs_list_clear(self[v::lightlist]);
    s::qs_list_clear(self[v::positionlist]);
    for (Value i = 0; i < global[g::playercount]; ++i) {
        if (global[g::mycheckpoint][i] != self[v::position]) continue;
        s::qs_list_add(self[v::lightlist], global[g::playercolour][i]);
        s::qs_list_add(self[v::positionlist], i);
        global[g::cp_position][i] = i;
        self[v::curlight] += 1;
    }
}

// The face with four 96-pixel light boxes; box 0 lies furthest along the race direction `r`.
void DrawLights() {
    for (int k = 0; k < 4; ++k) {
        Value colour = s::qs_list_find_value(self[v::lightlist], k);
        self[v::light][k] = is_undefined(colour) ? Value(kWhite) : colour;
    }
    DrawFace();
    Value r = self[v::r];
    for (int k = 3; k >= 0; --k) {
        Value centre = self[v::x] + r * (120 - 96 * k);
        Value colour = self[v::light][k];
        b::draw_rectangle_colour(centre - 48, self[v::y] - 48, centre + 48, self[v::y] + 48, colour, colour, colour,
                                 colour, false);
    }
}

Value MakeSign(double dy, int sprite) {
    Value sign = b::instance_create_layer(self[v::x], self[v::y] + dy, "bg_instances", o::obj_cp_bg);
    at(sign)[v::sprite_index] = sprite;
    return sign;
}

void CheckpointCreate(int number) {
    b::event_inherited();
    if (RemovedBelowRoom()) return;
    self[v::cat] = 7;
    self[v::part] = number + 1;
    self[v::bg] = MakeSign(-120, kFirstCheckpointSign + number - 1);
    self[v::mymask] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_cp_mask);
    self[v::position] = number;
    global[g::checkpoint][number] = self[v::id];
    StartLights();
    self[v::alarm][0] = global[g::room_speed] / 2;
}

// Half a second after creation: the direction here and the players already past this point.
void CheckpointAlarm() {
    self[v::r] = global[g::checkpoint_r][self[v::position]];
    RebuildLights();
}

// Checkpoints 2 to 4 take the common look once any player is in the room.
void CheckpointStep() {
    for (Value i = 0; i < global[g::playercount]; ++i)
        if (Exists(global[g::player][i])) self[v::sprite_index] = kCommonCheckpointSprite;
}

void CheckpointDraw() {
    DrawLights();
    b::draw_self();
}

// True while the level editor is open outside its test play.
bool EditingOutsideTest() {
    if (!Value(global[g::leveledit])) return false;
    Value editor = b::instance_find(o::obj_level_editor, 0);
    return !Exists(editor) || !Value(at(editor)[v::testing]);
}

}  // namespace

// ---- Start platform of the party rooms ----

TSL_EVENT(obj_platform_start, Create, 0) {
    b::event_inherited();
    self[v::count] = 0;
    self[v::starting] = 0;
    self[v::bg] = MakeSign(0, kStartSign);
    self[v::col] = kWhite;
    self[v::rot] = 0;
    self[v::flip] = 0;
}

namespace {

// The players in the room, whatever slots they hold: a slot freed before a later one (a pad pulled
// out) leaves no gap in the count.
int PresentPlayers() {
    int present = 0;
    for (int k = 0; k < 4; ++k)
        if (Exists(global[g::player][k])) ++present;
    return present;
}

// Every player present stands on the platform in his car.
bool AllOnThePlatform() {
    int present = PresentPlayers();
    if (present == 0 || self[v::count] != present) return false;
    int inCars = 0;
    for (int k = 0; k < 4; ++k) {
        Value p = global[g::player][k];
        if (Exists(p) && at(p)[v::playerstate] == 1) ++inCars;
    }
    return inCars == present;
}

bool Server() { return static_cast<bool>(global[g::g_rpc_net_is_server]); }

}  // namespace

// Decided once, for good: each peer sees the other peers' cars only as their owners' words come,
// so the moment every car stands on the platform together may come on one peer's view alone, and
// for a step or two only, while the cars drive on. A start that waited for a second look then, a
// tenth of a second later, found a car gone and never came, and the loading screen stood for ever.
void course::StartingFromHere() {
    using target::self;
    if (!Value(self[v::starting])) {
        self[v::starting] = 1;
        if (!Server()) s::scr_platform_start_ask();
    }
    o::obj_control[v::loading] = 1;
    if (Server() && self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] / 10;
}

// The cars register on the platform themselves (`count`); once the car of every player present
// has stood on it, the match starts a tenth of a second later.
TSL_EVENT(obj_platform_start, Step, 0) {
    s::scr_sync_parked_cars();
    if (Value(self[v::starting]) || AllOnThePlatform()) course::StartingFromHere();
}

// Only the server starts the match, once every car has stood on the platform here or on a
// client's view, and while anybody is left to play it.
TSL_EVENT(obj_platform_start, Alarm, 0) {
    if (!Server() || !Value(self[v::starting])) return;
    if (PresentPlayers() == 0) {
        self[v::starting] = 0;
        o::obj_control[v::loading] = 0;
        return;
    }
    s::rpc_call(global[g::gameroom], si::__lf_obj_platform_start_alarm0_);
}

TSL_EVENT(obj_platform_start, Draw, 0) {
    DrawFace();
    b::draw_self();
}

// ---- Start-position platform: checkpoint 0 ----

TSL_EVENT(obj_platform_startpos, Create, 0) {
    b::event_inherited();
    if (RemovedBelowRoom()) return;
    self[v::cat] = 7;
    self[v::part] = 0;
    self[v::rot] = 0;
    self[v::flip] = 0;
    self[v::bg] = MakeSign(0, kStartSign);
    ObjectId mask = global[g::gamemode] == "sp_campaign" ? o::obj_cp_mask : o::obj_start_mask;
    self[v::mymask] = b::instance_create_layer(self[v::x], self[v::y], "instances", mask);

    // One start marker, 72 above the platform, whatever the level held.
    if (b::instance_exists(o::obj_start1)) TSL_WITH(o::obj_start1) { b::instance_destroy(); }
    b::instance_create_layer(self[v::x], self[v::y] - 72, "control", o::obj_start1);

    // Only a funnel that replaces one is told its platform; a new one keeps its own `mystart`.
    bool replacing = (bool)b::instance_exists(o::obj_startfunnel);
    if (replacing) TSL_WITH(o::obj_startfunnel) { b::instance_destroy(); }
    self[v::myfunnel] = b::instance_create_layer(self[v::x], self[v::y] - 480, "instances", o::obj_startfunnel);
    if (replacing) TSL_WITH(self[v::myfunnel]) { self[v::mystart] = other[v::id]; }

    self[v::position] = 0;
    global[g::checkpoint][0] = self[v::id];
    StartLights();
    self[v::alarm][0] = global[g::room_speed] / 10;
}

// Waits for the finish, then takes the course's directions and the players still at the start.
// In the level editor the start only comes alive in test play.
TSL_EVENT(obj_platform_startpos, Alarm, 0) {
    if (!b::instance_exists(o::obj_platform_finish)) {
        self[v::alarm][0] = 5;
        return;
    }
    if (EditingOutsideTest()) return;
    s::scr_checkpoint_orientation();
    self[v::r] = global[g::checkpoint_r][self[v::position]];
    RebuildLights();
}

TSL_EVENT(obj_platform_startpos, Draw, 0) {
    DrawLights();
    if (global[g::leveledit] && !b::instance_exists(o::obj_startfunnel)) {
        Value editor = b::instance_find(o::obj_level_editor, 0);
        if (Exists(editor) && at(editor)[v::testing] == 0)
            b::draw_sprite(kMissingFunnel, 0, self[v::x], self[v::y]);
    }
    b::draw_self();
}

// A platform that removed itself at creation made no funnel to take with it.
TSL_EVENT(obj_platform_startpos, Destroy, 0) {
    b::event_inherited();
    if (self[v::bg] == -4) return;
    if (Exists(self[v::myfunnel])) TSL_WITH(self[v::myfunnel]) { b::instance_destroy(); }
}

// ---- Finish ----

TSL_EVENT(obj_platform_finish, Create, 0) {
    if (global[g::scrivlet_ani] == 0) self[v::image_speed] = 0;
    if (RemovedBelowRoom()) return;
    self[v::cat] = 7;
    self[v::part] = 1;
    self[v::bg] = b::instance_create_layer(self[v::x], self[v::y], "bg_instances", o::obj_cp_bg);
    self[v::mymask] = b::instance_create_layer(self[v::x], self[v::y], "instances", o::obj_cp_mask);
    at(self[v::bg])[v::sprite_index] = kFinishSign;
    self[v::rot] = 0;
    self[v::flip] = 0;
    self[v::position] = 100;
}

TSL_EVENT(obj_platform_finish, Destroy, 0) {
    if (self[v::bg] == -4) return;
    if (Exists(self[v::bg])) TSL_WITH(self[v::bg]) { b::instance_destroy(); }
    if (Exists(self[v::mymask])) b::instance_destroy(self[v::mymask]);
}

TSL_EVENT(obj_platform_finish, Draw, 0) {
    DrawFace();
    b::draw_self();
}

// ---- Checkpoint parts 1 to 4 ----

TSL_EVENT(obj_checkpoint_1, Create, 0) { CheckpointCreate(1); }
TSL_EVENT(obj_checkpoint_1, Alarm, 0) { CheckpointAlarm(); }
TSL_EVENT(obj_checkpoint_1, Draw, 0) { CheckpointDraw(); }
TSL_EVENT(obj_checkpoint_2, Create, 0) { CheckpointCreate(2); }
TSL_EVENT(obj_checkpoint_2, Alarm, 0) { CheckpointAlarm(); }
TSL_EVENT(obj_checkpoint_2, Step, 0) { CheckpointStep(); }
TSL_EVENT(obj_checkpoint_2, Draw, 0) { CheckpointDraw(); }
TSL_EVENT(obj_checkpoint_3, Create, 0) { CheckpointCreate(3); }
TSL_EVENT(obj_checkpoint_3, Alarm, 0) { CheckpointAlarm(); }
TSL_EVENT(obj_checkpoint_3, Step, 0) { CheckpointStep(); }
TSL_EVENT(obj_checkpoint_3, Draw, 0) { CheckpointDraw(); }
TSL_EVENT(obj_checkpoint_4, Create, 0) { CheckpointCreate(4); }
TSL_EVENT(obj_checkpoint_4, Alarm, 0) { CheckpointAlarm(); }
TSL_EVENT(obj_checkpoint_4, Step, 0) { CheckpointStep(); }
TSL_EVENT(obj_checkpoint_4, Draw, 0) { CheckpointDraw(); }
