// The destructible-terrain parent and the scenery made of destructible terrain: a carved picture
// becomes the collision mask once the shape matters for collisions, and a second later the whole
// terrain is set up again from it.
#include "scenery.h"

#include "game_code.h"

using namespace tsl;

namespace {

// The helpers below work on the instance running the event.
using target::self;

// The conversion reads the picture, which only a draw makes: an instance that never drew (the
// duck, one carved before its first draw) or whose surface went with the device gets its picture
// painted first, as the next draw would paint it, without drawing it.
void EnsurePicture() {
    if (b::surface_exists(self[v::surface])) return;
    Value me = self[v::id];
    s::destruct_prepare_surface(me);
    s::destruct_redraw_region(me, 0, 0, self[v::width], self[v::height]);
    self[v::dirty_regions] = 0;
}

// The picture with the cells cut since the last draw repainted, as the next draw would repaint
// them, so that what is read back is the shape as it stands.
void RepaintPicture() {
    if (!b::surface_exists(self[v::surface])) return EnsurePicture();
    Value me = self[v::id];
    for (Value n = 0; n < self[v::dirty_regions]; ++n)
        s::destruct_redraw_region(me, self[v::dirty_x1][n], self[v::dirty_y1][n], self[v::dirty_x2][n],
                                  self[v::dirty_y2][n]);
    self[v::dirty_regions] = 0;
}

// A sprite made at run time for this instance (a converted picture, a loaded level's picture) that
// is no longer shown goes; the object's own sprite stays.
void DeleteRunTimeSprite(const Value& sprite) {
    if (sprite == b::object_get_sprite(self[v::object_index])) return;
    if (sprite == self[v::sprite_index] || sprite == self[v::mask_index]) return;
    if (b::sprite_exists(sprite)) b::sprite_delete(sprite);
}

// The picture made the collision mask: every pixel with some alpha is solid, so holes fall out.
void PictureToMask() {
    RepaintPicture();
    self[v::reshaped] = 0;
    Value surface = self[v::surface];
    if (b::sprite_exists(self[v::tempsprite])) b::sprite_delete(self[v::tempsprite]);
    self[v::tempsprite] = b::sprite_create_from_surface(surface, 0, 0, b::surface_get_width(surface),
                                                         b::surface_get_height(surface), false, true, 0, 0);
    self[v::mask_index] = self[v::tempsprite];
    b::sprite_collision_mask(self[v::tempsprite], false, 0, 0, 0, 0, 0, 0, 0);
}

// The terrain laid out again from the sprite that is now shown and is the mask.
void RebuildFromSprite() {
    Value me = self[v::id];
    s::destruct_clear_region(me, 0, 0, self[v::sprite_width], self[v::sprite_height]);
    if (b::surface_exists(self[v::surface])) {
        b::surface_free(self[v::surface]);
        self[v::surface] = -4;
    }
    s::destruct_init(self[v::sprite_index], 24, self[v::sprite_index]);
    s::destruct_set_density_region(me, 0, 0, self[v::width], self[v::height], 1);
}

// Shows the converted picture in place of the sprite shown so far.
void ShowMask() {
    Value old = self[v::sprite_index];
    self[v::sprite_index] = self[v::mask_index];
    DeleteRunTimeSprite(old);
}

}  // namespace

// The scenery's shared steps, the shark's too (scenery.h).
namespace terrain {

using target::self;

// Destroy and room end: the surface, the temporary mask sprite of a conversion not yet rebuilt
// from, and a run-time sprite still shown, which nothing else would free once the instance is gone
// (a terrain destroyed while converted would keep its picture's sprite for the rest of the game).
// The instance is left showing its object's own sprite.
void Release() {
    if (b::surface_exists(self[v::surface])) {
        b::surface_free(self[v::surface]);
        self[v::surface] = -4;
    }
    Value shown = self[v::sprite_index];
    Value own = b::object_get_sprite(self[v::object_index]);
    Value temp = self[v::tempsprite];
    if (temp != shown && temp != own && b::sprite_exists(temp)) {
        if (self[v::mask_index] == temp) self[v::mask_index] = -1;
        b::sprite_delete(temp);
    }
    self[v::tempsprite] = -4;
    if (shown != own && b::sprite_exists(shown)) {
        self[v::sprite_index] = own;
        if (self[v::mask_index] == shown) self[v::mask_index] = -1;
        b::sprite_delete(shown);
    }
}

void SetUpTerrain() {
    s::destruct_init(self[v::sprite_index], 24, self[v::sprite_index]);
    s::destruct_set_density_region(self[v::id], 0, 0, self[v::width], self[v::height], 1);
}

void SetUpAnimatedTerrain() {
    SetUpTerrain();
    self[v::img] = 0;
    self[v::dash] = 0;
}

// The overlay's frame counter runs 0, 0.2, ... to about 3 and wraps; a race clears the overlay.
void StepAnimation() {
    if (self[v::img] < 3) self[v::img] += 0.2;
    else self[v::img] = 0;
    if (o::obj_control[v::race] == 1) self[v::dash] = 0;
}

void DrawTerrain(int under, int overlay) {
    if (under >= 0) b::draw_sprite(under, 0, self[v::x], self[v::y]);
    if (overlay >= 0 && self[v::dash] == 1) b::draw_sprite(overlay, self[v::img], self[v::x], self[v::y]);
    s::destruct_draw(self[v::id]);
}

}  // namespace terrain

