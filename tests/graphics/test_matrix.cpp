/*
 * Checks the matrix builders, product, inverse and point transform on plain arrays of 16 floats.
 * Points are treated as row vectors: translation sits in elements 12 to 14, and in a product the
 * left matrix acts first. One table compares builder output element by element, while the other
 * tests check effects, such as where a point lands or whether a matrix times its inverse gives the
 * identity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "graphics/matrix.h"

namespace {
// Overrides one element of the 16; the index is row * 4 + column.
struct Expected {
    int index;
    float value;
};

// Every element not listed must be 0, except where `identityRest` asks for the identity's.
struct BuilderCase {
    const char* name;
    std::function<void(float*)> build;
    std::vector<Expected> elements;
    bool identityRest;
};

// The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
float Identity(int i) { return (i % 5 == 0) ? 1.0f : 0.0f; }

TEST(GraphicsMatrix, BuildersGiveTheDocumentedElements) {
    // 1 / (far - near) for near 1 and far 32000. With elements 10 and 14 of the ortho case, depth
    // 1 maps to 0 and depth 32000 to 1.
    const float third = 1.0f / 31999.0f;
    // Units differ between builders: the single-axis and free-axis rotations take degrees, while
    // the field of view and the TRS turns take radians (1.5707964 is 90 degrees). Inputs that
    // would divide by zero, such as no width or near equal to far, must give the whole identity,
    // hence their empty element lists.
    const BuilderCase cases[] = {
        {"rotation x 90", [](float* m) { Matrix_BuildRotationX(m, 90); }, {{5, 0}, {6, -1}, {9, 1}, {10, 0}}, true},
        {"rotation y 90", [](float* m) { Matrix_BuildRotationY(m, 90); }, {{0, 0}, {2, 1}, {8, -1}, {10, 0}}, true},
        {"rotation z 90", [](float* m) { Matrix_BuildRotationZ(m, 90); }, {{0, 0}, {1, -1}, {4, 1}, {5, 0}}, true},
        // The axis builder is the transpose of the axis-aligned ones.
        {"rotation about z axis 90", [](float* m) { float a[3] = {0, 0, 2}; Matrix_BuildRotationAxis(m, a, 90); },
         {{0, 0}, {1, 1}, {4, -1}, {5, 0}, {10, 1}, {15, 1}}, false},
        {"ortho of a 2D view", [](float* m) { Matrix_BuildOrtho(m, 640, -480, 1, 32000); },
         {{0, 2.0f / 640}, {5, -2.0f / 480}, {10, third}, {14, -third}, {15, 1}}, false},
        {"ortho of zero width", [](float* m) { Matrix_BuildOrtho(m, 0, 480, 1, 32000); }, {}, true},
        {"ortho with near = far", [](float* m) { Matrix_BuildOrtho(m, 640, 480, 5, 5); }, {}, true},
        {"perspective", [](float* m) { Matrix_BuildPerspective(m, 2, 1, 1, 100); },
         {{0, 1}, {5, 2}, {10, 100.0f / 99}, {11, 1}, {14, -100.0f / 99}}, false},
        {"perspective of zero height", [](float* m) { Matrix_BuildPerspective(m, 2, 0, 1, 100); }, {}, true},
        {"perspective fov 90, aspect 2", [](float* m) { Matrix_BuildPerspectiveFov(m, 1.5707964f, 2, 1, 100); },
         {{0, 0.5f}, {5, 1}, {10, 100.0f / 99}, {11, 1}, {14, -100.0f / 99}}, false},
        {"perspective fov of zero", [](float* m) { Matrix_BuildPerspectiveFov(m, 0, 2, 1, 100); }, {}, true},
        {"perspective fov of zero aspect", [](float* m) { Matrix_BuildPerspectiveFov(m, 1, 0, 1, 100); }, {}, true},
        {"translate, no turn, scale", [](float* m) { Matrix_BuildTRS(m, 1, 2, 3, 0, 0, 0, 2, 3, 4); },
         {{0, 2}, {5, 3}, {10, 4}, {12, 1}, {13, 2}, {14, 3}, {15, 1}}, false},
        {"turn about z only", [](float* m) { Matrix_BuildTRS(m, 0, 0, 0, 0, 0, 1.5707964f, 1, 1, 1); },
         {{0, 0}, {1, 1}, {4, -1}, {5, 0}, {10, 1}, {15, 1}}, false},
    };
    for (const BuilderCase& c : cases) {
        float m[16];
        // Filled with a value that no case expects, so an element the builder fails to write shows
        // up as an error.
        for (float& v : m) v = 99.0f;
        c.build(m);
        for (int i = 0; i < 16; ++i) {
            float expected = c.identityRest ? Identity(i) : 0.0f;
            for (const Expected& e : c.elements)
                if (e.index == i) expected = e.value;
            EXPECT_NEAR(m[i], expected, 1e-6f) << c.name << ", element " << i;
        }
    }
}

TEST(GraphicsMatrix, AxisBuilderNormalisesTheCallersAxis) {
    // The axis has length 5, so 3 and 4 become 0.6 and 0.8. The builder writes them back into the
    // caller's array, which therefore cannot be const.
    float axis[3] = {0, 3, 4}, m[16];
    Matrix_BuildRotationAxis(m, axis, 10);
    EXPECT_FLOAT_EQ(axis[0], 0.0f);
    EXPECT_FLOAT_EQ(axis[1], 0.6f);
    EXPECT_FLOAT_EQ(axis[2], 0.8f);
}

TEST(GraphicsMatrix, LookAtPutsTheEyeAtTheOriginAndTheTargetOnZ) {
    // The target lies (3, 4, 0) from the eye, a distance of 5, and up is at right angles to that
    // direction.
    const float eye[3] = {10, -20, 5}, target[3] = {13, -16, 5}, up[3] = {0, 0, 1};
    float m[16], p[3];
    Matrix_BuildLookAt(m, eye, target, up);
    Matrix_TransformPoint(m, eye[0], eye[1], eye[2], p);
    EXPECT_NEAR(p[0], 0, 1e-4);
    EXPECT_NEAR(p[1], 0, 1e-4);
    EXPECT_NEAR(p[2], 0, 1e-4);
    Matrix_TransformPoint(m, target[0], target[1], target[2], p);
    EXPECT_NEAR(p[0], 0, 1e-4);
    EXPECT_NEAR(p[1], 0, 1e-4);
    EXPECT_NEAR(p[2], 5, 1e-4);   // the distance from eye to target
}

TEST(GraphicsMatrix, ProductTransformsByTheLeftMatrixFirst) {
    float translate[16], scale[16], both[16], p[3];
    Matrix_BuildTRS(translate, 10, 0, 0, 0, 0, 0, 1, 1, 1);
    Matrix_BuildTRS(scale, 0, 0, 0, 0, 0, 0, 2, 2, 2);
    Matrix_Multiply(both, translate, scale);
    Matrix_TransformPoint(both, 1, 0, 0, p);
    EXPECT_FLOAT_EQ(p[0], 22.0f);   // (1 + 10) x 2, not 1 x 2 + 10
}

TEST(GraphicsMatrix, InverseUndoesAndRefusesSingularMatrices) {
    float m[16], inv[16], product[16];
    // The scales multiply to 3, so the matrix can be inverted. Unequal scales together with turns
    // and a translation mean that a mere transpose would not pass.
    Matrix_BuildTRS(m, 5, -3, 2, 0.3f, 0.2f, 1.1f, 2, 3, 0.5f);
    // The inverse is computed in place, so a copy is inverted and m stays intact for the product.
    memcpy(inv, m, sizeof m);
    ASSERT_TRUE(Matrix_Inverse(inv));
    Matrix_Multiply(product, m, inv);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], Identity(i), 1e-5f) << "element " << i;

    float singular[16];
    Matrix_SetIdentity(singular);
    // A row of zeros makes the determinant 0, so no inverse exists.
    singular[4] = singular[5] = singular[6] = singular[7] = 0;   // a zero row
    float before[16];
    memcpy(before, singular, sizeof before);
    EXPECT_FALSE(Matrix_Inverse(singular));
    // A refused inversion must leave its argument bit for bit as it was, so a caller that gets
    // false still holds its own matrix.
    EXPECT_EQ(memcmp(before, singular, sizeof before), 0);
}
}  // namespace
