// What the party traps share: the controller's phase flags (read as false while the room has no
// controller), the positional sound of a trap's own emitter, and the idle rule's pieces (a
// builder whose player instance is in the room, a mode in which the builder is spared).
#pragma once

#include "editor/editing.h"
#include "game_code.h"
#include "utilities/own_emitter.h"

namespace traps {

// A flag of obj_control; a room without the controller (an editor's test room, a test's small
// game) is in no phase at all.
inline bool ControlFlag(tsl::VarId flag) {
    using namespace tsl;
    return b::instance_exists(o::obj_control) && o::obj_control[flag] == 1;
}
inline bool Racing() { return ControlFlag(v::race); }
inline bool Building() { return ControlFlag(v::build); }

// An alarm that is not counting down: idle at -1, or at 0 in the frame it ran (the next frame's
// alarm stage lowers it to -1). A trap that restarts its timer from its step once it has run out
// tests this, so that the period is the alarm's own length and not one frame more.
inline bool Stopped(const tsl::Value& alarm) { return !(alarm > 0); }

// The distance gain of the running trap's emitter at (x, y), heard by obj_player's listener; the
// listener is kept in `lx`, `ly` when `keep` asks for it.
inline tsl::Value GainAt(const tsl::Value& x, const tsl::Value& y, double full, double falloff, bool keep = false) {
    using namespace tsl;
    using target::self;
    Value lx = s::sound_listener_xpos(o::obj_player);
    Value ly = s::sound_listener_ypos(o::obj_player);
    if (keep) {
        self[v::lx] = lx;
        self[v::ly] = ly;
    }
    return s::sound_set_distance_gain(self[v::emitter], x, y, lx, ly, full, falloff);
}

// `lx`, `ly` and `g` of the running trap at its own place.
inline void Listen(double full, double falloff) {
    using namespace tsl;
    using target::self;
    self[v::g] = GainAt(self[v::x], self[v::y], full, falloff, true);
}

// The trap's emitter, freed by its destroy event and by its Clean Up event.
using utilities::FreeEmitter;

inline void StopSound(tsl::VarId handle) {
    using namespace tsl;
    using target::self;
    if (b::audio_is_playing(self[handle])) b::audio_stop_sound(self[handle]);
}

// The running trap's builder is a player whose instance is in the room.
inline bool BuilderPresent() {
    using namespace tsl;
    using target::self;
    Value builder = self[v::builder];
    if (!(builder >= 0) || !(builder <= 3)) return false;
    return Value(b::instance_exists(global[g::player][builder])).Real() > 0.5;
}

// A mode that spares a trap's builder: players take turns, outside the tank game.
inline bool SparingMode() {
    using namespace tsl;
    return global[g::gamemode] != "alltogether" && !tsl::Value(global[g::tankgame]);
}

// During a race, a trap of a player is idle while that player's instance exists in a mode that
// spares him.
inline bool IdleForBuilder() { return Racing() && SparingMode() && BuilderPresent(); }

// The loose traps (caltrop, landmine) in contact: with a static, dynamic or destructible part in
// every step, with a car only as a new contact.
inline bool Landed() {
    using namespace tsl;
    using target::self;
    Value x = self[v::x], y = self[v::y];
    for (ObjectId part : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent})
        if (b::instance_place(x, y, part) != -4) return true;
    return self[v::col] == 0 && b::instance_place(x, y, o::obj_player) != -4;
}

// A loose trap that touches none of the four any longer is out of contact.
inline void Release() {
    using namespace tsl;
    using target::self;
    if (self[v::col] != 1) return;
    Value x = self[v::x], y = self[v::y];
    for (ObjectId part : {o::obj_static_parent, o::obj_dynamic_parent, o::obj_destruct_parent, o::obj_player})
        if (b::place_meeting(x, y, part)) return;
    self[v::col] = 0;
}

// A loose trap that came down on a checkpoint part or fell out of the room; never while the level
// editor edits its level, where the trap stays the level's.
inline bool FallenOut() {
    using namespace tsl;
    using target::self;
    if (editor::EditingLevel()) return false;
    return b::instance_place(self[v::x], self[v::y] + 24, o::obj_checkpoint_parent) != -4 ||
           self[v::y] > global[g::room_height] + 48;
}

// The next pitch of a loose trap's impacts: 1, 1.2, 1.4, 1.6 and round again.
inline void NextPitch() {
    using namespace tsl;
    using target::self;
    if (self[v::pitch] < 1.6)
        self[v::pitch] += 0.2;
    else
        self[v::pitch] = 1;
}

}  // namespace traps
