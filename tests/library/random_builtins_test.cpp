// Random builtins over the runtime's one generator: ranges, reproducibility and the seed.
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "library_test_support.h"

namespace {

// Draws n results of the call and gives the set of distinct ones, checking each lies in [low, high].
std::set<double> Draw(const char* fn, const std::vector<Value>& args, double low, double high, int n = 400) {
    std::set<double> seen;
    for (int i = 0; i < n; ++i) {
        double r = Call(fn, args).Real();
        EXPECT_GE(r, low) << fn;
        EXPECT_LE(r, high) << fn;
        seen.insert(r);
    }
    return seen;
}

TEST(RandomBuiltins, RangesIncludeTheirEnds) {
    Call("random_set_seed", {12345});
    EXPECT_EQ(Draw("irandom", {0}, 0, 0), std::set<double>{0});
    EXPECT_EQ(Draw("irandom", {-3}, -3, 0), (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(Draw("irandom", {3}, 0, 3), (std::set<double>{0, 1, 2, 3}));
    EXPECT_EQ(Draw("irandom_range", {5, 2}, 2, 5), (std::set<double>{2, 3, 4, 5}));
    EXPECT_EQ(Draw("random_range", {5, 5}, 5, 5), std::set<double>{5});
    EXPECT_EQ(Draw("random", {0}, 0, 0), std::set<double>{0});
    for (double r : Draw("random", {-2}, -2, 0)) EXPECT_NE(r, -2);          // (x, 0] for negative x
    for (double r : Draw("random_range", {4, 1}, 1, 4)) EXPECT_NE(r, 4);    // [low, high)
}

// Bounds at the ends of the 64-bit range have spans that overflow signed arithmetic.
TEST(RandomBuiltins, WidestRangesStayInside) {
    Draw("irandom", {Int64(INT64_MAX)}, 0, 9.3e18, 50);
    Draw("irandom", {Int64(INT64_MIN)}, -9.3e18, 0, 50);
    Draw("irandom_range", {Int64(INT64_MIN), Int64(INT64_MAX)}, -9.3e18, 9.3e18, 50);
    Draw("irandom_range", {Int64(INT64_MAX), Int64(INT64_MAX - 1)}, 9.2e18, 9.3e18, 50);
}

// The 63-bit integer is made of two words, the first drawn the low half.
TEST(RandomBuiltins, IntegerFromTwoWords) {
    const int64_t n = 1000000007;
    Random_SetSeed(99);
    uint64_t w1 = Random_Next(), w2 = Random_Next();
    uint64_t r = ((w2 & 0x7FFFFFFF) << 32) | w1;
    Call("random_set_seed", {99});
    EXPECT_EQ(Call("irandom", {(double)n}).Real(), (double)(r % (uint64_t)(n + 1)));
    EXPECT_LE(Direct_irandom(-5), 0);
}

TEST(RandomBuiltins, ChooseCopiesOneArgument) {
    EXPECT_TRUE(Matches(Call("choose"), 0));
    bool sawText = false, sawNumber = false;
    for (int i = 0; i < 100; ++i) {
        Value v = Call("choose", {"a", 1});
        if (v.Kind() == VALUE_STRING) {
            EXPECT_EQ(v.Text(), "a");
            sawText = true;
        } else {
            EXPECT_TRUE(Matches(v, 1));
            sawNumber = true;
        }
    }
    EXPECT_TRUE(sawText && sawNumber);
}

std::vector<double> Sequence() {
    std::vector<double> out;
    for (int i = 0; i < 5; ++i) {
        out.push_back(Call("random", {100}).Real());
        out.push_back(Call("irandom_range", {-50, 50}).Real());
        out.push_back(Call("choose", {1, 2, 3, 4, 5, 6}).Real());
    }
    return out;
}

TEST(RandomBuiltins, SeedReproducesTheSequence) {
    Call("random_set_seed", {4242});
    EXPECT_TRUE(Matches(Call("random_get_seed"), 4242));
    std::vector<double> first = Sequence();
    Call("random_set_seed", {4242});
    EXPECT_EQ(Sequence(), first);

    Value seed = Call("randomize");
    EXPECT_TRUE(Matches(Call("random_get_seed"), seed.Real()));
    Value seed2 = Call("randomise");
    EXPECT_TRUE(Matches(Call("random_get_seed"), seed2.Real()));

    // Switching the tempering back restores the standard sequence. (The two masks differ only in
    // bit 2, which the tempering's a << 5 never sets, so the older one draws the same numbers.)
    EXPECT_TRUE(Matches(Call("random_use_old_version", {1}), 0));
    EXPECT_TRUE(Matches(Call("random_use_old_version", {0}), 0));
    Call("random_set_seed", {4242});
    EXPECT_EQ(Sequence(), first);
}

}  // namespace
