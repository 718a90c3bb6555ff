/*
 * Builds, combines, inverts and applies 4x4 matrices held in plain float arrays that the caller
 * owns; no state is kept between calls. Builders overwrite all sixteen elements, and
 * Matrix_Multiply chains the results, for instance world, then view, then projection. Projections
 * fall back to the identity where their size or depth range would divide by zero. The X, Y and Z
 * rotation builders turn the opposite way to Matrix_BuildRotationAxis and Matrix_BuildTRS for the
 * same angle, so swapping one for another needs a change of sign.
 */
#include "graphics/matrix.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float DEG_TO_RAD = 0.017453292f;

// Sines and cosines in double precision, stored as floats: rotations built from the
// same angle then match bit for bit wherever they are made.
void SinCos(float radians, float* s, float* c) {
    *s = (float)std::sin((double)radians);
    *c = (float)std::cos((double)radians);
}

void Normalise(float* v) {
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of turning into NaN; the callers do not check for it.
    if (len == 0.0f) return;
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
}

void Cross(const float* a, const float* b, float* out) {
    // Computed into a temporary so that out may be one of the inputs.
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    memcpy(out, r, sizeof r);
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void Matrix_SetIdentity(float* m) {
    memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix_Multiply(float* out, const float* a, const float* b) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
            // Results are gathered in r because writing to out directly would spoil a or b when
            // they share its memory.
            r[row * 4 + col] = sum;
        }
    memcpy(out, r, sizeof r);
}

// At 90 degrees (0, 1, 0) goes to (0, 0, -1).
void Matrix_BuildRotationX(float* out, float angle) {
    float s, c;
    SinCos(angle * DEG_TO_RAD, &s, &c);
    Matrix_SetIdentity(out);
    out[5] = c;
    out[6] = -s;
    out[9] = s;
    out[10] = c;
}

// At 90 degrees (1, 0, 0) goes to (0, 0, 1).
void Matrix_BuildRotationY(float* out, float angle) {
    float s, c;
    SinCos(angle * DEG_TO_RAD, &s, &c);
    Matrix_SetIdentity(out);
    out[0] = c;
    out[2] = s;
    out[8] = -s;
    out[10] = c;
}

// At 90 degrees (1, 0, 0) goes to (0, -1, 0); Matrix_BuildRotationAxis about +z sends it to (0, 1,
// 0).
void Matrix_BuildRotationZ(float* out, float angle) {
    float s, c;
    SinCos(angle * DEG_TO_RAD, &s, &c);
    Matrix_SetIdentity(out);
    out[0] = c;
    out[1] = -s;
    out[4] = s;
    out[5] = c;
}

void Matrix_BuildRotationAxis(float* out, float* axis, float angle) {
    Normalise(axis);
    float x = axis[0], y = axis[1], z = axis[2];
    float s, c;
    SinCos(angle * DEG_TO_RAD, &s, &c);
    // The formula below holds for a unit axis only, hence the normalising first. A zero axis
    // leaves just cos(angle) on the first three diagonal elements, which is no rotation.
    float t = 1.0f - c;
    memset(out, 0, 16 * sizeof(float));
    out[0] = x * x * t + c;
    out[1] = x * y * t + z * s;
    out[2] = x * z * t - y * s;
    out[4] = x * y * t - z * s;
    out[5] = y * y * t + c;
    out[6] = y * z * t + x * s;
    out[8] = x * z * t + y * s;
    out[9] = y * z * t - x * s;
    out[10] = z * z * t + c;
    out[15] = 1.0f;
}

// The camera's axes become the columns, with z running from eye to target. For an eye at (0, 0,
// -5) looking at the origin with +y up, the axes are the world's and element 14 is 5, so the
// origin lands five units ahead.
void Matrix_BuildLookAt(float* out, const float* eye, const float* target, const float* up) {
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(z);
    float u[3] = {up[0], up[1], up[2]};
    Normalise(u);
    float x[3];
    // The order up x forward gives a right-hand x axis in left-handed space. If up is parallel to
    // the view direction, x and then y come out as zero and the matrix is singular.
    Cross(u, z, x);
    Normalise(x);
    float y[3];
    // Recomputed from z and x, so up need not be at right angles to the view direction.
    Cross(z, x, y);
    Normalise(y);
    // The last row moves the eye to the origin, measured along the new axes.
    const float m[16] = {
        x[0], y[0], z[0], 0.0f,
        x[1], y[1], z[1], 0.0f,
        x[2], y[2], z[2], 0.0f,
        -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f,
    };
    memcpy(out, m, sizeof m);
}

