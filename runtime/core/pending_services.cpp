// Services whose subsystems have not landed yet, in their quiet form. Each entry leaves this
// file when its subsystem arrives.
#include "core/run.h"
#include "script/instance.h"

// Collision index.
void Collision_MarkBBoxDirty(CInstance*) {}
void Collision_RemoveInstance(CInstance*) {}
void Collision_AddInstance(CInstance*) {}
void Collision_HandleEvents() {}

// Asynchronous requests.
void Event_HandleAsync() {}

// Instance variables (the variable store replaces these).
void InstanceVars_Free(CInstance*) {}
void InstanceVars_CopyFrom(CInstance*, const CInstance*) {}
