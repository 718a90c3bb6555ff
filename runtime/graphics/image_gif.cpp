// GIF decoding with giflib, record by record: only the first image is read, and its size is
// checked before its raster is allocated (reading the whole file first would allocate every
// frame a hostile file claims).
#include <gif_lib.h>

#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "graphics/image_codecs.h"

namespace {
constexpr int MAX_SIDE = 16384;
// LZW codes are at least 1 bit wide here in practice and one code stands for at most 4096 pixels:
// a raster claiming more than this many pixels per byte of remaining data cannot be there.
constexpr uint64_t MAX_PIXELS_PER_BYTE = 4096 * 8;

struct GifSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int ReadGif(GifFileType* gif, GifByteType* out, int count) {
    GifSource* s = (GifSource*)gif->UserData;
    if (count <= 0) return 0;
    size_t n = (size_t)count < s->size - s->pos ? (size_t)count : s->size - s->pos;
    memcpy(out, s->data + s->pos, n);
    s->pos += n;
    return (int)n;
}

// The transparent index of a graphic control block, or -1.
int TransparentIndex(int code, const GifByteType* block) {
    if (code != GRAPHICS_EXT_FUNC_CODE || !block || block[0] != 4) return -1;
    return (block[1] & 1) ? block[4] : -1;
}

// Reads records up to and with the first image's raster (deinterlaced) into raster; false when
// the file ends first or is damaged.
bool ReadFirstImage(GifFileType* gif, const GifSource& source, GifByteType** raster, int* transparent) {
    *transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == TERMINATE_RECORD_TYPE) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
            int index = TransparentIndex(code, block);
            if (code == GRAPHICS_EXT_FUNC_CODE) *transparent = index;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return false;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
        const GifImageDesc& d = gif->Image;
        if (d.Width <= 0 || d.Height <= 0 || d.Width > MAX_SIDE || d.Height > MAX_SIDE) return false;
        uint64_t pixels = (uint64_t)d.Width * (uint64_t)d.Height;
        if ((int64_t)pixels > Image_MaxPixels() || pixels > (source.size - source.pos + 16) * MAX_PIXELS_PER_BYTE)
            return false;
        GifByteType* r = (GifByteType*)calloc((size_t)pixels, 1);
        if (!r) return false;
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass)
            for (int y = d.Interlace ? start[pass] : 0; y < d.Height; y += d.Interlace ? step[pass] : 1)
                if (DGifGetLine(gif, r + (size_t)y * d.Width, d.Width) == GIF_ERROR) {
                    free(r);
                    return false;
                }
        *raster = r;
        return true;
    }
}
}  // namespace

uint32_t* Image_DecodeGIF(const uint8_t* data, size_t size, int* width, int* height) {
    *width = *height = -1;
    if (!data || size < 13) return nullptr;
    GifSource source{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadGif, &error);
    if (!gif) {
        Console_Debug("GIF: %s\n", GifErrorString(error) ? GifErrorString(error) : "not a GIF");
        return nullptr;
    }
    GifByteType* raster = nullptr;
    int transparent = -1;
    uint32_t* pixels = nullptr;
    if (ReadFirstImage(gif, source, &raster, &transparent)) {
        const GifImageDesc& d = gif->Image;
        // A file without a screen size shows its first image whole.
        int sw = gif->SWidth > 0 ? gif->SWidth : d.Left + d.Width;
        int sh = gif->SHeight > 0 ? gif->SHeight : d.Top + d.Height;
        // An image's own colour map is the one its indices refer to; the global one serves images
        // without one.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (sw > 0 && sh > 0 && sw <= MAX_SIDE && sh <= MAX_SIDE && (int64_t)sw * sh <= Image_MaxPixels())
            pixels = (uint32_t*)calloc((size_t)sw * (size_t)sh, 4);
        if (pixels && map) {
            // The image is placed at its own offset on the screen and cut to it; what it leaves
            // uncovered stays transparent black, as do indices past the colour map.
            for (int y = 0; y < d.Height; ++y) {
                int ty = d.Top + y;
                if (ty < 0 || ty >= sh) continue;
                for (int x = 0; x < d.Width; ++x) {
                    int tx = d.Left + x;
                    if (tx < 0 || tx >= sw) continue;
                    int index = raster[(size_t)y * d.Width + x];
                    if (index >= map->ColorCount) continue;
                    const GifColorType& c = map->Colors[index];
                    uint32_t alpha = index == transparent ? 0u : 0xffu;
                    pixels[(size_t)ty * sw + tx] = alpha << 24 | (uint32_t)c.Blue << 16 | (uint32_t)c.Green << 8 | c.Red;
                }
            }
        }
        if (pixels) {
            *width = sw;
            *height = sh;
        }
    }
    free(raster);
    DGifCloseFile(gif, &error);
    if (!pixels) Console_Debug("GIF: the image could not be decoded\n");
    return pixels;
}
