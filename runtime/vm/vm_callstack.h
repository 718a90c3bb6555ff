// The call stack as scripts see it.
#pragma once

// Takes debug_get_callstack's place in the miscellaneous group.
void VM_RegisterMiscFunctions();
