// The graphics builtin lists: each registered in its place with its count, in both header modes,
// and the result arrays the graphics builtins return.
#include <gtest/gtest.h>

#include "drawing/drawing_test_support.h"
#include "core/game_data.h"
#include "graphics/graphics.h"
#include "graphics/graphics_builtins_lists.h"

namespace {
int IdOf(const char* name) {
    int id = -1;
    Code_FindFunctionId(name, &id);
    return id;
}

// The list is registered from `first` on, entry by entry, names and counts as listed.
void ExpectListAt(GraphicsBuiltinList list, int first, const char* what) {
    int count = 0;
    const GraphicsBuiltinName* names = GraphicsBuiltins_List(list, &count);
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its next
    // list.
    ASSERT_GE(first, 0) << what;
    for (int i = 0; i < count; ++i) {
        const RFunction* f = Function_Get(first + i);
        ASSERT_NE(f, nullptr) << what << " entry " << i;
        ASSERT_STREQ(f->name, names[i].name) << what << " entry " << i;
        ASSERT_EQ(f->argc, names[i].argc) << what << " " << names[i].name;
    }
}

struct HeaderMode {
    explicit HeaderMode(bool version2) {
        // The flag is set before the rebuild because the set of registered names depends on it.
        g_Version2 = version2;
        InitTSLFunctions();
    }
    // Runs even when an ASSERT leaves the test early, so later tests find the legacy table again.
    ~HeaderMode() {
        g_Version2 = false;
        InitTSLFunctions();
    }
};

TEST(GraphicsRegistration, ListsInBothHeaderModes) {
    int countA = 0, countB1 = 0, countB2 = 0;
    GraphicsBuiltins_List(GRAPHICS_LIST_A, &countA);
    GraphicsBuiltins_List(GRAPHICS_LIST_B1, &countB1);
    GraphicsBuiltins_List(GRAPHICS_LIST_B2, &countB2);
    // Pins the length of list A; the other lists are only compared with the table, entry by entry.
    ASSERT_EQ(countA, 325);
    {
        HeaderMode legacy(false);
        ExpectListAt(GRAPHICS_LIST_A, IdOf("display_get_width"), "list A");
        ExpectListAt(GRAPHICS_LIST_B1, IdOf("d3d_start"), "list B1");
        // B2 is found by offset: if d3d_start had id 1000 and B1 held 50 entries, B2 would have to
        // begin at 1050.
        ExpectListAt(GRAPHICS_LIST_B2, IdOf("d3d_start") + countB1, "list B2 after B1");
        EXPECT_GE(IdOf("d3d_set_fog"), 0);
        EXPECT_LT(IdOf("gpu_set_fog"), 0);
        EXPECT_GE(IdOf("draw_enable_alphablend"), 0);
    }
    {
        HeaderMode version2(true);
        ExpectListAt(GRAPHICS_LIST_A, IdOf("display_get_width"), "list A");
        // Here B1's names are absent, so B2 is anchored on its own first name and B3 has to follow
        // it without a gap.
        ExpectListAt(GRAPHICS_LIST_B2, IdOf("matrix_get"), "list B2");
        ExpectListAt(GRAPHICS_LIST_B3, IdOf("matrix_get") + countB2, "list B3 after B2");
        EXPECT_LT(IdOf("d3d_set_fog"), 0);
        EXPECT_GE(IdOf("gpu_set_fog"), 0);
        EXPECT_LT(IdOf("Wexo_EnableAlphaBlend"), 0);
        EXPECT_EQ(Function_Get(IdOf("gpu_get_tex_max_aniso"))->argc, 0);
        EXPECT_EQ(Function_Get(IdOf("gpu_get_tex_max_aniso_ext"))->argc, 1);
    }
}

TEST(GraphicsRegistration, SpellingsShareTheirFunctionAndThisAreaFillsItsNames) {
    DrawingDisplay display;
    const char* pairs[][2] = {{"window_set_colour", "window_set_color"},
                              {"draw_set_colour", "draw_set_color"},
                              {"gpu_set_texfilter", "gpu_set_tex_filter"},
                              {"merge_colour", "merge_color"}};
    for (const auto& p : pairs) {
        BuiltinFunction a = GraphicsBuiltins_Provided(p[0]), b = GraphicsBuiltins_Provided(p[1]);
        // Two missing functions would compare equal, so the null check is what gives the next
        // comparison its meaning.
        EXPECT_NE(a, nullptr) << p[0];
        EXPECT_EQ(a, b) << p[0] << " and " << p[1];
    }
    for (const char* name : {"draw_rectangle", "surface_create", "texture_get_uvs", "screen_save", "draw_flush",
                             "display_get_width", "draw_enable_drawevent"}) {
        const RFunction* f = Function_Get(IdOf(name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_FALSE(f->standIn) << name;
    }
}

TEST(GraphicsRegistration, ALaterRegistrationTakesAStandInsPlace) {
    // A listed name whose area registers later keeps its listed place.
    DrawingDisplay display;
    int id = Function_AddStandIn("test_listed_builtin", 12);
    Errors errors;
    Call("test_listed_builtin", {}, &errors);
    EXPECT_TRUE(errors.Raised("not implemented: test_listed_builtin"));
    auto replacement = [](RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, 42); };
    Function_Add("test_listed_builtin", replacement, 12);
    // The id must not move, or the entries listed after it would no longer sit at their offsets.
    EXPECT_EQ(IdOf("test_listed_builtin"), id);
    EXPECT_FALSE(Function_Get(id)->standIn);
    EXPECT_EQ(Call("test_listed_builtin").Real(), 42);
    InitTSLFunctions();
}

TEST(GraphicsRegistration, ResultArraysHaveOneRow) {
    RValue empty = RValue_Undefined();
    Array_CreateReal(empty, 0);
    ASSERT_EQ(empty.Kind(), (uint32_t)VALUE_ARRAY);
    EXPECT_EQ(empty.arr->rowCount, 1);
    // A count of 0 still gives a row, so rows[0] can be read without a check for an empty array.
    EXPECT_EQ(empty.arr->rows[0].length, 0);
    RValue_Free(&empty);

    RValue three = RValue_Undefined();
    Array_CreateReal(three, 3, 1.5, -2.0, 8.0);
    ASSERT_EQ(three.arr->rows[0].length, 3);
    EXPECT_EQ(three.arr->rows[0].items[1].real, -2.0);
    RValue_Free(&three);

    RValue mixed = RValue_Undefined();
    // The count is of items, not arguments: each item is a text and number pair, and a null text
    // selects the number. The four values here give two items, "name" and 7.0.
    Array_CreateMixed(mixed, 2, "name", 0.0, (const char*)nullptr, 7.0);
    ASSERT_EQ(mixed.arr->rows[0].length, 2);
    EXPECT_STREQ(RValue_GetText(&mixed.arr->rows[0].items[0]), "name");
    EXPECT_EQ(mixed.arr->rows[0].items[1].real, 7.0);
    RValue_Free(&mixed);
}
}  // namespace
