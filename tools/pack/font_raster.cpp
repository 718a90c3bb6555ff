#include "font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fontraster {
namespace {
int Pixels26(long v) { return (int)((v + 63) >> 6); }

struct Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// The glyph's rendered image, one coverage byte per pixel.
struct Image {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

bool Load(FT_Face face, uint32_t character, bool antialias, Image* out) {
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0) index = FT_Get_Char_Index(face, ' ');
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    out->advance = Pixels26(face->glyph->advance.x);
    if (FT_Get_Char_Index(face, character) == 0) return true;   // a blank of the space's advance
    if (FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
    const FT_Bitmap& b = face->glyph->bitmap;
    out->width = (int)b.width;
    out->rows = (int)b.rows;
    out->left = face->glyph->bitmap_left;
    out->top = face->glyph->bitmap_top;
    out->coverage.assign((size_t)out->width * out->rows, 0);
    for (int r = 0; r < out->rows; ++r) {
        const uint8_t* row = b.buffer + (ptrdiff_t)r * b.pitch;
        for (int c = 0; c < out->width; ++c) {
            int v = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0) : row[c];
            out->coverage[(size_t)r * out->width + c] = (uint8_t)v;
        }
    }
    return true;
}
}  // namespace

bool Render(const std::string& fontPath, const Options& options, Picture* out, std::string* error) {
    Library lib;
    if (FT_Init_FreeType(&lib.library) != 0) {
        *error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(lib.library, fontPath.c_str(), 0, &lib.face) != 0) {
        *error = "cannot read the font file " + fontPath;
        return false;
    }
    if (!(options.size >= 1 && options.size <= 1000) ||
        FT_Set_Char_Size(lib.face, 0, (FT_F26Dot6)std::lround(options.size * 64), 96, 96) != 0) {
        *error = "the font " + fontPath + " refuses its size";
        return false;
    }
    FT_Select_Charmap(lib.face, FT_ENCODING_UNICODE);
    const FT_Size_Metrics& m = lib.face->size->metrics;
    const int ascender = Pixels26(m.ascender);
    const int lineHeight = std::max(Pixels26(m.height), ascender + Pixels26(-m.descender));

    *out = Picture{};
    out->width = options.pictureWidth;
    out->lineHeight = lineHeight;
    std::vector<uint32_t> characters = options.characters;
    if (characters.empty())
        for (uint32_t c = options.first; c <= options.last; ++c) characters.push_back(c);
    std::vector<Image> images;
    for (uint32_t c : characters) {
        if (options.missing != Options::BLANK && FT_Get_Char_Index(lib.face, c) == 0) {
            if (options.missing == Options::SKIP) continue;
            char name[16];
            snprintf(name, sizeof name, "U+%04X", (unsigned)c);
            *error = std::string("the face lacks ") + name;
            return false;
        }
        Image image;
        if (!Load(lib.face, c, options.antialias, &image)) {
            *error = "a glyph of " + fontPath + " cannot be rendered";
            return false;
        }
        Glyph g{};
        g.character = c;
        g.height = lineHeight;
        g.shift = image.advance;
        if (options.advanceCells) {
            g.width = image.advance;
            g.offset = 0;
        } else {
            g.width = image.width;
            g.offset = image.left;
        }
        out->glyphs.push_back(g);
        images.push_back(std::move(image));
    }

    // A square-ish picture whose texture page (two more pixels each side) is a power of two.
    if (out->width <= 0) {
        double area = 0;
        int widest = 0;
        for (const Glyph& g : out->glyphs) {
            area += (double)(g.width + 2) * (lineHeight + 2);
            widest = std::max(widest, g.width);
        }
        int side = 256;
        while (side < 16384 && ((double)(side - 4) * (side - 4) < area * 1.1 || side - 4 < widest + 4)) side *= 2;
        out->width = side - 4;
    }
    // Rows of images with two blank pixels between them and around them: drawing samples one pixel
    // beyond each image, and filtering one more.
    int x = 2, y = 2;
    for (Glyph& g : out->glyphs) {
        if (x + g.width + 2 > out->width) {
            x = 2;
            y += lineHeight + 2;
        }
        if (g.width + 4 > out->width) {
            *error = "a glyph is wider than the picture";
            return false;
        }
        g.x = x;
        g.y = y;
        x += g.width + 2;
    }
    out->height = std::max(options.minPictureHeight, y + lineHeight + 2);
    // Glyph records hold 16-bit places.
    if (out->height > 32767 || out->width > 32767) {
        *error = "the glyphs do not fit one picture";
        return false;
    }
    out->pixels.assign((size_t)out->width * out->height, 0x00FFFFFFu);
    for (size_t i = 0; i < out->glyphs.size(); ++i) {
        const Glyph& g = out->glyphs[i];
        const Image& image = images[i];
        int column0 = options.advanceCells ? image.left : 0;
        int row0 = ascender - image.top;
        for (int r = 0; r < image.rows; ++r) {
            int py = row0 + r;
            if (py < 0 || py >= g.height) continue;
            for (int c = 0; c < image.width; ++c) {
                int px = column0 + c;
                if (px < 0 || px >= g.width) continue;
                uint8_t a = image.coverage[(size_t)r * image.width + c];
                out->pixels[(size_t)(g.y + py) * out->width + (size_t)(g.x + px)] = ((uint32_t)a << 24) | 0xFFFFFFu;
            }
        }
    }
    return true;
}

std::vector<uint8_t> EncodePng(const Picture& picture) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* v = (std::vector<uint8_t>*)png_get_io_ptr(p);
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, (png_uint_32)picture.width, (png_uint_32)picture.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, (png_const_bytep)(picture.pixels.data() + (size_t)y * picture.width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace fontraster
