/*
 * Implements a graphics device in plain memory: while recording it logs clears and draws, and it
 * also paints RGBA8 render targets with a software rasteriser. A draw copies its vertices and
 * state at once, but the painting waits in a queue on the target texture. Calls that read or
 * change a texture first run or drop the queues concerned, so pixels come out as if each draw had
 * run when called. Flush replays a queue, Block makes a texture's pixels when first needed, and
 * Settle runs the queues that sample a texture about to change. Handles are indexes plus one, with
 * 0 for none.
 */
#include "graphics/null/recording_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include "graphics/null/software_raster.h"

namespace {

// Processor time of the calling thread, so sleeping and other threads' work do not count. 2 s and
// 5 ns give 2000000005.
int64_t ThreadCpuNanoseconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

}  // namespace

RecordingDevice::RecordingDevice() = default;
RecordingDevice::~RecordingDevice() = default;

// The vertex bytes, the pending copies, their spans and recordedBytes_ must be reset together:
// recordedBytes_ is the place in vertexBytes_ that the next recorded draw is promised. Textures,
// buffers and bound state stay as they are.
void RecordingDevice::ClearRecords() {
    draws.clear();
    vertexBytes_.clear();
    pending_.clear();
    pendingSpans_.clear();
    recordedBytes_ = 0;
    clears.clear();
    blendSets = depthStencilSets = rasterizerSets = samplerSets = constantSets = 0;
    presents = 0;
    textureUploads = 0;
}

void RecordingDevice::SetupBackBuffer(int width, int height) {
    backBufferWidth = width;
    backBufferHeight = height;
}

// A refused present is still counted, and returns before any wait. An interval of 0 is neither
// refused nor delayed.
bool RecordingDevice::Present(int syncInterval) {
    lastSyncInterval = syncInterval;
    if (recording) ++presents;
    if (syncInterval > 0 && refuseSyncIntervals) return false;
    if (syncInterval > 0 && presentWait > 0) std::this_thread::sleep_for(std::chrono::microseconds(presentWait));
    return true;
}

// Returns 0 for a size outside 1 to 16384 or a kind not listed here. No pixel memory is taken yet;
// Block or a full upload does that.
uint32_t RecordingDevice::CreateTexture(const DeviceTextureDesc& desc) {
    if (desc.width <= 0 || desc.height <= 0 || desc.width > 16384 || desc.height > 16384) return 0;
    if (desc.kind != TEXTURE_KIND_RGBA8 && desc.kind != TEXTURE_KIND_R16F && desc.kind != TEXTURE_KIND_R32F &&
        desc.kind != TEXTURE_KIND_RGB565)
        return 0;
    Texture t;
    t.live = true;
    t.desc = desc;
    // A new render target reads as transparent black; its block is made when a pixel is written.
    t.filled = desc.renderTarget;
    // The lowest dead slot is used first, so a destroyed texture's handle comes back for a new
    // texture. Whatever remembers a handle must forget it on destruction, as DestroyTexture does
    // for boundTextures.
    for (size_t i = 0; i < textures.size(); ++i)
        if (!textures[i].live) {
            textures[i] = std::move(t);
            return (uint32_t)i + 1;
        }
    textures.push_back(std::move(t));
    return (uint32_t)textures.size();
}

const RecordingDevice::Texture* RecordingDevice::FindTexture(uint32_t handle) const {
    if (handle == 0 || handle > textures.size() || !textures[handle - 1].live) return nullptr;
    return &textures[handle - 1];
}

// The source is not called here but when Block first needs the pixels, so owner must still be
// usable then. With unchanging set, Rasterise leaves that read until the queue runs; otherwise it
// is done when the draw is queued.
void RecordingDevice::SetPixelSource(uint32_t texture, TexturePixelSource source, const void* owner, bool unchanging) {
    if (texture == 0 || texture > textures.size() || !textures[texture - 1].live) return;
    textures[texture - 1].source = source;
    textures[texture - 1].owner = owner;
    textures[texture - 1].sourceUnchanging = unchanging;
}

namespace {
// A block of 1 MiB, 262144 words or 512 by 512 pixels, is the smallest worth keeping as the spare.
constexpr size_t kSpareWordsFrom = (1 << 20) / sizeof(uint32_t);
}  // namespace

// Hands the one spare block to a large texture that lacks the room. Only capacity passes over,
// with size 0, so the caller must fill the pixels afterwards, as Block and UploadTexture do with
// assign.
void RecordingDevice::ReuseSpare(Texture& t, size_t words) {
    if (words < kSpareWordsFrom || t.pixels.capacity() >= words) return;
    const size_t room = sparePixels_.capacity();
    // The spare must be big enough but less than 262144 words too big. For 1920 by 1080, 2073600
    // words, a spare of 2300000 is taken and one of 2400000 is left for a larger texture.
    if (room < words || room - words >= kSpareWordsFrom) {
        ++largeBlocksMade;
        return;
    }
    ++largeBlocksReused;
    t.pixels.swap(sparePixels_);
    t.pixels.clear();
    // After the swap the spare holds the texture's former, smaller memory, which is released here.
    std::vector<uint32_t>().swap(sparePixels_);
}

