// Ramps and the pizza slice: their bodies come with the object data. A mirrored member is its own
// object whose picture is turned over; its data outline is already the mirror image of its
// partner's, since a body does not follow a later change of scale.
#include "game_code.h"

using namespace tsl;

namespace {

using target::self;

void RampValues(double w, double h, double part) {
    b::event_inherited();
    self[v::w] = w;
    self[v::h] = h;
    self[v::cat] = 1;
    self[v::part] = part;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::col] = 16777215;
}

void SliceValues() {
    b::event_inherited();
    self[v::cat] = 1;
    self[v::part] = 8;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::col] = 16777215;
}

void Mirrored() { self[v::image_xscale] = -1; }

}  // namespace

#define TSL_RAMP(object, w, h, part)                                          \
    TSL_EVENT(object, PreCreate, 0) { b::event_inherited(); }                \
    TSL_EVENT(object, Create, 0) { RampValues(w, h, part); }                 \
    TSL_EVENT(object##_flip, PreCreate, 0) { b::event_inherited(); }         \
    TSL_EVENT(object##_flip, Create, 0) {                                    \
        RampValues(w, h, part);                                              \
        Mirrored();                                                          \
    }

TSL_RAMP(obj_ramp_3x1, 3, 1, 0)
TSL_RAMP(obj_ramp_3x2, 3, 2, 1)
TSL_RAMP(obj_ramp_3x3, 3, 3, 2)
TSL_RAMP(obj_ramp_6x2, 6, 2, 3)
TSL_RAMP(obj_ramp_6x4, 6, 4, 4)
TSL_RAMP(obj_ramp_6x6, 6, 6, 5)

TSL_EVENT(obj_pieslice, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_pieslice, Create, 0) { SliceValues(); }
TSL_EVENT(obj_pieslice_flip, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_pieslice_flip, Create, 0) {
    SliceValues();
    Mirrored();
}
