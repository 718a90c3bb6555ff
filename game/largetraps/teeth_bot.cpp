// The ape's lower teeth bar: moved by its ape, it bites audibly whenever a car touches it, and
// takes the ape down with it when it goes.
#include "game_code.h"
#include "utilities/own_emitter.h"

using namespace tsl;

using target::self;

TSL_EVENT(obj_teeth_bot, PreCreate, 0) { b::event_inherited(); }

TSL_EVENT(obj_teeth_bot, Create, 0) {
    self[v::bg_sprite] = -4;
    self[v::cat] = -1;
    self[v::part] = -1;
    self[v::builder] = -4;
    self[v::rot] = 0;
    self[v::creator] = -4;
    self[v::bitesnd] = -4;
    self[v::emitter] = b::audio_emitter_create();
}

// Every touching step; a bite still sounding is not started again.
TSL_EVENT(obj_teeth_bot, Collision, 98) {
    if (b::audio_is_playing(self[v::bitesnd])) return;
    self[v::bitesnd] = b::audio_play_sound_on(self[v::emitter], 231, false, 1);
}

TSL_EVENT(obj_teeth_bot, Draw, 0) { b::draw_self(); }

TSL_EVENT(obj_teeth_bot, Destroy, 0) {
    Value ape = self[v::creator];
    if (b::instance_exists(ape)) TSL_WITH(ape) { b::instance_destroy(); }
    if (b::audio_is_playing(self[v::bitesnd])) b::audio_stop_sound(self[v::bitesnd]);
    utilities::FreeEmitter();
}
TSL_EVENT(obj_teeth_bot, CleanUp, 0) { utilities::FreeEmitter(); }
