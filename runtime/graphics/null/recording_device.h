// The device without a GPU. Headless runs use it with recording off; tests switch recording on
// and inspect the draws, the state the device was given, the clears and the vertex bytes of every
// draw. Recording or not, render targets other than the frame's own keep real pixels: the draws
// of the built-in programs into them are rasterised on the CPU (software_raster.h), so that
// surface reads and sprites made from surfaces give what the OpenGL device gives.
//
// A headless run pays for that only where pixels are looked at. The draws into a target wait in
// its queue until its pixels are read, uploaded into or sampled by a draw that runs, and a clear
// of the whole target drops them: the build grid and the terrain pictures, drawn at every room
// start and shown only through the frame, are never rasterised unless the game reads them. Pages
// are decoded from their files only when a waiting draw that samples them runs; a texture whose
// picture can change is copied when the draw is queued. Before anything changes a texture, the
// queues that sample it run, so every draw sees what it would have seen at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "graphics/null/software_raster.h"

struct RecordedDraw {
    int topology;
    int shaderSet;
    uint32_t buffer;
    uint32_t byteOffset;
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t texture;          // bound at stage 0
    uint32_t renderTarget;     // colour target 0, 0 for the back buffer
    int viewport[4];
    BlendDesc blend;
    DepthStencilDesc depthStencil;
    RasterizerDesc rasterizer;
    SamplerDesc sampler0;
    size_t vertexBytesOffset;  // into RecordingDevice::vertexBytes
    uint32_t vertexBytesLength;
    uint32_t program;          // a program of the game's own, 0 for a built-in set
    uint32_t layout;
};

struct RecordedClear {
    bool colour;
    float rgba[4];
    bool depthStencil;
    uint32_t renderTarget;
};

class RecordingDevice : public GraphicsDevice {
public:
    RecordingDevice();
    ~RecordingDevice() override;
    bool IsRecording() const override { return recording; }
    bool HasDisplay() const override { return false; }
    bool KeepsTextureContents() const override { return recording; }
    void SetPixelSource(uint32_t texture, TexturePixelSource source, const void* owner, bool unchanging) override;
    void SetRecording(bool on) { recording = on; }
    // Off, the device offers no memory to fill in place: its buffers are written through maps
    // alone, as those of a graphics card are.
    bool fillsInPlace = true;
    int vertexMaps = 0;
    // Forgets what was recorded (not the resources).
    void ClearRecords();

    void SetupBackBuffer(int width, int height) override;
    bool Present(int syncInterval) override;
    bool Lost() override { return lost; }
    int MaxTextureSide() const override { return 16384; }
    uint32_t SupportedSampleMask() const override { return sampleMask; }

    uint32_t CreateTexture(const DeviceTextureDesc& desc) override;
    void UploadTexture(uint32_t texture, int level, int x, int y, int w, int h, const void* pixels) override;
    void DestroyTexture(uint32_t texture) override;
    bool ReadTexture(uint32_t texture, int x, int y, int w, int h, uint32_t* out) override;
    bool ChangedRows(uint32_t texture, uint64_t mark, std::vector<ChangedSpan>* rows, uint64_t* next) override;
    const uint32_t* HeldPixels(uint32_t texture, int* width, int* height) override;

    void SetRenderTargets(const uint32_t* colour4, uint32_t depthOwner) override;
    void SetViewport(int x, int y, int w, int h) override;
    void ClearTargets(bool colour, const float* rgba, bool depthStencil) override;

    void SetBlend(const BlendDesc& desc) override;
    void SetDepthStencil(const DepthStencilDesc& desc) override;
    void SetRasterizer(const RasterizerDesc& desc) override;
    void SetSampler(int stage, const SamplerDesc& desc) override;
    void SetConstants(int slot, const void* data, uint32_t bytes) override;
    void BindTexture(int stage, uint32_t texture) override;

