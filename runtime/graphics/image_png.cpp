// PNG decoding and encoding with libpng, the decode limits, and sniffing by signature.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "data/save_area.h"
#include "graphics/device_texture.h"
#include "graphics/image_codecs.h"

namespace {
// A side limit alone lets through 16384 x 16384, 2^28 pixels. The separate area limit starts at
// 2^26, an 8192 x 8192 picture, or 256 MiB at four bytes a pixel.
constexpr uint32_t MAX_SIDE = 16384;
int64_t g_MaxPixels = int64_t(1) << 26;

// The position never passes the size. It starts at 8 because Image_Sniff has already compared the
// signature.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    MemoryReader* r = (MemoryReader*)png_get_io_ptr(png);
    // Written as a subtraction, which cannot wrap while pos <= size; pos + length could. png_error
    // does not return, so the copy below runs only when all the bytes are there.
    if (length > r->size - r->pos) png_error(png, "read past the end of the data");
    memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

void Quiet(png_structp, png_const_charp) {}
// libpng requires that an error handler does not return. This one jumps to the setjmp of the
// running decoder or encoder, which sees 1 and cleans up.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Halves the picture (2 x 2 box average, rounding down) while the scale is 2 or more.
uint32_t* ApplyScale(uint32_t* pixels, int* w, int* h) {
    int scale = Texture_GlobalScale;
    // A scale of 4 takes 100 x 60 to 50 x 30, then 25 x 15. A scale of 3 halves once, since 3 / 2
    // is 1. A side of one pixel ends the loop early.
    while (scale >= 2 && *w >= 2 && *h >= 2) {
        // An odd last column or row is dropped: 5 pixels become 2, made from the first 4.
        int nw = *w / 2, nh = *h / 2;
        uint32_t* half = (uint32_t*)malloc((size_t)nw * nh * 4);
        // Without memory the last complete picture is kept, and *w and *h still describe it.
        if (!half) break;
        const uint8_t* s = (const uint8_t*)pixels;
        uint8_t* d = (uint8_t*)half;
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Red, green, blue and alpha are averaged apart, with no weighting by alpha.
                    // Values 10, 11, 12 and 14 sum to 47 and give 11.
                    unsigned sum = s[((2 * y) * *w + 2 * x) * 4 + c] + s[((2 * y) * *w + 2 * x + 1) * 4 + c] +
                                   s[((2 * y + 1) * *w + 2 * x) * 4 + c] + s[((2 * y + 1) * *w + 2 * x + 1) * 4 + c];
                    d[(y * nw + x) * 4 + c] = (uint8_t)(sum / 4);
                }
        // The function owns the block it was given: the caller must go on with the returned
        // pointer only.
        free(pixels);
        pixels = half;
        *w = nw;
        *h = nh;
        scale /= 2;
    }
    return pixels;
}

// Steps up to the transforms: signature, structures, header, expansion to 8-bit RGBA. The caller
// holds the jump buffer. Gives the bytes of one stored (filtered) row.
uint64_t ReadHeaderAndTransforms(png_structp png, png_infop info, MemoryReader* reader) {
    png_set_read_fn(png, reader, ReadFromMemory);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzed inputs get past the checksums to the code behind them.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    // The reader starts behind the signature, so libpng must be told that those eight bytes are
    // gone, before png_read_info looks for them.
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    int colourType = png_get_color_type(png, info);
    bool paletteAlpha = colourType == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS);
    // Taken before png_read_update_info, after which the getters describe the expanded RGBA rows
    // instead. The + 7 rounds up to whole bytes and the + 1 is the filter byte: ten 1-bit grey
    // pixels take 2 + 1 = 3 bytes.
    uint64_t storedRow = ((uint64_t)png_get_image_width(png, info) * bitDepth * png_get_channels(png, info) + 7) / 8 + 1;
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (paletteAlpha) png_set_tRNS_to_alpha(png);
    // Sixteen-bit channels keep their high byte.
    if (bitDepth == 16) png_set_strip_16(png);
    // Pictures with an alpha channel, and palettes with a tRNS chunk, already yield a fourth byte;
    // the rest get an opaque one after blue. Each row should then be four bytes a pixel, which
    // Image_DecodePNG checks.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !paletteAlpha) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must come after all the transforms: it makes png_get_rowbytes report the row size they
    // produce.
    png_read_update_info(png, info);
    return storedRow;
}
}  // namespace