using namespace terrain;

TSL_SCRIPT(destruct_update_fix) {
    if (!Value(self[v::sculpted])) return 0;
    PictureToMask();
    ShowMask();
    RebuildFromSprite();
    self[v::sculpted] = 0;
    return 0;
}

// The conversion waits until the carved shape matters for collisions: a placer or a tank shell on
// the terrain, or a race. The picture is read back only when the shape changed since it was last
// read: a tool held in its own cut carves every step and changes nothing.
TSL_EVENT(obj_destruct_parent, Step, 2) {
    if (global[g::os_type] == 21 && global[g::gamemode] == "sp_campaign") return;
    if (!Value(self[v::sculpted])) return;
    Value x = self[v::x], y = self[v::y];
    bool needed = b::instance_place(x, y, o::obj_trackpart_placer) != -4 ||
                  b::instance_place(x, y, o::obj_tankbomb) != -4 ||
                  b::instance_place(x, y, o::obj_tankbullet) != -4 || o::obj_control[v::race] == 1;
    if (!needed) return;
    if (Value(self[v::reshaped])) {
        PictureToMask();
        if (self[v::alarm][0] == -1) self[v::alarm][0] = global[g::room_speed];
    }
    self[v::sculpted] = 0;
}

// The rebuild lays the terrain out from the mask, so a cut made after the last conversion (once
// the placer had gone) is read into it first rather than filled in again.
TSL_EVENT(obj_destruct_parent, Alarm, 0) {
    if (Value(self[v::reshaped])) PictureToMask();
    ShowMask();
    RebuildFromSprite();
}

TSL_EVENT(obj_destruct_parent, Destroy, 0) { Release(); }
TSL_EVENT(obj_destruct_parent, Other, 5) { Release(); }

TSL_EVENT(obj_destruct_aardbei, Create, 0) { SetUpAnimatedTerrain(); }
TSL_EVENT(obj_destruct_aardbei, Step, 0) { StepAnimation(); }
TSL_EVENT(obj_destruct_aardbei, Draw, 0) { DrawTerrain(398, 399); }
TSL_EVENT(obj_destruct_aardbei, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_mountain, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_mountain, Draw, 0) { DrawTerrain(-1, -1); }
TSL_EVENT(obj_destruct_mountain, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_banana, Create, 0) { SetUpAnimatedTerrain(); }
TSL_EVENT(obj_destruct_banana, Step, 0) { StepAnimation(); }
TSL_EVENT(obj_destruct_banana, Draw, 0) { DrawTerrain(385, 384); }
TSL_EVENT(obj_destruct_banana, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_flow, Create, 0) { SetUpAnimatedTerrain(); }
TSL_EVENT(obj_destruct_flow, Step, 0) { StepAnimation(); }
TSL_EVENT(obj_destruct_flow, Draw, 0) { DrawTerrain(388, 387); }
TSL_EVENT(obj_destruct_flow, Destroy, 0) { Release(); }

// The duck collides but is never seen.
TSL_EVENT(obj_destruct_duck, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_duck, Draw, 0) {}
TSL_EVENT(obj_destruct_duck, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_tree, Create, 0) { SetUpAnimatedTerrain(); }
TSL_EVENT(obj_destruct_tree, Step, 0) { StepAnimation(); }
TSL_EVENT(obj_destruct_tree, Draw, 0) {
    DrawTerrain(-1, 401);
    b::draw_sprite(400, self[v::img], self[v::x], self[v::y]);
}
TSL_EVENT(obj_destruct_tree, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_aardbei1, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_aardbei1, Draw, 0) { DrawTerrain(398, -1); }
TSL_EVENT(obj_destruct_aardbei1, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_beasthead, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_beasthead, Draw, 0) { DrawTerrain(390, -1); }
TSL_EVENT(obj_destruct_beasthead, Destroy, 0) { Release(); }
TSL_EVENT(obj_destruct_beasthead, Other, 5) { b::instance_destroy(); }

TSL_EVENT(obj_destruct_beastleg1, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_beastleg1, Draw, 0) { DrawTerrain(394, -1); }
TSL_EVENT(obj_destruct_beastleg1, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_beastleg2, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_beastleg2, Draw, 0) { DrawTerrain(396, -1); }
TSL_EVENT(obj_destruct_beastleg2, Destroy, 0) { Release(); }

TSL_EVENT(obj_destruct_beasttale, Create, 0) { SetUpTerrain(); }
TSL_EVENT(obj_destruct_beasttale, Draw, 0) { DrawTerrain(392, -1); }
TSL_EVENT(obj_destruct_beasttale, Destroy, 0) { Release(); }
