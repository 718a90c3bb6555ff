// Sounds of the game description: data/sounds.json (position = sound index, null = an empty
// index) and data/audiogroups.json (group names by id). A sound's data is a file under
// data/sounds/ ("file") or a generated placeholder tone ("tone"). Kind 101 keeps WAVE data; the
// Ogg kinds (100 streamed from its own file beside the data file, 102 compressed, 103 decoded on
// load) take an .ogg file as it is and encode a .wav file or a tone at "quality" (-0.1 to 1,
// default 0.4) with the encoder program.
#pragma once
#include <string>
#include <vector>

#include "game_writer.h"

// Missing files mean no sounds and no groups. Refuses, naming the sound, a kind other than 100 to
// 103, a WAVE that cannot be read or is not PCM, an .ogg file that is not Ogg, a failed encoding,
// and a group the group list does not have.
bool Pack_ReadSounds(const std::string& dataDir, std::vector<datafile::SoundDesc>* sounds,
                     std::vector<std::string>* groups, std::string* error);

// The encoder program pack runs (the build names it; tests may name another).
void Pack_SetOggEncoder(const std::string& path);
