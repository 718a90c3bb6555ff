// Writes the seed files of the image fuzz targets (fuzz/corpus/image_*) with the codecs' own
// writers: small pictures of the colour types, depths and layouts the decoders take.
#include <cstdio>
#include <string>

#include "drawing/image_fixtures.h"
#include "seed_file.h"

namespace {
// Encodes tiny PNG, JPEG and GIF pictures in memory and puts each down under a root folder, the
// first argument or else fuzz/corpus. A write that fails sets a shared flag and the run goes on,
// so main takes its exit code from that flag last.
void Write(const std::string& path, const Bytes& bytes) { WriteSeedFile(path, bytes.data(), bytes.size()); }
}  // namespace

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : "fuzz/corpus";
    Write(root + "/image_png/grey", EncodePng(PngSpec{3, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 64, 128, 192, 255, 7}, {}, {}}));
    // Four pixels of 2 bits fill one byte: 0x1b is 00 01 10 11, so the row uses palette entries 0,
    // 1, 2 and 3 in turn.
    Write(root + "/image_png/palette_trns",
          EncodePng(PngSpec{4, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x1b}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}, {0, 128}}));
    Write(root + "/image_png/rgba16",
          EncodePng(PngSpec{1, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}}));
    std::vector<uint8_t> rgb(24 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = (uint8_t)(i * 7);
    Write(root + "/image_jpeg/q75", EncodeJpeg(24, 16, rgb, 75));
    Write(root + "/image_jpeg/q100", EncodeJpeg(24, 16, rgb, 100));
    std::vector<uint8_t> palette(8 * 3);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = (uint8_t)(i * 11);
    std::vector<uint8_t> indices(6 * 5);
    // The remainder keeps each index within the eight palette entries.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = (uint8_t)(i % 8);
    Write(root + "/image_gif/transparent", EncodeGif(6, 5, 0, 0, 6, 5, indices, palette, 3));
    // The 6 by 5 frame at (2, 3) ends exactly on the 8 by 8 screen's edges.
    Write(root + "/image_gif/interlaced_offset", EncodeGif(8, 8, 2, 3, 6, 5, indices, palette, -1, true));
    return SeedFilesExitCode();
}
