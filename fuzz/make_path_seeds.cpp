// Writes the seed files of the path fuzz target (fuzz/corpus/path) with the data-file writer:
// the PATH bodies of small games holding straight, smooth, closed and open paths and an empty index.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_chunk_file.h"
#include "game_writer.h"
#include "seed_file.h"

namespace {
// Describes one game of straight paths and one of smooth paths, turns each into a whole data file
// in memory, and keeps only what FuzzChunkSeed cuts out for the fuzz target. An empty cut ends the
// run at once with code 1, while a failed file write only sets the shared flag that main reads at
// the end. The corpus folder must be given; there is no default.
void Write(const std::string& path, const std::vector<uint8_t>& game) {
    std::vector<uint8_t> bytes = FuzzChunkSeed(game, "PATH", kFuzzPathBody);
    if (bytes.empty()) {
        fprintf(stderr, "%s: the PATH body no longer lies at %u: move kFuzzPathBody\n", path.c_str(), (unsigned)kFuzzPathBody);
        exit(1);
    }
    WriteSeedFile(path, bytes.data(), bytes.size());
}

datafile::PathDesc Path(const char* name, int kind, bool closed, int precision,
                        std::vector<datafile::PathPointDesc> points) {
    datafile::PathDesc p;
    p.name = name;
    p.kind = kind;
    p.closed = closed;
    p.precision = precision;
    // The list came in by value, so moving it hands over its storage without a second copy.
    p.points = std::move(points);
    return p;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: make_path_seeds <corpus folder>\n");
        return 1;
    }
    std::string dir = argv[1];
    datafile::GameDesc straight;
    straight.paths = {Path("path_line", 0, false, 4, {{0, 0, 100}, {100, 0, 50}, {100, 80, 100}}),
                      Path("path_square", 0, true, 4, {{0, 0, 100}, {40, 0, 100}, {40, 40, 100}, {0, 40, 100}})};
    Write(dir + "/straight", datafile::WriteGame(straight));
    datafile::GameDesc smooth;
    datafile::PathDesc gap;
    // Only the present flag is cleared; placed between the two paths, this leaves index 1 empty
    // and path_loop at index 2.
    gap.present = false;
    smooth.paths = {Path("path_arc", 1, false, 8, {{0, 0, 100}, {48, -180, 100}, {96, -240, 80}, {192, 0, 100}}),
                    gap, Path("path_loop", 1, true, 3, {{300, 800, 100}, {960, 950, 100}, {1620, 800, 100}})};
    Write(dir + "/smooth", datafile::WriteGame(smooth));
    return SeedFilesExitCode();
}
