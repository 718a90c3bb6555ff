// The mirrored forms of the held part: the hatch has mirrored ghost art, the ramps, the bowl, the
// pie slice, the hammer and the speed camera have a mirrored object of their own, and the rest of
// the mirrorable parts are drawn with a negative horizontal scale.
#include "build/placer_flip.h"

using namespace tsl;

namespace {

using target::self;

// The objects the HUD builds for the parts that have a mirrored object: [cat, part, plain, mirrored].
struct Build {
    int cat, part;
    ObjectId plain, mirrored;
};
const Build kBuilds[] = {
    {0, 6, o::obj_hedge_down_place, o::obj_hedge_up_place}, {1, 0, o::obj_ramp_3x1, o::obj_ramp_3x1_flip},
    {1, 1, o::obj_ramp_3x2, o::obj_ramp_3x2_flip},          {1, 2, o::obj_ramp_3x3, o::obj_ramp_3x3_flip},
    {1, 3, o::obj_ramp_6x2, o::obj_ramp_6x2_flip},          {1, 4, o::obj_ramp_6x4, o::obj_ramp_6x4_flip},
    {1, 5, o::obj_ramp_6x6, o::obj_ramp_6x6_flip},          {1, 6, o::obj_bowl_7x7, o::obj_bowl_7x7_flip},
    {1, 7, o::obj_apple, o::obj_apple},                     {1, 8, o::obj_pieslice, o::obj_pieslice_flip},
    {2, 12, o::obj_hammer, o::obj_hammer_flip},             {3, 7, o::obj_speedcam, o::obj_speedcam_flip},
};

// The ghost sprite and mask of the ramps, the bowl, the apple and the pie slice (parts 0 to 8 of
// category 1): the same in both forms.
constexpr int kRampSprites[9] = {253, 254, 255, 256, 257, 258, 259, 267, 269};
constexpr int kRampMasks[9] = {260, 261, 262, 263, 264, 265, 266, 268, 270};

void SetBuilds(const Value& gui, bool mirrored, bool speedcam) {
    TSL_WITH(gui) {
        for (const Build& e : kBuilds) {
            if ((e.cat == 3) != speedcam) continue;
            self[v::trackpart_build][e.cat][e.part] = (mirrored ? e.mirrored : e.plain).index;
        }
    }
}

}  // namespace

namespace build {

double ObjectMirror(const Value& object) {
    // The hatch's door is taken up with its base, in the base's form.
    if (object == o::obj_hedge_up.index) return 1;
    if (object == o::obj_hedge_down.index) return -1;
    for (const Build& e : kBuilds) {
        if (e.plain.index == e.mirrored.index) continue;
        if (object == e.mirrored.index) return 1;
        if (object == e.plain.index) return -1;
    }
    return 0;
}

}  // namespace build

TSL_SCRIPT(scr_trackpart_placer_set_flip) {
    Value d = args[0];
    if (d != -1 && d != 1) return 0;
    bool mirrored = d == 1;
    Value gui = -4;
    Value guis = global[g::gui].Peek();
    Value p = args[1];
    if (is_array(guis) && p >= 0 && p < guis.Length()) gui = guis.Peek(p.Int());

    self[v::trackpart_sprite][0][6] = mirrored ? 290 : 289;
    for (int k = 0; k < 9; ++k) self[v::trackpart_sprite][1][k] = kRampSprites[k];
    SetBuilds(gui, mirrored, false);
    self[v::trackpart_mask][0][6] = mirrored ? 290 : 289;
    for (int k = 0; k < 9; ++k) self[v::trackpart_mask][1][k] = kRampMasks[k];
    self[v::trackpart_sprite][3][7] = 341;
    SetBuilds(gui, mirrored, true);
    self[v::trackpart_mask][3][7] = 341;
    self[v::trackpart_sprite][2][3] = 285;
    self[v::trackpart_mask][2][3] = 285;
    self[v::trackpart_sprite][2][8] = 345;
    self[v::trackpart_sprite][2][10] = 291;
    self[v::trackpart_sprite][2][12] = 293;
    return 0;
}

TSL_SCRIPT(scr_trackpart_placer_xscale) {
    if (self[v::flip] != 1) return 1;
    Value cat = self[v::cat], part = self[v::part];
    bool scaled = (cat == 1 && part >= 0 && part <= 8 && part != 7) ||
                  (cat == 2 && (part == 3 || part == 8 || part == 10 || part == 12)) || (cat == 3 && part == 7);
    return scaled ? -1 : 1;
}
