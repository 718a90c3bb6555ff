// Sprites made and changed at run time: strips cut into frames, files that fail, merging, copying
// and duplicating, alpha from another sprite, boxes and collision masks.
#include <random>

#include "core/memory.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"
#include "sprite_test_support.h"

namespace {
constexpr uint32_t OPAQUE = 0xff000000u;

// Each column of a strip has its own colour: the column a frame pixel came from can be read back.
uint32_t Column(int x) { return OPAQUE | (uint32_t)x; }

struct RuntimeSprites : testing::Test {
    DrawingDisplay display;
    TempSaveArea area;
    void WritePng(const char* name, int w, int h, const std::vector<uint32_t>& pixels) {
        uint8_t* png = nullptr;
        size_t size = 0;
        ASSERT_TRUE(Image_EncodePNG(pixels.data(), w, h, &png, &size));
        ASSERT_TRUE(LoadSave_WriteFile(name, png, (int64_t)size));
        free(png);
    }
    void TearDown() override { Sprite_Init(); }
    // A sprite made from one frame of pixels (as a surface capture makes it).
    int FromPixels(int w, int h, const std::vector<uint32_t>& pixels) {
        int index = Sprite_CreateNew();
        BitmapLoader loader(pixels.data(), w, h);
        IBitmap* image = loader.GetFrame(0);
        Sprite_Get(index)->CreateFromBitmap(image, true, false, false, true, 0, 0, true);
        delete image;
        return index;
    }
    static uint32_t PixelOf(const CSprite* s, int frame, int x, int y) {
        const CBitmap32* b = s->bitmaps[frame];
        return b->Pixels()[(size_t)y * b->GetWidth() + x];
    }
};

TEST_F(RuntimeSprites, StripsAreCutIntoFrames) {
    WritePng("strip.png", 100, 4, Picture(100, 4, [](int x, int) { return Column(x); }));
    struct Case {
        int frames;
        int frameCount, width;
    };
    const Case cases[] = {
        {3, 3, 33},        // 100 / 3: the last column is dropped
        {0, 1, 100},       // no frames asked for: one
        {1000000, 100, 1}, // never more frames than columns
    };
    for (const Case& c : cases) {
        int index = Sprite_Add("strip.png", c.frames, false, false, false, false, 0, 0);
        ASSERT_GE(index, 0) << c.frames;
        CSprite* s = Sprite_Get(index);
        EXPECT_EQ(s->frameCount, c.frameCount) << c.frames;
        EXPECT_EQ(s->width, c.width) << c.frames;
        EXPECT_EQ(s->height, 4) << c.frames;
        EXPECT_STREQ(Sprite_GetName(index), ("__newsprite" + std::to_string(index)).c_str());
        int last = c.frameCount - 1;
        EXPECT_EQ(PixelOf(s, last, c.width - 1, 0), Column(last * c.width + c.width - 1)) << c.frames;
        // Its own textures and page entries, no longer a game-data sprite.
        EXPECT_TRUE(s->framesOwned) << c.frames;
        EXPECT_GE(s->textures[last], 0) << c.frames;
    }
}

TEST_F(RuntimeSprites, FilesThatCannotBeLoaded) {
    WritePng("pic.json", 8, 8, Solid(8, 8, OPAQUE | 5));
    ASSERT_TRUE(LoadSave_WriteFile("junk.png", "no picture here", 15));
    ASSERT_TRUE(LoadSave_WriteFile("shape.qxs", "vector", 6));
    const int before = Sprite_Count();
    struct Case {
        const char* file;
        bool loads;
        const char* console;
    };
    const Case cases[] = {
        {"missing.png", false, ""},
        {"junk.png", false, ""},
        {"shape.qxs", false, "Spine Error Detected: shape.qxs - not supported"},
        // A skeleton file this platform cannot read falls back to the image decoders.
        {"pic.json", true, "Spine Error Detected: pic.json - not supported"},
    };
    for (const Case& c : cases) {
        int index = -2;
        std::string text = DebugOutputOf([&] { index = Sprite_Add(c.file, 1, false, false, false, false, 0, 0); });
        EXPECT_EQ(index >= 0, c.loads) << c.file;
        EXPECT_NE(text.find(c.console), std::string::npos) << c.file << ": " << text;
        EXPECT_EQ(Sprite_Count(), before + (c.loads ? 1 : 0)) << c.file << ": a failed load gives its slot back";
    }
    // Web addresses arrive with the HTTP client: the slot is made and waits empty.
    int web = Sprite_Add("https://example.invalid/a.png", 1, false, false, false, false, 0, 0);
    ASSERT_GE(web, 0);
    EXPECT_EQ(Sprite_Get(web)->frameCount, 0);
}

TEST_F(RuntimeSprites, MergingCopyingAndDuplicating) {
    // A game-data sprite: 16 x 16 with a visible 6 x 4 block, precise, one packed mask.
    auto picture = Picture(16, 16, [](int x, int y) { return (x >= 5 && x < 11 && y >= 7 && y < 11) ? OPAQUE | 7u : 0u; });
    auto desc = SpriteWithPictures("spr_chunk", 16, 16, {picture});
    desc.collision = datafile::SPRITE_COLLIDE_PRECISE;
    std::vector<uint8_t> mask(256);
    for (int i = 0; i < 256; ++i) mask[(size_t)i] = (picture[(size_t)i] >> 24) != 0;
    desc.masks = {mask};
    LoadedAssets assets{{desc}};
    ASSERT_TRUE(assets.ok);
    int made = FromPixels(4, 4, Solid(4, 4, OPAQUE | 3));

    Error_ResetState();
    EXPECT_FALSE(Sprite_Get(0)->Merge(Sprite_Get(made)));
    EXPECT_NE(std::string(Error_LastText() ? Error_LastText()->text : "")
                  .find("sprite_merge() requires the destination sprite to have been duplicated"),
              std::string::npos);
    EXPECT_EQ(Sprite_Get(0)->frameCount, 1);
    Error_ResetState();

    // Merged frames take the destination's size.
    int other = FromPixels(8, 2, Solid(8, 2, OPAQUE | 4));
    ASSERT_TRUE(Sprite_Get(made)->Merge(Sprite_Get(other)));
    EXPECT_EQ(Sprite_Get(made)->frameCount, 2);
    EXPECT_EQ(Sprite_Get(made)->bitmaps[1]->GetWidth(), 4);
    EXPECT_EQ(Sprite_Get(made)->bitmaps[1]->GetHeight(), 4);

    // A duplicate of the game-data sprite reads its frame back into a bitmap of its own, with the
    // trimmed part where it belongs, and collides per pixel as its source does.
    int copy = Sprite_Duplicate(0);
    ASSERT_GE(copy, 0);
    CSprite* d = Sprite_Get(copy);
    ASSERT_EQ(d->bitmapCount, 1);
    EXPECT_TRUE(d->framesOwned);
    EXPECT_EQ(PixelOf(d, 0, 5, 7), OPAQUE | 7u);
    EXPECT_EQ(PixelOf(d, 0, 4, 7), 0u);
    EXPECT_EQ(d->frames[0]->boundingWidth, 16);
    for (int index : {0, copy}) {
        CSprite* s = Sprite_Get(index);
        EXPECT_TRUE(s->CollidePoint(0, 0, 0, 1, 1, 0, 6, 8)) << "sprite " << index;
        EXPECT_FALSE(s->CollidePoint(0, 0, 0, 1, 1, 0, 1, 1)) << "sprite " << index;
    }
    // Assigning copies into an existing slot, keeping the slot's name.
    ASSERT_TRUE(Sprite_Assign(made, 0));
    EXPECT_EQ(Sprite_Get(made)->width, 16);
    EXPECT_STREQ(Sprite_GetName(made), ("__newsprite" + std::to_string(made)).c_str());
    EXPECT_FALSE(Sprite_Assign(made, 99));
}

TEST_F(RuntimeSprites, AlphaFromAnotherSpriteRepeatsItsFrames) {
    int target = FromPixels(2, 2, Solid(2, 2, 0xffffffffu));
    for (int i = 0; i < 4; ++i) {
        BitmapLoader loader(Solid(2, 2, 0xffffffffu).data(), 2, 2);
        IBitmap* image = loader.GetFrame(0);
        Sprite_Get(target)->AddFrameFromBitmap(image, false, false, true);
        delete image;
    }
    ASSERT_EQ(Sprite_Get(target)->frameCount, 5);
    int source = FromPixels(2, 2, Solid(2, 2, OPAQUE | 0x404040));
    {
        BitmapLoader loader(Solid(2, 2, OPAQUE | 0xC0C0C0).data(), 2, 2);
        IBitmap* image = loader.GetFrame(0);
        Sprite_Get(source)->AddFrameFromBitmap(image, false, false, true);
        delete image;
    }
    ASSERT_TRUE(Sprite_Get(target)->SetAlphaFromSprite(Sprite_Get(source)));
    const uint32_t alphas[5] = {0x40, 0xC0, 0x40, 0xC0, 0x40};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PixelOf(Sprite_Get(target), i, 1, 1) >> 24, alphas[i]) << "frame " << i;
}

