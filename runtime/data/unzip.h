// ZIP archives unpacked into the save area (zip_unzip). Archives arrive from outside (downloads),
// so every entry must land inside the destination folder and the whole may not grow past a bound.
#pragma once
#include <cstdint>

// The most bytes one archive may unpack to. Entries are read in pieces of 64 KiB whatever size the
// archive declares, so memory stays small; this bounds the disk a small hostile archive can fill.
constexpr int64_t UNZIP_TOTAL_MAX = int64_t(2) << 30;   // 2 GiB

// Unpacks the archive at the disk path into the folder (a save-area name): every entry of a
// non-zero size is written to folder/name, each through its own temporary file. Entries whose
// names lead out of the folder (absolute names, "..") and symbolic links are refused with a line
// on the debug console. The result is the number of entries in the archive, written or not; 0
// when it cannot be opened.
int32_t Zip_Unzip(const char* archive, const char* folder, int64_t totalLimit = UNZIP_TOTAL_MAX);
