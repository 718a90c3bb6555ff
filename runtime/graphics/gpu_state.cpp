/*
 * Holds numbered render and sampler states in a cache and turns changes to them into device calls
 * in two steps. The GPUState setters record a value and mark it pending; GPUState_Apply passes
 * pending values to the StateManager setters, which store them in one block and flag the affected
 * groups. StateManager_Apply then rebuilds the flagged groups from that block and sends them to
 * the device. A cached change therefore reaches the device only after both apply steps, in that
 * order. The two halves keep their data in g_State and g_Manager, and the block can also be reset,
 * saved or restored without the cache being told.
 */
#include "graphics/gpu_state.h"

#include <cfloat>
#include <cstring>

#include "core/console.h"
#include "core/game_data.h"
#include "data/buffer.h"
#include "graphics/batch.h"
#include "graphics/device.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/graphics.h"
#include "graphics/matrix.h"

namespace {
// Sampler states of all stages lie in one flat array of 8 * 10 = 80 words, indexed stage * 10 +
// id. Stage 5, id 7 is index 57, and 57 / 10 and 57 % 10 give the pair back.
constexpr int SAMPLER_TOTAL = GPU_SAMPLER_STAGES * GPU_SAMPLER_STATE_COUNT;

// Copies the bytes because reading a float through an integer pointer breaks the aliasing rules.
// 1.0f becomes 0x3f800000.
uint32_t FloatBits(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}
float BitsFloat(uint32_t u) {
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// Indexed by render state id, so the order and number of entries must follow GPURenderState. Float
// states are stored as their bits, since the cache holds plain 32-bit words.
const uint32_t kRenderDefaults[GPU_RENDER_STATE_COUNT] = {
    0,                    // 0: unused (left as it is by a reset)
    0, 3, 2, 1, 0, 5, 6,  // 1..7
    0, 4, 0, 5, 1, 0, 0,  // 8..14
    0, 1,                 // 15, 16
    0x00000000u,          // 17 fog start 0.0
    0x3f800000u,          // 18 fog end 1.0
    0, 0, 0, 0,           // 19..22
    3,                    // 23
    15, 0, 1, 1, 1, 8, 0, // 24..30
    0xffffffffu, 0xffffffffu,
    0, 5, 6,              // 33..35
};

// One stage's worth of defaults, in GPUSamplerState order; GPUState_Reset repeats it for each
// stage.
const uint32_t kSamplerDefaults[GPU_SAMPLER_STATE_COUNT] = {
    1, 1, 1, 1, 1,
    0x00000000u,   // min mip 0.0
    0x41800000u,   // max mip 16.0
    0x00000000u,   // bias 0.0
    16, 2,
};

// A full copy of the current values, 36 + 80 words. Applied values and pending marks are not
// saved, because a pop works them out again through the setters.
struct StackEntry {
    uint32_t render[GPU_RENDER_STATE_COUNT];
    uint32_t sampler[SAMPLER_TOTAL];
};

// render and sampler hold what callers last set, and the Applied arrays hold what the state
// manager was last given, or the defaults after a reset. Each dirty count must equal the number of
// true entries in its array, and GPUState_DirtyCount must equal their sum.
struct GPUStateCache {
    uint32_t render[GPU_RENDER_STATE_COUNT] = {};
    uint32_t renderApplied[GPU_RENDER_STATE_COUNT] = {};
    uint32_t sampler[SAMPLER_TOTAL] = {};
    uint32_t samplerApplied[SAMPLER_TOTAL] = {};
    bool renderDirty[GPU_RENDER_STATE_COUNT] = {};
    bool samplerDirty[SAMPLER_TOTAL] = {};
    int renderDirtyCount = 0;
    int samplerDirtyCount = 0;
    StackEntry stack[GPU_STATE_STACK_DEPTH];
    int stackCount = 0;
};
GPUStateCache g_State;

// Leaving early when the mark does not change keeps the counts exact: marking the same id twice
// adds one, not two. Change renderDirty elsewhere only with a matching correction to both counts,
// as GPUState_Apply does.
void MarkRender(int id, bool dirty) {
    if (g_State.renderDirty[id] == dirty) return;
    g_State.renderDirty[id] = dirty;
    g_State.renderDirtyCount += dirty ? 1 : -1;
    GPUState_DirtyCount += dirty ? 1 : -1;
}
void MarkSampler(int index, bool dirty) {
    if (g_State.samplerDirty[index] == dirty) return;
    g_State.samplerDirty[index] = dirty;
    g_State.samplerDirtyCount += dirty ? 1 : -1;
    GPUState_DirtyCount += dirty ? 1 : -1;
}

// The device-level block, in device terms but still in the Direct3D numbering.
struct StateBlock {
    int32_t srcBlend, destBlend, srcBlendAlpha, destBlendAlpha;
    int32_t colourWriteMask;
    bool blendEnable, depthEnable;
    int32_t depthFunc;
    bool depthWrite, lightingEnable;
    int32_t cullMode, fillMode;
    int32_t magFilter[GPU_SAMPLER_STAGES], minFilter[GPU_SAMPLER_STAGES], mipFilter[GPU_SAMPLER_STAGES];
    int32_t clampU[GPU_SAMPLER_STAGES], clampV[GPU_SAMPLER_STAGES];
    float minLevel[GPU_SAMPLER_STAGES], maxLevel[GPU_SAMPLER_STAGES], levelBias[GPU_SAMPLER_STAGES];
    int32_t maxAnisotropy[GPU_SAMPLER_STAGES];
    bool alphaTestEnable;
    int32_t alphaRef;
    bool fogEnable;
    int32_t fogColour;
    float fogStart, fogEnd;
    bool stencilEnable;
    int32_t stencilRef, stencilReadMask, stencilWriteMask, stencilFunc, stencilFail, stencilDepthFail, stencilPass;
};

// flags collects StateGroup bits that StateManager_Apply still has to send. The block is the
// source for every group except the matrices, which are fetched at apply time, and the lights,
// which have their own byte buffer.
struct StateManager {
    StateBlock block = {};
    StateBlock saved = {};
    uint32_t flags = 0;
    // Copies kept beside the block for the built-in shader selection.
    bool depthEnable = false, lightingEnable = false, fogEnable = false;
    int32_t cullMode = 0;
    uint8_t lights[LIGHT_BUFFER_BYTES] = {};
};
StateManager g_Manager;

// Needed after the block is replaced or written directly, because the copies are otherwise updated
// only in StateManager_SetState.
void RefreshCopies() {
    g_Manager.depthEnable = g_Manager.block.depthEnable;
    g_Manager.cullMode = g_Manager.block.cullMode;
    g_Manager.lightingEnable = g_Manager.block.lightingEnable;
    g_Manager.fogEnable = g_Manager.block.fogEnable;
}

// Lets through the Direct3D blend factors 1 to 11, 14 and 15. Any other number, such as 0 or 12,
// becomes 1, the factor zero.
int32_t ColourFactor(int32_t f) {
    if ((f >= 1 && f <= 11) || f == 14 || f == 15) return f;
    return 1;
}

// Direct3D refuses colour factors for alpha; they stand for their alpha twins.
int32_t AlphaFactor(int32_t f) {
    // For example, source colour (3) becomes source alpha (5), and inverse destination colour (10)
    // becomes inverse destination alpha (8). Other values go on to the range check unchanged.
    switch (f) {
        case 3: f = 5; break;
        case 4: f = 6; break;
        case 9: f = 7; break;
        case 10: f = 8; break;
        default: break;
    }
    return ColourFactor(f);
}

// Out-of-range comparisons fall back to 8, which always passes, and out-of-range stencil
// operations to 1, which keeps the stored value. A block still filled with zeros thus gives valid
// descriptions.
int32_t Comparison(int32_t f) { return (f >= 1 && f <= 8) ? f : 8; }
int32_t StencilOp(int32_t op) { return (op >= 1 && op <= 8) ? op : 1; }

void InitLightBuffer() {
    memset(g_Manager.lights, 0, sizeof g_Manager.lights);
    // Every light slot starts as the neutral entry (0, 1, 0, 1, 0, 0, 0, 0).
    for (int i = 0; i < 16; ++i) {
        float neutral[8] = {0, 1, 0, 1, 0, 0, 0, 0};
        // The first 16 bytes stay zero and the slots follow, 32 bytes each. The last one starts at
        // 16 + 15 * 32 = 496 and ends at 528, exactly LIGHT_BUFFER_BYTES.
        memcpy(g_Manager.lights + 16 + i * 32, neutral, sizeof neutral);
    }
}
// The constructor fills the light buffer during static initialisation. g_LightInit must stay below
// g_Manager, so that the manager's own initialisers have run before the slots are written.
struct LightInit {
    LightInit() { InitLightBuffer(); }
} g_LightInit;
}  // namespace

int GPUState_DirtyCount = 0;

// Returns the value last set, even if it is still pending. An id out of range gives 0, which is
// also a legal value, so callers can't detect the error from the result.
uint32_t GPUState_GetRenderState(int id) {
    if (id < 0 || id >= GPU_RENDER_STATE_COUNT) return 0;
    return g_State.render[id];
}

uint32_t GPUState_GetSamplerState(int stage, int id) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || id < 0 || id >= GPU_SAMPLER_STATE_COUNT) return 0;
    return g_State.sampler[stage * GPU_SAMPLER_STATE_COUNT + id];
}

