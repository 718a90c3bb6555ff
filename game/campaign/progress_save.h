// Writing the campaign progress and the meta progress to their signed files: the game's end, the
// quit page, the overworld's back button and the level editor's exit all save the same fields.
#pragma once

namespace campaign {

// The campaign progress map `gamestate_sp` (made when missing) from the campaign globals, to
// "savegames/sp_save.dat".
void SaveCampaignProgress();
// The same map updates without the write, for a save the platform holds back.
void PutCampaignProgress();

// The meta progress in `gamestate` (wrecks, retries, wins, generated backgrounds), to
// "savegames/save.dat".
void SaveMetaProgress();
void PutMetaProgress();

}  // namespace campaign
