// Writes the seed files of the background and room-layer fuzz targets (fuzz/corpus/background,
// fuzz/corpus/room_layers) with the data-file writer. Backgrounds carry no pictures, which would make
// seeds of megabytes of texture page; the page entry is pointed at other bytes of the file instead.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "background_writer.h"
#include "data_writer.h"
#include "layer_writer.h"
#include "seed_file.h"
#include "sprite_writer.h"

namespace {
// Builds whole data files in memory and puts a short prefix before each: a version byte for
// backgrounds, a four-byte layer offset for rooms. The prefix goes in last, after the writer has
// finished and offsets inside the file have been used, because it moves every later byte.
void Write(const std::string& path, const std::vector<uint8_t>& bytes) { WriteSeedFile(path, bytes.data(), bytes.size()); }

// Sizes follow from the tile and its border of 1 on each side: TileSet(8, 4, 2) is 4 * (8 + 2) =
// 40 wide and 10 high.
datafile::BackgroundDesc TileSet(int tile, int count, int frames) {
    datafile::BackgroundDesc b;
    b.name = "ts";
    b.tileWidth = b.tileHeight = tile;
    b.borderX = b.borderY = 1;
    b.columns = count;
    b.tileCount = count;
    b.framesPerTile = frames;
    b.frameTime = 100000;
    b.width = count * (tile + 2);
    b.height = tile + 2;
    // Runs through the tiles once per frame, so 4 tiles with 2 frames give 0, 1, 2, 3, 0, 1, 2, 3.
    for (int t = 0; t < count * frames; ++t) b.frames.push_back((uint32_t)(t % count));
    return b;
}

std::vector<uint8_t> Backgrounds(bool version2) {
    datafile::DataFileWriter w;
    datafile::BackgroundDesc plain;
    plain.name = "plain";
    plain.formatVersion = 1;
    datafile::BackgroundDesc hole;
    hole.present = false;
    std::vector<datafile::BackgroundDesc> list{TileSet(8, 4, 2), hole, plain};
    // Both writers below take this same list, so it has to be made before either runs.
    std::vector<datafile::PagePicture> pictures = datafile::BackgroundPictures(list);
    datafile::WriteSpritesAndFonts(w, {}, {}, version2 ? 2 : 1, 17, &pictures);
    datafile::WriteBackgrounds(w, list, pictures);
    std::vector<uint8_t> bytes = w.Finish();
    // The tile set's page entry: the 22 bytes at the start of its own entry.
    for (uint32_t pos = 8; pos + 8 <= bytes.size();) {
        uint32_t length, entry;
        memcpy(&length, &bytes[pos + 4], 4);
        if (!memcmp(&bytes[pos], "BGND", 4)) {
            // Past the chunk's name and length (8 bytes) and one more word lies the file offset of
            // the first entry, the tile set.
            memcpy(&entry, &bytes[pos + 12], 4);
            // The entry's own offset replaces its page pointer, so the page is read from bytes
            // that surely exist in the file.
            memcpy(&bytes[entry + 16], &entry, 4);
            break;
        }
        // Steps over name, length and body: a chunk at 8 with length 20 leads to 36.
        pos += 8 + length;
    }
    bytes.insert(bytes.begin(), (uint8_t)(version2 ? 1 : 0));
    return bytes;
}

std::vector<uint8_t> Layers() {
    std::vector<datafile::LayerDesc> layers(5);
    for (int i = 0; i < 5; ++i) {
        layers[(size_t)i].name = "layer" + std::to_string(i);
        layers[(size_t)i].id = i + 1;
        // Depths fall from 100 to 60 while ids and types rise from 1 to 5.
        layers[(size_t)i].depth = 100 - i * 10;
        layers[(size_t)i].type = i + 1;
    }
    layers[0].bgSprite = 0;
    layers[1].instances = {0, 1, 1};
    layers[2].tiles.resize(2);
    layers[2].sprites.resize(2);
    layers[2].sprites[1].name = "sprite";
    layers[3].tileset = 0;
    layers[3].width = 3;
    layers[3].height = 2;
    // Six cells for the 3 by 2 grid; change the sizes and this list together.
    layers[3].cells = {1, 0x10000002, 0, 3, 0x7FFFF, 0x60000001};
    datafile::DataFileWriter w;
    w.BeginChunk("ROOM");
    uint32_t offset = datafile::WriteRoomLayers(w, layers, {100001, 100002});
    w.EndChunk();
    std::vector<uint8_t> bytes = w.Finish();
    uint8_t head[4];
    memcpy(head, &offset, 4);
    // The offset was taken before these four bytes went in, so it does not count them.
    bytes.insert(bytes.begin(), head, head + 4);
    return bytes;
}
}  // namespace

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
    Write(root + "/background/v2_tile_set", Backgrounds(true));
    Write(root + "/background/v1_plain", Backgrounds(false));
    Write(root + "/room_layers/every_type", Layers());
    return SeedFilesExitCode();
}