// Reads the applied array, so it differs from GPUState_GetSamplerState while a change to that
// state is pending.
uint32_t GPUState_GetAppliedSamplerState(int stage, int id) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || id < 0 || id >= GPU_SAMPLER_STATE_COUNT) return 0;
    return g_State.samplerApplied[stage * GPU_SAMPLER_STATE_COUNT + id];
}

void GPUState_SetRenderState(int id, uint32_t value) {
    if (id < 0 || id >= GPU_RENDER_STATE_COUNT) return;
    // Setting the current value again leaves the pending mark as it is, so a state marked by
    // GPUState_Reset stays marked.
    if (g_State.render[id] == value) return;
    // A change back to the applied value cancels the pending one: toggling inside a
    // batch costs no device work and no flush.
    MarkRender(id, value != g_State.renderApplied[id]);
    // With 0 applied, setting 1 makes the state pending, and setting 0 again before a flush
    // removes the mark and lowers both counts.
    g_State.render[id] = value;
}

void GPUState_SetSamplerState(int stage, int id, uint32_t value) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES || id < 0 || id >= GPU_SAMPLER_STATE_COUNT) return;
    int index = stage * GPU_SAMPLER_STATE_COUNT + id;
    if (g_State.sampler[index] == value) return;
    MarkSampler(index, value != g_State.samplerApplied[index]);
    g_State.sampler[index] = value;
}

