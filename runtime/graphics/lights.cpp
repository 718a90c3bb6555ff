/*
 * Keeps the light table and passes it to shaders by two routes. Defining or enabling a light, or
 * setting the ambient colour, changes the stored state and then has Upload rebuild the whole block
 * for the state manager. User shaders instead get copies on request from Lights_ShaderArrays. The
 * lighting flag and Lights_Reset change stored values only, without an upload.
 */
#include "graphics/lights.h"

#include <cmath>
#include <cstring>

#include "graphics/gpu_state.h"

namespace {
// Kind 0 is directional and 1 is a point light; defining one kind zeroes the other's vector. The
// direction is stored negated, pointing towards the light. Enabled is a float so that it can
// multiply colours.
struct ShaderLight {
    float enabled = 0;
    int kind = 0;
    float direction[4] = {};
    float posRange[4] = {};
    float colour[4] = {};
};

ShaderLight g_lights[LIGHT_COUNT];
uint32_t g_ambient = 0xFFFFFFFFu;
bool g_lighting = false;

void ColourOf(uint32_t colour, float* out) {
    // Alpha is forced to 1 and the low byte comes first: 0x00FF8000 gives about (0, 0.5, 1, 1).
    uint32_t word = colour | 0xFF000000u;
    for (int i = 0; i < 4; ++i) out[i] = (float)((word >> (8 * i)) & 0xff) * 0.003921569f;
}

// The built-in lit program's block: ambient, then eight directional and eight point lights of
// {position or direction, range, colour}; a light that is off or of the other kind is black.
void Upload() {
    // Ambient takes floats 0 to 3, directional lights 4 to 67 and point lights 68 to 131, so the
    // block needs at least 528 bytes. Light 2 sits at float 20 or 84.
    uint8_t block[LIGHT_BUFFER_BYTES] = {};
    float* f = (float*)block;
    f[0] = (float)(g_ambient & 0xff) / 255.0f;
    f[1] = (float)((g_ambient >> 8) & 0xff) / 255.0f;
    f[2] = (float)((g_ambient >> 16) & 0xff) / 255.0f;
    f[3] = 1;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        const ShaderLight& l = g_lights[i];
        float* dir = f + 4 + i * 8;
        float* point = f + 4 + LIGHT_COUNT * 8 + i * 8;
        bool on = l.enabled != 0;
        if (l.kind == 0) {
            // Undoes the stored negation: the built-in program gets the direction as the caller
            // gave it, at unit length.
            for (int k = 0; k < 3; ++k) dir[k] = -l.direction[k];
            for (int k = 0; k < 3; ++k) dir[4 + k] = on ? l.colour[k] : 0;
            dir[7] = 1;
        } else {
            for (int k = 0; k < 4; ++k) point[k] = l.posRange[k];
            for (int k = 0; k < 3; ++k) point[4 + k] = on ? l.colour[k] : 0;
            point[7] = 1;
        }
    }
    StateManager_SetLightBuffer(block);
}

// The cast turns negative indices into huge ones, so one comparison covers both ends.
bool InRange(int index) { return (uint32_t)index < (uint32_t)LIGHT_COUNT; }
}  // namespace

bool Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour) {
    if (!InRange(index)) return false;
    ShaderLight& l = g_lights[index];
    float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A zero direction stays zero rather than becoming NaN.
    float s = length > 0 ? 1.0f / length : 0.0f;
    // (0, -2, 0) has length 2 and is stored as (0, 1, 0). Defining a light does not switch it on.
    l.direction[0] = -(dx * s);
    l.direction[1] = -(dy * s);
    l.direction[2] = -(dz * s);
    l.direction[3] = 1;
    memset(l.posRange, 0, sizeof l.posRange);
    l.kind = 0;
    ColourOf(colour, l.colour);
    Upload();
    return true;
}

bool Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour) {
    if (!InRange(index)) return false;
    ShaderLight& l = g_lights[index];
    memset(l.direction, 0, sizeof l.direction);
    l.posRange[0] = x, l.posRange[1] = y, l.posRange[2] = z, l.posRange[3] = range;
    l.kind = 1;
    ColourOf(colour, l.colour);
    Upload();
    return true;
}

bool Light_Enable(int index, bool on) {
    if (!InRange(index)) return false;
    g_lights[index].enabled = on ? 1.0f : 0.0f;
    Upload();
    return true;
}

void Light_SetAmbient(uint32_t colour) {
    g_ambient = colour;
    Upload();
}

uint32_t Light_GetAmbient() { return g_ambient; }

bool Light_Get(int index, double out[7]) {
    if (!InRange(index)) return false;
    const ShaderLight& l = g_lights[index];
    // A directional light reports its stored, negated unit vector, not the caller's.
    const float* v = l.kind == 1 ? l.posRange : l.direction;
    out[0] = l.enabled;
    out[1] = l.kind;
    for (int k = 0; k < 4; ++k) out[2 + k] = v[k];
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) word |= ((uint32_t)(l.colour[k] * 255.0f) & 0xff) << (8 * k);
    out[6] = word;
    return true;
}

void Light_SetLighting(bool on) { g_lighting = on; }
bool Light_GetLighting() { return g_lighting; }

void Lights_ShaderArrays(float* direction32, float* posRange32, float* colour32, float* ambient4) {
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        memcpy(direction32 + i * 4, g_lights[i].direction, 16);
        memcpy(posRange32 + i * 4, g_lights[i].posRange, 16);
        // Light that is off becomes (0, 0, 0, 0) here, alpha included, while its vectors are still
        // copied.
        for (int k = 0; k < 4; ++k) colour32[i * 4 + k] = g_lights[i].colour[k] * g_lights[i].enabled;
    }
    for (int k = 0; k < 4; ++k) ambient4[k] = (float)((g_ambient >> (8 * k)) & 0xff) / 255.0f;
}

void Lights_Reset() {
    for (ShaderLight& l : g_lights) l = ShaderLight{};
    g_ambient = 0xFFFFFFFFu;
    g_lighting = false;
}
