// The game camera's step: the level intro, following the local players with the look-around and
// the automatic zoom, the camera switch, the zoom levels and the screen shake.
#include "game_code.h"

using namespace tsl;
using target::self;

namespace {

constexpr double kBaseWidth = 1920;
constexpr double kBaseHeight = 1080;
// How far the view may reach beyond every room edge in the build phase and in the zoom tests.
constexpr double kRoomMargin = 960;

Value ViewCamera() { return global[g::view_camera][0]; }

// The camera reads the controller's flags as 0 while the room has no controller: it then runs as
// in play, and the editor camera runs when the editor flag is up without an editor.
Value ControlVar(VarId var) {
    if (!b::instance_exists(o::obj_control)) return 0;
    return o::obj_control[var];
}
Value EditorVar(VarId var) {
    if (!b::instance_exists(o::obj_level_editor)) return 0;
    return o::obj_level_editor[var];
}

// Per-step rates are given for 30 steps per second.
Value SpeedScale() { return global[g::room_speed] / 30; }

// The values one step works on: the working view size and the view's corner before it moves.
struct StepView {
    Value w, h, vx, vy;
};

// Moves `at` towards `target` by at most `speed`; a remaining distance of at most one step snaps.
Value Approach(Value at, const Value& target, const Value& speed) {
    if (at > target) at = at - target <= speed ? target : at - speed;
    if (at < target) at = target - at <= speed ? target : at + speed;
    return at;
}

// Ends the intro on every controller: the hand-over alarm, no shake, and a glide to the players.
void EndIntro(const Value& delay) {
    o::obj_control[v::levelintro] = 0;
    o::obj_control[v::alarm][1] = delay;
    global[g::screenshake] = 0;
    global[g::switching] = 1;
}

// The level intro: pan to the start platform while narrowing to the base view.
void IntroStage(StepView& s) {
    Value camera = ViewCamera();
    if (global[g::gamemode] != "sp_campaign" && b::camera_get_view_x(camera) < global[g::room_width] + 398)
        o::obj_control[v::loading] = 0;
    if (b::instance_exists(o::obj_start1)) {
        self[v::vcentx] = o::obj_start1[v::x];
        self[v::vcenty] = global[g::gamemode] == "alltogether" ? o::obj_start1[v::y] - 560 : Value(o::obj_start1[v::y]);
    }
    Value panX = 48 / SpeedScale();
    Value panY = 8 / SpeedScale();
    Value cx = Approach(b::camera_get_view_x(camera), self[v::vcentx] - s.w / 2, panX);
    Value cy = Approach(b::camera_get_view_y(camera), self[v::vcenty] - s.h / 2, panY);
    b::camera_set_view_pos(camera, cx, cy);

    // Narrowing in whole steps would pass the base size of a room whose width is not a multiple of
    // 20 and never meet the end test; each side stops on its base size instead.
    if (s.w > kBaseWidth || s.h > kBaseHeight) {
        if (s.w > kBaseWidth) s.w = s.w - 30 < kBaseWidth ? Value(kBaseWidth) : s.w - 30;
        if (s.h > kBaseHeight) s.h = s.h - 16.875 < kBaseHeight ? Value(kBaseHeight) : s.h - 16.875;
    }
    b::camera_set_view_size(camera, s.w, s.h);

    Value delay = global[g::room_speed] / 5;
    if (cx == self[v::vcentx] - s.w / 2 && cy == self[v::vcenty] - s.h / 2 && s.w == kBaseWidth && s.h == kBaseHeight)
        EndIntro(delay);

    if (s::player_pressed(0, 11) && global[g::g_rpc_net_is_server])
        s::rpc_call(self[v::vcentx], self[v::vcenty], kBaseWidth, kBaseHeight, delay, si::__lf_cam_step_);
}

// One player slot of the follow pass; `strict` adds the local and stop-follow conditions.
bool Followed(int i, bool strict) {
    Value inst = global[g::player][i];
    if (!b::instance_exists(inst)) return false;
    if (!(global[g::death][i] == 0 || ControlVar(v::build) == 1)) return false;
    if (strict && global[g::stopcamfollow][i] != 0) return false;
    if (at(inst)[v::iamready] != 0) return false;
    if (strict && !s::player_is_local(i)) return false;
    return true;
}

// The look-around of the turn player: mouse with the look button, or the right stick.
void LookStage() {
    Value cur = self[v::curplayer];
    if (ControlVar(v::race) != 1) return;
    if (b::instance_exists(o::obj_game_summary) || b::instance_exists(o::obj_game_summary_sp) ||
        b::instance_exists(o::obj_menu))
        return;
    if (cur == -4) return;
    Value turn = global[g::player][cur];
    if (!b::instance_exists(turn)) return;
    if (at(turn)[v::tank] == 1) return;
    if (s::player_check(cur, 21)) return;

    Value scale = SpeedScale();
    Value step = 20 / scale;
    Value gx = b::display_get_gui_width() / 2;
    Value gy = b::display_get_gui_height() / 2;
    bool button = global[g::os_type] != 21 && static_cast<bool>(b::mouse_check_button(global[g::m_btn_look]));
    Value mx = global[g::mouse_gui_x];
    Value my = global[g::mouse_gui_y];
    self[v::mouse_right] = button && mx > gx + 200 ? 1 : 0;
    self[v::mouse_left] = button && mx < gx - 200 ? 1 : 0;
    self[v::mouse_down] = button && my > gy + 100 ? 1 : 0;
    self[v::mouse_up] = button && my < gy - 100 ? 1 : 0;

    // Online, a machine whose player is not on turn looks with its own first player's stick.
    Value looker = cur;
    if (global[g::g_rpc_net_is_active] && global[g::playeruid][looker] != global[g::g_rpc_net_local_uid]) {
        for (int i = 0; i < 4; ++i) {
            if (global[g::playeruid][i] == global[g::g_rpc_net_local_uid]) {
                looker = i;
                break;
            }
        }
    }
    Value rx = s::player_rx(looker);
    Value ry = s::player_ry(looker);
    bool right = self[v::mouse_right] || rx > 0.05;
    bool left = self[v::mouse_left] || rx < -0.05;
    bool up = self[v::mouse_up] || ry < -0.05;
    bool down = self[v::mouse_down] || ry > 0.05;

    auto sound = [](int index) {
        if (!b::audio_is_playing(index)) b::audio_play_sound(index, 1, false);
    };
    if (right && self[v::xlook] < 2000) {
        self[v::xlook] += step;
        sound(162);
    }
    if (left && self[v::xlook] > -2000) {
        self[v::xlook] -= step;
        sound(163);
    }
    if (down && self[v::ylook] < 1000) {
        self[v::ylook] += step;
        sound(162);
    }
    if (up && self[v::ylook] > -1000) {
        self[v::ylook] -= step;
        sound(163);
    }

    // The eased return: fast at first, slower as the counter grows, snapping inside the dead band.
    auto glideBack = [&](VarId look, VarId smooth, double band, double limit) {
        if (self[smooth] < limit) self[smooth] += 1 / scale;
        if (self[look] > band) self[look] -= (band - self[smooth]) / scale;
        if (self[look] < -band) self[look] += (band - self[smooth]) / scale;
        if (self[look] > -band && self[look] < band) {
            self[look] = 0;
            self[smooth] = 0;
        }
    };
    if (!right && !left && !button) glideBack(v::xlook, v::xsmooth, 48, 32);
    if (!down && !up && !button) glideBack(v::ylook, v::ysmooth, 27, 18);
}

// Widens the view while a local player nears an edge; narrows it once all followed are inside.
void AutoZoomStage(StepView& s, const Value& followed) {
    Value inside = 0;
    for (int i = 0; i < 4; ++i) {
        Value inst = global[g::player][i];
        if (!b::instance_exists(inst)) continue;
        if (global[g::death][i] != 0 || at(inst)[v::iamready] != 0 || !s::player_is_local(i)) continue;
        Value px = at(inst)[v::x];
        Value py = at(inst)[v::y];
        Value zoom = global[g::zoom_level];
        Value baseW = kBaseWidth * zoom;
        Value baseH = kBaseHeight * zoom;
        bool wideSides = ControlVar(v::race) == 1 && global[g::gamemode] == "alltogether";
        Value margin = (wideSides ? 900 : 400) * zoom;
        Value divisor = global[g::gamemode] == "sp_campaign" && global[g::switching] == 1 ? 128 : 512;
        Value dw = baseW / (divisor * zoom) * 4;
        Value dh = baseH / (divisor * zoom) * 4;
        Value roomW = global[g::room_width];
        Value roomH = global[g::room_height];

        bool widen = (px < s.vx + margin && s.vx > -kRoomMargin) ||
                     (px > s.vx + s.w - margin && s.vx + s.w < roomW + kRoomMargin) ||
                     (py < s.vy + 360 * zoom && s.vy > -kRoomMargin) ||
                     (py > s.vy + s.h - 260 * zoom && s.vy + s.h < roomH + kRoomMargin) ||
                     (followed == 1 && s.w < baseW);
        if (widen) {
            s.w += dw;
            s.h += dh;
        }
        bool wellInside = px > s.vx + margin + 10 && px < s.vx + s.w - (margin + 10) && py > s.vy + 370 * zoom &&
                          py < s.vy + s.h - 270 * zoom * (s.w / baseW);
        if (wellInside) {
            inside += 1;
            if (inside == followed && (s.w > baseW || s.h > baseH)) {
                s.w -= dw;
                s.h -= dh;
            }
        }
    }
}

// Keeps the view of size `size` within the room extended by the margin; the far edge wins.
Value ClampToRoom(const Value& target, const Value& size, const Value& roomSize) {
    Value half = size / 2;
    if (target - half > -kRoomMargin && target + half < roomSize + kRoomMargin) return target;
    Value result = target;
    if (target - half <= -kRoomMargin) result = half - kRoomMargin;
    if (target + half >= roomSize + kRoomMargin) result = roomSize + kRoomMargin - half;
    return result;
}

// What the rest of the game reads of the step: the room pixels per GUI pixel across a view of
// width `w`, the camera's target, and the listener at the GUI's centre.
void Publish(const Value& w) {
    Value guiWidth = b::display_get_gui_width();
    Value guiHeight = b::display_get_gui_height();
    global[g::ratio] = w / guiWidth;
    global[g::camx] = self[v::vcentx];
    global[g::camy] = self[v::vcenty];
    b::audio_listener_position(guiWidth / 2, guiHeight / 2, 0);
    self[v::x] = global[g::camx];
    self[v::y] = global[g::camy];
}

// The tank game's arenas are shown whole in every frame: the view follows no tank there. A view
// placed on the tanks and put back by the controller's interface after the frame was drawn showed
// a band of the outside at one side and cut the arena off at the other.
bool ArenaShownWhole() { return global[g::tankgame] && global[g::room] == global[g::gameroom]; }

// The arena's step: the whole room in view, except while the victory celebration zooms onto the
// victor (the controller's interface moves the view then); a shake only tints the atmosphere,
// since moving the view would show the outside; no switch to glide.
void ArenaStep(StepView& s) {
    Value camera = ViewCamera();
    Value roomW = global[g::room_width], roomH = global[g::room_height];
    if (!Value(ControlVar(v::celebrating_victory))) {
        b::camera_set_view_pos(camera, 0, 0);
        b::camera_set_view_size(camera, roomW, roomH);
        s.w = roomW;
        s.h = roomH;
    }
    global[g::switching] = 0;
    self[v::vcentx] = roomW / 2;
    self[v::vcenty] = roomH / 2;
    if (global[g::screenshake] == 1) {
        b::layer_background_blend(global[g::background_atmos], b::make_colour_rgb(237, b::irandom_range(28, 205), 28));
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
    }
    Publish(s.w);
}

}  // namespace