// Values are compared as bits, not as floats, so 0.0 and -0.0 count as different states.
void GPUState_SetRenderStateFloat(int id, float value) { GPUState_SetRenderState(id, FloatBits(value)); }
float GPUState_GetRenderStateFloat(int id) { return BitsFloat(GPUState_GetRenderState(id)); }


void GPUState_Apply() {
    if (g_State.renderDirtyCount > 0) {
        for (int id = 0; id < GPU_RENDER_STATE_COUNT; ++id) {
            if (!g_State.renderDirty[id]) continue;
            // Ids are handed over in ascending order. StateManager_SetState relies on this where
            // one state also changes another's field, as RS_ZENABLE can with depth writing.
            StateManager_SetState(id, g_State.render[id]);
            g_State.renderApplied[id] = g_State.render[id];
            g_State.renderDirty[id] = false;
        }
        // The loop clears the marks directly instead of through MarkRender, so the counts are
        // corrected here in one go. Only the render share is taken off the total, which leaves
        // pending sampler states counted.
        GPUState_DirtyCount -= g_State.renderDirtyCount;
        g_State.renderDirtyCount = 0;
    }
    if (g_State.samplerDirtyCount > 0) {
        for (int i = 0; i < SAMPLER_TOTAL; ++i) {
            if (!g_State.samplerDirty[i]) continue;
            StateManager_SetSamplerState(i / GPU_SAMPLER_STATE_COUNT, i % GPU_SAMPLER_STATE_COUNT, g_State.sampler[i]);
            g_State.samplerApplied[i] = g_State.sampler[i];
            g_State.samplerDirty[i] = false;
        }
        GPUState_DirtyCount -= g_State.samplerDirtyCount;
        g_State.samplerDirtyCount = 0;
    }
}

