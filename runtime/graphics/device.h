// The device interface under the graphics core. Two implementations: the OpenGL one
// (gl/) and the recording one (null/) that headless runs and GPU-free tests use.
// Everything above this line speaks the Direct3D 11 numbering (blend factors,
// comparisons, stencil operations, texture kinds); the state layer normalises the
// numbers and each backend maps them onto its own API.
#pragma once
#include <cstdint>
#include <vector>

// Blend factors as D3D11_BLEND numbers, already normalised (invalid ones are 1, zero).
struct BlendDesc {
    bool enable;
    int32_t src, dest, srcAlpha, destAlpha;
    uint32_t writeMask;   // bit 0 red .. bit 3 alpha
};

// Comparisons 1 never .. 8 always; stencil operations 1 keep .. 8 decrement.
struct DepthStencilDesc {
    bool depthEnable, depthWrite;
    int32_t depthFunc;
    bool stencilEnable;
    uint8_t readMask, writeMask;
    int32_t failOp, depthFailOp, passOp, func;
    uint32_t ref;
};

enum CullMode : int32_t { CULL_NONE = 0, CULL_FRONT = 1, CULL_BACK = 2 };

// Front faces are clockwise as seen in the target image, scissor always on.
struct RasterizerDesc {
    bool wireframe;
    int32_t cull;
};

struct SamplerDesc {
    bool anisotropic;
    bool minLinear, magLinear, mipLinear;
    bool clampU, clampV;
    float minLod, maxLod, lodBias;
    int32_t maxAnisotropy;
};

// Constant-buffer slots of the built-in shaders.
enum ConstantSlot : int32_t {
    CONSTANTS_VS_MATRICES = 0,   // world, world-view, world-view-projection (192 bytes)
    CONSTANTS_VS_MATERIAL = 1,   // lighting, fog (16 bytes)
    CONSTANTS_VS_LIGHTS = 2,     // ambient and 16 lights (528 bytes)
    CONSTANTS_PS_MATERIAL = 3,   // fog colour, alpha test (32 bytes)
    CONSTANTS_SLOT_COUNT = 4,
};

// Texture kinds (the pixel format numbers textures carry).
enum TextureKind : int32_t {
    TEXTURE_KIND_RGBA8 = 6,
    TEXTURE_KIND_R16F = 9,
    TEXTURE_KIND_R32F = 10,
    TEXTURE_KIND_RGB565 = 11,
};

struct DeviceTextureDesc {
    int32_t width, height;
    int32_t levels;
    int32_t kind;
    bool renderTarget;
    bool depth;   // a depth-stencil buffer of the same size goes with the render target
    int32_t samples = 1;   // above 1: a multisampled render target, read through ResolveTexture
    // A render target the frame is drawn through (the screen, the application surface): drawn
    // all over every frame and read back only for a screenshot.
    bool frameTarget = false;
};

// Fills width x height RGBA8 words (rows top first) with level 0 of the texture `owner` names, as
// it was last made or changed; false when it cannot.
using TexturePixelSource = bool (*)(const void* owner, uint32_t* out, int width, int height);

// A program of the game's own: GLSL 330 vertex and pixel text with the names its tables give.
// Uniform blocks go to the bindings named here; samplers to texture units; vertex inputs to
// attribute locations. The vertex text gets the built-in programs' target flip and depth remap.
struct ProgramBinding {
    const char* name;
    uint32_t index;   // binding point, texture unit or attribute location
};
struct ProgramDesc {
    const char* vertex;
    const char* pixel;
    const ProgramBinding* blocks;
    int blockCount;
    const ProgramBinding* samplers;
    int samplerCount;
    const ProgramBinding* attributes;
    int attributeCount;
};

// Uniform-block binding points of programs of the game's own: vertex blocks from 8, pixel from 16.
constexpr uint32_t PROGRAM_BINDING_VERTEX = 8, PROGRAM_BINDING_PIXEL = 16, PROGRAM_BINDING_SLOTS = 8;