void Matrix_BuildOrtho(float* out, float w, float h, float zNear, float zFar) {
    if (w == 0.0f || h == 0.0f || zNear == zFar) {
        Matrix_SetIdentity(out);
        return;
    }
    memset(out, 0, 16 * sizeof(float));
    // Maps a box w wide and h high, centred on the view axis, to -1..1: with w = 640, x = 320 goes
    // to 1.
    out[0] = 2.0f / w;
    out[5] = 2.0f / h;
    out[10] = 1.0f / (zFar - zNear);
    // With depths 1 to 101 the scale is 0.01 and the offset -0.01, so z = 1 gives 0 and z = 101
    // gives 1.
    out[14] = zNear / (zNear - zFar);
    out[15] = 1.0f;
}

void Matrix_BuildPerspective(float* out, float w, float h, float zNear, float zFar) {
    if (w == 0.0f || h == 0.0f || zNear == zFar) {
        Matrix_SetIdentity(out);
        return;
    }
    memset(out, 0, 16 * sizeof(float));
    // Here w and h are the size of the view at the near plane, not in pixels.
    out[0] = 2.0f * zNear / w;
    out[5] = 2.0f * zNear / h;
    out[10] = zFar / (zFar - zNear);
    // Copies view-space z into the output w, so the later divide by w shrinks distant things.
    // Element 15 must stay 0 for this.
    out[11] = 1.0f;
    // With depths 1 to 101, z = 1 gives 0 / 1 = 0 and z = 101 gives 101 / 101 = 1 after the
    // divide.
    out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildPerspectiveFov(float* out, float fovRadians, float aspect, float zNear, float zFar) {
    if (fovRadians == 0.0f || aspect == 0.0f || zNear == zFar) {
        Matrix_SetIdentity(out);
        return;
    }
    // The angle is the vertical field of view, and aspect is width over height. A right angle with
    // aspect 2 gives a y scale of about 1 and an x scale of about 0.5.
    float ys = 1.0f / (float)std::tan((double)(fovRadians * 0.5f));
    memset(out, 0, 16 * sizeof(float));
    out[5] = ys;
    out[0] = ys / aspect;
    out[10] = zFar / (zFar - zNear);
    out[11] = 1.0f;
    out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildTRS(float* out, float tx, float ty, float tz, float ax, float ay, float az, float sx, float sy,
                     float sz) {
    float sa, ca, sb, cb, sc, cc;
    SinCos(ax, &sa, &ca);
    SinCos(ay, &sb, &cb);
    SinCos(az, &sc, &cc);
    // For row vectors this turns about y, then x, then z, then scales, then moves. The scale
    // factors multiply columns, so they act along the axes after the turn: with az a quarter turn
    // and sy = 3, (1, 0, 0) goes to about (0, 3, 0) plus the translation.
    const float m[16] = {
        (cc * cb - sc * sa * sb) * sx, (sc * cb + cc * sa * sb) * sy, -sb * ca * sz, 0.0f,
        -sc * ca * sx, cc * ca * sy, sa * sz, 0.0f,
        (sc * sa * cb + cc * sb) * sx, (sc * sb - cc * sa * cb) * sy, cb * ca * sz, 0.0f,
        tx, ty, tz, 1.0f,
    };
    memcpy(out, m, sizeof m);
}

// Fills inv with the transposed cofactors, then divides by the determinant. For the diagonal 2, 4,
// 8, 1 the first cofactor is 32 and the determinant 64, giving 0.5.
bool Matrix_Inverse(float* m) {
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Row 0 against its cofactors.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero counts as singular; a nearly singular matrix passes and can give very
    // large elements. Nothing has been written to m by this point.
    if (det == 0.0f) return false;
    float r = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * r;
    return true;
}

// The fourth column is ignored and there is no divide by w, so this suits rotations, scales and
// translations, not perspective projections.
void Matrix_TransformPoint(const float* m, float x, float y, float z, float* out) {
    float r[3] = {
        x * m[0] + y * m[4] + z * m[8] + m[12],
        x * m[1] + y * m[5] + z * m[9] + m[13],
        x * m[2] + y * m[6] + z * m[10] + m[14],
    };
    memcpy(out, r, sizeof r);
}