// Sends every render state again whether or not it changed, for when the block may no longer match
// the cache. It applies at once, and that also delivers whatever was pending on stages 1 to 7.
void GPUState_DirtyAll() {
    for (int id = 0; id < GPU_RENDER_STATE_COUNT; ++id) MarkRender(id, true);
    // Only stage 0: the other stages keep whatever they had pending.
    for (int i = 0; i < GPU_SAMPLER_STATE_COUNT; ++i) MarkSampler(i, true);
    GPUState_Apply();
}

// Puts defaults in both the current and the applied arrays, then marks everything pending because
// the block has not received them yet. The values go down at the next GPUState_Apply, not here.
void GPUState_Reset() {
    GR_ResetLegacyState();
    for (int id = 1; id < GPU_RENDER_STATE_COUNT; ++id)
        g_State.render[id] = g_State.renderApplied[id] = kRenderDefaults[id];
    for (int i = 0; i < SAMPLER_TOTAL; ++i)
        g_State.sampler[i] = g_State.samplerApplied[i] = kSamplerDefaults[i % GPU_SAMPLER_STATE_COUNT];
    // Starts at 0 although the defaults start at 1. State 0 keeps its value and is marked too, but
    // StateManager_SetState has no case for it and ignores it.
    for (int id = 0; id < GPU_RENDER_STATE_COUNT; ++id) MarkRender(id, true);
    for (int i = 0; i < SAMPLER_TOTAL; ++i) MarkSampler(i, true);
    // Only the count is cleared; the stored entries keep their contents.
    g_State.stackCount = 0;
}

void GPUState_Push() {
    // At 32 entries the push is dropped and only a debug message tells of it. The count does not
    // grow, so the next pop restores the last entry that did fit.
    if (g_State.stackCount == GPU_STATE_STACK_DEPTH) {
        Console_Debug("GPU state stack has run out of space\n");
        return;
    }
    StackEntry& e = g_State.stack[g_State.stackCount++];
    memcpy(e.render, g_State.render, sizeof e.render);
    memcpy(e.sampler, g_State.sampler, sizeof e.sampler);
}

void GPUState_Pop() {
    if (g_State.stackCount == 0)
        Console_Debug("Attempting to drop below bottom of GPU state stack\n");
    else
        --g_State.stackCount;
    // An empty stack restores entry 0 again: what was pushed first, or zeros.
    const StackEntry& e = g_State.stack[g_State.stackCount];
    // Restoring through the setters marks only states that differ from the applied values. A push,
    // some changes and a pop with no flush between them leave no extra work pending.
    for (int id = 0; id < GPU_RENDER_STATE_COUNT; ++id) GPUState_SetRenderState(id, e.render[id]);
    for (int i = 0; i < SAMPLER_TOTAL; ++i)
        GPUState_SetSamplerState(i / GPU_SAMPLER_STATE_COUNT, i % GPU_SAMPLER_STATE_COUNT, e.sampler[i]);
}