// One vertex attribute of an input layout: where it lies in the vertex and how it is read.
enum InputElementType : int32_t { INPUT_FLOAT = 0, INPUT_UBYTE_NORM = 1, INPUT_UBYTE = 2, INPUT_SHORT = 3 };
struct InputElementDesc {
    uint32_t location;
    int32_t components;   // 1..4
    int32_t type;         // InputElementType
    uint32_t offset;
};

// Built-in shader sets: 1 and 2 for format 36 (unlit, lit), 3 for format 16, 4 for format 24.
enum BuiltinShaderSet : int32_t { SHADER_SET_3D = 1, SHADER_SET_3D_LIT = 2, SHADER_SET_COLOUR = 3, SHADER_SET_TEXTURED = 4 };

// Columns first..last of a row that may have changed; none when first > last.
struct ChangedSpan {
    int first = 1 << 30, last = -1;
    bool Any() const { return first <= last; }
    void Add(int from, int to) {
        first = from < first ? from : first;
        last = to > last ? to : last;
    }
};

class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    virtual bool IsRecording() const { return false; }
    // False for a device that shows nothing (no window, no display to ask about).
    virtual bool HasDisplay() const { return true; }
    // False for a device that drops what is uploaded to its textures (the headless device while
    // it records nothing): pages are then made at their size without decoding their pictures.
    virtual bool KeepsTextureContents() const { return true; }
    // For a device that keeps no texture contents: where a texture's picture can be had should it
    // be needed after all (a sprite drawn into a surface). The owner outlives the texture; an
    // unchanging source (a page's file) gives the same picture whenever it is asked.
    virtual void SetPixelSource(uint32_t texture, TexturePixelSource source, const void* owner, bool unchanging) {
        (void)texture;
        (void)source;
        (void)owner;
        (void)unchanging;
    }

    // Back buffer of the window and presentation.
    virtual void SetupBackBuffer(int width, int height) = 0;
    // False when the window system refused the sync interval (the frame is still shown).
    virtual bool Present(int syncInterval) = 0;
    // True once the driver reset the device: everything made on it is gone and it draws nothing
    // more; the display makes a new device.
    virtual bool Lost() { return false; }
    virtual int MaxTextureSide() const = 0;
    // Bits 2, 4, 8, 16 for the sample counts render targets can have.
    virtual uint32_t SupportedSampleMask() const = 0;

    // Textures: handles are non-zero; 0 is a failed creation. Rows are top first.
    virtual uint32_t CreateTexture(const DeviceTextureDesc& desc) = 0;
    virtual void UploadTexture(uint32_t texture, int level, int x, int y, int w, int h, const void* pixels) = 0;
    virtual void DestroyTexture(uint32_t texture) = 0;
    // w x h RGBA8 words of level 0, rows top first; false when nothing could be read.
    virtual bool ReadTexture(uint32_t texture, int x, int y, int w, int h, uint32_t* out) = 0;
    // For a reader that keeps a copy of a texture's picture: the columns of each row of level 0
    // that may differ from what they were when `mark` was given (all of every row for a mark of 0
    // or one this texture did not give last), and in *next the mark to pass next time. False when
    // the device cannot tell: the reader then reads the whole picture.
    virtual bool ChangedRows(uint32_t texture, uint64_t mark, std::vector<ChangedSpan>* rows, uint64_t* next) {
        (void)texture, (void)mark, (void)rows, (void)next;
        return false;
    }
    // A device that keeps textures' pictures in memory: level 0 as it stands, every draw so far
    // taken in, rows top first, of *width words, *height of them, to be read before anything else
    // is asked of the device; null when it holds none (a reader then reads with ReadTexture).
    virtual const uint32_t* HeldPixels(uint32_t texture, int* width, int* height) {
        (void)texture, (void)width, (void)height;
        return nullptr;
    }

    // All zero binds the back buffer. The depth owner's depth buffer is used when non-zero.
    virtual void SetRenderTargets(const uint32_t* colour4, uint32_t depthOwner) = 0;
    virtual void SetViewport(int x, int y, int w, int h) = 0;
    // Clears whole bound targets, whatever the viewport, scissor and write masks.
    virtual void ClearTargets(bool colour, const float* rgba, bool depthStencil) = 0;

    virtual void SetBlend(const BlendDesc& desc) = 0;
    virtual void SetDepthStencil(const DepthStencilDesc& desc) = 0;
    virtual void SetRasterizer(const RasterizerDesc& desc) = 0;
    virtual void SetSampler(int stage, const SamplerDesc& desc) = 0;
    virtual void SetConstants(int slot, const void* data, uint32_t bytes) = 0;
    // 0 unbinds.
    virtual void BindTexture(int stage, uint32_t texture) = 0;

    virtual uint32_t CreateVertexBuffer(uint32_t bytes, bool dynamic) = 0;
    // Discard: the whole buffer's old contents may go; otherwise the caller promises
    // not to touch bytes a pending draw reads.
    virtual void* MapVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t bytes, bool discard) = 0;
    virtual void UnmapVertexBuffer(uint32_t buffer) = 0;
    // Memory behind [offset, offset + bytes) of the buffer that the caller may fill in place of a
    // map: what it holds when a later draw reads that range is what the draw reads. It stays valid
    // until the buffer is mapped, updated or destroyed. Null when the device has none.
    virtual void* WritableVertexMemory(uint32_t buffer, uint32_t offset, uint32_t bytes) {
        (void)buffer, (void)offset, (void)bytes;
        return nullptr;
    }
    virtual void UpdateVertexBuffer(uint32_t buffer, const void* data, uint32_t bytes) = 0;
    virtual void DestroyVertexBuffer(uint32_t buffer) = 0;

    // Topology 1 points .. 5 triangle strip (fans arrive as lists).
    virtual void Draw(int topology, int shaderSet, uint32_t buffer, uint32_t byteOffset, uint32_t stride,
                      uint32_t vertexCount) = 0;

    // Programs of the game's own. 0 on failure: *failedStage is 0 (vertex), 1 (pixel) or 2 (link)
    // and the log holds the compiler's words (NUL-ended, cut to logSize).
    virtual uint32_t CreateProgram(const ProgramDesc& desc, int* failedStage, char* log, uint32_t logSize) = 0;
    virtual void DestroyProgram(uint32_t program) = 0;
    virtual uint32_t CreateConstantBuffer(uint32_t bytes) = 0;
    virtual void UpdateConstantBuffer(uint32_t buffer, const void* data, uint32_t bytes) = 0;
    virtual void BindConstantBuffer(uint32_t binding, uint32_t buffer) = 0;
    virtual void DestroyConstantBuffer(uint32_t buffer) = 0;
    // 0 when the elements cannot make a layout.
    virtual uint32_t CreateInputLayout(const InputElementDesc* elements, int count) = 0;
    virtual void DestroyInputLayout(uint32_t layout) = 0;
    virtual void DrawProgram(int topology, uint32_t program, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                             uint32_t stride, uint32_t vertexCount) = 0;
    // A built-in program drawing a vertex format of the game's own through an input layout whose
    // locations are the built-in attributes (0 position, 1 colour, 2 texture coordinates, 3 normal).
    virtual void DrawSetWithLayout(int topology, int shaderSet, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                                   uint32_t stride, uint32_t vertexCount) = 0;
    // Copies a multisampled render target into its single-sample twin (made on the first resolve);
    // the returned handle is what is read and sampled. Textures of one sample are their own twin.
    virtual uint32_t ResolveTexture(uint32_t texture) { return texture; }
};

// The device in use; null before the display starts and after shut-down.
GraphicsDevice* GR_Device();
void GR_SetDevice(GraphicsDevice* device);
