// Fonts rasterised at run time with FreeType: the glyph table from the face's character map (a
// glyph's metrics read from the face the first time it is looked up: faces of tens of thousands of
// glyphs are added at start-up and few of their glyphs are ever drawn), and the glyph page, a
// square texture given to glyphs as they are first drawn or measured. The page is rows of the
// font's line height, and a glyph takes as much of a row as its own image is wide: a cell as wide
// as the face's widest advance (a dash or a symbol three letters wide) left room for a handful of
// letters of a large font, fewer than one caption needs, and every glyph it drew took the cell of
// another that the same caption drew again. When no row has room, cells go least recently
// assigned first until one has.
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
#include <memory>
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
    int32_t glyph;   // index into the font's glyph table
    int32_t x, y;
    int32_t frame;   // the frame it was last used in
    int32_t width;   // of its part of the row, the gaps round it not counted
    int32_t row;
};

struct GlyphPage {
    GlyphPageCell* first = nullptr;   // the cells in use, most recently assigned first
    GlyphPageCell* last = nullptr;
    DeviceTexture* texture = nullptr;
    int32_t textureId = -1;
    FT_Face face = nullptr;
    int32_t cellHeight = 1;   // the line height: every row is as tall
    int32_t width = 0, height = 0;
    int32_t gapX = 2, gapY = 2;
    // Each row's cells from left to right; `holes` says a row has room between them (a cell went),
    // so that a row filled only at its end is asked only about its end.
    struct Row {
        std::vector<GlyphPageCell*> cells;
        bool holes = false;
    };
    std::vector<Row> rows;
    std::vector<std::unique_ptr<GlyphPageCell>> records;
    std::vector<GlyphPageCell*> spare;
    std::vector<uint8_t> metricsPending;   // parallel to the font's glyphs: 1 until the metrics are read
    bool blanked = false;                  // the whole page filled with blank pixels
};

