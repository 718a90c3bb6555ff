// Image files made on the spot with the codec libraries' own writers: PNGs of the colour types
// the decoder expands, a GIF with a transparent index, JPEGs of flat colour blocks, and BMPs.
#pragma once
#include <cstdio>
#include <jpeglib.h>
#include <gif_lib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct PngSpec {
    int width, height, colourType, bitDepth;
    std::vector<uint8_t> rows;   // packed rows as the colour type and depth store them
    std::vector<png_color> palette;
    std::vector<uint8_t> transparency;
};

inline Bytes EncodePng(const PngSpec& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = (Bytes*)png_get_io_ptr(p);
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, (png_uint_32)s.width, (png_uint_32)s.height, s.bitDepth, s.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), (int)s.palette.size());
    if (!s.transparency.empty())
        png_set_tRNS(png, info, s.transparency.data(), (int)s.transparency.size(), nullptr);
    png_write_info(png, info);
    size_t rowBytes = s.rows.size() / (size_t)s.height;
    for (int y = 0; y < s.height; ++y) png_write_row(png, s.rows.data() + (size_t)y * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG of the RGB pixels (3 bytes each) at the quality, chroma not subsampled.
inline Bytes EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = (JDIMENSION)width;
    c.image_height = (JDIMENSION)height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // Full-resolution chroma: subsampled chroma is smoothed across block edges when decoded.
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = (JSAMPROW)(rgb.data() + (size_t)c.next_scanline * width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// A GIF of the indices over the palette (RGB triples); transparent >= 0 adds a graphic control
// block naming it. The image may sit at an offset on a screen of its own size.
inline Bytes EncodeGif(int screenW, int screenH, int left, int top, int width, int height,
                       const std::vector<uint8_t>& indices, const std::vector<uint8_t>& paletteRGB, int transparent,
                       bool interlace = false) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* v = (Bytes*)g->UserData;
            v->insert(v->end(), data, data + n);
            return n;
        },
        &error);
    int colours = (int)paletteRGB.size() / 3;
    ColorMapObject* map = GifMakeMapObject(colours, (const GifColorType*)paletteRGB.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map);
    if (transparent >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparent;
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
    }
    EGifPutImageDesc(gif, left, top, width, height, interlace, nullptr);
    if (!interlace) {
        for (int y = 0; y < height; ++y)
            EGifPutLine(gif, const_cast<GifByteType*>(indices.data()) + (size_t)y * width, width);
    } else {
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass])
                EGifPutLine(gif, const_cast<GifByteType*>(indices.data()) + (size_t)y * width, width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

inline void PutU32(Bytes& b, size_t at, uint32_t v) { memcpy(b.data() + at, &v, 4); }
inline void PutU16(Bytes& b, size_t at, uint16_t v) { memcpy(b.data() + at, &v, 2); }

// A BMP file: bottom-up rows padded to 4 bytes, with the palette (BGRX entries) for 8 bits.
inline Bytes EncodeBmp(int width, int height, int bits, const std::vector<uint8_t>& topDownRows,
                       const std::vector<uint8_t>& paletteBGRX = {}) {
    size_t rowBytes = (size_t)width * bits / 8;
    size_t stride = ((size_t)width * bits + 31) / 32 * 4;
    size_t offset = 14 + 40 + paletteBGRX.size();
    Bytes b(offset + stride * (size_t)height, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, (uint32_t)b.size());
    PutU32(b, 10, (uint32_t)offset);
    PutU32(b, 14, 40);
    PutU32(b, 18, (uint32_t)width);
    PutU32(b, 22, (uint32_t)height);
    PutU16(b, 26, 1);
    PutU16(b, 28, (uint16_t)bits);
    PutU32(b, 46, (uint32_t)(paletteBGRX.size() / 4));
    memcpy(b.data() + 54, paletteBGRX.data(), paletteBGRX.size());
    for (int y = 0; y < height; ++y)
        memcpy(b.data() + offset + (size_t)(height - 1 - y) * stride, topDownRows.data() + (size_t)y * rowBytes,
               rowBytes);
    return b;
}