// Zero and negative limits become 1, so a single-pixel picture still passes. The JPEG decoder
// reads the same limit through Image_MaxPixels.
void Image_SetMaxPixels(int64_t pixels) { g_MaxPixels = pixels > 0 ? pixels : 1; }
int64_t Image_MaxPixels() { return g_MaxPixels; }

// Looks at the leading bytes only, each test guarded by its own length, so a match does not
// promise that the rest can be decoded.
ImageFormat Image_Sniff(const uint8_t* data, size_t size) {
    if (!data) return IMAGE_UNKNOWN;
    if (size >= 8 && png_sig_cmp((png_const_bytep)data, 0, 8) == 0) return IMAGE_PNG;
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return IMAGE_JPEG;
    if (size >= 6 && (memcmp(data, "GIF87a", 6) == 0 || memcmp(data, "GIF89a", 6) == 0)) return IMAGE_GIF;
    return IMAGE_UNKNOWN;
}

uint32_t* Image_Decode(const uint8_t* data, size_t size, int* width, int* height) {
    switch (Image_Sniff(data, size)) {
        case IMAGE_PNG: return Image_DecodePNG(data, size, width, height, false);
        case IMAGE_JPEG: return Image_DecodeJPEG(data, size, width, height);
        case IMAGE_GIF: return Image_DecodeGIF(data, size, width, height);
        default: *width = *height = -1; return nullptr;
    }
}

// Reads the chunks ahead of the image data and decodes no pixels. The area limit is not applied
// here, so a picture whose size is reported can still be refused by Image_DecodePNG.
bool Image_PNGGetSize(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = -1;
    if (Image_Sniff(data, size) != IMAGE_PNG) return false;
    // The version the program is built with: libpng refuses structures for another one.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, size, 8};
    bool ok = false;
    // The jump buffer must be set in this function, since jumping into one that has returned is
    // undefined. After an error ok is still false and the sizes are still -1.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, ReadFromMemory);
        png_set_sig_bytes(png, 8);
        png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
        png_read_info(png, info);
        *width = (int)png_get_image_width(png, info);
        *height = (int)png_get_image_height(png, info);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// The pixels come from malloc and pass to the caller, with bytes in the order R, G, B, A. Every
// failure returns null and leaves both sizes at -1.
uint32_t* Image_DecodePNG(const uint8_t* data, size_t size, int* width, int* height, bool applyScale) {
    *width = *height = -1;
    if (Image_Sniff(data, size) != IMAGE_PNG) {
        Console_Debug("Not a PNG");
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_infop endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!endInfo) {
        // The three structures are made in a chain, so a failure can leave none, one or two of
        // them to destroy.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        Console_Debug("ReadPNG :: a PNG error occured");
        return nullptr;
    }
    MemoryReader reader{data, size, 8};
    // Volatile: these change between setjmp and a possible longjmp, and every path frees them.
    uint32_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    // Any png_error below lands here, including those raised by this function's own checks.
    // Freeing a pointer that is still null does nothing.
    if (setjmp(png_jmpbuf(png)) != 0) {
        free(pixels);
        free(rows);
        png_destroy_read_struct(&png, &info, &endInfo);
        Console_Debug("ReadPNG :: a PNG error occured");
        return nullptr;
    }
    uint64_t storedRow = ReadHeaderAndTransforms(png, info, &reader);
    uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || (int64_t)w * h > g_MaxPixels) png_error(png, "image too large");
    // The row pointers are set w * 4 bytes apart, so longer rows would run into the next one and
    // past the end of the block.
    if (png_get_rowbytes(png, info) != (size_t)w * 4) png_error(png, "unexpected row layout");
    // Deflate packs at most about 1032 bytes into one: a header claiming far more rows than the
    // rest of the file can hold is refused before its pixels are allocated.
    uint64_t remaining = size - reader.pos;
    // For 1000 x 1000 in 8-bit RGB the stored rows are 3001 bytes each, 3,001,000 in all, so fewer
    // than 2904 remaining bytes are refused. The 4096 leaves slack for small pictures.
    if (storedRow * h > remaining * 1032 + 4096) png_error(png, "image data cut short");
    pixels = (uint32_t*)malloc((size_t)w * h * 4);
    rows = (png_bytep*)malloc(sizeof(png_bytep) * h);
    if (!pixels || !rows) png_error(png, "out of memory");
    // All rows lie in one block without padding, so callers can index it as y * w + x.
    for (uint32_t y = 0; y < h; ++y) rows[y] = (png_bytep)(pixels + (size_t)y * w);
    png_read_image(png, rows);
    free(rows);
    rows = nullptr;
    png_destroy_read_struct(&png, &info, &endInfo);
    int iw = (int)w, ih = (int)h;
    uint32_t* result = pixels;
    // ApplyScale may free this block and return a smaller one, so the sizes are reported only
    // afterwards.
    if (applyScale) result = ApplyScale(result, &iw, &ih);
    *width = iw;
    *height = ih;
    return result;
}

