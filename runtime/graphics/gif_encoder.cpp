/*
 * Turns 32-bit pixel frames into an animated GIF held in memory. Gif_Open writes the header and
 * the fixed palette, Gif_AddFrame maps pixels to palette indices and encodes them, and Gif_Finish
 * closes the stream and hands over the bytes; Gif_Save and Gif_SaveBuffer build on it. Handles are
 * positions in one shared table, and giflib reaches the growing byte vector of a handle through
 * WriteToBuffer. A frame with nonzero quality gets its own palette from a small neural network,
 * whose calls must run in the order NeuQuant_Init, NeuQuant_SetPixels, NeuQuant_Process,
 * NeuQuant_Lookup, NeuQuant_Free.
 */
#include "graphics/gif_encoder.h"

#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/buffer_table.h"
#include "data/save_area.h"
#include "graphics/surface.h"
#include "script/code.h"

// ---- The quantiser ----

namespace {
int Abs(int v) { return v < 0 ? -v : v; }

// Pulls one entry towards a sample by a fraction: amount 1 replaces it, amount 0.25 takes 100 to
// 125 for a target of 200.
void Move(double* n, double amount, int b, int g, int r) {
    n[0] -= (n[0] - b) * amount;
    n[1] -= (n[1] - g) * amount;
    n[2] -= (n[2] - r) * amount;
}

// The entry (3..255) nearest by biased distance; frequencies and biases decay on the way.
int Contest(NeuQuant* q, int b, int g, int r) {
    double best = 3.4028234663852886e38, bestBiased = 3.4028234663852886e38;
    int bestPos = 3, bestBiasedPos = 3;
    for (int i = q->specials; i < 256; ++i) {
        const double* n = q->network[i];
        double d = std::fabs(n[0] - b) + std::fabs(n[1] - g) + std::fabs(n[2] - r);
        if (d < best) {
            best = d;
            bestPos = i;
        }
        // A positive bias makes an entry look closer than it is. Bias builds up on entries that
        // seldom win, so they get drawn in rather than staying unused.
        double biased = d - q->bias[i];
        if (biased < bestBiased) {
            bestBiased = biased;
            bestBiasedPos = i;
        }
        // The frequency must decay before it feeds the bias, and both happen for each contested
        // entry whether it wins or not.
        q->frequency[i] -= q->beta * q->frequency[i];
        q->bias[i] += q->betaGamma * q->frequency[i];
    }
    // The reward goes to the truly nearest entry, while the returned one is nearest after bias;
    // the two can differ. Losing betaGamma (1.0) of bias adds 1 to that entry's biased distance in
    // the next contest.
    q->frequency[bestPos] += q->beta;
    q->bias[bestPos] -= q->betaGamma;
    return bestBiasedPos;
}

// Drags the entries on both sides of the winner along, so that nearby positions keep similar
// colours. Both limits are exclusive and keep the reserved entries out of reach. With rad 4, j 100
// and a 1, entries 101 and 99 move by 1, 102 and 98 by 15/16, 103 and 97 by 12/16.
void MoveNeighbours(NeuQuant* q, int rad, int j, double a, int b, int g, int r) {
    int lo = j - rad > q->specials - 1 ? j - rad : q->specials - 1;
    int hi = j + rad < 256 ? j + rad : 256;
    int up = j + 1, down = j - 1;
    double rad2 = (double)rad * rad;
    for (int m = 0; up < hi || down > lo; ++m) {
        double amount = a * (rad2 - (double)m * m) / rad2;
        if (up < hi) Move(q->network[up++], amount, b, g, r);
        if (down > lo) Move(q->network[down--], amount, b, g, r);
    }
}

// Trains the network on pixelCount / sampleFactor samples, with strength and radius shrinking
// about a hundred times over the run. For 4096 pixels and factor 10 that is 409 samples with a
// decay after every 4. Without pixels it returns at once and the starting grey ramp becomes the
// palette.
void Learn(NeuQuant* q) {
    if (!q->pixels || q->pixelCount <= 0) return;
    int sample = q->sampleFactor < 1 ? 1 : q->sampleFactor;
    int alphaDecrement = 30 + (sample - 1) / 3;
    int samplePixels = q->pixelCount / sample;
    int delta = samplePixels / 100;
    // Fewer than 100 samples leave no decay interval: the network then decays after every sample.
    if (delta == 0) delta = 1;
    int alpha = q->initialAlpha;
    int radius = q->initialBiasRadius;
    int rad = radius >> q->radiusBiasShift;
    // A radius of 1 would give MoveNeighbours an empty range, so it is treated as none.
    if (rad <= 1) rad = 0;
    int step = NeuQuant_LearningStep(q->pixelCount);
    int64_t position = 0;
    for (int i = 0; i < samplePixels; ++i) {
        uint32_t p = q->pixels[position];
        int b = (int)((p >> 16) & 0xff), g = (int)((p >> 8) & 0xff), r = (int)(p & 0xff);
        // The first pixel of the frame becomes the background entry unchanged, so this sample
        // matches a reserved entry below and trains nothing.
        if (i == 0) {
            double* bg = q->network[q->backgroundEntry];
            bg[0] = b;
            bg[1] = g;
            bg[2] = r;
        }
        // A colour equal to a reserved entry is already represented exactly. It skips the contest,
        // leaving the trainable entries to other colours.
        int j = -1;
        for (int k = 0; k < q->specials && j < 0; ++k) {
            const double* n = q->network[k];
            if (n[0] == b && n[1] == g && n[2] == r) j = k;
        }
        if (j < 0) j = Contest(q, b, g, r);
        if (j >= q->specials) {
            // This is 1.0 until the first decay, so early winners take over the sample's colour
            // outright.
            double a = (double)alpha / q->initialAlpha;
            Move(q->network[j], a, b, g, r);
            if (rad > 0) MoveNeighbours(q, rad, j, a, b, g, r);
        }
        // The step can exceed a small pixel count several times over, hence the repeated
        // subtraction in the wrap.
        position += step;
        while (position >= q->pixelCount) position -= q->pixelCount;
        if ((i + 1) % delta == 0) {
            // Integer division: with factor 10 the divisor is 33, so alpha goes from 1024 to 993.
            // Once alpha is below the divisor it stops shrinking and never reaches zero.
            alpha -= alpha / alphaDecrement;
            radius -= radius / q->radiusDecrement;
            rad = radius >> q->radiusBiasShift;
            if (rad <= 1) rad = 0;
        }
    }
}

// Rounds to the nearest integer and clamps to 0..255, since the results are later narrowed to
// palette bytes.
void Unbias(NeuQuant* q) {
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) {
            int v = (int)(q->network[i][k] + 0.5);
            q->colourMap[i][k] = v < 0 ? 0 : v > 255 ? 255 : v;
        }
        q->colourMap[i][3] = i;
    }
}