// Returns a live texture's words, making them if none are held: from the clear colour, else from
// the source, else zeros. It does not run the texture's queue, which is why Flush can call it
// while painting; other callers that need finished pixels go through PixelsOf.
std::vector<uint32_t>* RecordingDevice::Block(uint32_t handle) {
    if (handle == 0 || handle > textures.size() || !textures[handle - 1].live) return nullptr;
    Texture& t = textures[handle - 1];
    if (!t.pixels.empty()) return &t.pixels;
    ReuseSpare(t, (size_t)t.desc.width * t.desc.height);
    t.pixels.assign((size_t)t.desc.width * t.desc.height, t.filled ? t.fillWord : 0);
    if (!t.filled && t.source) {
        t.Changed();
        // Time spent in a source during a flush is summed apart, so that Flush can leave it out of
        // the rasterising time.
        const int64_t started = flushDepth_ ? ThreadCpuNanoseconds() : 0;
        // A source that returns false may have written part of the picture, so all of it goes back
        // to zero.
        if (!t.source(t.owner, t.pixels.data(), t.desc.width, t.desc.height))
            std::fill(t.pixels.begin(), t.pixels.end(), 0u);
        if (flushDepth_) decodeNanoseconds_ += ThreadCpuNanoseconds() - started;
    }
    // From here the words hold the picture. ReadTexture looks at filled first, so leaving it set
    // would hide later drawing behind the old clear colour.
    t.filled = false;
    return &t.pixels;
}

std::vector<uint32_t>* RecordingDevice::PixelsOf(uint32_t handle) {
    Flush(handle);
    return Block(handle);
}

// Throws the waiting draws away unpainted and takes the target off waitingTargets_. The handle is
// not checked here, so callers pass one between 1 and the number of textures.
void RecordingDevice::DropQueue(uint32_t target) {
    Texture& t = textures[target - 1];
    t.queue.clear();
    t.states.clear();
    t.vertices.clear();
    t.samples.clear();
    waitingTargets_.erase(std::remove(waitingTargets_.begin(), waitingTargets_.end(), target), waitingTargets_.end());
}

// Runs the other targets' queues that sample this texture, and must come before any change to it.
// If target 3 has a waiting draw that samples 5, an upload to 5 paints 3 first, so that draw still
// sees the old picture.
void RecordingDevice::Settle(uint32_t texture) {
    // A flush can empty other queues on its way: the list is read afresh after each one.
    for (bool again = true; again;) {
        again = false;
        for (uint32_t target : waitingTargets_) {
            const std::vector<uint32_t>& samples = textures[target - 1].samples;
            if (target != texture && !textures[target - 1].flushing &&
                std::find(samples.begin(), samples.end(), texture) != samples.end()) {
                Flush(target);
                again = true;
                break;
            }
        }
    }
}

// Paints the target's waiting draws in the order they were queued. It does nothing for a dead
// handle, an empty queue or a target already being flushed.
void RecordingDevice::Flush(uint32_t target) {
    if (target == 0 || target > textures.size() || !textures[target - 1].live) return;
    Texture* t = &textures[target - 1];
    if (t->queue.empty() || t->flushing) return;
    int64_t started = 0;
    // Only the outermost flush starts the clock, since flushes nested in it fall within its time
    // and would be counted twice.
    if (flushDepth_++ == 0) {
        started = ThreadCpuNanoseconds();
        decodeNanoseconds_ = 0;
    }
    t->flushing = true;
    // The lists are moved out before DropQueue would clear them. DropQueue is still needed to
    // empty samples and to take the target off waitingTargets_.
    std::vector<Texture::Waiting> queue = std::move(t->queue);
    std::vector<RasterState> states = std::move(t->states);
    std::vector<RasterVertex> vertices = std::move(t->vertices);
    DropQueue(target);
    // The queue's draws may run other targets' queues on the way (those of the textures they
    // sample), so the rows this one's draws reach are kept here.
    std::vector<ChangedSpan> touched((size_t)t->desc.height);
    for (const Texture::Waiting& w : queue) {
        RasterTexture texture{nullptr, 0, 0};
        if (w.texture) {
            // Whatever it waits for was queued before this draw.
            if (std::vector<uint32_t>* p = PixelsOf(w.texture)) {
                Texture& source = textures[w.texture - 1];
                // uniform is -1 for not known, 0 for mixed and 1 for one colour. It must return to
                // -1 wherever the pixels change, or a draw would go on using the old uniformWord.
                if (source.uniform < 0) {
                    // Shapes draw with the white texture: knowing it is one colour spares sampling it.
                    source.uniform = p->size() <= 256 * 256 && std::all_of(p->begin(), p->end(), [&](uint32_t x) {
                        return x == p->front();
                    });
                    source.uniformWord = p->front();
                }
                texture = RasterTexture{p->data(), source.desc.width, source.desc.height, source.uniform == 1,
                                        source.uniformWord};
            }
        }
        t = &textures[target - 1];
        // After a clear, the first draw finds no block and gets one here filled with the clear
        // colour, so the queue paints over the cleared picture.
        std::vector<uint32_t>* pixels = Block(target);
        RasterImage image{pixels->data(), t->desc.width, t->desc.height};
        Raster_Draw(image, states[w.state], w.textured ? &texture : nullptr, w.topology, vertices.data() + w.first,
                    (int)w.count, touched.data());
        ++rasterisedDraws;
    }
    t = &textures[target - 1];
    // If the whole texture is already marked as changed, the rows reached add nothing. Otherwise
    // each row passes on its own first and last column, so ChangedRows can report narrow spans.
    if (!t->allChanged)
        for (size_t y = 0; y < touched.size(); ++y)
            if (touched[y].Any()) t->Changed((int)y, (int)y, touched[y].first, touched[y].last);
    // The queue's memory goes back to the target, which fills about as much again next frame:
    // grown afresh each time, its vertices would be copied over at every doubling. (A queue of
    // more than a quarter of the bound is let go.)
    if (t->queue.empty() && vertices.capacity() <= (size_t)1 << 18) {
        queue.clear();
        states.clear();
        vertices.clear();
        t->queue.swap(queue);
        t->states.swap(states);
        t->vertices.swap(vertices);
    }
    t->uniform = -1;
    t->flushing = false;
    // If the outermost flush took 10 ms and sources used 4 ms of it, 6 ms are added.
    if (--flushDepth_ == 0) rasterNanoseconds += ThreadCpuNanoseconds() - started - decodeNanoseconds_;
}

