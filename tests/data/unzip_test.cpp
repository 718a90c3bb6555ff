// zip_unzip over archives the tests make: where entries land, the entries refused for leading out
// of the destination, damaged and oversized archives, and a 1 GB entry unpacked in small memory.
#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "buffers/save_area_fixture.h"
#include "core/console.h"
#include "data/unzip.h"
#include "ds_test_support.h"

namespace {

// A name ending in '/' makes a folder. For a symbolic link the content is the target path.
struct Entry {
    std::string name;
    std::string content;
    bool symlink = false;
};

// Stored (not compressed) so that a test can find an entry's bytes in the archive.
void MakeZip(const std::string& path, const std::vector<Entry>& entries) {
    // An ASSERT leaves only this helper, not the test that called it, which runs on with the
    // failure recorded.
    ASSERT_TRUE(File_CreateParentDirectory(path.c_str()));
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr) << path;
    for (const Entry& e : entries) {
        // With a last argument of 0 libzip neither copies nor frees the bytes, so the entries must
        // stay alive until zip_close has read them.
        zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
        ASSERT_NE(src, nullptr);
        zip_int64_t index = e.name.back() == '/' ? zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW)
                                                 : zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        // zip_file_add takes over the source when it succeeds, but zip_dir_add never receives it,
        // so for a folder it is released here.
        if (e.name.back() == '/') zip_source_free(src);
        ASSERT_GE(index, 0) << e.name << ": " << zip_strerror(za);
        zip_set_file_compression(za, (zip_uint64_t)index, ZIP_CM_STORE, 0);
        // The upper 16 bits of the attributes hold the Unix file mode, and S_IFLNK in them is what
        // marks the entry as a link.
        if (e.symlink)
            zip_file_set_external_attributes(za, (zip_uint64_t)index, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // The archive is written only now: until this call libzip just keeps a list of changes.
    ASSERT_EQ(zip_close(za), 0);
}

// Every file and link under the folder, as paths relative to it.
void Walk(const std::string& root, const std::string& rel, std::set<std::string>* out) {
    DIR* dir = opendir((root + "/" + rel).c_str());
    // A folder that does not exist or cannot be opened adds nothing.
    if (!dir) return;
    while (struct dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string path = rel.empty() ? name : rel + "/" + name;
        struct stat st;
        // lstat looks at a link itself, not at its target. A link is therefore listed under its
        // own name, and a link to a folder is not entered.
        if (lstat((root + "/" + path).c_str(), &st) != 0) continue;
        // Folders are walked but not listed, so an empty one leaves no trace in the set.
        if (S_ISDIR(st.st_mode)) Walk(root, path, out);
        else out->insert(path);
    }
    closedir(dir);
}

std::set<std::string> FilesUnder(const std::string& root) {
    std::set<std::string> files;
    Walk(root, "", &files);
    return files;
}

int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    // This counts occurrences, which equals the number of lines as long as the part appears once
    // in each.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class Unzip : public SaveAreaTest {
protected:
    void SetUp() override {
        SaveAreaTest::SetUp();
        Ds_RegisterForTests();
    }
    void TearDown() override {
        // The console is put back before the base class takes the save area down.
        Console_Reset();
        SaveAreaTest::TearDown();
    }
    // zip_unzip through the dispatcher, with what the debug console said.
    double UnzipBuiltin(const char* archive, const char* folder, std::string* debug = nullptr) {
        ::testing::internal::CaptureStdout();
        double result = Call("zip_unzip", {archive, folder}).Real();
        std::string said = ::testing::internal::GetCapturedStdout();
        if (debug) *debug = said;
        return result;
    }
};