// Selection sort of the colour map by green, filling a table from green value to a starting
// position for NeuQuant_Lookup. After this, positions no longer match the network's rows; column 3
// holds the old row.
void BuildIndex(NeuQuant* q) {
    int previous = 0, start = 0;
    for (int i = 0; i < 256; ++i) {
        int smallest = i, value = q->colourMap[i][1];
        for (int j = i + 1; j < 256; ++j)
            if (q->colourMap[j][1] < value) {
                smallest = j;
                value = q->colourMap[j][1];
            }
        if (smallest != i)
            for (int k = 0; k < 4; ++k) {
                int t = q->colourMap[i][k];
                q->colourMap[i][k] = q->colourMap[smallest][k];
                q->colourMap[smallest][k] = t;
            }
        if (value != previous) {
            // A green value that occurs starts at the middle of its run, and the missing values
            // before the next one start at that next run. With sorted greens 0, 0, 5, index[0]
            // becomes 1 and index[1] to index[4] become 2.
            q->index[previous] = (start + i) >> 1;
            for (int w = previous + 1; w < value; ++w) q->index[w] = i;
            previous = value;
            start = i;
        }
    }
    // The last run has no successor to close it. Greens above the largest one start at the final
    // entry.
    q->index[previous] = (start + 255) >> 1;
    for (int w = previous + 1; w < 256; ++w) q->index[w] = 255;
}
}  // namespace

// The steps are primes, so one that does not divide the count visits every pixel before repeating
// any. A count divisible by 499, 491 and 487 is a multiple of 119319383, and no such count within
// 32 bits signed is divisible by 503.
int NeuQuant_LearningStep(int pixelCount) {
    if (pixelCount % 499 != 0) return 499;
    if (pixelCount % 491 != 0) return 491;
    if (pixelCount % 487 != 0) return 487;
    return 503;
}