int GPUState_StackCount() { return g_State.stackCount; }

int GPUState_WriteRenderStates(IBuffer* buffer) {
    constexpr int kCount = 35;
    uint8_t bytes[kCount * 4];
    for (int i = 0; i < kCount; ++i) {
        // Skips the unused state 0, so word 0 of the output is state 1. Current values are
        // written, including pending ones.
        uint32_t v = g_State.render[i + 1];
        // Shifting the bytes out makes the layout independent of the machine's byte order:
        // 0x3f800000 is written as 00 00 80 3f.
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = (uint8_t)(v >> (8 * b));
    }
    buffer->WriteBytes(bytes, 1, (int32_t)sizeof bytes);
    return kCount;
}

// Stores the value in the block and flags the groups built from it; no device call is made here.
// Toggles treat any nonzero word as true, and fog start and end are turned back from bits into
// floats.
void StateManager_SetState(int id, uint32_t value) {
    StateBlock& b = g_Manager.block;
    int32_t v = (int32_t)value;
    switch (id) {
        case RS_ZENABLE:
            b.depthEnable = value != 0;
            g_Manager.depthEnable = b.depthEnable;
            // Without g_Version2, depth writing follows the depth test. If RS_ZWRITEENABLE (4) is
            // pending in the same flush it arrives after RS_ZENABLE (1), so the explicit value
            // wins.
            if (!g_Version2) b.depthWrite = b.depthEnable;
            g_Manager.flags |= GROUP_DEPTH_STENCIL;
            break;
        case RS_FILLMODE: b.fillMode = v; g_Manager.flags |= GROUP_RASTERIZER; break;
        case RS_ZWRITEENABLE: b.depthWrite = value != 0; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_ALPHATESTENABLE: b.alphaTestEnable = value != 0; g_Manager.flags |= GROUP_PS_MATERIAL; break;
        case RS_SRCBLEND: b.srcBlend = v; g_Manager.flags |= GROUP_BLEND; break;
        case RS_DESTBLEND: b.destBlend = v; g_Manager.flags |= GROUP_BLEND; break;
        case RS_SRCBLENDALPHA: b.srcBlendAlpha = v; g_Manager.flags |= GROUP_BLEND; break;
        case RS_DESTBLENDALPHA: b.destBlendAlpha = v; g_Manager.flags |= GROUP_BLEND; break;
        case RS_CULLMODE:
            b.cullMode = v;
            g_Manager.cullMode = v;
            g_Manager.flags |= GROUP_RASTERIZER;
            break;
        case RS_ZFUNC: b.depthFunc = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_ALPHAREF: b.alphaRef = v; g_Manager.flags |= GROUP_PS_MATERIAL; break;
        case RS_ALPHABLENDENABLE: b.blendEnable = value != 0; g_Manager.flags |= GROUP_BLEND; break;
        case RS_FOGENABLE:
            b.fogEnable = value != 0;
            g_Manager.fogEnable = b.fogEnable;
            // Fog needs both material buffers: the vertex side holds the switch, start and scale,
            // and the pixel side holds the switch and colour.
            g_Manager.flags |= GROUP_PS_MATERIAL | GROUP_VS_MATERIAL;
            break;
        case RS_FOGCOLOR: b.fogColour = v; g_Manager.flags |= GROUP_PS_MATERIAL; break;
        case RS_FOGSTART: b.fogStart = BitsFloat(value); g_Manager.flags |= GROUP_VS_MATERIAL; break;
        case RS_FOGEND: b.fogEnd = BitsFloat(value); g_Manager.flags |= GROUP_VS_MATERIAL; break;
        case RS_LIGHTING:
            b.lightingEnable = value != 0;
            g_Manager.lightingEnable = b.lightingEnable;
            g_Manager.flags |= GROUP_VS_MATERIAL;
            break;
        case RS_COLORWRITEENABLE: b.colourWriteMask = v; g_Manager.flags |= GROUP_BLEND; break;
        case RS_STENCILENABLE: b.stencilEnable = value != 0; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILFAIL: b.stencilFail = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILZFAIL: b.stencilDepthFail = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILPASS: b.stencilPass = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILFUNC: b.stencilFunc = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILREF: b.stencilRef = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILMASK: b.stencilReadMask = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        case RS_STENCILWRITEMASK: b.stencilWriteMask = v; g_Manager.flags |= GROUP_DEPTH_STENCIL; break;
        // Ids without a case, such as RS_SHADEMODE, RS_ALPHAFUNC, RS_FOGMODE and
        // RS_SEPARATEALPHABLENDENABLE, live in the cache only. The separate alpha factors are thus
        // used whatever state 33 says.
        default: break;
    }
}

