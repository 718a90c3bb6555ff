/*
 * Keeps pictures in memory in two forms and thins their edges. TBitmap holds one block, a BMP
 * header without its signature followed by unpadded rows, while CBitmap32 holds plain 32-bit words
 * with alpha on top and is built from a TBitmap, raw pixels or a part of another. SmoothingMemo
 * gives the result of CBitmap32::Smooth but remembers the last picture, so that a later one costs
 * only the words that changed. Its bitmaps hand their block, mask, bits and spans back to a shared
 * SmoothingMemoBin when destroyed, and a serial number tells whether these still belong to the
 * memo's last picture.
 */
#include "graphics/image_bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/memory.h"
#include "data/memory_stream.h"
#include "graphics/image_codecs.h"

namespace {
// Header fields are read with memcpy because they can lie at addresses not aligned for their type.
// The bytes are taken in the machine's own order.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
uint16_t ReadU16(const uint8_t* p) {
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}
void WriteU32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
void WriteU16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

// Maps bits per pixel to the format numbers used throughout, 1 to 7. Any count not listed becomes
// 7, the 32-bit format, so callers that must refuse odd counts check them first, as Load does.
int FormatOfBits(int bits) {
    switch (bits) {
        case 1: return 1;
        case 4: return 2;
        case 8: return 3;
        case 15: return 4;
        case 16: return 5;
        case 24: return 6;
        default: return 7;
    }
}

int BitsOfFormat(int format) {
    static const int bits[8] = {32, 1, 4, 8, 15, 16, 24, 32};
    return (format >= 1 && format <= 7) ? bits[format] : 32;
}

// Rows are unpadded; sub-byte formats round up so that no pixel of a row is lost.
int RowBytesOf(int format, int width) {
    // A width of zero or less gives 0 bytes. For a width of 10, the 1-bit format needs (10 + 7) /
    // 8 = 2 bytes and the 4-bit format (10 + 1) / 2 = 5.
    if (width <= 0) return 0;
    switch (format) {
        case 1: return (width + 7) / 8;
        case 2: return (width + 1) / 2;
        case 3: return width;
        case 4: case 5: return 2 * width;
        case 6: return 3 * width;
        default: return 4 * width;
    }
}

// The 52-byte header of a block: the file header without "BM" and the information header.
void WriteHeader(uint8_t* block, int width, int height, int format, uint32_t pixelBytes) {
    // Sizes and offsets are stored as a file with its two signature bytes would have them, hence
    // the + 2. A 2 x 2 picture of format 7 has 16 pixel bytes, so the stored file size is 70 and
    // the stored pixel offset 54, although the pixels begin at byte 52 of the block.
    memset(block, 0, BITMAP_HEADER_BYTES);
    WriteU32(block + 0, BITMAP_HEADER_BYTES + 2 + pixelBytes);
    WriteU32(block + 8, BITMAP_HEADER_BYTES + 2);
    WriteU32(block + 12, 40);
    WriteU32(block + 16, (uint32_t)width);
    WriteU32(block + 20, (uint32_t)height);
    WriteU16(block + 24, 1);
    WriteU16(block + 26, (uint16_t)BitsOfFormat(format));
    WriteU32(block + 32, pixelBytes);
}

bool SizeAllowed(int64_t width, int64_t height) {
    // The arguments are 64-bit so that the product cannot overflow: 65536 x 65536 is already 2^32.
    // Both sides are checked before they are multiplied.
    return width > 0 && height > 0 && width <= 65536 && height <= 65536 && width * height <= Image_MaxPixels();
}

// Blends the one colour byte found at shift, with t = 0 giving c1 and t = 1 giving c2. Rounding is
// to nearest, ties to even in the default mode: from 0 to 255 at t = 0.5 the value 127.5 becomes
// 128.
uint8_t Mix(uint32_t c1, uint32_t c2, int shift, double t) {
    double a = (double)((c1 >> shift) & 0xff), b = (double)((c2 >> shift) & 0xff);
    double v = std::nearbyint(a * (1.0 - t) + b * t);
    return (uint8_t)(v < 0.0 ? 0.0 : v > 255.0 ? 255.0 : v);
}
}  // namespace

// ---- TBitmap ----

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() { Clear(); }
TBitmap* TBitmap_Create() { return new TBitmap(); }

// Must follow every change of width or format, since m_rowBytes is derived from them and row
// addresses are computed with it.
void TBitmap::Changed() {
    ++m_changes;
    m_rowBytes = RowBytesOf(m_format, m_width);
}

// The setters change only the description, not a block that already exists. Lock allocates just
// when there is no block, so the size and format have to be set before the first Lock.
void TBitmap::SetWidth(int width) {
    m_width = width;
    Changed();
}
void TBitmap::SetHeight(int height) {
    m_height = height;
    Changed();
}
void TBitmap::SetFormat(int format) {
    m_format = format;
    Changed();
}

// Frees the block but leaves width, height and format as they were, so a later Lock makes an empty
// block of the same shape.
void TBitmap::Clear() {
    free(m_block);
    m_block = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
}

// Takes the shape from the block's own header and points m_pixels into it. The numbers are checked
// against m_blockSize first; a header that claims more pixels than the block holds drops the block
// and sets the size to 0 x 0.
void TBitmap::ReadHeaders() {
    m_pixels = nullptr;
    if (!m_block || m_blockSize < BITMAP_HEADER_BYTES) return;
    int32_t w = (int32_t)ReadU32(m_block + 16), h = (int32_t)ReadU32(m_block + 20);
    int format = FormatOfBits(ReadU16(m_block + 26));
    uint32_t offset = ReadU32(m_block + 8);
    // The stored offset counts the two signature bytes that the block lacks: 54 becomes 52. A
    // value too small to hold them falls back to the usual header size.
    offset = offset >= 2 ? offset - 2 : BITMAP_HEADER_BYTES;
    int rowBytes = RowBytesOf(format, w);
    if (w <= 0 || h <= 0 || offset > (uint32_t)m_blockSize ||
        (uint64_t)rowBytes * (uint64_t)h > (uint64_t)m_blockSize - offset) {
        Clear();
        m_width = m_height = 0;
        Changed();
        return;
    }
    m_width = w;
    m_height = h;
    m_format = format;
    m_pixels = m_block + offset;
    Changed();
}

// Reads an uncompressed BMP into a top-down block. The old picture is dropped first, so after a
// refused stream there is no block. As the signature is consumed separately, every offset below is
// two less than in the file: the width, at 18 in the file, is at 16 here.
void TBitmap::Load(CStream* stream) {
    Clear();
    if (!stream || stream->Remaining() == 0) return;
    uint8_t signature[2] = {};
    if (stream->Read(signature, 2) != 2 || signature[0] != 'B' || signature[1] != 'M') return;
    int64_t size = stream->Remaining();
    if (size < BITMAP_HEADER_BYTES || size > INT32_MAX) return;
    uint8_t* file = (uint8_t*)malloc((size_t)size);
    if (!file) return;
    stream->Read(file, size);

    // Every number of the headers is checked against the bytes that are really there.
    uint32_t infoSize = ReadU32(file + 12);
    int32_t width = (int32_t)ReadU32(file + 16), height = (int32_t)ReadU32(file + 20);
    int bits = ReadU16(file + 26);
    uint32_t compression = ReadU32(file + 28), coloursUsed = ReadU32(file + 44);
    uint32_t pixelOffset = ReadU32(file + 8);
    bool topDown = height < 0;
    // Widened before the sign is turned, because the lowest 32-bit value has no positive
    // counterpart in 32 bits. A negative height marks rows stored from the top down.
    int64_t rows = topDown ? -(int64_t)height : height;
    bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    bool plain = compression == 0 || (compression == 3 && (bits == 16 || bits == 32));
    if (infoSize < 40 || !known || !plain || !SizeAllowed(width, rows) || pixelOffset < 2) {
        free(file);
        return;
    }
    // File rows are padded to multiples of four bytes, unlike the block's. Three 24-bit pixels
    // take ((72 + 31) / 32) * 4 = 12 bytes in the file, of which only 9 are copied.
    uint64_t fileStride = (((uint64_t)width * (uint64_t)bits + 31) / 32) * 4;
    uint64_t dataStart = pixelOffset - 2;
    // The start is tested first, so that the subtraction on the right cannot wrap below zero.
    if (dataStart > (uint64_t)size || fileStride * (uint64_t)rows > (uint64_t)size - dataStart) {
        free(file);
        return;
    }
    int format = FormatOfBits(bits);
    // 8-bit pictures are expanded through their palette to 32 bits; the other formats keep their
    // layout.
    int outFormat = format == 3 ? 7 : format;
    int rowBytes = RowBytesOf(outFormat, width);
    uint32_t pixelBytes = (uint32_t)rowBytes * (uint32_t)rows;
    uint8_t* block = (uint8_t*)calloc((size_t)BITMAP_HEADER_BYTES + pixelBytes, 1);
    if (!block) {
        free(file);
        return;
    }
    WriteHeader(block, width, (int)rows, outFormat, pixelBytes);

    // The palette lies between the information header and the pixels; entries past it are black.
    const uint8_t* palette = file + 12 + infoSize;
    // Counts only the four-byte entries that fit between the information header and the pixels,
    // and is 0 when the pixels begin before the header ends. The count claimed by the file is then
    // cut down to this room.
    uint64_t paletteRoom = 12 + (uint64_t)infoSize <= dataStart ? (dataStart - 12 - infoSize) / 4 : 0;
    uint64_t paletteCount = coloursUsed ? coloursUsed : 256;
    if (paletteCount > paletteRoom) paletteCount = paletteRoom;

    for (int64_t y = 0; y < rows; ++y) {
        // The block's row 0 is the top one. In a bottom-up file of 3 rows, y = 0 therefore reads
        // file row 2.
        const uint8_t* src = file + dataStart + fileStride * (uint64_t)(topDown ? y : rows - 1 - y);
        uint8_t* dst = block + BITMAP_HEADER_BYTES + (size_t)rowBytes * (size_t)y;
        if (format != 3) {
            memcpy(dst, src, (size_t)rowBytes);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint32_t index = src[x];
            uint8_t* p = dst + x * 4;
            // Only the three colour bytes are taken from the entry, and alpha is set to opaque
            // below. An index past the palette leaves the zeros from calloc, which is black.
            if (index < paletteCount) memcpy(p, palette + index * 4, 3);
            p[3] = 0xff;
        }
    }
    free(file);
    m_block = block;
    m_blockSize = BITMAP_HEADER_BYTES + (int)pixelBytes;
    ReadHeaders();
}

