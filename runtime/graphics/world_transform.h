// The legacy world transform: the world matrix built by composing transforms, a stack of 51 world
// matrices, and points transformed by the world matrix. Every change marks the view bounds stale.
#pragma once

void WorldTransform_SetIdentity();
void WorldTransform_SetTranslation(float x, float y, float z);
void WorldTransform_SetScaling(float x, float y, float z);
// axis 0 x, 1 y, 2 z; degrees.
void WorldTransform_SetRotation(int axis, float angle);
// About (x, y, z) by -angle, so that it turns the way the single-axis rotations do.
void WorldTransform_SetRotationAxis(float x, float y, float z, float angle);
// The new transform applies after the existing one (world := world x transform).
void WorldTransform_AddTranslation(float x, float y, float z);
void WorldTransform_AddScaling(float x, float y, float z);
void WorldTransform_AddRotation(int axis, float angle);
void WorldTransform_AddRotationAxis(float x, float y, float z, float angle);
void WorldTransform_Vertex(float* xyz);

void WorldStack_Clear();
bool WorldStack_Empty();
bool WorldStack_Push();
bool WorldStack_Pop();
bool WorldStack_Top();
bool WorldStack_Discard();
