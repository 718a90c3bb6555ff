// PNG pages decoded straight with libpng, until the image codecs take this over.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "graphics/graphics_internal.h"

namespace {
// Pages never exceed the largest texture side; a header claiming more is refused
// before anything is allocated for it.
constexpr uint32_t MAX_SIDE = 16384;

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    MemoryReader* r = (MemoryReader*)png_get_io_ptr(png);
    if (length > r->size - r->pos) png_error(png, "read past the end of the data");
    memcpy(out, r->data + r->pos, length);
    r->pos += length;
}

void Quiet(png_structp, png_const_charp) {}

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Runs the header part of the decode; true with the size when it could be read.
bool ReadHeader(png_structp png, png_infop info, MemoryReader* reader, uint32_t* w, uint32_t* h) {
    png_set_read_fn(png, reader, ReadFromMemory);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    return *w > 0 && *h > 0;
}
}  // namespace

bool Texture_IsPNG(const void* data, size_t size) {
    return data && size >= 8 && png_sig_cmp((png_const_bytep)data, 0, 8) == 0;
}

bool Texture_PNGGetSize(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = -1;
    if (!Texture_IsPNG(data, size)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, size, 8};
    bool ok = false;
    uint32_t w = 0, h = 0;
    if (setjmp(png_jmpbuf(png)) == 0) ok = ReadHeader(png, info, &reader, &w, &h);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return false;
    *width = (int)w;
    *height = (int)h;
    return true;
}

uint32_t* Texture_DecodePNG(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = -1;
    if (!Texture_IsPNG(data, size)) {
        Console_Debug("Not a PNG");
        return nullptr;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        Console_Debug("ReadPNG :: a PNG error occured");
        return nullptr;
    }
    MemoryReader reader{data, size, 8};
    // Volatile: these change between setjmp and a possible longjmp.
    uint32_t* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;
    uint32_t w = 0, h = 0;
    if (setjmp(png_jmpbuf(png)) != 0) {
        free(pixels);
        free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        Console_Debug("ReadPNG :: a PNG error occured");
        return nullptr;
    }
    // Every chunk's CRC is still checked; zlib's own checksum of the inflated rows was a tenth of
    // the start-up for the megapixel pages and guards nothing the CRCs do not.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    if (!ReadHeader(png, info, &reader, &w, &h)) png_error(png, "empty image");
    int colourType = png_get_color_type(png, info);
    png_set_expand(png);   // palettes, low bit depths and tRNS to 8-bit channels with alpha
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (size_t)w * 4) png_error(png, "unexpected row layout");
    pixels = (uint32_t*)malloc((size_t)w * h * 4);
    rows = (png_bytep*)malloc(sizeof(png_bytep) * h);
    if (!pixels || !rows) png_error(png, "out of memory");
    for (uint32_t y = 0; y < h; ++y) rows[y] = (png_bytep)(pixels + (size_t)y * w);
    png_read_image(png, rows);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    *width = (int)w;
    *height = (int)h;
    return pixels;
}
