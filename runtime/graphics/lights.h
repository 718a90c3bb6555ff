// The eight scene lights, the ambient colour and the lighting flag, kept for user shaders and for
// the built-in lit program's lighting block.
#pragma once
#include <cstdint>

constexpr int LIGHT_COUNT = 8;

// False (nothing changed) for an index outside 0..7.
bool Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour);
bool Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour);
bool Light_Enable(int index, bool on);
void Light_SetAmbient(uint32_t colour);
uint32_t Light_GetAmbient();
// [enabled, kind, v.x, v.y, v.z, v.w, colour word]; false for an index outside 0..7.
bool Light_Get(int index, double out[7]);
void Light_SetLighting(bool on);
bool Light_GetLighting();
// The user-shader copies: 32 floats each; colours multiplied by their enabled value.
void Lights_ShaderArrays(float* direction32, float* posRange32, float* colour32, float* ambient4);
// Back to the start: no light defined or enabled, ambient white, lighting off.
void Lights_Reset();
