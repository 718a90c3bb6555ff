// What the mod screens share: the way back to the title scene they hid.
#pragma once
#include "game_code.h"

namespace modio {

// The title logo shown again and the decorative layers as the player's setting has them, as
// they were before the mod screens were entered.
void ShowTitleScene();

}  // namespace modio
