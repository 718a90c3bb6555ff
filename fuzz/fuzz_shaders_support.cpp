// What the shader reader needs of the rest of the runtime, in the smallest form: the loaded game
// data, identity matrices, no batch, and a device that accepts every program unless its text asks
// to fail, so the blob tables are built and written through as on a real device.
#include <cstring>
#include <string>

#include "core/game_data.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/gpu_state.h"
#include "graphics/lights.h"

const uint8_t* g_GameData = nullptr;
uint32_t g_GameDataSize = 0;

void RuntimeError_SetShaderContext(const char*, int) {}
void GR_Batch_Flush() {}
void GR_GetMatrix(int, float* out) {
    memset(out, 0, 16 * sizeof(float));
    for (int i = 0; i < 4; ++i) out[i * 5] = 1;
}
bool Light_GetLighting() { return false; }
bool VertexFormat_InputElements(int, const int*, const uint32_t*, int, InputElementDesc*, int* count) {
    *count = 0;
    return false;
}
void Lights_ShaderArrays(float* direction32, float* posRange32, float* colour32, float* ambient4) {
    memset(direction32, 0, 128);
    memset(posRange32, 0, 128);
    memset(colour32, 0, 128);
    for (int i = 0; i < 4; ++i) ambient4[i] = 1;
}

namespace {
class StubDevice final : public GraphicsDevice {
public:
    void SetupBackBuffer(int, int) override {}
    bool Present(int) override { return true; }
    int MaxTextureSide() const override { return 16384; }
    uint32_t SupportedSampleMask() const override { return 0; }
    uint32_t CreateTexture(const DeviceTextureDesc&) override { return 1; }
    void UploadTexture(uint32_t, int, int, int, int, int, const void*) override {}
    void DestroyTexture(uint32_t) override {}
    bool ReadTexture(uint32_t, int, int, int, int, uint32_t*) override { return false; }
    void SetRenderTargets(const uint32_t*, uint32_t) override {}
    void SetViewport(int, int, int, int) override {}
    void ClearTargets(bool, const float*, bool) override {}
    void SetBlend(const BlendDesc&) override {}
    void SetDepthStencil(const DepthStencilDesc&) override {}
    void SetRasterizer(const RasterizerDesc&) override {}
    void SetSampler(int, const SamplerDesc&) override {}
    void SetConstants(int, const void*, uint32_t) override {}
    void BindTexture(int, uint32_t) override {}
    uint32_t CreateVertexBuffer(uint32_t, bool) override { return 1; }
    void* MapVertexBuffer(uint32_t, uint32_t, uint32_t, bool) override { return nullptr; }
    void UnmapVertexBuffer(uint32_t) override {}
    void UpdateVertexBuffer(uint32_t, const void*, uint32_t) override {}
    void DestroyVertexBuffer(uint32_t) override {}
    void Draw(int, int, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    uint32_t CreateProgram(const ProgramDesc& desc, int* failedStage, char* log, uint32_t logSize) override {
        bool vertexFails = desc.vertex && strstr(desc.vertex, "#error");
        bool pixelFails = desc.pixel && strstr(desc.pixel, "#error");
        if (vertexFails || pixelFails) {
            *failedStage = vertexFails ? 0 : 1;
            if (logSize) log[0] = 0;
            return 0;
        }
        // Every name handed over must be a whole text.
        size_t total = 0;
        for (int i = 0; i < desc.blockCount; ++i) total += strlen(desc.blocks[i].name);
        for (int i = 0; i < desc.samplerCount; ++i) total += strlen(desc.samplers[i].name);
        for (int i = 0; i < desc.attributeCount; ++i) total += strlen(desc.attributes[i].name);
        return (uint32_t)(total % 7) + 1;
    }
    void DestroyProgram(uint32_t) override {}
    uint32_t CreateConstantBuffer(uint32_t bytes) override { return bytes + 1; }
    void UpdateConstantBuffer(uint32_t buffer, const void* data, uint32_t bytes) override {
        // Reads the whole shadow, as a device upload would.
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < bytes && i + 1 < buffer; ++i) sum = sum + ((const uint8_t*)data)[i];
    }
    void BindConstantBuffer(uint32_t, uint32_t) override {}
    void DestroyConstantBuffer(uint32_t) override {}
    uint32_t CreateInputLayout(const InputElementDesc*, int count) override { return count > 0 ? 1 : 0; }
    void DestroyInputLayout(uint32_t) override {}
    void DrawProgram(int, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void DrawSetWithLayout(int, int, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
};
StubDevice g_device;
}  // namespace

GraphicsDevice* GR_Device() { return &g_device; }
