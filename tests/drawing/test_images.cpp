// The image decoders on files made by the codecs' own writers, damaged files, the PNG writer,
// and the bitmap operations sprite and background creation use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <tuple>
#include <vector>
#include <zlib.h>

#include "data/memory_stream.h"
#include "drawing/drawing_test_support.h"
#include "drawing/image_fixtures.h"
#include "graphics/device_texture.h"
#include "graphics/image_bitmap.h"
#include "graphics/image_codecs.h"

namespace {
struct Decoded {
    uint32_t* pixels = nullptr;
    int width = -1, height = -1;
    ~Decoded() { free(pixels); }
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

void DecodePng(const Bytes& b, Decoded* d, bool scale = false) {
    d->pixels = Image_DecodePNG(b.data(), b.size(), &d->width, &d->height, scale);
}

TEST(ImageDecoding, PngColourTypesExpandToRgba) {
    {
        PngSpec grey{3, 1, PNG_COLOR_TYPE_GRAY, 8, {0, 128, 255}, {}, {}};
        Decoded d;
        DecodePng(EncodePng(grey), &d);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.At(0, 0), 0xff000000u);
        EXPECT_EQ(d.At(1, 0), 0xff808080u) << "grey becomes opaque R = G = B";
        EXPECT_EQ(d.At(2, 0), 0xffffffffu);
    }
    {
        // Palette with tRNS: entries 0 and 1 carry alphas 0 and 128, entry 2 is opaque.
        PngSpec palette{3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2},
                        {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0, 128}};
        Decoded d;
        DecodePng(EncodePng(palette), &d);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.At(0, 0), 0x000000ffu);
        EXPECT_EQ(d.At(1, 0), 0x8000ff00u);
        EXPECT_EQ(d.At(2, 0), 0xffff0000u);
    }
    {
        PngSpec onebit{8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xa5}, {}, {}};
        Decoded d;
        DecodePng(EncodePng(onebit), &d);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.At(0, 0), 0xffffffffu);
        EXPECT_EQ(d.At(1, 0), 0xff000000u);
    }
    {
        // Sixteen-bit channels keep their high byte.
        PngSpec deep{1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}, {}, {}};
        Decoded d;
        DecodePng(EncodePng(deep), &d);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.At(0, 0), 0xff9a5612u);
    }
}

TEST(ImageDecoding, EachPngDecodeGivesItsOwnPicture) {
    // A decoder that held on to its first picture gave it back for every later call.
    Decoded a, b;
    DecodePng(MakePng(2, 2, 0xff0000ffu), &a);
    DecodePng(MakePng(3, 1, 0xff00ff00u), &b);
    ASSERT_NE(a.pixels, nullptr);
    ASSERT_NE(b.pixels, nullptr);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.At(0, 0), 0xff00ff00u);
}

TEST(ImageDecoding, TheGlobalScaleHalvesScalablePictures) {
    Texture_GlobalScale = 4;
    struct Case {
        int w, h, expectedW, expectedH;
    };
    for (const Case& c : {Case{100, 60, 25, 15}, Case{3, 3, 1, 1}, Case{1, 8, 1, 8}}) {
        Decoded d;
        DecodePng(MakePng(c.w, c.h, 0xff204080u), &d, true);
        ASSERT_NE(d.pixels, nullptr);
        EXPECT_EQ(d.width, c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ(d.height, c.expectedH) << c.w << " x " << c.h;
        EXPECT_EQ(d.At(0, 0), 0xff204080u);
    }
    Texture_GlobalScale = 1;
}

TEST(ImageDecoding, DamagedFilesGiveNoPicture) {
    Bytes png = MakePng(16, 16, 0xff123456u);
    Bytes truncated(png.begin(), png.begin() + (long)png.size() / 2);
    Bytes hugeHeader = MakePng(1, 1, 0);
    // IHDR claims 8000 x 8000 with a few bytes of data: refused before its 256 MB are allocated
    // (libpng checks the chunk's CRC, so it is made to match).
    PutU32(hugeHeader, 16, __builtin_bswap32(8000));
    PutU32(hugeHeader, 20, __builtin_bswap32(8000));
    uint32_t crc = (uint32_t)crc32(0, hugeHeader.data() + 12, 17);
    PutU32(hugeHeader, 29, __builtin_bswap32(crc));

    std::vector<uint8_t> rgb(16 * 16 * 3, 200);
    Bytes jpeg = EncodeJpeg(16, 16, rgb, 90);
    Bytes badJpeg = jpeg;
    // The frame header's sample precision (after FF C0, its length, then the precision byte).
    for (size_t i = 0; i + 4 < badJpeg.size(); ++i)
        if (badJpeg[i] == 0xff && badJpeg[i + 1] == 0xc0) {
            badJpeg[i + 4] = 3;
            break;
        }

    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"truncated PNG", truncated},
        {"PNG claiming 8000 x 8000", hugeHeader},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"JPEG with a bad frame header", badJpeg},
        {"JPEG markers only", Bytes{0xff, 0xd8, 0xff, 0xd9}},
        {"GIF header only", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"nothing", Bytes{}},
    };
    for (const Case& c : cases) {
        Decoded d;
        d.pixels = Image_Decode(c.data.data(), c.data.size(), &d.width, &d.height);
        EXPECT_EQ(d.pixels, nullptr) << c.name;
        EXPECT_EQ(d.width, -1) << c.name;
    }
    Decoded again;
    DecodePng(png, &again);
    EXPECT_NE(again.pixels, nullptr) << "the decoder still works after the failures";
}

