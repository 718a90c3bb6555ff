// Registration of the graphics builtins, called in the builtin registration order.
#pragma once

// The display_* and window_* builtins.
void InitGraphicsWindowFunctions();