    uint32_t CreateVertexBuffer(uint32_t bytes, bool dynamic) override;
    void* MapVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t bytes, bool discard) override;
    void UnmapVertexBuffer(uint32_t buffer) override;
    void* WritableVertexMemory(uint32_t buffer, uint32_t offset, uint32_t bytes) override;
    void UpdateVertexBuffer(uint32_t buffer, const void* data, uint32_t bytes) override;
    void DestroyVertexBuffer(uint32_t buffer) override;
    void Draw(int topology, int shaderSet, uint32_t buffer, uint32_t byteOffset, uint32_t stride,
              uint32_t vertexCount) override;

    uint32_t CreateProgram(const ProgramDesc& desc, int* failedStage, char* log, uint32_t logSize) override;
    void DestroyProgram(uint32_t program) override;
    uint32_t CreateConstantBuffer(uint32_t bytes) override;
    void UpdateConstantBuffer(uint32_t buffer, const void* data, uint32_t bytes) override;
    void BindConstantBuffer(uint32_t binding, uint32_t buffer) override;
    void DestroyConstantBuffer(uint32_t buffer) override;
    uint32_t CreateInputLayout(const InputElementDesc* elements, int count) override;
    void DestroyInputLayout(uint32_t layout) override;
    void DrawProgram(int topology, uint32_t program, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                     uint32_t stride, uint32_t vertexCount) override;
    uint32_t ResolveTexture(uint32_t texture) override;
    void DrawSetWithLayout(int topology, int shaderSet, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                           uint32_t stride, uint32_t vertexCount) override;

    // Sample counts the device claims (bits 2, 4, 8, 16), settable by tests.
    uint32_t sampleMask = 0;
    int resolves = 0;
    // A vertex or pixel text containing this marker fails to compile (for tests of failures).
    std::string failMarker = "#error";

    // Programs, constant buffers and layouts made (by handle - 1).
    struct Program {
        bool live = false;
        std::string vertex, pixel;
        std::vector<std::pair<std::string, uint32_t>> blocks, samplers, attributes;
    };
    std::vector<Program> programs;
    std::vector<std::vector<uint8_t>> constantBuffers;
    uint32_t constantBindings[32] = {};   // buffer handle at each binding point
    std::vector<std::vector<InputElementDesc>> layouts;

    // What was recorded.
    std::vector<RecordedDraw> draws;
    std::vector<RecordedClear> clears;
    int blendSets = 0, depthStencilSets = 0, rasterizerSets = 0, samplerSets = 0, constantSets = 0;
    int presents = 0;
    int lastSyncInterval = -1;
    // Stand-ins for a display: a present of interval 1 or more blocks this many microseconds (its
    // wait for the vertical blank), or is refused (the frame is shown all the same).
    int64_t presentWait = 0;
    bool refuseSyncIntervals = false;
    // A driver reset, as a test stages one.
    bool lost = false;
    int textureUploads = 0;
    // Pixel blocks of a megabyte or more given to textures since the device was made: made afresh
    // from the system heap, or the room of the last one a destroyed texture left.
    int largeBlocksMade = 0, largeBlocksReused = 0;
    int buffersCreated = 0;
    std::vector<uint32_t> bufferSizes;   // by handle - 1; 0 once destroyed
    std::vector<uint8_t> constants[CONSTANTS_SLOT_COUNT];

    // Current device state (kept whether recording or not).
    BlendDesc blend{};
    DepthStencilDesc depthStencil{};
    RasterizerDesc rasterizer{};
    SamplerDesc samplers[8]{};
    uint32_t boundTextures[8] = {};
    uint32_t renderTargets[4] = {};
    uint32_t depthOwner = 0;
    int viewport[4] = {};
    int backBufferWidth = 0, backBufferHeight = 0;

    // Texture records: size, levels, and the pixels of level 0 (a texture's while recording or
    // once its source gave them, a render target's always). A render target cleared to one colour
    // keeps only that colour (`filled`) until something writes or reads a pixel: a frame clears
    // full-size targets several times and reads none of them. A frame target (the screen, the
    // application surface) keeps its clears and uploads but draws nothing.
    struct Texture {
        bool live = false;
        DeviceTextureDesc desc{};
        std::vector<uint32_t> pixels;
        bool filled = false;
        uint32_t fillWord = 0;
        TexturePixelSource source = nullptr;
        const void* owner = nullptr;
        bool sourceUnchanging = false;
        // Worked out when a draw first samples it, for small textures: every texel is `uniformWord`.
        int uniform = -1;   // -1 not yet known
        uint32_t uniformWord = 0;
        // A render target's draws not yet rasterised, in order, and the textures they sample.
        struct Waiting {
            int topology;
            uint32_t state;     // into states
            uint32_t texture;   // sampled at stage 0; 0 for none
            bool textured;
            uint32_t first, count;   // into vertices
        };
        std::vector<Waiting> queue;
        std::vector<RasterState> states;
        std::vector<RasterVertex> vertices;
        std::vector<uint32_t> samples;
        bool flushing = false;
        // Where in each row its pixels may have changed since ChangedRows last gave `mark`
        // (empty for nowhere), or everywhere: a clear of a full-size target costs no walk of its
        // rows.
        uint64_t mark = 0;
        std::vector<ChangedSpan> changed;
        bool allChanged = false;
        void Changed(int top, int bottom, int left, int right) {
            if (allChanged) return;
            if (changed.empty()) changed.assign((size_t)desc.height, ChangedSpan{});
            for (int y = top; y <= bottom; ++y) changed[(size_t)y].Add(left, right);
        }
        void Changed() {
            allChanged = true;
            changed.clear();
        }
    };
    std::vector<Texture> textures;   // by handle - 1
    const Texture* FindTexture(uint32_t handle) const;
    // Draws rasterised into render targets since the device was made.
    int rasterisedDraws = 0;
    // Processor time of the calling thread spent rasterising since the device was made, in
    // nanoseconds. The rasteriser stands in for the graphics card, which works beside the game's
    // thread, so the frame benchmarks count it apart from the game's own time; decoding a page
    // from its file, which the game's thread does on any device, is not counted in it.
    int64_t rasterNanoseconds = 0;

    // The vertex bytes of every recorded draw, one after another in the order of the draws.
    const std::vector<uint8_t>& VertexBytes() const {
        if (!pending_.empty()) TakePending();
        return vertexBytes_;
    }
    // The vertex bytes a recorded draw read.
    const uint8_t* DrawVertices(const RecordedDraw& d) const { return VertexBytes().data() + d.vertexBytesOffset; }

