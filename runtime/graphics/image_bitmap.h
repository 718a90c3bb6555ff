// Bitmaps: TBitmap, a bitmap in the BMP layout (a 52-byte header block of the BMP file header
// without its "BM" signature and the 40-byte information header, then the pixels, row 0 at the
// top, rows unpadded), behind the IBitmap interface; BitmapLoader, one 32-bit frame behind
// IBitmapLoader; and CBitmap32, a plain 32-bit pixel array with the editing operations sprite and
// background creation use.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CStream;
class SmoothingMemo;
class SmoothingMemoBin;

constexpr int BITMAP_HEADER_BYTES = 52;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual void Load(CStream* stream) = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void SetFormat(int format) = 0;
    virtual int GetFormat() = 0;
    virtual uint8_t* Lock(int row, uint8_t** rowPointer, int* rowBytes) = 0;
    virtual void Unlock() = 0;
    virtual void Assign(IBitmap* other) = 0;
    virtual void Clear() = 0;
    virtual int Query() = 0;
    virtual void SetData(uint8_t* block, int size) = 0;
};

// Formats by bit count: 1 -> 1, 4 -> 2, 8 -> 3, 15 -> 4, 16 -> 5, 24 -> 6, 32 -> 7.
class TBitmap : public IBitmap {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Reads a BMP file ("BM" first) from the stream's position. Files that do not hold what their
    // headers claim leave the bitmap empty; 8-bit images become format 7 through their palette.
    void Load(CStream* stream) override;
    void SetWidth(int width) override;
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override;
    int GetHeight() override { return m_height; }
    void SetFormat(int format) override;
    int GetFormat() override { return m_format; }
    // Makes a zeroed block when there is none; gives the pixel pointer, the row's address and the
    // row bytes.
    uint8_t* Lock(int row, uint8_t** rowPointer, int* rowBytes) override;
    void Unlock() override {}
    void Assign(IBitmap* other) override;
    void Clear() override;
    int Query() override { return 0; }
    // Adopts a block (malloc'd) with a 52-byte header: width and height from it, format 7.
    void SetData(uint8_t* block, int size) override;

    int RowBytes() const { return m_rowBytes; }
    const uint8_t* Block() const { return m_block; }
    int BlockSize() const { return m_blockSize; }
    int ChangeCount() const { return m_changes; }

private:
    void Changed();
    void ReadHeaders();

    uint8_t* m_block = nullptr;
    int m_format = 7;
    int m_blockSize = 0;
    uint8_t* m_pixels = nullptr;
    int m_width = 0, m_height = 0;
    int m_rowBytes = 0;
    int m_changes = -1;
};

TBitmap* TBitmap_Create();

class IBitmapLoader {
public:
    virtual ~IBitmapLoader() = default;
    virtual bool Query() = 0;
    virtual int GetFrameCount() = 0;
    virtual IBitmap* GetFrame(int index) = 0;
};

class BitmapLoader : public IBitmapLoader {
public:
    BitmapLoader(const uint32_t* pixels, int width, int height);
    ~BitmapLoader() override;
    BitmapLoader(const BitmapLoader&) = delete;
    BitmapLoader& operator=(const BitmapLoader&) = delete;
    bool Query() override { return false; }
    int GetFrameCount() override { return m_frames; }
    // A new TBitmap holding a copy of the frame, or null past the count.
    IBitmap* GetFrame(int index) override;

private:
    uint8_t* m_block = nullptr;
    int m_size = 0;
    int m_frames = 0;
};

BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int width, int height);

// The first pixel of row[0..n) whose alpha bits (pixel & 0xFF000000) exceed threshold, or n; the
// last such pixel, or -1. Four pixels at a time: bounds and masks scan the clear runs of every
// row of a picture read back each time a carved terrain changes.
int Bitmap_FirstAlphaAbove(const uint32_t* row, int n, uint32_t threshold);
int Bitmap_LastAlphaAbove(const uint32_t* row, int n, uint32_t threshold);
// Bytes from..to-1 of a mask row, 1 where the row's bit is set (bit x & 63 of word x >> 6); from
// is a multiple of 64.
void Bitmap_SpreadBits(const uint64_t* bits, int from, int to, uint8_t* out);

