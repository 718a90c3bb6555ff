// Text, binary and single-file builtins as game code calls them.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_test_support.h"

namespace {

using FileBuiltins = FileTest;

// Goes through one text handle for writing and a second for reading, with the exact bytes on disk
// checked between them. A fault in the writer therefore shows at the disk check, before the reader
// could hide it by making the matching mistake.
TEST_F(FileBuiltins, TextFileWrittenAndReadBack) {
    double w = Num("file_text_open_write", {Str("notes/log.txt")});
    ASSERT_GE(w, 1);
    Do("file_text_write_string", {Real(w), Str("a\nb")});
    Do("file_text_writeln", {Real(w)});
    Do("file_text_write_real", {Real(w), Real(1.5)});
    Do("file_text_write_real", {Real(w), Real(-2)});
    Do("file_text_close", {Real(w)});
    // The line feed inside "a\nb" reaches the disk as "\r\n", the same ending file_text_writeln
    // adds. Each real is followed by one blank, so 1.5 and -2 come out as "1.5 -2 ", and whole
    // numbers carry no decimals.
    EXPECT_EQ(ReadDisk(save_ + "/notes/log.txt"), "a\r\nb\r\n1.5 -2 ");
    EXPECT_FALSE(Exists(game_ + "/notes"));

    double r = Num("file_text_open_read", {Str("notes/log.txt")});
    ASSERT_GE(r, 1);
    EXPECT_EQ(Text("file_text_read_string", {Real(r)}), "a");
    // file_text_read_string stops in front of the line end and leaves it unread, so the handle now
    // stands at the end of a line. The next file_text_readln returns only what remains of that
    // line, the bare "\r\n".
    EXPECT_EQ(Num("file_text_eoln", {Real(r)}), 1);
    EXPECT_EQ(Text("file_text_readln", {Real(r)}), "\r\n");
    EXPECT_EQ(Text("file_text_readln", {Real(r)}), "b\r\n");
    EXPECT_EQ(Num("file_text_read_real", {Real(r)}), 1.5);
    EXPECT_EQ(Num("file_text_read_real", {Real(r)}), -2);
    EXPECT_EQ(Num("file_text_eof", {Real(r)}), 0);   // the blank after -2 is still there
    EXPECT_EQ(Text("file_text_read_string", {Real(r)}), " ");
    EXPECT_EQ(Num("file_text_eof", {Real(r)}), 1);
    // Reading a line at the end of the file gives an empty string and no report; the check of
    // reports_ below covers this call too.
    EXPECT_EQ(Text("file_text_readln", {Real(r)}), "");
    Do("file_text_close", {Real(r)});
    EXPECT_TRUE(reports_.empty());
}

// A folder in the way of the temporary file: the old file stays as it was, and the close says so
// once on the console instead of passing the loss over.
TEST_F(FileBuiltins, FailedWriteAtCloseKeepsTheOldFileAndSaysSo) {
    WriteDisk(save_ + "/notes/keep.txt", "old");
    // A folder under this name makes opening it for writing fail with "Is a directory" whatever
    // rights the user has. Taking away write permission would not stop a test run as root.
    ASSERT_EQ(mkdir((save_ + "/notes/keep.txt.tmp").c_str(), 0700), 0);
    // The open and the write go through even though the temporary name is blocked; the failure
    // comes out only at the close, which is why the console is captured just around that call.
    double w = Num("file_text_open_write", {Str("notes/keep.txt")});
    ASSERT_GE(w, 1);
    Do("file_text_write_string", {Real(w), Str("new")});
    ::testing::internal::CaptureStdout();
    Do("file_text_close", {Real(w)});
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadDisk(save_ + "/notes/keep.txt"), "old");
    EXPECT_NE(console.find("ERROR!!! :: Failed to write file: "), std::string::npos) << console;
    EXPECT_NE(console.find("notes/keep.txt: Is a directory"), std::string::npos) << "the file and why: " << console;
    // The second search starts one character past the first hit. With no hit at all, npos + 1
    // wraps to 0 and this check would still pass, so the earlier searches are the ones that
    // require the message to be there.
    EXPECT_EQ(console.find("Failed", console.find("Failed") + 1), std::string::npos) << "once: " << console;
    rmdir((save_ + "/notes/keep.txt.tmp").c_str());