// Makes a zeroed block on first use, provided the shape stays within the pixel limit. The return
// value is the start of all pixels whatever row is asked for; the row's own address goes to
// rowPointer, null for a row outside the picture. Without a block both are null.
uint8_t* TBitmap::Lock(int row, uint8_t** rowPointer, int* rowBytes) {
    if (!m_block) {
        m_rowBytes = RowBytesOf(m_format, m_width);
        uint64_t bytes = (uint64_t)(m_rowBytes > 0 ? m_rowBytes : 0) * (uint64_t)(m_height > 0 ? m_height : 0);
        if (bytes <= (uint64_t)Image_MaxPixels() * 4) {
            m_block = (uint8_t*)calloc(BITMAP_HEADER_BYTES + (size_t)bytes, 1);
            if (m_block) {
                m_blockSize = BITMAP_HEADER_BYTES + (int)bytes;
                WriteHeader(m_block, m_width, m_height, m_format, (uint32_t)bytes);
                m_pixels = m_block + BITMAP_HEADER_BYTES;
            }
        }
    }
    if (rowPointer) *rowPointer = m_pixels && row >= 0 && row < m_height ? m_pixels + (size_t)row * m_rowBytes : nullptr;
    if (rowBytes) *rowBytes = m_rowBytes;
    return m_pixels;
}

// Copies from another TBitmap only; with null or another kind of IBitmap this one just loses its
// block. The shape is copied even when the source has no block yet.
void TBitmap::Assign(IBitmap* other) {
    if (other == this) return;
    Clear();
    TBitmap* source = dynamic_cast<TBitmap*>(other);
    if (!source) return;
    m_width = source->m_width;
    m_height = source->m_height;
    m_format = source->m_format;
    Changed();
    if (!source->m_block) return;
    m_block = (uint8_t*)malloc((size_t)source->m_blockSize);
    if (!m_block) return;
    memcpy(m_block, source->m_block, (size_t)source->m_blockSize);
    m_blockSize = source->m_blockSize;
    // Points m_pixels into the new copy; the source's pointer would refer to the source's block.
    ReadHeaders();
}

// Takes over the block, which must come from malloc, and frees it itself when it is refused. The
// pixels are taken as four bytes each starting right after the header; the header's bit count and
// pixel offset are not consulted.
void TBitmap::SetData(uint8_t* block, int size) {
    Clear();
    if (!block) return;
    m_block = block;
    m_blockSize = size;
    int32_t w = size >= BITMAP_HEADER_BYTES ? (int32_t)ReadU32(block + 16) : 0;
    int32_t h = size >= BITMAP_HEADER_BYTES ? (int32_t)ReadU32(block + 20) : 0;
    m_format = 7;
    // A block shorter than the header has given w = 0 above, so the test ends before the unsigned
    // subtraction could wrap.
    if (w <= 0 || h <= 0 || (uint64_t)w * 4 * (uint64_t)h > (uint64_t)size - BITMAP_HEADER_BYTES) {
        Clear();
        m_width = m_height = 0;
        Changed();
        return;
    }
    m_width = w;
    m_height = h;
    m_pixels = block + BITMAP_HEADER_BYTES;
    Changed();
}

// ---- BitmapLoader ----

BitmapLoader::BitmapLoader(const uint32_t* pixels, int width, int height) {
    // Refused pixels or a failed allocation leave m_frames at its earlier value, as it becomes 1
    // only at the end, once the block is complete.
    if (!pixels || !SizeAllowed(width, height)) return;
    uint32_t bytes = (uint32_t)width * (uint32_t)height * 4;
    m_block = (uint8_t*)malloc((size_t)BITMAP_HEADER_BYTES + bytes);
    if (!m_block) return;
    WriteHeader(m_block, width, height, 7, bytes);
    memcpy(m_block + BITMAP_HEADER_BYTES, pixels, bytes);
    m_size = BITMAP_HEADER_BYTES + (int)bytes;
    m_frames = 1;
}

BitmapLoader::~BitmapLoader() { free(m_block); }

// Every call makes a fresh copy of the block, which the new bitmap owns, so a caller may alter one
// frame without touching the next. The caller has to delete the bitmap.
IBitmap* BitmapLoader::GetFrame(int index) {
    if (index < 0 || index >= m_frames) return nullptr;
    uint8_t* copy = (uint8_t*)malloc((size_t)m_size);
    if (!copy) return nullptr;
    memcpy(copy, m_block, (size_t)m_size);
    TBitmap* bitmap = new TBitmap();
    bitmap->SetData(copy, m_size);
    return bitmap;
}

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int width, int height) {
    return new BitmapLoader(pixels, width, height);
}

// ---- CBitmap32 ----

CBitmap32::~CBitmap32() {
    // A memo's bitmap unchanged since it was made goes back to the memo, which would write the
    // same picture into a new block for the next.
    std::shared_ptr<SmoothingMemoBin> bin = m_recycle.lock();
    // The bin refuses a mask whose serial is out of date or when it already holds one; the mask is
    // then freed here. Masks belong to MemoryManager_Free and pixels to free, and the two must not
    // be mixed.
    if (m_alphaMask && !(bin && bin->GiveMask(m_alphaMask, m_width, m_height, m_recycleSerial)))
        MemoryManager_Free(m_alphaMask);
    if (bin) bin->GiveBits(m_alphaBits, m_rowSpans, m_recycleSerial);
    // Once the bin accepts the pixels it owns them, so the destructor must return before the free
    // below.
    if (bin && m_pixels && bin->Give(m_pixels, m_width, m_height, m_recycleSerial)) return;
    free(m_pixels);
}

// Ownership passes to the caller. Clearing the field keeps the destructor from freeing or giving
// away the same mask.
uint8_t* CBitmap32::TakeAlphaMask() {
    uint8_t* mask = m_alphaMask;
    m_alphaMask = nullptr;
    return mask;
}

// Accepts only the very mask noted in m_maskNoted, and only once, since the note is cleared first.
// On false the caller still owns the mask.
bool CBitmap32::GiveBackAlphaMask(uint8_t* mask) {
    if (!mask || mask != m_maskNoted) return false;
    m_maskNoted = nullptr;
    std::shared_ptr<SmoothingMemoBin> bin = m_recycle.lock();
    return bin && bin->GiveMask(mask, m_width, m_height, m_recycleSerial);
}

