#include <gtest/gtest.h>

#include "core/random.h"

namespace {

// Reference outputs computed independently (a short Python model of the generator, run once).
const uint32_t SEED0_OUTPUTS[] = {3451936207u, 4135062255u, 1095073265u, 2780593969u, 3765700327u};
const uint32_t SEED12345_OUTPUTS[] = {1715860630u, 540338984u, 2181573377u};

TEST(Random, SeedZero) {
    Random_UseOldVersion(false);
    Random_SetSeed(0);
    EXPECT_EQ(Random_GetSeed(), 0u);
    EXPECT_EQ(Random_StateWord(0), 38u);   // 2531011 >> 16
    EXPECT_EQ(Random_StateWord(1), 162u);
    for (uint32_t expected : SEED0_OUTPUTS) EXPECT_EQ(Random_Next(), expected);
}

// The two masks differ only in bit 2, and the word they mask is shifted left by 5, so that bit
// is always 0 there: the older mask draws the very same numbers.
TEST(Random, OldMaskDrawsTheSameNumbers) {
    Random_UseOldVersion(true);
    Random_SetSeed(0);
    for (uint32_t expected : SEED0_OUTPUTS) EXPECT_EQ(Random_Next(), expected);
    Random_UseOldVersion(false);
}

TEST(Random, OtherSeedAndTheDerivedForms) {
    Random_SetSeed(12345);
    EXPECT_EQ(Random_GetSeed(), 12345u);
    EXPECT_EQ(Random_StateWord(0), 2147458464u);   // the shift carries the sign before the mask
    for (uint32_t expected : SEED12345_OUTPUTS) EXPECT_EQ(Random_Next(), expected);

    Random_SetSeed(0);
    EXPECT_DOUBLE_EQ(Random_Real(10), SEED0_OUTPUTS[0] / 4294967296.0 * 10);
    bool seen[6] = {};
    for (int k = 0; k < 600; ++k) {
        int32_t n = Random_IRandom(-6);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 5);
        seen[n] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(Random_IRandom(0), 0);
    int32_t wide = Random_IRandom(INT32_MIN);
    EXPECT_GE(wide, 0);
}

}  // namespace
