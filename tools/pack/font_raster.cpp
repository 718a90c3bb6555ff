#include "font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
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
    FT_Stroker stroker = nullptr;
    ~Library() {
        if (stroker) FT_Stroker_Done(stroker);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// The glyph's rendered image, one coverage byte per pixel.
struct Image {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

// Copies a rendered bitmap into the image with its top-left at (dx, dy), keeping what fits.
void Copy(const FT_Bitmap& b, int dx, int dy, Image* out) {
    for (int r = 0; r < (int)b.rows; ++r) {
        int y = dy + r;
        if (y < 0 || y >= out->rows) continue;
        const uint8_t* row = b.buffer + (ptrdiff_t)r * b.pitch;
        for (int c = 0; c < (int)b.width; ++c) {
            int x = dx + c;
            if (x < 0 || x >= out->width) continue;
            int v = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0) : row[c];
            out->coverage[(size_t)y * out->width + x] = (uint8_t)v;
        }
    }
}

// With a stroker the image is the glyph grown outward by `grow` pixels, framed as the source
// image with `grow` more on each side, so that it centres on the source glyph.
bool Load(FT_Face face, uint32_t character, bool antialias, FT_Stroker stroker, int grow, Image* out,
          std::string* why) {
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0) index = FT_Get_Char_Index(face, ' ');
    // Embedded bitmaps cannot be grown: an outlined font always renders from outlines.
    if (FT_Load_Glyph(face, index, stroker ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) != 0) return false;
    out->advance = Pixels26(face->glyph->advance.x);
    if (FT_Get_Char_Index(face, character) == 0) return true;   // a blank of the space's advance
    const FT_Render_Mode mode = antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    FT_Glyph shape = nullptr;
    if (stroker) {
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            *why = "has no outlines to grow";
            return false;
        }
        if (FT_Get_Glyph(face->glyph, &shape) != 0) return false;
    }
    if (FT_Render_Glyph(face->glyph, mode) != 0) {
        if (shape) FT_Done_Glyph(shape);
        return false;
    }
    const FT_Bitmap& b = face->glyph->bitmap;
    // A glyph without ink (a space) has nothing to grow.
    const int g = shape && b.width > 0 && b.rows > 0 ? grow : 0;
    out->width = (int)b.width + 2 * g;
    out->rows = (int)b.rows + 2 * g;
    out->left = face->glyph->bitmap_left - g;
    out->top = face->glyph->bitmap_top + g;
    out->coverage.assign((size_t)out->width * out->rows, 0);
    if (g == 0) {
        if (shape) FT_Done_Glyph(shape);
        Copy(b, 0, 0, out);
        return true;
    }
    // The outside border of a stroke is the outline moved outward: letters thicken, counters shrink.
    if (FT_Glyph_StrokeBorder(&shape, stroker, 0, 1) != 0 || FT_Glyph_To_Bitmap(&shape, mode, nullptr, 1) != 0) {
        FT_Done_Glyph(shape);
        return false;
    }
    const FT_BitmapGlyph grown = (FT_BitmapGlyph)shape;
    Copy(grown->bitmap, grown->left - out->left, out->top - grown->top, out);
    FT_Done_Glyph(shape);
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
    const int grow = options.outline;
    if (grow < 0 || grow > 255 || (grow > 0 && options.advanceCells)) {
        *error = "the outline is out of range";
        return false;
    }
    if (grow > 0) {
        if (FT_Stroker_New(lib.library, &lib.stroker) != 0) {
            *error = "FreeType cannot make a stroker";
            return false;
        }
        FT_Stroker_Set(lib.stroker, (FT_Fixed)grow * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const FT_Size_Metrics& m = lib.face->size->metrics;
    // Grown glyphs keep the source font's line: a font's line height is its tallest cell, so a
    // taller twin would sit off its regular font wherever text is aligned to the middle or the
    // bottom or runs to several lines. The rim of the few glyphs that reach the line's top or
    // bottom (accents, descenders) is cut there instead.
    const int ascender = Pixels26(m.ascender);
    const int lineHeight = std::max(Pixels26(m.height), Pixels26(m.ascender) + Pixels26(-m.descender));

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
        std::string why;
        if (!Load(lib.face, c, options.antialias, lib.stroker, grow, &image, &why)) {
            *error = why.empty() ? "a glyph of " + fontPath + " cannot be rendered" : "the font " + fontPath + " " + why;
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
