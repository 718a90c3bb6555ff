// What the image decoders need of the graphics core and the save area, in the smallest form.
#include <cstdint>

#include "data/save_area.h"

int Texture_GlobalScale = 2;

bool LoadSave_WriteFile(const char*, const void*, int64_t, FileAccess) { return false; }
const char* LoadSave_FailedWritePath() { return ""; }
const char* LoadSave_FailedWriteReason() { return "the fuzz targets write no file"; }
