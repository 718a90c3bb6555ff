// Parts whose curved or waisted outline is the union of convex polygons bound in their create
// event (the curved ramps, the apple, the tale), and the anchors that moving parts join their
// bodies to.
#include <initializer_list>

#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

struct Pt {
    int x, y;
};
using Poly = std::initializer_list<Pt>;

// Points are relative to the centre of the sprite as drawn, clockwise on screen.
const Poly kBowl[] = {
    {{120, -144}, {120, -168}, {168, -168}},
    {{108, -84}, {120, -144}, {168, -168}},
    {{72, -12}, {108, -84}, {168, -168}, {168, 168}},
    {{36, 36}, {72, -12}, {168, 168}},
    {{-12, 72}, {36, 36}, {168, 168}},
    {{-84, 108}, {-12, 72}, {168, 168}},
    {{-144, 120}, {-84, 108}, {168, 168}},
    {{-168, 120}, {-144, 120}, {168, 168}, {-168, 168}},
};

// The mirror image of the bowl's region, cut differently.
const Poly kBowlFlip[] = {
    {{-168, -168}, {-120, -168}, {-120, -144}},
    {{-168, -168}, {-120, -144}, {-108, -84}},
    {{-168, -168}, {-108, -84}, {-72, -12}, {-168, 168}},
    {{144, 120}, {168, 120}, {168, 168}},
    {{84, 108}, {144, 120}, {168, 168}},
    {{12, 72}, {84, 108}, {168, 168}, {-168, 168}},
    {{-168, 168}, {-72, -12}, {-36, 36}},
    {{-168, 168}, {-36, 36}, {12, 72}},
};

const Poly kApple[] = {
    {{192, 264}, {288, 312}, {-312, 312}},
    {{120, 168}, {192, 264}, {-312, 312}, {-216, 264}},
    {{72, 72}, {120, 168}, {-216, 264}, {-120, 168}},
    {{72, -72}, {72, 72}, {-120, 168}},
    {{120, -192}, {72, -72}, {-120, 168}, {-72, 72}},
    {{120, -192}, {-72, 72}, {-72, -72}},
    {{192, -264}, {120, -192}, {-72, -72}, {-120, -192}},
    {{-312, -312}, {288, -312}, {192, -264}, {-216, -264}},
    {{192, -264}, {-120, -192}, {-216, -264}},
};

const Poly kTale[] = {
    {{132, -408}, {180, -360}, {216, -288}},
    {{132, -408}, {216, -288}, {252, -228}, {276, -132}, {288, -72}, {48, -444}, {72, -444}},
    {{48, -420}, {48, -444}, {288, -72}, {96, -348}},
    {{96, -348}, {288, -72}, {288, 0}, {156, -228}},
    {{156, -228}, {288, 0}, {276, 84}, {180, -156}},
    {{180, -156}, {276, 84}, {240, 168}, {192, -72}},
    {{192, -72}, {240, 168}, {192, 228}, {144, 276}, {180, 0}},
    {{180, 0}, {144, 276}, {84, 324}, {156, 72}},
    {{156, 72}, {84, 324}, {0, 372}, {96, 168}},
    {{0, 228}, {96, 168}, {0, 372}, {-84, 396}},
    {{-108, 264}, {0, 228}, {-84, 396}, {-156, 408}},
    {{-252, 264}, {-108, 264}, {-156, 408}, {-252, 396}},
};

enum class Group { kNone, kOne };

// Binds the polygons to the instance around the centre of its drawn sprite, so that they turn
// with the picture. Every fixture is static (density 0) with the same settings.
template <size_t N>
void BindPolygons(const Poly (&polys)[N], bool awake, Group group) {
    Value cx = self[v::sprite_width] / 2 - self[v::sprite_xoffset];
    Value cy = self[v::sprite_height] / 2 - self[v::sprite_yoffset];
    Value defs[N];
    for (size_t i = 0; i < N; ++i) {
        defs[i] = b::physics_fixture_create();
        b::physics_fixture_set_polygon_shape(defs[i]);
        for (const Pt& p : polys[i]) b::physics_fixture_add_point(defs[i], p.x, p.y);
    }
    for (size_t i = 0; i < N; ++i) {
        b::physics_fixture_set_density(defs[i], 0);
        b::physics_fixture_set_friction(defs[i], 0.2);
        b::physics_fixture_set_linear_damping(defs[i], 0.1);
        b::physics_fixture_set_angular_damping(defs[i], 0.1);
        b::physics_fixture_set_restitution(defs[i], 0.1);
        b::physics_fixture_set_sensor(defs[i], 0);
        b::physics_fixture_set_awake(defs[i], awake ? 1 : 0);
        if (group == Group::kOne) b::physics_fixture_set_collision_group(defs[i], 1);
        b::physics_fixture_bind_ext(defs[i], self[v::id], -cx, -cy);
        b::physics_fixture_delete(defs[i]);
    }
}

void CatalogueValues(double part) {
    self[v::cat] = 1;
    self[v::part] = part;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::col] = 16777215;
}

}  // namespace

TSL_EVENT(obj_bowl_7x7, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_bowl_7x7, Create, 0) {
    b::event_inherited();
    CatalogueValues(6);
    BindPolygons(kBowl, true, Group::kOne);
}

// Mirrored before the centre is read, so the offset points at the centre of the turned picture.
TSL_EVENT(obj_bowl_7x7_flip, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_bowl_7x7_flip, Create, 0) {
    b::event_inherited();
    CatalogueValues(6);
    self[v::image_xscale] = -1;
    BindPolygons(kBowlFlip, true, Group::kOne);
}

// The apple takes group 1 like the curved ramps: set after binding it would never reach the
// bound fixtures.
TSL_EVENT(obj_apple, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_apple, Create, 0) {
    b::event_inherited();
    CatalogueValues(7);
    BindPolygons(kApple, true, Group::kOne);
}

// The tale is no catalogue part: it says so once its body is built.
TSL_EVENT(obj_tale, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_tale, Create, 0) {
    b::event_inherited();
    self[v::col] = 16777215;
    BindPolygons(kTale, false, Group::kNone);
    self[v::cat] = -1;
    self[v::part] = -1;
}
TSL_EVENT(obj_tale, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_anchor, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_anchor, Draw, 0) {
    b::draw_self();
    b::draw_set_colour(255);
    b::physics_draw_debug();
    b::draw_set_colour(16777215);
}

TSL_EVENT(obj_treeanchor, PreCreate, 0) { b::event_inherited(); }
