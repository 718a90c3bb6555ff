// The level archives on their way: which levels' archives are downloading, how far each has come,
// and what the last failed install of a level said. The level page, its wait page and the level
// tile read them, so that a level reads "installed" only once its files are on disk and its record
// is written, while a download under way shows its bytes and its time, and a failure is told on
// the page that offers the install again.
#pragma once
#include "game_code.h"

namespace modio {

// Whether level `id`'s archive is on its way.
bool Downloading(const tsl::Value& id);
// What has come of level `id`'s archive and how long it has been on its way ("12KB of 40KB, 3s",
// the total only when the service announced one); "" when none is on its way.
tsl::Value DownloadProgress(const tsl::Value& id);
// What the latest failed install of level `id` said, "" when none failed since its last start.
tsl::Value InstallFailure(const tsl::Value& id);
// Forgets every download and failure: the controller's start, when no request of an earlier run
// is left to end them.
void ForgetDownloads();

// The bytes a file download has received so far and the length its reply announced (-1 when it
// announced none); false while no byte of it has come, or when no download goes to that file.
bool FileDownloadSoFar(const tsl::Value& file, double* bytes, double* length);

}  // namespace modio
