// The sprite table and the SPRT reader: layouts of both format versions, packed masks, and
// damaged entries refused with a clear error.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "assets/sprite.h"
#include "core/game_data.h"
#include "data_writer.h"
#include "game_writer.h"

namespace {

using datafile::SpriteDesc;

// Builds a sprite whose bounding box is inclusive and covers the whole image, with one solid mask
// of a byte per pixel. A 4 by 4 sprite gets the box 0..3 and 16 mask bytes. A test that changes
// the size afterwards must replace the mask as well.
SpriteDesc Box(const std::string& name, int w, int h) {
    SpriteDesc s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.bboxRight = w - 1;
    s.bboxBottom = h - 1;
    s.masks.push_back(std::vector<uint8_t>((size_t)w * h, 1));
    return s;
}

// A file holding only a SPRT chunk (and its strings).
std::vector<uint8_t> SpriteFile(const std::vector<SpriteDesc>& sprites, int majorVersion) {
    datafile::DataFileWriter w;
    datafile::WriteSprites(w, sprites, majorVersion);
    return w.Finish();
}

// Walks the chunks from offset 8, past the file's own tag and length. The result is an absolute
// offset. A missing tag gives 0, which no real body can have because the first one starts at 16,
// and leaves length untouched.
uint32_t ChunkBody(const std::vector<uint8_t>& file, const char* tag, uint32_t* length) {
    for (uint32_t pos = 8; pos + 8 <= file.size();) {
        uint32_t len;
        memcpy(&len, &file[pos + 4], 4);
        if (!memcmp(&file[pos], tag, 4)) {
            *length = len;
            return pos + 8;
        }
        pos += 8 + len;
    }
    return 0;
}

// Copies the bytes rather than casting the pointer, so the offset need not be aligned. There is no
// range check: four bytes must exist at the given offset, and the same goes for PutU32.
uint32_t U32At(const std::vector<uint8_t>& f, uint32_t at) {
    uint32_t v;
    memcpy(&v, &f[at], 4);
    return v;
}
void PutU32(std::vector<uint8_t>& f, uint32_t at, uint32_t v) { memcpy(&f[at], &v, 4); }

// Loads the SPRT chunk of a file kept alive by the caller; false with the load error.
bool Load(const std::vector<uint8_t>& file, bool version2, std::string* error = nullptr) {
    // Both globals are set before the load, because Sprite_LoadChunk is handed only the chunk body
    // and its length. Setting the version on every call keeps one load from inheriting the format
    // of the last.
    g_Version2 = version2;
    GameData_Set(file.data(), (uint32_t)file.size());
    uint32_t length = 0, body = ChunkBody(file, "SPRT", &length);
    bool ok = Sprite_LoadChunk(file.data() + body, length);
    if (error) *error = GameData_Error();
    return ok;
}

class SpriteChunk : public ::testing::Test {
protected:
    // The sprite table is global, so it is emptied after each test. The test body's locals,
    // including the file vector, are already destroyed when this runs, so freeing the sprites must
    // not need the file's bytes.
    void TearDown() override {
        Sprite_FreeAll();
        GameData_Set(nullptr, 0);
    }
};


TEST_F(SpriteChunk, ReadsTheExtendedHeaderOfVersionTwo) {
    SpriteDesc a = Box("spr_a", 32, 24);
    a.originX = 16;
    a.originY = 4;
    // The box is smaller than the image and has four different sides, so a reader that swaps two
    // fields is caught.
    a.bboxLeft = 2; a.bboxTop = 3; a.bboxRight = 29; a.bboxBottom = 20;
    a.collision = datafile::SPRITE_COLLIDE_PRECISE;
    a.frames = 3;
    a.speed = 15;
    a.speedType = 1;
    SpriteDesc hole;
    hole.present = false;
    SpriteDesc b = Box("spr_b", 4, 4);
    b.collision = datafile::SPRITE_COLLIDE_ROTATED;
    std::vector<uint8_t> file = SpriteFile({a, hole, b}, 2);
    ASSERT_TRUE(Load(file, true));

    // The count includes the empty slot, while Sprite_CountExisting leaves it out. Later sprites
    // therefore keep their index, and spr_b is found at 2.
    ASSERT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(Sprite_CountExisting(), 2);
    CSprite* s = Sprite_Get(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 32);
    EXPECT_EQ(s->height, 24);
    EXPECT_EQ(s->originX, 16);
    EXPECT_EQ(s->originY, 4);
    EXPECT_EQ((std::vector<int>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}), (std::vector<int>{2, 3, 29, 20}));
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_FLOAT_EQ(s->speed, 15);
    EXPECT_EQ(s->speedType, 1);
    // The two flags come from the one collision kind: the precise kind sets only this one, and the
    // rotated kind of spr_b sets only the other.
    EXPECT_EQ(s->precise, 1);
    EXPECT_EQ(s->rotatedBBoxCollision, 0);
    EXPECT_EQ(s->chunkMaskCount, 1);
    EXPECT_EQ(s->separateMasks, 0);   // one mask for three frames
    // Corners at distances sqrt(16^2 + 20^2) = 25.6 from the origin: rounded up.
    EXPECT_EQ(s->boundingRadius, 26);
    EXPECT_EQ(Sprite_Find("spr_b"), 2);
    EXPECT_STREQ(Sprite_GetName(0), "spr_a");
    EXPECT_EQ(Sprite_Get(2)->precise, 0);
    EXPECT_EQ(Sprite_Get(2)->rotatedBBoxCollision, 1);

