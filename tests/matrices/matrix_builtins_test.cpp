// The matrix builtins, the script matrix stack and the frustum, called by name in a running
// version-2 game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drawing/drawing_test_support.h"
#include "graphics/batch.h"
#include "harness/game_harness.h"
#include "matrices/matrix_test_support.h"

// Builders that are given unusable input differ in how they answer: some quietly return a usable
// matrix, others report an error. Both kinds are pinned here.
TEST(MatrixBuiltins, BuildersTransformAndRefuse) {
    InGame(2, [] {
        Result m = Call("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1});
        EXPECT_EQ(Near(Call("matrix_transform_vertex", {Arg::Array({}), 1, 0, 0}).Reals()),
                  (std::vector<double>{0, 0, 0}))
            << "an empty matrix reads as zeros";
        std::vector<double> row = m.Reals();
        // The elements are read by index below, so a result of any other size has to stop the test
        // here.
        ASSERT_EQ(row.size(), 16u);
        Arg mat = Arg::Array({row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7], row[8], row[9], row[10],
                              row[11], row[12], row[13], row[14], row[15]});
        EXPECT_EQ(Near(Call("matrix_transform_vertex", {mat, 1, 0, 0}).Reals()), (std::vector<double>{0, -1, 0}));
        // The eye sits at z = -10 and looks towards the origin, so the origin ends up 10 units
        // ahead, on the positive z axis of view space.
        std::vector<double> look = Call("matrix_build_lookat", {0, 0, -10, 0, 0, 0, 0, 1, 0}).Reals();
        Arg lookArg = Arg::Array({look[0], look[1], look[2], look[3], look[4], look[5], look[6], look[7], look[8],
                                  look[9], look[10], look[11], look[12], look[13], look[14], look[15]});
        EXPECT_EQ(Near(Call("matrix_transform_vertex", {lookArg, 0, 0, 0}).Reals()), (std::vector<double>{0, 0, 10}));
        Errors none;
        // A width of zero quietly gives the identity here, while the perspective builders below
        // report the same kind of input.
        EXPECT_EQ(Call("matrix_build_projection_ortho", {0, 100, 1, 10}, &none).Reals(),
                  Call("matrix_build_identity").Reals());
        EXPECT_TRUE(none.None());
        struct Case { const char* name; std::vector<Arg> args; const char* message; };
        const Case refused[] = {
            {"matrix_build_projection_perspective", {0, 100, 1, 10},
             "matrix_build_projection_perspective() - can't have width or height of zero"},
            {"matrix_build_projection_perspective_fov", {60, 0, 1, 10},
             "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
            {"matrix_get", {3}, "Illegal matrix type"},
            {"matrix_set", {1, Arg::Array({1, 2})}, "Illegal matrix"},
            {"matrix_build", {0, 0, 0}, "Illegal argument count or type"},
        };
        for (const Case& c : refused) {
            // A fresh collector for each case keeps one call's message from satisfying the check
            // of the next.
            Errors e;
            Call(c.name, c.args, &e);
            EXPECT_TRUE(e.Reported(c.message)) << c.name << ": " << e.reported;
        }
        Errors raised;
        // The first argument is an array and the second is not. This goes through Raised, where
        // the cases above go through Reported.
        Call("matrix_multiply", {Arg::Array({1}), 2}, &raised);
        EXPECT_TRUE(raised.Raised("Illegal argument type expected array"));
        // matrix_set reaches the batcher's slots.
        Call("matrix_set", {2, mat});
        EXPECT_EQ(Near(Call("matrix_get", {2}).Reals()), Near(row));
        // The slot is put back to the identity so that the rotation does not reach later drawing.
        Call("matrix_set", {2, Arg::Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})});
    });
}

// Covers both ends of the stack: the push that no longer fits, and the pop with nothing left to
// remove.
TEST(MatrixBuiltins, TheScriptStackHoldsFiftyPushesAndPopsToTheIdentity) {
    InGame(2, [] {
        Call("matrix_stack_clear");
        EXPECT_EQ(Call("matrix_stack_is_empty").Real(), 1);
        // Pushing without an argument is allowed, and each push is checked, so a lower limit would
        // be reported with the number of the push that failed.
        for (int i = 0; i < 50; ++i) {
            Errors e;
            Call("matrix_stack_push", {}, &e);
            ASSERT_TRUE(e.None()) << "push " << i + 1 << ": " << e.reported;
        }
        Errors full;
        Call("matrix_stack_push", {}, &full);
        EXPECT_TRUE(full.Reported("matrix_stack_push() - stack is full")) << full.reported;
        Call("matrix_stack_clear");
        // Popping an empty stack leaves it empty, and its top then reads as the identity.
        Call("matrix_stack_pop");
        EXPECT_EQ(Call("matrix_stack_is_empty").Real(), 1);
        EXPECT_EQ(Call("matrix_stack_top").Reals(), Call("matrix_build_identity").Reals());
        // A pushed matrix multiplies the old top: translation then translation.
        Call("matrix_stack_set", {Arg::Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1})});
        Call("matrix_stack_push", {Arg::Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 7, 0, 1})});
        std::vector<double> top = Call("matrix_stack_top").Reals();
        // The translation sits in elements 12 to 14. Had the push replaced the top instead of
        // multiplying it, element 12 would be 0. Two translations give the same product in either
        // order, so the order is not tested here.
        EXPECT_EQ(top[12], 5);
        EXPECT_EQ(top[13], 7);
        Errors notMatrix;
        Call("matrix_stack_set", {3}, &notMatrix);
        EXPECT_TRUE(notMatrix.Reported("matrix_stack_set() - expects matrix"));
        Call("matrix_stack_clear");
    });
}

TEST(MatrixBuiltins, TheFrustumKeepsWhatTheViewSees) {
    InGame(2, [] {
        // Identity view and projection: the box -1..1 in x and y, 0..1 in z (the planes' d is not
        // scaled with their normals, which identity leaves alone).
        Arg identity = Arg::Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        // Slots 0 and 1 hold the view and the projection. Both have to be set before
        // frustum_build, which derives the planes from them.
        Call("matrix_set", {0, identity});
        Call("matrix_set", {1, identity});
        EXPECT_EQ(Call("frustum_test_sphere", {0, 0, 0, 1}).Real(), 1) << "before a build every sphere is in";
        // Setting the matrices alone did not change the sphere test above; the planes take effect
        // from this call on.
        Call("frustum_build");
        struct Case { double x, y, z, r; double inside; };
        // A sphere is dropped only when it lies wholly outside a plane. At x = 1.05 the centre is
        // 0.05 past the plane at 1, less than the radius of 0.1, so it stays. At x = 5 it is 4
        // past and goes.
        const Case cases[] = {{0, 0, 0.5, 0.1, 1}, {5, 0, 0.5, 0.1, 0}, {0, -5, 0.5, 0.1, 0}, {0, 0, -1, 0.1, 0},
                              {0, 0, 3, 0.1, 0}, {1.05, 0, 0.5, 0.1, 1}};
        for (const Case& c : cases)
            EXPECT_EQ(Call("frustum_test_sphere", {c.x, c.y, c.z, c.r}).Real(), c.inside) << c.x << "," << c.y << "," << c.z;
    });
}

