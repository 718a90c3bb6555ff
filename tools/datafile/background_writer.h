// Backgrounds (tile sets) of a game description: the BGND chunk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;
struct PagePicture;

struct BackgroundDesc {
    bool present = true;   // false leaves the index empty
    std::string name;
    bool transparent = false, smooth = false, preload = true;
    int width = 0, height = 0;
    std::vector<uint32_t> picture;   // width x height words (0xAABBGGRR, row 0 at the top); none: no page entry
    // Tile-set geometry, written with format version 2 and read in version-2 games.
    int formatVersion = 2;
    int tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
    int framesPerTile = 0, tileCount = 0;
    int64_t frameTime = 0;
    std::vector<uint32_t> frames;    // tileCount x framesPerTile picture indices
};

// The pictures of the backgrounds, in order, for the texture pages.
std::vector<PagePicture> BackgroundPictures(const std::vector<BackgroundDesc>& backgrounds);
// BGND; entries[i] is the page entry offset of background i's picture (0 for none).
void WriteBackgrounds(DataFileWriter& w, const std::vector<BackgroundDesc>& backgrounds,
                      const std::vector<PagePicture>& entries);

}  // namespace datafile
