// Shaders of the game: the SHDR chunk's table, the device programs made from its blobs, the
// pending and current shader, uniform writes into constant-buffer shadows, and the input layouts
// the batcher draws user programs with. Ids are table indexes; -1 is none.
#pragma once
#include <cstdint>

struct Shader;

// The SHDR reader: rebuilds the table. Damaged entries and blobs become shaders whose error text
// is "Invalid shader"; the reader itself always succeeds.
bool Shader_LoadChunk(const uint8_t* body, uint32_t length);
void Shader_FreeAll();
int Shader_Count();
bool Shader_Exists(int id);
const char* Shader_GetName(int id);
int Shader_Find(const char* name);
// The error text of a shader that did not compile, else null; stage 0 vertex, 1 pixel.
const char* Shader_GetError(int id, int* stage);

// Selection. Set reports "Illegal shader handle" for an id outside the table.
void Shader_Set(int id);
void Shader_SetPending(int id);
void Shader_ApplyPending();
bool Shader_IsDirty();
int Shader_PendingId();
int Shader_CurrentId();
// The sampler slot the batcher binds a batch's texture to (0 without a shader).
int Shader_BaseSamplerSlot();

// Lookups, -1 when absent.
int Shader_GetUniform(int id, const char* name);
int Shader_GetSamplerIndex(int id, const char* name);

// Writes to a uniform of the current shader; false (nothing written) for a negative handle, no
// current shader, no native shader or a handle past the uniforms.
bool Shader_SetUniformF(int handle, int count, const double* values);
bool Shader_SetUniformI(int handle, int count, const double* values);
bool Shader_SetUniformFloats(int handle, int count, const float* values);
bool Shader_SetUniformInts(int handle, int count, const int32_t* values);
bool Shader_SetUniformMatrices(int handle, int count, const float* values);
// The shadow bytes of a uniform of a shader (for tests and the debugger), null when absent.
const uint8_t* Shader_UniformShadow(int id, int handle, uint32_t* size);

// The matrix slots changed: the current shader's tz_Matrices follows them.
void Shader_OnMatricesChanged();
// For the batcher: true when the current shader draws this vertex format itself; *program is 0
// and *layout 0 when it cannot (the draw is then skipped), and the shader's constant buffers are
// bound.
bool Shader_PrepareDraw(int format, uint32_t* program, uint32_t* layout);

// Device loss: releases and re-creates every program, buffer and layout from the kept blobs.
void NativeShader_ReleaseAll();
void NativeShader_RecreateAll();

// The bodies compiled game code calls directly.
void Direct_shader_reset();
void Direct_shader_set_uniform_f(int argc, const double* args);

void InitShaderFunctions();
