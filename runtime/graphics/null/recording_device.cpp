#include "graphics/null/recording_device.h"

#include <algorithm>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

RecordingDevice::RecordingDevice() = default;
RecordingDevice::~RecordingDevice() = default;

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

bool RecordingDevice::Present(int syncInterval) {
    lastSyncInterval = syncInterval;
    if (recording) ++presents;
    if (syncInterval > 0 && refuseSyncIntervals) return false;
    if (syncInterval > 0 && presentWait > 0) std::this_thread::sleep_for(std::chrono::microseconds(presentWait));
    return true;
}

uint32_t RecordingDevice::CreateTexture(const DeviceTextureDesc& desc) {
    if (desc.width <= 0 || desc.height <= 0 || desc.width > 16384 || desc.height > 16384) return 0;
    if (desc.kind != TEXTURE_KIND_RGBA8 && desc.kind != TEXTURE_KIND_R16F && desc.kind != TEXTURE_KIND_R32F &&
        desc.kind != TEXTURE_KIND_RGB565)
        return 0;
    Texture t;
    t.live = true;
    t.desc = desc;
    // Only render targets start with storage: their pixels come from clears.
    if (recording && desc.renderTarget) t.pixels.assign((size_t)desc.width * desc.height, 0);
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

void RecordingDevice::UploadTexture(uint32_t texture, int level, int x, int y, int w, int h, const void* pixels) {
    if (texture == 0 || texture > textures.size()) return;
    Texture& t = textures[texture - 1];
    if (!t.live) return;
    ++textureUploads;
    if (!recording || level != 0 || t.desc.kind != TEXTURE_KIND_RGBA8 || !pixels) return;
    if (t.filled || t.pixels.empty()) t.pixels.assign((size_t)t.desc.width * t.desc.height, t.filled ? t.fillWord : 0);
    t.filled = false;
    const uint32_t* src = (const uint32_t*)pixels;
    for (int row = 0; row < h; ++row) {
        if (y + row < 0 || y + row >= t.desc.height) continue;
        for (int col = 0; col < w; ++col) {
            if (x + col < 0 || x + col >= t.desc.width) continue;
            t.pixels[(size_t)(y + row) * t.desc.width + x + col] = src[(size_t)row * w + col];
        }
    }
}

void RecordingDevice::DestroyTexture(uint32_t texture) {
    if (texture == 0 || texture > textures.size()) return;
    textures[texture - 1] = Texture{};
    for (uint32_t& b : boundTextures)
        if (b == texture) b = 0;
}

bool RecordingDevice::ReadTexture(uint32_t texture, int x, int y, int w, int h, uint32_t* out) {
    const Texture* t = FindTexture(texture);
    if (!t) return false;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            int tx = x + col, ty = y + row;
            bool inside = tx >= 0 && ty >= 0 && tx < t->desc.width && ty < t->desc.height && (t->filled || !t->pixels.empty());
            out[(size_t)row * w + col] = !inside ? 0 : t->filled ? t->fillWord : t->pixels[(size_t)ty * t->desc.width + tx];
        }
    return true;
}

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

void RecordingDevice::ClearTargets(bool colour, const float* rgba, bool depthStencil) {
    if (!recording) return;
    RecordedClear c{};
    c.colour = colour;
    if (rgba) memcpy(c.rgba, rgba, sizeof c.rgba);
    c.depthStencil = depthStencil;
    c.renderTarget = renderTargets[0];
    clears.push_back(c);
    if (!colour) return;
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        float v = rgba[i] < 0 ? 0 : rgba[i] > 1 ? 1 : rgba[i];
        word |= (uint32_t)std::lround(v * 255.0f) << (8 * i);
    }
    for (uint32_t handle : renderTargets) {
        if (handle == 0 || handle > textures.size()) continue;
        Texture& t = textures[handle - 1];
        if (!t.live) continue;
        t.pixels.clear();
        t.filled = true;
        t.fillWord = word;
    }
}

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

void RecordingDevice::SetConstants(int slot, const void* data, uint32_t bytes) {
    if (slot < 0 || slot >= CONSTANTS_SLOT_COUNT) return;
    if (recording) {
        ++constantSets;
        constants[slot].assign((const uint8_t*)data, (const uint8_t*)data + bytes);
    }
}

