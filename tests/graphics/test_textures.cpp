#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/graphics_internal.h"
#include "graphics/texture.h"
#include "graphics_test_support.h"

namespace {
std::vector<uint32_t> Gradient(int w, int h) {
    std::vector<uint32_t> p((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[(size_t)y * w + x] = 0xff000000u | (uint32_t)(y << 8) | (uint32_t)x;
    return p;
}

std::vector<uint8_t> RawBlock(int w, int h, uint32_t format) {
    std::vector<uint8_t> raw(16 + (size_t)w * h * (format == 1 ? 2 : 4), 0x7f);
    memcpy(raw.data(), "RAW ", 4);
    uint32_t fields[3] = {(uint32_t)w, (uint32_t)h, format};
    memcpy(raw.data() + 4, fields, sizeof fields);
    return raw;
}

TEST(GraphicsTextureTable, ANewTextureTakesTheLowestFreeSlot) {
    HeadlessDisplay display;
    TextureTable_Reset();   // ids from 0, without the white texture slot
    const uint32_t pixel = 0xffffffffu;
    for (int i = 0; i < 5; ++i) ASSERT_EQ(GR_Texture_Create(1, 1, &pixel, 4), i);
    GR_Texture_Free(3);
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 3);
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 5);
    // The lowest free slot, whichever was freed first; a freed slot below the last one taken.
    GR_Texture_Free(4);
    GR_Texture_Free(1);
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 1);
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 4);
    GR_Texture_Free(0);
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 0);
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 6);
    TextureTable_Reset();
    EXPECT_EQ(GR_Texture_Create(1, 1, &pixel, 4), 0) << "after a reset";
}

