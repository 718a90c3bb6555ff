// What the preset listings and loaders share: the folder search, map reads that tolerate a file
// that is no map, and the guard of the call bodies the host sends.
#pragma once
#include "game_code.h"

namespace presets {

// Lists the files matching the mask into the caller's settings_file, in the search's order, and
// returns how many there are.
tsl::Value ListFolder(tsl::Inst& self, const char* mask);

// The value under key when map is a live map; undefined otherwise.
tsl::Value Find(const tsl::Value& map, const char* key);

// True for a map handle that is live (a read that failed gives -1).
bool IsMap(const tsl::Value& map);

// A call body the host sends acts offline, and online only when the server sent it.
bool FromServer();

// A call from a peer carries at least this many arguments; a shorter one is told in one warning
// line and ignored, where reading past its end would stop the game.
bool ArgumentsGiven(const tsl::Args& args, int count, const char* call);

// One line on the debug console naming a preset file that could not be read.
void ReportBadFile(const char* kind, const tsl::Value& path);

// Preset names are texts compared exactly; a name that is no text (a file may hold anything under
// its name key) matches nothing, where the runtime's comparison would stop on it.
bool SameName(const tsl::Value& a, const tsl::Value& b);

// A number that is a whole number from low to high.
bool WholeIn(const tsl::Value& value, double low, double high);

// True when category and part name an entry of the part catalogue.
bool CatalogueHas(const tsl::Value& category, const tsl::Value& part);

// A loaded preset's map takes entry i of a table of preset maps (shopsettings, crate_settings); a
// live map the entry held (a built-in's, made at the start) goes, as nothing else holds it.
void HoldMap(tsl::GlobalId table, const tsl::Value& i, const tsl::Value& map);

}  // namespace presets
