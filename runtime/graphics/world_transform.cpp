#include "graphics/world_transform.h"

#include <cstring>

#include "graphics/batch.h"
#include "graphics/frame.h"
#include "graphics/matrix.h"

namespace {
constexpr int kStackSlots = 51;
float g_stack[kStackSlots][16];
int g_top = -1;

void Store(const float* world) {
    GR_SetMatrix(MATRIX_WORLD, world);
    ViewBounds_Invalidate();
}

void Append(const float* m) {
    float world[16];
    GR_GetMatrix(MATRIX_WORLD, world);
    Matrix_Multiply(world, world, m);
    Store(world);
}

void Translation(float* m, float x, float y, float z) {
    Matrix_SetIdentity(m);
    m[12] = x, m[13] = y, m[14] = z;
}

void Scaling(float* m, float x, float y, float z) {
    Matrix_SetIdentity(m);
    m[0] = x, m[5] = y, m[10] = z;
}

void Rotation(float* m, int axis, float angle) {
    if (axis == 0) Matrix_BuildRotationX(m, angle);
    else if (axis == 1) Matrix_BuildRotationY(m, angle);
    else Matrix_BuildRotationZ(m, angle);
}

void RotationAxis(float* m, float x, float y, float z, float angle) {
    float axis[3] = {x, y, z};
    Matrix_BuildRotationAxis(m, axis, -angle);
}
}  // namespace

void WorldTransform_SetIdentity() {
    float m[16];
    Matrix_SetIdentity(m);
    Store(m);
}

void WorldTransform_SetTranslation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    Store(m);
}

void WorldTransform_SetScaling(float x, float y, float z) {
    float m[16];
    Scaling(m, x, y, z);
    Store(m);
}

void WorldTransform_SetRotation(int axis, float angle) {
    float m[16];
    Rotation(m, axis, angle);
    Store(m);
}

void WorldTransform_SetRotationAxis(float x, float y, float z, float angle) {
    float m[16];
    RotationAxis(m, x, y, z, angle);
    Store(m);
}

void WorldTransform_AddTranslation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    Append(m);
}

void WorldTransform_AddScaling(float x, float y, float z) {
    float m[16];
    Scaling(m, x, y, z);
    Append(m);
}

void WorldTransform_AddRotation(int axis, float angle) {
    float m[16];
    Rotation(m, axis, angle);
    Append(m);
}

void WorldTransform_AddRotationAxis(float x, float y, float z, float angle) {
    float m[16];
    RotationAxis(m, x, y, z, angle);
    Append(m);
}

void WorldTransform_Vertex(float* xyz) {
    float world[16];
    GR_GetMatrix(MATRIX_WORLD, world);
    Matrix_TransformPoint(world, xyz[0], xyz[1], xyz[2], xyz);
}

void WorldStack_Clear() { g_top = -1; }
bool WorldStack_Empty() { return g_top < 0; }

bool WorldStack_Push() {
    if (g_top >= kStackSlots - 1) return false;
    ++g_top;
    GR_GetMatrix(MATRIX_WORLD, g_stack[g_top]);
    return true;
}

bool WorldStack_Pop() {
    if (g_top < 0) return false;
    Store(g_stack[g_top]);
    --g_top;
    return true;
}

bool WorldStack_Top() {
    if (g_top < 0) return false;
    GR_SetMatrix(MATRIX_WORLD, g_stack[g_top]);
    return true;
}

bool WorldStack_Discard() {
    if (g_top < 0) return false;
    --g_top;
    return true;
}