namespace {
FT_Library g_library = nullptr;
int64_t g_rasterised = 0;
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

GlyphPage* CreatePage(int size, FT_Face face) {
    GlyphPage* page = new GlyphPage;
    page->face = face;
    page->cellHeight = std::max(1, Pixels26(face->size->metrics.height));
    page->width = page->height = size;
    // A line taller than the page still gets its one row, cut at the page's bottom.
    page->rows.resize((size_t)std::max(1, (size - 2 * page->gapY) / (page->cellHeight + page->gapY)));
    // The page's pixel block is made when the page is first blanked or set up on the device.
    page->textureId = GR_Texture_CreateOnDemand(size, size);
    page->texture = GR_Texture_GetHandle(page->textureId);
    // Each cell is blanked when a glyph is put in it, and the whole page only when the texture
    // is handed out: most fonts added at start-up are never drawn, and a megapixel fill each was
    // most of their cost.
    return page;
}

void FreePage(GlyphPage* page) {
    if (!page) return;
    if (page->textureId >= 0) GR_Texture_Free(page->textureId);
    delete page;
}

// Where in the row a part `width` wide fits, with the gaps round it inside the page: the leftmost
// room, or -1.
int FitInRow(const GlyphPage* page, const GlyphPage::Row& row, int width) {
    const int gap = page->gapX, end = page->width - gap;
    int x = gap;
    if (row.holes) {
        for (const GlyphPageCell* c : row.cells) {
            if (x + width + gap <= c->x) return x;
            x = c->x + c->width + gap;
        }
    } else if (!row.cells.empty()) {
        x = row.cells.back()->x + row.cells.back()->width + gap;
    }
    return x + width <= end ? x : -1;
}

// The least recently assigned cell gives its room up: its glyph is out of the page.
void Evict(CFontTZ* font, GlyphPageCell* cell, int32_t frame) {
    GlyphPage* page = font->page;
    // Vertices still waiting in the batch sample this cell.
    if (cell->frame == frame) GR_Batch_Flush();
    if (cell->glyph >= 0 && cell->glyph < font->glyphCount) {
        font->glyphs[cell->glyph].x = -1;
        font->glyphs[cell->glyph].y = -1;
        font->cells[cell->glyph] = nullptr;
    }
    if (cell->previous) cell->previous->next = cell->next; else page->first = cell->next;
    if (cell->next) cell->next->previous = cell->previous; else page->last = cell->previous;
    GlyphPage::Row& row = page->rows[(size_t)cell->row];
    auto at = std::find(row.cells.begin(), row.cells.end(), cell);
    if (at + 1 != row.cells.end()) row.holes = true;
    row.cells.erase(at);
    if (row.cells.empty()) row.holes = false;
    page->spare.push_back(cell);
}

// A cell `width` wide, at the front of the list: in the first row with room, after as many of the
// least recently assigned cells went as it takes to make some.
GlyphPageCell* TakeCell(CFontTZ* font, int width, int32_t frame) {
    GlyphPage* page = font->page;
    width = std::max(1, std::min(width, page->width - 2 * page->gapX));
    int rowIndex = -1, x = -1;
    for (size_t r = 0; r < page->rows.size() && x < 0; ++r)
        if ((x = FitInRow(page, page->rows[r], width)) >= 0) rowIndex = (int)r;
    // Only the row of a cell that went has more room than before.
    while (x < 0 && page->last) {
        int freed = page->last->row;
        Evict(font, page->last, frame);
        if ((x = FitInRow(page, page->rows[(size_t)freed], width)) >= 0) rowIndex = freed;
    }
    // A page narrower than a glyph and its gaps (a script may ask for pages of a few pixels) holds
    // that glyph alone, cut at the page's edge.
    if (x < 0) {
        x = page->gapX;
        rowIndex = 0;
    }
    GlyphPageCell* cell;
    if (!page->spare.empty()) {
        cell = page->spare.back();
        page->spare.pop_back();
    } else {
        page->records.push_back(std::make_unique<GlyphPageCell>());
        cell = page->records.back().get();
    }
    *cell = GlyphPageCell{page->first, nullptr, -1, x, page->gapY + rowIndex * (page->cellHeight + page->gapY), -1,
                          width, rowIndex};
    if (page->first) page->first->previous = cell; else page->last = cell;
    page->first = cell;
    GlyphPage::Row& row = page->rows[(size_t)rowIndex];
    row.cells.insert(std::upper_bound(row.cells.begin(), row.cells.end(), cell,
                                      [](const GlyphPageCell* a, const GlyphPageCell* b) { return a->x < b->x; }),
                     cell);
    return cell;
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
    // The characters under 0x10000 of the file's Unicode map, in its order, read with the file's
    // first face: every face of the file has the same map, and walking one of thousands of
    // characters was most of what adding a face cost.
    bool charactersRead = false;
    std::vector<uint16_t> characters;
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

    // The character map is walked once a file: a face holds thousands of characters.
    if (!image->charactersRead) {
        FT_UInt index;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
            if (c < 0x10000) image->characters.push_back((uint16_t)c);
        image->charactersRead = true;
    }
    const std::vector<uint16_t>& characters = image->characters;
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
    page = CreatePage(pageSize, face);
    cells = (GlyphPageCell**)calloc((size_t)glyphCount, sizeof(GlyphPageCell*));
    // Every glyph but the made-up space (the first 32 after the stable sort) reads its metrics later.
    page->metricsPending.assign((size_t)glyphCount, 1);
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
    if (!page || (size_t)glyphIndex >= page->metricsPending.size() || !page->metricsPending[glyphIndex]) return;
    page->metricsPending[glyphIndex] = 0;
    if (page->face) ReadMetrics(page->face, font->glyphs[glyphIndex]);
}

void GlyphPage_Blank(CFontTZ* font) {
    GlyphPage* page = font->page;
    if (!page || page->blanked) return;
    page->blanked = true;
    DeviceTexture* t = page->texture;
    if (!GR_D3D_TexturePixels(t)) return;
    // The glyphs already on the page stay where their cells are (each cell was blanked with the
    // gaps round it when its glyph came): only the room outside the cells is blanked.
    struct Kept {
        int x0, y0, x1, y1;
        std::vector<uint32_t> pixels;
    };
    std::vector<Kept> kept;
    for (const GlyphPageCell* c = page->first; c; c = c->next) {
        Kept k{std::max(0, c->x - page->gapX), std::max(0, c->y - page->gapY),
               std::min(t->width, c->x + c->width + page->gapX), std::min(t->height, c->y + page->cellHeight + page->gapY),
               {}};
        if (k.x1 <= k.x0 || k.y1 <= k.y0) continue;
        for (int y = k.y0; y < k.y1; ++y)
            k.pixels.insert(k.pixels.end(), t->pixels + (size_t)y * t->width + k.x0, t->pixels + (size_t)y * t->width + k.x1);
        kept.push_back(std::move(k));
    }
    FillRect(t, 0, 0, page->width, page->height, kBlank);
    for (const Kept& k : kept) {
        const uint32_t* from = k.pixels.data();
        for (int y = k.y0; y < k.y1; ++y, from += k.x1 - k.x0)
            std::copy(from, from + (k.x1 - k.x0), t->pixels + (size_t)y * t->width + k.x0);
    }
    GR_D3D_UpdateTextureRect(t, 0, 0, page->width, page->height);
}

void GlyphPage_AssignCell(CFontTZ* font, int glyphIndex, int32_t frame, bool antialias) {
    GlyphPage* page = font->page;
    if (!page) return;
    FontGlyph& g = font->glyphs[glyphIndex];
    // The image first: the cell is as wide as the image, or as the glyph's box when that is wider
    // (a glyph is drawn from its box and one pixel round it).
    FT_Face face = page->face;
    const bool rendered = face && FT_Load_Glyph(face, FT_Get_Char_Index(face, g.character), FT_LOAD_DEFAULT) == 0 &&
                          FT_Render_Glyph(face->glyph, antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0;
    const FT_Bitmap* b = rendered ? &face->glyph->bitmap : nullptr;
    ++g_rasterised;
    const int top = rendered ? std::max(0, Pixels26(face->size->metrics.ascender - face->glyph->metrics.horiBearingY)) : 0;
    GlyphPageCell* cell = TakeCell(font, std::max<int>(g.width, b ? (int)b->width : 0), frame);
    cell->glyph = glyphIndex;
    font->cells[glyphIndex] = cell;
    g.x = (int16_t)cell->x;
    g.y = (int16_t)cell->y;
    // The cell is blanked with the gap round it, which filtering at its edges reads, rather than
    // the whole page at its first glyph: a page is megapixels, and most of it is never used.
    const int gx = cell->x - page->gapX, gy = cell->y - page->gapY;
    const int gw = cell->width + 2 * page->gapX, gh = page->cellHeight + 2 * page->gapY;
    FillRect(page->texture, gx, gy, gw, gh, kBlank);

    if (b && page->texture && page->texture->pixels) {
        // The image is kept inside its cell: a glyph larger than the cell would spill into its
        // neighbours (or past the page).
        int columns = std::min((int)b->width, cell->width);
        int rows = std::min((int)b->rows, page->cellHeight - top);
        DeviceTexture* t = page->texture;
        const uint8_t* firstRow = b->buffer;
        if (b->pitch < 0) firstRow += (size_t)(-b->pitch) * (b->rows ? b->rows - 1 : 0);
        for (int r = 0; r < rows && b->buffer; ++r) {
            int py = cell->y + top + r;
            if (py < 0 || py >= t->height) continue;
            const uint8_t* row = firstRow + (ptrdiff_t)r * b->pitch;
            for (int col = 0; col < columns; ++col) {
                int px = cell->x + col;
                if (px < 0 || px >= t->width) continue;
                t->pixels[(size_t)py * t->width + px] = ((uint32_t)Coverage(*b, row, col) << 24) | 0xFFFFFFu;
            }
        }
    }
    GR_D3D_UpdateTextureRect(page->texture, gx, gy, gw, gh);
}

int64_t Font_RasterisedGlyphCount() { return g_rasterised; }

bool GlyphPage_Ready(const CFontTZ* font, int glyphIndex) {
    const GlyphPage* page = font->page;
    if (!page) return true;
    if ((size_t)glyphIndex < page->metricsPending.size() && page->metricsPending[glyphIndex]) return false;
    const FontGlyph& g = font->glyphs[glyphIndex];
    return !(g.x == -1 && g.y == -1);
}

void GlyphPage_Touch(CFontTZ* font, int glyphIndex, int32_t frame) {
    if (GlyphPageCell* c = font->cells ? font->cells[glyphIndex] : nullptr) c->frame = frame;
}
