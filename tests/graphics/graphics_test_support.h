// Shared set-up of the graphics tests: a headless display on the recording device,
// a display on OpenGL (skipped where no context can be made), PNG streams made on
// the spot, and output capture.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/batch.h"
#include "graphics/graphics.h"
#include "graphics/null/recording_device.h"

// The display started headless with recording on; shut down when it goes.
struct HeadlessDisplay {
    RecordingDevice* device = nullptr;
    explicit HeadlessDisplay(int width = 64, int height = 64) {
        Graphics_Init(width, height, 0, true);
        device = RecordingDevice_Get();
        device->SetRecording(true);
        device->ClearRecords();
    }
    ~HeadlessDisplay() { Graphics_Shutdown(); }
};

// The staging array grows when a batch outgrows it, and that growth splits the batch:
// tests about merging start with an array that has grown already.
inline void WarmUpBatcher() {
    GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_3D, 16384);
    GR_Batch_Unreserve(16384);
    GR_Batch_Flush();
}

// Encodes w x h RGBA words (0xAABBGGRR, row 0 at the top) as a PNG stream.
inline std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint32_t>& pixels) {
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
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, (png_const_bytep)(pixels.data() + (size_t)y * w));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline std::vector<uint8_t> MakePng(int w, int h, uint32_t fill) {
    return MakePng(w, h, std::vector<uint32_t>((size_t)w * h, fill));
}

// What the debug console (the standard output, like the main console) printed while `body` ran.
template <typename F>
std::string DebugOutputOf(F body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

// What the main console printed while `body` ran.
template <typename F>
std::string MainOutputOf(F body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}