void StateManager_SetSamplerState(int stage, int id, uint32_t value) {
    if (stage < 0 || stage >= GPU_SAMPLER_STAGES) return;
    StateBlock& b = g_Manager.block;
    int32_t v = (int32_t)value;
    switch (id) {
        case SS_MAGFILTER: b.magFilter[stage] = v; break;
        case SS_MINFILTER: b.minFilter[stage] = v; break;
        case SS_ADDRESSU: b.clampU[stage] = v; break;
        case SS_ADDRESSV: b.clampV[stage] = v; break;
        case SS_MIPFILTER: b.mipFilter[stage] = v; break;
        case SS_MINMIP: b.minLevel[stage] = BitsFloat(value); break;
        case SS_MAXMIP: b.maxLevel[stage] = BitsFloat(value); break;
        case SS_MIPBIAS: b.levelBias[stage] = BitsFloat(value); break;
        case SS_MAXANISO: b.maxAnisotropy[stage] = v; break;
        // SS_MIPENABLE ends up here, so it is cached but changes neither the block nor the flags.
        default: return;
    }
    // A stage without a texture gets its sampler when a texture is bound there.
    if (GR_StageHasTexture(stage)) g_Manager.flags |= GROUP_SAMPLER_0 << stage;
}

// Writes the block directly, so the cache still holds its old values and does not become dirty.
// Fields not named here, such as the depth function, stencil and samplers, keep their contents.
// The values differ from kRenderDefaults, where lighting and the depth test are off.
void StateManager_ResetDefaults() {
    StateBlock& b = g_Manager.block;
    g_Manager.flags |= 0x3ffeu;   // every group but the matrices
    b.lightingEnable = true;
    b.blendEnable = false;
    b.depthEnable = true;
    b.fillMode = 3;
    b.srcBlend = b.srcBlendAlpha = 2;
    b.destBlend = b.destBlendAlpha = 1;
    b.cullMode = 0;
    RefreshCopies();
}

// There is a single save slot: a second save overwrites the first. Neither the group flags nor the
// light buffer is part of it.
void StateManager_SaveStates() { g_Manager.saved = g_Manager.block; }

void StateManager_RestoreStates() {
    g_Manager.block = g_Manager.saved;
    RefreshCopies();
    // The whole block may have changed, so bits 1 to 13 are flagged: blend, depth-stencil,
    // rasterizer, the eight samplers and both material buffers. The matrices (bit 0) and lights
    // (bit 14) are not in the block and stay as they were.
    g_Manager.flags |= 0x3ffeu;
}

// The block holds no matrices, so a matrix change has to be announced through this call;
// StateManager_ReleaseAll is the only other place that raises GROUP_VS_MATRICES.
void StateManager_FlagGroups(uint32_t groups) { g_Manager.flags |= groups; }
uint32_t StateManager_FlaggedGroups() { return g_Manager.flags; }
bool StateManager_LightingEnabled() { return g_Manager.lightingEnable; }