TEST(ImageDecoding, JpegFlatBlocksAtFullQuality) {
    const uint32_t colours[4] = {0xff3060c0u, 0xff10f020u, 0xffe0e0e0u, 0xff802000u};
    std::vector<uint8_t> rgb(32 * 32 * 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t c = colours[(y / 16) * 2 + x / 16];
            uint8_t* p = &rgb[((size_t)y * 32 + x) * 3];
            p[0] = c & 0xff;
            p[1] = (c >> 8) & 0xff;
            p[2] = (c >> 16) & 0xff;
        }
    Bytes jpeg = EncodeJpeg(32, 32, rgb, 100);
    Decoded d;
    d.pixels = Image_DecodeJPEG(jpeg.data(), jpeg.size(), &d.width, &d.height);
    ASSERT_NE(d.pixels, nullptr);
    ASSERT_EQ(d.width, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t want = colours[(y / 16) * 2 + x / 16], got = d.At(x, y);
            EXPECT_EQ(got >> 24, 0xffu);
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_NEAR((int)((got >> shift) & 0xff), (int)((want >> shift) & 0xff), 2)
                    << "pixel (" << x << ", " << y << ") channel " << shift / 8;
        }
}

TEST(ImageDecoding, GifTransparentIndexAndPlacement) {
    std::vector<uint8_t> palette(8 * 3);
    for (int i = 0; i < 8; ++i) {
        palette[i * 3] = (uint8_t)(i * 30);
        palette[i * 3 + 1] = (uint8_t)(255 - i * 30);
        palette[i * 3 + 2] = 7;
    }
    std::vector<uint8_t> indices = {0, 5, 2, 5, 1, 3, 4, 6};
    for (bool interlace : {false, true}) {
        Bytes gif = EncodeGif(4, 2, 0, 0, 4, 2, indices, palette, 5, interlace);
        Decoded d;
        d.pixels = Image_DecodeGIF(gif.data(), gif.size(), &d.width, &d.height);
        ASSERT_NE(d.pixels, nullptr);
        ASSERT_EQ(d.width, 4);
        ASSERT_EQ(d.height, 2);
        EXPECT_EQ(d.At(1, 0), 0x00076996u) << "index 5: its colour with alpha 0";
        EXPECT_EQ(d.At(2, 0), 0xff07c33cu) << "index 2 is opaque";
        EXPECT_EQ(d.At(3, 1), 0xff074bb4u);
    }
    // An image at an offset on a larger screen: the rest stays transparent black, and an image
    // reaching past the screen is cut, never read past.
    Bytes placed = EncodeGif(6, 4, 4, 3, 4, 2, indices, palette, -1);
    Decoded d;
    d.pixels = Image_DecodeGIF(placed.data(), placed.size(), &d.width, &d.height);
    ASSERT_NE(d.pixels, nullptr);
    EXPECT_EQ(d.width, 6);
    EXPECT_EQ(d.At(0, 0), 0u);
    EXPECT_EQ(d.At(4, 3), 0xff07ff00u);
    EXPECT_EQ(d.At(5, 3), 0xff076996u) << "without a control block index 5 is opaque";
}