private:
    // The texture's level-0 pixels with every waiting draw rasterised, made from its fill or its
    // source on the first call (null for no live texture).
    std::vector<uint32_t>* PixelsOf(uint32_t handle);
    // The block alone, made as PixelsOf makes it, its queue left waiting.
    std::vector<uint32_t>* Block(uint32_t handle);
    // Gives the texture's empty block the room of the last large block a destroyed texture left,
    // when that room fits `words`: a block of a megabyte or more is otherwise a fresh mapping of
    // the system heap's, faulted in page by page, each time a carved picture becomes a new sprite.
    void ReuseSpare(Texture& t, size_t words);
    std::vector<uint32_t> sparePixels_;
    // Rasterises a target's waiting draws.
    void Flush(uint32_t target);
    // Runs the queues that sample the texture, before it changes.
    void Settle(uint32_t texture);
    void DropQueue(uint32_t target);
    // A draw of a built-in set, or of a layout for one, into a target that keeps its pixels: queued.
    void Rasterise(int topology, int shaderSet, const InputElementDesc* elements, int elementCount, uint32_t buffer,
                   uint32_t byteOffset, uint32_t stride, uint32_t vertexCount);
    std::vector<uint32_t> waitingTargets_;
    // The rasteriser's clock: started by the outermost flush, with the time of the page decodes
    // inside it taken off.
    int flushDepth_ = 0;
    int64_t decodeNanoseconds_ = 0;
    std::vector<RasterVertex> scratch_;
    // A draw's bytes are copied out of its buffer only when they are asked for, or before that part
    // of the buffer is written again: a frame records hundreds of kilobytes of vertices, and most
    // runs clear the records without reading them.
    struct PendingCopy {
        uint32_t buffer;
        uint32_t from;
        uint32_t length;
    };
    void TakePending() const;
    // Takes the pending copies first when [offset, offset + bytes) of the buffer holds any of them.
    void BeforeWrite(uint32_t buffer, uint64_t offset, uint64_t bytes);

    bool recording = false;
    // The matrices and the pixel material as last set, kept whether recording or not.
    float matrices_[48] = {};
    uint8_t pixelMaterial_[32] = {};
    std::vector<std::vector<uint8_t>> buffers_;
    uint32_t mapped_ = 0;
    mutable std::vector<uint8_t> vertexBytes_;
    mutable std::vector<PendingCopy> pending_;
    size_t recordedBytes_ = 0;
    // The span of each buffer (by handle - 1) that pending copies read; empty when low >= high.
    struct Span {
        uint64_t low, high;
    };
    mutable std::vector<Span> pendingSpans_;
};

// The active device when it is the recording one, else null.
RecordingDevice* RecordingDevice_Get();

// A draw's vertices as the rasteriser takes them from the vertex bytes: position (location 0),
// colour as 0xAABBGGRR (location 1; white when the layout has none), texture coordinates
// (location 2). The general form converts each attribute through four numbers; the other reads
// the layouts of the built-in sets directly, to the same bits, and falls back on the first.
void Raster_ReadVerticesGeneral(const InputElementDesc* elements, int elementCount, const uint8_t* bytes,
                                uint32_t stride, uint32_t vertexCount, RasterVertex* out);
void Raster_ReadVertices(const InputElementDesc* elements, int elementCount, const uint8_t* bytes, uint32_t stride,
                         uint32_t vertexCount, RasterVertex* out);
