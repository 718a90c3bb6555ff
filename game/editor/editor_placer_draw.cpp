// The editor placer's ghost: the held part at the placer, at 0.7 opacity in the free or blocked
// tint. The aeroplane is never drawn turned (at 180 it is mirrored instead), the hand in its own
// colours, and the wand sends up stars. The saw, which the editor never offers, has no ghost.
#include "build/placer_tables.h"
#include "editor/editor.h"

using namespace tsl;

TSL_EVENT(obj_trackpart_placer_editor, Draw, 0) {
    Value cat = self[v::cat], part = self[v::part];
    if (cat == 99 || self[v::partchosen] == 0) return;
    Value x = self[v::x], y = self[v::y], frame = self[v::image_index];
    if (cat == 2 && part == 0) {
        Value xs = self[v::rot] == 180 ? -1 : 1;
        b::draw_sprite_ext(self[v::trackpart_sprite][2][0], frame, x, y, xs, 1, 0, self[v::col], 0.7);
        return;
    }
    Value xs = s::scr_trackpart_placer_xscale();
    self[v::image_xscale] = xs;
    // A part the tables have no ghost for shows the empty ghost.
    const RValue* entry = build::TableEntry(Value(self[v::trackpart_sprite]), cat, part);
    Value sprite = entry ? Value(*entry) : Value(415);
    if (cat == 5 && part == 2) {
        b::draw_sprite_ext(sprite, frame, x, y, 1, 1, self[v::rot], 16777215, 1);
    } else if (!(cat == 5 && part == 3)) {
        b::draw_sprite_ext(sprite, frame, x, y, xs, 1, self[v::rot], self[v::col], 0.7);
    }
    if (cat == 5 && part == 1) {
        Value px = x + 128, py = y - 168;
        Value ax = b::random_range(-10, 10);
        Value ay = b::random_range(-10, 10);
        b::part_particles_create(global[g::ps], px + ax, py + ay, global[g::magicstar], 3);
        Value bx = b::random_range(-10, 10);
        Value by = b::random_range(-10, 10);
        b::part_particles_create(global[g::ps], px + bx, py + by, global[g::star3], 2);
    }
    b::draw_set_colour(16777215);
}
