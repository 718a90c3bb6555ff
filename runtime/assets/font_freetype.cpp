// Fonts rasterised at run time with FreeType: the glyph table from the face's character map (a
// glyph's metrics read from the face the first time it is looked up: faces of tens of thousands of
// glyphs are added at start-up and few of their glyphs are ever drawn), and the glyph page, a
// square texture of equal cells given to glyphs as they are first drawn or measured, least
// recently assigned cell first.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/font.h"
#include "assets/font_private.h"
#include "core/console.h"
#include "core/memory.h"
#include "data/save_area.h"
#include "graphics/batch.h"
#include "graphics/device_texture.h"
#include "graphics/texture.h"

struct GlyphPageCell {
    GlyphPageCell* next;
    GlyphPageCell* previous;
    int32_t glyph;   // index into the font's glyph table, -1 when free
    int32_t x, y;
    int32_t frame;   // the frame it was last used in
};

struct GlyphPage {
    GlyphPageCell* first;   // most recently assigned
    GlyphPageCell* last;
    GlyphPageCell* storage;
    DeviceTexture* texture;
    int32_t textureId;
    int32_t cellCount;
    FT_Face face;
    int32_t cellWidth, cellHeight;
    int32_t width, height;
    int32_t gapX, gapY;
    uint8_t* metricsPending;   // parallel to the font's glyphs: 1 until the metrics are read
    bool blanked;              // the whole page filled with blank pixels
};

namespace {
FT_Library g_library = nullptr;
constexpr uint32_t kBlank = 0x00FFFFFFu;   // white, alpha 0

int16_t Clamp16(long v) { return (int16_t)std::max(-32768L, std::min(32767L, v)); }
int Pixels26(long v) { return (int)((v + 63) >> 6); }

// Fills the cell's rectangle with blank pixels, kept inside the texture.
void FillRect(DeviceTexture* t, int x, int y, int w, int h, uint32_t value) {
    if (!GR_D3D_TexturePixels(t)) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(t->width, x + w), y1 = std::min(t->height, y + h);
    for (int row = y0; row < y1; ++row) std::fill(t->pixels + (size_t)row * t->width + x0, t->pixels + (size_t)row * t->width + x1, value);
}

// The coverage of bitmap pixel (column, row) as 0..255.
int Coverage(const FT_Bitmap& b, const uint8_t* row, int column) {
    switch (b.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
            if (b.num_grays > 1 && b.num_grays != 256) return row[column] * 255 / (b.num_grays - 1);
            return row[column];
        case FT_PIXEL_MODE_MONO: return (row[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
        case FT_PIXEL_MODE_GRAY2: return ((row[column >> 2] >> (6 - 2 * (column & 3))) & 3) * 85;
        case FT_PIXEL_MODE_GRAY4: return ((row[column >> 1] >> (4 - 4 * (column & 1))) & 15) * 17;
        default: return 0;
    }
}

GlyphPage* CreatePage(int size, FT_Face face, int glyphCount) {
    GlyphPage* page = (GlyphPage*)calloc(1, sizeof(GlyphPage));
    page->face = face;
    page->cellWidth = std::max(1, Pixels26(face->size->metrics.max_advance));
    page->cellHeight = std::max(1, Pixels26(face->size->metrics.height));
    page->gapX = page->gapY = 2;
    page->width = page->height = size;
    int64_t columns = std::max(0, (size - 4) / (page->cellWidth + 2));
    int64_t rows = std::max(0, (size - 4) / (page->cellHeight + 2));
    page->cellCount = (int32_t)std::max<int64_t>(1, std::min<int64_t>(glyphCount, columns * rows));
    // The page's pixel block is made when the page is first blanked or set up on the device.
    page->textureId = GR_Texture_CreateOnDemand(size, size);
    page->texture = GR_Texture_GetHandle(page->textureId);
    // Each cell is blanked when a glyph is put in it, and the whole page only when the texture
    // is handed out: most fonts added at start-up are never drawn, and a megapixel fill each was
    // most of their cost.
    page->storage = (GlyphPageCell*)calloc((size_t)page->cellCount, sizeof(GlyphPageCell));
    int x = 2, y = 2;
    for (int i = 0; i < page->cellCount; ++i) {
        GlyphPageCell* c = &page->storage[i];
        c->glyph = -1;
        c->x = x;
        c->y = y;
        c->frame = -1;
        c->previous = page->last;
        if (page->last) page->last->next = c; else page->first = c;
        page->last = c;
        x += page->cellWidth + 2;
        if (x > page->width - page->cellWidth) {
            x = 2;
            y += page->cellHeight + 2;
        }
    }
    return page;
}

void FreePage(GlyphPage* page) {
    if (!page) return;
    if (page->textureId >= 0) GR_Texture_Free(page->textureId);
    free(page->storage);
    free(page->metricsPending);
    free(page);
}

// Reads a glyph's width, height, shift and offset from the face. A glyph the face cannot load keeps
// zeros, as it always has.
bool ReadMetrics(FT_Face face, FontGlyph& g) {
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, g.character), FT_LOAD_DEFAULT) != 0) return false;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const long ascender = face->size->metrics.ascender;
    g.width = Clamp16(Pixels26(m.width));
    g.height = Clamp16(Pixels26(m.height + ascender - m.horiBearingY));
    g.shift = Clamp16(Pixels26(m.horiAdvance));
    g.offset = Clamp16(Pixels26(m.horiBearingX));
    return true;
}

