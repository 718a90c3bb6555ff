// The GPU state cache: numbered render and sampler states that drawing code sets,
// handed down to the state manager at the next batch flush; and the state manager,
// which keeps the device-level block and rebuilds the device state of each group
// that changed right before a draw.
#pragma once
#include <cstdint>

class IBuffer;

constexpr int GPU_RENDER_STATE_COUNT = 36;
constexpr int GPU_SAMPLER_STAGES = 8;
constexpr int GPU_SAMPLER_STATE_COUNT = 10;
constexpr int GPU_STATE_STACK_DEPTH = 32;

enum GPURenderState : int {
    RS_ZENABLE = 1,
    RS_FILLMODE = 2,
    RS_SHADEMODE = 3,
    RS_ZWRITEENABLE = 4,
    RS_ALPHATESTENABLE = 5,
    RS_SRCBLEND = 6,
    RS_DESTBLEND = 7,
    RS_CULLMODE = 8,
    RS_ZFUNC = 9,
    RS_ALPHAREF = 10,
    RS_ALPHAFUNC = 11,
    RS_ALPHABLENDENABLE = 12,
    RS_FOGENABLE = 13,
    RS_FOGCOLOR = 15,
    RS_FOGMODE = 16,
    RS_FOGSTART = 17,
    RS_FOGEND = 18,
    RS_LIGHTING = 21,
    RS_COLORWRITEENABLE = 24,
    RS_STENCILENABLE = 25,
    RS_STENCILFAIL = 26,
    RS_STENCILZFAIL = 27,
    RS_STENCILPASS = 28,
    RS_STENCILFUNC = 29,
    RS_STENCILREF = 30,
    RS_STENCILMASK = 31,
    RS_STENCILWRITEMASK = 32,
    RS_SEPARATEALPHABLENDENABLE = 33,
    RS_SRCBLENDALPHA = 34,
    RS_DESTBLENDALPHA = 35,
};

enum GPUSamplerState : int {
    SS_MAGFILTER = 0,
    SS_MINFILTER = 1,
    SS_ADDRESSU = 2,
    SS_ADDRESSV = 3,
    SS_MIPFILTER = 4,
    SS_MINMIP = 5,
    SS_MAXMIP = 6,
    SS_MIPBIAS = 7,
    SS_MAXANISO = 8,
    SS_MIPENABLE = 9,
};

// Values are 32-bit words: integers, booleans or the bits of a float.
uint32_t GPUState_GetRenderState(int id);
uint32_t GPUState_GetSamplerState(int stage, int id);
uint32_t GPUState_GetAppliedSamplerState(int stage, int id);
void GPUState_SetRenderState(int id, uint32_t value);
void GPUState_SetSamplerState(int stage, int id, uint32_t value);
void GPUState_SetRenderStateFloat(int id, float value);
float GPUState_GetRenderStateFloat(int id);
// True while some state differs from what the state manager was last given. Asked on
// every vertex reservation, so it stays inline.
extern int GPUState_DirtyCount;
inline bool GPUState_AnyDirty() { return GPUState_DirtyCount != 0; }
void GPUState_Reset();
void GPUState_DirtyAll();
void GPUState_Apply();
void GPUState_Push();
void GPUState_Pop();
int GPUState_StackCount();
// Writes render states 1 to 35 as 35 little-endian words (140 bytes) at the buffer's position;
// returns 35.
int GPUState_WriteRenderStates(IBuffer* buffer);

// State-manager groups: which device state must be rebuilt before the next draw.
enum StateGroup : uint32_t {
    GROUP_VS_MATRICES = 1u << 0,
    GROUP_BLEND = 1u << 1,
    GROUP_DEPTH_STENCIL = 1u << 2,
    GROUP_RASTERIZER = 1u << 3,
    GROUP_SAMPLER_0 = 1u << 4,   // stage s is GROUP_SAMPLER_0 << s
    GROUP_PS_MATERIAL = 1u << 12,
    GROUP_VS_MATERIAL = 1u << 13,
    GROUP_VS_LIGHTS = 1u << 14,
};
constexpr uint32_t GROUP_CONSTANTS = GROUP_VS_MATRICES | GROUP_PS_MATERIAL | GROUP_VS_MATERIAL | GROUP_VS_LIGHTS;

constexpr uint32_t LIGHT_BUFFER_BYTES = 528;

void StateManager_SetState(int id, uint32_t value);
void StateManager_SetSamplerState(int stage, int id, uint32_t value);
void StateManager_ResetDefaults();
void StateManager_SaveStates();
void StateManager_RestoreStates();
void StateManager_FlagGroups(uint32_t groups);
uint32_t StateManager_FlaggedGroups();
// Rebuilds flagged device state; the constant buffers only for the built-in shaders.
void StateManager_Apply(bool builtinShader);
void StateManager_ReleaseStateObjects();
void StateManager_ReleaseAll();
// The copies the built-in shader selection reads.
bool StateManager_LightingEnabled();
// Whether a built-in draw of an opaque colour (alpha 1) with the device state now set writes
// exactly that colour, in all four channels, into every pixel it covers and leaves depth and
// stencil alone: what a clear of the target to that colour writes. Pending cache changes count
// once applied (a flush applies them).
bool StateManager_OpaqueDrawIsPlainWrite();
// Ambient colour and the two light tables as the lit shader reads them.
void StateManager_SetLightBuffer(const void* data);