// Has to come after SetRowSpans and SetAlphaBits, because both cut the link to the bin. The
// destructor must first lock m_recycle, so a bin that is gone by then simply receives nothing.
void CBitmap32::SetRecycling(const std::shared_ptr<SmoothingMemoBin>& bin, uint64_t serial) {
    m_recycle = bin;
    m_recycleSerial = serial;
}

// Called before the pixels are changed. Spans, bits and mask describe the old pixels and would be
// wrong afterwards, and a changed block must not return to the bin as the memo's last output.
void CBitmap32::Forget() {
    m_rowSpans.clear();
    m_alphaBits.clear();
    m_recycle.reset();
    MemoryManager_Free(m_alphaMask);
    m_alphaMask = nullptr;
    m_maskNoted = nullptr;
}

void CBitmap32::SetAlphaBits(std::vector<uint64_t> bits) {
    m_recycle.reset();   // a memo's bitmap is told its bits and spans before it is given out
    // Bits are accepted only in the exact shape of the picture, each row rounded up to whole
    // words: 65 x 10 pixels need (65 + 63) / 64 = 2 words a row, 20 in all. Any other count leaves
    // the bitmap without bits.
    if (m_valid && bits.size() == (size_t)(m_width + 63) / 64 * m_height) m_alphaBits = std::move(bits);
    else m_alphaBits.clear();
}

// Drops the old picture before the new size is checked, so a failure leaves an invalid 0 x 0
// bitmap. On success all words are 0, black and fully transparent. Resize relies on taking the old
// pixels out before it calls this.
bool CBitmap32::Allocate(int width, int height) {
    Forget();
    free(m_pixels);
    m_pixels = nullptr;
    m_valid = false;
    m_width = m_height = m_byteSize = 0;
    if (!SizeAllowed(width, height)) return false;
    m_pixels = (uint32_t*)calloc((size_t)width * (size_t)height, 4);
    if (!m_pixels) return false;
    m_width = width;
    m_height = height;
    m_byteSize = width * height * 4;
    m_valid = true;
    return true;
}

// Sizes below 1 are raised to 1. The returned object is not null even when the allocation fails;
// it is then invalid.
CBitmap32* CBitmap32::CreateBlank(int width, int height, uint32_t colour) {
    CBitmap32* b = new CBitmap32();
    if (!b->Allocate(width < 1 ? 1 : width, height < 1 ? 1 : height)) return b;
    // The outer colour bytes change places, the low byte of colour going to bits 16 to 23:
    // 0x0000FF gives the pixel 0xFFFF0000.
    uint32_t pixel = 0xff000000u | (colour & 0xff) << 16 | (colour & 0xff00) | ((colour >> 16) & 0xff);
    for (int i = 0; i < b->m_width * b->m_height; ++i) b->m_pixels[i] = pixel;
    return b;
}

// Paints into a 24-bit TBitmap and converts that at the end, which makes the result opaque. A kind
// outside 0 to 5 stays black.
CBitmap32* CBitmap32::CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    TBitmap source;
    source.SetWidth(width);
    source.SetHeight(height);
    source.SetFormat(6);
    uint8_t* pixels = source.Lock(0, nullptr, nullptr);
    if (!pixels) return new CBitmap32();
    int rowBytes = source.RowBytes();
    auto paint = [&](int x, int y, double t) {
        uint8_t* p = pixels + (size_t)y * rowBytes + (size_t)x * 3;
        // The byte order here, together with the conversion's p[2] to bits 16 to 23, swaps the
        // outer colour bytes just as CreateBlank does.
        p[0] = Mix(colour1, colour2, 16, t);
        p[1] = Mix(colour1, colour2, 8, t);
        p[2] = Mix(colour1, colour2, 0, t);
    };
    double half = (double)(width < height ? width : height) / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distances to the nearer side, used by the kinds that are symmetrical. With a width
            // of 4 the columns give 0, 1, 1, 0.
            int dx = x < width - 1 - x ? x : width - 1 - x;
            int dy = y < height - 1 - y ? y : height - 1 - y;
            switch (kind) {
                // The divisor is the width, not the width less one, so colour2 is approached but
                // not reached: four columns get t = 0, 0.25, 0.5 and 0.75.
                case 0: paint(x, y, (double)x / width); break;
                case 1: paint(x, y, (double)y / height); break;
                case 2: paint(x, y, (dx < dy ? dx : dy) / half); break;
                case 3: {
                    // The last ring painted wins: find the largest inset f whose inscribed ellipse
                    // holds the pixel (ellipses shrink as f grows).
                    auto inside = [&](int f) {
                        double rx = width / 2.0 - f, ry = height / 2.0 - f;
                        if (rx <= 0.0 || ry <= 0.0) return false;
                        double ex = (x + 0.5 - width / 2.0) / rx, ey = (y + 0.5 - height / 2.0) / ry;
                        return ex * ex + ey * ey <= 1.0;
                    };
                    int rings = (int)std::ceil(half);
                    if (!inside(0)) {
                        paint(x, y, 0.0);
                        break;
                    }
                    // Halving search for the largest ring that holds the pixel, where inside(lo)
                    // holds throughout. The middle is rounded up, otherwise lo = 0 and hi = 1
                    // would give mid = 0 and the loop would not end.
                    int lo = 0, hi = rings - 1;
                    while (lo < hi) {
                        int mid = (lo + hi + 1) / 2;
                        if (inside(mid)) lo = mid;
                        else hi = mid - 1;
                    }
                    paint(x, y, lo / half);
                    break;
                }
                case 4: paint(x, y, dx / (width / 2.0)); break;
                case 5: paint(x, y, dy / (height / 2.0)); break;
                default: pixels[(size_t)y * rowBytes + (size_t)x * 3] = 0; break;
            }
        }
    return CreateFromTBitmap(&source, false, false);
}