void NeuQuant_Init(NeuQuant* q, int sampleFactor) {
    // Clears the pixel pointer as well, which NeuQuant_SetPixels relies on when it frees the old
    // block. Run NeuQuant_Free before initialising a used quantiser again, or its pixels leak.
    memset(q, 0, sizeof *q);
    q->cycles = 100;
    q->specials = 3;
    q->backgroundEntry = 2;
    q->cutNetSize = 253;
    q->maxNetPosition = 255;
    q->initialRadius = 32;
    q->radiusBiasShift = 6;
    q->radiusBias = 64;
    // The starting radius of 32 scaled up by the 6-bit shift, so that decay can work in fractions
    // of an entry.
    q->initialBiasRadius = 2048;
    q->radiusDecrement = 30;
    q->alphaBiasShift = 10;
    q->initialAlpha = 1024;
    q->gamma = 1024.0;
    q->beta = 1.0 / 1024.0;
    q->betaGamma = 1.0;
    if (sampleFactor < 1 || sampleFactor > 30) Runtime_RaiseError("Sample must be 1..30");
    q->sampleFactor = sampleFactor;
}

void NeuQuant_SetPixels(NeuQuant* q, const uint32_t* pixels, int width, int height) {
    // Multiplied in 64 bits so that large sizes cannot overflow; a count beyond 32 bits signed is
    // treated as no pixels.
    int64_t count = (width > 0 && height > 0) ? (int64_t)width * height : 0;
    if (count > INT32_MAX) count = 0;
    q->pixelCount = (int32_t)count;
    if (count < 503) Runtime_RaiseError("Gif too small");
    free(q->pixels);
    q->pixels = nullptr;
    if (count > 0 && pixels) {
        // A private copy is kept, so the caller's pixels need not outlive this call. If the
        // allocation fails the count drops to zero and learning is skipped.
        q->pixels = (uint32_t*)malloc((size_t)count * 4);
        if (q->pixels) memcpy(q->pixels, pixels, (size_t)count * 4);
        else q->pixelCount = 0;
    } else {
        q->pixelCount = 0;
    }
    for (int k = 0; k < 3; ++k) {
        q->network[0][k] = 0.0;
        q->network[1][k] = 255.0;
        q->network[2][k] = 0.0;
    }
    // The trainable entries start as an even grey ramp: entry 3 is 0, entry 129 about 127 and
    // entry 255 about 254.
    for (int i = q->specials; i < 256; ++i)
        for (int k = 0; k < 3; ++k) q->network[i][k] = (double)(i - q->specials) * 255.0 / q->cutNetSize;
    for (int i = 0; i < 256; ++i) {
        q->frequency[i] = 1.0 / 256.0;
        q->bias[i] = 0.0;
    }
}

void NeuQuant_Process(NeuQuant* q) {
    Learn(q);
    Unbias(q);
    BuildIndex(q);
}

int NeuQuant_Lookup(const NeuQuant* q, int blue, int green, int red) {
    // The largest possible distance is 3 * 255 = 765, so the first entry examined always beats
    // 1000.
    int best = 1000, bestPos = 0;
    // The search walks outwards from the indexed position, i upwards and k downwards, taking
    // turns. Since the map is sorted by green, a direction ends once its green difference alone
    // reaches the best total.
    int i = q->index[green & 0xff], k = i - 1;
    while (i < 256 || k >= 0) {
        if (i < 256) {
            const int32_t* p = q->colourMap[i];
            int d = p[1] - green;
            if (d >= best) {
                i = 256;
            } else {
                // Green can be negative here when the search starts at the last entry for a green
                // above the largest in the map, hence the absolute value.
                d = Abs(d) + Abs(p[0] - blue);
                if (d < best) {
                    d += Abs(p[2] - red);
                    if (d < best) {
                        best = d;
                        bestPos = i;
                    }
                }
                ++i;
            }
        }
        if (k >= 0) {
            const int32_t* p = q->colourMap[k];
            int d = green - p[1];
            if (d >= best) {
                k = -1;
            } else {
                d = Abs(d) + Abs(p[0] - blue);
                if (d < best) {
                    d += Abs(p[2] - red);
                    if (d < best) {
                        best = d;
                        bestPos = k;
                    }
                }
                --k;
            }
        }
    }
    return bestPos;
}

void NeuQuant_Free(NeuQuant* q) {
    free(q->pixels);
    q->pixels = nullptr;
}

// ---- GIF handles ----

