// The level state of the campaign: the room's level objects recorded family by family into a level
// document held per level number in `levelstate_sp` (entry 100 the room-start copy) and in the
// signed file "savegames/leveldata_<n>.dat", with a picture per destructible terrain. The
// document's families, check, re-creation and pictures are the level files' (levels/).
#pragma once
#include "game_code.h"

namespace levelstate {

// Entry 100 of `levelstate_sp`: the room as it stood when the campaign room started.
inline constexpr int kRoomStartCopy = 100;

// "savegames/leveldata_<n>.dat", n as the runtime's text of the number.
tsl::Value StatePath(const tsl::Value& level);

// Entry `level` of `levelstate_sp`, and the same entry set.
tsl::Value Entry(const tsl::Value& level);
void SetEntry(const tsl::Value& level, const tsl::Value& value);

// Whether a value is a live checked map that holds at least one key.
bool HoldsDocument(const tsl::Value& entry);

// The gathering both savers share, as the running instance: its 31 level-list variables get
// fresh lists, the room's seven families are recorded into them (with a picture per terrain
// written as "spr_destruct_<level>_<k>.png"), the 34 lists are stored in `map` under keys it
// does not hold yet, and "levelname" and "room" are set.
void GatherLevel(const tsl::Value& level, const tsl::Value& map);

}  // namespace levelstate