// Each upload to a live texture is counted, but only level 0 of an RGBA8 texture is kept. The
// pixels are rows of w words with no gap between them.
void RecordingDevice::UploadTexture(uint32_t texture, int level, int x, int y, int w, int h, const void* pixels) {
    if (texture == 0 || texture > textures.size()) return;
    if (!textures[texture - 1].live) return;
    ++textureUploads;
    if (level != 0 || textures[texture - 1].desc.kind != TEXTURE_KIND_RGBA8 || !pixels) return;
    // Draws that wait to sample the old picture are painted before anything is written, ahead of
    // both the whole and the partial path.
    Settle(texture);
    Texture& t = textures[texture - 1];
    // A texture whose picture is not held here is left to its source, which has the change too.
    if (!recording && !t.desc.renderTarget && t.pixels.empty()) return;
    t.uniform = -1;
    const uint32_t* src = (const uint32_t*)pixels;
    // A texture's first upload, of all of it, as every new sprite frame's is: its block is the
    // upload itself, not a block filled (from its clear or its source) only to be written over.
    if (t.pixels.empty() && t.queue.empty() && x == 0 && y == 0 && w == t.desc.width && h == t.desc.height) {
        ReuseSpare(t, (size_t)w * h);
        t.pixels.assign(src, src + (size_t)w * h);
        t.filled = false;
        t.Changed();
        return;
    }
    // Runs the texture's own queue and makes its block, so the rows below overwrite a complete
    // picture.
    PixelsOf(texture);
    // The columns of each row that land on the texture, a row at a time.
    const int from = std::max(x, 0), to = std::min(x + w, t.desc.width);
    // With x = -2 and w = 5 on a wide enough texture, from is 0 and to is 3: columns 0 to 2 are
    // written, and the copy skips the first two words of each source row.
    if (from >= to) return;
    if (y < t.desc.height && y + h > 0) t.Changed(std::max(y, 0), std::min(y + h, t.desc.height) - 1, from, to - 1);
    for (int row = 0; row < h; ++row) {
        if (y + row < 0 || y + row >= t.desc.height) continue;
        memcpy(t.pixels.data() + (size_t)(y + row) * t.desc.width + from, src + (size_t)row * w + (from - x),
               sizeof(uint32_t) * (size_t)(to - from));
    }
}

// Queues that sample the texture are painted first, while its pixels still exist. Its own waiting
// draws are dropped, as nobody can read them any more.
void RecordingDevice::DestroyTexture(uint32_t texture) {
    if (texture == 0 || texture > textures.size()) return;
    Settle(texture);
    DropQueue(texture);
    std::vector<uint32_t>& pixels = textures[texture - 1].pixels;
    // One block at most is kept for ReuseSpare. A large block replaces the spare only if it has at
    // least the same capacity.
    if (pixels.capacity() >= kSpareWordsFrom && pixels.capacity() >= sparePixels_.capacity()) sparePixels_ = std::move(pixels);
    textures[texture - 1] = Texture{};
    // The handle can be given out again, and a binding left behind would make later draws sample
    // the new texture.
    for (uint32_t& b : boundTextures)
        if (b == texture) b = 0;
}

// Fills all w times h words of out, and returns false only when the handle is not live. A texture
// that is still one clear colour is answered from fillWord without making its block.
bool RecordingDevice::ReadTexture(uint32_t texture, int x, int y, int w, int h, uint32_t* out) {
    if (!FindTexture(texture)) return false;
    Flush(texture);
    const Texture* t = FindTexture(texture);
    if (!t->filled && t->pixels.empty() && t->source) Block(texture);
    // With no clear colour, no block and no source there is no picture: to becomes 0 at most, so
    // every row is written as zeros.
    const bool held = t->filled || !t->pixels.empty();
    // The columns of each row that lie on the texture; the rest read as 0.
    const int from = std::max(x, 0), to = std::min(x + w, held ? t->desc.width : 0);
    // With x = -1 and w = 4 on a texture 2 wide, each row on the texture is written as 0, its two
    // pixels, then 0.
    for (int row = 0; row < h; ++row) {
        uint32_t* line = out + (size_t)row * w;
        const int ty = y + row;
        if (ty < 0 || ty >= t->desc.height || from >= to) {
            std::fill(line, line + w, 0u);
            continue;
        }
        std::fill(line, line + (from - x), 0u);
        if (t->filled) std::fill(line + (from - x), line + (to - x), t->fillWord);
        else memcpy(line + (from - x), t->pixels.data() + (size_t)ty * t->desc.width + from, sizeof(uint32_t) * (size_t)(to - from));
        std::fill(line + (to - x), line + w, 0u);
    }
    return true;
}