TSL_SCRIPT(cam_step) {
    if (global[g::leveledit] && !EditorVar(v::testing)) {
        s::scr_cam_leveledit();
        return 0;
    }
    Value camera = ViewCamera();
    StepView view{b::camera_get_view_width(camera), b::camera_get_view_height(camera), b::camera_get_view_x(camera),
                  b::camera_get_view_y(camera)};

    s::scr_camzoom();

    Value intro = ControlVar(v::levelintro);
    if (intro == 1) {
        if (!static_cast<bool>(global[g::pause])) IntroStage(view);
        return 0;
    }
    if (intro != 0) return 0;

    if (ArenaShownWhole()) {
        ArenaStep(view);
        return 0;
    }

    self[v::curplayer] = global[g::gamemode] != "alltogether" ? ControlVar(v::ffa_pl) : Value(-4);
    self[v::totalxx] = 0;
    self[v::totalyy] = 0;
    Value followed = 0;

    if (b::instance_exists(o::obj_player)) {
        self[v::cam_check] = 0;
        for (bool strict : {true, false}) {
            if (!strict && followed != 0) break;
            for (int i = 0; i < 4; ++i) {
                if (!Followed(i, strict)) continue;
                Value inst = global[g::player][i];
                self[v::totalxx] += at(inst)[v::x];
                self[v::totalyy] += at(inst)[v::y];
                followed += 1;
            }
        }
        LookStage();
        // With players present but none followed the mean is undefined: the target stays.
        if (followed != 0) {
            Value tx = self[v::totalxx] / followed + self[v::xlook];
            Value ty = self[v::totalyy] / followed + self[v::ylook];
            if (ControlVar(v::build) != 1) {
                self[v::vcentx] = tx;
                self[v::vcenty] = ty;
            } else {
                self[v::vcentx] = ClampToRoom(tx, view.w, global[g::room_width]);
                self[v::vcenty] = ClampToRoom(ty, view.h, global[g::room_height]);
            }
        }
        AutoZoomStage(view, followed);
    } else if (self[v::cam_check] == 0) {
        self[v::vcentx] = view.vx + view.w / 2;
        self[v::vcenty] = view.vy + view.h / 2;
        self[v::cam_check] = 1;
    }

    if (global[g::screenshake] == 0) {
        if (global[g::switching] != 1) {
            b::camera_set_view_pos(camera, self[v::vcentx] - view.w / 2, self[v::vcenty] - view.h / 2);
            b::camera_set_view_size(camera, view.w, view.h);
        } else {
            s::scr_camswitch();
        }
    }
    if (global[g::screenshake] == 1) {
        Value green = b::irandom_range(28, 205);
        b::layer_background_blend(global[g::background_atmos], b::make_colour_rgb(237, green, 28));
        Value sx = b::irandom_range(-15, 15);
        Value sy = b::irandom_range(-15, 15);
        b::camera_set_view_pos(camera, self[v::vcentx] - view.w / 2 + sx, self[v::vcenty] - view.h / 2 + sy);
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
    }

    Publish(view.w);
    return 0;
}

TSL_SCRIPT(scr_camswitch) {
    Value camera = ViewCamera();
    Value vx = b::camera_get_view_x(camera);
    Value vy = b::camera_get_view_y(camera);
    Value tx = self[v::vcentx] - b::camera_get_view_width(camera) / 2;
    Value ty = self[v::vcenty] - b::camera_get_view_height(camera) / 2;
    vx = Approach(vx, tx, 288 / SpeedScale());
    vy = Approach(vy, ty, 144 / SpeedScale());
    b::camera_set_view_pos(camera, vx, vy);
    if (vx == tx && vy == ty) global[g::switching] = 0;
    return 0;
}

TSL_SCRIPT(scr_camzoom) {
    Value zoomer = 0;
    if (!static_cast<bool>(global[g::leveledit]) && b::instance_number(o::obj_player) <= 1 && b::instance_exists(o::obj_player))
        zoomer = at(b::instance_find(o::obj_player, 0))[v::playernr];
    if (s::player_pressed(zoomer, 21)) global[g::zoom_level] = s::cycle(global[g::zoom_level] + 0.5, 0.5, 2);
    return 0;
}
