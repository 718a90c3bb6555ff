// What the save area needs beyond the value code when unpacking archives: the game's header (for
// its name and option flags) and the version switch of the text services.
#include "core/game_data.h"

GameHeader g_Header{};
bool g_Version2 = false;
