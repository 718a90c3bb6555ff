/*
 * Builds small game data images in memory and checks what the chunk loaders make of them:
 * textures, page entries, texture groups and embedded images. Each test appends the innermost data
 * first, then the records that hold its offsets, then the chunk body, since a record needs offsets
 * already given out. A loader receives the body and its length along with the start and size of
 * the whole image, against which offsets are checked. Page entries and groups are loaded before
 * the textures, whose loading turns their texture numbers into texture ids. The loaded state
 * outlives the call, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"
#include "graphics_test_support.h"

namespace {
// A game data image put together piece by piece; offsets count from its first byte.
struct FileBuilder {
    // The eight header bytes also mean that no part ever gets offset 0, which leaves 0 free to
    // stand for a missing record or list.
    std::vector<uint8_t> bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 0};

    uint32_t Here() const { return (uint32_t)bytes.size(); }
    uint32_t U32(uint32_t v) {
        uint32_t at = Here();
        bytes.insert(bytes.end(), (uint8_t*)&v, (uint8_t*)&v + 4);
        return at;
    }
    // Returns the offset of the first word. Nothing is aligned here: after Text the words can
    // start at any byte unless Align is called in between.
    uint32_t Words(std::initializer_list<uint32_t> words) {
        uint32_t at = Here();
        for (uint32_t w : words) U32(w);
        return at;
    }
    uint32_t Data(const std::vector<uint8_t>& data) {
        Align();
        uint32_t at = Here();
        bytes.insert(bytes.end(), data.begin(), data.end());
        return at;
    }
    // The terminating zero is stored too, and the offset is that of the first character.
    uint32_t Text(const char* s) {
        uint32_t at = Here();
        bytes.reserve(bytes.size() + strlen(s) + 1);
        bytes.insert(bytes.end(), s, s + strlen(s) + 1);
        return at;
    }
    // Only the texture number differs between entries. The offset is taken after Align, as one
    // taken before could point into the padding.
    uint32_t PageEntry(int16_t texture) {
        Align();
        TexturePageEntry e = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, texture};
        uint32_t at = Here();
        bytes.insert(bytes.end(), (uint8_t*)&e, (uint8_t*)&e + sizeof e);
        return at;
    }
    // Pads with zeros to the next multiple of 4: a length of 13 grows to 16, and 16 stays.
    void Align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    // The pointer holds only until the next append, which may move the vector's storage. Tests
    // therefore finish building before they call this.
    const uint8_t* At(uint32_t offset) const { return bytes.data() + offset; }
    uint32_t Size() const { return (uint32_t)bytes.size(); }
    // The length of a body that starts at `offset` and runs to the end.
    uint32_t LengthFrom(uint32_t offset) const { return Size() - offset; }
};

// Copied out as bytes, so the read does not depend on how the entry is aligned.
int16_t TextureOf(const TexturePageEntry* e) {
    int16_t v;
    memcpy(&v, &e->texture, 2);
    return v;
}

// TearDown runs before the members are destroyed, so the chunk state is reset while the display
// still exists.
struct GraphicsTextureChunks : testing::Test {
    HeadlessDisplay display;
    void TearDown() override { TextureChunks_Reset(); }
};

TEST_F(GraphicsTextureChunks, PageEntriesAreMappedToTheTexturesTheyName) {
    FileBuilder f;
    uint32_t png0 = f.Data(MakePng(8, 8, 0xff0000ffu));
    uint32_t png1 = f.Data(MakePng(16, 4, 0xff00ff00u));
    uint32_t rec0 = f.Words({1, png0});
    uint32_t rec1 = f.Words({0, png1});
    // With two textures in the chunk only 0 and 1 can be mapped. 2 and -1 are the nearest numbers
    // on either side, and 1 comes twice to show that entries may share a texture.
    const int16_t named[] = {1, 0, 2, -1, 1};
    std::vector<uint32_t> entries;
    for (int16_t t : named) entries.push_back(f.PageEntry(t));
    uint32_t tpag = f.U32((uint32_t)entries.size());
    for (uint32_t e : entries) f.U32(e);
    uint32_t txtr = f.Words({2, rec0, rec1});
    uint32_t end = f.Size();

    // The entries must be remembered before the textures load, because that load is what rewrites
    // their numbers. The page chunk ends where the texture chunk begins, hence the length txtr -
    // tpag.
    ASSERT_TRUE(TexturePages_Remember(f.At(tpag), txtr - tpag, f.At(0), end));
    bool loaded = false;
    std::string out = MainOutputOf([&] { loaded = Texture_LoadChunk(f.At(txtr), end - txtr, f.At(0), end, false); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(out, "what!!!!\nwhat!!!!\n") << "texture 2 is past the count, -1 below it";

    int id0 = Texture_IdOfChunkTexture(0), id1 = Texture_IdOfChunkTexture(1);
    ASSERT_TRUE(GR_Texture_Exists(id0));
    ASSERT_TRUE(GR_Texture_Exists(id1));
    EXPECT_NE(id0, id1);
    EXPECT_EQ(GR_Texture_GetEntry(id1)->width, 16);
    EXPECT_EQ(GR_Texture_GetEntry(id1)->height, 4);
    EXPECT_TRUE(GR_Texture_GetHandle(id1)->flags & DT_NOT_SCALABLE) << "flags bit 0 clear: not scalable";
    EXPECT_FALSE(GR_Texture_GetHandle(id0)->flags & DT_NOT_SCALABLE);

    // Numbers 1 and 0 become the ids of those textures, while 2 and -1 stay as they were.
    const int16_t expected[] = {(int16_t)id1, (int16_t)id0, 2, -1, (int16_t)id1};
    ASSERT_EQ(TexturePages_Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(TextureOf(TexturePages_Get(i)), expected[i]) << "entry " << i;
}

TEST_F(GraphicsTextureChunks, Version2RecordsCarryAMipCount) {
    FileBuilder f;
    uint32_t png = f.Data(MakePng(8, 8, 0xffffffffu));
    uint32_t plain = f.Words({1, 0, png});
    // The last argument of the load selects three-word records, with the mip count between the
    // flags and the data offset. Here 3 marks the texture and becomes its limit.
    uint32_t mipped = f.Words({1, 3, png});
    uint32_t txtr = f.Words({2, plain, mipped});
    ASSERT_TRUE(Texture_LoadChunk(f.At(txtr), f.LengthFrom(txtr), f.At(0), f.Size(), true));
    DeviceTexture* a = GR_Texture_GetHandle(Texture_IdOfChunkTexture(0));
    DeviceTexture* b = GR_Texture_GetHandle(Texture_IdOfChunkTexture(1));
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->flags & DT_MIP_MARKED) << "0 in the middle word reads the same either way";
    EXPECT_TRUE(b->flags & DT_MIP_MARKED);
    EXPECT_EQ(b->mipLimit, 3);
}

TEST_F(GraphicsTextureChunks, BrokenChunksAreRefusedWithoutReadingOutside) {
    FileBuilder f;
    uint32_t beyond = f.Words({1, 0x7fffffff});           // a record whose data lies outside
    // 0xfffffff0 plus 16 wraps to 0 in 32 bits, so a bounds check that adds before comparing would
    // let this offset through.
    uint32_t txtr = f.Words({3, beyond, 0xfffffff0u, 0});   // records outside, and none
    uint32_t shortTxtr = f.Words({1000});                   // a count the body cannot hold
    uint32_t tpag = f.Words({2, 0xfffffff0u, 0});
    uint32_t end = f.Size();

    // A count of 1000 needs 4000 bytes of offsets and only 12 follow it, so the whole chunk is
    // refused. Single bad records, as below, are logged and passed over while the load still
    // succeeds.
    EXPECT_FALSE(Texture_LoadChunk(f.At(shortTxtr), end - shortTxtr, f.At(0), end, false));
    std::string out = MainOutputOf([&] {
        EXPECT_TRUE(TexturePages_Remember(f.At(tpag), end - tpag, f.At(0), end));
        EXPECT_TRUE(Texture_LoadChunk(f.At(txtr), shortTxtr - txtr, f.At(0), end, false));
    });
    EXPECT_NE(out.find("Texture page entry 0 lies outside the file"), std::string::npos) << out;
    EXPECT_NE(out.find("Texture page 0 is neither a PNG nor a RAW image"), std::string::npos) << out;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Texture_IdOfChunkTexture(i), -1);
    EXPECT_EQ(TexturePages_Get(0), nullptr);
    // Two bytes cannot even hold the four-byte count.
    EXPECT_FALSE(TexturePages_Remember(f.At(tpag), 2, f.At(0), end)) << "a body shorter than its count";
}

TEST_F(GraphicsTextureChunks, TextureGroupsListRemappedPages) {
    FileBuilder f;
    uint32_t png = f.Data(MakePng(4, 4, 0xffffffffu));
    uint32_t rec = f.Words({0, png});
    uint32_t nameDefault = f.Text("Default");
    uint32_t nameUi = f.Text("UI");
    f.Align();
    // Each list is a count followed by its numbers: three pages here, of which 7 names no texture
    // in the chunk.
    uint32_t pagesDefault = f.Words({3, 0, 1, 7});
    uint32_t pagesUi = f.Words({1, 1});
    uint32_t sprites = f.Words({2, 10, 11});
    uint32_t empty = f.Words({0});
    uint32_t tilesets = f.Words({1, 4});
    // A group is six offsets: its name, then five lists. A list may be empty, or absent with
    // offset 0 as in the next group; both give a count of 0.
    uint32_t groupDefault = f.Words({nameDefault, pagesDefault, sprites, empty, empty, tilesets});
    uint32_t groupUi = f.Words({nameUi, pagesUi, 0, 0, 0, 0});
    uint32_t tgin = f.Words({1, 2, groupDefault, groupUi});
    uint32_t tginV0 = f.Words({0, 1, groupUi});
    uint32_t tginV2 = f.Words({2, 1, groupUi});
    uint32_t txtr = f.Words({2, rec, rec});
    uint32_t end = f.Size();

    EXPECT_FALSE(TextureGroupInfo_Load(f.At(tginV2), txtr - tginV2, f.At(0), end)) << "version 2";
    EXPECT_TRUE(TextureGroupInfo_Load(f.At(tginV0), tginV2 - tginV0, f.At(0), end)) << "version 0 reads as 1";
    // This load has to replace the groups of the version 0 load. UI holds page 1 as well, and a UI
    // left over from before would be the first group found for that texture.
    ASSERT_TRUE(TextureGroupInfo_Load(f.At(tgin), tginV0 - tgin, f.At(0), end));
    ASSERT_TRUE(Texture_LoadChunk(f.At(txtr), end - txtr, f.At(0), end, false));

    const TextureGroupInfo* g = TextureGroup_Find("Default");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->pageCount, 3);
    EXPECT_EQ(g->pages[0], Texture_IdOfChunkTexture(0));
    EXPECT_EQ(g->pages[1], Texture_IdOfChunkTexture(1));
    EXPECT_EQ(g->pages[2], 7) << "a number past the TXTR count stays";
    ASSERT_EQ(g->spriteCount, 2);
    EXPECT_EQ(g->sprites[1], 11);
    EXPECT_EQ(g->fontCount, 0);
    EXPECT_EQ(g->tilesetCount, 1);
    EXPECT_EQ(TextureGroup_FindByTexture(Texture_IdOfChunkTexture(1)), g) << "the first group holding it";
    EXPECT_EQ(TextureGroup_Find("UI")->spriteCount, 0);
    EXPECT_EQ(TextureGroup_Find("Missing"), nullptr);
    EXPECT_EQ(TextureGroup_Find(nullptr), nullptr);

    // The flush log names the group; a texture in no group is logged only at level 2.
    DeviceTexture* grouped = GR_Texture_GetHandle(Texture_IdOfChunkTexture(0));
    const uint32_t pixel = 0xffffffffu;
    DeviceTexture* loose = GR_Texture_GetHandle(GR_Texture_Create(1, 1, &pixel, 4));
    struct Case {
        int level;
        DeviceTexture* texture;
        bool logged;
    };
    for (const Case& c : {Case{1, grouped, true}, Case{1, loose, false}, Case{2, loose, true}, Case{0, grouped, false}}) {
        Texture_SetDebugLevel(c.level);
        // Made resident in each turn, since the flush in an earlier turn may have dropped the same
        // texture.
        GR_D3D_EnsureResident(c.texture, false, 0);
        std::string out = DebugOutputOf([&] { GR_D3D_FlushTexture(c.texture); });
        Texture_SetDebugLevel(0);
        EXPECT_EQ(!out.empty(), c.logged) << "level " << c.level << ": " << out;
        if (c.logged && c.texture == grouped) {
            EXPECT_NE(out.find("Texture flushed - Group: \"Default\", Texture ID:"), std::string::npos) << out;
        }
        if (c.logged && c.texture == loose) {
            EXPECT_NE(out.find("Texture flushed - Group: None, Texture ID:"), std::string::npos) << out;
        }
    }
}

TEST_F(GraphicsTextureChunks, EmbeddedImagesAreFoundByNameOrPartOfIt) {
    FileBuilder f;
    uint32_t a = f.Text("pt_shape_disk");
    uint32_t b = f.Text("my_pt_shape_star_big");
    uint32_t ea = f.PageEntry(0);
    uint32_t eb = f.PageEntry(0);
    // Version and count come first, then a pair of offsets for each image: its name and its page
    // entry.
    uint32_t embi = f.Words({1, 2, a, ea, b, eb});
    uint32_t v0 = f.Words({0, 0});
    uint32_t v2 = f.Words({2, 0});
    uint32_t end = f.Size();
    // Version 0 is refused here, although the group chunk accepts it as 1.
    EXPECT_FALSE(EmbeddedImages_Load(f.At(v0), 8, f.At(0), end));
    EXPECT_FALSE(EmbeddedImages_Load(f.At(v2), 8, f.At(0), end));
    ASSERT_TRUE(EmbeddedImages_Load(f.At(embi), v0 - embi, f.At(0), end));

    const EmbeddedImage* exact = EmbeddedImage_Find("pt_shape_disk", false);
    ASSERT_NE(exact, nullptr);
    // The entry points into the image itself and is no copy, so the file data must outlive the
    // loaded images.
    EXPECT_EQ((const uint8_t*)exact->entry, f.At(ea));
    EXPECT_EQ(EmbeddedImage_Find("pt_shape_star", false), nullptr) << "exact mode needs the whole name";
    // A partial match means that the stored name contains the one asked for, at any position: here
    // there is text both before and after it.
    const EmbeddedImage* part = EmbeddedImage_Find("pt_shape_star", true);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->name, "my_pt_shape_star_big");
    EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
}
}  // namespace