    // An offset of 0 leaves an empty slot.
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(7), "<undefined>");
    EXPECT_EQ(Sprite_Find("nothing"), -1);
}

TEST_F(SpriteChunk, VersionOneHasThePlainHeaderAndNoSpeedFields) {
    std::vector<uint8_t> plain = SpriteFile({Box("spr_v1", 4, 4)}, 1);
    ASSERT_TRUE(Load(plain, false));
    EXPECT_EQ(Sprite_Get(0)->frameCount, 1);
    // Nothing in this layout stores a speed, so 30 is the value the loader fills in.
    EXPECT_FLOAT_EQ(Sprite_Get(0)->speed, 30);

    // An extended header in a version-1 file: the bitmap data starts right after the kind word
    // and there is no frame count, so the next word is the mask count.
    datafile::DataFileWriter w;
    w.BeginChunk("SPRT");
    w.U32(1);
    size_t slot = w.Placeholder();
    w.PatchHere(slot);
    w.String("spr_ext");
    const int32_t header[] = {8, 1, 0, 7, 0, 0, 1, 0, 1, 0, 1, 0, 0};   // 8x1, box 0..7, precise
    for (int32_t v : header) w.I32(v);
    // Counting the name as word 0, this -1 is word 14, the entry version 15 and the bitmap kind
    // 16. The mask count follows at word 17, whereas a version-2 entry has its frame count at word
    // 19.
    w.I32(-1);
    w.U32(1);      // entry version
    w.I32(0);      // bitmap
    w.U32(1);      // one mask
    // The bits 10100101 read the same from either end, so this row checks where the mask starts,
    // not the bit order. The wide sprite in the next test settles the order.
    const uint8_t row = 0xA5;
    w.Bytes(&row, 1);
    w.EndChunk();
    std::vector<uint8_t> ext = w.Finish();
    Sprite_FreeAll();
    std::string error;
    ASSERT_TRUE(Load(ext, false, &error)) << error;
    CSprite* s = Sprite_Get(0);
    // A frame count of 0 does not stop the mask from being read, since the mask count is a word of
    // its own.
    EXPECT_EQ(s->frameCount, 0);
    EXPECT_FLOAT_EQ(s->speed, 30);
    ASSERT_EQ(s->chunkMaskCount, 1);
    // Expands the packed bits into one byte per pixel; masks is read only after this call.
    s->DecodeChunkMasks();
    std::vector<uint8_t> bits(s->masks[0].data, s->masks[0].data + 8);
    EXPECT_EQ(bits, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 0, 1}));
}