TEST(ImageEncoding, AWrittenPngReadsBackTheSame) {
    TempSaveArea save;
    std::vector<uint32_t> pixels(5 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x01020304u * (uint32_t)(i + 1) | 0x10000000u;
    ASSERT_TRUE(write_png_file("shots/a.png", pixels.data(), 5, 3));
    std::ifstream in(save.Path("shots/a.png"), std::ios::binary);
    ASSERT_TRUE(in.good());
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(std::ifstream(save.Path("shots/a.png.tmp")).good()) << "written to name.tmp, then renamed";
    Decoded d;
    DecodePng(file, &d);
    ASSERT_NE(d.pixels, nullptr);
    ASSERT_EQ(d.width, 5);
    ASSERT_EQ(d.height, 3);
    EXPECT_EQ(memcmp(d.pixels, pixels.data(), pixels.size() * 4), 0);
    EXPECT_FALSE(write_png_file("x.png", pixels.data(), 0, 3));
}

TEST(Bitmaps, CreationEdgeCases) {
    std::unique_ptr<CBitmap32> blank(CBitmap32::CreateBlank(0, -5, 0x0000ff));
    ASSERT_TRUE(blank->IsValid());
    EXPECT_EQ(blank->GetWidth(), 1);
    EXPECT_EQ(blank->GetHeight(), 1);
    EXPECT_EQ(blank->Pixels()[0], 0xffff0000u) << "the colour word's red and blue exchanged";

    std::unique_ptr<CBitmap32> clear(CBitmap32::CreateBlank(10, 8, 0));
    for (int i = 0; i < 80; ++i) clear->Pixels()[i] = 0;
    BitmapBounds b = clear->GetOpaqueBounds();
    EXPECT_EQ(b.left, 9);
    EXPECT_EQ(b.top, 7);
    EXPECT_EQ(b.right, 0);
    EXPECT_EQ(b.bottom, 0);

    std::unique_ptr<CBitmap32> past(CBitmap32::CreatePart(clear.get(), 1, 0, 10, 8));
    EXPECT_FALSE(past->IsValid()) << "one pixel past the right edge";
    std::unique_ptr<CBitmap32> inside(CBitmap32::CreatePart(clear.get(), 1, 0, 9, 8));
    EXPECT_TRUE(inside->IsValid());

    std::unique_ptr<CBitmap32> gradient(CBitmap32::CreateGradient(4, 2, 0x000000, 0x0000ff, 0));
    ASSERT_TRUE(gradient->IsValid());
    EXPECT_EQ(gradient->Pixels()[0], 0xff000000u);
    EXPECT_EQ(gradient->Pixels()[2], 0xff800000u) << "t = 2/4 of red, stored where CreateBlank puts red";
}

TEST(Bitmaps, RemoveBackgroundTakesTheBottomLeftColour) {
    const uint32_t M = 0xffff00ffu, B = 0xff0000ffu, G = 0xff00ff00u;
    const uint32_t start[9] = {M, B, M, M, G, M, M, M, M};
    std::unique_ptr<CBitmap32> bitmap(CBitmap32::CreateFromPixels(start, 3, 3));
    bitmap->RemoveBackground();
    const uint32_t* p = bitmap->Pixels();
    EXPECT_EQ(p[0], B & 0xffffffu) << "takes the opaque neighbour on its right";
    EXPECT_EQ(p[1], B);
    EXPECT_EQ(p[3], G & 0xffffffu) << "left has none, right has the green";
    EXPECT_EQ(p[4], G);
    EXPECT_EQ(p[8], 0x00ff00ffu) << "no opaque neighbour: keeps the key colour, transparent";
}

// Smoothing fades every pixel of alpha 32 or more by 32 for each transparent pixel about it, in
// reading order, so that a pixel faded to nothing fades the ones after it in turn: the same as
// the rule applied pixel by pixel, on pictures of solid shapes with holes, soft edges and noise.
TEST(Bitmaps, SmoothingFadesTheEdgesAsThePlainRuleDoes) {
    auto plain = [](std::vector<uint32_t> p, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (p[(size_t)y * w + x] >> 24) continue;
                for (int yy = y - 1; yy <= y + 1; ++yy)
                    for (int xx = x - 1; xx <= x + 1; ++xx) {
                        if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
                        uint32_t& n = p[(size_t)yy * w + xx];
                        if ((n >> 24) >= 32) n = (n & 0xffffffu) | ((n >> 24) - 32) << 24;
                    }
            }
        return p;
    };
    std::mt19937 random(140);
    const uint32_t alphas[] = {0, 0, 0, 255, 255, 255, 32, 33, 64, 31, 1, 200};
    for (int picture = 0; picture < 40; ++picture) {
        const int w = 1 + (int)(random() % 70), h = 1 + (int)(random() % 50);
        std::vector<uint32_t> pixels((size_t)w * h);
        const int cx = (int)(random() % (uint32_t)w), cy = (int)(random() % (uint32_t)h), r = 3 + (int)(random() % 20);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t a = (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r ? 0u : 255u;
                if (random() % 6 == 0) a = alphas[random() % 12];
                pixels[(size_t)y * w + x] = a << 24 | (uint32_t)(random() & 0xffffff);
            }
        std::unique_ptr<CBitmap32> bitmap(CBitmap32::CreateFromPixels(pixels.data(), w, h));
        bitmap->Smooth();
        const std::vector<uint32_t> want = plain(pixels, w, h);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), bitmap->Pixels())) << "picture " << picture << ", " << w << " x " << h;
    }
}

