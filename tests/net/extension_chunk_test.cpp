// The EXTN chunk: descriptions written by the data-file writer read back as described, and
// damaged chunks refused with their reason instead of read past.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "data_writer.h"
#include "game_writer.h"
#include "net/extension.h"
#include "net/extension_package.h"

namespace {

// Loads the file image as the runtime holds it and reads its EXTN chunk.
bool LoadExtensions(const std::vector<uint8_t>& file) {
    // The copy is not freed here. GameData_Set receives it, and the chunk pointer passed to
    // Extension_Load points into it, so it has to outlive this function.
    uint8_t* copy = (uint8_t*)malloc(file.size());
    memcpy(copy, file.data(), file.size());
    GameData_Set(copy, (uint32_t)file.size());
    // Starts behind the FORM tag and its length. Each chunk is a 4-byte tag, a 4-byte length and
    // the body, so a chunk at 8 with a length of 20 puts the next one at 36.
    for (uint32_t pos = 8; pos + 8 <= file.size();) {
        uint32_t length;
        memcpy(&length, copy + pos + 4, 4);
        if (!memcmp(copy + pos, "EXTN", 4)) return Extension_Load(copy + pos + 8, length);
        pos += 8 + length;
    }
    // A file without an EXTN chunk also gives false, so a true result proves that the chunk was
    // there and was accepted.
    return false;
}

// Cleans up when its scope ends, also when an ASSERT leaves the test early, so it is declared
// before the load. The packages go first, then the file image they were read from.
struct LoadedFile {
    ~LoadedFile() {
        Extension_FreeAll();
        GameData_Free();
    }
};

}  // namespace

TEST(ExtensionChunk, WrittenDescriptionsReadBack) {
    datafile::GameDesc game;
    datafile::ExtensionDesc empty;
    // An absent package still takes up its place in the list: the count below is 2, index 0 gives
    // null and "pkg" stays at index 1.
    empty.present = false;
    datafile::ExtensionDesc package;
    package.name = "pkg";
    package.secondName = "second";
    datafile::ExtensionFileDesc noFunctions;
    noFunctions.fileName = "first.so";
    noFunctions.kind = 1;
    noFunctions.initFunction = "pkg_init";
    noFunctions.finalFunction = "pkg_final";
    datafile::ExtensionFileDesc wide;
    wide.fileName = "sub/second.so";
    datafile::ExtensionFunctionDesc f;
    f.name = "wide";
    f.externalName = "wide_export";
    f.id = 7;
    f.kind = 11;
    f.resultType = 1;
    // Arguments 0, 3, 6, 9, 12 and 15 are text (1) and the others real (2). Seventeen is one more
    // than the sixteen types that are kept.
    for (int i = 0; i < 17; ++i) f.argTypes.push_back(i % 3 == 0 ? 1 : 2);
    wide.functions.push_back(f);
    package.files = {noFunctions, wide};
    game.extensions = {empty, package};

    LoadedFile loaded;
    ASSERT_TRUE(LoadExtensions(datafile::WriteGame(game))) << GameData_Error();
    ASSERT_EQ(Extension_PackageCount(), 2);
    EXPECT_EQ(Extension_GetPackage(0), nullptr);
    CExtensionPackage* p = Extension_GetPackage(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "pkg");
    EXPECT_EQ(p->secondName, "second");
    // Never set above, so an unset name must read back as empty.
    EXPECT_EQ(p->thirdName, "");
    ASSERT_EQ(p->files.size(), 2u);
    const CExtensionFile* first = p->files[0];
    EXPECT_EQ(first->fileName, "first.so");
    EXPECT_EQ(first->kind, 1);
    EXPECT_EQ(first->initFunction, "pkg_init");
    EXPECT_EQ(first->finalFunction, "pkg_final");
    EXPECT_TRUE(first->functions.empty());
    const CExtensionFile* second = p->files[1];
    EXPECT_EQ(second->fileName, "sub/second.so");
    EXPECT_EQ(second->initFunction, "");
    ASSERT_EQ(second->functions.size(), 1u);
    const CExtensionFunction* read = second->functions[0];
    EXPECT_EQ(read->name, "wide");
    EXPECT_EQ(read->externalName, "wide_export");
    EXPECT_EQ(read->id, 7);
    EXPECT_EQ(read->kind, 11);
    EXPECT_EQ(read->resultType, 1);
    // All seventeen are counted; the first sixteen types are kept and the rest read as real.
    EXPECT_EQ(read->argCount, 17);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read->ArgType(i), i % 3 == 0 ? 1 : 2) << "argument " << i;
    EXPECT_EQ(read->ArgType(16), 2);
    // Compares pointers: Find must return the very object held in the file's list. The next check
    // shows that upper and lower case matter.
    EXPECT_EQ(p->Find("wide"), read);
    EXPECT_EQ(p->Find("Wide"), nullptr);
    // Returns the id stored in the record, 7, and not the function's position, which is 0. An
    // unknown name gives -1.
    EXPECT_EQ(Extension_FindFunction("wide"), 7);
    EXPECT_EQ(Extension_FindFunction("missing"), -1);
}

