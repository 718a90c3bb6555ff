// INI documents and their files: opening plain and secure files, writing back only what was
// edited, binding to another file or to none.
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "data/save_area.h"
#include "harness/save_area_files.h"
#include "ini_zip_test_support.h"

using namespace tsl;

namespace {

class IniFile : public GameTest, protected SaveAreaFiles {};

TEST_F(IniFile, AMissingFileIsCreatedByTheFirstEditedClose) {
    Value doc = s::file_ini_open("settings/new.ini");
    EXPECT_EQ(Value(doc[1]), Value(1));
    EXPECT_EQ(Value(doc[2]), Value("settings/new.ini"));
    EXPECT_EQ(Value(doc[0]), Value(0));
    s::file_ini_write_string(doc, "audio", "volume", "7");
    EXPECT_EQ(s::file_ini_close(doc), Value(0));
    EXPECT_EQ(Read("settings/new.ini"), "[audio]\r\nvolume=7");
}

TEST_F(IniFile, AFileOnlyReadIsNeverRewritten) {
    const std::string text = "; language\n[menu]\nplay = Play\n";
    Write("lang.ini", text);
    // Made older than any write now could be, so a rewrite would show in the time stamp.
    const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("lang.ini").c_str(), old, 0), 0);
    time_t before = Modified("lang.ini");
    Value doc = s::file_ini_open("lang.ini");
    EXPECT_EQ(s::file_ini_read_string(doc, "menu", "play", "?"), Value("Play"));
    s::file_ini_flush(doc);
    s::file_ini_close(doc);
    EXPECT_EQ(Modified("lang.ini"), before);
    EXPECT_EQ(Read("lang.ini"), text);
}

TEST_F(IniFile, AnEditedFileKeepsEverythingElseAndFlushesOnce) {
    Write("cfg.ini", "# top\n[a]\nx = 1   ; one\n\n[b]\ny=2\n");
    Value doc = s::file_ini_open("cfg.ini");
    s::file_ini_write_int(doc, "a", "x", 5);
    s::file_ini_flush(doc);
    // Written as text, each line feed goes out as CR LF.
    EXPECT_EQ(Read("cfg.ini"), "# top\r\n[a]\r\nx = 5   ; one\r\n\r\n[b]\r\ny=2\r\n");
    EXPECT_EQ(Value(doc[0]), Value(0));
    // Nothing changed since: the second flush writes nothing, so a file changed meanwhile stays.
    Write("cfg.ini", "replaced");
    s::file_ini_flush(doc);
    EXPECT_EQ(Read("cfg.ini"), "replaced");
    s::file_ini_close(doc);
}

TEST_F(IniFile, AnEmptyFileParsesAsEmptyTextAndAZeroByteEndsTheText) {
    Write("empty.ini", "");
    Value doc = s::file_ini_open("empty.ini");
    EXPECT_EQ(Value(doc[6]), Value("="));
    EXPECT_EQ(Dump(doc), "[|\\r\\n]");
    s::file_ini_close(doc);
    Write("zero.ini", std::string("k=1\n\0j=2\n", 9));
    doc = s::file_ini_open("zero.ini");
    EXPECT_EQ(Dump(doc), "[|\\r\\n]P(k|=|1)S(\\n)");
    s::file_ini_close(doc);
}

TEST_F(IniFile, BindingPointsTheDocumentElsewhereAndMarksItChanged) {
    Write("from.ini", "k=1\r\n");
    Value doc = s::file_ini_open("from.ini");
    s::file_ini_bind(doc, "to.ini");
    EXPECT_EQ(Value(doc[0]), Value(1));
    s::file_ini_flush(doc);
    EXPECT_EQ(Read("to.ini"), "k=1\r\n");
    // Unbound, a flush only clears the flag.
    s::file_ini_bind(doc);
    EXPECT_EQ(Value(doc[1]), Value(0));
    EXPECT_TRUE(is_undefined(doc[2]));
    s::file_ini_write_raw(doc, "", "k", "2");
    s::file_ini_flush(doc);
    EXPECT_EQ(Value(doc[0]), Value(0));
    EXPECT_EQ(Read("to.ini"), "k=1\r\n");
    s::file_ini_close(doc);
    // A document never bound writes nothing.
    doc = s::file_ini_create();
    s::file_ini_write_raw(doc, "", "k", "3");
    s::file_ini_close(doc);
    EXPECT_EQ(Read("to.ini"), "k=1\r\n");
}

TEST_F(IniFile, SecureFilesHoldTheTextUnderTheEmptyKey) {
    // A plain INI text is no secure map file: the document starts empty, and is written secure.
    Write("secure.ini", "k=plain\n");
    Value doc = s::file_ini_open("secure.ini", true);
    EXPECT_EQ(Value(doc[1]), Value(2));
    EXPECT_TRUE(is_undefined(s::file_ini_read_raw(doc, "", "k")));
    s::file_ini_write_string(doc, "s", "k", "secret");
    s::file_ini_close(doc);
    Value map = b::ds_map_secure_load("secure.ini");
    ASSERT_NE(map, Value(-1));
    EXPECT_EQ(b::ds_map_find_value(map, ""), Value("[s]\r\nk=secret"));
    b::ds_map_destroy(map);
    doc = s::file_ini_open("secure.ini", true);
    EXPECT_EQ(s::file_ini_read_string(doc, "s", "k", ""), Value("secret"));
    s::file_ini_close(doc);
    // A missing secure file gives a new empty document; closed unedited, it writes nothing.
    doc = s::file_ini_open("missing.ini", true);
    EXPECT_EQ(Dump(doc), "[|\\r\\n]");
    s::file_ini_close(doc);
    EXPECT_FALSE(Exists("missing.ini"));
}

}  // namespace
