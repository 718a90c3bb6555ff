/*
 * Packs the pictures of sprites, fonts and other callers onto shared texture pages and writes the
 * chunks that describe them. Pictures are first gathered as placements, then given a page and
 * position, then written as page entries in TPAG and as PNG images in TXTR. Writing an entry
 * records its file offset in the placement, and the SPRT and FONT records refer to pictures by
 * that offset, so the pages have to be written first. Pages are composed and encoded on several
 * threads, while the data file itself is written by the calling thread alone.
 */
#include "sprite_writer.h"

#include "data_writer.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace datafile {

// One bit per pixel, leftmost pixel in the highest bit, each row starting on a new byte. A width
// of 10 takes 2 bytes a row, and x = 9 sets 0x40 in the second. Pixels beyond the end of a short
// mask count as clear.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height) {
    size_t rowBytes = ((size_t)width + 7) / 8;
    std::vector<uint8_t> packed(rowBytes * (size_t)height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t at = (size_t)y * (size_t)width + (size_t)x;
            if (at < mask.size() && mask[at]) packed[(size_t)y * rowBytes + (size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
        }
    return packed;
}

namespace {
// One picture on a texture page: the rectangle (x, y, w, h) of the source picture that is placed,
// its place on the page and its page.
struct Placement {
    // Borrowed from the caller's description; that vector must stay alive and unmoved until the
    // pages are composed.
    const std::vector<uint32_t>* pixels = nullptr;
    int pictureWidth = 0;
    int x = 0, y = 0, w = 0, h = 0;        // the rectangle of the picture placed
    int fullWidth = 0, fullHeight = 0;     // the untrimmed picture
    int page = 0, pageX = 0, pageY = 0;
    // File offset of this picture's TPAG entry, set by WriteEntry. Until then it is 0, the value
    // the records use for no picture.
    uint32_t entryOffset = 0;
};

struct Page {
    int width = 0, height = 0;
    // Where the next picture goes, and the tallest picture on the current shelf. Starting at 2
    // gives the blank border on the left and top edges.
    int shelfX = 2, shelfY = 2, shelfHeight = 0;
};

// The rectangle of the picture's visible pixels; the whole picture when none is visible.
void TrimToVisible(Placement& p, int width, int height) {
    // The bounds start inverted, so the first visible pixel sets all four, and right stays -1 when
    // there is none. A pixel is visible when its top byte, the alpha, is not zero.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((*p.pixels)[(size_t)y * width + x] >> 24) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0) {
        p.x = p.y = 0;
        p.w = std::max(width, 1);
        p.h = std::max(height, 1);
    } else {
        p.x = left;
        p.y = top;
        // Both bounds are inclusive, hence the + 1: visible columns 3 to 7 give a width of 5.
        p.w = right - left + 1;
        p.h = bottom - top + 1;
    }
}

// Shelves on pages of at least 1024 x 1024, two blank pixels round every picture so that filtered
// sampling at an edge never reaches a neighbour.
void Pack(std::vector<Placement>& placements, std::vector<Page>& pages) {
    for (Placement& p : placements) {
        // The page side is doubled until the picture and two blank pixels on each side fit. A
        // picture 1020 wide still fits 1024, while one of 1021 needs 2048.
        int need = 1024;
        while (need < p.w + 4 || need < p.h + 4) need *= 2;
        // Only the newest page is tried; room left on earlier pages is not used again.
        Page* page = pages.empty() ? nullptr : &pages.back();
        // The row is full, so a new shelf starts below its tallest picture. On a 1024 page a
        // picture 600 wide moves shelfX to 604; one of 500 would then need 1106 and goes to the
        // next shelf.
        if (page && page->width >= need && page->shelfX + p.w + 2 > page->width) {
            page->shelfX = 2;
            page->shelfY += page->shelfHeight + 2;
            page->shelfHeight = 0;
        }
        // Tested after the shelf change, so it sees the new shelfY. A page smaller than need is
        // left behind even if it is nearly empty.
        if (!page || page->width < need || page->shelfY + p.h + 2 > page->height) {
            pages.push_back(Page{need, need});
            // Taken again because push_back may have moved the pages in memory.
            page = &pages.back();
        }
        p.page = (int)pages.size() - 1;
        p.pageX = page->shelfX;
        p.pageY = page->shelfY;
        page->shelfX += p.w + 2;
        page->shelfHeight = std::max(page->shelfHeight, p.h);
    }
}

// An entry is 22 bytes: the rectangle on the page, where it sits inside the untrimmed picture, the
// full size and the page number. The placed size appears twice because pictures are not scaled.
// The x and y offsets are what put a trimmed picture back in its original position.
void WriteEntry(DataFileWriter& w, Placement& p) {
    p.entryOffset = w.Pos();
    const int16_t fields[11] = {(int16_t)p.pageX, (int16_t)p.pageY, (int16_t)p.w,         (int16_t)p.h,
                                (int16_t)p.x,     (int16_t)p.y,     (int16_t)p.w,         (int16_t)p.h,
                                (int16_t)p.fullWidth, (int16_t)p.fullHeight, (int16_t)p.page};
    w.Bytes(fields, sizeof fields);
}

// A page as a PNG stream. Pages are mostly flat or empty, so the fastest deflate level with the
// "up" filter already shrinks them to a small part of their size.
std::vector<uint8_t> EncodePagePng(const std::vector<uint32_t>& pixels, int width, int height) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    // libpng reports an error by jumping back here, so any failure in the calls below frees both
    // structures and returns an empty vector.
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
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are passed as raw memory in R, G, B, A byte order. On a little-endian machine that puts
    // alpha in the top byte of each value, where TrimToVisible looks for it.
    for (int y = 0; y < height; ++y) png_write_row(png, (png_const_bytep)(pixels.data() + (size_t)y * width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The pixels of one page: every picture placed on it.
std::vector<uint32_t> ComposePage(const Page& page, int index, const std::vector<Placement>& placements) {
    // Zero is fully transparent, so the borders and unused areas stay blank.
    std::vector<uint32_t> pixels((size_t)page.width * page.height, 0);
    for (const Placement& p : placements) {
        if (p.page != index) continue;
        // Copies row by row, because the source steps by the full picture width and the target by
        // the page width. Only the trimmed rectangle is read, starting at (p.x, p.y).
        for (int y = 0; y < p.h; ++y)
            memcpy(&pixels[(size_t)(p.pageY + y) * page.width + (size_t)p.pageX],
                   &(*p.pixels)[(size_t)(p.y + y) * p.pictureWidth + (size_t)p.x], (size_t)p.w * 4);
    }
    return pixels;
}

// Needs at least one placement. On return every placement has its entryOffset, which the sprite
// and font records depend on.
void WritePages(DataFileWriter& w, std::vector<Placement>& placements, int majorVersion) {
    std::vector<Page> pages;
    Pack(placements, pages);
    w.BeginChunk("TPAG");
    w.U32((uint32_t)placements.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < placements.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < placements.size(); ++i) {
        w.PatchHere(slots[i]);
        WriteEntry(w, placements[i]);
    }
    static const uint8_t zero[3] = {0, 0, 0};
    // Entries are 22 bytes long, so the chunk can end off a word boundary. At position 66 the
    // remainder is 2 and two zero bytes are added; at a multiple of 4 the outer % 4 makes it none.
    w.Bytes(zero, (4 - w.Pos() % 4) % 4);
    w.EndChunk();

    w.BeginChunk("TXTR");
    w.U32((uint32_t)pages.size());
    std::vector<size_t> records;
    for (size_t i = 0; i < pages.size(); ++i) records.push_back(w.Placeholder());
    // All page records come first and the images after them, so each record keeps a slot that is
    // patched once the position of its image is known.
    std::vector<size_t> dataSlots;
    for (size_t i = 0; i < pages.size(); ++i) {
        w.PatchHere(records[i]);
        w.U32(0);                          // flags
        if (majorVersion >= 2) w.U32(0);   // mip levels
        dataSlots.push_back(w.Placeholder());
    }
    // Pages are composed and encoded on a few threads: encoding is the whole cost of a pack.
    std::vector<std::vector<uint8_t>> encoded(pages.size());
    // Shared counter that hands every page to exactly one worker. Each worker writes only its own
    // element of encoded and just reads the placements, so no lock is needed.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < pages.size();)
            encoded[i] = EncodePagePng(ComposePage(pages[i], (int)i, placements), pages[i].width, pages[i].height);
    };
    // At most four workers and never more than there are pages. The inner max covers
    // hardware_concurrency returning 0 when the count is unknown.
    size_t workers = std::min<size_t>(pages.size(), std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker too; with a single page no thread is
    // started.
    for (size_t t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    // Everything must be joined before encoded is read below. The images are then written in page
    // order, whichever finished first.
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < pages.size(); ++i) {
        w.PatchHere(dataSlots[i]);
        w.Bytes(encoded[i].data(), encoded[i].size());
        static const uint8_t zero[3] = {0, 0, 0};
        w.Bytes(zero, (4 - w.Pos() % 4) % 4);
    }
    w.EndChunk();
}

void WriteSpriteChunk(DataFileWriter& w, const std::vector<SpriteDesc>& sprites, int majorVersion,
                      const std::vector<std::vector<uint32_t>>& frameEntries) {
    w.BeginChunk("SPRT");
    w.U32((uint32_t)sprites.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < sprites.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteDesc& s = sprites[i];
        // An absent sprite leaves its slot unpatched but keeps its place in the list, so the
        // indexes of later sprites do not shift.
        if (!s.present) continue;
        w.PatchHere(slots[i]);
        w.String(s.name);
        w.I32(s.width);
        w.I32(s.height);
        w.I32(s.bboxLeft);
        w.I32(s.bboxRight);
        w.I32(s.bboxBottom);
        w.I32(s.bboxTop);
        w.U32(s.transparent);
        w.U32(s.smooth);
        w.U32(s.preload);
        w.I32(s.bboxMode);
        w.I32(s.collision);
        w.I32(s.originX);
        w.I32(s.originY);
        // These fields exist only from major version 2 on, and the frame count comes straight
        // after them, so the version must match the one the file declares.
        if (majorVersion >= 2) {
            w.I32(-1);            // extended header
            w.U32(1);             // entry version
            w.I32(0);             // bitmap sprite
            w.F32(s.speed);
            w.I32(s.speedType);
        }
        w.I32(s.frames);
        // The loop writes exactly the number of frames announced above. Frames without a placed
        // picture get 0, so 4 frames with 3 entries end in a single 0.
        for (int f = 0; f < s.frames; ++f)
            w.U32((size_t)f < frameEntries[i].size() ? frameEntries[i][(size_t)f] : 0);
        w.U32((uint32_t)s.masks.size());
        for (const auto& mask : s.masks) {
            // Each mask is packed to whole rows of the sprite's size, so all masks of a sprite
            // take the same number of bytes whatever the length of their input.
            std::vector<uint8_t> packed = PackMask(mask, s.width, s.height);
            w.Bytes(packed.data(), packed.size());
        }
        // Keep the next entry on a word boundary.
        static const uint8_t zero[3] = {0, 0, 0};
        w.Bytes(zero, (4 - w.Pos() % 4) % 4);
    }
    w.EndChunk();
}

void WriteFontChunk(DataFileWriter& w, const std::vector<FontDesc>& fonts, int bytecodeVersion,
                    const std::vector<uint32_t>& fontEntries) {
    const bool format17 = bytecodeVersion >= 17;
    w.BeginChunk("FONT");
    w.U32((uint32_t)fonts.size());
    std::vector<size_t> slots;
    for (size_t i = 0; i < fonts.size(); ++i) slots.push_back(w.Placeholder());
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontDesc& f = fonts[i];
        if (!f.present) continue;
        w.PatchHere(slots[i]);
        w.String(f.name);
        w.String(f.faceName);
        // The field is four bytes either way, but from bytecode version 17 on it is a negated
        // float: size 12 is written as -12.0, and before that as the integer 12.
        if (format17) w.F32(-f.size); else w.I32((int32_t)f.size);
        w.U32(f.bold);
        w.U32(f.italic);
        // Three values share one word: the first character in the low 16 bits, the charset in the
        // next 8 and antialias + 1 in the top 8. First 32, charset 1 and antialias 1 give
        // 0x02010020. A negative antialias leaves the top byte 0, which keeps it apart from level
        // 0, stored as 1.
        uint32_t packed = (uint32_t)(f.first & 0xFFFF) | (uint32_t)(f.charset & 0xFF) << 16 |
                          (f.antialias >= 0 ? (uint32_t)((f.antialias + 1) & 0xFF) << 24 : 0u);
        w.U32(packed);
        w.U32((uint32_t)f.last);
        w.U32(fontEntries[i]);
        w.F32(f.xscale);
        w.F32(f.yscale);
        if (format17) w.I32(f.ascenderOffset);
        w.U32((uint32_t)f.glyphs.size());
        std::vector<size_t> glyphSlots;
        for (size_t g = 0; g < f.glyphs.size(); ++g) glyphSlots.push_back(w.Placeholder());
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const FontGlyphDesc& d = f.glyphs[g];
            w.PatchHere(glyphSlots[g]);
            // A glyph is 16 bytes: seven values and a last field that is written as 0. Its x and y
            // count within the font's picture, which is why font pictures are placed untrimmed.
            const int16_t fields[8] = {(int16_t)d.character, (int16_t)d.x,     (int16_t)d.y,      (int16_t)d.width,
                                       (int16_t)d.height,    (int16_t)d.shift, (int16_t)d.offset, 0};
            w.Bytes(fields, sizeof fields);
        }
    }
    w.EndChunk();
}
}  // namespace

