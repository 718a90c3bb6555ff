// Sounds of the game description: data/sounds.json (position = sound index, null = an empty
// index) and data/audiogroups.json (group names by id). A sound's data is a WAVE file under
// data/sounds/ ("file") or a generated placeholder tone ("tone").
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"

// Missing files mean no sounds and no groups. Refuses, naming the sound, a kind other than 101
// (only plain WAVE data can be packed until Ogg encoding arrives), a WAVE that cannot be read or
// is not PCM, and a group the group list does not have.
bool Pack_ReadSounds(const std::string& dataDir, std::vector<datafile::SoundDesc>* sounds,
                     std::vector<std::string>* groups, std::string* error);
