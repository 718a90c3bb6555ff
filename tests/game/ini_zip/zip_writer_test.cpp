// The ZIP writer: the level upload's archive byte by byte, stored entries, checksums, the order of
// entries, finalizing, and what an outside unzip makes of the result.
#include <cstring>

#include "harness/console_capture.h"
#include "harness/write_obstacles.h"
#include "zip_test_support.h"

using namespace tsl;

namespace {

using ZipWriter = GameTest;

// A level file the way a user level is uploaded: compressible text with some binary in it.
std::string LevelBytes() {
    std::string level = "{\"room\":\"rm_editor_small\",\"parts\":[";
    for (int i = 0; i < 200; ++i) level += "{\"obj\":" + std::to_string(i % 17) + ",\"x\":" + std::to_string(i * 48) + "},";
    level += std::string("\0\1\2\xFF", 4) + "]}";
    return level;
}

TEST_F(ZipWriter, TheLevelUploadArchive) {
    const std::string level = LevelBytes();
    Save("my_levels/__upload.dat", level);
    Value writer = s::zip_create(-1);
    s::zip_add_file(writer, "level.dat", "my_levels/__upload.dat");
    s::zip_save(writer, "modio/temp/__upload.zip");
    s::zip_destroy(writer);
    EXPECT_EQ(Value(writer[0]), Value(-1));
    EXPECT_EQ(Value(writer[1]), Value(-1));
    EXPECT_EQ(Value(writer[2]), Value(0));

    const std::string zip = ReadSaved("modio/temp/__upload.zip");
    ASSERT_GE(zip.size(), 30u + 9 + 55 + 22);
    const size_t c = zip.size() - (30 + 9 + 55 + 22);
    // The local entry: 30 bytes of header, the name, c bytes of raw deflate data.
    EXPECT_EQ(U32(zip, 0), 0x04034B50u);
    EXPECT_EQ(U16(zip, 4), 20u);
    EXPECT_EQ(U16(zip, 6), 2048u);
    EXPECT_EQ(U16(zip, 8), 8u);
    EXPECT_EQ(U32(zip, 14), Crc(level));
    EXPECT_EQ(U32(zip, 18), c);
    EXPECT_EQ(U32(zip, 22), level.size());
    EXPECT_EQ(U16(zip, 26), 9u);
    EXPECT_EQ(U16(zip, 28), 0u);
    EXPECT_EQ(zip.substr(30, 9), "level.dat");
    EXPECT_EQ(Inflate(zip.substr(39, c)), level);
    // The central directory: 46 bytes and the name, the same time stamp, the local header at 0.
    const size_t central = 39 + c;
    EXPECT_EQ(U32(zip, central), 0x02014B50u);
    EXPECT_EQ(U16(zip, central + 4), 20u);
    EXPECT_EQ(U16(zip, central + 6), 20u);
    EXPECT_EQ(U16(zip, central + 8), 2048u);
    EXPECT_EQ(U16(zip, central + 10), 8u);
    EXPECT_EQ(U32(zip, central + 12), U32(zip, 10));
    EXPECT_EQ(U32(zip, central + 16), Crc(level));
    EXPECT_EQ(U32(zip, central + 20), c);
    EXPECT_EQ(U32(zip, central + 24), level.size());
    EXPECT_EQ(U16(zip, central + 28), 9u);
    for (size_t at = central + 30; at < central + 42; at += 2) EXPECT_EQ(U16(zip, at), 0u) << at - central;
    EXPECT_EQ(U32(zip, central + 42), 0u);
    EXPECT_EQ(zip.substr(central + 46, 9), "level.dat");
    // The end record: one entry, 55 bytes of directory at 39 + c.
    const size_t end = central + 55;
    EXPECT_EQ(U32(zip, end), 0x06054B50u);
    EXPECT_EQ(U32(zip, end + 4), 0u);
    EXPECT_EQ(U16(zip, end + 8), 1u);
    EXPECT_EQ(U16(zip, end + 10), 1u);
    EXPECT_EQ(U32(zip, end + 12), 55u);
    EXPECT_EQ(U32(zip, end + 16), 39 + c);
    EXPECT_EQ(U16(zip, end + 20), 0u);
    // A date of this century, seconds kept halved.
    EXPECT_GE(U16(zip, 12) >> 9, 2020u - 1980);
    EXPECT_LT(U16(zip, 10) & 31, 30u);

    EXPECT_EQ(Unzip("-tq", "modio/temp/__upload.zip"), 0);
    EXPECT_EQ(UnzipEntry("modio/temp/__upload.zip", "level.dat"), level);
}

TEST_F(ZipWriter, StoredEntriesKeepTheirBytes) {
    const std::string first = "stored bytes \x01\x02";
    const std::string second(300, 'z');
    Value writer = s::zip_create(0);
    Value a = BufferOf(first);
    Value b = BufferOf(second);
    s::zip_add_buffer(writer, "a.bin", a);
    s::zip_add_buffer_ext(writer, "dir/b\xC3\xA9.txt", b, 100, 50);
    Value out = s::zip_get_buffer(writer);
    ASSERT_EQ(out, Value(writer[0]));
    Value length = b::buffer_tell(out);
    b::buffer_save_ext(out, "stored.zip", 0, length);
    const std::string zip = ReadSaved("stored.zip");
    ASSERT_EQ((double)zip.size(), length.Real());
    EXPECT_EQ(U16(zip, 4), 20u);
    EXPECT_EQ(U16(zip, 6), 2048u);
    EXPECT_EQ(U16(zip, 8), 0u);
    EXPECT_EQ(U32(zip, 14), Crc(first));
    EXPECT_EQ(zip.substr(30 + 5, first.size()), first);
    // The second local header follows the first entry's data; its name counts bytes, not letters.
    const size_t second_at = 30 + 5 + first.size();
    EXPECT_EQ(U32(zip, second_at), 0x04034B50u);
    EXPECT_EQ(U16(zip, second_at + 26), 11u);
    EXPECT_EQ(U32(zip, second_at + 14), Crc(second.substr(100, 50)));
    EXPECT_EQ(zip.substr(second_at + 30 + 11, 50), second.substr(100, 50));
    // In the directory, in the order added, each pointing at its own local header.
    const size_t central = second_at + 30 + 11 + 50;
    EXPECT_EQ(U32(zip, central + 42), 0u);
    EXPECT_EQ(U16(zip, central + 46 + 5 + 10), 0u);
    EXPECT_EQ(U32(zip, central + 46 + 5 + 42), second_at);
    EXPECT_EQ(Unzip("-tq", "stored.zip"), 0);
    EXPECT_EQ(UnzipEntry("stored.zip", "a.bin"), first);
    s::zip_destroy(writer);
    b::buffer_delete(a);
    b::buffer_delete(b);
}

TEST_F(ZipWriter, AnEmptyWriterIsTheEndRecordAlone) {
    Value writer = s::zip_create();
    EXPECT_EQ(Value(writer[3]), Value(-1));
    s::zip_save(writer, "empty.zip");
    s::zip_destroy(writer);
    std::string expected;
    Put32(expected, 0x06054B50);
    expected += std::string(18, '\0');
    EXPECT_EQ(ReadSaved("empty.zip"), expected);
}

TEST_F(ZipWriter, TheSettingChoosesTheMethodAndLargerDeflatedDataStaysDeflated) {
    struct Case { Value setting; uint32_t method; };
    const Case cases[] = {{Value(-1), 8}, {Value(0), 0}, {Value(0.000001), 0}, {Value(9), 8}};
    Value random = BufferOf("\x8f\x13\xc2\x77\x01\xee\x5a");
    for (const Case& c : cases) {
        Value writer = s::zip_create(c.setting);
        s::zip_add_buffer(writer, "r", random);
        s::zip_save(writer, "method.zip");
        s::zip_destroy(writer);
        const std::string zip = ReadSaved("method.zip");
        EXPECT_EQ(U16(zip, 8), c.method) << Shown(c.setting);
        EXPECT_EQ(Unzip("-tq", "method.zip"), 0) << Shown(c.setting);
    }
    b::buffer_delete(random);
}

TEST_F(ZipWriter, SavingTwiceWritesTheSameArchive) {
    Value data = BufferOf("twice");
    Value writer = s::zip_create();
    s::zip_add_buffer(writer, "t", data);
    s::zip_save(writer, "one.zip");
    s::zip_save(writer, "two.zip");
    Value out = s::zip_get_buffer(writer);
    EXPECT_EQ(ReadSaved("one.zip"), ReadSaved("two.zip"));
    EXPECT_EQ(b::buffer_tell(out), Value((double)ReadSaved("one.zip").size()));
    s::zip_destroy(writer);
    b::buffer_delete(data);
}

TEST_F(ZipWriter, AddingAfterFinalizingIsReportedAndTheGameGoesOn) {
    Value data = BufferOf("late");
    Value writer = s::zip_create();
    s::zip_add_buffer(writer, "first", data);
    s::zip_finalize(writer);
    game.ExpectError("Zip writer is already finalized.");
    s::zip_add_buffer(writer, "late", data);
    s::zip_save(writer, "final.zip");
    EXPECT_EQ(Unzip("-tq", "final.zip"), 0) << "the late entry is left out of the archive";
    EXPECT_EQ(game.Step(2), 2);
    s::zip_destroy(writer);
    b::buffer_delete(data);
}

TEST_F(ZipWriter, TheChecksumAndAppendingHelpers) {
    struct Case { const char* bytes; uint32_t crc; };
    const Case cases[] = {{"", 0}, {"a", 0xE8B7BE43u}, {"123456789", 0xCBF43926u}};
    for (const Case& c : cases) {
        Value buffer = BufferOf(c.bytes);
        Value crc = s::zip_impl_crc32(buffer, 0, (double)strlen(c.bytes));
        EXPECT_TRUE(is_int64(crc)) << c.bytes;
        EXPECT_EQ(crc.Int64(), (int64_t)c.crc) << c.bytes;
        b::buffer_delete(buffer);
    }
    // Appending past the capacity doubles it.
    Value dest = b::buffer_create(4, k::buffer_grow, 1);
    b::buffer_seek(dest, k::buffer_seek_start, 3);
    Value source = BufferOf("0123456789");
    s::zip_impl_write(dest, source, 2, 6);
    EXPECT_EQ(b::buffer_get_size(dest), Value(16));
    EXPECT_EQ(b::buffer_tell(dest), Value(9));
    EXPECT_EQ(b::buffer_peek(dest, 3, k::buffer_u8), Value('2'));
    EXPECT_EQ(b::buffer_peek(dest, 8, k::buffer_u8), Value('7'));
    b::buffer_delete(dest);
    b::buffer_delete(source);
}

// Mends: what ended the game with an illegal buffer, or wrote an archive whose checksum and sizes
// disagreed with its data, now gives a sound archive.
TEST_F(ZipWriter, EmptyUnreadAndPartlyWrittenSourcesGiveSoundArchives) {
    Value writer = s::zip_create();
    Value empty = b::buffer_create(0, k::buffer_grow, 1);
    s::zip_add_buffer(writer, "empty.txt", empty);
    // A grow buffer written only in part: every one of its bytes goes in, as the checksum says.
    Value partly = b::buffer_create(64, k::buffer_grow, 1);
    b::buffer_write(partly, k::buffer_text, "written");
    s::zip_add_buffer(writer, "partly.bin", partly);
    s::zip_add_file(writer, "missing.dat", "no/such/file.dat");
    s::zip_save(writer, "sound.zip");
    s::zip_destroy(writer);
    EXPECT_EQ(Unzip("-tq", "sound.zip"), 0);
    EXPECT_EQ(UnzipEntry("sound.zip", "empty.txt"), "");
    EXPECT_EQ(UnzipEntry("sound.zip", "partly.bin"), std::string("written").append(57, '\0'));
    EXPECT_EQ(ReadSaved("sound.zip").find("missing.dat"), std::string::npos);
    b::buffer_delete(empty);
    b::buffer_delete(partly);
}

// The writer answers what became of the file: an entry from a file that cannot be read is not
// added, and an archive the save area refuses is said on the console and answered with 0, the old
// archive kept; the same archive saved once the way is clear answers 1.
TEST_F(ZipWriter, AddingAFileAndSavingAnswerWhetherTheyHappened) {
    Save("kept.zip", "an older archive");
    Save("level.dat", LevelBytes());
    Value writer = s::zip_create(-1);
    EXPECT_EQ(s::zip_add_file(writer, "missing.dat", "no/such/file.dat"), Value(0));
    EXPECT_EQ(s::zip_add_file(writer, "level.dat", "level.dat"), Value(1));
    {
        harness::FullDisk full(SavePath("kept.zip"));
        ASSERT_TRUE(full.Reason());
        Value answer;
        std::string console = harness::CaptureConsole([&] { answer = s::zip_save(writer, "kept.zip"); });
        EXPECT_EQ(answer, Value(0));
        EXPECT_EQ(harness::CountOf(console, "ERROR!!! :: Failed to write file: " + SavePath("kept.zip") + ": " +
                                                full.Reason()),
                  1)
            << console;
        EXPECT_EQ(ReadSaved("kept.zip"), "an older archive");
    }
    EXPECT_EQ(s::zip_save(writer, "kept.zip"), Value(1));
    s::zip_destroy(writer);
    EXPECT_EQ(Unzip("-tq", "kept.zip"), 0);
    EXPECT_EQ(UnzipEntry("kept.zip", "level.dat"), LevelBytes());
}

}  // namespace