// Reports one span of changed columns for each row since the call that gave out mark. Waiting
// draws are painted first, so their changes are included.
bool RecordingDevice::ChangedRows(uint32_t texture, uint64_t mark, std::vector<ChangedSpan>* rows, uint64_t* next) {
    if (!FindTexture(texture)) return false;
    Flush(texture);
    Texture& t = textures[texture - 1];
    // A mark that is 0 or not the texture's latest gets every row whole. Each call replaces the
    // mark, so two readers of one texture make each other's marks stale and both receive the full
    // picture.
    if (mark == 0 || mark != t.mark || t.allChanged) rows->assign((size_t)t.desc.height, ChangedSpan{0, t.desc.width - 1});
    else if (t.changed.empty()) rows->assign((size_t)t.desc.height, ChangedSpan{});
    else rows->swap(t.changed);
    // Marks are never given twice, by this device or another made after it, so that a mark
    // outlives neither its texture, nor its handle, nor its device.
    static uint64_t lastMark = 0;
    t.mark = *next = ++lastMark;
    t.changed.clear();
    t.allChanged = false;
    return true;
}

// Paints waiting draws, then lends the block itself without a copy. Null is returned when no block
// is held, and width and height are then not written. A later clear, upload or destruction ends
// the use of the pointer.
const uint32_t* RecordingDevice::HeldPixels(uint32_t texture, int* width, int* height) {
    if (!FindTexture(texture)) return nullptr;
    Flush(texture);
    // A picture kept as one colour or left to its source is read as ReadTexture reads it.
    const Texture& t = textures[texture - 1];
    if (t.pixels.empty()) return nullptr;
    *width = t.desc.width;
    *height = t.desc.height;
    return t.pixels.data();
}

// Copies as many handles as renderTargets holds, so colour4 must point at that many. Drawing goes
// to the first alone, while ClearTargets clears every live one.
void RecordingDevice::SetRenderTargets(const uint32_t* colour4, uint32_t owner) {
    memcpy(renderTargets, colour4, sizeof renderTargets);
    depthOwner = owner;
}

void RecordingDevice::SetViewport(int x, int y, int w, int h) {
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = w;
    viewport[3] = h;
}

// A colour clear writes no pixels: each target just remembers the packed colour, and Block fills
// it in when a draw or an upload needs the words. A depth-stencil clear is only recorded.
void RecordingDevice::ClearTargets(bool colour, const float* rgba, bool depthStencil) {
    if (recording) {
        RecordedClear c{};
        c.colour = colour;
        if (rgba) memcpy(c.rgba, rgba, sizeof c.rgba);
        c.depthStencil = depthStencil;
        c.renderTarget = renderTargets[0];
        clears.push_back(c);
    }
    if (!colour || !rgba) return;
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        float v = rgba[i] < 0 ? 0 : rgba[i] > 1 ? 1 : rgba[i];
        // The first component lands in the lowest byte. (1, 0.5, 0, 1) gives 255, 128, 0 and 255,
        // so the word is 0xff0080ff.
        word |= (uint32_t)std::lround(v * 255.0f) << (8 * i);
    }
    for (uint32_t handle : renderTargets) {
        if (handle == 0 || handle > textures.size() || !textures[handle - 1].live) continue;
        // Draws waiting to sample it see it as it was; what waits to be drawn into it is covered.
        Settle(handle);
        DropQueue(handle);
        Texture& t = textures[handle - 1];
        // An empty block together with filled means one colour throughout. clear keeps the
        // capacity, so the next Block can reuse the memory.
        t.pixels.clear();
        t.filled = true;
        t.fillWord = word;
        t.uniform = -1;
        t.Changed();
    }
}

// The state is kept even when not recording, because Rasterise copies it into each draw; recording
// decides only whether the call is counted. The depth-stencil, rasterizer and sampler setters work
// alike.
void RecordingDevice::SetBlend(const BlendDesc& desc) {
    blend = desc;
    if (recording) ++blendSets;
}

void RecordingDevice::SetDepthStencil(const DepthStencilDesc& desc) {
    depthStencil = desc;
    if (recording) ++depthStencilSets;
}

void RecordingDevice::SetRasterizer(const RasterizerDesc& desc) {
    rasterizer = desc;
    if (recording) ++rasterizerSets;
}

void RecordingDevice::SetSampler(int stage, const SamplerDesc& desc) {
    if (stage < 0 || stage >= 8) return;
    samplers[stage] = desc;
    if (recording) ++samplerSets;
}

// The matrices and the pixel material are kept whether or not recording is on, since Rasterise
// reads its matrix and alpha test from them. Data shorter than the block replaces only the front
// and leaves the rest as it was.
void RecordingDevice::SetConstants(int slot, const void* data, uint32_t bytes) {
    if (slot < 0 || slot >= CONSTANTS_SLOT_COUNT) return;
    if (slot == CONSTANTS_VS_MATRICES) memcpy(matrices_, data, std::min<size_t>(bytes, sizeof matrices_));
    if (slot == CONSTANTS_PS_MATERIAL) memcpy(pixelMaterial_, data, std::min<size_t>(bytes, sizeof pixelMaterial_));
    if (recording) {
        ++constantSets;
        constants[slot].assign((const uint8_t*)data, (const uint8_t*)data + bytes);
    }
}

void RecordingDevice::BindTexture(int stage, uint32_t texture) {
    if (stage >= 0 && stage < 8) boundTextures[stage] = texture;
}

// Handles come from appending, never from reuse, so a destroyed buffer's handle stays dead. The
// new memory starts as zeros.
uint32_t RecordingDevice::CreateVertexBuffer(uint32_t bytes, bool) {
    buffers_.emplace_back(bytes);
    bufferSizes.push_back(bytes);
    ++buffersCreated;
    return (uint32_t)buffers_.size();
}

