// The ape's upper teeth bar: moved by its ape, and taking the ape down with it when it goes.
#include "game_code.h"

using namespace tsl;

using target::self;

TSL_EVENT(obj_teeth_top, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_teeth_top, Create, 0) {
    self[v::bg_sprite] = -4;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::creator] = -4;
}

TSL_EVENT(obj_teeth_top, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_teeth_top, Destroy, 0) {
    Value ape = self[v::creator];
    if (b::instance_exists(ape)) TSL_WITH(ape) { b::instance_destroy(); }
}
