// The level's ape head: the second form of the ape trap, which only a level's own data places. It
// builds its background and teeth bars at once, the bars at fixed points below it, moves them
// together with its jaw and bites a car whose shape covers both bars' points. It makes no sound
// and sends nothing.
#include "ape_jaw.h"
#include "game_code.h"

using namespace tsl;

namespace {

using target::other;
using target::self;

struct Point {
    double x, y;
};

// The head in sprite pixels: a block with its two upper corners cut.
constexpr Point kHead[] = {{48, 96}, {72, 48}, {144, 48}, {192, 72}, {192, 216}, {48, 216}};

Value MakePart(ObjectId object, double dy) {
    return b::instance_create_layer(self[v::x], self[v::y] + dy, "bg_instances", object);
}

// The bars close on each other from their start points by the jaw's offset; at a turn other than
// the upright and the sideways ones they stay where they are.
void PlaceTeeth(double o) {
    Value r = self[v::phy_rotation];
    auto top = at(self[v::teethtop]);
    auto bot = at(self[v::teethbot]);
    if (r == 0 || r == 180 || r == -180) {
        top[v::phy_rotation] = 0;
        top[v::phy_position_y] = Value(top[v::ystart]) + o;
        bot[v::phy_rotation] = 0;
        bot[v::phy_position_y] = Value(bot[v::ystart]) - o;
    } else if (r == 90 || r == -90 || r == 270 || r == -270) {
        top[v::phy_rotation] = -90;
        top[v::phy_position_x] = Value(top[v::xstart]) + o;
        bot[v::phy_rotation] = -90;
        bot[v::phy_position_x] = Value(bot[v::xstart]) - o;
    }
}

}  // namespace

TSL_EVENT(obj_ape_o, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_ape_o, Create, 0) {
    self[v::rot] = 0;
    Value bck = MakePart(o::obj_ape_bck, 0);
    self[v::bck] = bck;
    at(bck)[v::creator] = self[v::id];
    self[v::col] = 16777215;
    self[v::candamage] = 1;
    self[v::builder] = -4;
    self[v::teethtop] = MakePart(o::obj_teeth_top, 96);
    self[v::teethbot] = MakePart(o::obj_teeth_bot, 192);
    // The head's body is bound further down; until then its turn is the one the body will take
    // from its drawing angle.
    Value turn = self[v::phy_rotation];
    if (is_undefined(turn)) turn = -Value(self[v::image_angle]);
    for (VarId bar : {v::teethtop, v::teethbot}) {
        TSL_WITH(self[bar]) {
            self[v::phy_rotation] = turn;
            self[v::creator] = other[v::id];
        }
    }
    self[v::xoff] = b::sprite_get_xoffset(self[v::sprite_index]);
    self[v::yoff] = b::sprite_get_yoffset(self[v::sprite_index]);
    Value fix = b::physics_fixture_create();
    self[v::fixtop] = fix;
    b::physics_fixture_set_polygon_shape(fix);
    for (const Point& p : kHead) b::physics_fixture_add_point(fix, p.x - self[v::xoff], p.y - self[v::yoff]);
    b::physics_fixture_set_collision_group(fix, 1);
    b::physics_fixture_set_density(fix, 0);
    self[v::myfix] = b::physics_fixture_bind(fix, self[v::id]);
    b::physics_fixture_delete(fix);
    self[v::cat] = 3;
    self[v::part] = 2;
    self[v::builder] = -4;
    self[v::idle] = 0;
}

TSL_EVENT(obj_ape_o, Alarm, 0) { self[v::candamage] = 1; }

TSL_EVENT(obj_ape_o, Step, 0) {
    const bool paused = Value(global[g::pause]) ? true : false;
    PlaceTeeth(largetraps::TeethOffset());
    if (self[v::candamage] == 1) {
        auto top = at(self[v::teethtop]);
        auto bot = at(self[v::teethbot]);
        Value c = b::instance_position(top[v::x], top[v::y], o::obj_player);
        if (c != -4 && at(c)[v::playerstate] == 1 && self[v::idle] == 0 &&
            b::instance_position(bot[v::x], bot[v::y], c) == c)
            largetraps::Bite(c);
    }
    largetraps::Rearm();
    if (largetraps::IdleRuleApplies()) {
        auto bck = at(self[v::bck]);
        if (largetraps::BuilderRacing() || paused) {
            self[v::idle] = 1;
            self[v::image_speed] = 0;
            self[v::image_index] = 0;
            bck[v::image_speed] = 0;
            bck[v::image_index] = 0;
        } else {
            self[v::idle] = 0;
            self[v::image_speed] = 1;
            bck[v::image_speed] = 1;
        }
    }
}

TSL_EVENT(obj_ape_o, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_ape_o, Destroy, 0) {
    for (VarId part : {v::teethbot, v::teethtop, v::bck}) {
        Value id = self[part];
        if (b::instance_exists(id)) TSL_WITH(id) { b::instance_destroy(); }
    }
}