TEST_F(Unzip, EntriesLandInsideTheDestinationOnly) {
    const std::vector<Entry> entries = {
        {"good.txt", "hello"},
        {"sub/dir/deep.txt", "deep"},
        {"folder/", ""},
        {"a/../inside.txt", "normalised inside"},
        {"win\\style.txt", "backslash"},
        {"../x", "climbs out"},
        {"/abs", "absolute"},
        {"a/../../y", "climbs out later"},
        {"..\\w", "climbs out with a backslash"},
        {"\\rooted", "absolute with a backslash"},
        {"link", "/etc/passwd", true},
        {"empty.txt", ""},
    };
    MakeZip(save_ + "/pack.zip", entries);
    std::string debug;
    // The result is the number of entries in the archive, here 12, including the refused ones.
    // What really landed has to be checked on the disk.
    EXPECT_EQ(UnzipBuiltin("pack.zip", "out", &debug), (double)entries.size()) << "every entry counts";

    EXPECT_EQ(ReadDisk(save_ + "/out/good.txt"), "hello");
    EXPECT_EQ(ReadDisk(save_ + "/out/sub/dir/deep.txt"), "deep");
    // The ".." cancels the "a" before it, so the path stays inside. In "a/../../y" the second ".."
    // has nothing left to cancel and climbs out.
    EXPECT_EQ(ReadDisk(save_ + "/out/inside.txt"), "normalised inside");
    EXPECT_EQ(ReadDisk(save_ + "/out/win/style.txt"), "backslash");
    const std::set<std::string> expected = {
        "xdg/TestGame/pack.zip", "xdg/TestGame/out/good.txt",
        "xdg/TestGame/out/sub/dir/deep.txt", "xdg/TestGame/out/inside.txt", "xdg/TestGame/out/win/style.txt",
    };
    // The whole root is compared, not only the "out" folder, so a file that climbed out to a
    // neighbouring folder would show up. The set also fixes that empty.txt leaves no file.
    EXPECT_EQ(FilesUnder(root_), expected);
    // An absolute path would land outside the root, where the walk above cannot see it.
    EXPECT_FALSE(Exists("/abs"));
    EXPECT_FALSE(Exists("/rooted"));
    // The five are ../x, /abs, a/../../y, ..\w and \rooted. The link is refused with its own
    // message.
    EXPECT_EQ(CountLines(debug, "outside the destination folder"), 5) << debug;
    EXPECT_EQ(CountLines(debug, "symbolic link"), 1) << debug;
}

TEST_F(Unzip, ArchiveFromTheGameFilesAndMissingArchives) {
    // The archive is found in the game's folder, but its files are written to the save area.
    MakeZip(game_ + "/bundled.zip", {{"level.json", "{}"}});
    EXPECT_EQ(UnzipBuiltin("bundled.zip", "levels"), 1);
    EXPECT_EQ(ReadDisk(save_ + "/levels/level.json"), "{}");

    std::string debug;
    EXPECT_EQ(UnzipBuiltin("nothing.zip", "levels", &debug), 0);
    EXPECT_NE(debug.find("Unable to open"), std::string::npos) << debug;
    WriteDisk(save_ + "/junk.zip", "this is no archive");
    // A file that exists but is no archive gives 0, the same as a missing one.
    EXPECT_EQ(UnzipBuiltin("junk.zip", "levels"), 0);
}

TEST_F(Unzip, ADamagedEntryLeavesNoFile) {
    const std::string marker = "0123456789-payload-that-will-be-damaged";
    MakeZip(save_ + "/bad.zip", {{"ok.txt", "fine"}, {"bad.txt", marker}});
    // Damage the stored bytes: the checksum no longer matches when the entry is read.
    std::string bytes = ReadDisk(save_ + "/bad.zip");
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The fourth byte, '3', turns from 0x33 into 0x66. An exclusive or with a value other than
    // zero always changes the byte, and a single changed byte always changes the CRC-32.
    bytes[at + 3] ^= 0x55;
    WriteDisk(save_ + "/bad.zip", bytes);
    // The old file must be there before unpacking, to show that the failed entry does not replace
    // it.
    WriteDisk(save_ + "/out/bad.txt", "the old file");

    std::string debug;
    // The damaged entry still counts, so 2 does not mean that two files were written.
    EXPECT_EQ(UnzipBuiltin("bad.zip", "out", &debug), 2);
    EXPECT_EQ(ReadDisk(save_ + "/out/ok.txt"), "fine");
    EXPECT_EQ(ReadDisk(save_ + "/out/bad.txt"), "the old file") << "a failed entry leaves the old file whole";
    EXPECT_FALSE(Exists(save_ + "/out/bad.txt.tmp"));
    EXPECT_NE(debug.find("UNZIP: Failed to write compressed file entry :o"), std::string::npos) << debug;
}

TEST_F(Unzip, TheTotalSizeIsBounded) {
    MakeZip(save_ + "/many.zip", {{"one", std::string(40, 'a')}, {"two", std::string(40, 'b')}, {"three", "c"}});
    ::testing::internal::CaptureStdout();
    // The function is called directly with full paths, because the built-in is given no bound.
    // "one" brings the total to 40, and "two" would make it 80, over the 60.
    EXPECT_EQ(Zip_Unzip((save_ + "/many.zip").c_str(), (save_ + "/out").c_str(), 60), 3);
    std::string debug = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Exists(save_ + "/out/one"));
    EXPECT_FALSE(Exists(save_ + "/out/two")) << "the entry that passes the bound is not written";
    // "three" has one byte and would fit beside the first 40, so its absence shows that unpacking
    // stops at the bound and does not skip to smaller entries.
    EXPECT_FALSE(Exists(save_ + "/out/three")) << "nor any after it";
    EXPECT_FALSE(Exists(save_ + "/out/two.tmp"));
    EXPECT_NE(debug.find("unpacks to more than 60 bytes"), std::string::npos) << debug;
}

