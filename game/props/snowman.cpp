// The snowman: a body and a head resting on it, two bodies of their own. Every contact is sent as
// a change of speed (body 825), which every peer applies to its own copy: a hard enough knock
// costs hit points, puffs snow and crunches. Out of hit points, or below the room, each breaks into
// chunks of snow by itself.
#include "game_code.h"
#include "props.h"

using namespace tsl;

namespace {

using target::self;

void SnowmanVariables() {
    b::event_inherited();
    self[v::cat] = 4;
    self[v::part] = 6;
    self[v::rot] = 0;
    self[v::flip] = 0;
    self[v::builder] = -4;
    self[v::snd] = -4;
    self[v::col] = 0;
    self[v::emitter] = b::audio_emitter_create();
    self[v::hp] = 30;
    self[v::damage] = 0;
    self[v::em] = b::part_emitter_create(global[g::ps]);
    self[v::spd_prev] = 0;
}

// Its particle emitter and its sound emitter, each id forgotten once given back: the Clean Up
// event after the destroy event gives back only what is still its own.
void FreeEmitters() {
    if (b::variable_instance_exists(self[v::id], "em") && self[v::em] != -1) {
        b::part_emitter_destroy(global[g::ps], self[v::em]);
        self[v::em] = -1;
    }
    props::FreeEmitter();
}

// A puff of snow, a few physics flakes and the chunks. A snowman taken away while a level is
// loaded leaves nothing, but lets its emitters go: every reload would otherwise keep two more.
void Break(ObjectId chunk, int count) {
    if (global[g::loading_custom_level]) {
        FreeEmitters();
        return;
    }
    Value ps = global[g::ps], x = self[v::x], y = self[v::y];
    b::part_emitter_region(ps, self[v::em], x - 10, x + 10, y - 10, y + 10, 1, 2);
    b::part_emitter_burst(ps, self[v::em], global[g::pt_snow], b::irandom(4));
    for (Value n = b::irandom(3); n > 0; --n) {
        Value px = x + b::irandom(b::choose(12, -12));
        Value py = y - b::irandom(b::choose(12, -12));
        b::physics_particle_create(global[g::sflags], px, py, 0, 0, 16777215, 1, b::choose(3, 4, 5));
    }
    Value last = -4;
    for (int k = 0; k < count; ++k) last = b::instance_create_layer(x, y, "instances", chunk);
    // The head's last chunk always shows its first picture.
    if (chunk.index == o::obj_snowman_part_head.index) at(last)[v::image_index] = 0;
    FreeEmitters();
}

void FallOut() {
    self[v::spd_prev] = self[v::phy_speed];
    if (props::BelowTheRoom()) b::instance_destroy();
}

}  // namespace

TSL_EVENT(obj_snowman, Create, 0) {
    SnowmanVariables();
    Value head = b::instance_create_layer(self[v::x], self[v::y], "foreground", o::obj_snowman_head);
    self[v::head] = head;
    at(head)[v::creator] = self[v::id];
}

TSL_EVENT(obj_snowman, Step, 2) { FallOut(); }
TSL_EVENT(obj_snowman, Collision, 98) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman, Collision, 237) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman, Collision, 264) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman, Collision, 265) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman, Collision, 271) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman, Collision, 266) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman, Destroy, 0) { Break(o::obj_snowman_part_big, 3); }
TSL_EVENT(obj_snowman, CleanUp, 0) { FreeEmitters(); }

// The head has no parent: its create event runs none, before or after its own.
TSL_EVENT(obj_snowman_head, Create, 0) {
    SnowmanVariables();
    b::event_inherited();
}

TSL_EVENT(obj_snowman_head, Step, 2) { FallOut(); }
TSL_EVENT(obj_snowman_head, Collision, 98) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman_head, Collision, 237) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman_head, Collision, 264) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman_head, Collision, 265) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman_head, Collision, 271) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman_head, Collision, 266) { s::scr_snowman_collide(); }
TSL_EVENT(obj_snowman_head, Destroy, 0) { Break(o::obj_snowman_part_head, 4); }
TSL_EVENT(obj_snowman_head, CleanUp, 0) { FreeEmitters(); }