void RecordingDevice::BindTexture(int stage, uint32_t texture) {
    if (stage >= 0 && stage < 8) boundTextures[stage] = texture;
}

uint32_t RecordingDevice::CreateVertexBuffer(uint32_t bytes, bool) {
    buffers_.emplace_back(bytes);
    bufferSizes.push_back(bytes);
    ++buffersCreated;
    return (uint32_t)buffers_.size();
}

void RecordingDevice::TakePending() const {
    for (const PendingCopy& p : pending_) {
        const uint8_t* src = buffers_[p.buffer - 1].data() + p.from;
        vertexBytes_.insert(vertexBytes_.end(), src, src + p.length);
    }
    pending_.clear();
    pendingSpans_.clear();
}

void RecordingDevice::BeforeWrite(uint32_t buffer, uint64_t offset, uint64_t bytes) {
    if (pending_.empty() || buffer == 0 || buffer > pendingSpans_.size()) return;
    const Span& span = pendingSpans_[buffer - 1];
    if (span.low < span.high && offset < span.high && span.low < offset + bytes) TakePending();
}

void* RecordingDevice::MapVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t bytes, bool) {
    if (buffer == 0 || buffer > buffers_.size()) return nullptr;
    std::vector<uint8_t>& b = buffers_[buffer - 1];
    if ((uint64_t)offset + bytes > b.size()) return nullptr;
    BeforeWrite(buffer, offset, bytes);
    mapped_ = buffer;
    return b.data() + offset;
}

void RecordingDevice::UnmapVertexBuffer(uint32_t) { mapped_ = 0; }

void RecordingDevice::UpdateVertexBuffer(uint32_t buffer, const void* data, uint32_t bytes) {
    if (buffer == 0 || buffer > buffers_.size()) return;
    BeforeWrite(buffer, 0, bytes);
    std::vector<uint8_t>& b = buffers_[buffer - 1];
    memcpy(b.data(), data, bytes < b.size() ? bytes : b.size());
}

void RecordingDevice::DestroyVertexBuffer(uint32_t buffer) {
    if (buffer == 0 || buffer > buffers_.size()) return;
    BeforeWrite(buffer, 0, UINT64_MAX / 2);
    std::vector<uint8_t>().swap(buffers_[buffer - 1]);
    bufferSizes[buffer - 1] = 0;
}

void RecordingDevice::Draw(int topology, int shaderSet, uint32_t buffer, uint32_t byteOffset, uint32_t stride,
                           uint32_t vertexCount) {
    DrawProgram(topology, 0, 0, buffer, byteOffset, stride, vertexCount);
    if (recording && !draws.empty()) draws.back().shaderSet = shaderSet;
}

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

void RecordingDevice::DestroyConstantBuffer(uint32_t buffer) {
    if (buffer && buffer <= constantBuffers.size()) constantBuffers[buffer - 1].clear();
}

uint32_t RecordingDevice::CreateInputLayout(const InputElementDesc* elements, int count) {
    if (!elements || count <= 0) return 0;
    layouts.emplace_back(elements, elements + count);
    return (uint32_t)layouts.size();
}

void RecordingDevice::DestroyInputLayout(uint32_t layout) {
    if (layout && layout <= layouts.size()) layouts[layout - 1].clear();
}

void RecordingDevice::DrawSetWithLayout(int topology, int shaderSet, uint32_t layout, uint32_t buffer,
                                        uint32_t byteOffset, uint32_t stride, uint32_t vertexCount) {
    DrawProgram(topology, 0, layout, buffer, byteOffset, stride, vertexCount);
    if (recording && !draws.empty()) draws.back().shaderSet = shaderSet;
}

uint32_t RecordingDevice::ResolveTexture(uint32_t texture) {
    ++resolves;
    return texture;
}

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
    d.vertexBytesOffset = recordedBytes_;
    uint64_t length = (uint64_t)vertexCount * stride;
    if (buffer != 0 && buffer <= buffers_.size() && byteOffset + length <= buffers_[buffer - 1].size()) {
        if (length > 0) {
            pending_.push_back({buffer, byteOffset, (uint32_t)length});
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

RecordingDevice* RecordingDevice_Get() {
    return dynamic_cast<RecordingDevice*>(GR_Device());
}