// Accepts the 24-bit and 32-bit formats and sets every alpha to 255, whatever the fourth byte
// held. A failure returns an invalid bitmap rather than null, so callers have to test its
// validity.
CBitmap32* CBitmap32::CreateFromTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth) {
    CBitmap32* b = new CBitmap32();
    if (!bitmap) return b;
    int format = bitmap->GetFormat();
    if (format != 6 && format != 7) return b;
    int rowBytes = 0;
    uint8_t* pixels = bitmap->Lock(0, nullptr, &rowBytes);
    if (!pixels || !b->Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return b;
    int step = format == 6 ? 3 : 4;
    for (int y = 0; y < b->m_height; ++y) {
        const uint8_t* row = pixels + (size_t)y * rowBytes;
        for (int x = 0; x < b->m_width; ++x) {
            const uint8_t* p = row + (size_t)x * step;
            b->m_pixels[(size_t)y * b->m_width + x] = 0xff000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
    }
    bitmap->Unlock();
    // The background goes first: smoothing works outwards from transparent pixels, and after the
    // loop above there are none until RemoveBackground makes them.
    if (removeBackground) b->RemoveBackground();
    if (smooth) b->Smooth();
    return b;
}

// The variant that keeps alpha: the rows are copied word for word, so only format 7 fits.
CBitmap32* CBitmap32::CreateFromIBitmap(IBitmap* bitmap, bool removeBackground, bool smooth) {
    CBitmap32* b = new CBitmap32();
    if (!bitmap || bitmap->GetFormat() != 7) return b;
    int rowBytes = 0;
    uint8_t* pixels = bitmap->Lock(0, nullptr, &rowBytes);
    if (!pixels || !b->Allocate(bitmap->GetWidth(), bitmap->GetHeight())) return b;
    for (int y = 0; y < b->m_height; ++y)
        memcpy(b->m_pixels + (size_t)y * b->m_width, pixels + (size_t)y * rowBytes, (size_t)b->m_width * 4);
    bitmap->Unlock();
    if (removeBackground) b->RemoveBackground();
    if (smooth) b->Smooth();
    return b;
}

CBitmap32* CBitmap32::CreateFromTBitmapOptions(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
    return keepAlpha ? CreateFromIBitmap(bitmap, removeBackground, smooth)
                     : CreateFromTBitmap(bitmap, removeBackground, smooth);
}

CBitmap32* CBitmap32::CreateCopy(const CBitmap32* bitmap) {
    if (!bitmap) return new CBitmap32();
    return CreatePart(bitmap, 0, 0, bitmap->m_width, bitmap->m_height);
}

// The sums are made in 64 bits so that a large offset plus a large size cannot wrap round and
// pass. Zero or negative sizes are refused by Allocate. Only pixels are copied; spans, bits and
// mask are not carried over.
CBitmap32* CBitmap32::CreatePart(const CBitmap32* bitmap, int x, int y, int width, int height) {
    CBitmap32* b = new CBitmap32();
    if (!bitmap || !bitmap->m_valid || x < 0 || y < 0 || (int64_t)x + width > bitmap->m_width ||
        (int64_t)y + height > bitmap->m_height || !b->Allocate(width, height))
        return b;
    for (int row = 0; row < height; ++row)
        memcpy(b->m_pixels + (size_t)row * width, bitmap->m_pixels + (size_t)(y + row) * bitmap->m_width + x,
               (size_t)width * 4);
    return b;
}

CBitmap32* CBitmap32::CreateFromPixels(const uint32_t* pixels, int width, int height) {
    CBitmap32* b = new CBitmap32();
    if (pixels && b->Allocate(width, height)) memcpy(b->m_pixels, pixels, (size_t)b->m_byteSize);
    return b;
}

// Takes over pixels that must come from malloc, since the destructor uses free. They are freed at
// once when the size is refused, so the caller gives them up in either case.
CBitmap32* CBitmap32::Adopt(uint32_t* pixels, int width, int height) {
    CBitmap32* b = new CBitmap32();
    if (!pixels || !SizeAllowed(width, height)) {
        free(pixels);
        return b;
    }
    b->m_pixels = pixels;
    b->m_width = width;
    b->m_height = height;
    b->m_byteSize = width * height * 4;
    b->m_valid = true;
    return b;
}

// Without keepAlpha every pixel is made opaque first, so that later transparency comes only from
// the background step. What was known of the old pixels is forgotten before the first write.
void CBitmap32::ConvertInPlace(bool keepAlpha, bool removeBackground, bool smooth) {
    if (!m_valid) return;
    Forget();
    if (!keepAlpha)
        for (int i = 0; i < m_width * m_height; ++i) m_pixels[i] |= 0xff000000u;
    if (removeBackground) RemoveBackground();
    if (smooth) Smooth();
}

uint32_t* CBitmap32::GetPixelData(int* byteSize) const {
    if (byteSize) *byteSize = m_byteSize;
    return m_pixels;
}

TBitmap* CBitmap32::ToTBitmap() const {
    if (!m_valid) return nullptr;
    uint8_t* block = (uint8_t*)malloc((size_t)BITMAP_HEADER_BYTES + (size_t)m_byteSize);
    if (!block) return nullptr;
    WriteHeader(block, m_width, m_height, 7, (uint32_t)m_byteSize);
    memcpy(block + BITMAP_HEADER_BYTES, m_pixels, (size_t)m_byteSize);
    TBitmap* t = new TBitmap();
    t->SetData(block, BITMAP_HEADER_BYTES + m_byteSize);
    return t;
}

namespace {

#if defined(__SSE2__)
// The lanes of four pixels whose alpha bits exceed threshold, as four bits (signed compare on
// values moved by 2^31, SSE2 having no unsigned one).
inline int AlphaAbove4(const uint32_t* p, __m128i bias, __m128i limit) {
    // Only the alpha byte is kept. Flipping the top bit turns unsigned order into signed order:
    // with a threshold of 0, alpha 0 becomes the lowest signed value and does not exceed the
    // limit, which is the same value, while alpha 128 becomes 0 and does.
    const __m128i a = _mm_and_si128(_mm_loadu_si128((const __m128i*)p), _mm_set1_epi32((int)0xFF000000u));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_xor_si128(a, bias), limit)));
}
#endif

}  // namespace

// The threshold is in the position of a pixel's alpha, shifted up by 24: 0 finds any alpha at all,
// 31 << 24 finds alphas of 32 or more. The result is n when no pixel qualifies.
int Bitmap_FirstAlphaAbove(const uint32_t* row, int n, uint32_t threshold) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi32((int)0x80000000u), limit = _mm_set1_epi32((int)(threshold ^ 0x80000000u));
    for (; x + 16 <= n; x += 16) {
        const int m = AlphaAbove4(row + x, bias, limit) | AlphaAbove4(row + x + 4, bias, limit) << 4 |
                      AlphaAbove4(row + x + 8, bias, limit) << 8 | AlphaAbove4(row + x + 12, bias, limit) << 12;
        // Bit i stands for pixel x + i, so the lowest set bit is the first hit. The bit count is
        // undefined for 0, which is why m is tested first.
        if (m) return x + __builtin_ctz((unsigned)m);
    }
    for (; x + 4 <= n; x += 4)
        if (int m = AlphaAbove4(row + x, bias, limit)) return x + __builtin_ctz((unsigned)m);
#endif
    for (; x < n; ++x)
        if ((row[x] & 0xFF000000u) > threshold) return x;
    return n;
}

// The mirror of the search above, going down from the end in the same block sizes; it gives -1
// when nothing qualifies.
int Bitmap_LastAlphaAbove(const uint32_t* row, int n, uint32_t threshold) {
    int x = n;
#if defined(__SSE2__)
    const __m128i bias = _mm_set1_epi32((int)0x80000000u), limit = _mm_set1_epi32((int)(threshold ^ 0x80000000u));
    for (; x - 16 >= 0; x -= 16) {
        const int m = AlphaAbove4(row + x - 16, bias, limit) | AlphaAbove4(row + x - 12, bias, limit) << 4 |
                      AlphaAbove4(row + x - 8, bias, limit) << 8 | AlphaAbove4(row + x - 4, bias, limit) << 12;
        // The highest set bit is the last hit: for m = 0x0010 there are 27 leading zeros, and 31 -
        // 27 = 4 gives pixel x - 16 + 4.
        if (m) return x - 16 + 31 - __builtin_clz((unsigned)m);
    }
    for (; x - 4 >= 0; x -= 4)
        if (int m = AlphaAbove4(row + x - 4, bias, limit)) return x - 4 + 31 - __builtin_clz((unsigned)m);
#endif
    while (x > 0)
        if ((row[--x] & 0xFF000000u) > threshold) return x;
    return -1;
}

// One span a row or none at all: a list of another length is dropped and GetOpaqueBounds goes back
// to scanning the pixels. The link to the bin is cut, so recycling must be set up afterwards.
void CBitmap32::SetRowSpans(std::vector<BitmapRowSpan> spans) {
    m_recycle.reset();
    if (m_valid && (int)spans.size() == m_height) m_rowSpans = std::move(spans);
    else m_rowSpans.clear();
}

