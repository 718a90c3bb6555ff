// The snow emitter of winter rooms: a stream of effect snow over the whole room, and now and then a
// row of physics flakes dropped above the view, one for every 650 px of the room's width, which
// fall and pile up. Outside winter it removes itself at once.
#include "liquids.h"

using namespace tsl;

TSL_EVENT(obj_snow_emitter, PreCreate, 0) { b::event_inherited(); }

// A removed emitter takes the region calls after it as no-ops.
TSL_EVENT(obj_snow_emitter, Create, 0) {
    self[v::em] = b::part_emitter_create(global[g::ps]);
    if (!Value(global[g::winter])) b::instance_destroy();
    self[v::alarm][0] = b::irandom(global[g::room_speed]);
    Value top = b::camera_get_view_y(global[g::view_camera][0]) - 100;
    b::part_emitter_region(global[g::ps], self[v::em], 0, global[g::room_width], top, global[g::room_height] + 600, 0, 0);
}

// The next burst within two seconds once the last has passed; the stream over the room, 600 px
// beyond it above and below, one particle each time the controller advances the effects.
TSL_EVENT(obj_snow_emitter, Step, 0) {
    if (self[v::alarm][0] == -1) self[v::alarm][0] = b::irandom(global[g::room_speed] * 2);
    b::part_emitter_region(global[g::ps], self[v::em], 0, global[g::room_width], -600, global[g::room_height] + 600, 0, 0);
    b::part_emitter_stream(global[g::ps], self[v::em], global[g::pt_snow], 1);
}

// A burst: column i at offset + i x its own spacing, each flake jittered up to 100 px sideways and
// 0 to 650 px above the view's top - 100. The title room shows the stream only.
TSL_EVENT(obj_snow_emitter, Alarm, 0) {
    if (global[g::room] == 1) return;
    Value offset = b::random_range(-200, 200);
    Value top = b::camera_get_view_y(global[g::view_camera][0]) - 100;
    Value columns = global[g::room_width] / 650;
    for (Value i = 0; i < columns; ++i) {
        Value spacing = b::random_range(600, 700);
        Value x = offset + i * spacing;
        Value jitter = b::irandom(b::choose(100, -100));
        Value above = b::random(650);
        Value category = b::choose(3, 4, 5);
        b::physics_particle_create(global[g::sflags], x + jitter, top - above, 0, 0, liquids::kWhite, 1, category);
    }
}

TSL_EVENT(obj_snow_emitter, Other, 5) { b::instance_destroy(); }

// The streamed snow and the flakes already made stay.
TSL_EVENT(obj_snow_emitter, Destroy, 0) { b::part_emitter_destroy(global[g::ps], self[v::em]); }
