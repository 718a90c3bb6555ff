// The driver figure on the finish platform: a winner's or a loser's pose, or the love car's scene.
#include "game_code.h"

using namespace tsl;

namespace {
constexpr int kWinPoseA = 216;
constexpr int kWinPoseB = 217;
constexpr int kLosePose = 218;
constexpr int kLovePose = 219;
constexpr int kPrincess = 220;
}  // namespace

TSL_EVENT(obj_windriver, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_windriver, Create, 0) {
    self[v::creator] = -4;
    self[v::go] = 0;
    self[v::win] = 1;
    self[v::princess] = 0;
    // A room without a finish platform leaves the figure where it was made, rather than stopping
    // the game on the missing platform.
    if (b::instance_exists(o::obj_platform_finish)) {
        self[v::x] = o::obj_platform_finish[v::x];
        self[v::y] = o::obj_platform_finish[v::y] - 48;
    }
    self[v::sprite_index] = b::choose(kWinPoseA, kWinPoseB);
}

TSL_EVENT(obj_windriver, Draw, 0) {
    Value creator = self[v::creator];
    if (!b::instance_exists(creator)) {
        if (b::instance_exists(o::obj_player)) b::instance_destroy();
        return;
    }
    Value nr = at(creator)[v::playernr];
    // The outcome is fixed by the first drawing: later finishers do not change it.
    if (self[v::go] == 0) {
        if (at(creator)[v::cartype] != 100) {
            for (Value i = 0; i < global[g::playercount]; ++i) {
                if (i != nr && global[g::finished][i] == 1 && global[g::temptime][i] < global[g::temptime][nr]) {
                    self[v::sprite_index] = kLosePose;
                    self[v::win] = 0;
                }
            }
        } else {
            self[v::sprite_index] = kLovePose;
            self[v::win] = 1;
            self[v::princess] = 1;
            if (b::steam_initialised() && b::steam_get_persona_name() == global[g::playername][nr] &&
                !b::steam_get_achievement("KISS_THE_PRINCESS"))
                b::steam_set_achievement("KISS_THE_PRINCESS");
        }
    }
    self[v::go] = 1;
    if (self[v::princess] == 1)
        b::draw_sprite_ext(kPrincess, self[v::image_index], self[v::x], self[v::y], 1, 1, 0, 16777215, 1);
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], 1, 1, 0,
                       global[g::playercolour][nr], 1);
}

// A loser's pose plays once and stays on its last frame; a winner's keeps looping.
TSL_EVENT(obj_windriver, Other, 7) {
    if (self[v::win] == 0) {
        self[v::image_speed] = 0;
        self[v::image_index] = self[v::image_number] - 1;
    }
}
