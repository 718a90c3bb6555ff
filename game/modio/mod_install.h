// Installing, updating and removing a downloaded level on disk. A downloaded archive is outside
// input: it is checked whole before anything is written, unpacked under "modio/temp/<id>/", and
// only then moved into "modio/mods/<id>/" file by file, the old level put aside until the new one
// is in and config.json moved last, so that a level folder is listed old or new, never neither.
// A swap or a remove cut short leaves its folder under "modio/temp/"; the next start finishes or
// undoes it.
#pragma once
#include "game_code.h"

namespace modio {

// The most entries a level archive may hold.
inline constexpr int kMaxArchiveEntries = 64;

// "modio/temp/<id>.zip": where a level's archive downloads to.
tsl::Value ArchivePath(const tsl::Value& id);

// Checks the archive at `path`, unpacks it and swaps it in as level `id`, with `record` (JSON
// text) as its config.json. False, with nothing changed under "modio/mods/", when the archive is
// refused, and then `why`, when given, says in the player's words what was wrong with it. The
// archive itself is left where it is.
bool InstallArchive(const tsl::Value& id, const tsl::Value& path, const tsl::Value& record,
                    tsl::Value* why = nullptr);

// Moves level `id`'s files out of "modio/mods/" and deletes them; false when it had no folder.
bool RemoveLevel(const tsl::Value& id);

// Finishes or undoes every swap and remove cut short, and deletes the download leftovers under
// "modio/temp/" (its other files, thumbnails and "level.png", stay).
void FinishInterruptedInstalls();

}  // namespace modio
