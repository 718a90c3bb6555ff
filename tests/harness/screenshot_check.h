// The game's screenshot key (F2) pressed over what the game shows, on the real OpenGL device: the
// numbered image of the whole window must appear where `path` names it, be a PNG of the window's
// size and be no frame of one colour (a black or unfinished screen). The picture is of the frame
// drawn before the key's. With SCRIVLET_SCREENSHOT_DIR set the image is also copied there as
// `copyName` (unless null): that is how docs/screenshots is made.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/image_codecs.h"
#include "harness/game_harness.h"
#include "platform/window.h"

namespace screenshot {

inline constexpr int kKey = 113;  // F2

// A rectangle of a picture's pixels, the corners included.
struct Region {
    int x0, y0, x1, y1;
};

// A decoded screenshot, row by row from the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[(size_t)y * w + x]; }
    // The box of the region's pixels of exactly `colour` (x0 > x1 when none).
    Region BoxOf(uint32_t colour, Region r) const {
        Region box{w, h, -1, -1};
        for (int y = std::max(r.y0, 0); y <= std::min(r.y1, h - 1); ++y)
            for (int x = std::max(r.x0, 0); x <= std::min(r.x1, w - 1); ++x)
                if ((At(x, y) & 0xFFFFFFu) == colour)
                    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
        return box;
    }
};

// A colour as the picture holds it (red in the low byte) from the game's colour value, which holds
// it the same way.
inline uint32_t PictureColour(double gameColour) { return (uint32_t)gameColour & 0xFFFFFFu; }

// `minShare`: at least 1 / minShare of the pixels differ from the first one. With `picture` the
// image is handed back for the test's own checks of what it shows.
inline void ShootAndCheck(GameHarness& game, const std::string& path, const char* copyName, size_t minShare,
                          Picture* picture = nullptr) {
    ASSERT_FALSE(std::filesystem::exists(path)) << path;
    game.KeyTap(kKey);
    game.Step(1);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path << " was not written";
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    uint32_t* pixels = Image_DecodePNG(file.data(), file.size(), &w, &h, false);
    ASSERT_NE(pixels, nullptr) << path << " is no PNG";
    size_t differing = 0;
    for (size_t i = 1; i < (size_t)w * h; ++i) differing += pixels[i] != pixels[0];
    if (picture) *picture = Picture{w, h, std::vector<uint32_t>(pixels, pixels + (size_t)w * h)};
    free(pixels);
    EXPECT_EQ(w, Window_GetClientWidth());
    EXPECT_EQ(h, Window_GetClientHeight());
    EXPECT_GT(differing, (size_t)w * h / minShare) << path << " is nearly one colour";
    const char* copyTo = getenv("SCRIVLET_SCREENSHOT_DIR");
    if (copyTo && *copyTo && copyName)
        std::filesystem::copy_file(path, std::filesystem::path(copyTo) / copyName,
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace screenshot