// On success *out is a malloc block that the caller frees; on failure it is null and *outSize is
// 0.
bool Image_EncodePNG(const uint32_t* pixels, int width, int height, uint8_t** out, size_t* outSize) {
    *out = nullptr;
    *outSize = 0;
    if (!pixels || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) {
        Console_Debug("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        Console_Debug("[write_png_file] png_create_info_struct failed\n");
        return false;
    }
    // Built before setjmp, so a jump back finds it alive and the return destroys it normally.
    std::vector<uint8_t> bytes;
    png_bytep* volatile rows = nullptr;
    // Advanced before each step so that the shared error branch can name the one that failed.
    // Volatile because it changes after setjmp.
    const char* volatile stage = "[write_png_file] Error during init_io\n";
    if (setjmp(png_jmpbuf(png)) != 0) {
        free(rows);
        png_destroy_write_struct(&png, &info);
        Console_Debug("%s", stage);
        return false;
    }
    // libpng delivers the file in pieces, appended here in order. Memory needs no flush function.
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = (std::vector<uint8_t>*)png_get_io_ptr(p);
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    stage = "[write_png_file] Error during writing header\n";
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Pictures are written during play (a level's terrain pictures at every save of its state):
    // one filter and a light deflate encode a 480 x 360 picture in about a fifth of the time of
    // libpng's defaults (every filter tried on every row, deflate level 6), for files some 60 %
    // larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    stage = "[write_png_file] Error during writing bytes";
    rows = (png_bytep*)malloc(sizeof(png_bytep) * (size_t)height);
    if (!rows) png_error(png, "out of memory");
    // The cast drops const only to fit libpng's row type; writing reads the rows and does not
    // change them.
    for (int y = 0; y < height; ++y) rows[y] = (png_bytep)(pixels + (size_t)y * width);
    png_write_image(png, rows);
    stage = "[write_png_file] Error during end of write";
    png_write_end(png, nullptr);
    free(rows);
    png_destroy_write_struct(&png, &info);
    *out = (uint8_t*)malloc(bytes.size());
    if (!*out) return false;
    memcpy(*out, bytes.data(), bytes.size());
    *outSize = bytes.size();
    return true;
}

bool write_png_file(const char* name, const uint32_t* pixels, int width, int height) {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    // The picture is encoded completely in memory first, so a failed encode never reaches the
    // file.
    if (!Image_EncodePNG(pixels, width, height, &bytes, &size)) return false;
    bool ok = LoadSave_WriteFile(name, bytes, (int64_t)size);
    if (!ok)
        Console_Debug("[write_png_file] File %s could not be opened for writing: %s\n", LoadSave_FailedWritePath(),
                      LoadSave_FailedWriteReason());
    free(bytes);
    return ok;
}

// Swaps bytes 0 and 2 and keeps green and alpha: 0xff112233 becomes 0xff332211. A second call
// restores the original.
void Pixels_SwapRedBlue(uint32_t* pixels, int width, int rows) {
    if (!pixels || width <= 0 || rows <= 0) return;
    for (size_t i = 0; i < (size_t)width * (size_t)rows; ++i) {
        uint32_t p = pixels[i];
        pixels[i] = (p & 0xff00ff00u) | (p & 0xffu) << 16 | ((p >> 16) & 0xffu);
    }
}

// Sets alpha to 255 and leaves the colour as it is, without rescaling it by the old alpha.
void Pixels_SetOpaque(uint32_t* pixels, int width, int rows) {
    if (!pixels || width <= 0 || rows <= 0) return;
    for (size_t i = 0; i < (size_t)width * (size_t)rows; ++i) pixels[i] |= 0xff000000u;
}
