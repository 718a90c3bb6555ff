// The constant table: lookups by name whatever the case, shadowing, and user constant names.
#include <gtest/gtest.h>

#include "assets/layers.h"
#include "script/constants.h"

namespace {

// Each test starts from a freshly registered builtin table with version-2 mode off, and leaves the
// table empty and the global mode flag as it found it. Tests that need the other mode rebuild the
// table themselves.
class Constants : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_Version2;
        // The flag has to be set before registration, because the set of names registered depends
        // on it.
        g_Version2 = false;
        Code_Constant_FreeAll();
        Code_Constant_RegisterBuiltins();
    }
    void TearDown() override {
        Code_Constant_FreeAll();
        g_Version2 = saved_;
    }
    bool saved_;
};

TEST_F(Constants, BuiltinsAreFoundWhateverTheCase) {
    struct Case {
        const char* name;
        double value;
    };
    // The values are compared exactly, so pi is listed as the single-precision value widened to
    // double, not as 3.141592653589793.
    const Case cases[] = {
        {"VK_LEFT", 37}, {"MB_RIGHT", 2}, {"c_orange", 4235519}, {"noone", -4},
        {"pi", 3.1415927410125732}, {"ev_clean_up", 12}, {"os_psp", 2}, {"buffer_text", 13},
        {"gp_axisrv", 32788}, {"ugc_match_ControllerBindings", 11}, {"bm_inv_dest_colour", 10},
    };
    for (const Case& c : cases) {
        const RValue* v = Code_Constant_Find(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->real, c.value) << c.name;
    }
    // Outside version-2 mode the version-2 names are not there.
    for (const char* name : {"tf_linear", "ev_cleanup", "ev_pre_create", "ev_gesture_tap"})
        EXPECT_EQ(Code_Constant_Find(name), nullptr) << name;
}

TEST_F(Constants, VersionTwoModeAddsItsNamesAndDropsOldOnes) {
    // Without emptying the table first, os_psp from SetUp's registration would still be found
    // below.
    Code_Constant_FreeAll();
    g_Version2 = true;
    Code_Constant_RegisterBuiltins();
    ASSERT_NE(Code_Constant_Find("ev_global_gesture_rotate_end"), nullptr);
    EXPECT_EQ(Code_Constant_Find("ev_global_gesture_rotate_end")->real, 76);
    EXPECT_EQ(Code_Constant_Find("os_psp"), nullptr);
}

TEST_F(Constants, LaterEntriesShadowEarlierOnes) {
    int before = Code_Constant_Count();
    Code_Constant_AddReal("audio_3d", 99);
    EXPECT_EQ(Code_Constant_Find("AUDIO_3D")->real, 99);
    // The count grows by one because the new entry is added to the table, not written over an
    // existing one.
    EXPECT_EQ(Code_Constant_Count(), before + 1);
}

TEST_F(Constants, UserConstantNames) {
    struct Case {
        const char* name;
        bool valid;
        const char* stored;
    };
    // Surrounding blanks are trimmed before the name is checked and stored, so "   " is rejected
    // just as "" is.
    const Case cases[] = {
        {"  max_players \t", true, "max_players"}, {"x", true, "x"}, {"_", true, "_"},
        {"9lives", false, nullptr}, {"two-words", false, nullptr}, {"   ", false, nullptr}, {"", false, nullptr},
    };
    for (const Case& c : cases) {
        // The quotes in the message make blank and padded names visible on failure.
        EXPECT_EQ(Code_Constant_Define(c.name), c.valid) << "'" << c.name << "'";
        if (c.stored) {
            ASSERT_NE(Code_Constant_Find(c.stored), nullptr) << c.stored;
            // A newly defined user constant reads as 0.
            EXPECT_EQ(Code_Constant_Find(c.stored)->real, 0) << c.stored;
        }
    }
}

}  // namespace
