// The save area and the mapping of script file names onto the disk.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "core/memory.h"
#include "data/buffer.h"
#include "data/save_area.h"
#include "save_area_fixture.h"

namespace {

using SaveArea = SaveAreaTest;

// The root is worked out anew in each round of the loop: the case sets or unsets the two variables
// and the game name, then LoadSave_Init reads them. An empty root stands for no save area at all.
TEST_F(SaveArea, RootComesFromTheEnvironmentAndTheGameName) {
    // Checked before the loop, because the calls of LoadSave_Init below replace the root the
    // fixture set up.
    EXPECT_EQ(std::string(LoadSave_SaveRoot()), save_ + "/");
    struct Case { const char* name; const char* xdg; const char* home; const char* game; std::string root; };
    const Case cases[] = {
        {"XDG_DATA_HOME", "/data/x", "/home/u", "Game", "/data/x/Game/"},
        {"default under the home folder", nullptr, "/home/u", "Game", "/home/u/.local/share/Game/"},
        {"a relative XDG_DATA_HOME is ignored", "rel/x", "/home/u", "Game", "/home/u/.local/share/Game/"},
        {"no game name, no save area", "/data/x", "/home/u", "", ""},
        {"the game name is one folder", "/data/x", "/home/u", "a/../b", "/data/x/a_.._b/"},
    };
    // Copied into a string, since the pointer getenv returns need not stay valid once setenv
    // changes the variable.
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    for (const Case& c : cases) {
        // A null entry means the variable is absent, which differs from empty; setenv must not be
        // given a null value.
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        g_Header.projectName = c.game;
        // The slashes of a game name become underscores here, so "a/../b" gives the single folder
        // a_.._b and cannot climb out of /data/x.
        LoadSave_Init();
        EXPECT_EQ(std::string(LoadSave_SaveRoot()), c.root) << c.name;
    }
    setenv("HOME", home.c_str(), 1);
}

TEST_F(SaveArea, WritesMapIntoTheSaveArea) {
    // Allows one exact path outside the save area, as a save dialog would. Without this line the
    // "picked in a save dialog" case would be refused like the other absolute names.
    LoadSave_AllowWrite((root_ + "/picked.txt").c_str(), false);
    struct Case { const char* name; std::string given; std::string mapped; };
    // An empty result means the name is refused. Separators are unified and dots resolved before
    // the place is judged: "./x/../y.txt" becomes y.txt, which is then joined to the save root. A
    // name under the working folder loses that part first, and the doubled separator before
    // Screens collapses. The two sibling cases need whole folder names compared, not just leading
    // characters.
    const Case cases[] = {
        {"relative name", "a/b.txt", save_ + "/a/b.txt"},
        {"backslashes separate folders", "a\\b.txt", save_ + "/a/b.txt"},
        {"dots resolved", "./x/../y.txt", save_ + "/y.txt"},
        {"working folder and backslashes", game_ + "/" + "\\Screens\\Screen_1.png", save_ + "/Screens/Screen_1.png"},
        {"a name in the save area stays", save_ + "/k.dat", save_ + "/k.dat"},
        {"absolute name elsewhere is refused", "/etc/passwd", ""},
        {"climbing out is refused", "../outside.txt", ""},
        {"a sibling folder is not the game folder", root_ + "/game2/x.txt", ""},
        {"a sibling of the save area is not the save area", xdg_ + "/TestGame2/x.txt", ""},
        {"dot is never the save root", ".", ""},
        {"nor is the save root itself", save_, ""},
        {"empty name", "", ""},
        {"picked in a save dialog", root_ + "/picked.txt", root_ + "/picked.txt"},
        {"too long for the name area", std::string(3000, 'n'), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveName(c.given), c.mapped) << c.name;

    // The buffer starts with text in it, so the check after the call proves that a refused name
    // clears the output as well as returning -1.
    char out[8] = "x";
    EXPECT_EQ(LoadSave_SaveFileName(out, sizeof out, nullptr), -1);
    EXPECT_STREQ(out, "");

    // With this bit set, the absolute name refused in the table comes back unchanged. It has to be
    // set after the table, whose refusals would no longer hold.
    g_Header.flags |= 0x10000000;
    EXPECT_EQ(SaveName("/etc/passwd"), "/etc/passwd");
}

TEST_F(SaveArea, ReadsMapAmongTheGamesOwnFiles) {
    // The one file of the table that is really on the disk. The other names map without existing,
    // so a missing file is not a refusal at this stage.
    WriteDisk(game_ + "/Data/Level1.TXT", "level");
    LoadSave_AllowRead((root_ + "/opened.txt").c_str(), false);
    struct Case { const char* name; std::string given; std::string mapped; };
    // "data\level1.txt" finds Data/Level1.TXT because both the folder and the file are matched
    // without regard to case. An absolute name inside the game folder stays where it is, whereas
    // SaveName moves such a name into the save area.
    const Case cases[] = {
        {"relative name", "a/b.txt", game_ + "/a/b.txt"},
        {"letter case found on the disk", "data\\level1.txt", game_ + "/Data/Level1.TXT"},
        {"absolute name in the game folder", game_ + "/x", game_ + "/x"},
        {"absolute name elsewhere", "/etc/passwd", ""},
        {"a sibling folder", root_ + "/game2/x", ""},
        {"picked in an open dialog", root_ + "/opened.txt", root_ + "/opened.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(BundleName(c.given), c.mapped) << c.name;
}

// A relative name is the game's, not the current directory's, also when the process stands in a
// folder inside the game folder: what lies beside the game data file is found from there.
TEST_F(SaveArea, RelativeNamesAreTheGamesFromASubfolderOfTheGameFolder) {
    // Two files share the tail fonts/face.ttf but hold different bytes, so a lookup that started
    // from the current directory would show itself by reading "other".
    WriteDisk(game_ + "/fonts/face.ttf", "face");
    WriteDisk(game_ + "/sub/fonts/face.ttf", "other");
    ASSERT_EQ(chdir((game_ + "/sub").c_str()), 0);
    EXPECT_EQ(BundleName("fonts/face.ttf"), game_ + "/fonts/face.ttf");
    // With the separators unified this is fonts/../fonts/face.ttf, which resolves to the same file
    // as the line above.
    EXPECT_EQ(BundleName("fonts\\..\\fonts/face.ttf"), game_ + "/fonts/face.ttf");
    EXPECT_TRUE(LoadSave_BundleFileExists("fonts/face.ttf"));
    int32_t size = 0;
    // The caller owns the returned block and gives it back with MemoryManager_Free. The size
    // counts the bytes of the file, 4 here, and the string is built from it rather than from a
    // terminator.
    uint8_t* bytes = LoadSave_ReadBundleFile("fonts/face.ttf", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string((const char*)bytes, (size_t)size), "face");
    MemoryManager_Free(bytes);
    // Absolute names keep their meaning, and a relative name that climbs out of the game is refused.
    EXPECT_EQ(BundleName(game_ + "/sub/fonts/face.ttf"), game_ + "/sub/fonts/face.ttf");
    // Two steps up leave the game folder whether counted from the game folder or from sub, so the
    // current directory makes no difference to the refusal.
    EXPECT_EQ(BundleName("../../elsewhere.txt"), "");
    // Writes still go to the save area.
    EXPECT_EQ(SaveName("fonts/face.ttf"), save_ + "/fonts/face.ttf");
}

// The current directory need not be the game folder: the working folder still maps.
TEST_F(SaveArea, WorkingFolderMapsWhenTheCurrentDirectoryIsElsewhere) {
    // A folder beside the game folder, so neither the game nor the save area can be reached from
    // it by a plain relative name.
    std::string run = root_ + "/run";
    mkdir(run.c_str(), 0777);
    ASSERT_EQ(chdir(run.c_str()), 0);
    // Given with a trailing slash, while the names below join their own separator; the mapped
    // paths must come out with single slashes all the same.
    LoadSave_SetWorkingDirectory((game_ + "/").c_str());
    EXPECT_EQ(SaveName(game_ + "\\saves\\one.dat"), save_ + "/saves/one.dat");
    EXPECT_EQ(BundleName(game_ + "/one.dat"), game_ + "/one.dat");
    EXPECT_EQ(SaveName("here.dat"), save_ + "/here.dat");
    EXPECT_EQ(BundleName("here.dat"), game_ + "/here.dat");
    // A current directory that holds the save area (the home folder, often) must not nest the
    // area inside itself for a name already in it.
    ASSERT_TRUE(std::filesystem::create_directories(xdg_) || std::filesystem::is_directory(xdg_));
    ASSERT_EQ(chdir(xdg_.c_str()), 0);
    // This absolute name also begins with the current directory. Stripping that part would leave
    // the game's folder and k.dat, which would then be joined to the save root a second time.
    EXPECT_EQ(SaveName(save_ + "/k.dat"), save_ + "/k.dat");
    EXPECT_EQ(SaveName("k.dat"), save_ + "/k.dat");
}

TEST_F(SaveArea, SymbolicLinksMayNotLeadOutOfTheArea) {
    std::string outside = root_ + "/outside";
    WriteDisk(outside + "/target.txt", "keep");
    WriteDisk(save_ + "/real/inner.txt", "inner");
    // Four links are set up: a folder and a file that lead outside, one whose target does not
    // exist, and one that leads back into the area. The last shows that the destination decides,
    // not the mere presence of a link.
    ASSERT_EQ(symlink(outside.c_str(), (save_ + "/escape").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/target.txt").c_str(), (save_ + "/link.txt").c_str()), 0);
    ASSERT_EQ(symlink((root_ + "/nowhere/x").c_str(), (save_ + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink((save_ + "/real").c_str(), (save_ + "/alias").c_str()), 0);
    struct Case { const char* name; const char* given; bool allowed; };
    const Case cases[] = {
        {"folder link out of the area", "escape/evil.txt", false},
        {"file link out of the area", "link.txt", false},
        {"dangling link", "dangling", false},
        {"link that stays inside", "alias/inner.txt", true},
    };
    // The mapping itself refuses such names by giving an empty path; the calls below check that
    // the file operations honour this and leave the outside files alone.
    for (const Case& c : cases) EXPECT_EQ(!SaveName(c.given).empty(), c.allowed) << c.name;

    EXPECT_FALSE(LoadSave_WriteFile("escape/evil.txt", "x", 1));
    EXPECT_FALSE(Exists(outside + "/evil.txt"));
    EXPECT_FALSE(LoadSave_WriteFile("link.txt", "x", 1));
    EXPECT_EQ(ReadDisk(outside + "/target.txt"), "keep");
    // The link and its target both exist on the disk, yet the name is reported as absent, and
    // deleting through it fails without removing the target.
    EXPECT_FALSE(LoadSave_SaveFileExists("link.txt"));
    EXPECT_FALSE(LoadSave_DeleteFile("link.txt"));
    EXPECT_TRUE(Exists(outside + "/target.txt"));
}

TEST_F(SaveArea, WritesReplaceWholeFilesAndReadsPreferTheSaveArea) {
    // The same relative name exists in both places from here on, so the read below shows which of
    // them is preferred.
    WriteDisk(game_ + "/a/b.txt", "game copy");
    WriteDisk(game_ + "/only_in_game.txt", "game");
    EXPECT_TRUE(LoadSave_WriteFile("a/b.txt", "first", 5));
    EXPECT_TRUE(LoadSave_WriteFile("a/b.txt", "second", 6));
    EXPECT_EQ(ReadDisk(save_ + "/a/b.txt"), "second");
    // A write goes through a temporary file with .tmp added to the name, and a finished write must
    // not leave it behind.
    EXPECT_FALSE(Exists(save_ + "/a/b.txt.tmp"));
    EXPECT_EQ(ReadDisk(game_ + "/a/b.txt"), "game copy");

    int32_t size = 0;
    uint8_t* block = LoadSave_ReadSaveFile("a/b.txt", &size);
    ASSERT_NE(block, nullptr);
    // Building the string from the bare pointer relies on a zero byte after the contents. The
    // reported size is 6 for "second", so it leaves that byte out.
    EXPECT_EQ(std::string((const char*)block), "second");
    EXPECT_EQ(size, 6);
    MemoryManager_Free(block);

    EXPECT_FALSE(LoadSave_SaveFileExists("only_in_game.txt"));
    EXPECT_TRUE(LoadSave_BundleFileExists("only_in_game.txt"));
    // A folder opens for reading on this system, but it is no file.
    EXPECT_FALSE(LoadSave_SaveFileExists("a"));

    // Deleting never touches the game's own files.
    EXPECT_FALSE(LoadSave_DeleteFile("only_in_game.txt"));
    EXPECT_TRUE(Exists(game_ + "/only_in_game.txt"));
    EXPECT_TRUE(LoadSave_DeleteFile("a/b.txt"));
    EXPECT_FALSE(Exists(save_ + "/a/b.txt"));
    // The folder is still there although its file has gone, and a folder is not deleted as a file.
    EXPECT_FALSE(LoadSave_DeleteFile("a"));

    // A write that cannot complete leaves what was there and no temporary file.
    WriteDisk(save_ + "/busy/keep.txt", "k");
    // The name belongs to a folder with a file in it, which a plain file cannot replace.
    EXPECT_FALSE(LoadSave_WriteFile("busy", "x", 1));
    EXPECT_EQ(ReadDisk(save_ + "/busy/keep.txt"), "k");
    EXPECT_FALSE(Exists(save_ + "/busy.tmp"));
    EXPECT_FALSE(LoadSave_WriteFile("/etc/refused.txt", "x", 1));
}

// A private file is the player's alone whatever the creation mask, the file it replaces or a
// temporary file an earlier write left; a shared one follows the mask.
TEST_F(SaveArea, APrivateFileIsThePlayersAloneWhateverWasThereBefore) {
    struct Case {
        const char* what;
        mode_t mask;
        int oldFile;      // mode of a file already in place, -1 none
        int leftTemp;     // mode of a temporary file left beside it, -1 none
        FileAccess access;
        // A shared file gets 0666 less the mask: 022 leaves 0644 and 027 leaves 0640. A private
        // one is 0600 under every mask in the table.
        mode_t expected;
    } cases[] = {
        {"new, mask 022", 022, -1, -1, FILE_PRIVATE, 0600},
        {"new, mask 0", 0, -1, -1, FILE_PRIVATE, 0600},
        {"over a readable file", 022, 0644, -1, FILE_PRIVATE, 0600},
        {"over a writable file, a readable temporary file left", 0, 0666, 0666, FILE_PRIVATE, 0600},
        {"shared, mask 022", 022, -1, -1, FILE_SHARED, 0644},
        {"shared, mask 027", 027, -1, -1, FILE_SHARED, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = save_ + "/secret/token";
        // The cases use one path, so what the last one left has to go first. Removing a name that
        // does not exist is no error.
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".tmp");
        if (c.oldFile >= 0) {
            WriteDisk(path, "old");
            // The mode given at creation is cut down by the mask, so chmod sets the exact bits the
            // case asks for.
            chmod(path.c_str(), (mode_t)c.oldFile);
        }
        if (c.leftTemp >= 0) {
            WriteDisk(path + ".tmp", "left");
            chmod((path + ".tmp").c_str(), (mode_t)c.leftTemp);
        }
        // The mask belongs to the whole process. It is changed just around the write and put back
        // before the assertion, which could leave the test early.
        const mode_t before = umask(c.mask);
        const bool written = LoadSave_WriteFile("secret/token", "tok", 3, c.access);
        umask(before);
        ASSERT_TRUE(written);
        EXPECT_EQ(ReadDisk(path), "tok");
        struct stat st{};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected);
        EXPECT_FALSE(Exists(path + ".tmp"));
    }
}

// A write of the bytes a file of its own already holds leaves that file as it is; any other file
// in the way is replaced as a write replaces it.
TEST_F(SaveArea, AWriteOfTheBytesTheFileHoldsLeavesItAsItIs) {
    struct Case {
        const char* what;
        const char* old;   // the bytes in place
        int mode;          // of the file in place
        const char* way;   // "file", "hard link" (a second name for it), "symbolic link" (to it)
        const char* bytes;
        FileAccess access;
        bool kept;
    } cases[] = {
        {"the same bytes", "same", 0644, "file", "same", FILE_SHARED, true},
        {"no bytes over an empty file", "", 0644, "file", "", FILE_SHARED, true},
        {"other bytes of the same length", "same", 0644, "file", "diff", FILE_SHARED, false},
        {"more bytes", "same", 0644, "file", "same!", FILE_SHARED, false},
        {"private, the player's alone already", "tok", 0600, "file", "tok", FILE_PRIVATE, true},
        {"private over a readable file", "tok", 0644, "file", "tok", FILE_PRIVATE, false},
        {"a file with a second name", "same", 0644, "hard link", "same", FILE_SHARED, false},
        {"a link to a file with the bytes", "same", 0644, "symbolic link", "same", FILE_SHARED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = save_ + "/kept/file", other = save_ + "/kept/other";
        std::filesystem::remove(path);
        std::filesystem::remove(other);
        const std::string way = c.way;
        // For a symbolic link the bytes and the mode go to the other file, and path becomes the
        // link to it; otherwise path is the file itself.
        const std::string& target = way == "symbolic link" ? other : path;
        WriteDisk(target, c.old);
        chmod(target.c_str(), (mode_t)c.mode);
        if (way == "hard link") {
            // Gives the same file a second name. Keeping it would leave later changes shared
            // between both names, so equal bytes are not enough here.
            ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        }
        if (way == "symbolic link") {
            ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
        }
        struct stat before{}, after{};
        // lstat looks at the link itself; stat would follow it and report the file it leads to.
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        ASSERT_TRUE(LoadSave_WriteFile("kept/file", c.bytes, (int64_t)strlen(c.bytes), c.access));
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(ReadDisk(path), c.bytes);
        // The same inode number means the file was left in place. A replacement is made beside the
        // old file while that still exists, so it has a different number.
        EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        if (c.access == FILE_PRIVATE) {
            EXPECT_EQ(after.st_mode & 0777, 0600u);
        }
        EXPECT_FALSE(Exists(path + ".tmp"));
    }
}

TEST_F(SaveArea, BufferSavesItsUsedBytesAndLoadsFromEitherPlace) {
    Buffer_Standard b(16, BUFFER_FIXED, 1);
    // Stored with the low byte first, 0x04030201 becomes the bytes 01 02 03 04, which makes every
    // offset below easy to recognise.
    RValue v = RValue_Real(0x04030201);
    ASSERT_EQ(b.Write(BUFFER_U32, &v), 0);
    // A length of -1 takes the bytes used so far: 4 are saved, not the 16 the buffer has room for.
    EXPECT_TRUE(b.Save("out/data.bin", 0, -1));
    EXPECT_EQ(ReadDisk(save_ + "/out/data.bin"), std::string("\x01\x02\x03\x04", 4));
    EXPECT_TRUE(b.Save("part.bin", 1, 2));
    EXPECT_EQ(ReadDisk(save_ + "/part.bin"), std::string("\x02\x03", 2));

    WriteDisk(game_ + "/shipped.bin", "shipped");
    // Starts with no room and has to grow to the 7 bytes of the file. The name exists only among
    // the game's files, so the load falls back to them.
    Buffer_Standard grow(0, BUFFER_GROW, 1);
    EXPECT_TRUE(grow.Load("shipped.bin", 0, -1, 0));
    EXPECT_EQ(std::string((const char*)grow.m_pData, (size_t)grow.m_Size), "shipped");
    Buffer_Standard fixed(4, BUFFER_FIXED, 1);
    // Two bytes, 02 and 03, are taken from position 1 of the file and placed at position 1 of the
    // buffer. The first and last bytes keep their zeros.
    EXPECT_TRUE(fixed.Load("out/data.bin", 1, 2, 1));
    EXPECT_EQ(std::string((const char*)fixed.m_pData, 4), std::string("\x00\x02\x03\x00", 4));
    EXPECT_FALSE(fixed.Load("missing.bin", 0, -1, 0));
    EXPECT_FALSE(fixed.Load("http://example.com/x", 0, -1, 0));
}

}  // namespace