TEST(GraphicsTextureTable, PicturesArePaddedToPowersOfTwoWithTheEdgeRepeated) {
    HeadlessDisplay display;
    std::vector<uint32_t> pixels = Gradient(100, 60);
    int id = GR_Texture_Create(100, 60, pixels.data(), 100 * 60 * 4);
    DeviceTexture* t = GR_Texture_GetHandle(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 128);
    EXPECT_EQ(t->height, 64);
    EXPECT_FLOAT_EQ(GR_Texture_GetUVWidth(id), 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(GR_Texture_GetUVHeight(id), 60.0f / 64.0f);
    TextureEntry* e = GR_Texture_GetEntry(id);
    EXPECT_EQ(e->width, 100);
    EXPECT_EQ(e->height, 60);
    for (int y = 0; y < 60; ++y)
        ASSERT_EQ(t->pixels[y * 128 + 100], t->pixels[y * 128 + 99]) << "column 100 repeats 99 in row " << y;
    EXPECT_EQ(memcmp(t->pixels + 60 * 128, t->pixels + 59 * 128, 100 * 4), 0) << "row 60 repeats row 59";
    EXPECT_EQ(t->pixels[60 * 128 + 100], pixels[59 * 100 + 99]) << "the corner gets the last pixel";
    EXPECT_EQ(t->pixels[0 * 128 + 101], 0u) << "beyond the repeated column stays empty";

    EXPECT_FLOAT_EQ(GR_Texture_GetUVWidth(-1), 1.0f);
    EXPECT_FLOAT_EQ(GR_Texture_GetUVWidth(9999), 1.0f);
}

TEST(GraphicsTextureTable, ChunkTexturesTakeTheSizeTheyDeclare) {
    HeadlessDisplay display;
    std::vector<uint8_t> png = MakePng(300, 200, 0xff00ff00u);
    Texture_GlobalScale = 2;   // a global scale changes what is decoded, not the entry
    int id = GR_Texture_CreateFromChunk(png.data(), (uint32_t)png.size(), true);
    Texture_GlobalScale = 1;
    TextureEntry* e = GR_Texture_GetEntry(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 300);
    EXPECT_EQ(e->height, 200);
    EXPECT_FLOAT_EQ(e->inverseWidth, 1.0f / 300);
    EXPECT_FLOAT_EQ(e->inverseHeight, 1.0f / 200);

    std::vector<uint8_t> raw = RawBlock(16, 8, 1);
    int rawId = GR_Texture_CreateFromChunk(raw.data(), (uint32_t)raw.size(), false);
    ASSERT_TRUE(GR_Texture_Exists(rawId));
    EXPECT_EQ(GR_Texture_GetHandle(rawId)->kind, TEXTURE_KIND_RGB565);
}

TEST(GraphicsTextureTable, DataThatIsNoPictureMakesNoSlot) {
    HeadlessDisplay display;
    int before = TextureTable_Count();
    const char junk[] = "GIF89a not a page";
    EXPECT_EQ(GR_Texture_CreateFromChunk(junk, sizeof junk, false), -1);
    std::vector<uint8_t> shortRaw = RawBlock(16, 16, 0);
    shortRaw.resize(100);   // the header promises more pixels than are there
    EXPECT_EQ(GR_Texture_CreateFromChunk(shortRaw.data(), (uint32_t)shortRaw.size(), false), -1);
    for (int id = before; id < TextureTable_Count(); ++id) EXPECT_FALSE(GR_Texture_Exists(id));
}

TEST(GraphicsTextureTable, ABrokenPngPageDrawsWhiteInsteadOfFailing) {
    HeadlessDisplay display;
    std::vector<uint8_t> png = MakePng(32, 32, 0xff0000ffu);
    png.resize(png.size() / 2);   // the header survives, the pixels do not
    int id = GR_Texture_CreateFromChunk(png.data(), (uint32_t)png.size(), false);
    ASSERT_TRUE(GR_Texture_Exists(id));
    DeviceTexture* t = GR_Texture_GetHandle(id);
    std::string out = DebugOutputOf([&] {
        VertexTextured* v = (VertexTextured*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, t, VERTEX_FORMAT_TEXTURED, 3);
        memset(v, 0, 3 * sizeof *v);
        GR_Batch_Flush();
    });
    EXPECT_NE(out.find("ReadPNG :: a PNG error occured"), std::string::npos) << out;
    EXPECT_FALSE(GR_D3D_IsResident(t));
    ASSERT_FALSE(display.device->draws.empty());
    EXPECT_EQ(display.device->draws.back().texture, GR_D3D_TextureHandle(GR_D3D_WhiteTexture()));

    // A stream that is only the signature: no size can be read.
    std::string header = DebugOutputOf([&] {
        EXPECT_GE(GR_Texture_CreateFromChunk(png.data(), 12, false), 0);
    });
    EXPECT_NE(header.find("an error occured"), std::string::npos);
}

// A w x h picture of pseudo-random RGBA words, each row written with the one filter given.
std::vector<uint8_t> FilteredPng(int w, int h, int filter, int colourType, std::vector<uint32_t>* pixels) {
    uint32_t state = 12345;
    pixels->assign((size_t)w * h, 0);
    for (uint32_t& p : *pixels) p = state = state * 1664525u + 1013904223u;
    const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = (std::vector<uint8_t>*)png_get_io_ptr(p);
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, filter);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)w * channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) memcpy(&row[(size_t)x * channels], &(*pixels)[(size_t)y * w + x], channels);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Pages decode to their pixels whatever filter their rows use (the common RGBA page is inflated
// without libpng's row copies), other layouts still through libpng, and a page whose data fails
// its CRC is refused.
TEST(GraphicsPngPages, RowsOfEveryFilterDecodeToTheirPixels) {
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                           PNG_ALL_FILTERS};
    for (int colourType : {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB})
        for (int filter : filters) {
            std::vector<uint32_t> pixels;
            std::vector<uint8_t> png = FilteredPng(37, 23, filter, colourType, &pixels);
            int w = 0, h = 0;
            uint32_t* decoded = Texture_DecodePNG(png.data(), png.size(), &w, &h);
            ASSERT_NE(decoded, nullptr) << "filter " << filter << ", colour type " << colourType;
            ASSERT_EQ(w, 37);
            ASSERT_EQ(h, 23);
            int wrong = 0;
            for (size_t i = 0; i < pixels.size(); ++i) {
                uint32_t expected = colourType == PNG_COLOR_TYPE_RGB ? pixels[i] | 0xff000000u : pixels[i];
                wrong += decoded[i] != expected;
            }
            EXPECT_EQ(wrong, 0) << "filter " << filter << ", colour type " << colourType;
            free(decoded);
        }
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> png = FilteredPng(37, 23, PNG_FILTER_UP, PNG_COLOR_TYPE_RGB_ALPHA, &pixels);
    // The first IDAT chunk follows the signature (8) and IHDR (25); flip a byte of its data.
    ASSERT_EQ(memcmp(png.data() + 37, "IDAT", 4), 0);
    png[45] ^= 0x40;
    int w = 0, h = 0;
    EXPECT_EQ(Texture_DecodePNG(png.data(), png.size(), &w, &h), nullptr);
}