// The bounds are inclusive. They start inverted so that the first row with alpha sets them; a
// fully transparent 10 x 10 picture keeps left and top at 9 with right and bottom at 0.
BitmapBounds CBitmap32::GetOpaqueBounds() const {
    if (!m_valid) return BitmapBounds{0, 0, 0, 0};
    BitmapBounds b{m_width - 1, m_height - 1, 0, 0};
    if (const BitmapRowSpan* spans = RowSpans()) {
        for (int y = 0; y < m_height; ++y) {
            // A row without any alpha has its first column equal to the width, as SmoothRow stores
            // it.
            if (spans[y].first >= m_width) continue;
            b.left = std::min(b.left, spans[y].first);
            b.right = std::max(b.right, spans[y].last);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
        return b;
    }
    // Row by row: the first and the last pixel with some alpha.
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = m_pixels + (size_t)y * m_width;
        const int first = Bitmap_FirstAlphaAbove(row, m_width, 0);
        if (first == m_width) continue;
        const int last = Bitmap_LastAlphaAbove(row, m_width, 0);
        b.left = std::min(b.left, first);
        b.right = std::max(b.right, last);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

// Works on the overlap of the two sizes, from the top left corner. Alpha can only fall: a pixel of
// alpha 255 under the colour bytes 30, 60 and 90 gets their mean, 60, while one already at 40
// stays at 40.
void CBitmap32::SetAlphaFromBitmap(const CBitmap32* other) {
    if (!m_valid || !other || !other->m_valid) return;
    Forget();
    int w = m_width < other->m_width ? m_width : other->m_width;
    int h = m_height < other->m_height ? m_height : other->m_height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t o = other->m_pixels[(size_t)y * other->m_width + x];
            uint32_t grey = ((o & 0xff) + ((o >> 8) & 0xff) + ((o >> 16) & 0xff)) / 3;
            uint32_t& p = m_pixels[(size_t)y * m_width + x];
            uint32_t a = p >> 24;
            p = (p & 0xffffffu) | (a < grey ? a : grey) << 24;
        }
}

void CBitmap32::Resize(int width, int height) {
    if (!m_valid || (width == m_width && height == m_height)) return;
    // The old pixels move to a temporary, because Allocate frees whatever m_pixels holds. On
    // success the temporary's destructor frees them after the copy.
    CBitmap32 source;
    source.m_pixels = m_pixels;
    source.m_width = m_width;
    source.m_height = m_height;
    m_pixels = nullptr;
    if (!Allocate(width, height)) {
        // Nothing changes when the new size cannot be had.
        m_pixels = source.m_pixels;
        m_width = source.m_width;
        m_height = source.m_height;
        m_byteSize = m_width * m_height * 4;
        m_valid = true;
        // Without this the temporary would free the pixels that were just put back.
        source.m_pixels = nullptr;
        return;
    }
    // Takes the nearest source pixel at or before the scaled place, without blending: from width 4
    // to width 2, columns 0 and 1 read source columns 0 and 2. The products are 64-bit to avoid
    // overflow.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m_pixels[(size_t)y * width + x] =
                source.m_pixels[(size_t)((int64_t)y * source.m_height / height) * source.m_width +
                                (size_t)((int64_t)x * source.m_width / width)];
}

void CBitmap32::RemoveBackground() {
    if (!m_valid) return;
    Forget();
    const int w = m_width, h = m_height;
    // The first pixel of the last row gives the background colour. Alpha is left out of the
    // comparison, and matching pixels lose their alpha but keep their colour for now.
    uint32_t key = m_pixels[(size_t)(h - 1) * w] & 0xffffffu;
    for (int i = 0; i < w * h; ++i)
        if ((m_pixels[i] & 0xffffffu) == key) m_pixels[i] &= 0xffffffu;
    // Each transparent pixel takes the colour of its first neighbour with alpha, in the order
    // left, right, above, below. Its own alpha stays 0, so a pixel coloured here does not become a
    // source for the ones after it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& p = m_pixels[(size_t)y * w + x];
            if (p >> 24) continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
                uint32_t n = m_pixels[(size_t)ny[k] * w + nx[k]];
                if (n >> 24) {
                    p = n & 0xffffffu;
                    break;
                }
            }
        }
}

// Every transparent neighbour takes 32 from a pixel's alpha as long as it is 32 or more: 255
// beside three transparent pixels ends at 159. The result depends on reading order, because a
// pixel faded to 0 spreads further only if its turn is still to come.
void CBitmap32::Smooth() {
    if (!m_valid) return;
    Forget();
    const int w = m_width, h = m_height;
    // Each transparent pixel, in reading order, fades the pixels about it that have an alpha of 32
    // or more; a pixel it fades to nothing fades the ones about it in its turn. A transparent
    // pixel with no such pixel about it changes nothing, and most lie among other transparent
    // ones: two bits a pixel, kept row by row, say which are transparent and which can fade, so
    // that only the transparent pixels beside a fading one are looked at.
    const int words = (w + 63) / 64;
    std::vector<uint64_t> fades((size_t)words * h, 0), clear((size_t)words * h, 0);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = m_pixels + (size_t)y * w;
        uint64_t* f = &fades[(size_t)y * words];
        uint64_t* c = &clear[(size_t)y * words];
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: alphas of 32 or more have one of the top three bits set.
        const __m128i strong = _mm_set1_epi32((int)0xE0000000u), zero = _mm_setzero_si128();
        for (; x + 4 <= w; x += 4) {
            const __m128i p = _mm_loadu_si128((const __m128i*)(row + x));
            const __m128i a = _mm_srli_epi32(p, 24);
            const int fading = _mm_movemask_ps(_mm_castsi128_ps(
                _mm_xor_si128(_mm_cmpeq_epi32(_mm_and_si128(p, strong), zero), _mm_set1_epi32(-1))));
            const int transparent = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, zero)));
            f[x >> 6] |= (uint64_t)fading << (x & 63);
            c[x >> 6] |= (uint64_t)transparent << (x & 63);
        }
#endif
        for (; x < w; ++x) {
            const uint32_t a = row[x] >> 24;
            f[x >> 6] |= (uint64_t)(a >= 32) << (x & 63);
            c[x >> 6] |= (uint64_t)(a == 0) << (x & 63);
        }
    }
    // The pixels of word k of row y with a fading pixel among the three columns about them.
    auto near = [&](int y, int k) {
        // Smears the fading bits of the rows above, at and below by one column each way. Bit 63 of
        // the word before and bit 0 of the word after are carried in, so that neighbours across a
        // word boundary count.
        uint64_t n = 0;
        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) {
            const uint64_t* f = &fades[(size_t)yy * words];
            const uint64_t here = f[k];
            const uint64_t before = k > 0 ? f[k - 1] >> 63 : 0, after = k + 1 < words ? f[k + 1] << 63 : 0;
            n |= here | (here << 1) | before | (here >> 1) | after;
        }
        return n;
    };
    for (int y = 0; y < h; ++y) {
        for (int k = 0; k < words; ++k) {
            uint64_t todo = clear[(size_t)y * words + k] & near(y, k);
            while (todo) {
                const int bit = __builtin_ctzll(todo);
                const int x = k * 64 + bit;
                bool bitsChanged = false;
                for (int yy = y - 1; yy <= y + 1; ++yy)
                    for (int xx = x - 1; xx <= x + 1; ++xx) {
                        if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
                        uint32_t& n = m_pixels[(size_t)yy * w + xx];
                        const uint32_t a = n >> 24;
                        if (a < 32) continue;
                        n = (n & 0xffffffu) | (a - 32) << 24;
                        if (a >= 64) continue;   // still fading, not transparent: no bit changes
                        const uint64_t mask = (uint64_t)1 << (xx & 63);
                        // Below 64 the pixel has had its last fade: 40 becomes 8, which can no
                        // longer fade but is not transparent, while 32 becomes 0 and also joins
                        // the transparent ones.
                        fades[(size_t)yy * words + (xx >> 6)] &= ~mask;
                        if (a == 32) clear[(size_t)yy * words + (xx >> 6)] |= mask;
                        bitsChanged = true;
                    }
                // What is left of the word: the same bits but this one, unless this pixel
                // changed which pixels are transparent or can fade.
                if (!bitsChanged) {
                    todo &= todo - 1;
                    continue;
                }
                // Keeps only the bits after the current one: for bit 2, ((2 << 2) - 1) is 7, and
                // its complement leaves bits 3 and up. Pixels already passed do not get a second
                // turn even if they have just become transparent.
                const uint64_t later = bit == 63 ? 0 : ~(((uint64_t)2 << bit) - 1);
                todo = clear[(size_t)y * words + k] & near(y, k) & later;
            }
        }
    }
}

// ---- Smoothing again after a change ----

namespace {
inline int BitAt(const uint64_t* row, int x) { return (int)(row[x >> 6] >> (x & 63)) & 1; }

}  // namespace

// Writes one byte of 0 or 1 for each bit and leaves the bytes outside from..to alone. The vector
// loop takes its sixteen bits from a single word, so from has to be a multiple of 16; SmoothRows
// passes the start of a word.
void Bitmap_SpreadBits(const uint64_t* bits, int from, int to, uint8_t* out) {
    int x = from;
#if defined(__SSE2__)
    const __m128i lane = _mm_set_epi8((char)128, 64, 32, 16, 8, 4, 2, 1, (char)128, 64, 32, 16, 8, 4, 2, 1);
    const __m128i one = _mm_set1_epi8(1);
    for (; x + 16 <= to; x += 16) {
        const uint32_t pair = (uint32_t)(bits[x >> 6] >> (x & 63)) & 0xffff;
        // Copies each half of the sixteen bits into eight bytes, and each byte then tests its own
        // bit. The value 0x05 gives the bytes 1, 0, 1 and five times 0.
        const __m128i spread = _mm_set_epi64x((long long)(0x0101010101010101ull * (pair >> 8)),
                                              (long long)(0x0101010101010101ull * (pair & 0xff)));
        _mm_storeu_si128((__m128i*)(out + x), _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(spread, lane), lane), one));
    }
#endif
    for (; x < to; ++x) out[x] = (uint8_t)(bits[x >> 6] >> (x & 63) & 1);
}