// A font file's bytes, shared by every face made from it while any lives: the start-up adds each
// of its files at several sizes. A file is known by where it lies and by its identity on the disk,
// so one written over in the meantime is read again. The game's own files are mapped, not read: a
// face reads its character map and a few tables, and the glyphs drawn, of a file of megabytes.
// Files of the save area, which the game itself may write, are read whole.
struct FileImage {
    std::string path;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    uint8_t* bytes;
    int32_t length;
    bool mapped;
    int users;
};
std::vector<FileImage*> g_images;

// The whole file at the disk path mapped read-only, or null.
uint8_t* MapFile(const char* path, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size >= INT32_MAX) return nullptr;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    void* bytes = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    return bytes == MAP_FAILED ? nullptr : (uint8_t*)bytes;
}

// The image of the file at the disk path (one more user), or null when it cannot be read.
FileImage* TakeImage(const char* path, bool map) {
    struct stat st;
    if (!path[0] || stat(path, &st) != 0) return nullptr;
    for (FileImage* image : g_images)
        if (image->path == path && image->device == st.st_dev && image->inode == st.st_ino &&
            image->size == st.st_size && image->modified.tv_sec == st.st_mtim.tv_sec &&
            image->modified.tv_nsec == st.st_mtim.tv_nsec) {
            ++image->users;
            return image;
        }
    int32_t length = (int32_t)st.st_size;
    uint8_t* bytes = map ? MapFile(path, st) : nullptr;
    bool mapped = bytes != nullptr;
    if (!bytes) bytes = LoadSave_ReadFile(path, &length);
    if (!bytes) return nullptr;
    g_images.push_back(new FileImage{path, st.st_dev, st.st_ino, st.st_size, st.st_mtim, bytes, length, mapped, 1});
    return g_images.back();
}

void ReleaseImage(const uint8_t* bytes) {
    if (!bytes) return;
    for (size_t i = 0; i < g_images.size(); ++i) {
        FileImage* image = g_images[i];
        if (image->bytes != bytes) continue;
        if (--image->users > 0) return;
        if (image->mapped) munmap(image->bytes, (size_t)image->length);
        else MemoryManager_Free(image->bytes);
        delete image;
        g_images.erase(g_images.begin() + (long)i);
        return;
    }
}

void Fail(CFontTZ* font, FT_Face face, uint8_t* file) {
    if (face) FT_Done_Face(face);
    ReleaseImage(file);
    (void)font;
}
}  // namespace

bool FreeType_Init() {
    if (g_library) return true;
    FT_Error error = FT_Init_FreeType(&g_library);
    if (error) {
        g_library = nullptr;
        Console_Debug("Error while initialising FreeType %d\n", (int)error);
        return false;
    }
    return true;
}

void FreeType_ReleaseFont(CFontTZ* font) {
    if (!font->page) return;
    FT_Face face = font->page->face;
    // The page texture goes with the page; the font's own id names the same texture.
    if (font->ownTexture == font->page->textureId) font->ownTexture = -1;
    FreePage(font->page);
    font->page = nullptr;
    if (face) FT_Done_Face(face);
    ReleaseImage(font->fileImage);
    font->fileImage = nullptr;
    font->fileSize = 0;
}