TEST(ExtensionChunk, AnEmptyChunkAndAnUnnamedPackage) {
    datafile::GameDesc game;
    {
        // The inner block ends this load before the second one below begins, so the two never
        // overlap.
        LoadedFile loaded;
        ASSERT_TRUE(LoadExtensions(datafile::WriteGame(game)));
        EXPECT_EQ(Extension_PackageCount(), 0);
        EXPECT_TRUE(Extension_Prepare());
        EXPECT_EQ(Extension_FindFunction("anything"), -1);
    }
    // A package record without a name keeps the "temp<n>" name it was made with.
    datafile::ExtensionDesc unnamed;
    game.extensions = {unnamed};
    LoadedFile loaded;
    ASSERT_TRUE(LoadExtensions(datafile::WriteGame(game)));
    ASSERT_NE(Extension_GetPackage(0), nullptr);
    const std::string name = Extension_GetPackage(0)->name;
    // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
    // the number after it open.
    EXPECT_EQ(name.rfind("temp", 0), 0u) << name;
}

TEST(ExtensionChunk, DamagedRecordsAreRefusedWithTheirReason) {
    // Each case is a whole file: FORM, one EXTN chunk, and whatever its offsets point at.
    struct Case {
        const char* what;
        std::vector<uint32_t> body;   // the chunk body as 32-bit words
        // Only a part of the message has to match, so some rows give just its beginning.
        const char* reason;
    };
    // The chunk body starts at byte 16 of the file (FORM, length, tag, length).
    const uint32_t at = 16;
    // Offsets count from the start of the file, so body word n lies at at + 4 * n. The package
    // record at at + 8 is word 2: three name offsets, a file count, then the file offsets. In the
    // last row the file record starts at word 7 (at + 28) and the function record at word 13 (at +
    // 52), which claims 100 arguments but holds one type.
    const Case cases[] = {
        {"a count past the chunk", {3, 0}, "the extension package list does not fit its chunk"},
        {"a negative count", {0x80000000u}, "the extension package list does not fit its chunk"},
        {"a package past the file", {1, 4096}, "the package record of extension package 0 lies outside the file"},
        {"a file count past the file", {1, at + 8, 0, 0, 0, 1000}, "the package record of extension package 0"},
        {"a name outside the file", {1, at + 8, 9999, 0, 0, 0}, "a package name of extension package 0"},
        {"a name without its end", {1, at + 8, at + 24, 0, 0, 0, 0x41414141}, "a package name of extension package 0"},
        {"a file record past the file", {1, at + 8, 0, 0, 0, 1, 5000}, "a file record of extension package 0"},
        {"a function count past the file", {1, at + 8, 0, 0, 0, 1, at + 28, 0, 0, 0, 0, 0x7fffffff},
         "a file record of extension package 0"},
        {"argument types past the file",
         {1, at + 8, 0, 0, 0, 1, at + 28, 0, 0, 0, 0, 1, at + 52, 0, 0, 2, 2, 0, 100, 2},
         "a function record of extension package 0"},
    };
    for (const Case& c : cases) {
        // Written word by word, since the bodies need counts and offsets that contradict the data
        // around them.
        datafile::DataFileWriter w;
        w.BeginChunk("EXTN");
        for (uint32_t word : c.body) w.U32(word);
        w.EndChunk();
        // Made anew in each round, so no packages or file image carry over from one case to the
        // next.
        LoadedFile loaded;
        EXPECT_FALSE(LoadExtensions(w.Finish())) << c.what;
        EXPECT_NE(GameData_Error().find(c.reason), std::string::npos) << c.what << ": " << GameData_Error();
    }
}