// Copies the recorded draws' vertices in draw order. Each draw was already told its offset from
// recordedBytes_, so skipping or reordering an entry would shift the bytes of all that follow.
void RecordingDevice::TakePending() const {
    for (const PendingCopy& p : pending_) {
        const uint8_t* src = buffers_[p.buffer - 1].data() + p.from;
        vertexBytes_.insert(vertexBytes_.end(), src, src + p.length);
    }
    pending_.clear();
    pendingSpans_.clear();
}

// Must be called before a buffer's bytes change, because recorded draws are copied late and would
// otherwise pick up the new contents. It takes every pending copy, not just this buffer's, to keep
// them in draw order.
void RecordingDevice::BeforeWrite(uint32_t buffer, uint64_t offset, uint64_t bytes) {
    if (pending_.empty() || buffer == 0 || buffer > pendingSpans_.size()) return;
    const Span& span = pendingSpans_[buffer - 1];
    // Ends are exclusive: with draws covering bytes 0 to 480, a write at 480 copies nothing and
    // one at 479 does. A span runs from the lowest to the highest byte used, so a write into a gap
    // between two draws also sets off the copy.
    if (span.low < span.high && offset < span.high && span.low < offset + bytes) TakePending();
}

void* RecordingDevice::MapVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t bytes, bool) {
    if (buffer == 0 || buffer > buffers_.size()) return nullptr;
    std::vector<uint8_t>& b = buffers_[buffer - 1];
    // Added in 64 bits, so a large offset and length cannot wrap around and pass the test.
    if ((uint64_t)offset + bytes > b.size()) return nullptr;
    BeforeWrite(buffer, offset, bytes);
    ++vertexMaps;
    mapped_ = buffer;
    return b.data() + offset;
}

void RecordingDevice::UnmapVertexBuffer(uint32_t) { mapped_ = 0; }

// The buffers are plain memory, which a draw reads as it finds it.
void* RecordingDevice::WritableVertexMemory(uint32_t buffer, uint32_t offset, uint32_t bytes) {
    if (!fillsInPlace || buffer == 0 || buffer > buffers_.size()) return nullptr;
    std::vector<uint8_t>& b = buffers_[buffer - 1];
    if ((uint64_t)offset + bytes > b.size()) return nullptr;
    // The pending copies are taken when the pointer is handed out, not when it is written through.
    // Bytes used by a draw recorded afterwards need a new call before they are overwritten.
    BeforeWrite(buffer, offset, bytes);
    return b.data() + offset;
}

// Writes from the start of the buffer and cuts off data longer than it.
void RecordingDevice::UpdateVertexBuffer(uint32_t buffer, const void* data, uint32_t bytes) {
    if (buffer == 0 || buffer > buffers_.size()) return;
    BeforeWrite(buffer, 0, bytes);
    std::vector<uint8_t>& b = buffers_[buffer - 1];
    memcpy(b.data(), data, bytes < b.size() ? bytes : b.size());
}

void RecordingDevice::DestroyVertexBuffer(uint32_t buffer) {
    if (buffer == 0 || buffer > buffers_.size()) return;
    // The length is larger than any buffer, so any pending draw from this one is copied before its
    // memory goes.
    BeforeWrite(buffer, 0, UINT64_MAX / 2);
    std::vector<uint8_t>().swap(buffers_[buffer - 1]);
    bufferSizes[buffer - 1] = 0;
}

// Queues the painting, then records the draw with program 0 and layout 0.
void RecordingDevice::Draw(int topology, int shaderSet, uint32_t buffer, uint32_t byteOffset, uint32_t stride,
                           uint32_t vertexCount) {
    Rasterise(topology, shaderSet, nullptr, 0, buffer, byteOffset, stride, vertexCount);
    DrawProgram(topology, 0, 0, buffer, byteOffset, stride, vertexCount);
    // DrawProgram records shader set 0, so the real one is filled in afterwards. Without the test
    // on recording, this would alter an older draw.
    if (recording && !draws.empty()) draws.back().shaderSet = shaderSet;
}

// Nothing is compiled. A text that contains failMarker makes the call fail, which lets a caller
// exercise its error path: stage 0 is the vertex text, looked at first, and stage 1 the pixel
// text.
uint32_t RecordingDevice::CreateProgram(const ProgramDesc& desc, int* failedStage, char* log, uint32_t logSize) {
    std::string vertex = desc.vertex ? desc.vertex : "", pixel = desc.pixel ? desc.pixel : "";
    int failed = vertex.find(failMarker) != std::string::npos ? 0 : pixel.find(failMarker) != std::string::npos ? 1 : -1;
    if (failed >= 0) {
        if (failedStage) *failedStage = failed;
        if (log && logSize) snprintf(log, logSize, "0:1(1): error: the %s text asks to fail", failed ? "pixel" : "vertex");
        return 0;
    }
    Program p;
    p.live = true;
    p.vertex = vertex;
    p.pixel = pixel;
    for (int i = 0; i < desc.blockCount; ++i) p.blocks.push_back({desc.blocks[i].name, desc.blocks[i].index});
    for (int i = 0; i < desc.samplerCount; ++i) p.samplers.push_back({desc.samplers[i].name, desc.samplers[i].index});
    for (int i = 0; i < desc.attributeCount; ++i)
        p.attributes.push_back({desc.attributes[i].name, desc.attributes[i].index});
    programs.push_back(std::move(p));
    return (uint32_t)programs.size();
}

// The slot is blanked, not erased, so the handles of later programs still point at their own
// entries.
void RecordingDevice::DestroyProgram(uint32_t program) {
    if (program && program <= programs.size()) programs[program - 1] = Program{};
}