TEST(GraphicsDeviceTexture, MipLevelsFollowTheModeAndTheLimit) {
    HeadlessDisplay display;
    std::vector<uint8_t> png = MakePng(1024, 512, 0xff808080u);
    struct Case {
        const char* name;
        int mipMode, mipLimit;
        bool marked;
        int levels;
    };
    const Case cases[] = {
        {"mode 1", 1, 0, false, 11},
        {"mode 1 with a limit of 3", 1, 3, false, 4},
        {"mode 2, not marked", 2, 0, false, 1},
        {"mode 2, marked", 2, 0, true, 11},
        {"mode 0", 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        DeviceTexture* t = GR_D3D_CreateTextureFromData(png.data(), (int)png.size(), nullptr, false);
        t->mipLimit = c.mipLimit;
        if (c.marked) t->flags |= DT_MIP_MARKED;
        GR_D3D_EnsureResident(t, false, c.mipMode);
        EXPECT_EQ(GR_D3D_TextureLevels(t), c.levels) << c.name;
        GR_D3D_FreeTexture(t);
    }

    // Mode 2 on a texture that has mip-maps but is not marked rebuilds it without them.
    DeviceTexture* t = GR_D3D_CreateTextureFromData(png.data(), (int)png.size(), nullptr, false);
    GR_D3D_EnsureResident(t, false, 1);
    ASSERT_EQ(GR_D3D_TextureLevels(t), 11);
    GR_D3D_EnsureResident(t, false, 2);
    EXPECT_EQ(GR_D3D_TextureLevels(t), 1);
    GR_D3D_FreeTexture(t);

    DeviceTexture* target = GR_D3D_CreateTexture(64, 64, 0, DTC_RENDER_TARGET | DTC_MIPMAPS, TEXTURE_KIND_RGBA8);
    GR_D3D_EnsureResident(target, false, 1);
    EXPECT_EQ(GR_D3D_TextureLevels(target), 1) << "a render target never gets mip-maps";
    GR_D3D_FreeTexture(target);
}

// A headless device recording nothing would drop the pixels: a page is made at the size its header
// gives, with its mip levels, scaled as a decoded one would be, and its rows are not read (a page
// whose rows are cut short is resident). Once the device records, the same page is decoded and
// refused.
TEST(GraphicsDeviceTexture, ADeviceThatKeepsNoPicturesMakesPagesFromTheirHeaders) {
    HeadlessDisplay display;
    display.device->SetRecording(false);
    std::vector<uint8_t> png = MakePng(64, 32, 0xff0000ffu);
    png.resize(png.size() / 2);
    struct Case {
        int scale, mipMode;
        int width, height, levels;
    };
    const Case cases[] = {{1, 0, 64, 32, 1}, {1, 1, 64, 32, 7}, {2, 0, 32, 16, 1}, {4, 1, 16, 8, 5}};
    for (const Case& c : cases) {
        Texture_GlobalScale = c.scale;
        DeviceTexture* t = GR_D3D_CreateTextureFromData(png.data(), (int)png.size(), nullptr, true);
        GR_D3D_EnsureResident(t, false, c.mipMode);
        ASSERT_TRUE(GR_D3D_IsResident(t)) << "scale " << c.scale;
        uint32_t handle = GR_D3D_TextureHandle(t);
        const RecordingDevice::Texture* made = display.device->FindTexture(handle);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->desc.width, c.width) << "scale " << c.scale;
        EXPECT_EQ(made->desc.height, c.height) << "scale " << c.scale;
        EXPECT_EQ(GR_D3D_TextureLevels(t), c.levels) << "scale " << c.scale;
        GR_D3D_EnsureResident(t, false, c.mipMode);
        EXPECT_EQ(GR_D3D_TextureHandle(t), handle) << "made once, scale " << c.scale;
        GR_D3D_FreeTexture(t);
    }
    Texture_GlobalScale = 1;

    std::vector<uint8_t> signatureOnly(png.begin(), png.begin() + 12);
    DeviceTexture* noSize = GR_D3D_CreateTextureFromData(signatureOnly.data(), 12, nullptr, false);
    GR_D3D_EnsureResident(noSize, false, 0);
    EXPECT_FALSE(GR_D3D_IsResident(noSize)) << "a header that gives no size makes nothing";
    GR_D3D_FreeTexture(noSize);

    display.device->SetRecording(true);
    DeviceTexture* t = GR_D3D_CreateTextureFromData(png.data(), (int)png.size(), nullptr, false);
    std::string out = DebugOutputOf([&] { GR_D3D_EnsureResident(t, false, 0); });
    EXPECT_NE(out.find("ReadPNG :: a PNG error occured"), std::string::npos) << out;
    EXPECT_FALSE(GR_D3D_IsResident(t));
    GR_D3D_FreeTexture(t);
}

