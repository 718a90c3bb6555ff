// Spent controls: a key, mouse button or pad button whose press has done its work already. The
// press that closes a page, menu or pop-up over a play field was the page's; a hold carried from
// one phase of play into the next (a race into the build round it opens) was the old phase's.
// Until such a control has been let go, what play reads of it reads it up: neither its press nor
// its hold nor its release acts under the page or in the new phase. Once let go it is a control
// like any other, and the next press acts.
//
// Only the action readings ask (the player's actions, the level editor's keys, the GUI's accept),
// the menus' directions and the campaign's start by the drive axis: play's drive and aim axes do
// not, so a drive key held through a page or through the count-down into "GO!!" still drives, but
// one held while a campaign run restarts starts the next run only once pressed again. A pad's
// stick counts as held while pushed past half way.
#pragma once
#include "game_code.h"

namespace controls {

// Every key, mouse button and pad button that is down in this step, or went down or came up in
// it, becomes spent. Called where a page closes and where a phase of play begins.
void SpendHeldControls();

// The key becomes spent: a press that has done its deed acts on nothing else, neither later in this
// step nor while it stays down.
void SpendKey(const tsl::Value& key);

// Once a step, before every step event: a spent control seen up again, or pressed anew (let go
// and pressed between two steps), is spent no longer.
void ForgetReleasedControls();

// Whether the control is spent. `device` is a pad slot; `button` a pad button or axis constant.
bool KeySpent(const tsl::Value& key);
bool MouseSpent(const tsl::Value& button);
bool PadSpent(const tsl::Value& device, const tsl::Value& button);

// The readings as play takes them, a spent control read up: held (mode 0), pressed this step (1)
// or released this step (-1).
bool Key(const tsl::Value& key, int mode);
bool Mouse(const tsl::Value& button, int mode);
bool Pad(const tsl::Value& device, const tsl::Value& button, int mode);

}  // namespace controls
