// Services whose subsystems have not landed yet, in their quiet form. Each entry leaves this
// file when its subsystem arrives.
#include "core/run.h"
#include "data/json.h"
#include "script/instance.h"

// The script object model writes a struct as an object of its properties; until it is built a
// struct is written as null.
json_object* JS_ObjectToJson(const RValue*) { return nullptr; }
