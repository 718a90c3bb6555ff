// Emulated file handles: open modes, byte and text transfers, and what closing writes.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "buffers/save_area_fixture.h"
#include "core/memory.h"
#include "data/file_handles.h"

namespace {

class FileHandles : public SaveAreaTest {
protected:
    std::string Read(LoadSaveFOpen* f, int n) {
        std::string s((size_t)n, '\0');
        int got = LoadSaveFOpen_fread(&s[0], 1, n, f);
        s.resize((size_t)got);
        return s;
    }
};

TEST_F(FileHandles, ModesDecideWhatIsReadAndWhatClosingWrites) {
    struct Case {
        const char* mode;
        int size, position;
        bool writable;
        const char* write;      // written at the position before closing
        const char* afterClose; // the save-area file afterwards
    };
    const Case cases[] = {
        {"rb", 5, 0, false, "X", "hello"},
        {"wb", 0, 0, true, "X", "X"},
        {"a+", 5, 5, true, "X", "helloX"},
        // Reading and writing keeps the bytes after the furthest write: closing saves the whole
        // file, not only the part up to the last byte written.
        {"rw", 5, 0, true, "X", "Xello"},
        {"r+", 5, 0, true, "XY", "XYllo"},
    };
    for (const Case& c : cases) {
        WriteDisk(save_ + "/f.bin", "hello");
        LoadSaveFOpen* f = LoadSaveFOpen_fopen((save_ + "/f.bin").c_str(), c.mode);
        ASSERT_NE(f, nullptr) << c.mode;
        EXPECT_EQ(LoadSaveFOpen_Size(f), c.size) << c.mode;
        EXPECT_EQ(LoadSaveFOpen_ftell(f), c.position) << c.mode;
        EXPECT_EQ(f->writable, c.writable) << c.mode;
        FileHandle_Write(c.write, 1, (int32_t)strlen(c.write), f);
        EXPECT_TRUE(LoadSaveFOpen_fclose(f)) << c.mode;
        EXPECT_EQ(ReadDisk(save_ + "/f.bin"), c.afterClose) << c.mode;
    }
}

TEST_F(FileHandles, ReadingNothingGivesNoHandleAndWritingOutsideIsRefused) {
    EXPECT_EQ(LoadSaveFOpen_fopen((save_ + "/missing").c_str(), "rt"), nullptr);
    EXPECT_EQ(LoadSaveFOpen_fopen("", "w"), nullptr);
    // A path the save area does not reach cannot be written: no handle, rather than writes that
    // closing would drop.
    EXPECT_EQ(LoadSaveFOpen_fopen((root_ + "/elsewhere.txt").c_str(), "w"), nullptr);
    // A file of the game's own folder opened for writing is saved into the save area.
    WriteDisk(game_ + "/level.txt", "game");
    LoadSaveFOpen* f = LoadSaveFOpen_fopen((game_ + "/level.txt").c_str(), "a+");
    ASSERT_NE(f, nullptr);
    LoadSaveFOpen_fputs(f, "!");
    LoadSaveFOpen_fclose(f);
    EXPECT_EQ(ReadDisk(save_ + "/level.txt"), "game!");
    EXPECT_EQ(ReadDisk(game_ + "/level.txt"), "game");
}

TEST_F(FileHandles, TextModeSkipsTheByteOrderMarkAndLineFeedsBecomeCrLf) {
    WriteDisk(save_ + "/bom.txt", "\xEF\xBB\xBFok");
    LoadSaveFOpen* t = LoadSaveFOpen_fopen((save_ + "/bom.txt").c_str(), "rt");
    LoadSaveFOpen* b = LoadSaveFOpen_fopen((save_ + "/bom.txt").c_str(), "rb");
    EXPECT_EQ(Read(t, 10), "ok");
    EXPECT_EQ(Read(b, 10), "\xEF\xBB\xBFok");
    LoadSaveFOpen_fclose(t);
    LoadSaveFOpen_fclose(b);

    LoadSaveFOpen* w = LoadSaveFOpen_fopen((save_ + "/lines.txt").c_str(), "w");
    EXPECT_EQ(LoadSaveFOpen_fputs(w, "a\nb\r\nc\n"), 9);
    LoadSaveFOpen_fclose(w);
    EXPECT_EQ(ReadDisk(save_ + "/lines.txt"), "a\r\nb\r\nc\r\n");
}

TEST_F(FileHandles, ReadingAtTheEnd) {
    LoadSaveFOpen* f = LoadSaveFOpen_FromMemory("a\r\n", 3);
    EXPECT_FALSE(LoadSaveFOpen_eoln(f));
    EXPECT_EQ(LoadSaveFOpen_fgetc(f), 'a');
    EXPECT_TRUE(LoadSaveFOpen_eoln(f));
    EXPECT_EQ(LoadSaveFOpen_fgetc(f), '\r');
    EXPECT_EQ(LoadSaveFOpen_fgetc(f), '\n');
    EXPECT_TRUE(LoadSaveFOpen_feof(f));
    EXPECT_EQ(LoadSaveFOpen_fgetc(f), 0xFF);
    EXPECT_EQ(LoadSaveFOpen_ftell(f), 4);   // the position still advances
    char c;
    EXPECT_EQ(LoadSaveFOpen_fread(&c, 1, 1, f), 0);
    LoadSaveFOpen_fclose(f);
}

TEST_F(FileHandles, ScanRealReadsTheDecimalFormOnly) {
    struct Case { const char* text; bool read; double value; int after; };
    const Case cases[] = {
        {"  12.5e1x", true, 125, 8},
        {"\r\n-.5 7", true, -0.5, 5},
        {"1e", true, 1, 1},          // an exponent without digits is not part of the number
        {"3.", true, 3, 2},
        {"+", false, 0, 0},
        {"  abc", false, 0, 2},      // the white space is consumed, the word is not
        {"0x10", true, 0, 1},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        LoadSaveFOpen* f = LoadSaveFOpen_FromMemory(c.text, (int32_t)strlen(c.text));
        double d = -1;
        EXPECT_EQ(LoadSaveFOpen_fscanReal(f, &d), c.read) << c.text;
        EXPECT_EQ(d, c.value) << c.text;
        EXPECT_EQ(LoadSaveFOpen_ftell(f), c.after) << c.text;
        LoadSaveFOpen_fclose(f);
    }
}

TEST_F(FileHandles, LineReadsLeaveTheLineEndToReadln) {
    const char text[] = "ab\xFF" "c\r\nd";
    LoadSaveFOpen* f = LoadSaveFOpen_FromMemory(text, (int32_t)strlen(text));
    char* s = FileHandle_ReadString(f);
    EXPECT_STREQ(s, "abc");
    MemoryManager_Free(s);
    s = FileHandle_ReadLine(f);
    EXPECT_STREQ(s, "\r\n");
    MemoryManager_Free(s);
    s = FileHandle_ReadLine(f);
    EXPECT_STREQ(s, "d");
    MemoryManager_Free(s);
    s = FileHandle_ReadLine(f);
    EXPECT_STREQ(s, "");
    MemoryManager_Free(s);
    LoadSaveFOpen_fclose(f);
}

TEST_F(FileHandles, ByteAtATimeWritesDoNotCopyTheWholeFileEachTime) {
    // A megabyte written one byte at a time; growing by exactly one byte per write would copy
    // half a terabyte.
    LoadSaveFOpen* f = LoadSaveFOpen_fopen((save_ + "/big.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < (1 << 20); ++i) {
        uint8_t b = (uint8_t)i;
        ASSERT_EQ(FileHandle_Write(&b, 1, 1, f), 1);
    }
    EXPECT_EQ(LoadSaveFOpen_Size(f), 1 << 20);
    LoadSaveFOpen_fseek(f, 3, 2);   // past the end: a later write leaves a zero gap
    uint8_t last = 7;
    FileHandle_Write(&last, 1, 1, f);
    ASSERT_TRUE(LoadSaveFOpen_fclose(f));
    std::string disk = ReadDisk(save_ + "/big.bin");
    ASSERT_EQ(disk.size(), (size_t)(1 << 20) + 4);
    EXPECT_EQ((uint8_t)disk[1000], (uint8_t)1000);
    EXPECT_EQ(disk.substr((1 << 20), 4), std::string("\0\0\0\x07", 4));
}

}  // namespace