// The three kinds of pixel of the row's words lo..hi, from the picture.
void SmoothingMemo::Classify(int y, int lo, int hi) {
    // Reads the alphas before smoothing. Words lo to hi are cleared first because the loops only
    // set bits; the words beside them keep what earlier pictures left.
    const int w = m_width;
    const uint32_t* row = m_rows + (size_t)y * w;
    uint64_t* c = &m_clear[(size_t)y * m_words];
    uint64_t* f = &m_fades[(size_t)y * m_words];
    uint64_t* m = &m_multiple[(size_t)y * m_words];
    std::fill(c + lo, c + hi + 1, 0);
    std::fill(f + lo, f + hi + 1, 0);
    std::fill(m + lo, m + hi + 1, 0);
    int x = lo * 64;
    const int end = std::min(w, (hi + 1) * 64);
#if defined(__SSE2__)
    // Sixteen alphas at a time, packed to bytes; the words' bits never straddle a word.
    const __m128i zero = _mm_setzero_si128(), high = _mm_set1_epi8((char)0xE0), low = _mm_set1_epi8(0x1F);
    const __m128i half = _mm_set1_epi8((char)128);
    for (; x + 16 <= end; x += 16) {
        auto alpha = [&](int at) { return _mm_srli_epi32(_mm_loadu_si128((const __m128i*)(row + at)), 24); };
        // Both packing steps saturate, but alphas lie in 0 to 255 and pass through unchanged. One
        // byte a pixel then yields sixteen mask bits in pixel order.
        const __m128i a = _mm_packus_epi16(_mm_packs_epi32(alpha(x), alpha(x + 4)), _mm_packs_epi32(alpha(x + 8), alpha(x + 12)));
        const __m128i isZero = _mm_cmpeq_epi8(a, zero);
        const __m128i weak = _mm_cmpeq_epi8(_mm_and_si128(a, high), zero);
        const __m128i multiple = _mm_andnot_si128(
            isZero, _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(a, low), zero), _mm_cmpeq_epi8(_mm_min_epu8(a, half), a)));
        const int shift = x & 63;
        c[x >> 6] |= (uint64_t)(uint32_t)_mm_movemask_epi8(isZero) << shift;
        f[x >> 6] |= (uint64_t)(uint32_t)(~_mm_movemask_epi8(weak) & 0xFFFF) << shift;
        m[x >> 6] |= (uint64_t)(uint32_t)_mm_movemask_epi8(multiple) << shift;
    }
#endif
    for (; x < end; ++x) {
        const uint32_t a = row[x] >> 24;
        c[x >> 6] |= (uint64_t)(a == 0) << (x & 63);
        f[x >> 6] |= (uint64_t)(a >= 32) << (x & 63);
        // These are the pixels that can fade to exactly 0 before their turn. Only four neighbours
        // come earlier in reading order, the left one and three above, and each takes 32, so the
        // alpha must be 32, 64, 96 or 128. An alpha of 40 stops at 8 and stays visible.
        m[x >> 6] |= (uint64_t)(a != 0 && a <= 128 && (a & 31) == 0) << (x & 63);
    }
}

// Which pixels of the row are transparent when smoothing reaches them, from the row above's,
// worked out from word lo on; past word `until`, the first word that comes out as before ends it,
// since a word depends only on itself, its neighbours in the row above and the pixel on its left.
// Gives the words that changed.
SmoothingMemo::Words SmoothingMemo::TransparentRow(int y, int lo, int until) {
    // Settles the order-dependent part of smoothing by itself, without changing pixels. The row
    // above must already be final, which is why Update goes from top to bottom.
    const int w = m_width;
    uint64_t* t = &m_transparent[(size_t)y * m_words];
    const uint64_t* above = y > 0 ? &m_transparent[(size_t)(y - 1) * m_words] : nullptr;
    const uint32_t* row = m_rows + (size_t)y * w;
    Words changed;
    for (int k = lo; k < m_words; ++k) {
        uint64_t now = m_clear[(size_t)y * m_words + k];
        for (uint64_t todo = m_multiple[(size_t)y * m_words + k]; todo; todo &= todo - 1) {
            const int bit = __builtin_ctzll(todo), x = k * 64 + bit;
            int n = 0;
            // The left neighbour is read from the word being built, as it may have become
            // transparent just now; the bits are therefore taken in ascending order. For bit 0 it
            // is the last bit of the word before, already stored.
            if (x > 0) n += bit > 0 ? (int)(now >> (bit - 1)) & 1 : (int)(t[k - 1] >> 63);
            if (above) {
                if (x > 0) n += BitAt(above, x - 1);
                n += BitAt(above, x);
                if (x + 1 < w) n += BitAt(above, x + 1);
            }
            // An alpha of 64 with two transparent earlier neighbours gives 2 * 32 >= 64, so the
            // pixel is transparent when reached. With 96 it would not be.
            if ((uint32_t)n * 32 >= row[x] >> 24) now |= (uint64_t)1 << bit;
        }
        const bool differs = t[k] != now;
        t[k] = now;
        if (differs) changed.Add(k);
        else if (k >= until) break;
    }
    return changed;
}

// What smoothing changes in the row's words lo..hi, and the row's span afterwards.
void SmoothingMemo::SmoothRow(int y, int lo, int hi) {
    const int w = m_width, h = m_height, words = m_words;
    // Needs the final transparent bits of this row and of both its neighbours, so Update calls it
    // only after TransparentRow has gone through all rows. With those known, the order no longer
    // matters and a fade is a matter of counting.
    const uint64_t* rows[3] = {y > 0 ? &m_transparent[(size_t)(y - 1) * words] : nullptr,
                               &m_transparent[(size_t)y * words],
                               y + 1 < h ? &m_transparent[(size_t)(y + 1) * words] : nullptr};
    const uint32_t* row = m_rows + (size_t)y * w;
    uint64_t* solidRow = &m_solid[(size_t)y * words];
    std::vector<Change>& changes = m_changes[(size_t)y];
    // The changes left and right of the words worked out stay; the words' own are made again.
    const int from = lo * 64, to = (hi + 1) * 64;
    std::vector<Change>& fresh = m_scratch;
    fresh.clear();
    size_t n0 = 0;
    while (n0 < changes.size() && changes[n0].x < from) fresh.push_back(changes[n0++]);
    for (int k = lo; k <= hi; ++k) {
        // Each pixel's count of transparent neighbours, 0 to 8, in four bit planes: the eight
        // neighbour words (the pixel itself left out) added bit by bit. Bits past the row's end
        // and left of its start are 0, so the edges count no neighbour there.
        uint64_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
        auto add = [&](uint64_t m) {
            // Adds one bit to 64 counters at once, the carry moving from plane to plane. With at
            // most eight neighbours the top plane is set at most once for a pixel, so it needs no
            // carry of its own.
            const uint64_t c0 = p0 & m;
            p0 ^= m;
            const uint64_t c1 = p1 & c0;
            p1 ^= c0;
            const uint64_t c2 = p2 & c1;
            p2 ^= c1;
            p3 |= c2;
        };
        for (int r = 0; r < 3; ++r) {
            const uint64_t* bits = rows[r];
            if (!bits) continue;
            const uint64_t here = bits[k];
            add(here << 1 | (k > 0 ? bits[k - 1] >> 63 : 0));
            add(here >> 1 | (k + 1 < words ? bits[k + 1] << 63 : 0));
            // In the middle row the word itself is left out, since a pixel is not its own
            // neighbour.
            if (r != 1) add(here);
        }
        uint64_t clear = m_clear[(size_t)y * words + k];
        for (uint64_t todo = m_fades[(size_t)y * words + k] & (p0 | p1 | p2 | p3); todo; todo &= todo - 1) {
            const int bit = __builtin_ctzll(todo), x = k * 64 + bit;
            const uint32_t n = (uint32_t)((p0 >> bit & 1) | (p1 >> bit & 1) << 1 | (p2 >> bit & 1) << 2 | (p3 >> bit & 1) << 3);
            // A pixel loses 32 for each transparent neighbour but stops once it is below 32. With
            // alpha 100 and n = 2 it keeps 36; with n = 5 the limit 100 >> 5 = 3 applies and it
            // keeps 4.
            const uint32_t a = row[x] >> 24, left = a - 32 * std::min(n, a >> 5);
            // The old alpha is stored with the new pixel, so that Differing can work out the
            // picture from a smoothed block.
            fresh.push_back({x, a, (row[x] & 0xffffffu) | left << 24});
            if (left == 0) clear |= (uint64_t)1 << bit;
        }
        const int valid = std::min(64, w - k * 64);
        // Solid means that some alpha remains after smoothing. Bits past the row's end are masked
        // off: at width 70 the second word keeps its low 6 bits. A full word is handled apart, as
        // a shift by 64 is undefined.
        solidRow[k] = ~clear & (valid == 64 ? ~(uint64_t)0 : ((uint64_t)1 << valid) - 1);
    }
    // With the block given back kept up word by word, the pixels whose old changes go are put back
    // as the picture has them (SmoothRows) rather than the words worked out copied again whole.
    for (; n0 < changes.size() && changes[n0].x < to; ++n0)
        if (m_copying) m_undone.push_back({y, (int32_t)changes[n0].x});
    // The untouched changes to the right follow the new ones, so the list stays sorted by column,
    // which the searches here and in Differing rely on.
    fresh.insert(fresh.end(), changes.begin() + (ptrdiff_t)n0, changes.end());
    changes.swap(fresh);
    // The span is taken over all words, as the outermost pixels may lie outside those worked out.
    // A row with nothing solid gets {w, -1}.
    int first = w, last = -1;
    for (int k = 0; k < words; ++k)
        if (solidRow[k]) {
            if (first == w) first = k * 64 + __builtin_ctzll(solidRow[k]);
            last = k * 64 + 63 - __builtin_clzll(solidRow[k]);
        }
    m_spans[(size_t)y] = {first, last};
}