TEST_F(SpriteChunk, MasksArePackedMostSignificantBitFirst) {
    SpriteDesc a = Box("spr_wide", 9, 2);
    a.frames = 6;
    // Replaces the solid mask from Box with two clear ones of 9 * 2 = 18 bytes, so each pixel set
    // below stands alone.
    a.masks.assign(2, std::vector<uint8_t>(18, 0));
    a.masks[0][8] = 1;          // row 0, ninth pixel
    a.masks[1][9 + 0] = 1;      // row 1, first pixel
    std::vector<uint8_t> file = SpriteFile({a}, 2);
    ASSERT_TRUE(Load(file, true));
    CSprite* s = Sprite_Get(0);
    // A row of 9 pixels takes 2 bytes; the ninth is bit 7 of the second.
    EXPECT_EQ(std::vector<uint8_t>(s->chunkMasks, s->chunkMasks + 4), (std::vector<uint8_t>{0x00, 0x80, 0x00, 0x00}));
    // The first mask takes 2 rows of 2 bytes, so the second starts at byte 4 with no gap, and its
    // row 1 is 2 bytes further on.
    EXPECT_EQ(s->chunkMasks[4 + 2], 0x80);
    s->DecodeChunkMasks();
    ASSERT_EQ(s->maskCount, 2);
    EXPECT_EQ(s->masks[0].data[8], 1);
    EXPECT_EQ(s->masks[0].data[7], 0);
    EXPECT_EQ(s->masks[1].data[9], 1);
    EXPECT_EQ(s->separateMasks, 0);
    // Frames take the mask of their number modulo the mask count.
    struct Case { int frame; int mask; };
    // Negative frames wrap upwards: -1 takes mask 1 and -2 takes mask 0. A plain % in C++ gives -1
    // for the first, which would index before the array.
    for (Case c : {Case{5, 1}, Case{4, 0}, Case{-1, 1}, Case{-2, 0}})
        EXPECT_EQ(s->MaskForFrame(c.frame), s->masks[c.mask].data) << "frame " << c.frame;
}

