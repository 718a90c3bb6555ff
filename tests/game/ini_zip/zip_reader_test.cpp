// The ZIP reader: archives from the writer listed and extracted, the headers it walks, and hostile
// archives it refuses without writing anything.
#include <dirent.h>

#include <cstring>
#include <set>

#include "zip_test_support.h"

using namespace tsl;

namespace {

using ZipReader = GameTest;

// Every file under a folder of the save area, by its path there.
void Walk(const std::string& path, const std::string& under, std::set<std::string>* out) {
    DIR* dir = opendir(path.c_str());
    // Walk calls itself on each name without looking at its type. A plain file cannot be opened as
    // a folder, so this return is what ends the recursion there.
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // Following these two would walk the same folder again and climb out of the save area.
        if (name == "." || name == "..") continue;
        // Folders are put in the set as well as files, so a comparison also notices an empty
        // folder left behind.
        out->insert(under + name);
        Walk(path + "/" + name, under + name + "/", out);
    }
    closedir(dir);
}
std::set<std::string> SaveAreaFiles() {
    std::set<std::string> files;
    // The set is a snapshot of names, not of contents: tests compare one taken before a call with
    // one taken after it.
    Walk(LoadSave_SaveRoot(), "", &files);
    return files;
}

std::string EntryName(const Value& reader, int i) {
    // Slot 1 of the reader is the list of entries in archive order, and slot 3 of an entry is its
    // name.
    Value entry = b::ds_list_find_value(Value(reader)[1], i);
    return Value(entry[3]).Text();
}

