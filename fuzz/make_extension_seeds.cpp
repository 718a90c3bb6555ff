// Writes the seed files of the EXTN fuzz target (fuzz/corpus/extension) with the data-file writer:
// EXTN bodies holding no package, empty slots, files without functions and functions of many
// argument types.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_chunk_file.h"
#include "game_writer.h"
#include "seed_file.h"

namespace {
void Write(const std::string& path, const std::vector<uint8_t>& game) {
    std::vector<uint8_t> bytes = FuzzChunkSeed(game, "EXTN", kFuzzExtensionBody);
    if (bytes.empty()) {
        fprintf(stderr, "%s: the EXTN body no longer lies at %u: move kFuzzExtensionBody\n", path.c_str(), (unsigned)kFuzzExtensionBody);
        exit(1);
    }
    WriteSeedFile(path, bytes.data(), bytes.size());
}

datafile::ExtensionFunctionDesc Function(const char* name, int id, std::vector<int> types, int result) {
    datafile::ExtensionFunctionDesc f;
    f.name = name;
    f.externalName = std::string("ext_") + name;
    f.id = id;
    f.argTypes = std::move(types);
    f.resultType = result;
    return f;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "make_extension_seeds <corpus folder>\n");
        return 1;
    }
    const std::string dir = argv[1];
    datafile::GameDesc game;
    Write(dir + "/empty", datafile::WriteGame(game));

    datafile::ExtensionDesc hole;
    hole.present = false;
    datafile::ExtensionDesc package;
    package.name = "pkg";
    package.secondName = "second";
    package.thirdName = "third";
    datafile::ExtensionFileDesc bare;
    bare.fileName = "bare.so";
    bare.initFunction = "pkg_init";
    bare.finalFunction = "pkg_final";
    datafile::ExtensionFileDesc calls;
    calls.fileName = "sub/calls.so";
    calls.kind = 1;
    calls.functions = {Function("answer", 0, {}, 2), Function("mixed", 1, {2, 1, 1}, 2),
                       Function("text", 2, {1}, 1), Function("wide", 3, std::vector<int>(17, 2), 2)};
    package.files = {bare, calls};
    datafile::ExtensionDesc wexo;
    wexo.name = "WexoGames";
    datafile::ExtensionFileDesc wexoFile;
    wexoFile.fileName = "wexo.so";
    wexoFile.functions = {Function("answer", 9, {}, 2)};
    wexo.files = {wexoFile};
    game.extensions = {hole, package, wexo};
    Write(dir + "/packages", datafile::WriteGame(game));
    return SeedFilesExitCode();
}