SmoothingMemo::Words SmoothingMemo::Differing(int y, int left, int columns, const uint32_t* source,
                                              const uint32_t* before) const {
    // Compares the new source with the block last given out, which is already smoothed, and gives
    // the words whose unsmoothed pixels differ. This takes the place of a kept copy of the
    // picture. It must run before the row's change list is remade, since that list tells what the
    // block holds.
    const size_t at = (size_t)y * m_width;
    const std::vector<Change>& changes = m_changes[(size_t)y];
    size_t c = 0;
    while (c < changes.size() && changes[c].x < left) ++c;
    Words r;
    for (int k = left / 64; k <= (left + columns - 1) / 64; ++k) {
        const int x0 = std::max(k * 64, left), x1 = std::min((k + 1) * 64, left + columns);
        // Between the pixels smoothing changed the block holds the picture as it was; at them, the
        // colour smoothing kept with the alpha it had.
        int x = x0;
        bool differs = false;
        for (; c < changes.size() && changes[c].x < x1 && !differs; ++c) {
            const int cx = changes[c].x;
            differs = memcmp(source + at + x, before + at + x, (size_t)(cx - x) * 4) != 0 ||
                      source[at + (size_t)cx] != ((changes[c].pixel & 0xffffffu) | (uint32_t)changes[c].was << 24);
            x = cx + 1;
        }
        if (!differs) differs = memcmp(source + at + x, before + at + x, (size_t)(x1 - x) * 4) != 0;
        while (c < changes.size() && changes[c].x < x1) ++c;
        if (differs) r.Add(k);
    }
    return r;
}

bool SmoothingMemo::Update(int w, int h, const PictureRows* runs, int runCount, const uint32_t* source,
                           uint32_t* block) {
    // All arguments are checked before anything is altered, so a refused call leaves the memo and
    // its bin as they were. Runs must be in ascending order without overlap, and a new size needs
    // one run that covers the whole picture.
    const bool whole = w != m_width || h != m_height;
    // Changes keep their column in 24 bits.
    if (w <= 0 || h <= 0 || w >= 1 << 23 || runCount < 0 || (runCount > 0 && !runs)) return false;
    for (int i = 0, from = 0; i < runCount; ++i) {
        const PictureRows& r = runs[i];
        if (r.first < from || r.count < 0 || r.count > h - r.first || (r.count > 0 && !r.pixels)) return false;
        if (r.left < 0 || r.columns < 0 || r.columns > w - r.left || (r.columns == 0 && r.left != 0)) return false;
        if (r.stride != 0 && r.stride < (r.columns ? r.columns : w)) return false;
        from = r.first + r.count;
    }
    const bool wholeRun = runCount == 1 && runs[0].first == 0 && runs[0].count == h && (runs[0].columns == 0 || runs[0].columns == w);
    if (whole && !wholeRun) return false;
    // Rows left out are read from the memo's own copy, which a picture read from its source
    // left behind.
    if (!source && m_outside && !wholeRun) return false;
    // Whatever this memo gave before is no longer its last picture.
    ++m_serial;
    // Frees what the bin still holds for the old picture, so SmoothRows takes out what it wants to
    // reuse before it calls Update. With the new serial, bitmaps given out earlier can no longer
    // return their parts.
    m_bin->Drop();
    m_bin->serial = m_serial;
    if (whole) {
        m_width = w;
        m_height = h;
        m_words = (w + 63) / 64;
        const size_t n = (size_t)m_words * h;
        for (auto* bits : {&m_clear, &m_fades, &m_multiple, &m_transparent, &m_solid}) bits->assign(n, 0);
        m_changes.assign((size_t)h, {});
        // An empty span in every row, the same value SmoothRow gives a row with nothing solid.
        m_spans.assign((size_t)h, {w, -1});
    }
    const int last = m_words - 1;
    // A picture with its source is read from there: the runs tell where it changed, to the
    // word. The memo's own copy is then no longer kept.
    const bool reread = whole || m_outside;
    if (source) {
        m_outside = true;
        // Swapping with an empty vector releases the memory, which clear would keep.
        std::vector<uint32_t>().swap(m_picture);
        m_rows = source;
    } else {
        // The kept copy starts again when the last picture was read from its source or had another
        // size. One run then covers everything, and each row is copied without being compared.
        if (m_outside || m_picture.size() != (size_t)w * h) m_picture.assign((size_t)w * h, 0);
        m_outside = false;
        m_rows = m_picture.data();
    }
    // The words of each row whose picture changed, then those whose transparent pixels did.
    std::vector<Words> read((size_t)h), reached((size_t)h);
    // With the source and the last block both at hand, changed words are found by comparison and
    // copied straight into the block. Otherwise the runs are trusted to name what changed.
    const bool copying = source && block && !whole;
    m_copying = copying;
    m_undone.clear();
    for (int i = 0; source && i < runCount; ++i) {
        const int left = runs[i].left, columns = runs[i].columns ? runs[i].columns : w;
        for (int y = runs[i].first; y < runs[i].first + runs[i].count; ++y) {
            Words& r = read[(size_t)y];
            if (whole) r = {0, last};
            else if (copying) r = Differing(y, left, columns, source, block);
            else r = {left / 64, (left + columns - 1) / 64};
            if (r.Empty()) continue;
            if (copying) {
                const size_t at = (size_t)y * w + (size_t)r.lo * 64;
                memcpy(block + at, source + at, (size_t)(std::min(w, (r.hi + 1) * 64) - r.lo * 64) * 4);
            }
            Classify(y, r.lo, r.hi);
        }
    }
    for (int i = 0; !source && i < runCount; ++i) {
        const int left = runs[i].left, columns = runs[i].columns ? runs[i].columns : w;
        const size_t stride = runs[i].stride ? (size_t)runs[i].stride : (size_t)columns;
        for (int y = runs[i].first; y < runs[i].first + runs[i].count; ++y) {
            // The row's given columns, `in` and `kept` both at column `left`.
            const uint32_t* in = runs[i].pixels + (size_t)(y - runs[i].first) * stride;
            uint32_t* kept = &m_picture[(size_t)y * w + left];
            Words& r = read[(size_t)y];
            if (reread) {
                r = {0, last};
                memcpy(kept, in, (size_t)w * 4);
            } else {
                // Unchanged rows are skipped altogether, so they cause no work in the passes below
                // unless a neighbouring row reaches them.
                if (memcmp(in, kept, (size_t)columns * 4) == 0) continue;
                for (int k = left / 64; k <= (left + columns - 1) / 64; ++k) {
                    const int x = std::max(k * 64, left), n = std::min((k + 1) * 64, left + columns) - x;
                    if (memcmp(in + (x - left), kept + (x - left), (size_t)n * 4) != 0) r.Add(k);
                }
                // Clips the changed words to the columns given; in and kept both begin at column
                // left, hence the subtraction.
                const int from = std::max(r.lo * 64, left), to = std::min((r.hi + 1) * 64, left + columns);
                memcpy(kept + (from - left), in + (from - left), (size_t)(to - from) * 4);
            }
            Classify(y, r.lo, r.hi);
        }
    }
    // A row needs this pass if its own picture changed or if transparency changed in the row
    // above. Changes can thus run down the picture and stop where a row comes out as before.
    for (int y = 0; y < h; ++y) {
        Words due = read[(size_t)y];
        if (y > 0) due.Add(reached[(size_t)y - 1], last);
        if (due.Empty()) continue;
        reached[(size_t)y] = TransparentRow(y, due.lo, whole ? last : due.hi);
        // For a new size every word counts as reached, so that the pass below smooths every row.
        if (whole) reached[(size_t)y] = {0, last};
    }
    m_rowsWorked = 0;
    m_worked.assign((size_t)h, Words{});
    for (int y = 0; y < h; ++y) {
        Words due = read[(size_t)y];
        // A pixel's fade depends on transparency in the row above, its own row and the row below,
        // so a change in any of them makes this row due.
        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) due.Add(reached[(size_t)yy], last);
        if (due.Empty()) continue;
        SmoothRow(y, due.lo, due.hi);
        m_worked[(size_t)y] = due;
        ++m_rowsWorked;
    }
    return true;
}

