// The address last typed on the LAN page, kept in the save area's settings so that every later
// visit offers it again: after the lobby, after a match, and over a restart.
#pragma once
#include "game_code.h"

namespace menudefs {

// The kept address, or "" when none was typed or the file holds no address the field could have
// taken (more than its 50 characters, or a control character).
tsl::Value KeptLanAddress();
// Keeps the address typed; the file is written only when it changes.
void KeepLanAddress(const tsl::Value& address);

}  // namespace menudefs