bool StateManager_OpaqueDrawIsPlainWrite() {
    const StateBlock& b = g_Manager.block;
    // Each of these can drop a pixel or alter its colour or the depth-stencil contents, so one
    // that is on is enough to answer no.
    if (b.depthEnable || b.stencilEnable || b.alphaTestEnable || b.fogEnable) return false;
    if (b.fillMode == 1 || b.fillMode == 2 || ((uint32_t)b.colourWriteMask & 15u) != 15u) return false;
    if (!b.blendEnable) return true;
    // With source alpha 1: a source factor of one and a destination factor of zero.
    auto one = [](int32_t f) { return f == 2 || f == 5; };
    auto zero = [](int32_t f) { return f == 1 || f == 6; };
    // Uses the same factor mapping as StateManager_Apply, so the answer matches what the device is
    // given. Source 5 with destination 6 passes, because alpha 1 makes them one and zero. Source
    // colour (3) passes only as an alpha factor, where it stands for 5.
    return one(ColourFactor(b.srcBlend)) && zero(ColourFactor(b.destBlend)) && one(AlphaFactor(b.srcBlendAlpha)) &&
           zero(AlphaFactor(b.destBlendAlpha));
}

void StateManager_SetLightBuffer(const void* data) {
    // Copies a fixed 528 bytes, so data must point to at least that many; the caller's memory is
    // not needed afterwards.
    memcpy(g_Manager.lights, data, LIGHT_BUFFER_BYTES);
    g_Manager.flags |= GROUP_VS_LIGHTS;
}

