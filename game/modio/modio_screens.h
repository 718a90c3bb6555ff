// What the mod screens share: the way back to the title scene they hid.
#pragma once
#include "game_code.h"

namespace modio {

// The title logo shown again and the decorative layers as the player's setting has them, as
// they were before the mod screens were entered.
void ShowTitleScene();

// Whether the list shown is the installed levels': the one list asked for by the levels' ids.
bool ListsInstalled();

// The level at `index` taken out of the list the menu host (self) shows, with the page's counts,
// and the installed list asked for by the ids installed now when it pages on.
void DropListed(const tsl::Value& index);

}  // namespace modio
