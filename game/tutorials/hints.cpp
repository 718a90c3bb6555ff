// The control hints: markers in a level whose area, while a player is in it, shows above that
// player a boxed caption and the glyph of the control on the player's own device (turn around,
// jump, wall jump), with a chime for each player who arrives and again every five seconds for one
// who stays. The wall-jump hint also writes its instruction where the marker stands.
#include "tutorials/help.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kWhite = 16777215;
constexpr const char* kClampText = "turn around? X";

void Initial() {
    self[v::draw] = -1;
    self[v::car] = -4;
    self[v::xp] = self[v::x];
    self[v::yp] = self[v::y];
    self[v::plprev] = -4;
}

// A player whose number is not the last one chimed for is chimed for; the Step only arms a
// stopped re-arm timer, the wall-jump collision starts it again from the full time.
void ChimeFor(const Value& player, bool restart) {
    Value nr = at(player)[v::playernr];
    if (nr == self[v::plprev]) return;
    tutorials::Chime();
    self[v::plprev] = nr;
    if (restart || self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed] * 5;
}

// The jump and wall-jump hints follow any overlapping player, in a car, on foot or flying.
void FollowAnyPlayer() {
    self[v::car] = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (self[v::car] == -4) {
        self[v::draw] = -1;
        return;
    }
    Value car = self[v::car];
    ChimeFor(car, false);
    self[v::xp] = at(car)[v::x];
    self[v::yp] = at(car)[v::y];
    if (self[v::draw] == -1) self[v::draw] = 1;
}

bool Shown() { return self[v::draw] == 1 && b::instance_exists(self[v::car]) && !tutorials::ResultPageUp(); }

// The anchor on the GUI layer.
Value GuiX() { return (self[v::xp] - b::camera_get_view_x(global[g::view_camera][0])) / global[g::ratio]; }
Value GuiY() { return (self[v::yp] - b::camera_get_view_y(global[g::view_camera][0])) / global[g::ratio]; }

// The caption boxed above the anchor, the glyph above it.
void CaptionAndGlyph(const Value& caption, const Value& pad, const Value& key) {
    Value gx = GuiX(), gy = GuiY();
    s::draw_text_boxed(gx, gy - 72, caption, 0, kWhite);
    s::draw_key(gx, gy - 120, pad, key, 0, at(self[v::car])[v::playernr], 2, 0);
}

}  // namespace

// ---- Turn around ----

TSL_EVENT(obj_draw_switch_direction, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_draw_switch_direction, Create, 0) { Initial(); }
// Only a driver in a car moves the prompt; a player on foot in the area leaves it as it was. At the
// room's left edge the prompt is held in and no chime plays.
TSL_EVENT(obj_draw_switch_direction, Step, 0) {
    self[v::car] = b::instance_place(self[v::x], self[v::y], o::obj_player);
    if (self[v::car] == -4) {
        self[v::draw] = -1;
        return;
    }
    Value car = self[v::car];
    if (at(car)[v::playerstate] != 1) return;
    Value h = b::string_width(kClampText) / 2;
    Value cx = at(car)[v::x];
    if (cx - h <= 0) {
        self[v::xp] = h;
    } else {
        ChimeFor(car, false);
        self[v::xp] = cx + h < global[g::room_width] ? cx : global[g::room_width] - h;
    }
    self[v::yp] = at(car)[v::y];
    if (self[v::draw] == -1) self[v::draw] = 1;
}
TSL_EVENT(obj_draw_switch_direction, Alarm, 0) { self[v::plprev] = -4; }
TSL_EVENT(obj_draw_switch_direction, Collision, 98) { self[v::draw] = 1; }
TSL_EVENT(obj_draw_switch_direction, Draw, 0) {}
TSL_EVENT(obj_draw_switch_direction, Draw, 64) {
    if (!Shown()) return;
    CaptionAndGlyph(" " + s::loc("helpswitchdir", "controlinfo", "turn around"), global[g::gp_key_carreverse],
                    global[g::kb_key_carreverse]);
}

// ---- Jump ----

TSL_EVENT(obj_draw_jump, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_draw_jump, Create, 0) { Initial(); }
TSL_EVENT(obj_draw_jump, Step, 0) { FollowAnyPlayer(); }
TSL_EVENT(obj_draw_jump, Alarm, 0) { self[v::plprev] = -4; }
TSL_EVENT(obj_draw_jump, Draw, 0) {}
TSL_EVENT(obj_draw_jump, Draw, 64) {
    if (!Shown()) return;
    CaptionAndGlyph(" " + s::loc("helpjump", "controlinfo", "jump"), global[g::gp_key_jump], global[g::kb_key_jump]);
}

// ---- Wall jump ----

TSL_EVENT(obj_draw_wall_jump, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_draw_wall_jump, Create, 0) { Initial(); }
TSL_EVENT(obj_draw_wall_jump, Step, 0) { FollowAnyPlayer(); }
TSL_EVENT(obj_draw_wall_jump, Alarm, 0) { self[v::plprev] = -4; }
TSL_EVENT(obj_draw_wall_jump, Collision, 98) {
    self[v::draw] = 1;
    ChimeFor(other[v::id], true);
}
TSL_EVENT(obj_draw_wall_jump, Draw, 0) {}
// The caption follows the player; the instruction and its glyph stand where the marker's room
// place falls on the GUI, whatever the camera does.
TSL_EVENT(obj_draw_wall_jump, Draw, 64) {
    if (!Shown()) return;
    Value gx = GuiX(), gy = GuiY();
    Value hx = self[v::x] / global[g::ratio], hy = self[v::y] / global[g::ratio];
    Value caption = s::loc("helpwalljump", "controlinfo_a", "Wall jump?");
    Value instruction = b::string_hash_to_newline(s::loc("helpwalljump", "controlinfo_b", "Move against#the wall#and jump"));
    s::draw_text_boxed(gx, gy - 72, caption, 0, kWhite);
    s::draw_text_outline_ext_a(hx, hy, instruction, 2, global[g::colour][1], -1);
    s::draw_key(hx + 100, hy + b::string_height(instruction), global[g::gp_key_jump], global[g::kb_key_jump], 0,
                at(self[v::car])[v::playernr], 2, 1);
}
