// Services whose subsystems have not landed yet, in their quiet form. Each entry leaves this
// file when its subsystem arrives.
#include "core/run.h"
#include "data/json.h"
#include "script/instance.h"