// Every inflation of a PNG page is counted once, wherever it happens: on a device that keeps
// pictures, as the page is made; on one that keeps none, where making it reads the header alone,
// as the device asks for the picture (a read back here) and not before. The count is what the
// benchmarks report as the pages a frame decoded.
TEST(GraphicsDeviceTexture, EveryPageInflatedIsCountedOnce) {
    HeadlessDisplay display;
    std::vector<uint8_t> png = MakePng(64, 32, 0xff0000ffu);
    struct Case {
        const char* what;
        bool keeps;
        uint64_t atMaking;
    };
    const Case cases[] = {{"a device that keeps pictures", true, 1}, {"a device that keeps none", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.device->SetRecording(c.keeps);
        const uint64_t before = GR_D3D_PagesDecoded();
        DeviceTexture* t = GR_D3D_CreateTextureFromData(png.data(), (int)png.size(), nullptr, false);
        GR_D3D_EnsureResident(t, false, 0);
        ASSERT_TRUE(GR_D3D_IsResident(t));
        EXPECT_EQ(GR_D3D_PagesDecoded() - before, c.atMaking) << "made";
        for (int read = 0; read < 2; ++read) {
            uint32_t* out = GR_D3D_ReadTexturePixels(t, 0, 0, 4, 4);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out[0], 0xff0000ffu);
            free(out);
            EXPECT_EQ(GR_D3D_PagesDecoded() - before, 1u) << "read back " << read + 1 << " times";
        }
        GR_D3D_FreeTexture(t);
    }
}

TEST(GraphicsDeviceTexture, OversizedTexturesStayNonResident) {
    HeadlessDisplay display;
    std::vector<uint8_t> raw = RawBlock(16385, 1, 0);
    DeviceTexture* t = GR_D3D_CreateTextureFromData(raw.data(), (int)raw.size(), nullptr, false);
    ASSERT_NE(t, nullptr);
    testing::internal::CaptureStderr();
    GR_D3D_EnsureResident(t, false, 0);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Attempting to create a texture of size 16385 x 1 in SetupD3DTexture, this is bigger than "
                       "the maximum allowable dimension (16384)"),
              std::string::npos)
        << out;
    EXPECT_FALSE(GR_D3D_IsResident(t));
    GR_D3D_FreeTexture(t);
}