TEST_F(ZipReader, AnArchiveFromTheWriterListsAndExtractsEqual) {
    // A short text, a long run that deflate shrinks well, and bytes with a zero in front. The last
    // needs its length of 3 given, since a plain C string would end at the first zero.
    const std::string contents[] = {"first entry", std::string(5000, 'x') + "tail", std::string("\0\1\2", 3)};
    const char* names[] = {"one.txt", "sub/two.txt", "three.bin"};
    Value writer = s::zip_create();
    for (int i = 0; i < 3; ++i) {
        Value buffer = BufferOf(contents[i]);
        s::zip_add_buffer(writer, names[i], buffer);
        // The source buffer is gone before zip_save runs, so the writer must have taken what it
        // needs from it by the time zip_add_buffer returns.
        b::buffer_delete(buffer);
    }
    s::zip_save(writer, "three.zip");
    s::zip_destroy(writer);

    Value reader = s::zip_reader_create("three.zip");
    EXPECT_NE(game.Global(g::g_zip_reader_string_buf), Value(-1));
    ASSERT_EQ(b::ds_list_size(reader[1]), Value(3));
    for (int i = 0; i < 3; ++i) {
        Value entry = b::ds_list_find_value(reader[1], i);
        EXPECT_EQ(EntryName(reader, i), names[i]);
        // Method 8 is deflate, which the writer uses even for the three-byte entry.
        EXPECT_EQ(Value(entry[1]), Value(8));
        EXPECT_EQ(Value(entry[4]), Value(1));
        // Slots 6 and 7 hold the length and CRC-32 of the contents before compression, so they are
        // compared with the original bytes.
        EXPECT_EQ(Value(entry[6]), Value((double)contents[i].size()));
        EXPECT_EQ(Value(entry[7]), Value((double)Crc(contents[i])));
        // The map leads to the very same entry as the list, not to an equal copy.
        EXPECT_TRUE(Same(b::ds_map_find_value(reader[2], names[i]), entry));
        // The test creates neither "one" nor "one/sub", so the extraction has to make the folders
        // on the way to the target.
        EXPECT_EQ(s::zip_reader_extract(reader, names[i], (std::string("one/") + names[i]).c_str()), Value(1));
        EXPECT_EQ(ReadSaved(std::string("one/") + names[i]), contents[i]);
    }
    EXPECT_EQ(s::zip_reader_extract_all(reader, "all"), Value(1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadSaved(std::string("all/") + names[i]), contents[i]);
    EXPECT_EQ(s::zip_reader_extract(reader, "absent", "absent.txt"), Value(0));
    EXPECT_FALSE(SavedExists("absent.txt"));
    s::zip_reader_destroy(reader);
}

TEST_F(ZipReader, HeadersAsOtherWritersMakeThem) {
    std::string zip;
    // A stored entry with an extra field, one needing version 10, and a name past 1024 bytes.
    RawEntry extra{"extra.txt", "after the extra field"};
    // Nine bytes: a two-byte id, the length 5, and five bytes of data. The reader has to step over
    // them, or the extracted text would begin with them. The length is passed because the field
    // contains zeros.
    extra.extra = std::string("\x55\x54\x05\x00\x01\x00\x00\x00\x00", 9);
    zip += LocalEntry(extra);
    RawEntry old{"old.txt", "version ten"};
    old.version = 10;
    zip += LocalEntry(old);
    const std::string longName = std::string(1500, 'n') + ".txt";
    zip += LocalEntry(RawEntry{longName, "long"});
    // Two entries of one name: the map keeps the second.
    RawEntry twice{"twice.txt", Deflate("first"), 8};
    // The data is already deflated, so the original length must be given: left at -1, the header
    // would claim the compressed length instead.
    twice.size = 5;
    zip += LocalEntry(twice);
    twice.data = Deflate("second");
    twice.size = 6;
    zip += LocalEntry(twice);
    // A signature other than that of a local header ends the walk, so the five entries before it
    // are the whole list.
    zip += "PK\x01\x02";   // where the central directory would begin
    Save("others.zip", zip);

    // The entry that asks for version 10 brings this message, but it does not stop the walk:
    // old.txt is listed and extracted below like the others. The other entries carry version 20,
    // which is 14 in hexadecimal.
    game.ExpectError("Version 14 only");
    Value reader = s::zip_reader_create("others.zip");
    ASSERT_EQ(b::ds_list_size(reader[1]), Value(5));
    EXPECT_EQ(EntryName(reader, 2), longName);
    EXPECT_EQ(s::zip_reader_extract(reader, "extra.txt", "x/extra.txt"), Value(1));
    EXPECT_EQ(ReadSaved("x/extra.txt"), "after the extra field");
    EXPECT_EQ(s::zip_reader_extract(reader, "old.txt", "x/old.txt"), Value(1));
    EXPECT_EQ(ReadSaved("x/old.txt"), "version ten");
    EXPECT_EQ(s::zip_reader_extract(reader, "twice.txt", "x/twice.txt"), Value(1));
    EXPECT_EQ(ReadSaved("x/twice.txt"), "second");
    s::zip_reader_destroy(reader);
}

TEST_F(ZipReader, ArchivesWithNothingToList) {
    struct Case { const char* name; std::string bytes; };
    std::string endOnly;
    Put32(endOnly, 0x06054B50);
    // With the four signature bytes this makes 22, the length of an end record without a comment,
    // and that is all an empty archive holds.
    endOnly += std::string(18, '\0');
    const Case cases[] = {
        {"end only", endOnly},
        {"not an archive", "this is plain text"},
        {"too short", "PK\x03"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        Save("nothing.zip", c.bytes);
        // Taken after Save, so the archive itself is in both snapshots and just the reader's own
        // writes could make them differ.
        const std::set<std::string> before = SaveAreaFiles();
        Value reader = s::zip_reader_create("nothing.zip");
        EXPECT_EQ(b::ds_list_size(reader[1]), Value(0)) << c.name;
        // With no entries nothing can be refused, so extracting all of them counts as a success
        // and does not even create the folder "out".
        EXPECT_EQ(s::zip_reader_extract_all(reader, "out"), Value(1)) << c.name;
        EXPECT_EQ(SaveAreaFiles(), before) << c.name;
        s::zip_reader_destroy(reader);
    }
    // A file that is not there reads as an archive with no entries.
    Value reader = s::zip_reader_create("no/such.zip");
    EXPECT_EQ(b::ds_list_size(reader[1]), Value(0));
    EXPECT_EQ(s::zip_reader_extract(reader, "a", "a"), Value(0));
    s::zip_reader_destroy(reader);
}

TEST_F(ZipReader, ArchiveEndingRightAfterItsDataListsItsEntries) {
    // The last byte of the data is the last byte of the file. No further signature tells the
    // reader to stop, so it has to end at the file's length.
    Save("cut.zip", LocalEntry(RawEntry{"only.txt", "no directory follows"}));
    Value reader = s::zip_reader_create("cut.zip");
    EXPECT_EQ(b::ds_list_size(reader[1]), Value(1));
    EXPECT_EQ(s::zip_reader_extract_all(reader, "cut"), Value(1));
    EXPECT_EQ(ReadSaved("cut/only.txt"), "no directory follows");
    s::zip_reader_destroy(reader);
}

// Mends: entries that would leave the folder, claim data the archive does not hold, do not inflate
// or inflate past their size, or are links, are refused and nothing of them is written.
TEST_F(ZipReader, HostileArchivesAreRefusedAndWriteNothing) {
    struct Case { const char* what; std::string bytes; const char* name; };
    RawEntry climb{"../escape.txt", "out"};
    RawEntry deepClimb{"in/../../escape.txt", "out"};
    RawEntry backslash{"in\\..\\..\\escape.txt", "out"};
    RawEntry absolute{"/tmp/escape.txt", "out"};
    RawEntry drive{"C:escape.txt", "out"};
    RawEntry pastEnd{"big.txt", "short"};
    // The entry is stored, not deflated, and holds five bytes while its header claims a thousand.
    pastEnd.size = 1000;
    RawEntry negative{"neg.txt", "short"};
    // As a signed 32-bit number this is -16. The field is 64 bits wide and sees a large positive
    // value, so LocalEntry writes it as given instead of putting in the data's length.
    negative.size = 0xFFFFFFF0u;
    // The first byte has its low three bits set, which means a last block of the reserved type 3,
    // so inflating fails at once.
    RawEntry badDeflate{"bad.txt", "\xFF\xFF\xFF\xFF garbage", 8};
    badDeflate.size = 20;
    RawEntry bomb{"bomb.txt", Deflate(std::string(100000, 'b')), 8};
    // The stream inflates to 100000 bytes, a hundred times what the header allows it.
    bomb.size = 1000;
    RawEntry link{"link", "/etc/passwd"};
    // The file mode that marks a link (0120000) is found just in the central directory, so this
    // case needs that entry as well as the local one. The entry's data is the link's target.
    const std::string linkArchive = LocalEntry(link) + CentralEntry("link", 0120777, 0);
    const Case cases[] = {
        {"a name with ..", LocalEntry(climb), "../escape.txt"},
        {"a .. deeper in", LocalEntry(deepClimb), "in/../../escape.txt"},
        {"backslashes", LocalEntry(backslash), "in\\..\\..\\escape.txt"},
        {"an absolute name", LocalEntry(absolute), "/tmp/escape.txt"},
        {"a drive", LocalEntry(drive), "C:escape.txt"},
        {"data past the end", LocalEntry(pastEnd), "big.txt"},
        {"a negative size", LocalEntry(negative), "neg.txt"},
        {"a stream that does not inflate", LocalEntry(badDeflate), "bad.txt"},
        {"more than its size", LocalEntry(bomb), "bomb.txt"},
        {"a symbolic link", linkArchive, "link"},
    };
    for (const Case& c : cases) {
        Save("hostile.zip", c.bytes);
        const std::set<std::string> before = SaveAreaFiles();
        Value reader = s::zip_reader_create("hostile.zip");
        EXPECT_EQ(s::zip_reader_extract_all(reader, "dest"), Value(0)) << c.what;
        // The target name here is harmless, so the refusal has to come from the entry itself and
        // not from the path it would be written to.
        EXPECT_EQ(s::zip_reader_extract(reader, c.name, "named.txt"), Value(0)) << c.what;
        // Folders count too, so a refused entry may not leave an empty "dest" behind.
        EXPECT_EQ(SaveAreaFiles(), before) << c.what;
        s::zip_reader_destroy(reader);
    }
    // A refused entry leaves the others of its archive readable.
    RawEntry good{"good.txt", "fine"};
    Save("mixed.zip", LocalEntry(climb) + LocalEntry(good));
    Value reader = s::zip_reader_create("mixed.zip");
    // One refused entry makes the whole result 0, yet the walk goes on: the refused one comes
    // first and good.txt behind it is still written.
    EXPECT_EQ(s::zip_reader_extract_all(reader, "mixed"), Value(0));
    EXPECT_EQ(ReadSaved("mixed/good.txt"), "fine");
    // From the folder "mixed" the name ../escape.txt would end up exactly here, in the root of the
    // save area.
    EXPECT_FALSE(SavedExists("escape.txt"));
    s::zip_reader_destroy(reader);
}

TEST_F(ZipReader, TheTextConversion) {
    struct Case { Value value; const char* text; };
    // Undefined gives "null", where the INI string write gives "undefined", and 1.5 stays "1.5"
    // instead of the runtime's two decimals. A third gets the same sixteen digits as in the INI
    // real write.
    const Case cases[] = {{Value(), "null"}, {Value("as is"), "as is"}, {Value(1.5), "1.5"}, {Value(3), "3"},
                          {Value(1.0 / 3), "0.3333333333333333"}, {Value(true), "1"}};
    for (const Case& c : cases) EXPECT_EQ(s::zip_reader_std_Std_string(c.value), Value(c.text)) << c.text;
    Value entry = s::zip_reader_file_create();
    // A new entry already has all nine slots, 0 to 8, so the slots read in the tests above exist
    // from the start.
    EXPECT_EQ(entry.Length(), 9);
    EXPECT_EQ(Value(entry[8]), Value(0));
}

}  // namespace
