// The 3D primitive builder: vertices of the 36-byte kind collected between a begin and an end and
// handed to the graphics recorder while one records, else to the batcher; and the solid shapes
// built on it. Textures are texture ids, page-entry handles, or -1 for none.
#pragma once
#include <cstdint>

struct Vertex3D;

constexpr int PRIM3D_MAX_VERTICES = 1000;

void Prim3D_Begin(int type, intptr_t texture);
void Prim3D_End();
void Prim3D_Vertex(float x, float y, float z);
void Prim3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha);
void Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float alpha);
void Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, float alpha);
void Prim3D_VertexTexture(float x, float y, float z, float u, float v);
void Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha);
int Prim3D_Count();

void Shape3D_Block(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                   float vrepeat);
void Shape3D_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                      float vrepeat, bool closed, int steps);
void Shape3D_Cone(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                  float vrepeat, bool closed, int steps);
void Shape3D_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                       float vrepeat, int steps);
void Shape3D_Floor(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                   float vrepeat);
void Shape3D_Wall(float x1, float y1, float z1, float x2, float y2, float z2, intptr_t texture, float hrepeat,
                  float vrepeat);

// The graphics recorder: while a sink is set, every finished primitive goes to it.
using Prim3DSink = void (*)(void* context, int type, int count, const Vertex3D* vertices);
void Prim3D_SetRecorder(Prim3DSink sink, void* context);