// A picture smoothed again after a change gives what smoothing the whole of it gives, and its row
// spans are the result's: random pictures (shapes with holes, soft edges, runs of the alphas that
// fade to nothing, which carry a change far down), each changed a dozen times in one to three
// random rectangles (a hole cut, noise, a copy of the first picture back, nothing at all), another
// size now and then: wide ones whose rows change in words far apart, and rows of more than 64
// words.
TEST(Bitmaps, SmoothingAgainGivesTheWholeSmoothing) {
    std::mt19937 random(1401);
    const uint32_t alphas[] = {0, 0, 255, 255, 32, 64, 96, 128, 160, 31, 33, 1, 63, 200};
    auto paint = [&](std::vector<uint32_t>& p, int w, int x0, int y0, int x1, int y1, int kind) {
        const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = 1 + (x1 - x0) / 2;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t& q = p[(size_t)y * w + x];
                if (kind == 0 && (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) q &= 0xffffffu;
                else if (kind == 1 && random() % 3 == 0) q = alphas[random() % 14] << 24 | (q & 0xffffffu);
                else if (kind == 2) q = (random() % 2 ? 32u : 64u) << 24 | (uint32_t)(random() & 0xffffff);
            }
    };
    auto whole = [](const std::vector<uint32_t>& p, int w, int h) {
        std::unique_ptr<CBitmap32> b(CBitmap32::CreateFromPixels(p.data(), w, h));
        b->Smooth();
        return std::vector<uint32_t>(b->Pixels(), b->Pixels() + (size_t)w * h);
    };
    SmoothingMemo memo;
    for (int picture = 0; picture < 30; ++picture) {
        const int w = picture == 29 ? 4160 + (int)(random() % 100) : picture % 3 == 2 ? 300 + (int)(random() % 700)
                                                                                     : 1 + (int)(random() % 200);
        const int h = picture == 29 ? 1 + (int)(random() % 6) : 1 + (int)(random() % 60);
        std::vector<uint32_t> pixels((size_t)w * h);
        const int cx = (int)(random() % (uint32_t)w), cy = (int)(random() % (uint32_t)h), r = 3 + (int)(random() % 30);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t a = (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r ? 0u : 255u;
                if (random() % 8 == 0) a = alphas[random() % 14];
                pixels[(size_t)y * w + x] = a << 24 | (uint32_t)(random() & 0xffffff);
            }
        if (picture % 5 == 4) paint(pixels, w, 0, 0, w, h, 2);
        const std::vector<uint32_t> first = pixels;
        for (int change = 0; change <= 12; ++change) {
            const int kind = (int)(random() % 5);
            if (change > 0 && kind < 3) {
                for (int n = 1 + (int)(random() % 3); n > 0; --n) {
                    const int x0 = (int)(random() % (uint32_t)w), y0 = (int)(random() % (uint32_t)h);
                    const int x1 = x0 + 1 + (int)(random() % (uint32_t)(w - x0)), y1 = y0 + 1 + (int)(random() % (uint32_t)(h - y0));
                    paint(pixels, w, x0, y0, std::min(x1, x0 + 30), std::min(y1, y0 + 12), kind);
                }
            } else if (change > 0 && kind == 3) {
                pixels = first;
            }
            std::unique_ptr<CBitmap32> b(CBitmap32::CreateFromPixels(pixels.data(), w, h));
            memo.Smooth(b.get());
            const std::vector<uint32_t> want = whole(pixels, w, h);
            ASSERT_TRUE(std::equal(want.begin(), want.end(), b->Pixels()))
                << "picture " << picture << " (" << w << " x " << h << "), change " << change;
            if (change > 0 && kind == 4) {
                EXPECT_EQ(memo.RowsWorked(), 0) << "nothing changed";
            }
            ASSERT_NE(b->RowSpans(), nullptr);
            std::unique_ptr<CBitmap32> scanned(CBitmap32::CreateFromPixels(want.data(), w, h));
            for (int y = 0; y < h; ++y) {
                const int f = Bitmap_FirstAlphaAbove(want.data() + (size_t)y * w, w, 0);
                const int l = Bitmap_LastAlphaAbove(want.data() + (size_t)y * w, w, 0);
                ASSERT_EQ(b->RowSpans()[y].first, f) << "picture " << picture << ", change " << change << ", row " << y;
                if (f < w) {
                    ASSERT_EQ(b->RowSpans()[y].last, l) << "picture " << picture << ", change " << change << ", row " << y;
                }
            }
            const BitmapBounds got = b->GetOpaqueBounds(), scan = scanned->GetOpaqueBounds();
            EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom), std::tie(scan.left, scan.top, scan.right, scan.bottom));
        }
    }
    // A hole in a run of 32s makes the whole run right of it transparent, across words whose own
    // pixels and whose row above did not change; then the hole filled again takes it back.
    SmoothingMemo chain;
    for (int w : {300, 4200}) {
        std::vector<uint32_t> row((size_t)w, 32u << 24 | 0x123456u);
        for (int step = 0; step < 3; ++step) {
            row[10] = (step == 1 ? 0u : 32u) << 24 | 0x123456u;
            std::unique_ptr<CBitmap32> b(CBitmap32::CreateFromPixels(row.data(), w, 1));
            chain.Smooth(b.get());
            const std::vector<uint32_t> want = whole(row, w, 1);
            ASSERT_TRUE(std::equal(want.begin(), want.end(), b->Pixels())) << w << " wide, step " << step;
        }
    }
}