    // A file opened for reading writes nothing and says nothing when closed.
    double r = Num("file_text_open_read", {Str("notes/keep.txt")});
    ::testing::internal::CaptureStdout();
    Do("file_text_close", {Real(r)});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(FileBuiltins, GameFilesAreReadInPlaceAndCopiedBeforeAppending) {
    WriteDisk(game_ + "/intro.txt", "line1");
    double r = Num("file_text_open_read", {Str("intro.txt")});
    ASSERT_GE(r, 1);
    EXPECT_EQ(Text("file_text_read_string", {Real(r)}), "line1");
    Do("file_text_close", {Real(r)});

    // Appending needs a writable copy with the old content in it, so the game's file is first
    // brought into the save area. The "+more" then lands behind "line1" in that copy, and the
    // game's own file keeps its bytes.
    double a = Num("file_text_open_append", {Str("intro.txt")});
    ASSERT_GE(a, 1);
    // Copied at the open, before anything is written or closed.
    EXPECT_EQ(ReadDisk(save_ + "/intro.txt"), "line1");
    Do("file_text_write_string", {Real(a), Str("+more")});
    Do("file_text_close", {Real(a)});
    EXPECT_EQ(ReadDisk(save_ + "/intro.txt"), "line1+more");
    EXPECT_EQ(ReadDisk(game_ + "/intro.txt"), "line1");

    EXPECT_EQ(Num("file_text_open_read", {Str("missing.txt")}), -1);
}

TEST_F(FileBuiltins, TextFromStringAndItsWrongKind) {
    double h = Num("file_text_open_from_string", {Str("7 8\nx")});
    ASSERT_GE(h, 1);
    EXPECT_EQ(Num("file_text_read_real", {Real(h)}), 7);
    EXPECT_EQ(Num("file_text_read_real", {Real(h)}), 8);
    // Reading 8 skips the blank before it and stops at the line feed, which is all that is left of
    // the line. Text taken from a string keeps its bare "\n"; nothing turns it into "\r\n" on
    // reading.
    EXPECT_EQ(Text("file_text_readln", {Real(h)}), "\n");
    EXPECT_EQ(Text("file_text_read_string", {Real(h)}), "x");
    EXPECT_EQ(Num("file_text_eof", {Real(h)}), 1);
    // Not a file that can be written, and closing it writes nothing.
    Do("file_text_write_string", {Real(h), Str("y")});
    EXPECT_EQ(reports_, std::vector<std::string>{"File not opened for writing."});
    Do("file_text_close", {Real(h)});
    // A number in place of the text gives -1, not a handle on the text "5".
    EXPECT_EQ(Num("file_text_open_from_string", {Real(5)}), -1);
}

TEST_F(FileBuiltins, ThirtyOneHandlesOfEachKindAtMost) {
    // Handles count up from 1. Strings opened as text take places in the same table as text files,
    // so 31 of them leave none for file_text_open_write.
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(Num("file_text_open_from_string", {Str("x")}), i);
    EXPECT_EQ(Num("file_text_open_write", {Str("one_more.txt")}), -1);
    EXPECT_EQ(reports_, std::vector<std::string>{"Cannot open another file (maximum exceeded)."});
    reports_.clear();
    // Binary handles have a table of their own: they start at 1 again although all 31 text handles
    // are still open.
    for (int i = 1; i <= 31; ++i) ASSERT_EQ(Num("file_bin_open", {Str("b.bin"), Real(1)}), i);
    EXPECT_EQ(Num("file_bin_open", {Str("b.bin"), Real(1)}), -1);
    EXPECT_EQ(reports_, std::vector<std::string>{"Cannot open another file (maximum exceeded)."});
    // A closed handle is given again.
    Do("file_bin_close", {Real(7)});
    // Handle 7 is the only free place, so it has to be the one returned. Mode 0 needs an existing
    // file, so b.bin must be on disk by now even though no byte was ever written to it.
    EXPECT_EQ(Num("file_bin_open", {Str("b.bin"), Real(0)}), 7);
}

TEST_F(FileBuiltins, BadHandlesReport) {
    // These two opens take text handles 1 and 2 and stay open throughout, which leaves 20 free. No
    // binary handle and no single file is opened here, and the cases for those builtins depend on
    // that.
    double reading = Num("file_text_open_from_string", {Str("x")});
    double writing = Num("file_text_open_write", {Str("w.txt")});
    struct Case { const char* builtin; std::vector<V> args; const char* message; };
    const std::vector<Case> cases = {
        {"file_text_read_string", {Real(writing)}, "File is not opened for reading."},
        {"file_text_readln", {Real(0)}, "File is not opened for reading."},
        {"file_text_eof", {Real(99)}, "File is not opened for reading."},
        {"file_text_write_string", {Real(reading), Str("x")}, "File not opened for writing."},
        {"file_text_writeln", {Real(-1)}, "File not opened for writing."},
        {"file_text_close", {Real(32)}, "Trying to close text file that has not been opened."},
        {"file_text_close", {Real(0)}, "Trying to close text file that has not been opened."},
        {"file_text_close", {Real(20)}, ""},   // a free handle inside the table closes nothing
        {"file_bin_close", {Real(3)}, "Trying to close unopened file."},
        {"file_bin_rewrite", {Real(0)}, "Trying to rewrite unopened file."},
        {"file_bin_position", {Real(31)}, "File is not opened."},
        {"file_bin_size", {Real(32)}, "File is not opened."},
        {"file_bin_read_byte", {Real(-5)}, "File is not opened."},
        {"file_read_string", {}, "File not opened for reading."},
        {"file_eof", {}, "File is not opened for reading."},
        {"file_write_string", {Str("x")}, "File not opened for writing."},
        {"file_writeln", {}, "File not opened for writing."},
    };
    for (const Case& c : cases) {
        reports_.clear();
        Do(c.builtin, c.args);
        // An empty list of reports counts as "", so a case with an empty message demands that
        // nothing was reported. Otherwise just the first report is compared.
        EXPECT_EQ(reports_.empty() ? std::string() : reports_[0], c.message) << c.builtin;
    }
}

TEST_F(FileBuiltins, BinaryFiles) {
    double h = Num("file_bin_open", {Str("data/save.bin"), Real(1)});
    ASSERT_GE(h, 1);
    // Only the low eight bits are stored: 0x1FF is 511, and 511 - 256 = 255, the 0xFF found at the
    // end of the file.
    for (int b : {1, 2, 3, 0x1FF}) Do("file_bin_write_byte", {Real(h), Real(b)});
    EXPECT_EQ(Num("file_bin_size", {Real(h)}), 4);
    EXPECT_EQ(Num("file_bin_position", {Real(h)}), 4);
    // Mode 1 writes only.
    EXPECT_EQ(Num("file_bin_read_byte", {Real(h)}), 0);
    // A failed read returns 0, which is also a valid byte value; the report is what tells the two
    // apart.
    EXPECT_EQ(reports_, std::vector<std::string>{"Error reading byte."});
    Do("file_bin_close", {Real(h)});
    EXPECT_EQ(ReadDisk(save_ + "/data/save.bin"), std::string("\x01\x02\x03\xFF", 4));

    // Mode 2 reads the file and writes into it; the rest of the file is kept.
    h = Num("file_bin_open", {Str("data/save.bin"), Real(2)});
    // Reads and writes share one position. From 1, the read returns 2 and moves to 2, so the 9
    // replaces the third byte, which was 3.
    Do("file_bin_seek", {Real(h), Real(1)});
    EXPECT_EQ(Num("file_bin_read_byte", {Real(h)}), 2);
    Do("file_bin_write_byte", {Real(h), Real(9)});
    Do("file_bin_close", {Real(h)});
    EXPECT_EQ(ReadDisk(save_ + "/data/save.bin"), std::string("\x01\x02\x09\xFF", 4));

    // Mode 0 reads only; past the end nothing is read.
    reports_.clear();
    h = Num("file_bin_open", {Str("data/save.bin"), Real(0)});
    Do("file_bin_write_byte", {Real(h), Real(5)});
    Do("file_bin_seek", {Real(h), Real(3)});
    EXPECT_EQ(Num("file_bin_read_byte", {Real(h)}), 255);
    EXPECT_EQ(Num("file_bin_read_byte", {Real(h)}), 0);
    // One report for the whole sequence: the read past the end made it, while the write on the
    // read-only handle was dropped silently. Byte 0xFF came back as 255, not as -1.
    EXPECT_EQ(reports_, std::vector<std::string>{"Error reading byte."});
    // Rewrite empties the file and makes the handle a writer.
    Do("file_bin_rewrite", {Real(h)});
    EXPECT_EQ(Num("file_bin_size", {Real(h)}), 0);
    Do("file_bin_write_byte", {Real(h), Real(42)});
    Do("file_bin_close", {Real(h)});
    // 42 is the ASCII code of "*". The earlier four bytes are gone.
    EXPECT_EQ(ReadDisk(save_ + "/data/save.bin"), "*");

    EXPECT_EQ(Num("file_bin_open", {Str("nothing.bin"), Real(0)}), -1);
}

TEST_F(FileBuiltins, SingleFileIsConfinedToTheSaveArea) {
    // Each of these names is outside every folder a game may write to: nothing is created and
    // the open is reported.
    const char* outside[] = {"/tmp/../tmp/scrivlet_single_escape.txt", "../escape.txt", "../../escape.txt"};
    for (const char* name : outside) {
        reports_.clear();
        Do("file_open_write", {Str(name)});
        // Checked straight after the open, before the calls below can add reports of their own.
        // Those calls show that writing and appending after a refused open create no file either.
        EXPECT_EQ(reports_, std::vector<std::string>{"Error opening file for writing."}) << name;
        Do("file_write_string", {Str("x")});
        Do("file_close");
        Do("file_open_append", {Str(name)});
        Do("file_close");
    }
    EXPECT_FALSE(Exists("/tmp/scrivlet_single_escape.txt"));
    EXPECT_FALSE(Exists(root_ + "/escape.txt"));

    reports_.clear();
    Do("file_open_write", {Str("single.txt")});
    Do("file_write_string", {Str("one")});
    Do("file_write_real", {Real(2.5)});
    Do("file_writeln");
    Do("file_write_string", {Str("three\n")});
    Do("file_close");
    EXPECT_TRUE(reports_.empty());
    EXPECT_FALSE(Exists(game_ + "/single.txt"));
    // file_write_real pads to ten characters with four decimals, so 2.5 becomes four blanks and
    // "2.5000", unlike the short form of file_text_write_real. The "\n" after "three" is stored as
    // "\r\n".
    EXPECT_EQ(ReadDisk(save_ + "/single.txt"), "one    2.5000\r\nthree\r\n");

    Do("file_open_append", {Str("single.txt")});
    Do("file_write_string", {Str("four")});
    Do("file_close");
    Do("file_open_read", {Str("single.txt")});
    // Unlike file_text_read_string, this read also consumes the line end, so the following
    // file_readln starts at "three". That call returns its line with a plain "\n", the carriage
    // return dropped.
    EXPECT_EQ(Text("file_read_string"), "one    2.5000");
    EXPECT_EQ(Text("file_readln"), "three\n");
    EXPECT_EQ(Num("file_eof"), 0);
    EXPECT_EQ(Text("file_read_string"), "four");
    EXPECT_EQ(Num("file_eof"), 1);
    Do("file_close");

    // A game file is read where it is; reading never writes.
    WriteDisk(game_ + "/game.txt", "12.5 rest");
    Do("file_open_read", {Str("game.txt")});
    EXPECT_EQ(Num("file_read_real"), 12.5);
    Do("file_close");
    EXPECT_FALSE(Exists(save_ + "/game.txt"));
}

TEST_F(FileBuiltins, SingleFileLinesStopAtTheirLimitOnAWholeCharacter) {
    // 1023 ASCII bytes and a two-byte character: the limit falls inside the character, which is
    // left whole for the next read.
    std::string line(1023, 'a');
    // The character takes bytes 1024 and 1025, so a limit of 1024 bytes would split it and the
    // read gives back 1023.
    line += "\xC3\xA9tail";
    WriteDisk(save_ + "/long.txt", line + "\r\nnext");
    Do("file_open_read", {Str("long.txt")});
    EXPECT_EQ(Text("file_read_string"), std::string(1023, 'a'));
    // The first read stopped at the limit without reaching a line end, so this one continues the
    // same line. It then consumes the "\r\n", and the next read begins at "next" without an empty
    // string in between.
    EXPECT_EQ(Text("file_read_string"), "\xC3\xA9tail");
    EXPECT_EQ(Text("file_read_string"), "next");
    Do("file_close");
}

}  // namespace
