// A drawn picture against a reviewed image in tests/fixtures. SCRIVLET_UPDATE_GOLDEN=1 writes the
// picture as the image for review (the test is then skipped); a missing image fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/image_codecs.h"

namespace golden {

// `path` under tests/fixtures ("drawing/outlines.png"); each channel may differ by `tolerance`.
inline void ExpectImage(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
                        int tolerance = 0) {
    const std::string file = std::string(SCRIVLET_FIXTURES) + "/" + path;
    const char* update = getenv("SCRIVLET_UPDATE_GOLDEN");
    if (update && *update == '1') {
        uint8_t* bytes;
        size_t size;
        ASSERT_TRUE(Image_EncodePNG(pixels.data(), width, height, &bytes, &size));
        std::ofstream(file, std::ios::binary).write((const char*)bytes, (std::streamsize)size);
        free(bytes);
        GTEST_SKIP() << "wrote " << file << " for review";
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file << " is missing";
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int gw = 0, gh = 0;
    uint32_t* reviewed = Image_DecodePNG(data.data(), data.size(), &gw, &gh, false);
    ASSERT_NE(reviewed, nullptr) << file;
    ASSERT_EQ(gw, width) << file;
    ASSERT_EQ(gh, height) << file;
    int wrong = 0;
    for (int i = 0; i < width * height; ++i)
        for (int channel = 0; channel < 4; ++channel) {
            int a = (int)((pixels[(size_t)i] >> (8 * channel)) & 0xff), b = (int)((reviewed[i] >> (8 * channel)) & 0xff);
            if (std::abs(a - b) > tolerance) {
                if (++wrong <= 5)
                    ADD_FAILURE() << path << ": pixel (" << i % width << ", " << i / width << ") channel " << channel
                                  << " is " << a << ", reviewed " << b;
                break;
            }
        }
    free(reviewed);
    EXPECT_EQ(wrong, 0) << path;
}

}  // namespace golden