uint32_t RecordingDevice::CreateConstantBuffer(uint32_t bytes) {
    constantBuffers.emplace_back(bytes, 0);
    return (uint32_t)constantBuffers.size();
}

void RecordingDevice::UpdateConstantBuffer(uint32_t buffer, const void* data, uint32_t bytes) {
    if (buffer == 0 || buffer > constantBuffers.size()) return;
    std::vector<uint8_t>& b = constantBuffers[buffer - 1];
    memcpy(b.data(), data, bytes < b.size() ? bytes : b.size());
}

void RecordingDevice::BindConstantBuffer(uint32_t binding, uint32_t buffer) {
    if (binding < 32) constantBindings[binding] = buffer;
}

// The emptied buffer keeps its slot, and a later update to it copies no bytes.
void RecordingDevice::DestroyConstantBuffer(uint32_t buffer) {
    if (buffer && buffer <= constantBuffers.size()) constantBuffers[buffer - 1].clear();
}

uint32_t RecordingDevice::CreateInputLayout(const InputElementDesc* elements, int count) {
    if (!elements || count <= 0) return 0;
    layouts.emplace_back(elements, elements + count);
    return (uint32_t)layouts.size();
}

// An emptied layout keeps its handle; DrawSetWithLayout then paints nothing for it but still
// records the draw.
void RecordingDevice::DestroyInputLayout(uint32_t layout) {
    if (layout && layout <= layouts.size()) layouts[layout - 1].clear();
}

void RecordingDevice::DrawSetWithLayout(int topology, int shaderSet, uint32_t layout, uint32_t buffer,
                                        uint32_t byteOffset, uint32_t stride, uint32_t vertexCount) {
    if (layout && layout <= layouts.size() && !layouts[layout - 1].empty())
        Rasterise(topology, shaderSet, layouts[layout - 1].data(), (int)layouts[layout - 1].size(), buffer, byteOffset,
                  stride, vertexCount);
    DrawProgram(topology, 0, layout, buffer, byteOffset, stride, vertexCount);
    if (recording && !draws.empty()) draws.back().shaderSet = shaderSet;
}

// There is no separate resolved copy here, so the texture stands for its own result and only the
// call is counted.
uint32_t RecordingDevice::ResolveTexture(uint32_t texture) {
    ++resolves;
    return texture;
}

// Only records, and paints nothing: a draw reaches the pixels through Rasterise, which Draw and
// DrawSetWithLayout call themselves. The record is a snapshot, so later state changes do not touch
// it.
void RecordingDevice::DrawProgram(int topology, uint32_t program, uint32_t layout, uint32_t buffer,
                                  uint32_t byteOffset, uint32_t stride, uint32_t vertexCount) {
    if (!recording) return;
    RecordedDraw d{};
    d.program = program;
    d.layout = layout;
    d.topology = topology;
    d.shaderSet = 0;
    d.buffer = buffer;
    d.byteOffset = byteOffset;
    d.stride = stride;
    d.vertexCount = vertexCount;
    d.texture = boundTextures[0];
    d.renderTarget = renderTargets[0];
    memcpy(d.viewport, viewport, sizeof d.viewport);
    d.blend = blend;
    d.depthStencil = depthStencil;
    d.rasterizer = rasterizer;
    d.sampler0 = samplers[0];
    // Set even though the bytes are not in vertexBytes_ yet; TakePending puts them at this place
    // later.
    d.vertexBytesOffset = recordedBytes_;
    uint64_t length = (uint64_t)vertexCount * stride;
    // A draw that runs past its buffer is still recorded, with a vertex length of 0 and no pending
    // copy.
    if (buffer != 0 && buffer <= buffers_.size() && byteOffset + length <= buffers_[buffer - 1].size()) {
        if (length > 0) {
            pending_.push_back({buffer, byteOffset, (uint32_t)length});
            // The starting span is empty, with low above high, so the first draw sets both ends.
            // Four vertices of 24 bytes from offset 96 give 96 to 192.
            if (pendingSpans_.size() < buffer) pendingSpans_.resize(buffer, Span{UINT64_MAX, 0});
            Span& span = pendingSpans_[buffer - 1];
            span.low = std::min<uint64_t>(span.low, byteOffset);
            span.high = std::max<uint64_t>(span.high, byteOffset + length);
        }
        recordedBytes_ += length;
        d.vertexBytesLength = (uint32_t)length;
    }
    draws.push_back(d);
}

namespace {

// The attributes of the built-in sets' own vertex formats, as the OpenGL device points at them.
const InputElementDesc kColourSet[] = {{0, 3, INPUT_FLOAT, 0}, {1, 4, INPUT_UBYTE_NORM, 12}};
const InputElementDesc kTexturedSet[] = {{2, 2, INPUT_FLOAT, 0}, {1, 4, INPUT_UBYTE_NORM, 8}, {0, 3, INPUT_FLOAT, 12}};
// Vertices of 36 bytes. The readers below take location 0 as position, 1 as colour and 2 as
// texture coordinates; location 3 is stepped over.
const InputElementDesc k3DSet[] = {
    {0, 3, INPUT_FLOAT, 0}, {3, 3, INPUT_FLOAT, 12}, {1, 4, INPUT_UBYTE_NORM, 24}, {2, 2, INPUT_FLOAT, 28}};

// One attribute of a vertex as four numbers, missing components (0, 0, 0, 1).
void ReadElement(const uint8_t* vertex, const InputElementDesc& e, float out[4]) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    for (int c = 0; c < e.components && c < 4; ++c) {
        switch (e.type) {
            case INPUT_UBYTE_NORM: out[c] = (float)vertex[e.offset + c] / 255.0f; break;
            case INPUT_UBYTE: out[c] = (float)vertex[e.offset + c]; break;
            case INPUT_SHORT: {
                int16_t v;
                // Copied instead of read through a pointer, since offset and stride may leave the
                // value unaligned.
                memcpy(&v, vertex + e.offset + 2 * c, 2);
                out[c] = (float)v;
                break;
            }
            default: memcpy(&out[c], vertex + e.offset + 4 * c, 4); break;
        }
    }
}

