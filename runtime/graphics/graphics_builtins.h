// Registration of the graphics builtins, called in the builtin registration order.
#pragma once

#include "script/code.h"

// The display_* and window_* builtins, registered directly or handed to the adder the graphics
// registration lists give (which puts them in their places).
void InitGraphicsWindowFunctions(void (*add)(const char* name, BuiltinFunction function, int argc,
                                             bool deprecated) = nullptr);