void CFontTZ::LoadFreeType(const char* fileName) {
    if (!FreeType_Init()) return;
    // The save area first, then the game's own files; each name is mapped once.
    char path[LOADSAVE_NAME_MAX] = "";
    bool bundled = false;
    if (fileName) {
        LoadSave_SaveFileName(path, sizeof path, fileName);
        if (!LoadSave_CanOpen(path)) {
            LoadSave_BundleFileName(path, sizeof path, fileName);
            bundled = LoadSave_CanOpen(path);
            if (!bundled) path[0] = 0;
        }
    }
    FileImage* image = TakeImage(path, bundled);
    uint8_t* file = image ? image->bytes : nullptr;
    int32_t length = image ? image->length : 0;
    if (!file) {
        Console_Debug("FreeType :: unable to find font file %s\n", fileName ? fileName : "");
        return;
    }
    FT_Face face = nullptr;
    FT_Error error = FT_New_Memory_Face(g_library, file, length, 0, &face);
    if (error) {
        Console_Debug("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", (unsigned)error, (int)error,
                      fileName);
        Fail(this, nullptr, file);
        return;
    }
    // Sizes FreeType cannot take (and ones whose 26.6 form would not fit) fail like a refused size.
    double points = (double)size * 64.0;
    error = (std::isfinite(points) && points >= 1.0 && points <= 32767.0 * 64.0)
                ? FT_Set_Char_Size(face, 0, (FT_F26Dot6)(int)points, 96, 96)
                : FT_Err_Invalid_Pixel_Size;
    if (error) {
        Console_Debug("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", (unsigned)error, (int)error);
        Fail(this, face, file);
        return;
    }
    error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error) {
        Console_Debug("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", (unsigned)error,
                      (int)error);
        Fail(this, face, file);
        return;
    }

    // The character map is walked once: a face holds thousands of characters.
    FT_UInt index;
    std::vector<uint16_t> characters;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
        if (c < 0x10000) characters.push_back((uint16_t)c);
    const int count = 1 + (int)characters.size();

    free(glyphs);
    glyphs = (FontGlyph*)calloc((size_t)count, sizeof(FontGlyph));
    glyphCount = count;
    // The made-up space counts as drawn already: it has no image.
    FontGlyph& space = glyphs[0];
    space.character = 32;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0)
        space.shift = Clamp16(Pixels26(face->glyph->metrics.horiAdvance));
    int n = 1;
    for (uint16_t c : characters) {
        FontGlyph& g = glyphs[n++];
        g.character = c;
        g.x = g.y = -1;
    }
    glyphCount = n;
    // The character map comes in order: then the sort only puts the made-up space in its place
    // (before an equal code, as the stable sort would), without a sort of thousands of glyphs.
    auto byCode = [](const FontGlyph& a, const FontGlyph& b) { return a.character < b.character; };
    if (std::is_sorted(glyphs + 1, glyphs + glyphCount, byCode)) {
        FontGlyph* place = std::lower_bound(glyphs + 1, glyphs + glyphCount, glyphs[0], byCode);
        std::rotate(glyphs, glyphs + 1, place);
    } else {
        std::stable_sort(glyphs, glyphs + glyphCount, byCode);
    }
    ForgetGlyphLookups();
    lineHeight = Pixels26(face->size->metrics.height);

    // A square page holding about a quarter of the glyphs at most.
    int pageSize = std::max(1, Font_DefaultTextureSize);
    int64_t cellArea = (int64_t)(Pixels26(face->size->metrics.max_advance) + 4) * (Pixels26(face->size->metrics.height) + 4);
    if (cellArea < 1) cellArea = 1;
    while (pageSize > 1 && (int64_t)pageSize * pageSize / cellArea > 4 * (int64_t)glyphCount) pageSize /= 2;
    page = CreatePage(pageSize, face, glyphCount);
    cells = (GlyphPageCell**)calloc((size_t)glyphCount, sizeof(GlyphPageCell*));
    // Every glyph but the made-up space (the first 32 after the stable sort) reads its metrics later.
    page->metricsPending = (uint8_t*)malloc((size_t)std::max(glyphCount, 1));
    std::fill(page->metricsPending, page->metricsPending + glyphCount, (uint8_t)1);
    FontGlyph* madeUpSpace = std::lower_bound(glyphs, glyphs + glyphCount, (uint16_t)32,
                                              [](const FontGlyph& g, uint16_t c) { return g.character < c; });
    if (madeUpSpace != glyphs + glyphCount) page->metricsPending[madeUpSpace - glyphs] = 0;
    // The face's report of '!' goes to the debug console as the font is added.
    if (FontGlyph* bang = std::lower_bound(glyphs, glyphs + glyphCount, (uint16_t)0x21,
                                           [](const FontGlyph& g, uint16_t c) { return g.character < c; });
        bang != glyphs + glyphCount && bang->character == 0x21) {
        page->metricsPending[bang - glyphs] = 0;
        if (ReadMetrics(face, *bang))
            Console_Debug("Font character (%04x) glyph=%d width=%d, shift=%d, offset=%d\n", 0x21u,
                          (int)FT_Get_Char_Index(face, 0x21), bang->width, bang->shift, bang->offset);
    }
    ownTexture = page->textureId;
    texelInset = 0.0f;
    // The face reads the file for its whole life.
    fileImage = file;
    fileSize = length;
}