// Smoothing only the rows that changed, with the rest kept from the picture before, gives what
// smoothing the whole picture gives, pixels and row spans: random pictures changed in one to three
// rectangles (at the edges too) each time, the rows given the changed ones or more (every row, none
// when nothing changed). The bitmap made before is kept alive, deleted as made (its block comes
// back and only the rows worked out again are written into it) or changed and then deleted (its
// block must not come back). The rows are read from the runs or, given the whole picture as their
// source, from there. Rows that cannot make the picture (part of one of another size, or part of
// one after a source when the memo kept no copy) give none.
TEST(Bitmaps, SmoothingTheChangedRowsGivesTheWholeSmoothing) {
    std::mt19937 random(1403);
    const uint32_t alphas[] = {0, 0, 255, 255, 32, 64, 96, 128, 160, 31, 1, 200};
    auto whole = [](const std::vector<uint32_t>& p, int w, int h) {
        std::unique_ptr<CBitmap32> b(CBitmap32::CreateFromPixels(p.data(), w, h));
        b->Smooth();
        return std::vector<uint32_t>(b->Pixels(), b->Pixels() + (size_t)w * h);
    };
    SmoothingMemo memo;
    std::unique_ptr<CBitmap32> last;
    for (int picture = 0; picture < 12; ++picture) {
        const int w = picture % 4 == 3 ? 130 + (int)(random() % 200) : 1 + (int)(random() % 90);
        const int h = 1 + (int)(random() % 40);
        std::vector<uint32_t> pixels((size_t)w * h);
        for (uint32_t& p : pixels) p = (random() % 5 ? 255u : alphas[random() % 12]) << 24 | (uint32_t)(random() & 0xffffff);
        if (last && picture % 2) {
            // Part of a picture of a new size cannot be worked out from the last one.
            const PictureRows one{0, 1, pixels.data()};
            EXPECT_EQ(memo.SmoothRows(w, h, &one, 1), nullptr);
        }
        const PictureRows all{0, h, pixels.data()};
        last.reset(memo.SmoothRows(w, h, &all, 1));
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(std::equal(last->Pixels(), last->Pixels() + (size_t)w * h, whole(pixels, w, h).begin())) << picture;
        // The whole picture given as the source the rows are read from: never, always, or now and
        // then (a call without it after one with it then gives every row).
        const int sourcing = picture % 3;
        bool sourced = false;
        for (int change = 0; change < 14; ++change) {
            std::vector<uint8_t> changed((size_t)h, 0);
            int columnFirst = w, columnLast = -1;
            const int rects = (int)(random() % 4);
            for (int n = 0; n < rects; ++n) {
                // Edge rectangles: the first or the last rows or columns.
                int x0 = (int)(random() % (uint32_t)w), y0 = (int)(random() % (uint32_t)h);
                if (random() % 3 == 0) x0 = random() % 2 ? 0 : std::max(0, w - 3);
                if (random() % 3 == 0) y0 = random() % 2 ? 0 : std::max(0, h - 3);
                const int x1 = std::min(w, x0 + 1 + (int)(random() % 20)), y1 = std::min(h, y0 + 1 + (int)(random() % 8));
                columnFirst = std::min(columnFirst, x0);
                columnLast = std::max(columnLast, x1 - 1);
                for (int y = y0; y < y1; ++y) {
                    changed[(size_t)y] = 1;
                    for (int x = x0; x < x1; ++x) {
                        uint32_t& q = pixels[(size_t)y * w + x];
                        q = (random() % 2 ? 0u : alphas[random() % 12]) << 24 | (q & 0xffffffu);
                    }
                }
            }
            // The rows given, in runs: the changed ones, sometimes a row more about each, sometimes
            // every row, sometimes only the changed columns of the changed rows.
            const int how = (int)(random() % 4);
            std::vector<uint8_t> given = changed;
            for (int y = 0; y < h; ++y)
                if (how == 0 || (how == 1 && ((y > 0 && changed[(size_t)y - 1]) || (y + 1 < h && changed[(size_t)y + 1]))))
                    given[(size_t)y] = 1;
            std::vector<PictureRows> runs;
            for (int y = 0; y < h; ++y)
                if (given[(size_t)y]) {
                    if (runs.empty() || runs.back().first + runs.back().count != y) runs.push_back({y, 0, pixels.data() + (size_t)y * w});
                    ++runs.back().count;
                }
            // Or only the columns the rectangles reached, each run's rows packed at their width or
            // a whole row apart.
            std::vector<std::vector<uint32_t>> packed;
            if (how == 3 && columnLast >= 0 && random() % 2) {
                // Pointing into the whole picture, a row's width apart.
                for (PictureRows& r : runs)
                    r = PictureRows{r.first, r.count, pixels.data() + (size_t)r.first * w + columnFirst, columnFirst,
                                    columnLast - columnFirst + 1, w};
            } else if (how == 3 && columnLast >= 0) {
                const int columns = columnLast - columnFirst + 1;
                for (PictureRows& r : runs) {
                    packed.emplace_back();
                    for (int y = r.first; y < r.first + r.count; ++y)
                        packed.back().insert(packed.back().end(), pixels.begin() + (ptrdiff_t)y * w + columnFirst,
                                             pixels.begin() + (ptrdiff_t)y * w + columnFirst + columns);
                    r = PictureRows{r.first, r.count, packed.back().data(), columnFirst, columns};
                }
            }
            const int top = runs.empty() ? -1 : runs.front().first, bottom = runs.empty() ? -1 : runs.back().first + runs.back().count - 1;
            const int keep = (int)(random() % 3);
            std::unique_ptr<CBitmap32> before;
            if (keep == 0) before = std::move(last);   // alive while the next is made
            else if (keep == 1) last.reset();           // deleted as made
            else {
                // Changed, then deleted: what it holds is no longer the memo's picture.
                last->Pixels()[random() % ((uint32_t)w * h)] ^= 0xff000000u;
                last->ForgetRowSpans();
                last.reset();
            }
            const bool useSource = sourcing == 1 || (sourcing == 2 && random() % 2);
            const bool wholeRun = runs.size() == 1 && runs[0].first == 0 && runs[0].count == h &&
                                  (runs[0].columns == 0 || runs[0].columns == w);
            const bool allGiven = sourced;   // the memo kept no copy to compare the rows with
            if (sourced && !useSource && !wholeRun) {
                EXPECT_EQ(memo.SmoothRows(w, h, runs.data(), (int)runs.size()), nullptr) << "rows the memo kept no copy of";
                runs.assign(1, PictureRows{0, h, pixels.data()});
            }
            last.reset(memo.SmoothRows(w, h, runs.data(), (int)runs.size(), useSource ? pixels.data() : nullptr));
            sourced = useSource;
            ASSERT_NE(last, nullptr);
            const std::vector<uint32_t> want = whole(pixels, w, h);
            ASSERT_TRUE(std::equal(want.begin(), want.end(), last->Pixels()))
                << "picture " << picture << " (" << w << " x " << h << "), change " << change << ", rows " << top << "-"
                << bottom << " in " << runs.size() << " runs, before " << keep << (useSource ? ", from the source" : "");
            ASSERT_NE(last->RowSpans(), nullptr);
            for (int y = 0; y < h; ++y) {
                const int f = Bitmap_FirstAlphaAbove(want.data() + (size_t)y * w, w, 0);
                ASSERT_EQ(last->RowSpans()[y].first, f) << "picture " << picture << ", change " << change << ", row " << y;
                if (f < w) {
                    ASSERT_EQ(last->RowSpans()[y].last, Bitmap_LastAlphaAbove(want.data() + (size_t)y * w, w, 0));
                }
            }
            // The alpha bits, from which a mask is made without reading the pixels.
            ASSERT_NE(last->AlphaBits(), nullptr);
            const int words = (w + 63) / 64;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(last->AlphaBits()[(size_t)y * words + x / 64] >> (x % 64) & 1, (want[(size_t)y * w + x] >> 24) != 0)
                        << "picture " << picture << ", change " << change << ", pixel " << x << ", " << y;
            // (Read from a source, or after one, every row given counts as changed.)
            if (rects == 0 && !useSource && !allGiven) {
                EXPECT_EQ(memo.RowsWorked(), 0) << "nothing changed";
            }
        }
    }
    // A bitmap deleted as made gives its block back; the whole smoothing in between (Smooth) makes
    // the block given back stale, and a bitmap changed through a conversion keeps its block.
    const int w = 50, h = 20;
    std::vector<uint32_t> pixels((size_t)w * h, 0xff102030u);
    const PictureRows all{0, h, pixels.data()};
    CBitmap32* a = memo.SmoothRows(w, h, &all, 1);
    ASSERT_NE(a, nullptr);
    const uint32_t* block = a->Pixels();
    delete a;
    pixels[5 * w + 7] = 0;
    std::unique_ptr<CBitmap32> b(memo.SmoothRows(w, h, std::vector<PictureRows>{{5, 1, pixels.data() + 5 * w}}.data(), 1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Pixels(), block) << "the block came back";
    EXPECT_TRUE(std::equal(b->Pixels(), b->Pixels() + w * h, whole(pixels, w, h).begin()));
    b.reset();
    std::unique_ptr<CBitmap32> other(CBitmap32::CreateFromPixels(pixels.data(), w, h));
    memo.Smooth(other.get());
    pixels[6 * w + 7] = 0;
    b.reset(memo.SmoothRows(w, h, std::vector<PictureRows>{{6, 1, pixels.data() + 6 * w}}.data(), 1));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(std::equal(b->Pixels(), b->Pixels() + w * h, whole(pixels, w, h).begin())) << "after a whole smoothing";
    b->RemoveBackground();
    b.reset();
    pixels[6 * w + 7] = 0xff102030u;
    b.reset(memo.SmoothRows(w, h, std::vector<PictureRows>{{6, 1, pixels.data() + 6 * w}}.data(), 1));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(std::equal(b->Pixels(), b->Pixels() + w * h, whole(pixels, w, h).begin())) << "after a conversion";
}

// The alpha scans that bounds and masks use, four pixels at a time, find what a pixel-by-pixel
// scan finds: rows of every length to 40, thresholds at 0, mid and the top, alphas about them,
// and the opaque bounds of random pictures with clear borders.
TEST(Bitmaps, AlphaScansFindWhatThePlainScanFinds) {
    std::mt19937 random(1402);
    const uint32_t thresholds[] = {0, 0x7F000000u, 0x80000000u, 0xFE000000u};
    const uint32_t alphas[] = {0, 1, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    for (int n = 0; n <= 40; ++n)
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<uint32_t> row((size_t)n);
            for (uint32_t& p : row) p = (random() % 3 ? 0u : alphas[random() % 7]) << 24 | (uint32_t)(random() & 0xffffff);
            for (uint32_t t : thresholds) {
                int first = n, last = -1;
                for (int x = 0; x < n; ++x)
                    if ((row[(size_t)x] & 0xFF000000u) > t) {
                        if (first == n) first = x;
                        last = x;
                    }
                EXPECT_EQ(Bitmap_FirstAlphaAbove(row.data(), n, t), first) << n << " pixels, threshold " << t;
                EXPECT_EQ(Bitmap_LastAlphaAbove(row.data(), n, t), last) << n << " pixels, threshold " << t;
            }
        }
    for (int picture = 0; picture < 30; ++picture) {
        const int w = 1 + (int)(random() % 40), h = 1 + (int)(random() % 20);
        std::vector<uint32_t> pixels((size_t)w * h, 0);
        const int x0 = (int)(random() % (uint32_t)w), y0 = (int)(random() % (uint32_t)h);
        const int x1 = x0 + (int)(random() % (uint32_t)(w - x0)), y1 = y0 + (int)(random() % (uint32_t)(h - y0));
        BitmapBounds want{w - 1, h - 1, 0, 0};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (random() % 4 == 0) {
                    pixels[(size_t)y * w + x] = 1u << 24;
                    want = {std::min(want.left, x), std::min(want.top, y), std::max(want.right, x), std::max(want.bottom, y)};
                }
        std::unique_ptr<CBitmap32> bitmap(CBitmap32::CreateFromPixels(pixels.data(), w, h));
        const BitmapBounds got = bitmap->GetOpaqueBounds();
        EXPECT_EQ(std::make_tuple(got.left, got.top, got.right, got.bottom),
                  std::make_tuple(want.left, want.top, want.right, want.bottom)) << "picture " << picture;
    }
}

// A texture made from a picture holds the picture, its right column and bottom row once more
// (so filtering at the border pulls in no padding) and zeros in the rest of its padded block.
TEST(Bitmaps, ATextureFromAPictureHasClearPadding) {
    struct Case {
        int w, h;
    } cases[] = {{10, 5}, {16, 8}, {1, 1}, {3, 16}, {16, 3}};
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels((size_t)c.w * c.h);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x80000000u | (uint32_t)(i + 1);
        DeviceTexture* t = GR_D3D_CreateTextureFromPixels(pixels.data(), c.w, c.h, nullptr);
        ASSERT_NE(t, nullptr);
        const uint32_t* block = GR_D3D_TexturePixels(t);
        ASSERT_NE(block, nullptr);
        for (int y = 0; y < t->height; ++y)
            for (int x = 0; x < t->width; ++x) {
                const int sx = x == c.w ? c.w - 1 : x, sy = y == c.h ? c.h - 1 : y;
                const uint32_t want = sx < c.w && sy < c.h ? pixels[(size_t)sy * c.w + sx] : 0u;
                ASSERT_EQ(block[(size_t)y * t->width + x], want) << c.w << " x " << c.h << " at " << x << ", " << y;
            }
        GR_D3D_FreeTexture(t);
    }
}

