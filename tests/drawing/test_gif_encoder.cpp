// The GIF encoder: the quantiser's edge cases, the handle table, and frames that decode back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/gif_encoder.h"
#include "graphics/image_codecs.h"
#include "script/error_hook.h"

namespace {
// The errors raised while it lives.
struct Raised {
    // The hook is a plain function pointer, so the lambda can capture nothing and reaches the
    // messages through this static. Keep one Raised alive at a time: the end of an inner one would
    // null the list while the outer one's hook is back in place.
    static inline std::vector<std::string>* list = nullptr;
    std::vector<std::string> messages;
    RuntimeErrorHook previous;
    Raised() : previous(Runtime_ErrorHook) {
        list = &messages;
        Runtime_ErrorHook = [](const char* message, const char*) { list->push_back(message); };
    }
    ~Raised() {
        Runtime_ErrorHook = previous;
        list = nullptr;
    }
};

// The struct starts as zeroed memory and each test calls NeuQuant_Init itself. At the end
// NeuQuant_Free must run before free, since it still reads the struct.
struct Quantiser {
    NeuQuant* q = (NeuQuant*)calloc(1, sizeof(NeuQuant));
    ~Quantiser() {
        NeuQuant_Free(q);
        free(q);
    }
};

// The fourth column of a colour map row names the network entry the row came from, which is how an
// entry is found again after sorting. Gives -1 when no row names it.
int SortedPositionOf(const NeuQuant* q, int entry) {
    for (int i = 0; i < 256; ++i)
        if (q->colourMap[i][3] == entry) return i;
    return -1;
}

TEST(GifQuantiser, FramesBelow503PixelsAreTooSmall) {
    struct Case {
        int w, h;
        bool tooSmall;
    };
    // 251 x 2 is 502 pixels, one short of the limit, and 503 x 1 is exactly on it. 0 x 5 has no
    // pixels at all.
    for (const Case& c : {Case{251, 2, true}, Case{503, 1, false}, Case{1, 1, true}, Case{0, 5, true}}) {
        // The extra pixel gives the 0 x 5 case a real address to pass.
        std::vector<uint32_t> pixels((size_t)c.w * c.h + 1, 0xff336699u);
        Quantiser qu;
        Raised raised;
        NeuQuant_Init(qu.q, 10);
        NeuQuant_SetPixels(qu.q, pixels.data(), c.w, c.h);
        NeuQuant_Process(qu.q);   // goes on after the error, whatever the count
        EXPECT_EQ(!raised.messages.empty() && raised.messages[0] == "Gif too small", c.tooSmall) << c.w << " x " << c.h;
    }
    Quantiser qu;
    Raised raised;
    NeuQuant_Init(qu.q, 31);
    ASSERT_EQ(raised.messages.size(), 1u);
    EXPECT_EQ(raised.messages[0], "Sample must be 1..30");
    EXPECT_EQ(qu.q->sampleFactor, 31) << "kept all the same";
}

// The step is the first of 499, 491, 487 that does not divide the count, else 503. 998 is 2 x 499,
// so it takes 491. A prime step that does not divide the count reaches every pixel before it
// repeats one.
TEST(GifQuantiser, LearningStepAvoidsThePixelCount) {
    const int cases[][2] = {{1000, 499}, {998, 491}, {499 * 491, 487}, {499 * 491 * 487, 503}};
    for (const auto& c : cases) EXPECT_EQ(NeuQuant_LearningStep(c[0]), c[1]) << c[0] << " pixels";
}

TEST(GifQuantiser, AFlatColourLandsInTheBackgroundEntry) {
    std::vector<uint32_t> pixels(40 * 30, 0xff2060a0u);
    Quantiser qu;
    NeuQuant_Init(qu.q, 1);
    NeuQuant_SetPixels(qu.q, pixels.data(), 40, 30);
    NeuQuant_Process(qu.q);
    // Entry 2 is the background entry. NeuQuant_Lookup answers with a sorted position, not an
    // entry number, so both are compared as positions.
    int position = SortedPositionOf(qu.q, 2);
    ASSERT_GE(position, 0);
    EXPECT_EQ(qu.q->colourMap[position][0], 0x20) << "blue";
    EXPECT_EQ(qu.q->colourMap[position][1], 0x60) << "green";
    EXPECT_EQ(qu.q->colourMap[position][2], 0xa0) << "red";
    EXPECT_EQ(NeuQuant_Lookup(qu.q, 0x20, 0x60, 0xa0), position);
}

TEST(GifQuantiser, BlackAndWhiteNeverMoveTheNetwork) {
    std::vector<uint32_t> pixels(600);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 3 ? 0xffffffffu : 0xff000000u;
    pixels[0] = 0xffffffffu;   // the background entry becomes white too
    Quantiser qu;
    NeuQuant_Init(qu.q, 1);
    NeuQuant_SetPixels(qu.q, pixels.data(), 600, 1);
    NeuQuant_Process(qu.q);
    for (int i = 3; i < 256; ++i) {
        // Entries from 3 up start as an even grey ramp: entry 3 at 0, entry 4 at 255 / 253. Exact
        // equality holds only if learning never touched them.
        double start = (double)(i - 3) * 255.0 / 253;
        ASSERT_EQ(qu.q->network[i][0], start) << "entry " << i;
        ASSERT_EQ(qu.q->network[i][2], start) << "entry " << i;
    }
    const int32_t* black = qu.q->colourMap[NeuQuant_Lookup(qu.q, 0, 0, 0)];
    const int32_t* white = qu.q->colourMap[NeuQuant_Lookup(qu.q, 255, 255, 255)];
    // One sum covers three channels: with values from 0 to 255, 0 needs all black and 765 needs
    // all white.
    EXPECT_EQ(black[0] + black[1] + black[2], 0);
    EXPECT_EQ(white[0] + white[1] + white[2], 3 * 255);
}

TEST(GifQuantiser, FewSamplesNeverDivideByZero) {
    // 600 pixels at sample factor 30 are 20 samples: no hundredth of them to decay by.
    std::vector<uint32_t> pixels(600);
    // The product is cut to 32 bits before the shift, so just 24 colour bits remain and alpha
    // stays 0xff: pixel 1 is 0xff9e3779.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | (uint32_t)(i * 2654435761u) >> 8;
    Quantiser qu;
    NeuQuant_Init(qu.q, 30);
    NeuQuant_SetPixels(qu.q, pixels.data(), 600, 1);
    NeuQuant_Process(qu.q);
    for (int i = 1; i < 256; ++i) EXPECT_LE(qu.q->colourMap[i - 1][1], qu.q->colourMap[i][1]) << "sorted by green";
}

TEST(GifHandles, SlotsAreReusedLowestFirstAndTheTableDoubles) {
    // Only the distances between handles are checked, so the first may be any free slot.
    int a = Gif_Open(4, 4, -1), b = Gif_Open(4, 4, -1), c = Gif_Open(4, 4, -1);
    ASSERT_GE(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    uint8_t* bytes;
    int size;
    // Finishing closes the handle and passes the encoded bytes to the caller, who must free them.
    ASSERT_TRUE(Gif_Finish(b, &bytes, &size));
    free(bytes);
    EXPECT_FALSE(Gif_IsOpen(b));
    EXPECT_EQ(Gif_AllocSlot(), b);
    for (int h : {a, c}) {
        Gif_Finish(h, &bytes, &size);
        free(bytes);
    }
}

TEST(GifHandles, FramesDecodeBackToTheirPalettes) {
    // Fixed palette (quality 0): entry r x 32 + g x 4 + b holds floor((r + 0.5) x 255 / 8),
    // floor((g + 0.5) x 255 / 8), floor((b + 0.5) x 255 / 4): pure red is entry 224 = (239, 15, 31).
    int gif = Gif_Open(4, 2, 0x000000);
    ASSERT_GE(gif, 0);
    const uint32_t pixels[2] = {0xff0000ffu, 0xffff0000u};
    // The 2 x 1 frame sits at (1, 1) on the 4 x 2 screen, so it covers just the middle two pixels
    // of the bottom row.
    ASSERT_TRUE(Gif_AddFrame(gif, pixels, 2, 1, 10, 1, 1, 0));
    uint8_t* bytes;
    int size;
    ASSERT_TRUE(Gif_Finish(gif, &bytes, &size));
    int w, h;
    uint32_t* decoded = Image_DecodeGIF(bytes, (size_t)size, &w, &h);
    free(bytes);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    EXPECT_EQ(decoded[1 * 4 + 1], 0xff1f0fefu) << "red at the offset (1, 1)";
    EXPECT_EQ(decoded[1 * 4 + 2], 0xffdf0f0fu) << "blue is entry 3";
    EXPECT_EQ(decoded[0], 0xff1f0f0fu) << "outside the frame: the background index, 0 for black";
    free(decoded);

    // A quantised frame of four flat colours keeps them within a few steps.
    const uint32_t colours[4] = {0xff1040c0u, 0xffc08010u, 0xff30d060u, 0xff505050u};
    std::vector<uint32_t> frame(32 * 32);
    // Each colour fills a 16 x 16 quarter: pixel 645 is row 20, column 5, so 1 x 2 + 0 picks
    // colour 2.
    for (int i = 0; i < 32 * 32; ++i) frame[(size_t)i] = colours[(i / 32 / 16) * 2 + (i % 32) / 16];
    gif = Gif_Open(32, 32, -1);
    ASSERT_TRUE(Gif_AddFrame(gif, frame.data(), 32, 32, 5, 0, 0, 3));
    ASSERT_TRUE(Gif_Finish(gif, &bytes, &size));
    decoded = Image_DecodeGIF(bytes, (size_t)size, &w, &h);
    free(bytes);
    ASSERT_NE(decoded, nullptr);
    // A step of 37 in rows of 32 moves five columns on each time, so the samples fall in all four
    // quarters.
    for (int i = 0; i < 32 * 32; i += 37)
        for (int shift = 0; shift < 24; shift += 8)
            EXPECT_NEAR((int)((decoded[i] >> shift) & 0xff), (int)((frame[(size_t)i] >> shift) & 0xff), 4)
                << "pixel " << i;
    free(decoded);
}
}  // namespace