// The end of the attribute counted from the vertex's start: three floats at offset 12 end at 24.
// Rasterise uses the largest of these to check the last vertex.
uint32_t ElementBytes(const InputElementDesc& e) {
    uint32_t size = e.type == INPUT_FLOAT ? 4 : e.type == INPUT_SHORT ? 2 : 1;
    return e.offset + size * (uint32_t)e.components;
}

// Attributes read without the general conversion: floats the vertex takes as they are, and a
// four-byte normalised colour, whose bytes the conversion gives back unchanged (n / 255 times 255,
// rounded, is n for every byte). Anything else goes the general way.
bool ReadsPlainly(const InputElementDesc& e) {
    if (e.location == 1) return e.type == INPUT_UBYTE_NORM && e.components == 4;
    // Locations above 2 pass whatever their type, because neither reader uses them.
    return e.type == INPUT_FLOAT || e.location > 2;
}

// Two states draw alike when every field holds the same bits. Compared field by field: the
// structs' padding is never written, so comparing their bytes whole reads uninitialised memory.
bool SameBits(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }

// A field added to the raster state or its parts must be compared here too, or a draw that differs
// only in that field would be painted with the state of the draw before it.
bool SameState(const RasterState& a, const RasterState& b) {
    if (memcmp(a.viewport, b.viewport, sizeof a.viewport) != 0 || memcmp(a.matrix, b.matrix, sizeof a.matrix) != 0)
        return false;
    const BlendDesc &p = a.blend, &q = b.blend;
    if (p.enable != q.enable || p.src != q.src || p.dest != q.dest || p.srcAlpha != q.srcAlpha ||
        p.destAlpha != q.destAlpha || p.writeMask != q.writeMask)
        return false;
    if (a.rasterizer.wireframe != b.rasterizer.wireframe || a.rasterizer.cull != b.rasterizer.cull) return false;
    const SamplerDesc &s = a.sampler, &t = b.sampler;
    if (s.anisotropic != t.anisotropic || s.minLinear != t.minLinear || s.magLinear != t.magLinear ||
        s.mipLinear != t.mipLinear || s.clampU != t.clampU || s.clampV != t.clampV || !SameBits(s.minLod, t.minLod) ||
        !SameBits(s.maxLod, t.maxLod) || !SameBits(s.lodBias, t.lodBias) || s.maxAnisotropy != t.maxAnisotropy)
        return false;
    return a.alphaTest == b.alphaTest && SameBits(a.alphaRef, b.alphaRef);
}

}  // namespace

// Handles every attribute type by way of four floats. Raster_ReadVertices must give the same
// vertices for the layouts it reads directly, so a change to the meaning of a location belongs in
// both.
void Raster_ReadVerticesGeneral(const InputElementDesc* elements, int elementCount, const uint8_t* bytes,
                                uint32_t stride, uint32_t vertexCount, RasterVertex* out) {
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* at = bytes + (size_t)i * stride;
        RasterVertex& v = out[i];
        v = RasterVertex{0, 0, 0, 0xffffffffu, 0, 0};   // a colour the layout leaves out is white
        for (int k = 0; k < elementCount; ++k) {
            float f[4];
            ReadElement(at, elements[k], f);
            if (elements[k].location == 0) {
                v.x = f[0];
                v.y = f[1];
                v.z = f[2];
            } else if (elements[k].location == 1) {
                v.colour = 0;
                for (int c = 0; c < 4; ++c) {
                    // Clamped before scaling, so a colour given as INPUT_UBYTE, which is not
                    // divided by 255, turns any byte of 1 or more into 255.
                    float x = f[c] < 0 ? 0 : f[c] > 1 ? 1 : f[c];
                    v.colour |= (uint32_t)std::lround(x * 255.0f) << (8 * c);
                }
            } else if (elements[k].location == 2) {
                v.u = f[0];
                v.v = f[1];
            }
        }
    }
}

// The way is chosen once for the whole batch: a single attribute that is not plain sends all
// vertices through the general reader.
void Raster_ReadVertices(const InputElementDesc* elements, int elementCount, const uint8_t* bytes, uint32_t stride,
                         uint32_t vertexCount, RasterVertex* out) {
    for (int k = 0; k < elementCount; ++k)
        if (!ReadsPlainly(elements[k])) {
            Raster_ReadVerticesGeneral(elements, elementCount, bytes, stride, vertexCount, out);
            return;
        }
    for (uint32_t i = 0; i < vertexCount; ++i) {
        const uint8_t* at = bytes + (size_t)i * stride;
        RasterVertex& v = out[i];
        v = RasterVertex{0, 0, 0, 0xffffffffu, 0, 0};
        for (int k = 0; k < elementCount; ++k) {
            const InputElementDesc& e = elements[k];
            const uint8_t* from = at + e.offset;
            const int n = e.components < 0 ? 0 : e.components;
            if (e.location == 0) {
                float f[3] = {0, 0, 0};
                // Copies at most three floats whatever the layout claims, and components it lacks
                // stay 0.
                memcpy(f, from, 4 * (size_t)std::min(n, 3));
                v.x = f[0];
                v.y = f[1];
                v.z = f[2];
            } else if (e.location == 1) {
                memcpy(&v.colour, from, 4);   // byte c is the word's bits 8c..8c+7, as the shifts put them
            } else if (e.location == 2) {
                float f[2] = {0, 0};
                memcpy(f, from, 4 * (size_t)std::min(n, 2));
                v.u = f[0];
                v.v = f[1];
            }
        }
    }
}