// A texture whose block is copied from its picture only when first needed holds then what one made
// at once holds, padding and the 16 spare bytes included; given new pixels before that, what the
// other holds after the same pixels; and once made, it no longer reads the picture.
TEST(Bitmaps, ATextureMadeWhenFirstNeededHoldsWhatOneMadeAtOnceHolds) {
    struct Case {
        int w, h, maxSide;
    } cases[] = {{10, 5, 0}, {16, 8, 0}, {1, 1, 0}, {3, 16, 0}, {16, 3, 0}, {33, 1, 0}, {481, 361, 0}, {20, 5, 8}};
    std::mt19937 random(140);
    const int keptMax = GR_GetMaxTextureSize();
    for (const Case& c : cases) {
        if (c.maxSide) GR_SetMaxTextureSize(c.maxSide);
        auto picture = [&] {
            std::vector<uint32_t> p((size_t)c.w * c.h);
            for (uint32_t& word : p) word = (uint32_t)random();
            return p;
        };
        std::vector<uint32_t> first = picture(), second = picture();
        for (bool renewed : {false, true}) {
            DeviceTexture* now = GR_D3D_CreateTextureFromPixels(first.data(), c.w, c.h, nullptr);
            std::vector<uint32_t> kept = first;
            DeviceTexture* later = GR_D3D_CreateTextureFromPicture(kept.data(), c.w, c.h);
            ASSERT_EQ(later->width, now->width);
            ASSERT_EQ(later->height, now->height);
            EXPECT_EQ(later->pixels, nullptr) << "no block until something needs it";
            if (renewed) {
                GR_D3D_SetPixels(now, c.w, c.h, second.data());
                GR_D3D_SetPixels(later, c.w, c.h, second.data());
            }
            const uint32_t* block = GR_D3D_TexturePixels(later);
            ASSERT_NE(block, nullptr);
            const size_t bytes = (size_t)now->width * now->height * 4 + 16;
            EXPECT_EQ(memcmp(block, GR_D3D_TexturePixels(now), bytes), 0)
                << c.w << " x " << c.h << (renewed ? " given new pixels" : "");
            std::fill(kept.begin(), kept.end(), 0x12345678u);
            EXPECT_EQ(GR_D3D_TexturePixels(later), block);
            EXPECT_EQ(memcmp(block, GR_D3D_TexturePixels(now), bytes), 0) << "the picture is no longer read";
            GR_D3D_FreeTexture(now);
            GR_D3D_FreeTexture(later);
        }
        GR_SetMaxTextureSize(keptMax);
    }
}