TEST(GraphicsDeviceTexture, ReadBackClipsToTheTextureAndZeroesTheRest) {
    HeadlessDisplay display;
    std::vector<uint32_t> pixels = Gradient(64, 16);
    DeviceTexture* t = GR_D3D_CreateTextureFromPixels(pixels.data(), 64, 16, nullptr);
    uint32_t* out = GR_D3D_ReadTexturePixels(t, -10, 2, 20, 3);
    ASSERT_NE(out, nullptr);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 20; ++col) {
            uint32_t expected = col < 10 ? 0u : pixels[(size_t)(2 + row) * 64 + (col - 10)];
            ASSERT_EQ(out[row * 20 + col], expected) << "row " << row << " column " << col;
        }
    free(out);
    EXPECT_EQ(GR_D3D_ReadTexturePixels(t, 64, 0, 4, 4), nullptr) << "wholly outside";
    EXPECT_EQ(GR_D3D_ReadTexturePixels(t, -4, 0, 4, 4), nullptr) << "wholly outside on the left";

    const uint32_t block[4] = {1, 2, 3, 4};
    GR_D3D_WriteTexturePixels(block, t, 10, 10, 2, 2);
    out = GR_D3D_ReadTexturePixels(t, 10, 10, 2, 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(memcmp(out, block, sizeof block), 0) << "written at (10, 10)";
    free(out);
    GR_D3D_FreeTexture(t);
}

// A texture of a megabyte or more leaves its pixel block to the next texture it fits (a carved
// picture becoming a new sprite as the old one goes): that texture starts cleared, never with the
// freed one's pixels, and a block far too small or too large is left alone.
TEST(GraphicsDeviceTexture, ALargeTexturesBlockGoesToTheNextThatFitsCleared) {
    HeadlessDisplay display;
    struct Case {
        int freedSide, madeSide;
        bool reused;
    } cases[] = {
        {512, 512, true},      // 1 MB: kept and taken
        {512, 1024, false},    // too small for 4 MB: a fresh block, never the small one
        {1024, 512, false},    // 3 MB more than asked: not spent on it
        {256, 256, false},     // under a megabyte: freed as before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freedSide) + " then " + std::to_string(c.madeSide));
        DeviceTexture* freed = GR_D3D_CreateTexture(c.freedSide, c.freedSide, 0, 0, TEXTURE_KIND_RGBA8);
        ASSERT_NE(freed, nullptr);
        uint32_t* block = GR_D3D_TexturePixels(freed);
        ASSERT_NE(block, nullptr);
        std::fill(block, block + (size_t)c.freedSide * c.freedSide, 0xff00ff00u);
        GR_D3D_FreeTexture(freed);
        DeviceTexture* made = GR_D3D_CreateTexture(c.madeSide, c.madeSide, 0, 0, TEXTURE_KIND_RGBA8);
        ASSERT_NE(made, nullptr);
        const uint32_t* got = GR_D3D_TexturePixels(made);
        ASSERT_NE(got, nullptr);
        // Where it is not kept, the heap may still hand the same address back.
        if (c.reused) {
            EXPECT_EQ(got, block);
        }
        size_t nonzero = 0;
        for (size_t i = 0; i < (size_t)c.madeSide * c.madeSide; ++i) nonzero += got[i] != 0;
        EXPECT_EQ(nonzero, 0u) << "a new texture starts transparent black";
        GR_D3D_FreeTexture(made);
        GR_D3D_ReleaseSparePixels();
    }
}

// A texture whose block is made when first needed (a font's glyph page) may take the block a
// large texture left: drawn or read back before anything is written into it, it shows transparent
// black on the device, never the freed texture's picture.
TEST(GraphicsDeviceTexture, AGlyphPageInAFreedTexturesBlockReadsBackTransparent) {
    struct Case {
        const char* device;
        bool headless;
    } cases[] = {{"recording", true}, {"OpenGL", false}};
    const int side = 512;   // a megabyte: its block is kept for the next that fits
    const std::vector<uint32_t> picture = Gradient(side, side);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        if (!Graphics_Init(64, 64, 0, c.headless)) {
            ASSERT_FALSE(c.headless);
            continue;   // no OpenGL 3.3 core context can be made here
        }
        if (RecordingDevice* recording = RecordingDevice_Get()) recording->SetRecording(true);
        GR_D3D_ReleaseSparePixels();   // a larger block kept earlier would keep this one out
        const int freed = GR_Texture_Create(side, side, picture.data(), (uint32_t)picture.size() * 4);
        const uint32_t* block = GR_D3D_TexturePixels(GR_Texture_GetHandle(freed));
        EXPECT_NE(block, nullptr);
        GR_Texture_Free(freed);
        const int page = GR_Texture_CreateOnDemand(side, side);
        EXPECT_EQ(GR_D3D_TexturePixels(GR_Texture_GetHandle(page)), block) << "the freed block is taken";
        if (uint32_t* back = GR_Texture_ReadPixels(page, 0, 0, side, side)) {
            size_t old = 0;
            for (size_t i = 0; i < (size_t)side * side; ++i) old += back[i] != 0;
            free(back);
            EXPECT_EQ(old, 0u) << "pixels of the freed texture on the page";
        } else {
            ADD_FAILURE() << "the page does not read back";
        }
        GR_Texture_Free(page);
        GR_D3D_ReleaseSparePixels();
        Graphics_Shutdown();
    }
}