TEST_F(RuntimeSprites, BoxesAndCollisionMasks) {
    // A 10 x 10 frame with a visible 4 x 3 block at (3, 2).
    int index = FromPixels(10, 10, Picture(10, 10, [](int x, int y) {
        return (x >= 3 && x < 7 && y >= 2 && y < 5) ? 0xffffffffu : 0x00ffffffu;
    }));
    CSprite* s = Sprite_Get(index);
    EXPECT_EQ((std::vector<int>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}), (std::vector<int>{3, 2, 6, 4}));
    s->SetBoundingBox(0, 0, 9, 9);   // only a manual box takes a value
    EXPECT_EQ(s->bboxRight, 6);
    s->SetBoundingBoxMode(3);        // not a mode
    EXPECT_EQ(s->bboxMode, 0);
    s->SetBoundingBoxMode(BBOX_FULL);
    EXPECT_EQ(s->bboxRight, 9);

    // An automatic box trims each owned page entry to its frame's visible pixels, the same way
    // however often it is asked.
    for (int round = 0; round < 2; ++round) {
        s->CreateCollisionMask(false, BBOX_AUTOMATIC, SpriteBox{0, 0, 0, 0}, MASK_PRECISE, 0);
        const TexturePageEntry* e = s->frames[0];
        EXPECT_EQ((std::vector<int>{e->sourceX, e->sourceY, e->targetX, e->targetY, e->targetWidth, e->targetHeight}),
                  (std::vector<int>{3, 2, 3, 2, 4, 3}))
            << "round " << round;
    }
    EXPECT_TRUE(s->CollidePoint(0, 0, 0, 1, 1, 0, 3, 2));
    EXPECT_FALSE(s->CollidePoint(0, 0, 0, 1, 1, 0, 2, 2));
    // A manual ellipse mask inside (0, 0, 9, 9): centre (4, 4), radii 4.5.
    s->CreateCollisionMask(true, BBOX_MANUAL, SpriteBox{0, 0, 9, 9}, MASK_ELLIPSE, 0);
    EXPECT_TRUE(s->CollidePoint(0, 0, 0, 1, 1, 0, 0, 4));
    EXPECT_FALSE(s->CollidePoint(0, 0, 0, 1, 1, 0, 0, 0));
}
// Masks against the plain rule over seeded pictures (holes, clear rows, alphas about the
// tolerances), with and without the row spans smoothing gives, one frame and two, every box mode
// and mask kind: a precise mask is 1 exactly where the alpha bits exceed the tolerance, a shape
// mask is the shape in the box, a joined mask ORs in the first frame's, whatever the heap held
// before; and a solid box known at once is the box a scan of the mask finds.
TEST_F(RuntimeSprites, MasksAndTheirSolidBoxesFollowThePlainRule) {
    std::mt19937 random(140);
    const uint32_t alphas[] = {0, 0, 0, 1, 0x3f, 0x40, 0x41, 0x80, 0xff, 0xff};
    const uint32_t tolerances[] = {0, 0x40u << 24, 0xffu << 24};
    auto picture = [&](int w, int h) {
        std::vector<uint32_t> p((size_t)w * h);
        const int clearRow = (int)(random() % (uint32_t)(h + 2)) - 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t a = alphas[random() % 10];
                if (y == clearRow || random() % 7 == 0) a = 0;
                p[(size_t)y * w + x] = a << 24 | (random() & 0xffffffu);
            }
        return p;
    };
    SmoothingMemo memo;
    int known = 0;
    for (int round = 0; round < 120; ++round) {
        const int w = 1 + (int)(random() % 40), h = 1 + (int)(random() % 30), frames = 1 + (int)(random() % 2);
        const bool spans = random() % 2, separate = random() % 2;
        const int mode = (int)(random() % 3), kind = random() % 3 ? MASK_PRECISE : (int)(1 + random() % 3);
        const uint32_t tolerance = tolerances[random() % 3];
        std::vector<uint32_t> first = picture(w, h);
        CBitmap32* bitmap = CBitmap32::CreateFromPixels(first.data(), w, h);
        if (spans) memo.Smooth(bitmap);
        int index = Sprite_CreateNew();
        CSprite* s = Sprite_Get(index);
        s->CreateFromBitmap32(bitmap, true, false, spans, false, 0, 0);
        if (frames == 2) {
            std::vector<uint32_t> second = picture(w, h);
            BitmapLoader loader(second.data(), w, h);
            IBitmap* image = loader.GetFrame(0);
            s->AddFrameFromBitmap(image, false, false, true);
            delete image;
        }
        // Freed blocks of the masks' size full of ones, for the masks to be made in.
        for (int k = 0; k < 3; ++k) {
            void* dirty = MemoryManager_Alloc((size_t)w * h, __FILE__, __LINE__, false);
            memset(dirty, 1, (size_t)w * h);
            MemoryManager_Free(dirty);
        }
        const SpriteBox manual{(int)(random() % (uint32_t)w), (int)(random() % (uint32_t)h), w - 1, h - 1};
        s->CreateCollisionMask(separate, mode, manual, kind, tolerance);
        ASSERT_EQ(s->maskCount, frames);
        const SpriteBox box{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom};
        std::vector<std::vector<uint8_t>> want(frames, std::vector<uint8_t>((size_t)w * h, 0));
        for (int i = 0; i < frames; ++i) {
            if (kind == MASK_PRECISE) {
                const uint32_t* px = s->bitmaps[i]->Pixels();
                for (size_t k = 0; k < want[i].size(); ++k) want[i][k] = (px[k] & 0xff000000u) > tolerance;
            } else {
                Sprite_BuildShapeMask(want[i].data(), w, h, kind, box);
            }
            if (!separate && i > 0)
                for (size_t k = 0; k < want[i].size(); ++k) want[i][k] |= want[0][k];
            ASSERT_EQ(memcmp(s->masks[i].data, want[i].data(), want[i].size()), 0)
                << "round " << round << " frame " << i << " (" << w << " x " << h << ", kind " << kind << ", mode "
                << mode << ", spans " << spans << ")";
            if (!s->masks[i].solidKnown) continue;
            ++known;
            int l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (want[i][(size_t)y * w + x]) {
                        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
                    }
            EXPECT_EQ((std::vector<int>{s->masks[i].solidLeft, s->masks[i].solidTop, s->masks[i].solidRight,
                                        s->masks[i].solidBottom}),
                      (std::vector<int>{l, t, r, b}))
                << "round " << round;
        }
        Sprite_Delete(index);
    }
    EXPECT_GT(known, 10) << "the solid box is known at once for one-frame automatic precise masks";
}
}  // namespace