void WriteSpritesAndFonts(DataFileWriter& w, const std::vector<SpriteDesc>& sprites,
                          const std::vector<FontDesc>& fonts, int majorVersion, int bytecodeVersion,
                          std::vector<PagePicture>* pictures) {
    // Every picture first, so that the sprite and font entries can name their page entries.
    std::vector<Placement> placements;
    // Indexes into placements rather than pointers, since that vector still grows and may move its
    // elements.
    std::vector<std::vector<size_t>> spritePictures(sprites.size());
    std::vector<long> fontPicture(fonts.size(), -1);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteDesc& s = sprites[i];
        if (!s.present) continue;
        for (const auto& picture : s.pictures) {
            // Stops at the first unusable picture instead of skipping it. Otherwise later pictures
            // would move up and frame numbers would name the wrong entries; this way the remaining
            // frames get 0.
            if (picture.size() < (size_t)s.width * (size_t)s.height || s.width <= 0 || s.height <= 0) break;
            Placement p;
            p.pixels = &picture;
            p.pictureWidth = s.width;
            p.fullWidth = s.width;
            p.fullHeight = s.height;
            TrimToVisible(p, s.width, s.height);
            spritePictures[i].push_back(placements.size());
            placements.push_back(p);
        }
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontDesc& f = fonts[i];
        if (!f.present || f.pictureWidth <= 0 || f.pictureHeight <= 0 ||
            f.picture.size() < (size_t)f.pictureWidth * (size_t)f.pictureHeight)
            continue;
        Placement p;
        p.pixels = &f.picture;
        p.pictureWidth = f.pictureWidth;
        // The whole picture is placed: x and y stay 0, and the placed size equals the full size.
        p.w = p.fullWidth = f.pictureWidth;
        p.h = p.fullHeight = f.pictureHeight;
        fontPicture[i] = (long)placements.size();
        placements.push_back(p);
    }
    std::vector<long> extraPicture;
    if (pictures)
        for (const PagePicture& pic : *pictures) {
            // One element per requested picture, pushed before the checks, so that the list stays
            // parallel to pictures even when one is skipped.
            extraPicture.push_back(-1);
            if (!pic.pixels || pic.width <= 0 || pic.height <= 0 ||
                pic.pixels->size() < (size_t)pic.width * (size_t)pic.height)
                continue;
            Placement p;
            p.pixels = pic.pixels;
            p.pictureWidth = pic.width;
            p.w = p.fullWidth = pic.width;
            p.h = p.fullHeight = pic.height;
            extraPicture.back() = (long)placements.size();
            placements.push_back(p);
        }
    // With nothing to place, neither TPAG nor TXTR is written. Otherwise this fills in the entry
    // offsets that everything below reads.
    if (!placements.empty()) WritePages(w, placements, majorVersion);
    for (size_t i = 0; i < extraPicture.size(); ++i)
        (*pictures)[i].entry = extraPicture[i] >= 0 ? placements[(size_t)extraPicture[i]].entryOffset : 0;

    if (!sprites.empty()) {
        std::vector<std::vector<uint32_t>> frameEntries(sprites.size());
        for (size_t i = 0; i < sprites.size(); ++i)
            for (size_t k : spritePictures[i]) frameEntries[i].push_back(placements[k].entryOffset);
        WriteSpriteChunk(w, sprites, majorVersion, frameEntries);
    }
    if (!fonts.empty()) {
        std::vector<uint32_t> fontEntries(fonts.size(), 0);
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fontPicture[i] >= 0) fontEntries[i] = placements[(size_t)fontPicture[i]].entryOffset;
        WriteFontChunk(w, fonts, bytecodeVersion, fontEntries);
    }
}

void WriteSprites(DataFileWriter& w, const std::vector<SpriteDesc>& sprites, int majorVersion) {
    // With no fonts the FONT chunk is left out, so the bytecode version passed here has no effect
    // on the output.
    WriteSpritesAndFonts(w, sprites, {}, majorVersion, 17);
}

}  // namespace datafile
