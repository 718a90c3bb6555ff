// The driver on foot: its body, its walking, jumping and wall-jumping, and its sounds.
#include "game_code.h"

using namespace tsl;

namespace {

// Sprites of the driver's poses that every player starts with, and the outlines that go with them
// (the outlines are the same for every player).
constexpr int kIdleSprite = 207;
constexpr int kRunOutline = 205;
constexpr int kIdleOutline = 208;
constexpr int kSlideOutline = 211;
constexpr int kWallOutline = 214;

// Footsteps, water footsteps, the jump and the two landings.
constexpr int kJumpSound = 73;
constexpr int kLandingSound = 74;
constexpr int kWaterLandingSound = 75;

// A collision query's answer counts as a hit when it names an instance (no instance gives -4).
bool Hit(const Value& found) { return found > 0.5; }

bool OnGround(Inst& self) {
    Value x = self[v::x], y = self[v::y];
    for (ObjectId solid : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_dummy_parent, o::obj_player}) {
        if (Hit(b::collision_line(x + 10, y, x + 10, y + 50, solid, true, true))) return true;
        if (Hit(b::collision_line(x - 10, y, x - 10, y + 50, solid, true, true))) return true;
    }
    return false;
}

bool WallAt(Inst& self, const Value& x) {
    Value y = self[v::y];
    return Value(b::physics_test_overlap(x, y, 0, o::obj_static_parent)) ||
           Value(b::physics_test_overlap(x, y, 0, o::obj_dynamic_parent));
}

void Pose(Inst& self, const Value& sprite, int outline) {
    self[v::sprite_index] = sprite;
    self[v::outline_sprite] = outline;
}

// The pose of a step with one direction held: the run, or in the air the wall or the jump frame.
void MovingPose(Inst& self, const Value& atWall) {
    Value nr = self[v::playernr];
    if (self[v::holdvisual] > 0) return;
    if (self[v::flying]) {
        self[v::image_speed] = 0;
        if (atWall) {
            Pose(self, global[g::driversprite_wj][nr], kWallOutline);
            self[v::image_index] = 0;
        } else {
            Pose(self, global[g::driversprite_wr][nr], kRunOutline);
            self[v::image_index] = 2;
        }
    } else {
        self[v::image_speed] = 1;
        Pose(self, global[g::driversprite_wr][nr], kRunOutline);
    }
}

}  // namespace

TSL_SCRIPT(scr_init_driver) {
    self[v::sprite_index] = kIdleSprite;
    self[v::showinfo] = 1;
    self[v::alarm][0] = global[g::room_speed] * 4;
    self[v::playerstate] = 0;
    self[v::takecar] = 0;
    self[v::walk] = 0;
    self[v::walksound] = -4;
    self[v::wwalksound] = -4;
    self[v::bangsound] = 0;
    self[v::just_jumped] = 0;
    self[v::jumpsound] = -4;
    self[v::wallright] = 0;
    self[v::wallleft] = -4;
    self[v::walljumpr] = 0;
    self[v::walljumpl] = 0;
    self[v::grav] = Value(0.8) / (global[g::room_speed] / 30);
    self[v::outline_sprite] = kRunOutline;
    self[v::landing] = 0;
    self[v::flying] = 0;
    self[v::myfixture] = s::init_driver_physics();
    // The body keeps the mass the fixture gave it; its centre goes to the instance origin so that
    // the upright figure turns about nothing and walks where it is drawn.
    b::physics_mass_properties(self[v::phy_mass], 0, 0, self[v::phy_inertia]);
    if (s::check_partyroom()) self[v::alarm][2] = global[g::room_speed] * 6;
    self[v::phy_bullet] = true;
    return 0;
}

TSL_SCRIPT(init_driver_physics) {
    Value sprite = self[v::sprite_index];
    Value ox = b::sprite_get_xoffset(sprite), oy = b::sprite_get_yoffset(sprite);
    self[v::fix] = b::physics_fixture_create();
    Value fix = self[v::fix];
    b::physics_fixture_set_polygon_shape(fix);
    static const int kPoints[6][2] = {{12, 26}, {36, 26}, {36, 62}, {30, 72}, {18, 72}, {12, 62}};
    for (const auto& p : kPoints) b::physics_fixture_add_point(fix, p[0] - ox, p[1] - oy);
    b::physics_fixture_set_density(fix, 2.0);
    b::physics_fixture_set_restitution(fix, 0.1);
    // In a set-up room a driver walks through the cars and the other drivers: a car parked in his
    // way stopped him short of the free cars behind it, and a car driving by pushed him about. Out
    // of the shared group he meets only what the player object has collision events with: the
    // floors, the start platform and the parked bodies, the first of which stops him at it.
    b::physics_fixture_set_collision_group(fix, b::instance_exists(o::obj_players_spawn) ? 0 : 1);
    b::physics_fixture_set_linear_damping(fix, 0.1);
    b::physics_fixture_set_angular_damping(fix, 15);
    b::physics_fixture_set_friction(fix, 1.8);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    self[v::phy_active] = true;
    self[v::phy_fixed_rotation] = true;
    self[v::phy_rotation] = 0;
    return self[v::myfix];
}

