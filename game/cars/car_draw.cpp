// The car drawn in the room: one body sprite chosen by model and damage, mirrored by its facing and
// tinted with the player's colour, with the tank game's shield and start-together extra.
#include "game_code.h"

using namespace tsl;

namespace {

const int kTankExtra = 85;
const int kShield = 107;

// Damage bands from intact (0) to most damaged (6); a value on a threshold (within the runtime's
// tolerance) belongs to the band above it.
int DamageColumn(const Value& hp) {
    const double thresholds[] = {90, 75, 60, 45, 30, 15};
    for (int column = 0; column < 6; ++column)
        if (hp >= thresholds[column]) return column;
    return 6;
}

}  // namespace

TSL_SCRIPT(scr_draw_car) {
    Value sprite = global[g::carsprite][self[v::cartype]][DamageColumn(self[v::criticalhp])];
    Value xscale = self[v::flipx] == 1 ? -1 : 1;
    Value nr = self[v::playernr];
    Value colour = global[g::playercolour][nr];
    Value x = self[v::x], y = self[v::y], frame = self[v::image_index], alpha = self[v::image_alpha];
    bool tankgame = static_cast<bool>(global[g::tankgame]);
    // The extra keeps its own tilt whatever the body's rotation, and lies under the body.
    if (tankgame && global[g::starttogether])
        b::draw_sprite_ext(kTankExtra, frame, x, y - 28, xscale, 1, 30, colour, alpha);
    b::draw_sprite_ext(sprite, frame, x, y, xscale, 1, self[v::image_angle], colour, alpha);
    if (tankgame && global[g::shield][nr] == 1)
        b::draw_sprite_ext(kShield, frame, x, y, xscale, 1, self[v::image_angle], colour, alpha);
    return 0;
}