TEST(Bitmaps, BmpFilesLoadTopRowFirst) {
    // 3 pixels wide: 24-bit rows are padded to 12 bytes in the file.
    const std::vector<uint8_t> bgr = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    Bytes file = EncodeBmp(3, 2, 24, bgr);
    CStream stream;
    stream.Wrap(file.data(), (int64_t)file.size());
    TBitmap bitmap;
    bitmap.Load(&stream);
    ASSERT_EQ(bitmap.GetFormat(), 6);
    std::unique_ptr<CBitmap32> b(CBitmap32::CreateFromTBitmap(&bitmap, false, false));
    ASSERT_TRUE(b->IsValid());
    EXPECT_EQ(b->Pixels()[0], 0xff030201u);
    EXPECT_EQ(b->Pixels()[5], 0xff121110u);

    const std::vector<uint8_t> indices = {0, 1, 1, 0};
    Bytes palettised = EncodeBmp(4, 1, 8, indices, {10, 20, 30, 0, 40, 50, 60, 0});
    stream.Wrap(palettised.data(), (int64_t)palettised.size());
    TBitmap eight;
    eight.Load(&stream);
    ASSERT_EQ(eight.GetFormat(), 7) << "8-bit images become 32-bit through the palette";
    std::unique_ptr<CBitmap32> e(CBitmap32::CreateFromIBitmap(&eight, false, false));
    ASSERT_TRUE(e->IsValid());
    EXPECT_EQ(e->Pixels()[1], 0xff3c3228u);

    Bytes cut(file.begin(), file.end() - 10);
    stream.Wrap(cut.data(), (int64_t)cut.size());
    TBitmap damaged;
    damaged.Load(&stream);
    std::unique_ptr<CBitmap32> none(CBitmap32::CreateFromTBitmap(&damaged, false, false));
    EXPECT_FALSE(none->IsValid()) << "a file shorter than its rows loads nothing";
}
}  // namespace