TSL_SCRIPT(scr_driver_control) {
    Value walkspeed = args[0] * 1.2;
    Value nr = self[v::playernr];
    Value remote = self[v::is_remote];
    if (!remote) {
        bool console = global[g::os_type] == 21;
        self[v::right] = Value(s::player_lx(nr)) > 0.05 || (console && Value(s::player_rx(nr)) > 0.05);
        self[v::left] = Value(s::player_lx(nr)) < -0.05 || (console && Value(s::player_rx(nr)) < -0.05);
        self[v::A] = s::player_pressed(nr, 11);
    }
    Value jumpnow = self[v::A];
    Value jumpimpulse = 40;

    self[v::inwater] = b::place_meeting(self[v::x], self[v::y], o::obj_watercollision);

    if (OnGround(self)) {
        if (self[v::flying] == 1) {
            self[v::flying] = 0;
            self[v::landing] = 1;
        }
        if (jumpnow) {
            b::physics_apply_impulse(self[v::x], self[v::y], 0, -jumpimpulse);
            self[v::just_jumped] = 1;
        }
    } else {
        if (self[v::phy_speed_y] < 10) self[v::phy_speed_y] += self[v::grav];
        self[v::flying] = 1;
    }

    bool headblocked = Hit(b::instance_place(self[v::x], self[v::y] - 10, o::obj_static_parent)) ||
                       Hit(b::instance_place(self[v::x], self[v::y] - 4, o::obj_dynamic_parent));

    if (self[v::flying] && !headblocked) {
        self[v::wallright] = WallAt(self, self[v::x] + 1) ? 1 : 0;
        self[v::wallleft] = WallAt(self, self[v::x] - 1) ? 1 : 0;
    } else {
        self[v::wallright] = 0;
        self[v::wallleft] = 0;
    }

    // Touching both walls, the right one counts.
    Value wallJumpAlarm = global[g::room_speed] / 8;
    if (self[v::wallright]) {
        self[v::walljumpl] = 0;
        if (jumpnow && self[v::phy_speed_y] >= 0) {
            b::physics_apply_impulse(self[v::x], self[v::y], 0, -jumpimpulse * 1.25);
            self[v::just_jumped] = 1;
            self[v::walljumpl] = 1;
            self[v::alarm][5] = wallJumpAlarm;
        }
    } else if (self[v::wallleft]) {
        self[v::walljumpr] = 0;
        if (jumpnow && self[v::phy_speed_y] >= 0) {
            b::physics_apply_impulse(self[v::x], self[v::y], 0, -jumpimpulse * 1.25);
            self[v::walljumpr] = 1;
            self[v::just_jumped] = 1;
            self[v::alarm][5] = wallJumpAlarm;
        }
    }

    if (!Value(self[v::walljumpr]) && !Value(self[v::walljumpl])) {
        self[v::wj_spd] = walkspeed * 2.5;
    } else if (self[v::wj_spd] >= 0.5) {
        self[v::wj_spd] -= 0.5;
    }

    // The sideways push of a wall jump works against the direction held towards the wall just left.
    Value right = self[v::right], left = self[v::left];
    if (right) {
        self[v::phy_position_x] += self[v::walljumpl] ? walkspeed - self[v::wj_spd] : walkspeed;
        self[v::image_xscale] = 1;
        MovingPose(self, self[v::wallright]);
    }
    if (left) {
        self[v::phy_position_x] -= self[v::walljumpr] ? walkspeed - self[v::wj_spd] : walkspeed;
        self[v::image_xscale] = -1;
        MovingPose(self, self[v::wallleft]);
    }

    if (self[v::flying]) {
        if (!remote) self[v::walk] = 0;
    } else if (static_cast<bool>(right) == static_cast<bool>(left)) {
        if (self[v::holdvisual] <= 0) {
            Value nowX = self[v::phy_position_x], before = self[v::phy_position_xprevious];
            if (nowX > before) {
                Pose(self, global[g::driversprite_slide][nr], kSlideOutline);
                self[v::image_xscale] = 1;
            }
            if (nowX < before) {
                Pose(self, global[g::driversprite_slide][nr], kSlideOutline);
                self[v::image_xscale] = -1;
            }
            if (nowX == before) Pose(self, global[g::driversprite_idle][nr], kIdleOutline);
            self[v::image_speed] = 1;
        }
        if (!remote) self[v::walk] = 0;
    } else {
        if (!remote) self[v::walk] = 1;
    }
    return 0;
}

TSL_SCRIPT(scr_sound_driver) {
    b::randomize();
    Value emitter = self[v::emitter];
    if (b::audio_emitter_exists(emitter)) b::audio_emitter_position(emitter, self[v::x], self[v::y], 0);

    if (self[v::walk] == 1) {
        // The footstep of the other ground stops; the right one runs to its end before the next.
        bool wet = static_cast<bool>(Value(self[v::inwater]));
        VarId stop = wet ? v::walksound : v::wwalksound;
        VarId step = wet ? v::wwalksound : v::walksound;
        b::audio_stop_sound(self[stop]);
        if (!b::audio_is_playing(self[step])) {
            Value sound = wet ? b::choose(71, 72) : b::choose(62, 63, 64, 65, 66, 67, 68, 69, 70);
            self[step] = b::audio_play_sound_on(emitter, sound, false, 1);
        }
        if (b::audio_is_paused(self[step])) b::audio_resume_sound(self[step]);
    } else {
        if (b::audio_is_playing(self[v::walksound])) b::audio_pause_sound(self[v::walksound]);
        if (b::audio_is_playing(self[v::wwalksound])) b::audio_pause_sound(self[v::wwalksound]);
    }

    if (self[v::just_jumped]) {
        if (b::audio_is_playing(self[v::jumpsound])) b::audio_stop_sound(self[v::jumpsound]);
        self[v::jumpsound] = b::audio_play_sound_on(emitter, kJumpSound, false, 1);
    }

    if (self[v::landing] == 1) {
        b::audio_play_sound_on(emitter, self[v::inwater] ? kWaterLandingSound : kLandingSound, false, 1);
        self[v::landing] = 0;
    }
    return 0;
}
