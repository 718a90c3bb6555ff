// The fires that burn without end: the standing fire placed as a track part, and the burning
// object of the game's own rooms.
#include <vector>

#include "editor/editing.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

namespace {

struct Standing {
    int flame;                  // the element of the flame arrays it burns with
    double size;                // its fire sound's size
    const char* guard;          // the debug line of its origin guard
    std::vector<ObjectId> supports;   // what stops its sinking, tested in this order
};

const Standing& StayFire() {
    static const Standing kStayFire{2, 0.35, "stayfire",
                                    {o::obj_static_parent, o::obj_platform_startpos, o::obj_checkpoint_parent,
                                     o::obj_dynamic_parent, o::obj_destruct_parent}};
    return kStayFire;
}
const Standing& Burn() {
    static const Standing kBurn{3, 0.3, "burn", {o::obj_static_parent, o::obj_platform_startpos}};
    return kBurn;
}

void Create(Inst& self) {
    self[v::emitter] = b::audio_emitter_create();
    self[v::alarm][0] = global[g::room_speed] / 3;
    self[v::snds] = -4;
    self[v::sndm] = -4;
    self[v::sndl] = -4;
}

void Burst(Inst& self, const Standing& fire) {
    Value x = self[v::x], y = self[v::y] - 24;
    Value red = global[g::flamered][fire.flame], yellow = global[g::flameyel][fire.flame];
    Value ps = global[g::ps];
    b::part_particles_create(ps, x, y, red, 8);
    b::part_particles_create(ps, x, y, yellow, 11);
    b::part_particles_create(ps, x, y, red, 2);
    b::part_particles_create(ps, x, y, yellow, 1);
    // Four puffs 24 to 60 above, each on its own side.
    for (int k = 0; k < 4; ++k) {
        Value sx = self[v::x] + b::irandom(b::choose(-24, 24));
        Value sy = self[v::y] - b::irandom_range(24, 60);
        b::part_particles_create(ps, sx, sy, global[g::slowsmoke], 1);
    }
    self[v::alarm][0] = global[g::room_speed] / 2;
}

// It sinks while none of its supports is at the point under it, and sinks again when that goes.
// While the level editor edits its level, a fire with nothing under it stops at the room's bottom:
// it stays in the level, where the player sees it.
void Step(Inst& self, const Standing& fire) {
    bool resting = false;
    for (ObjectId support : fire.supports) {
        if (b::instance_position(self[v::x], self[v::y] + 4, support)) {
            resting = true;
            break;
        }
    }
    if (!resting && editor::EditingLevel() && self[v::y] + 4 > global[g::room_height]) resting = true;
    if (!resting) self[v::y] += 4;
    s::scr_sound_fire(self[v::x], self[v::y], fire.size);
    if (self[v::x] == 0 && self[v::y] == 0) {
        b::instance_destroy();
        b::show_debug_message(fire.guard);
    }
}

}  // namespace

TSL_EVENT(obj_stay_fire, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_stay_fire, Create, 0) {
    Create(self);
    self[v::recreate] = 1;
    self[v::cat] = 8;
    self[v::part] = 0;
    self[v::rot] = 0;
    self[v::flip] = 0;
}

TSL_EVENT(obj_stay_fire, Alarm, 0) { Burst(self, StayFire()); }
TSL_EVENT(obj_stay_fire, Step, 0) { Step(self, StayFire()); }
TSL_EVENT(obj_stay_fire, Destroy, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_stay_fire, CleanUp, 0) { utilities::FreeEmitter(); }

// In play only its flames show; the editor shows where it stands.
TSL_EVENT(obj_stay_fire, Draw, 0) {
    if (!Value(global[g::leveledit])) return;
    bool testing = b::instance_exists(o::obj_level_editor) && Value(o::obj_level_editor[v::testing]);
    if (!testing) b::draw_self();
}

TSL_EVENT(obj_burn, PreCreate, 0) { b::event_inherited(); }
TSL_EVENT(obj_burn, Create, 0) { Create(self); }
TSL_EVENT(obj_burn, Alarm, 0) { Burst(self, Burn()); }
TSL_EVENT(obj_burn, Step, 0) { Step(self, Burn()); }
TSL_EVENT(obj_burn, Destroy, 0) { utilities::FreeEmitter(); }
TSL_EVENT(obj_burn, CleanUp, 0) { utilities::FreeEmitter(); }
// Its own Draw, doing nothing, keeps the runtime from drawing it: only its flames show.
TSL_EVENT(obj_burn, Draw, 0) {}
