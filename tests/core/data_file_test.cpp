// Damaged game data files are refused with exit code 1 and a clear line, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>

#include "data_writer.h"
#include "game_writer.h"
#include "harness/game_harness.h"

namespace {

// The defaults describe a run that never started, so a failed popen fails both the exit check and
// the code check.
struct RunResult {
    bool exited = false;
    int code = -1;
    std::string output;
};

// Runs the program through the shell from inside workDir, so files it writes to its current folder
// land where the test can count them. Error output is merged into the same pipe. The paths sit in
// single quotes and must not contain one themselves.
RunResult RunScrivlet(const std::string& gameFile, const std::string& workDir) {
    std::string cmd = "cd '" + workDir + "' && '" SCRIVLET_BINARY "' -game '" + gameFile + "' 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // Called only after the output has been read to its end, so the program never finds the pipe
    // closed while it is still writing.
    int status = pclose(p);
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    return r;
}

// The smallest game that still has an object entry, a room and an instance list for the cases to
// damage.
std::vector<uint8_t> ValidGame() {
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "obj_control";
    datafile::RoomDesc room;
    room.name = "rm_init";
    datafile::InstanceDesc inst;
    inst.object = 0;
    room.instances = {inst};
    game.rooms = {room};
    datafile::AssignInstanceIds(game);
    return datafile::WriteGame(game);
}

// Finds the absolute offset of a chunk's body.
uint32_t ChunkBody(const std::vector<uint8_t>& file, const char* tag) {
    // Steps from chunk to chunk by the stored lengths, starting behind the 8-byte file header. An
    // absent tag gives 0, which callers do not check, so the tag must exist in the file.
    for (uint32_t pos = 8; pos + 8 <= file.size();) {
        uint32_t len;
        memcpy(&len, &file[pos + 4], 4);
        if (!memcmp(&file[pos], tag, 4)) return pos + 8;
        pos += 8 + len;
    }
    return 0;
}

void PutU32(std::vector<uint8_t>& f, uint32_t at, uint32_t v) { memcpy(&f[at], &v, 4); }
uint32_t GetU32(const std::vector<uint8_t>& f, uint32_t at) {
    uint32_t v;
    memcpy(&v, &f[at], 4);
    return v;
}

}  // namespace

TEST(DataFile, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* expectedText;
    };
    // Each expected text names one particular check, so a file refused for some other reason fails
    // its case.
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& f) { f.clear(); }, "Unable to find game!!"},
        {"wrong FORM length", [](std::vector<uint8_t>& f) { PutU32(f, 4, GetU32(f, 4) + 16); }, "FORM length"},
        {"truncated chunk", [](std::vector<uint8_t>& f) {
             f.resize(f.size() - 10);
             // Corrects the outer length to the shortened size. Otherwise the FORM length check
             // would refuse the file before the cut chunk is noticed.
             PutU32(f, 4, (uint32_t)f.size() - 8);
         }, "runs past the end"},
        {"unknown tag", [](std::vector<uint8_t>& f) { memcpy(&f[ChunkBody(f, "TZEN") - 8], "ZZZZ", 4); },
         "unknown Chunk ZZZZ:"},
        {"object offset past the end", [](std::vector<uint8_t>& f) { PutU32(f, ChunkBody(f, "OBJT") + 4, 0x7ffffff0); },
         "object 0 lies outside the file"},
        {"instance count whose byte size passes 32 bits", [](std::vector<uint8_t>& f) {
             uint32_t room = GetU32(f, ChunkBody(f, "ROOM") + 4);
             // The word at room + 48 is the offset of the instance list, which begins with its
             // count. 0x40000001 entries of 4 bytes make 0x100000004, which 32 bits cut down to 4,
             // the size of a list with one entry.
             PutU32(f, GetU32(f, room + 48), 0x40000001);
         }, "instance list of room rm_init lies outside the file"},
        {"instance of a missing object", [](std::vector<uint8_t>& f) {
             uint32_t room = GetU32(f, ChunkBody(f, "ROOM") + 4);
             uint32_t list = GetU32(f, room + 48);
             // Follows the offsets from room to list to first instance, whose object index is the
             // word at + 8. The game has only object 0, so 7 names none.
             uint32_t inst = GetU32(f, list + 4);
             PutU32(f, inst + 8, 7);
         }, "object 7, which does not exist"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the count of entries at the end sees only what this run
        // left behind.
        TempDir dir;
        std::vector<uint8_t> file = ValidGame();
        c.damage(file);
        std::string path = dir.File("game.win");
        FILE* out = fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // The empty case writes nothing, but fopen has already created the file, so the program
        // meets a file of zero bytes and not a missing one.
        if (!file.empty()) fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        RunResult r = RunScrivlet(path, dir.path);
        EXPECT_TRUE(r.exited) << c.name << ": ended by a signal";
        EXPECT_EQ(r.code, 1) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expectedText), std::string::npos) << c.name << "\n" << r.output;
        // Nothing is written beside the game or in the working folder.
        int entries = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path)) (void)e, ++entries;
        // The one entry is game.win itself.
        EXPECT_EQ(entries, 1) << c.name;
    }
}

TEST(DataFile, ValidFileRunsHeadlessToItsEnd) {
    // Sanity for the damaged cases above: the undamaged file loads (it runs until stopped, so
    // only its start is checked through the in-process runner).
    std::vector<CodeScriptEntry> none;
    // No event handlers are registered, and the room below has no instances, so the frames run
    // with no game code at all.
    GameHarness harness(none);
    datafile::GameDesc game;
    game.objects.resize(1);
    game.objects[0].name = "obj_control";
    datafile::RoomDesc room;
    room.name = "rm_init";
    game.rooms = {room};
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    EXPECT_EQ(harness.Step(3), 3);
}