void GlyphPage_LoadMetrics(CFontTZ* font, int glyphIndex) {
    GlyphPage* page = font->page;
    if (!page || !page->metricsPending || !page->metricsPending[glyphIndex]) return;
    page->metricsPending[glyphIndex] = 0;
    if (page->face) ReadMetrics(page->face, font->glyphs[glyphIndex]);
}

void GlyphPage_Blank(CFontTZ* font) {
    GlyphPage* page = font->page;
    if (!page || page->blanked) return;
    page->blanked = true;
    FillRect(page->texture, 0, 0, page->width, page->height, kBlank);
}

void GlyphPage_AssignCell(CFontTZ* font, int glyphIndex, int32_t frame, bool antialias) {
    GlyphPage* page = font->page;
    if (!page || !page->last) return;
    GlyphPageCell* cell = page->last;
    if (cell != page->first) {
        page->last = cell->previous;
        page->last->next = nullptr;
        cell->previous = nullptr;
        cell->next = page->first;
        page->first->previous = cell;
        page->first = cell;
    }
    if (cell->glyph >= 0) {
        // Vertices still waiting in the batch sample this cell.
        if (cell->frame == frame) GR_Batch_Flush();
        if (cell->glyph < font->glyphCount) {
            font->glyphs[cell->glyph].x = -1;
            font->glyphs[cell->glyph].y = -1;
            font->cells[cell->glyph] = nullptr;
        }
    }
    FontGlyph& g = font->glyphs[glyphIndex];
    cell->glyph = glyphIndex;
    font->cells[glyphIndex] = cell;
    g.x = (int16_t)cell->x;
    g.y = (int16_t)cell->y;
    // The cell is blanked with the gap round it, which filtering at its edges reads, rather than
    // the whole page at its first glyph: a page is megapixels, and most of it is never used.
    const int gx = cell->x - page->gapX, gy = cell->y - page->gapY;
    const int gw = page->cellWidth + 2 * page->gapX, gh = page->cellHeight + 2 * page->gapY;
    FillRect(page->texture, gx, gy, gw, gh, kBlank);

    FT_Face face = page->face;
    if (face && FT_Load_Glyph(face, FT_Get_Char_Index(face, g.character), FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0 && page->texture &&
        page->texture->pixels) {
        const FT_Bitmap& b = face->glyph->bitmap;
        int top = std::max(0, Pixels26(face->size->metrics.ascender - face->glyph->metrics.horiBearingY));
        // The image is kept inside its cell: a glyph larger than the cell would spill into its
        // neighbours (or past the page).
        int columns = std::min((int)b.width, page->cellWidth);
        int rows = std::min((int)b.rows, page->cellHeight - top);
        DeviceTexture* t = page->texture;
        const uint8_t* firstRow = b.buffer;
        if (b.pitch < 0) firstRow += (size_t)(-b.pitch) * (b.rows ? b.rows - 1 : 0);
        for (int r = 0; r < rows && b.buffer; ++r) {
            int py = cell->y + top + r;
            if (py < 0 || py >= t->height) continue;
            const uint8_t* row = firstRow + (ptrdiff_t)r * b.pitch;
            for (int col = 0; col < columns; ++col) {
                int px = cell->x + col;
                if (px < 0 || px >= t->width) continue;
                t->pixels[(size_t)py * t->width + px] = ((uint32_t)Coverage(b, row, col) << 24) | 0xFFFFFFu;
            }
        }
    }
    GR_D3D_UpdateTextureRect(page->texture, gx, gy, gw, gh);
}

void GlyphPage_Touch(CFontTZ* font, int glyphIndex, int32_t frame) {
    if (GlyphPageCell* c = font->cells ? font->cells[glyphIndex] : nullptr) c->frame = frame;
}
