// What the buffer codings need beyond the value code, in the smallest form: the file functions
// of the save area (the fuzz targets never reach a file) and the version switch of the text
// services.
#include <cstdint>

#include "data/save_area.h"

bool g_Version2 = false;

bool LoadSave_WriteFile(const char*, const void*, int64_t, FileAccess) { return false; }
bool LoadSave_SaveFileExists(const char*) { return false; }
bool LoadSave_BundleFileExists(const char*) { return false; }
uint8_t* LoadSave_ReadSaveFile(const char*, int32_t* size) { *size = 0; return nullptr; }
uint8_t* LoadSave_ReadBundleFile(const char*, int32_t* size) { *size = 0; return nullptr; }
uint8_t* LoadSave_ReadFile(const char*, int32_t* size) {
    if (size) *size = 0;
    return nullptr;
}
int LoadSave_SaveFileName(char* out, int size, const char*) {
    if (out && size > 0) out[0] = 0;
    return 0;
}
int LoadSave_BundleFileName(char* out, int size, const char*) {
    if (out && size > 0) out[0] = 0;
    return 0;
}