// The recording device keeps the block of the last large texture destroyed for the next one: a
// render target made on it reads transparent black but for what is drawn into it.
TEST(GraphicsDeviceTexture, TheRecordingDevicesReusedBlockHoldsNothingOfTheOldTexture) {
    HeadlessDisplay display;
    RecordingDevice* device = display.device;
    DeviceTextureDesc desc{};
    desc.width = desc.height = 512;
    desc.levels = 1;
    desc.kind = TEXTURE_KIND_RGBA8;
    const uint32_t old = device->CreateTexture(desc);
    ASSERT_NE(old, 0u);
    std::vector<uint32_t> pixels = Gradient(512, 512);
    device->UploadTexture(old, 0, 0, 0, 512, 512, pixels.data());
    device->DestroyTexture(old);
    desc.renderTarget = true;
    const uint32_t target = device->CreateTexture(desc);
    ASSERT_NE(target, 0u);
    const uint32_t dot[4] = {0xff0000ffu, 0xff0000ffu, 0xff0000ffu, 0xff0000ffu};
    device->UploadTexture(target, 0, 100, 200, 2, 2, dot);
    std::vector<uint32_t> back((size_t)512 * 512, 1);
    ASSERT_TRUE(device->ReadTexture(target, 0, 0, 512, 512, back.data()));
    size_t wrong = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            const bool inDot = x >= 100 && x < 102 && y >= 200 && y < 202;
            wrong += back[(size_t)y * 512 + x] != (inDot ? 0xff0000ffu : 0u);
        }
    EXPECT_EQ(wrong, 0u);
    device->DestroyTexture(target);
}

TEST(GraphicsRenderTargets, StackLimitsAndBoundTargetsStaySafe) {
    HeadlessDisplay display;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_PushRenderTargets()) << "push " << i + 1;
    EXPECT_FALSE(GR_PushRenderTargets()) << "the ninth push";
    for (int i = 0; i < 9; ++i) GR_PopRenderTargets();
    EXPECT_EQ(GR_RenderTargetTop(), 0);

    DeviceTexture* target = GR_D3D_CreateTexture(16, 16, 0, DTC_RENDER_TARGET, TEXTURE_KIND_RGBA8);
    EXPECT_FALSE(GR_SetRenderTarget(4, target));
    ASSERT_TRUE(GR_PushRenderTargets());
    ASSERT_TRUE(GR_SetRenderTarget(0, target));
    EXPECT_EQ(display.device->renderTargets[0], GR_D3D_TextureHandle(target));

    std::string out = MainOutputOf([&] { GR_D3D_FreeTexture(target); });
    EXPECT_NE(out.find("Cannot free this surface - call surface_reset_target before calling surface_free\n"),
              std::string::npos);
    EXPECT_TRUE(GR_D3D_IsResident(target)) << "refused: the texture stays usable";

    std::string bail = DebugOutputOf([&] { GR_SetTexture(1, target); });
    EXPECT_EQ(bail, "Trying to set texture that is also bound as depth buffer - bailing...\n");
    EXPECT_EQ(GR_GetStageTexture(1), nullptr);

    GR_PopRenderTargets();
    EXPECT_EQ(display.device->renderTargets[0], 0u) << "back to the level below";
    GR_D3D_FreeTexture(target);
}
}  // namespace