namespace {
// One open recording. It lives on the heap by itself, so its address, which giflib keeps as user
// data, survives growth of the table.
struct GifHandle {
    GifFileType* gif;
    std::vector<uint8_t> bytes;
    int width, height;
    int background;
};

struct GifTable {
    GifHandle** slots = nullptr;
    int capacity = 0;
};
GifTable g_Gifs;

// giflib's output callback. Returning the full count reports success; a different number would
// count as a write error.
int WriteToBuffer(GifFileType* gif, const GifByteType* data, int count) {
    GifHandle* h = (GifHandle*)gif->UserData;
    h->bytes.insert(h->bytes.end(), data, data + count);
    return count;
}

// Gives null for a number out of range as well as for a free slot, so callers need one check for
// both.
GifHandle* Handle(int handle) {
    return (handle >= 0 && handle < g_Gifs.capacity) ? g_Gifs.slots[handle] : nullptr;
}

// Packs 3 bits of red, 3 of green and 2 of blue, ignoring alpha. Pixel 0x00FF8040 has red 2, green
// 4 and blue 3, giving 64 + 16 + 3 = 83. The palette built in Gif_Open must use the same layout.
int FixedIndex(uint32_t pixel) {
    uint32_t r = pixel & 0xff, g = (pixel >> 8) & 0xff, b = (pixel >> 16) & 0xff;
    return (int)((r >> 5) * 32 + (g >> 5) * 4 + (b >> 6));
}

// A lower factor means more training samples and slower frames: factor 1 takes as many samples as
// there are pixels.
int SampleFactorOf(int quality) {
    switch (quality) {
        case 1: return 30;
        case 2: return 10;
        case 3: return 1;
        default: return 10;
    }
}

bool PutFrameExtensions(GifFileType* gif, int delay) {
    // Sub-block number 1 followed by a 16-bit loop count, where zero means repeat forever.
    static const GifByteType kLoop[3] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR || EGifPutExtensionBlock(gif, 3, kLoop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR)
        return false;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    // GIF delays count hundredths of a second. The control block applies to the image that
    // follows, so it has to precede the image descriptor.
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType block[4];
    EGifGCBToExtension(&control, block);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_ERROR;
}
}  // namespace

// The slot is not reserved: it stays null until Gif_Open stores a handle, so a failed open leaves
// it free. When the table is full, the first new slot is the old capacity, for example 2 when
// growing from 2 to 4.
int Gif_AllocSlot() {
    for (int i = 0; i < g_Gifs.capacity; ++i)
        if (!g_Gifs.slots[i]) return i;
    int old = g_Gifs.capacity;
    int grown = old == 0 ? 1 : old * 2;
    GifHandle** slots = (GifHandle**)realloc(g_Gifs.slots, sizeof(GifHandle*) * (size_t)grown);
    // A failed realloc leaves the old table valid and still in use.
    if (!slots) return -1;
    for (int i = old; i < grown; ++i) slots[i] = nullptr;
    g_Gifs.slots = slots;
    g_Gifs.capacity = grown;
    return old;
}

int Gif_Open(int width, int height, int32_t backgroundColour) {
    // Width and height are 16-bit fields in the GIF header.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return -1;
    int slot = Gif_AllocSlot();
    if (slot < 0) return -1;
    GifHandle* h = new GifHandle{nullptr, {}, width, height, 0};
    h->bytes.reserve(16384);
    int error = 0;
    h->gif = EGifOpen(h, WriteToBuffer, &error);
    if (!h->gif) {
        delete h;
        return -1;
    }
    ColorMapObject* palette = GifMakeMapObject(256, nullptr);
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) {
                GifColorType& c = palette->Colors[r * 32 + g * 4 + b];
                // Each entry takes the middle of its colour range, so black maps to (15, 15, 31)
                // and white to (239, 239, 223).
                c.Red = (GifByteType)std::floor((r + 0.5) * 255.0 / 8.0);
                c.Green = (GifByteType)std::floor((g + 0.5) * 255.0 / 8.0);
                c.Blue = (GifByteType)std::floor((b + 0.5) * 255.0 / 4.0);
            }
    // Colours with the top alpha bit set are negative as well and count as no background, which
    // leaves index 0.
    if (backgroundColour >= 0) h->background = FixedIndex((uint32_t)backgroundColour);
    // Frames carry extensions: the header must say 89a before it is written.
    EGifSetGifVersion(h->gif, true);
    bool ok = EGifPutScreenDesc(h->gif, width, height, 8, h->background, palette) != GIF_ERROR;
    // giflib keeps its own copy of the palette, so this one can go whether or not the header was
    // written.
    GifFreeMapObject(palette);
    if (!ok) {
        EGifCloseFile(h->gif, &error);
        delete h;
        return -1;
    }
    g_Gifs.slots[slot] = h;
    return slot;
}

bool Gif_IsOpen(int handle) { return Handle(handle) != nullptr; }

