// File operations, folders, the file search, file names and launching programs.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/support_files.h"
#include "file_test_support.h"
#include "harness/wait.h"

namespace {

using FileOperations = FileTest;

// Calls the file, folder, search, name and launch builtins by name through Num, Text and Do, then
// looks at the real disk, because a returned value alone does not show what was touched.
// WriteDisk, mkdir and chmod lay out two places beforehand: game_, which the builtins read but
// must leave alone, and save_, where their changes land. A name without a root may be found in
// either place, so the tests choose where a file lies to fix which rule applies. Rows of a case
// table run top to bottom.
TEST_F(FileOperations, ExistsDeleteRenameCopy) {
    WriteDisk(game_ + "/game.txt", "g");
    WriteDisk(save_ + "/saved.txt", "s");
    WriteDisk(save_ + "/other.txt", "o");
    mkdir((save_ + "/folder").c_str(), 0777);
    struct Case { const char* builtin; std::vector<V> args; double result; };
    // The rows share one disk, so their order matters. Renaming saved.txt to other.txt must be
    // refused while other.txt still exists, the next row moves it to renamed.txt, and only then is
    // other.txt deleted. The later copy of renamed.txt onto itself needs that earlier rename.
    const std::vector<Case> cases = {
        {"file_exists", {Str("game.txt")}, 1},
        {"file_exists", {Str("GAME.TXT")}, 1},     // the game's files without regard to case
        {"file_exists", {Str("saved.txt")}, 1},
        {"file_exists", {Str("folder")}, 0},
        {"file_exists", {Str("none.txt")}, 0},
        {"file_delete", {Str("game.txt")}, 0},     // the game's own files are never deleted
        {"file_delete", {Str("none.txt")}, 0},
        {"file_rename", {Str("game.txt"), Str("g2.txt")}, 0},
        // An existing file of the new name is not replaced.
        {"file_rename", {Str("saved.txt"), Str("other.txt")}, 0},
        {"file_rename", {Str("saved.txt"), Str("renamed.txt")}, 1},
        {"file_delete", {Str("other.txt")}, 1},
        {"file_copy", {Str("game.txt"), Str("copies/game.txt")}, 0},
        {"file_copy", {Str("renamed.txt"), Str("renamed.txt")}, 0},
        {"file_copy", {Str("none.txt"), Str("x.txt")}, -1},
        {"file_copy", {Str("game.txt"), Str("/tmp/scrivlet_copy_escape.txt")}, -1},
    };
    // The failure text reads c.args[0], so a row needs at least one argument.
    for (const Case& c : cases)
        EXPECT_EQ(Num(c.builtin, c.args), c.result) << c.builtin << " " << c.args[0].s;
    EXPECT_EQ(ReadDisk(game_ + "/game.txt"), "g");
    // The "s" also shows that copying the file onto itself did not empty it.
    EXPECT_EQ(ReadDisk(save_ + "/renamed.txt"), "s");
    EXPECT_FALSE(Exists(save_ + "/saved.txt"));
    EXPECT_FALSE(Exists(save_ + "/other.txt"));
    // No step made the folder copies beforehand, so file_copy had to create it in the save area.
    EXPECT_EQ(ReadDisk(save_ + "/copies/game.txt"), "g");
    EXPECT_FALSE(Exists(save_ + "/copies/game.txt.tmp"));
    EXPECT_FALSE(Exists("/tmp/scrivlet_copy_escape.txt"));
}

TEST_F(FileOperations, FoldersAreMadeAndDestroyedInTheSaveAreaOnly) {
    EXPECT_EQ(Num("directory_create", {Str("a/b/c")}), 1);
    EXPECT_TRUE(Exists(save_ + "/a/b/c"));
    EXPECT_FALSE(Exists(game_ + "/a"));
    WriteDisk(save_ + "/a/b/c/f.txt", "x");
    // Deleting a file does not need write permission on the file but on its folder. The 0444 here
    // is therefore no obstacle, while the 0555 on a/b blocks the removal of c until the delete
    // loosens it. Root passes such checks anyway, so a run as root proves less.
    chmod((save_ + "/a/b/c/f.txt").c_str(), 0444);
    chmod((save_ + "/a/b").c_str(), 0555);   // a read-only folder is emptied all the same
    mkdir((game_ + "/levels").c_str(), 0777);
    // The lookup covers both places: a/b lies in the save area and levels in the game folder. A
    // plain file is not a folder and gives 0.
    EXPECT_EQ(Num("directory_exists", {Str("a/b")}), 1);
    EXPECT_EQ(Num("directory_exists", {Str("levels")}), 1);
    EXPECT_EQ(Num("directory_exists", {Str("a/b/c/f.txt")}), 0);
    Do("directory_destroy", {Str("a")});
    EXPECT_FALSE(Exists(save_ + "/a"));
    Do("directory_destroy", {Str("levels")});   // a folder of the game's own files
    EXPECT_TRUE(Exists(game_ + "/levels"));
}

// Whatever the umask allows, the folders the game makes are its player's alone: the save area
// holds the mod service's token.
TEST_F(FileOperations, NewFoldersOfTheSaveAreaAreTheOwnersAlone) {
    // With a mask of 0 the mode found on disk is the mode that was asked for. Under a mask of 077
    // a request for 0777 would also come out as 0700, and the test would pass for the wrong
    // reason.
    const mode_t mask = umask(0);
    EXPECT_EQ(Num("directory_create", {Str("made/by/hand")}), 1);
    // Opening a file for writing makes the folders above it, a second way for folders to appear
    // besides directory_create.
    double file = Num("file_text_open_write", {Str("written/into/new.txt")});
    EXPECT_GE(file, 0);
    Do("file_text_close", {Real(file)});
    // The mask belongs to the whole process. It is put back before the ASSERT lines below, which
    // can leave the test early.
    umask(mask);
    // Each level is checked by itself, since a folder on the way to the last one could be given a
    // different mode.
    for (const char* folder : {"made", "made/by", "made/by/hand", "written", "written/into"}) {
        struct stat st;
        ASSERT_EQ(stat((save_ + "/" + folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    struct stat root;
    ASSERT_EQ(stat(save_.c_str(), &root), 0);
    EXPECT_EQ(root.st_mode & 0777, 0700u) << "the save area itself";
}

TEST_F(FileOperations, DirectoryDestroyNeverLeavesTheSaveArea) {
    // A folder outside the save area, reached by links from inside it.
    std::string outside = root_ + "/outside";
    WriteDisk(outside + "/keep.txt", "keep");
    WriteDisk(save_ + "/inner/file.txt", "x");
    // ASSERT, because without the links the checks below would pass without testing anything.
    ASSERT_EQ(symlink(outside.c_str(), (save_ + "/inner/link").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (save_ + "/link").c_str()), 0);
    // Several spellings mean the save area itself: ".", "./", save_ and "inner/..". Others climb
    // out of it with "..", or go through a link. A trailing slash, as in "link/", makes the system
    // follow the link to its target, so it is a case apart from "link".
    const std::vector<std::string> names = {".", "", "./", "link", "link/", save_, save_ + "/", "inner/..", "..", "../game"};
    for (const std::string& name : names) Do("directory_destroy", {Str(name.c_str())});
    // The surviving file shows that none of the spellings of the save area emptied it.
    EXPECT_TRUE(Exists(save_ + "/inner/file.txt"));
    EXPECT_TRUE(Exists(game_));
    EXPECT_EQ(ReadDisk(outside + "/keep.txt"), "keep");
    // Destroying the folder holding a link removes the link, not what it leads to.
    Do("directory_destroy", {Str("inner")});
    EXPECT_FALSE(Exists(save_ + "/inner"));
    EXPECT_EQ(ReadDisk(outside + "/keep.txt"), "keep");
    EXPECT_TRUE(Exists(save_));
}

// The name one.txt lies in both places and must come out once. The other files each stand for one
// rule: a hidden name, a read-only file, a folder with a matching name, a name that does not
// match, and a folder whose case differs from the mask.
TEST_F(FileOperations, FindListsBothPlacesOnce) {
    WriteDisk(save_ + "/one.txt", "");
    WriteDisk(save_ + "/Two.TXT", "");
    WriteDisk(save_ + "/.hidden.txt", "");
    WriteDisk(game_ + "/one.txt", "");
    WriteDisk(game_ + "/three.txt", "");
    WriteDisk(game_ + "/notes.dat", "");
    WriteDisk(save_ + "/ro.txt", "");
    chmod((save_ + "/ro.txt").c_str(), 0444);
    mkdir((game_ + "/dir.txt").c_str(), 0777);
    WriteDisk(game_ + "/Maps/m1.map", "");
    // Runs one search to its end. Only the first call takes the mask and attributes;
    // file_find_next has no arguments and goes on with the search that is open, until an empty
    // name ends it. The names are sorted so that the order of listing does not matter, and the
    // close ends the search before the next one starts.
    auto all = [&](const char* mask, double attributes) {
        std::vector<std::string> names;
        std::string first = Text("file_find_first", {Str(mask), Real(attributes)});
        for (std::string n = first; !n.empty(); n = Text("file_find_next")) names.push_back(n);
        std::sort(names.begin(), names.end());
        Do("file_find_close");
        return names;
    };
    using L = std::vector<std::string>;
    // Attributes of 0 list files, hidden and read-only ones included, but no folders. FA_DIRECTORY
    // adds folders to that list, while FA_READONLY and FA_HIDDEN narrow it to files having the
    // attribute. The expected lists are in byte order: "." before capitals before small letters.
    EXPECT_EQ(all("*.txt", 0), (L{".hidden.txt", "Two.TXT", "one.txt", "ro.txt", "three.txt"}));
    EXPECT_EQ(all("*.txt", FA_DIRECTORY), (L{".hidden.txt", "Two.TXT", "dir.txt", "one.txt", "ro.txt", "three.txt"}));
    EXPECT_EQ(all("*.txt", FA_READONLY), (L{"ro.txt"}));
    EXPECT_EQ(all("*.txt", FA_HIDDEN), (L{".hidden.txt"}));
    // The "?" stands for exactly one character, here the "w", and case is ignored. The name
    // three.txt fails because its third letter is "r".
    EXPECT_EQ(all("t?o.*", 0), (L{"Two.TXT"}));
    // The folder on disk is Maps, so case is ignored in the folder part too. The result is the
    // bare name without its folder.
    EXPECT_EQ(all("maps/*.map", 0), (L{"m1.map"}));
    EXPECT_EQ(all("*.none", 0), L{});
    // After a close, asking for the next name gives an empty text.
    EXPECT_EQ(Text("file_find_next"), "");
}

TEST_F(FileOperations, AttributesOfAFile) {
    WriteDisk(save_ + "/plain.txt", "");
    WriteDisk(game_ + "/ro.txt", "");
    chmod((game_ + "/ro.txt").c_str(), 0444);
    mkdir((save_ + "/dir").c_str(), 0777);
    // The result is a set of bits: a plain file has FA_ARCHIVE, and a read-only one adds
    // FA_READONLY. A folder has FA_DIRECTORY without FA_ARCHIVE, and a missing name gives 0.
    EXPECT_EQ(Num("file_attributes", {Str("plain.txt"), Real(0)}), FA_ARCHIVE);
    EXPECT_EQ(Num("file_attributes", {Str("ro.txt"), Real(0)}), FA_ARCHIVE | FA_READONLY);
    EXPECT_EQ(Num("file_attributes", {Str("dir"), Real(0)}), FA_DIRECTORY);
    EXPECT_EQ(Num("file_attributes", {Str("none"), Real(0)}), 0);
}

TEST_F(FileOperations, FileNames) {
    // This file gives "saved.txt" a folder to be found in, so its path is save_ plus a backslash.
    // The name nowhere.txt exists in neither place and gives a result that is not a string.
    WriteDisk(save_ + "/saved.txt", "");
    struct Case { const char* builtin; const char* name; const char* extra; std::string expected; };
    const std::vector<Case> cases = {
        {"filename_name", "C:\\games\\save.dat", nullptr, "save.dat"},
        {"filename_name", "a/b.txt", nullptr, "b.txt"},
        {"filename_name", "plain", nullptr, "plain"},
        {"filename_path", "C:\\games\\save.dat", nullptr, "C:\\games\\"},
        {"filename_path", "a/b.txt", nullptr, "a\\"},
        {"filename_path", "saved.txt", nullptr, save_ + "\\"},
        {"filename_path", "nowhere.txt", nullptr, "<kind 5>"},
        {"filename_dir", "C:\\games\\save.dat", nullptr, "C:\\games"},
        {"filename_dir", "saved.txt", nullptr, save_},
        {"filename_drive", "C:\\games\\save.dat", nullptr, "C:"},
        {"filename_drive", "/home/a.txt", nullptr, ""},
        {"filename_ext", "a/b.tar.gz", nullptr, ".gz"},
        {"filename_ext", "noext", nullptr, ""},
        {"filename_ext", "dir.v2/file", nullptr, ""},   // a dot in a folder name is no extension
        {"filename_change_ext", "a/b.txt", ".dat", "a/b.dat"},
        {"filename_change_ext", "noext", "txt", "noext.txt"},
        {"filename_change_ext", "noext", ".txt", "noext.txt"},
        {"filename_change_ext", "noext", "", "noext"},
        {"filename_change_ext", "b.txt", "", "b"},
        {"filename_change_ext", "dir.v2/file", ".txt", "dir.v2/file.txt"},
    };
    for (const Case& c : cases) {
        std::vector<V> args{Str(c.name)};
        // Tests the pointer, not the text: a null extra leaves the argument out, while "" is
        // passed on and strips the extension, turning b.txt into b.
        if (c.extra) args.push_back(Str(c.extra));
        EXPECT_EQ(Text(c.builtin, args), c.expected) << c.builtin << " " << c.name;
    }
    RaisedErrors errors;
    Do("filename_path", {Undef()});
    Do("filename_dir", {Undef()});
    // Both calls are expected to raise, in call order, each message naming its own builtin.
    EXPECT_EQ(errors.All(), (std::vector<std::string>{"null string passed to filename_path", "null string passed to filename_dir"}));
}

TEST_F(FileOperations, ProgramsAreStartedWithoutAShell) {
    // Every character reaches the program as it is: the ";" and "$(...)" run nothing.
    EXPECT_EQ(Num("execute_program", {Str("touch"), Str("\"made;touch injected\" $(touch sub)"), Real(1)}), 0);
    // Only double quotes group words, so touch receives three arguments: "made;touch injected",
    // "$(touch" and "sub)". Each becomes a file in the game folder, the program's working folder.
    // These checks follow without a wait, so they rely on the call returning after touch has
    // ended.
    EXPECT_TRUE(Exists(game_ + "/made;touch injected"));
    EXPECT_TRUE(Exists(game_ + "/$(touch"));
    EXPECT_FALSE(Exists(game_ + "/injected"));
    EXPECT_EQ(Num("execute_program", {Str("no-such-program-here"), Str(""), Real(1)}), -1);

    // An executable file is run with its parameters; the shell-open of a document goes to the
    // desktop's opener, which a test machine may not have.
    WriteDisk(game_ + "/tool.sh", "#!/bin/sh\necho \"$1\" > \"$2\"\n");
    // The executable bit makes this a program to run rather than a document to open.
    chmod((game_ + "/tool.sh").c_str(), 0755);
    EXPECT_EQ(Num("execute_shell", {Str("tool.sh"), Str("\"a b\" out.txt")}), 0);
    // The program runs on its own: 30 s and as many 10 ms sleeps (harness/wait.h).
    harness::SleepUntil([&] { return !ReadDisk(game_ + "/out.txt").empty(); }, 30, 3000, 10);
    // The wait looks for text, not for the file, because the shell creates out.txt before echo
    // writes into it. The "a b" shows that the quoted parameter arrived as one.
    EXPECT_EQ(ReadDisk(game_ + "/out.txt"), "a b\n");
    EXPECT_EQ(Num("execute_shell", {Undef(), Str("")}), 0);
}

}  // namespace
