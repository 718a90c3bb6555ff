// 4x4 matrices: 16 floats row by row, row vectors (v' = v x M), translation in
// elements 12..14, left-handed projections with depth 0..1.
#pragma once

void Matrix_SetIdentity(float* m);
// out = a x b (transform by a first, then b); out may be a or b.
void Matrix_Multiply(float* out, const float* a, const float* b);
// Angles in degrees.
void Matrix_BuildRotationX(float* out, float angle);
void Matrix_BuildRotationY(float* out, float angle);
void Matrix_BuildRotationZ(float* out, float angle);
// Normalises the caller's axis in place, as callers rely on.
void Matrix_BuildRotationAxis(float* out, float* axis, float angle);
void Matrix_BuildLookAt(float* out, const float* eye, const float* target, const float* up);
void Matrix_BuildOrtho(float* out, float w, float h, float zNear, float zFar);
void Matrix_BuildPerspective(float* out, float w, float h, float zNear, float zFar);
void Matrix_BuildPerspectiveFov(float* out, float fovRadians, float aspect, float zNear, float zFar);
// Angles in radians.
void Matrix_BuildTRS(float* out, float tx, float ty, float tz, float ax, float ay, float az, float sx, float sy,
                     float sz);
// False, leaving m as it was, when the matrix is singular.
bool Matrix_Inverse(float* m);
// (x, y, z, 1) x m, written to out[0..2].
void Matrix_TransformPoint(const float* m, float x, float y, float z, float* out);