bool Gif_AddFrame(int handle, const uint32_t* pixels, int width, int height, int delay, int xOffset, int yOffset,
                  int quality) {
    GifHandle* h = Handle(handle);
    if (!h || !pixels || width <= 0 || height <= 0) return false;
    // The index image covers the whole GIF and starts filled with the background, so a small or
    // shifted frame needs no separate padding.
    std::vector<GifByteType> indices((size_t)h->width * h->height, (GifByteType)h->background);
    ColorMapObject* local = nullptr;
    NeuQuant* q = nullptr;
    if (quality != 0) {
        q = (NeuQuant*)malloc(sizeof(NeuQuant));
        NeuQuant_Init(q, SampleFactorOf(quality));
        NeuQuant_SetPixels(q, pixels, width, height);
        NeuQuant_Process(q);
        local = GifMakeMapObject(256, nullptr);
        // Copied in sorted order because NeuQuant_Lookup returns sorted positions; component 0 is
        // blue and component 2 is red.
        for (int i = 0; i < 256; ++i) {
            local->Colors[i].Red = (GifByteType)q->colourMap[i][2];
            local->Colors[i].Green = (GifByteType)q->colourMap[i][1];
            local->Colors[i].Blue = (GifByteType)q->colourMap[i][0];
        }
    }
    for (int y = 0; y < height; ++y) {
        // Pixels shifted outside the GIF are dropped: with xOffset -2, source columns 0 and 1 are
        // skipped and column 2 lands in column 0.
        int ty = y + yOffset;
        if (ty < 0 || ty >= h->height) continue;
        for (int x = 0; x < width; ++x) {
            int tx = x + xOffset;
            if (tx < 0 || tx >= h->width) continue;
            uint32_t p = pixels[(size_t)y * width + x];
            int index = q ? NeuQuant_Lookup(q, (int)((p >> 16) & 0xff), (int)((p >> 8) & 0xff), (int)(p & 0xff))
                          : FixedIndex(p);
            indices[(size_t)ty * h->width + tx] = (GifByteType)index;
        }
    }
    if (q) {
        NeuQuant_Free(q);
        free(q);
    }
    // A null local palette makes the frame use the global one. After a failed write the remaining
    // rows are skipped, but the handle stays open and still has to be finished.
    bool ok = PutFrameExtensions(h->gif, delay) &&
              EGifPutImageDesc(h->gif, 0, 0, h->width, h->height, false, local) != GIF_ERROR;
    for (int y = 0; ok && y < h->height; ++y)
        ok = EGifPutLine(h->gif, indices.data() + (size_t)y * h->width, h->width) != GIF_ERROR;
    if (local) GifFreeMapObject(local);
    return ok;
}

bool Gif_AddSurface(int handle, int surface, int delay, int xOffset, int yOffset, int quality) {
    int w = Surface_GetWidth(surface), h = Surface_GetHeight(surface);
    // Tested before the read, so a closed handle or an empty surface costs no pixel copy.
    if (!Gif_IsOpen(handle) || w <= 0 || h <= 0) return false;
    uint32_t* pixels = Surface_ReadPixels(surface, 0, 0, w, h);
    if (!pixels) return false;
    bool ok = Gif_AddFrame(handle, pixels, w, h, delay, xOffset, yOffset, quality);
    free(pixels);
    return ok;
}

bool Gif_Finish(int handle, uint8_t** bytes, int* size) {
    *bytes = nullptr;
    *size = 0;
    GifHandle* h = Handle(handle);
    if (!h) return false;
    // The slot is released first, so the handle number is invalid afterwards even when finishing
    // fails.
    g_Gifs.slots[handle] = nullptr;
    int error = 0;
    // Closing still writes the trailer through WriteToBuffer, so the bytes are complete only after
    // this call and the handle must not be deleted before it.
    bool ok = EGifCloseFile(h->gif, &error) != GIF_ERROR;
    if (ok && !h->bytes.empty()) {
        *bytes = (uint8_t*)malloc(h->bytes.size());
        if (*bytes) {
            memcpy(*bytes, h->bytes.data(), h->bytes.size());
            *size = (int)h->bytes.size();
        }
    }
    delete h;
    // False always comes with a null block, so callers have nothing to free in that case.
    return ok && *bytes;
}

// The recording is gone after this call even if the file write fails, so it cannot be retried with
// the same handle.
bool Gif_Save(int handle, const char* fileName) {
    uint8_t* bytes;
    int size;
    if (!Gif_Finish(handle, &bytes, &size)) return false;
    bool ok = LoadSave_WriteFile(fileName, bytes, size);
    free(bytes);
    return ok;
}

int Gif_SaveBuffer(int handle) {
    uint8_t* bytes;
    int size;
    if (!Gif_Finish(handle, &bytes, &size)) return -1;
    int buffer = Buffer_Create(size, 1, 1);
    // The temporary block is freed whether or not a buffer was created; a negative index passes
    // straight to the caller.
    if (buffer >= 0) Buffer_WriteBlock(buffer, bytes, size);
    free(bytes);
    return buffer;
}
