// Ghost car bodies: see-through pictures of a parked car with its wheels, marking where a car
// stands or will stand. They have no physics body; their wheels are only drawn.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

constexpr double kGhostAlpha = 0.4;

// The body itself, white and unrotated, over the wheels.
void GhostBody() {
    b::draw_sprite_ext(self[v::sprite_index], self[v::image_index], self[v::x], self[v::y], self[v::image_xscale],
                       self[v::image_yscale], 0, 16777215, kGhostAlpha);
}

// The overlay of a VIP slot under the wheels and the body, none of them mirrored.
void VipGhost(int slot) {
    b::draw_set_alpha(kGhostAlpha);
    Value x = self[v::x], y = self[v::y], frame = self[v::image_index];
    b::draw_sprite(global[g::ghostvipover][slot], frame, x - 28, y + 18);
    b::draw_sprite(114, frame, x - 28, y + 18);
    b::draw_sprite(114, frame, x + 28, y + 18);
    b::draw_sprite(self[v::sprite_index], frame, x, y);
    b::draw_set_alpha(1);
}

}  // namespace

// A ghost belongs to no player, so a search for a player's car by number never finds one.
TSL_EVENT(ghostparent, Create, 0) { self[v::playernr] = -1; }

TSL_EVENT(ghostparent, Draw, 0) {
    b::draw_set_alpha(kGhostAlpha);
    Value x = self[v::x], y = self[v::y], frame = self[v::image_index];
    b::draw_sprite(114, frame, x - 28, y + 18);
    b::draw_sprite(114, frame, x + 28, y + 18);
    GhostBody();
    b::draw_set_alpha(1);
}

// Model 8's large traction wheel sits at the rear, whichever way the ghost faces.
TSL_EVENT(obj_cardummy_8ghost, Draw, 0) {
    b::draw_set_alpha(kGhostAlpha);
    Value x = self[v::x], y = self[v::y], frame = self[v::image_index];
    if (self[v::image_xscale] == -1) {
        b::draw_sprite(114, frame, x - 28, y + 18);
        b::draw_sprite(115, frame, x + 28, y + 10);
    } else {
        b::draw_sprite(114, frame, x + 28, y + 18);
        b::draw_sprite(115, frame, x - 28, y + 10);
    }
    GhostBody();
    b::draw_set_alpha(1);
}

TSL_EVENT(obj_cardummy_vip_0ghost, Draw, 0) { VipGhost(0); }
TSL_EVENT(obj_cardummy_vip_0ghost1, Draw, 0) { VipGhost(1); }
TSL_EVENT(obj_cardummy_vip_0ghost2, Draw, 0) { VipGhost(2); }
TSL_EVENT(obj_cardummy_vip_0ghost3, Draw, 0) { VipGhost(3); }
