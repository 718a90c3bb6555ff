// pack: builds the game data file from data/ and the names of the game's lists, and copies the
// included files beside it.
#include <cstdio>
#include <string>

#include "data_writer.h"
#include "pack_code_names.h"
#include "pack_included.h"
#include "sound_writer.h"
#include "pack_reader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: pack DATA_DIR OUTPUT_FILE\n");
        return 2;
    }
    const std::string dataDir = argv[1], output = argv[2];
    datafile::GameDesc game;
    std::string error;
    if (!Pack_ReadGame(dataDir, Pack_CodeNamesFromLists(), &game, &error)) {
        fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = datafile::WriteGame(game);
    if (!datafile::WriteFileAtomic(output, bytes, &error)) {
        fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    size_t slash = output.find_last_of('/');
    std::string outDir = slash == std::string::npos ? "." : output.substr(0, slash);
    // The audio groups' files go beside the data file, where the game looks for them.
    if (!datafile::WriteAudioGroupFiles(game.sounds, game.audioGroups, outDir, &error) ||
        !datafile::WriteStreamFiles(game.sounds, outDir, &error)) {
        fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    int copied = 0;
    if (!Pack_CopyIncluded(dataDir, outDir, &copied, &error)) {
        fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    printf("pack: wrote %s (%zu bytes, %zu objects, %zu rooms) and %d included files\n", output.c_str(), bytes.size(),
           game.objects.size(), game.rooms.size(), copied);
    return 0;
}
