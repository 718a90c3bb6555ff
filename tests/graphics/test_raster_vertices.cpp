// The rasteriser's reading of vertex bytes: the direct reads of the built-in sets' layouts give the
// general conversion's bits for every layout, byte and float.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/null/recording_device.h"

namespace {

const InputElementDesc kColour[] = {{0, 3, INPUT_FLOAT, 0}, {1, 4, INPUT_UBYTE_NORM, 12}};
const InputElementDesc kTextured[] = {{2, 2, INPUT_FLOAT, 0}, {1, 4, INPUT_UBYTE_NORM, 8}, {0, 3, INPUT_FLOAT, 12}};
const InputElementDesc k3D[] = {
    {0, 3, INPUT_FLOAT, 0}, {3, 3, INPUT_FLOAT, 12}, {1, 4, INPUT_UBYTE_NORM, 24}, {2, 2, INPUT_FLOAT, 28}};

void ExpectSameBits(const std::vector<RasterVertex>& a, const std::vector<RasterVertex>& b, int layout) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(memcmp(&a[i], &b[i], sizeof(RasterVertex)), 0) << "layout " << layout << " vertex " << i;
}

TEST(RasterVertices, DirectReadsGiveTheGeneralConversionsBits) {
    std::mt19937 random(2718);
    // The built-in sets, then layouts made up of every type at every location (the general form
    // takes those), with fewer components, repeated locations and attributes read for nothing.
    std::vector<std::vector<InputElementDesc>> layouts = {
        {std::begin(kColour), std::end(kColour)},
        {std::begin(kTextured), std::end(kTextured)},
        {std::begin(k3D), std::end(k3D)},
        {{0, 2, INPUT_FLOAT, 0}},
        {{0, 4, INPUT_FLOAT, 0}, {2, 1, INPUT_FLOAT, 16}, {1, 4, INPUT_UBYTE_NORM, 20}},
        {{1, 4, INPUT_UBYTE_NORM, 0}, {1, 4, INPUT_UBYTE_NORM, 4}, {0, 3, INPUT_FLOAT, 8}},
        {{0, 0, INPUT_FLOAT, 0}, {2, 2, INPUT_FLOAT, 4}},
    };
    const int types[] = {INPUT_FLOAT, INPUT_UBYTE_NORM, INPUT_UBYTE, INPUT_SHORT};
    // Every attribute form alone and after the textured set's position and coordinates.
    for (uint32_t location = 0; location < 4; ++location)
        for (int type : types)
            for (int32_t components = 1; components <= 4; ++components) {
                layouts.push_back({{location, components, type, 4}});
                layouts.push_back({kTextured[0], kTextured[2], {location, components, type, 20}});
            }
    for (int made = 0; made < 60; ++made) {
        std::vector<InputElementDesc> l;
        int count = 1 + (int)(random() % 4);
        for (int k = 0; k < count; ++k)
            l.push_back({(uint32_t)(random() % 4), 1 + (int32_t)(random() % 4), types[random() % 4],
                         (uint32_t)(random() % 5) * 4});
        layouts.push_back(l);
    }
    const uint32_t stride = 40, vertices = 300;
    std::vector<uint8_t> bytes(stride * vertices);
    for (size_t layout = 0; layout < layouts.size(); ++layout) {
        for (int fill = 0; fill < 3; ++fill) {
            // Random bytes (NaNs, infinities and tiny floats among them), then every byte value at
            // every byte, then floats as a game writes them.
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = fill == 0 ? (uint8_t)random() : fill == 1 ? (uint8_t)(i * 7 + i / stride) : 0;
            if (fill == 2)
                for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                    float f = std::uniform_real_distribution<float>(-2000, 2000)(random);
                    memcpy(&bytes[i], &f, 4);
                }
            std::vector<RasterVertex> general(vertices), direct(vertices);
            const auto& l = layouts[layout];
            Raster_ReadVerticesGeneral(l.data(), (int)l.size(), bytes.data(), stride, vertices, general.data());
            Raster_ReadVertices(l.data(), (int)l.size(), bytes.data(), stride, vertices, direct.data());
            ExpectSameBits(general, direct, (int)layout);
        }
    }
}

}  // namespace
