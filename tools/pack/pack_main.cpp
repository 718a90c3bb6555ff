// pack: builds the game data file from data/ and the compiled game code's function table.
#include <cstdio>
#include <string>

#include "data_writer.h"
#include "game_link.h"
#include "pack_reader.h"
#include "script/code.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: pack DATA_DIR OUTPUT_FILE\n");
        return 2;
    }
    CompiledCodeTables tables{};
    Game_LinkCode(&tables);
    int scriptCount = 0, objectCount = 0;
    const GameScript* scripts = Game_Scripts(&scriptCount);
    const char* const* objectNames = Game_ObjectNames(&objectCount);
    Pack_SetGameTables(scripts, scriptCount, objectNames, objectCount);
    datafile::GameDesc game;
    std::string error;
    if (!Pack_ReadGame(argv[1], tables.scripts, tables.functionCount, &game, &error)) {
        fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = datafile::WriteGame(game);
    if (!datafile::WriteFileAtomic(argv[2], bytes, &error)) {
        fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    printf("pack: wrote %s (%zu bytes, %zu objects, %zu rooms)\n", argv[2], bytes.size(), game.objects.size(),
           game.rooms.size());
    return 0;
}
