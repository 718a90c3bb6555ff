// The ini_ builtins: one current document, read and written through the save area.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_test_support.h"

namespace {

using IniBuiltins = FileTest;

// Works through the ini_ builtins, which share one current document: ini_open or
// ini_open_from_string sets it, reads and writes act on it in memory, and ini_close gives back its
// text and ends it. Changes reach the disk on close, on opening another document, or on a flush
// command, and always land in the save area. The tests therefore check three things: the returned
// value, the caught reports and the files on disk. A call made without a document reports and
// falls back to a default.
TEST_F(IniBuiltins, WithoutADocumentReportsAndGivesDefaults) {
    struct Case { const char* builtin; std::vector<V> args; const char* message; std::string result; };
    // An empty message means that no report is expected, as for ini_close with nothing open. An
    // empty result stands for an undefined value. The reads give back the default passed in, so
    // Real(4) becomes "4".
    const std::vector<Case> cases = {
        {"ini_read_string", {Str("s"), Str("k"), Str("def")}, "Trying to read from undefined INI file", "def"},
        {"ini_read_real", {Str("s"), Str("k"), Real(4)}, "Trying to read from undefined INI file", "4"},
        {"ini_key_exists", {Str("s"), Str("k")}, "Trying to read from undefined INI file", "0"},
        {"ini_section_exists", {Str("s")}, "Trying to read from undefined INI file", "0"},
        {"ini_write_string", {Str("s"), Str("k"), Str("v")}, "Trying to write to undefined INI file", ""},
        {"ini_write_real", {Str("s"), Str("k"), Real(1)}, "Trying to write to undefined INI file", ""},
        {"ini_key_delete", {Str("s"), Str("k")}, "Trying to change undefined INI file", ""},
        {"ini_section_delete", {Str("s")}, "Trying to change undefined INI file", ""},
        {"ini_close", {}, "", ""},
    };
    for (const Case& c : cases) {
        // The list of reports is shared by all calls, so one left from the row before would be
        // taken for this row's.
        reports_.clear();
        Held r;
        Call(r, c.builtin, c.args);
        EXPECT_EQ(reports_.empty() ? std::string() : reports_[0], c.message) << c.builtin;
        // The results are of different kinds, so they are compared as text. The conversion
        // allocates a new text, which this loop must free.
        char* text = r.v.Kind() == VALUE_UNDEFINED ? nullptr : RValue_ToNewText(&r.v);
        EXPECT_EQ(text ? std::string(text) : std::string(), c.result) << c.builtin;
        Code_FreeMemory(text);
    }
}

TEST_F(IniBuiltins, ReadsWritesAndDefaults) {
    Do("ini_open_from_string", {Str("[snd]\nvolume = 0.75 ; master\nname=Ann\n")});
    // The value ends before the " ; master" comment, and the spaces around it are dropped.
    EXPECT_EQ(Num("ini_read_real", {Str("snd"), Str("volume"), Real(1)}), 0.75);
    EXPECT_EQ(Num("ini_read_real", {Str("snd"), Str("name"), Real(1)}), 0);     // no leading number
    EXPECT_EQ(Num("ini_read_real", {Str("snd"), Str("missing"), Real(1)}), 1);
    EXPECT_EQ(Text("ini_read_string", {Str("snd"), Str("name"), Str("")}), "Ann");
    // A real default for a string read becomes text with two decimals, or none when it is whole. A
    // value stored by ini_write_real has six, so 1.5 is "1.50" here but "1.500000" below.
    EXPECT_EQ(Text("ini_read_string", {Str("snd"), Str("missing"), Real(1.5)}), "1.50");
    EXPECT_EQ(Text("ini_read_string", {Str("snd"), Str("missing"), Real(5)}), "5");
    // Section names are case-sensitive, so SND is a missing section.
    EXPECT_EQ(Text("ini_read_string", {Str("SND"), Str("name"), Str("none")}), "none");
    Do("ini_write_real", {Str("snd"), Str("volume"), Real(1.5)});
    EXPECT_EQ(Text("ini_read_string", {Str("snd"), Str("volume"), Str("")}), "1.500000");
    EXPECT_EQ(Num("ini_key_exists", {Str("snd"), Str("name")}), 1);
    EXPECT_EQ(Num("ini_section_exists", {Str("snd")}), 1);
    Do("ini_key_delete", {Str("snd"), Str("name")});
    EXPECT_EQ(Num("ini_key_exists", {Str("snd"), Str("name")}), 0);
    // A document from a text has no file: closing gives the text and writes nothing.
    EXPECT_EQ(Text("ini_close"), "[snd]\r\nvolume=\"1.500000\"\r\n");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(IniBuiltins, FilesAreReadFromTheGameAndWrittenToTheSaveArea) {
    WriteDisk(game_ + "/config/settings.ini", "[video]\nfull=1\n");
    Do("ini_open", {Str("config/settings.ini")});
    EXPECT_EQ(Num("ini_read_real", {Str("video"), Str("full"), Real(0)}), 1);
    // Unchanged: nothing is written on close, but the text is given.
    EXPECT_EQ(Text("ini_close"), "[video]\r\nfull=\"1\"\r\n");
    EXPECT_FALSE(Exists(save_ + "/config"));

    Do("ini_open", {Str("config/settings.ini")});
    Do("ini_write_string", {Str("video"), Str("full"), Str("0")});
    // Opening another document writes the changed one back first.
    Do("ini_open", {Str("deep/er/other.ini")});
    // Checked while other.ini is open and before any ini_close, so the write can only come from
    // the second ini_open.
    EXPECT_EQ(ReadDisk(save_ + "/config/settings.ini"), "[video]\r\nfull=\"0\"\r\n");
    EXPECT_EQ(ReadDisk(game_ + "/config/settings.ini"), "[video]\nfull=1\n");
    // No other.ini exists in either place; opening it gave an empty document that can be filled
    // and saved.
    Do("ini_write_real", {Str("s"), Str("k"), Real(2)});
    Do("ini_close");
    // The folders above the name are made in the save area, never beside the game.
    EXPECT_EQ(ReadDisk(save_ + "/deep/er/other.ini"), "[s]\r\nk=\"2.000000\"\r\n");
    EXPECT_FALSE(Exists(game_ + "/deep"));
    // The text goes to a .tmp file on its way to the real name, and a finished write leaves none
    // behind.
    EXPECT_FALSE(Exists(save_ + "/deep/er/other.ini.tmp"));

    // The save area's copy is read before the game's.
    Do("ini_open", {Str("config/settings.ini")});
    // The three possible values tell the sources apart: 0 is the save area's copy, 1 would be the
    // game's, and 5 the default for a file not found.
    EXPECT_EQ(Num("ini_read_real", {Str("video"), Str("full"), Real(5)}), 0);
    Do("ini_close");
    Do("ini_open", {Str("")});   // an empty name opens nothing
    EXPECT_EQ(Text("ini_close"), "<kind 5>");
}

// A folder in the way of the temporary file: the close says so once, naming the file and the
// system's reason, and the old file stays as it was.
TEST_F(IniBuiltins, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    WriteDisk(save_ + "/keep.ini", "[a]\r\nb=\"old\"\r\n");
    // Opening a folder for writing fails even for root, which a read-only mode would not ensure.
    // The folder takes the name the temporary file needs, so the write stops before keep.ini is
    // touched.
    ASSERT_EQ(mkdir((save_ + "/keep.ini.tmp").c_str(), 0700), 0);
    Do("ini_open", {Str("keep.ini")});
    // Without a change the close would write nothing and so could not fail.
    Do("ini_write_string", {Str("a"), Str("b"), Str("new")});
    ::testing::internal::CaptureStdout();
    Do("ini_close");
    std::string console = ::testing::internal::GetCapturedStdout();
    // The whole console output is compared, so a second report of the same failure would show up
    // here.
    EXPECT_EQ(console, "ERROR!!! :: Failed to write file: " + save_ + "/keep.ini: Is a directory\n");
    EXPECT_EQ(ReadDisk(save_ + "/keep.ini"), "[a]\r\nb=\"old\"\r\n");
    rmdir((save_ + "/keep.ini.tmp").c_str());
}

TEST_F(IniBuiltins, FlushCommandWritesAtOnce) {
    Do("ini_open", {Str("flush.ini")});
    Do("ini_write_string", {Str("a"), Str("b"), Str("c")});
    // A write changes only the document in memory; up to here the file does not exist.
    EXPECT_FALSE(Exists(save_ + "/flush.ini"));
    // This section and key act as a command instead of a value: the document is written at once
    // and stays open.
    Do("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(ReadDisk(save_ + "/flush.ini"), "[a]\r\nb=\"c\"\r\n");
    EXPECT_EQ(Num("ini_section_exists", {Str("SYSTEM_COMMAND")}), 0);
}

TEST_F(IniBuiltins, PlayerNamesSurviveAWriteAndRead) {
    // Each name holds characters with a meaning in the grammar: both kinds of quotes, the ";" of a
    // comment, or outer spaces that an unquoted value would lose.
    const char* names[] = {"Bob \"The Hammer\"", "O'Neil", "\"quoted\" O'Neil", "; not a comment", "  spaced  "};
    for (const char* name : names) {
        Do("ini_open", {Str("player.ini")});
        Do("ini_write_string", {Str("player"), Str("name"), Str(name)});
        Do("ini_close");
        // Opening the file again makes the read come from the disk and not from the document just
        // written.
        Do("ini_open", {Str("player.ini")});
        // The default "?" is none of the names, so a lost key cannot pass for a value.
        EXPECT_EQ(Text("ini_read_string", {Str("player"), Str("name"), Str("?")}), name) << ReadDisk(save_ + "/player.ini");
        Do("ini_close");
    }
}

}  // namespace