namespace {

// A source of size zero bytes for libzip, made piece by piece so the test never holds it.
struct Zeros {
    // The size is what the source claims and delivers; done counts the bytes handed out since the
    // last open.
    uint64_t size;
    uint64_t done = 0;
};

// libzip drives the source through these commands and passes the Zeros back as state on every
// call.
zip_int64_t ZeroSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    Zeros* z = (Zeros*)state;
    switch (cmd) {
    // Starting over at each open lets libzip read the source more than once.
    case ZIP_SOURCE_OPEN: z->done = 0; return 0;
    case ZIP_SOURCE_READ: {
        // The last piece is cut to what is left. After that n is 0, which tells libzip that the
        // data has ended.
        zip_uint64_t n = std::min<zip_uint64_t>(len, z->size - z->done);
        memset(data, 0, (size_t)n);
        z->done += n;
        return (zip_int64_t)n;
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t* st = (zip_stat_t*)data;
        zip_stat_init(st);
        st->size = z->size;
        // libzip uses a field of the stat only if its bit is set in valid, so the size alone would
        // be ignored.
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
    // The Zeros belongs to the test, so there is nothing to release.
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands ends with -1. Seeking is not among them, so libzip can read this
        // source only from front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
    }
}

// A line of the process's status in kB: "VmHWM:" the peak resident size since the last reset,
// "VmRSS:" the resident size now.
long StatusKb(const char* key) {
    // A line looks like "VmRSS:     1234 kB". stol skips the blanks after the key and stops before
    // the unit, giving 1234; without such a line the result is -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(n));
    return -1;
}

}  // namespace

TEST_F(Unzip, AGigabyteEntryIsWrittenInPieces) {
    const uint64_t size = uint64_t(1) << 30;
    // The source keeps a pointer to this object, so it must live until zip_close has read all the
    // data.
    Zeros zeros{size};
    ASSERT_TRUE(File_CreateParentDirectory((save_ + "/big.zip").c_str()));
    {
        int error = 0;
        zip_t* za = zip_open((save_ + "/big.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(za, nullptr);
        zip_source_t* src = zip_source_function(za, ZeroSource, &zeros);
        zip_int64_t index = zip_file_add(za, "big.bin", src, 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(za, (zip_uint64_t)index, ZIP_CM_DEFLATE, 1);
        // The gigabyte is pulled through ZeroSource and compressed inside this call, piece by
        // piece.
        ASSERT_EQ(zip_close(za), 0);
    }
    struct stat st;
    ASSERT_EQ(stat((save_ + "/big.zip").c_str(), &st), 0);
    ASSERT_LT(st.st_size, 8 << 20) << "the archive itself is small";

    // Start the peak count afresh, so making the archive is not counted, and count from what the
    // process holds already: run with the program's other tests it holds what they left.
    {
        std::ofstream reset("/proc/self/clear_refs");
        // Writing 5 makes the kernel set the peak back to the present resident size. The inner
        // block closes the file, which sends the text out before the first reading.
        reset << "5";
    }
    const long baseKb = StatusKb("VmRSS:");
    // A reading of -1 would mean there is no such line, and the difference below would be
    // meaningless.
    ASSERT_GT(baseKb, 0);
    EXPECT_EQ(UnzipBuiltin("big.zip", "out"), 1);
    // With 30000 kB held before and a peak of 34000 kB, the unpacking would count as 4000 kB.
    long peakKb = StatusKb("VmHWM:") - baseKb;
    RecordProperty("peak_resident_kb", (int)peakKb);
    // Holding the whole entry would add 1048576 kB, sixteen times this limit, so the bound tells
    // writing in pieces from unpacking in memory.
    EXPECT_LT(peakKb, 64 * 1024) << "resident memory the unpacking added at its peak, kB";

    ASSERT_EQ(stat((save_ + "/out/big.bin").c_str(), &st), 0);
    EXPECT_EQ((uint64_t)st.st_size, size);
    unlink((save_ + "/out/big.bin").c_str());
}

}  // namespace