// Turns a draw into an entry in the queue of the first render target. Vertices and state are
// copied, so the caller may change buffers and state straight afterwards. A target, shader set or
// buffer range that does not fit returns without painting, and the depth-stencil state is not
// passed on.
void RecordingDevice::Rasterise(int topology, int shaderSet, const InputElementDesc* elements, int elementCount,
                                uint32_t buffer, uint32_t byteOffset, uint32_t stride, uint32_t vertexCount) {
    uint32_t target = renderTargets[0];
    if (target == 0 || target > textures.size() || vertexCount == 0 || stride == 0) return;
    Texture& t = textures[target - 1];
    if (!t.live || !t.desc.renderTarget || t.desc.frameTarget || t.desc.kind != TEXTURE_KIND_RGBA8) return;
    // A range test, so it depends on the order of the shader set constants: the built-in sets lie
    // from SHADER_SET_3D to SHADER_SET_TEXTURED.
    if (shaderSet < SHADER_SET_3D || shaderSet > SHADER_SET_TEXTURED) return;
    if (!elements) {
        elements = shaderSet == SHADER_SET_COLOUR ? kColourSet : shaderSet == SHADER_SET_TEXTURED ? kTexturedSet : k3DSet;
        elementCount = shaderSet == SHADER_SET_COLOUR ? 2 : shaderSet == SHADER_SET_TEXTURED ? 3 : 4;
    }
    if (buffer == 0 || buffer > buffers_.size()) return;
    const std::vector<uint8_t>& bytes = buffers_[buffer - 1];
    uint32_t need = 0;
    for (int i = 0; i < elementCount; ++i) need = std::max(need, ElementBytes(elements[i]));
    // The last vertex needs only the bytes its attributes reach, not a full stride. Three vertices
    // with stride 32 and need 24 take 2 * 32 + 24 = 88 bytes. vertexCount is at least 1 here, so
    // the subtraction cannot wrap.
    if ((uint64_t)byteOffset + (uint64_t)(vertexCount - 1) * stride + need > bytes.size()) return;

    // scratch_ only grows, so past vertexCount it may hold an earlier draw's vertices; the insert
    // below stops at vertexCount.
    if (scratch_.size() < vertexCount) scratch_.resize(vertexCount);
    Raster_ReadVertices(elements, elementCount, bytes.data() + byteOffset, stride, vertexCount, scratch_.data());
    RasterState state{};
    memcpy(state.viewport, viewport, sizeof state.viewport);
    memcpy(state.matrix, matrices_ + 32, sizeof state.matrix);
    state.blend = blend;
    state.rasterizer = rasterizer;
    state.sampler = samplers[0];
    // The flag is an integer and the reference a float within one block, so each is copied out bit
    // for bit, not converted.
    int32_t alphaTest;
    memcpy(&alphaTest, pixelMaterial_ + 16, 4);
    memcpy(&state.alphaRef, pixelMaterial_ + 20, 4);
    state.alphaTest = alphaTest != 0;

    uint32_t sampled = 0;
    const bool textured = shaderSet != SHADER_SET_COLOUR;
    // A target bound as its own texture is not sampled: sampled stays 0 while textured stays true,
    // and Flush then passes an empty texture.
    if (textured && boundTextures[0] != target && FindTexture(boundTextures[0])) {
        sampled = boundTextures[0];
        Texture& source = textures[sampled - 1];
        // A picture that may change before the queue runs is taken now.
        if (!source.desc.renderTarget && source.pixels.empty() && source.source && !source.sourceUnchanging)
            Block(sampled);
    }
    // Queues that sample this target run before it changes.
    Settle(target);
    // Added only with the first waiting draw, so a target is listed once. The sampled texture's
    // own queue is not run here; Flush does that through PixelsOf when this draw's turn comes.
    if (t.queue.empty()) waitingTargets_.push_back(target);
    // Compared with the last state alone, which catches runs of equal draws cheaply. States A, A,
    // B, A are stored as three entries, with indexes 0, 0, 1 and 2.
    if (t.states.empty() || !SameState(t.states.back(), state)) t.states.push_back(state);
    // The draw's first vertex is the present end of the list, so this must come before the
    // vertices are appended.
    t.queue.push_back(Texture::Waiting{topology, (uint32_t)t.states.size() - 1, sampled, textured,
                                       (uint32_t)t.vertices.size(), vertexCount});
    t.vertices.insert(t.vertices.end(), scratch_.begin(), scratch_.begin() + vertexCount);
    // Settle searches this list to find the queues that depend on a texture, so each sampled
    // handle must be in it; once is enough.
    if (sampled && std::find(t.samples.begin(), t.samples.end(), sampled) == t.samples.end())
        t.samples.push_back(sampled);
    // A target drawn into for ever and never read or cleared keeps a bounded queue.
    if (t.vertices.size() > (size_t)1 << 20) Flush(target);
}

// Null when the current device is of another kind, so callers must check the result.
RecordingDevice* RecordingDevice_Get() {
    return dynamic_cast<RecordingDevice*>(GR_Device());
}