TEST_F(SpriteChunk, DamagedEntriesAreRefusedWithAClearError) {
    SpriteDesc a = Box("spr_a", 16, 16);
    a.frames = 2;
    const std::vector<uint8_t> good = SpriteFile({a}, 2);
    uint32_t length = 0, body = ChunkBody(good, "SPRT", &length);
    // The chunk body starts with the sprite count, followed by one absolute file offset per
    // sprite, so the first entry's offset is at body + 4.
    const uint32_t entry = U32At(good, body + 4);
    // Word positions inside the entry: 1 width, 2 height, 19 the frame count, 20-21 the two
    // frame entries, 22 the mask count.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Several values target 32-bit arithmetic. A sprite count of 0x40000000 times 4 bytes wraps to
    // 0. A 16 by 16 mask takes 32 bytes, so 0xFFFFFFF0 of them wrap to minus 512 and would seem to
    // end before they begin.
    const Case cases[] = {
        {"sprite count beyond the chunk", [&](auto& f) { PutU32(f, body, 0x40000000); }},
        {"entry offset beyond the file", [&](auto& f) { PutU32(f, body + 4, (uint32_t)f.size() + 100); }},
        {"entry running off the end", [&](auto& f) { PutU32(f, body + 4, (uint32_t)f.size() - 12); }},
        {"name outside the file", [&](auto& f) { PutU32(f, entry, 0xFFFFFF00u); }},
        {"negative width", [&](auto& f) { PutU32(f, entry + 4, (uint32_t)-5); }},
        {"huge size", [&](auto& f) { PutU32(f, entry + 4, 60000); PutU32(f, entry + 8, 60000); }},
        {"negative frame count", [&](auto& f) { PutU32(f, entry + 19 * 4, (uint32_t)-7); }},
        {"frame count beyond the file", [&](auto& f) { PutU32(f, entry + 19 * 4, 0x10000000); }},
        {"frame entry outside the file", [&](auto& f) { PutU32(f, entry + 20 * 4, (uint32_t)f.size() - 4); }},
        {"mask count beyond the file", [&](auto& f) { PutU32(f, entry + 22 * 4, 1000); }},
        {"mask count near 2^32", [&](auto& f) { PutU32(f, entry + 22 * 4, 0xFFFFFFF0u); }},
        {"empty frames with countless masks", [&](auto& f) {
             // With width 0 a mask takes no bytes, so any number of them fits in the file. The
             // count needs a limit that does not depend on the mask size.
             PutU32(f, entry + 4, 0);
             PutU32(f, entry + 22 * 4, 0x7FFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so exactly one kind of damage is present at a time.
        std::vector<uint8_t> file = good;
        c.damage(file);
        std::string error;
        EXPECT_FALSE(Load(file, true, &error)) << c.what;
        EXPECT_NE(error.find("damaged"), std::string::npos) << c.what << ": " << error;
        Sprite_FreeAll();
    }
    // The undamaged file must still load after all the refusals. This shows that the damage caused
    // them and that a failed load does not spoil the next one.
    std::string error;
    EXPECT_TRUE(Load(good, true, &error)) << error;
}

TEST_F(SpriteChunk, RunTimeSlotsAreNamedByIndexAndDeletedInPlace) {
    for (int i = 0; i < 12; ++i) Sprite_CreateNew();
    EXPECT_EQ(Sprite_CreateNew(), 12);
    EXPECT_STREQ(Sprite_GetName(12), "__newsprite12");
    EXPECT_EQ(Sprite_Find("__newsprite12"), 12);
    EXPECT_TRUE(Sprite_Delete(12));
    EXPECT_FALSE(Sprite_Delete(12));
    // Deleting empties the slot but does not shrink the table, so the count stays 13 and no other
    // sprite changes its index.
    EXPECT_EQ(Sprite_Count(), 13);
    EXPECT_EQ(Sprite_Find("__newsprite12"), -1);
    EXPECT_FALSE(Sprite_Exists(12));
}

TEST(SpriteMasks, GeneratedShapes) {
    struct Case {
        int kind;
        // Sides are in the order left, top, right, bottom, and inclusive: {2, 3, 5, 4} fills
        // columns 2 to 5 of rows 3 and 4.
        SpriteBox box;
        const char* rows;   // 10 x 10, '#' solid
    };
    // The ellipse of box (0, 0, 9, 9) has centre (4, 4) and radii 4.5: one column and row short
    // on the right and bottom.
    const Case cases[] = {
        {MASK_RECTANGLE, {2, 3, 5, 4},
         ".........."
         ".........."
         ".........."
         "..####...."
         "..####...."
         ".........."
         ".........."
         ".........."
         ".........."
         ".........."},
        {MASK_ELLIPSE, {0, 0, 9, 9},
         "..#####..."
         ".#######.."
         "#########."
         "#########."
         "#########."
         "#########."
         "#########."
         ".#######.."
         "..#####..."
         ".........."},
        {MASK_DIAMOND, {0, 0, 8, 8},
         "....#....."
         "...###...."
         "..#####..."
         ".#######.."
         "#########."
         ".#######.."
         "..#####..."
         "...###...."
         "....#....."
         ".........."},
    };
    for (const Case& c : cases) {
        // Starts from nonzero bytes, so a pixel the builder fails to clear outside the shape shows
        // up as '#'.
        std::vector<uint8_t> mask(100, 7);
        Sprite_BuildShapeMask(mask.data(), 10, 10, c.kind, c.box);
        std::string got;
        for (uint8_t b : mask) got += b ? '#' : '.';
        EXPECT_EQ(got, c.rows) << "kind " << c.kind;
    }
}

}  // namespace