// Smooths in place. The bitmap already holds the picture, so only the changed pixels are written,
// and the memo's own copy keeps them unsmoothed for the next comparison.
void SmoothingMemo::Smooth(CBitmap32* bitmap) {
    if (!bitmap || !bitmap->IsValid()) return;
    const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
    uint32_t* pixels = bitmap->Pixels();
    const PictureRows all{0, h, pixels};
    // A picture the memo cannot hold (a row too wide for its changes' columns) is smoothed plainly.
    if (!Update(w, h, &all, 1)) {
        bitmap->Smooth();
        return;
    }
    for (int y = 0; y < h; ++y) {
        uint32_t* out = pixels + (size_t)y * w;
        for (const Change& c : m_changes[(size_t)y]) out[c.x] = c.pixel;
    }
    // Both setters also cut any link to a bin, which matters because the pixels were written
    // directly, without Forget.
    bitmap->SetRowSpans(m_spans);
    bitmap->SetAlphaBits(m_solid);
}

// Gives a new smoothed bitmap that the caller owns, or null when Update refuses the runs or memory
// runs out; reused parts are freed in either case. Block, mask and bits come back independently,
// so each may be missing without the others.
CBitmap32* SmoothingMemo::SmoothRows(int width, int height, const PictureRows* runs, int runCount,
                                     const uint32_t* source) {
    // The block of the last bitmap given, when it came back unchanged, and the mask a sprite made
    // of it: only the rows worked out again are written into them.
    uint32_t* block = m_bin->Take(m_serial, width, height);
    uint8_t* mask = m_bin->TakeMask(m_serial, width, height);
    // So do its alpha bits and row spans, which change only in the words and rows worked out.
    std::vector<uint64_t> bits;
    std::vector<BitmapRowSpan> spans;
    m_bin->TakeBits(m_serial, &bits, &spans);
    if (!Update(width, height, runs, runCount, source, source ? block : nullptr)) {
        free(block);
        MemoryManager_Free(mask);
        return nullptr;
    }
    // Returned bits and spans are brought up to date only if both have the present shape;
    // otherwise they are copied whole from the memo at the end.
    const bool keptBits = bits.size() == m_solid.size() && spans.size() == m_spans.size() && !bits.empty();
    const bool fresh = block == nullptr;
    if (fresh) block = (uint32_t*)malloc((size_t)width * height * 4);
    if (!block) {
        MemoryManager_Free(mask);
        return nullptr;
    }
    size_t undone = 0;
    for (int y = 0; y < height; ++y) {
        // A block given back holds the last picture: only the words worked out again differ.
        const Words& due = m_worked[(size_t)y];
        if (!fresh && due.Empty()) continue;
        const int from = fresh ? 0 : due.lo * 64, to = fresh ? width : std::min(width, (due.hi + 1) * 64);
        uint32_t* out = block + (size_t)y * width;
        const uint32_t* in = m_rows + (size_t)y * width;
        if (fresh || !m_copying) {
            memcpy(out + from, in + from, (size_t)(to - from) * 4);
        } else {
            // The update copied the words whose picture changed; every other pixel of the block
            // holds the picture but where smoothing changed it before: those are put back.
            for (; undone < m_undone.size() && m_undone[undone].first < y; ++undone) {}
            for (; undone < m_undone.size() && m_undone[undone].first == y; ++undone) {
                const int x = m_undone[undone].second;
                out[x] = in[x];
            }
        }
        // Written after the unsmoothed pixels are in place, or the copy above would cover them.
        // Changes outside the words worked out are already in a reused block.
        for (const Change& c : m_changes[(size_t)y])
            if (c.x >= from && c.x < to) out[c.x] = c.pixel;
        // Solid bits change only in the words worked out again (SmoothRow).
        if (mask && !due.Empty())
            Bitmap_SpreadBits(&m_solid[(size_t)y * m_words], due.lo * 64, std::min(width, (due.hi + 1) * 64),
                       mask + (size_t)y * width);
        if (keptBits && !due.Empty()) {
            std::copy(m_solid.begin() + (ptrdiff_t)((size_t)y * m_words + due.lo),
                      m_solid.begin() + (ptrdiff_t)((size_t)y * m_words + due.hi + 1),
                      bits.begin() + (ptrdiff_t)((size_t)y * m_words + due.lo));
            spans[(size_t)y] = m_spans[(size_t)y];
        }
    }
    // The bitmap owns the block from here on, even if Adopt refuses it, so it is not freed in this
    // function again.
    CBitmap32* b = CBitmap32::Adopt(block, width, height);
    if (keptBits) {
        b->SetRowSpans(std::move(spans));
        b->SetAlphaBits(std::move(bits));
    } else {
        b->SetRowSpans(m_spans);
        b->SetAlphaBits(m_solid);
    }
    if (b->IsValid()) {
        // Comes after the spans and bits are set, as those setters would remove the link again.
        // The serial ties the bitmap to this very picture.
        b->SetRecycling(m_bin, m_serial);
        b->m_alphaMask = mask;
    } else {
        MemoryManager_Free(mask);
    }
    return b;
}

// ---- the blocks given back ----

void SmoothingMemoBin::Drop() {
    // (The alpha bits and spans keep their memory for the next ones given back.)
    bits.clear();
    spans.clear();
    free(block);
    block = nullptr;
    MemoryManager_Free(mask);
    mask = nullptr;
}

// True means the bin now owns the mask. Only one is held, and only for the current picture;
// otherwise it stays with the caller.
bool SmoothingMemoBin::GiveMask(uint8_t* m, int w, int h, uint64_t made) {
    if (made != serial || mask) return false;
    mask = m;
    maskWidth = w;
    maskHeight = h;
    return true;
}

// Takes the contents by swapping, which empties the caller's vectors. Nothing is taken unless both
// are filled and the bin has none yet.
void SmoothingMemoBin::GiveBits(std::vector<uint64_t>& alphaBits, std::vector<BitmapRowSpan>& rowSpans, uint64_t made) {
    if (made != serial || alphaBits.empty() || rowSpans.empty() || !bits.empty()) return;
    bits.swap(alphaBits);
    spans.swap(rowSpans);
}

// Hands over bits and spans only for the current serial. Either way the bin ends up with none,
// ready for the next bitmap that returns.
void SmoothingMemoBin::TakeBits(uint64_t current, std::vector<uint64_t>* alphaBits, std::vector<BitmapRowSpan>* rowSpans) {
    if (serial == current) {
        alphaBits->swap(bits);
        rowSpans->swap(spans);
    }
    bits.clear();
    spans.clear();
}

// The mask leaves the bin in every case: it goes to the caller when serial and size agree and is
// freed otherwise.
uint8_t* SmoothingMemoBin::TakeMask(uint64_t current, int w, int h) {
    uint8_t* m = mask;
    mask = nullptr;
    if (m && (serial != current || maskWidth != w || maskHeight != h)) {
        MemoryManager_Free(m);
        return nullptr;
    }
    return m;
}

// On true the pixels belong to the bin, and the destructor that offered them must not free them. A
// second block for the same picture is refused.
bool SmoothingMemoBin::Give(uint32_t* pixels, int w, int h, uint64_t made) {
    if (made != serial || block) return false;
    block = pixels;
    width = w;
    height = h;
    return true;
}

// A block from another picture or of another size is freed, not kept. A matching one passes to the
// caller, and the cleared pointer keeps Drop from freeing it too.
uint32_t* SmoothingMemoBin::Take(uint64_t current, int w, int h) {
    if (!block || serial != current || width != w || height != h) {
        free(block);
        block = nullptr;
        return nullptr;
    }
    uint32_t* b = block;
    block = nullptr;
    return b;
}
