// PNG pages decoded with libpng, the common 8-bit RGBA page straight with zlib, until the image
// codecs take this over.
#include <png.h>
#include <zlib.h>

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
uint32_t BigEndian(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Byte-wise sums (each byte modulo 256) of words: the low seven bits add without carrying out of
// their byte, the top bits are added apart.
inline uint64_t AddBytes64(uint64_t a, uint64_t b) {
    constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full, kHigh = ~kLow;
    return ((a & kLow) + (b & kLow)) ^ ((a ^ b) & kHigh);
}
inline uint32_t AddBytes32(uint32_t a, uint32_t b) { return (uint32_t)AddBytes64(a, b); }

// Undoes a row's filter in place (four bytes a pixel); `above` is the row before, null for the first.
bool Unfilter(int filter, uint8_t* row, const uint8_t* above, size_t length) {
    switch (filter) {
        case 0: return true;
        case 1: {
            // A pixel (four bytes) at a time; each adds the one before it, just undone.
            uint32_t left = 0;
            for (size_t i = 0; i < length; i += 4) {
                uint32_t pixel;
                memcpy(&pixel, row + i, 4);
                left = AddBytes32(pixel, left);
                memcpy(row + i, &left, 4);
            }
            return true;
        }
        case 2:
            if (!above) return true;
            for (size_t i = 0; i + 8 <= length; i += 8) {
                uint64_t a, b;
                memcpy(&a, row + i, 8);
                memcpy(&b, above + i, 8);
                a = AddBytes64(a, b);
                memcpy(row + i, &a, 8);
            }
            for (size_t i = length & ~(size_t)7; i < length; ++i) row[i] = (uint8_t)(row[i] + above[i]);
            return true;
        case 3:
            for (size_t i = 0; i < length; ++i) {
                int left = i >= 4 ? row[i - 4] : 0, up = above ? above[i] : 0;
                row[i] = (uint8_t)(row[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < length; ++i) {
                int a = i >= 4 ? row[i - 4] : 0, b = above ? above[i] : 0, c = i >= 4 && above ? above[i - 4] : 0;
                int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
                row[i] = (uint8_t)(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
            }
            return true;
        default: return false;
    }
}

// The common page, 8-bit RGBA without interlacing, inflated straight into the pixel block: libpng
// inflates each row into a buffer of its own and copies it out, which was most of a page's cost.
// Null for anything else or anything unusual (a chunk whose CRC fails, an unknown critical chunk,
// image data that ends early or runs on, a filter past 4): libpng then decodes the page, or
// refuses it, as it always did, so the pixels and the failures are libpng's.
uint32_t* DecodeRGBA8(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
    size_t pos = 8;
    auto chunk = [&](uint32_t* length, const uint8_t** type) {
        if (size - pos < 12) return false;
        *length = BigEndian(data + pos);
        if (*length > size - pos - 12) return false;
        *type = data + pos + 4;
        return true;
    };
    auto crcHolds = [&](uint32_t length) {
        uLong crc = crc32(0, data + pos + 4, (uInt)(length + 4));
        return crc == BigEndian(data + pos + 8 + length);
    };
    uint32_t length;
    const uint8_t* type;
    if (!chunk(&length, &type) || memcmp(type, "IHDR", 4) != 0 || length != 13 || !crcHolds(13)) return nullptr;
    const uint8_t* header = data + pos + 8;
    uint32_t w = BigEndian(header), h = BigEndian(header + 4);
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || header[8] != 8 || header[9] != 6 || header[10] != 0 ||
        header[11] != 0 || header[12] != 0)
        return nullptr;
    pos += 12 + length;

    const size_t rowBytes = (size_t)w * 4;
    uint8_t* pixels = (uint8_t*)malloc(rowBytes * h);
    if (!pixels) return nullptr;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        free(pixels);
        return nullptr;
    }
    // The chunks' CRCs guard the data, as they do for libpng, which skips this check too.
    inflateValidate(&z, 0);
    uint32_t row = 0;
    size_t filled = 0;   // bytes of the current row, its filter byte first
    uint8_t filter = 0, spare = 0;
    bool failed = false, ended = false, seenData = false;
    while (!ended && !failed && chunk(&length, &type)) {
        bool critical = (type[0] & 0x20) == 0;
        if (memcmp(type, "IDAT", 4) == 0) {
            if (!crcHolds(length)) break;
            seenData = true;
            z.next_in = (Bytef*)(data + pos + 8);
            z.avail_in = length;
            while (z.avail_in > 0 && !ended) {
                uint8_t* out = pixels + (size_t)row * rowBytes;
                if (row == h) {
                    // Only the end of the stream may follow the last row.
                    z.next_out = &spare;
                    z.avail_out = 1;
                } else if (filled == 0) {
                    z.next_out = &filter;
                    z.avail_out = 1;
                } else {
                    z.next_out = out + (filled - 1);
                    z.avail_out = (uInt)(rowBytes + 1 - filled);
                }
                uInt before = z.avail_out;
                int result = inflate(&z, Z_NO_FLUSH);
                size_t produced = before - z.avail_out;
                if (row == h) {
                    failed = produced > 0;
                } else if ((filled += produced) == rowBytes + 1) {
                    failed = !Unfilter(filter, out, row ? out - rowBytes : nullptr, rowBytes);
                    ++row;
                    filled = 0;
                }
                if (result == Z_STREAM_END) ended = true;
                else if (result != Z_OK) failed = true;
                if (failed) break;
            }
            failed = failed || (ended && z.avail_in > 0);
        } else if (seenData || (critical && memcmp(type, "IEND", 4) != 0)) {
            // Anything between the image data chunks, or a critical chunk besides them.
            break;
        }
        pos += 12 + length;
    }
    bool ok = !failed && ended && row == h && filled == 0;
    inflateEnd(&z);
    if (!ok) {
        free(pixels);
        return nullptr;
    }
    *width = w;
    *height = h;
    return (uint32_t*)pixels;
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
    uint32_t fastW = 0, fastH = 0;
    if (uint32_t* fast = DecodeRGBA8(data, size, &fastW, &fastH)) {
        *width = (int)fastW;
        *height = (int)fastH;
        return fast;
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
