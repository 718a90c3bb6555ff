// What a game source file includes: the facade, the script language's constants (k::) and the
// names made from the lists (v::, g::, o::, b::, s::, si::).
#pragma once
#include "game_names.h"
#include "script/facade.h"
#include "script/facade_constants.h"