void StateManager_Apply(bool builtinShader) {
    uint32_t flags = g_Manager.flags;
    if (flags == 0) return;
    GraphicsDevice* device = GR_Device();
    const StateBlock& b = g_Manager.block;
    // Without a device the flags stay raised, so the work is done by a later call once there is
    // one.
    if (!device) return;

    if (builtinShader) {
        if (flags & GROUP_VS_MATRICES) {
            float m[48];
            GR_GetMatrix(MATRIX_WORLD, m);
            GR_GetMatrix(MATRIX_WORLD_VIEW, m + 16);
            float proj[16];
            GR_GetMatrix(MATRIX_PROJECTION, proj);
            // The buffer holds three 4x4 matrices of 16 floats: world, world-view, and world-view
            // combined with projection. The last is computed here from the second, which must
            // therefore be fetched first.
            Matrix_Multiply(m + 32, m + 16, proj);
            device->SetConstants(CONSTANTS_VS_MATRICES, m, sizeof m);
        }
        if (flags & GROUP_VS_MATERIAL) {
            struct {
                int32_t lighting, fog;
                // The scale is stored as a reciprocal, so the shader can multiply: start 100 and
                // end 300 give 1 / 200 = 0.005. An empty or reversed range gives 1.0 and avoids
                // dividing by zero.
                float fogStart, fogScale;
            } c = {b.lightingEnable ? 1 : 0, b.fogEnable ? 1 : 0, b.fogStart,
                   b.fogEnd > b.fogStart ? 1.0f / (b.fogEnd - b.fogStart) : 1.0f};
            device->SetConstants(CONSTANTS_VS_MATERIAL, &c, sizeof c);
        }
        if (flags & GROUP_VS_LIGHTS) device->SetConstants(CONSTANTS_VS_LIGHTS, g_Manager.lights, LIGHT_BUFFER_BYTES);
        if (flags & GROUP_PS_MATERIAL) {
            struct {
                int32_t fog;
                float r, g, b;
                int32_t alphaTest;
                float alphaRef;
                // Red is the low byte of the fog colour: 0x0080ff gives red 1.0, green about 0.502
                // and blue 0. The padding brings the struct to 32 bytes, as Direct3D constant
                // buffers are sized in multiples of 16.
                uint32_t pad[2];
            } c = {b.fogEnable ? 1 : 0,
                   (float)(b.fogColour & 0xff) * 0.003921569f,
                   (float)((b.fogColour >> 8) & 0xff) * 0.003921569f,
                   (float)((b.fogColour >> 16) & 0xff) * 0.003921569f,
                   b.alphaTestEnable ? 1 : 0,
                   (float)b.alphaRef / 255.0f,
                   {0, 0}};
            device->SetConstants(CONSTANTS_PS_MATERIAL, &c, sizeof c);
        }
    }
    if (flags & GROUP_BLEND) {
        BlendDesc d;
        d.enable = b.blendEnable;
        d.src = ColourFactor(b.srcBlend);
        d.dest = ColourFactor(b.destBlend);
        d.srcAlpha = AlphaFactor(b.srcBlendAlpha);
        d.destAlpha = AlphaFactor(b.destBlendAlpha);
        d.writeMask = (uint32_t)b.colourWriteMask & 15u;
        device->SetBlend(d);
    }
    if (flags & GROUP_DEPTH_STENCIL) {
        DepthStencilDesc d;
        d.depthEnable = b.depthEnable;
        d.depthWrite = b.depthWrite;
        d.depthFunc = Comparison(b.depthFunc);
        d.stencilEnable = b.stencilEnable;
        // Only the low eight bits of the masks are kept, so the default 0xffffffff becomes 0xff.
        d.readMask = (uint8_t)b.stencilReadMask;
        d.writeMask = (uint8_t)b.stencilWriteMask;
        d.failOp = StencilOp(b.stencilFail);
        d.depthFailOp = StencilOp(b.stencilDepthFail);
        d.passOp = StencilOp(b.stencilPass);
        d.func = Comparison(b.stencilFunc);
        d.ref = (uint32_t)b.stencilRef;
        device->SetDepthStencil(d);
    }
    if (flags & GROUP_RASTERIZER) {
        RasterizerDesc d;
        // Fill modes 1 and 2 both draw as wireframe, since the description has no separate point
        // mode; anything else is solid.
        d.wireframe = b.fillMode == 1 || b.fillMode == 2;
        d.cull = b.cullMode == 1 ? CULL_FRONT : b.cullMode == 2 ? CULL_BACK : CULL_NONE;
        device->SetRasterizer(d);
    }
    for (int stage = 0; stage < GPU_SAMPLER_STAGES; ++stage) {
        if (!(flags & (GROUP_SAMPLER_0 << stage))) continue;
        SamplerDesc d;
        // Mip filter 2 selects anisotropic filtering and forces the other three filters to linear,
        // whatever their own settings are. Otherwise 1 means linear and any other value means
        // point.
        d.anisotropic = b.mipFilter[stage] == 2;
        d.minLinear = d.anisotropic || b.minFilter[stage] == 1;
        d.magLinear = d.anisotropic || b.magFilter[stage] == 1;
        d.mipLinear = d.anisotropic || b.mipFilter[stage] == 1;
        d.clampU = b.clampU[stage] != 0;
        d.clampV = b.clampV[stage] != 0;
        d.minLod = b.minLevel[stage];
        d.maxLod = b.maxLevel[stage];
        d.lodBias = b.levelBias[stage];
        d.maxAnisotropy = b.maxAnisotropy[stage];
        device->SetSampler(stage, d);
    }
    // A user shader leaves the constant buffers pending for the next built-in draw.
    g_Manager.flags = builtinShader ? 0 : (flags & GROUP_CONSTANTS);
}

// Flags the groups backed by device state objects; 0xff << 4 covers all eight samplers, including
// stages without a texture. Constant buffers are not flagged.
void StateManager_ReleaseStateObjects() {
    // Device state is rebuilt from the block; nothing is cached beside it.
    g_Manager.flags |= GROUP_BLEND | GROUP_DEPTH_STENCIL | GROUP_RASTERIZER | (0xffu << 4);
}

// Bits 0 to 14 are all the groups there are, so the next apply with a built-in shader sends
// everything, matrices and lights included.
void StateManager_ReleaseAll() { g_Manager.flags |= 0x7fffu; }
