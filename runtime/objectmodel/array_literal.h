// The builtin behind every array literal of compiled game code. It makes the runtime's own array
// value, so it works whether or not the script object model is built.
#pragma once

struct RValue;
struct CInstance;

// "@@NewTSLArray@@": the result becomes a new array holding copies of the arguments in order.
void JS_NewTSLArray(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Registers it under its name (argument count 0: a literal passes as many as it has elements).
void JS_RegisterArrayLiteral();