struct BitmapBounds {
    int left, top, right, bottom;
};

// The first and the last column of a row whose alpha is not 0; first is the width when none is.
struct BitmapRowSpan {
    int first, last;
};

class CBitmap32 {
public:
    CBitmap32() = default;
    virtual ~CBitmap32();
    CBitmap32(const CBitmap32&) = delete;
    CBitmap32& operator=(const CBitmap32&) = delete;

    // Sizes below 1 become 1; every pixel 0xFF000000 with the colour word's red and blue exchanged.
    static CBitmap32* CreateBlank(int width, int height, uint32_t colour);
    // Kinds 0 horizontal, 1 vertical, 2 rectangle, 3 ellipse, 4 and 5 from both sides; others black.
    static CBitmap32* CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind);
    // Formats 6 and 7 (alpha forced opaque); other formats give an invalid bitmap.
    static CBitmap32* CreateFromTBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);
    // Format 7 only, rows copied unchanged (alpha kept).
    static CBitmap32* CreateFromIBitmap(IBitmap* bitmap, bool removeBackground, bool smooth);
    static CBitmap32* CreateFromTBitmapOptions(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
    static CBitmap32* CreateCopy(const CBitmap32* bitmap);
    // Valid only when the rectangle lies inside the source.
    static CBitmap32* CreatePart(const CBitmap32* bitmap, int x, int y, int width, int height);
    // Takes width x height words (copied).
    static CBitmap32* CreateFromPixels(const uint32_t* pixels, int width, int height);
    // Takes a block of width x height words made by malloc, which the bitmap frees (at once when
    // the size is not allowed, giving an invalid bitmap).
    static CBitmap32* Adopt(uint32_t* pixels, int width, int height);
    // What CreateFromIBitmap (keepAlpha) or CreateFromTBitmap would make of this bitmap's picture,
    // made in place.
    void ConvertInPlace(bool keepAlpha, bool removeBackground, bool smooth);

    bool IsValid() const { return m_valid; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint32_t* GetPixelData(int* byteSize) const;
    uint32_t* Pixels() const { return m_pixels; }
    // A new format-7 TBitmap of the same pixel bytes, or null for an invalid bitmap.
    TBitmap* ToTBitmap() const;
    // Bounds of the pixels whose alpha is not 0; (width-1, height-1, 0, 0) when there are none.
    BitmapBounds GetOpaqueBounds() const;
    void SetAlphaFromBitmap(const CBitmap32* other);
    // Nearest neighbour.
    void Resize(int width, int height);
    void RemoveBackground();
    void Smooth();

    // The spans of the rows (height of them) as a maker of the bitmap already knows them, so that
    // bounds and masks need not scan the rows again; null when not known. The operations of this
    // class that change pixels forget them; whoever writes through Pixels() calls ForgetRowSpans.
    const BitmapRowSpan* RowSpans() const { return m_rowSpans.empty() ? nullptr : m_rowSpans.data(); }
    void SetRowSpans(std::vector<BitmapRowSpan> spans);
    void ForgetRowSpans() { Forget(); }
    // Bit x % 64 of word x / 64 of each row ((width + 63) / 64 words a row) set where the pixel's
    // alpha is not 0, as a maker of the bitmap knows them; null when not known. Forgotten as the
    // row spans are.
    const uint64_t* AlphaBits() const { return m_alphaBits.empty() ? nullptr : m_alphaBits.data(); }
    void SetAlphaBits(std::vector<uint64_t> bits);
    // The precise mask of tolerance 0 (a byte a pixel, 1 where AlphaBits has its bit, rows of the
    // bitmap's width), made with the bitmap by its maker: a block of MemoryManager_Alloc that the
    // taker owns. Null when there is none; forgotten as the row spans are.
    bool HasAlphaMask() const { return m_alphaMask != nullptr; }
    uint8_t* TakeAlphaMask();
    // A sprite that made (or took) the mask of this bitmap's alpha bits says which block holds it,
    // null when it no longer does: the memo that made the bitmap can then keep that block for the
    // next picture's mask, rewriting only the rows that changed. GiveBackAlphaMask is true when
    // the memo kept the block (the caller no longer owns it).
    void NoteAlphaMask(const uint8_t* mask) const { m_maskNoted = mask; }
    bool GiveBackAlphaMask(uint8_t* mask);

private:
    friend class SmoothingMemo;
    bool Allocate(int width, int height);
    // What this bitmap's maker knows of its pixels goes with any change to them.
    void Forget();
    // A bitmap a memo made gives its block back to the memo when deleted unchanged (SmoothRows).
    void SetRecycling(const std::shared_ptr<SmoothingMemoBin>& bin, uint64_t serial);

    bool m_valid = false;
    int m_width = 0, m_height = 0;
    int m_byteSize = 0;
    uint32_t* m_pixels = nullptr;
    std::vector<BitmapRowSpan> m_rowSpans;
    std::vector<uint64_t> m_alphaBits;
    std::weak_ptr<SmoothingMemoBin> m_recycle;
    uint64_t m_recycleSerial = 0;
    uint8_t* m_alphaMask = nullptr;
    mutable const uint8_t* m_maskNoted = nullptr;
};

// Smoothing (CBitmap32::Smooth's result, byte for byte) of a picture read back again and again
// with a few rows changed each time, as a carved terrain's is. Smooth's rule comes down to this: a
// pixel is transparent when smoothing reaches it if its alpha is 0, or a multiple of 32 that the
// transparent pixels before it about it (the three above, the one on its left) fade to nothing;
// every pixel then loses 32 of alpha for each transparent pixel about it, down to below 32. Which
// pixels were transparent depends only on the rows above and the row itself, so after a change
// the rows from the first changed one are worked out again until a row's transparent pixels come
// out as before with the picture the same below; the other rows keep what smoothing made of them.
// What smoothing changed is kept as the few pixels it changed in each row.
//
// A reader that keeps track of which rows of its source changed (a surface the device tells it of)
// gives only those rows to SmoothRows, which gives a new bitmap of the whole picture smoothed. The
// block of the bitmap it gave last, deleted unchanged, comes back to the memo, which then writes
// into it only the words whose picture changed and the pixels whose smoothing did, instead of the
// whole picture into a new block; so does the block of the precise mask a sprite made of that
// bitmap, which the next bitmap then carries ready (TakeAlphaMask), and so do the bitmap's alpha
// bits and row spans.
class SmoothingMemoBin {
public:
    SmoothingMemoBin() = default;
    SmoothingMemoBin(const SmoothingMemoBin&) = delete;
    SmoothingMemoBin& operator=(const SmoothingMemoBin&) = delete;
    ~SmoothingMemoBin() { Drop(); }
    // Keeps a block given back by a bitmap made at `made`, when that is the memo's last one.
    bool Give(uint32_t* pixels, int w, int h, uint64_t made);
    // The kept block when it holds the memo's last picture (made at `current`) at this size, else null.
    uint32_t* Take(uint64_t current, int w, int h);
    // The same for the precise mask of that picture's alpha bits (a MemoryManager block).
    bool GiveMask(uint8_t* mask, int w, int h, uint64_t made);
    uint8_t* TakeMask(uint64_t current, int w, int h);
    // And for the bitmap's alpha bits and row spans (empty when not kept).
    void GiveBits(std::vector<uint64_t>& alphaBits, std::vector<BitmapRowSpan>& rowSpans, uint64_t made);
    void TakeBits(uint64_t current, std::vector<uint64_t>* alphaBits, std::vector<BitmapRowSpan>* rowSpans);
    void Drop();
    uint64_t serial = 0;   // the memo's last picture

private:
    uint32_t* block = nullptr;
    int width = 0, height = 0;
    uint8_t* mask = nullptr;
    int maskWidth = 0, maskHeight = 0;
    std::vector<uint64_t> bits;
    std::vector<BitmapRowSpan> spans;
};

// Rows first..first+count-1 of a picture, columns left..left+columns-1 of each, `pixels` holding
// those, each row `stride` words after the one before (0: right after it); columns 0 is the
// whole row.
struct PictureRows {
    int first, count;
    const uint32_t* pixels;
    int left = 0, columns = 0;
    int stride = 0;
};

class SmoothingMemo {
public:
    SmoothingMemo() : m_bin(std::make_shared<SmoothingMemoBin>()) {}
    SmoothingMemo(const SmoothingMemo&) = delete;
    SmoothingMemo& operator=(const SmoothingMemo&) = delete;
    // Smooths the bitmap's pixels in place and gives it its row spans.
    void Smooth(CBitmap32* bitmap);
    // The picture smoothed as a new bitmap with its row spans and alpha bits, from the runs of its
    // rows given (in order, apart); every other pixel is as in the picture this memo smoothed last.
    // Null when the rows do not make that picture (a size other than the last one's needs every
    // row) or there is no memory. `source`, when given, is the whole picture (rows of `width`
    // words), kept by the caller from one call to the next with every change since the last
    // call within the runs given: the memo then reads it in place of a copy of its own, and
    // finds what changed by comparing it with the block given back (every word the runs cover
    // when none came back). A call without a source after one with it must then give every row.
    CBitmap32* SmoothRows(int width, int height, const PictureRows* runs, int runCount,
                          const uint32_t* source = nullptr);
    // The rows the last Smooth worked out again (all of them when the size changed).
    int RowsWorked() const { return m_rowsWorked; }

private:
    // A pixel smoothing changed: where, its alpha before, the pixel after.
    struct Change {
        int32_t x : 24;
        uint32_t was : 8;
        uint32_t pixel;
    };
    // A run of a row's 64-pixel words, [lo, hi]; empty when lo > hi.
    struct Words {
        int lo = 1 << 30, hi = -1;
        bool Empty() const { return lo > hi; }
        void Add(int k) {
            lo = lo < k ? lo : k;
            hi = hi > k ? hi : k;
        }
        // Another run, grown by a word each side within words 0..last.
        void Add(const Words& o, int last) {
            if (o.Empty()) return;
            Add(o.lo > 0 ? o.lo - 1 : 0);
            Add(o.hi < last ? o.hi + 1 : last);
        }
    };
    // Takes the runs of rows of a width x height picture and works out again what smoothing makes
    // of the rows they reach; false, nothing changed, when they cannot make it.
    // `block`, with a source, is the last picture as smoothed (the block given back), which the
    // runs are compared with; the words found changed are copied into it from the source at
    // once, while both are at hand (m_copying), smoothing's changes still to be made.
    bool Update(int w, int h, const PictureRows* runs, int runCount, const uint32_t* source = nullptr,
                uint32_t* block = nullptr);
    // The words of the row's columns [left, left + columns) where the source differs from the
    // picture `before` smoothed, undoing smoothing's changes.
    Words Differing(int y, int left, int columns, const uint32_t* source, const uint32_t* before) const;
    void Classify(int y, int lo, int hi);
    Words TransparentRow(int y, int lo, int until);
    void SmoothRow(int y, int lo, int hi);

    int m_width = 0, m_height = 0, m_words = 0, m_rowsWorked = 0;
    std::vector<uint32_t> m_picture;   // the last picture read, unsmoothed, unless m_outside
    bool m_outside = false;            // the last picture read was the caller's source
    const uint32_t* m_rows = nullptr;  // the picture being worked on, rows of m_width words
    // A bit a pixel, rows of m_words words: alpha 0; alpha 32 or more; alpha 32, 64, 96 or 128
    // (the alphas up to four transparent pixels can take to nothing);
    // transparent when reached; alpha above 0 once smoothed.
    std::vector<uint64_t> m_clear, m_fades, m_multiple, m_transparent, m_solid;
    std::vector<std::vector<Change>> m_changes;
    std::vector<Change> m_scratch;
    std::vector<BitmapRowSpan> m_spans;
    std::vector<Words> m_worked;   // by row: the words the last update worked out again
    // The last update copied the words whose picture changed into the block given back; it then
    // notes the row and column of each change of smoothing's that it dropped from the words it
    // worked out again, in row order, for SmoothRows to put back.
    bool m_copying = false;
    std::vector<std::pair<int32_t, int32_t>> m_undone;
    uint64_t m_serial = 0;
    std::shared_ptr<SmoothingMemoBin> m_bin;
};
