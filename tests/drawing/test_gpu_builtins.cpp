// The gpu_* builtins (registered with version-2 game data) over the GPU state cache, and the
// texture builtins.
#include <gtest/gtest.h>

#include "data/data.h"
#include "data/ds_map.h"
#include "drawing/drawing_test_support.h"
#include "core/game_data.h"
#include "graphics/device_texture.h"
#include "graphics/draw_quads.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics.h"
#include "graphics/texture.h"

namespace {
// The builtin table depends on g_Version2, so the flag has to be set before InitTSLFunctions runs,
// and cleared before it runs again, or later tests would see the gpu_* functions. The state cache
// is global as well and outlives a test, hence the reset.
struct GpuBuiltins : testing::Test {
    DrawingDisplay display;
    void SetUp() override {
        g_Version2 = true;
        InitTSLFunctions();
        GPUState_Reset();
    }
    void TearDown() override {
        g_Version2 = false;
        InitTSLFunctions();
    }
};

TEST_F(GpuBuiltins, WrongArgumentCountsReportAndChangeNothing) {
    struct Case {
        const char* builtin;
        std::vector<Arg> args;
        const char* message;
        double result;
    };
    // Texts are matched as they are reported, and some spell the function differently from the
    // name called: gpu_get_tex_max_mip reports as gpu_get_texmaxmip. The failure result differs
    // too: gpu_get_cullmode gives 0 where the others give -1.
    const Case cases[] = {
        {"gpu_set_cullmode", {}, "gpu_set_cullmode() - should be passed a single parameter", -1},
        {"gpu_set_cullmode", {1, 2}, "gpu_set_cullmode() - should be passed a single parameter", -1},
        {"gpu_get_cullmode", {1}, "gpu_get_cullmode() - shouldn't take any arguments", 0},
        {"gpu_set_blendenable", {}, "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)", -1},
        {"gpu_get_tex_max_mip", {0}, "gpu_get_texmaxmip() - shouldn't take any parameters", -1},
        {"gpu_set_tex_filter_ext", {1}, "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", -1},
        {"gpu_set_blendmode_ext", {1, 2, 3}, "gpu_set_blendmode_ext() - should be passed two parameters", -1},
        {"gpu_set_fog", {Arg::Array({1, 2, 3})}, "gpu_set_fog() - invalid array (must be 4 values)", -1},
        {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map", -1},
        {"gpu_set_state", {99999}, "gpu_set_state() - ds_map index is invalid", -1},
    };
    for (const Case& c : cases) {
        Errors errors;
        Result r = Call(c.builtin, c.args, &errors);
        EXPECT_EQ(errors.reported.find(c.message) != std::string::npos, true) << c.builtin << ": " << errors.reported;
        EXPECT_EQ(r.Real(), c.result) << c.builtin;
    }
    // Both are still the values the reset left. Had a refused call been applied in part, the cull
    // mode or the source factor would now be 1.
    EXPECT_EQ(GPUState_GetRenderState(RS_CULLMODE), 0u);
    EXPECT_EQ(GPUState_GetRenderState(RS_SRCBLEND), 5u);
}

TEST_F(GpuBuiltins, StatesAsTheyAreSetAndRead) {
    Call("gpu_set_blendenable", {2});
    EXPECT_EQ(GPUState_GetRenderState(RS_ALPHABLENDENABLE), 2u) << "stored as given";
    EXPECT_EQ(Call("gpu_get_blendenable").Real(), 1) << "read as a boolean";

    Call("gpu_set_blendmode", {1});
    EXPECT_EQ(Call("gpu_get_blendmode").Real(), 1);
    EXPECT_EQ(Call("gpu_get_blendmode_ext").Reals(), (std::vector<double>{5, 2}));
    // Colour uses factors 5 and 6 but alpha uses 5 and 2. A mode number describes one pair for
    // both, so the getter has nothing to name and gives -1.
    Call("gpu_set_blendmode_ext_sepalpha", {5, 6, 5, 2});
    EXPECT_EQ(Call("gpu_get_blendmode").Real(), -1) << "separate alpha factors name no mode";
    EXPECT_EQ(GPUState_GetRenderState(RS_SEPARATEALPHABLENDENABLE), 1u);
    // The call without separate alpha writes its pair to colour and alpha alike, replacing the 5
    // and 2 set for alpha above.
    Call("gpu_set_blendmode_ext", {Arg::Array({3, 4, 9})});
    EXPECT_EQ(Call("gpu_get_blendmode_ext_sepalpha").Reals(), (std::vector<double>{3, 4, 3, 4}))
        << "the first two items of a longer array";

    Call("gpu_set_colourwriteenable", {1, 0, 1, 0});
    // Red is bit 0, green bit 1, blue bit 2 and alpha bit 3, so red and blue alone make 1 + 4 = 5.
    EXPECT_EQ(GPUState_GetRenderState(RS_COLORWRITEENABLE), 5u);
    EXPECT_EQ(Call("gpu_get_colorwriteenable").Reals(), (std::vector<double>{1, 0, 1, 0}));

    // The colour goes in as 0x0000ff and is read back as 0xff0000ff, with the top byte filled.
    Call("gpu_set_fog", {1, 0x0000ff, 10, 100});
    Call("gpu_set_fog", {0, 0x00ff00, 20, 200});
    EXPECT_EQ(Call("gpu_get_fog").Reals(), (std::vector<double>{0, (double)0xff0000ffu, 10, 100}))
        << "switching fog off keeps colour, start and end";

    Call("gpu_set_texfilter", {1});
    // A setter without _ext writes all eight stages, and the _ext one below only the stage it is
    // given.
    for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(GPUState_GetSamplerState(stage, SS_MINFILTER), 1u);
    Call("gpu_set_tex_repeat_ext", {3, 1});
    EXPECT_EQ(GPUState_GetSamplerState(3, SS_ADDRESSU), 0u) << "repeat is wrap, 0";
    EXPECT_EQ(Call("gpu_get_texrepeat_ext", {3}).Real(), 1);
    // What an out-of-range stage reads as depends on the getter: 0 for the filter here, -1 for the
    // largest mip below.
    EXPECT_EQ(Call("gpu_get_texfilter_ext", {8}).Real(), 0) << "stages above 7 read nothing";
    EXPECT_EQ(Call("gpu_get_tex_max_mip_ext", {-1}).Real(), -1);
    Call("gpu_set_tex_mip_bias", {-1.5});
    // Set for all stages and read from one. -1.5 has an exact binary form, so plain equality
    // works; the same goes for 3.5 and 2.25 in the map test.
    EXPECT_EQ(Call("gpu_get_tex_mip_bias_ext", {5}).Real(), -1.5);
}

TEST_F(GpuBuiltins, AnisotropyOutsideOneToSixteen) {
    // A bad value is reported in the debug output instead of as a script error, so the text is
    // captured there.
    std::string out = DebugOutputOf([] { Call("gpu_set_tex_max_aniso", {17}); });
    EXPECT_NE(out.find("gpu_set_tex_max_aniso() - value must be between 1 and 16"), std::string::npos) << out;
    EXPECT_EQ(GPUState_GetSamplerState(0, SS_MAXANISO), 16u);
    // The value 4 is valid, so only stage 9 is wrong here, and that alone prints nothing.
    out = DebugOutputOf([] { Call("gpu_set_tex_max_aniso_ext", {9, 4}); });
    EXPECT_EQ(out.find("value must be"), std::string::npos) << "a bad stage is ignored silently";
    Call("gpu_set_tex_max_aniso_ext", {2, 4});
    EXPECT_EQ(GPUState_GetSamplerState(2, SS_MAXANISO), 4u);
}

TEST_F(GpuBuiltins, TheWholeStateThroughAMap) {
    // A whole number, fog values with a fraction and a fraction on a single stage are changed
    // first, so that the map has to carry each kind.
    Call("gpu_set_zfunc", {2});
    Call("gpu_set_fog", {1, 0x123456, 3.5, 9});
    Call("gpu_set_tex_min_mip_ext", {6, 2.25});
    int map = (int)Call("gpu_get_state").Real();
    ASSERT_GE(map, 0);
    {
        DsLockGuard lock;
        // 18 render states, plus 10 sampler states for each of 8 stages.
        EXPECT_EQ(DsMap_Get(map)->Size(), 18 + 80);
    }
    uint32_t render[GPU_RENDER_STATE_COUNT], sampler[8][10];
    for (int i = 0; i < GPU_RENDER_STATE_COUNT; ++i) render[i] = GPUState_GetRenderState(i);
    for (int s = 0; s < 8; ++s)
        for (int i = 0; i < 10; ++i) sampler[s][i] = GPUState_GetSamplerState(s, i);
    // The values are copied out and the cache reset, so a match afterwards can only have come
    // through the map or from a value equal to its default.
    GPUState_Reset();
    Call("gpu_set_state", {map});
    for (int i = 1; i < GPU_RENDER_STATE_COUNT; ++i) {
        // A render state added to or dropped from the map has to be changed in this list and in
        // the 18 above.
        if (i == RS_FILLMODE || i == RS_SHADEMODE || i == RS_FOGMODE || (i >= 19 && i <= 23) || (i >= 25 && i <= 32))
            continue;   // not in the map
        EXPECT_EQ(GPUState_GetRenderState(i), render[i]) << "render state " << i;
    }
    for (int s = 0; s < 8; ++s)
        for (int i = 0; i < 10; ++i) EXPECT_EQ(GPUState_GetSamplerState(s, i), sampler[s][i]) << s << "/" << i;

    int other;
    {
        DsLockGuard lock;
        other = DsMap_Create();
        CDS_Map* m = DsMap_Get(other);
        // This map holds few keys, to show that set_state applies what it finds: stage 12 does not
        // exist and changes no stage, "nothing" names no state and is passed over, and zfunc goes
        // from 2 to 3.
        m->AddPair("magfilter12", 0, nullptr);
        m->AddPair("zfunc", 3, nullptr);
        m->AddPair("maxaniso 2", 7, nullptr);
        m->AddPair("nothing", 1, nullptr);
    }
    Call("gpu_set_state", {other});
    EXPECT_EQ(GPUState_GetRenderState(RS_ZFUNC), 3u);
    for (int s = 0; s < 8; ++s) EXPECT_EQ(GPUState_GetSamplerState(s, SS_MAGFILTER), sampler[s][SS_MAGFILTER]);
    EXPECT_EQ(GPUState_GetSamplerState(2, SS_MAXANISO), 7u) << "leading spaces before the stage are read";
}

TEST_F(GpuBuiltins, PoppingAnEmptyStackSaysSo) {
    std::string out = DebugOutputOf([] { Call("gpu_pop_state"); });
    EXPECT_NE(out.find("Attempting to drop below bottom of GPU state stack"), std::string::npos) << out;
    // After the refused pop the stack still works: the push keeps cull mode 0, and the pop brings
    // it back over the 2.
    Call("gpu_push_state");
    Call("gpu_set_cullmode", {2});
    Call("gpu_pop_state");
    EXPECT_EQ(GPUState_GetRenderState(RS_CULLMODE), 0u);
}

TEST(TextureBuiltins, GlobalScaleMustBeAPowerOfTwo) {
    DrawingDisplay display;
    for (int scale : {1, 2, 4, 8}) {
        Errors errors;
        Call("texture_global_scale", {scale}, &errors);
        EXPECT_TRUE(errors.None()) << scale;
        EXPECT_EQ(Texture_GlobalScale, scale);
    }
    for (int scale : {0, 3, 6, -2}) {
        // A fresh Errors for each scale, so that the message of an earlier one cannot satisfy the
        // check.
        Errors errors;
        Call("texture_global_scale", {scale}, &errors);
        EXPECT_TRUE(errors.Raised(
            "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)"))
            << scale;
        EXPECT_EQ(Texture_GlobalScale, scale) << "stored all the same";
    }
    // The scale is a global and holds -2 at this point. Left so, it would reach whatever test next
    // uses it.
    Texture_GlobalScale = 1;
}

TEST(TextureBuiltins, UVsOfTexturesAndPageEntries) {
    DrawingDisplay display;
    std::vector<uint32_t> pixels(256 * 128, 0xffffffffu);
    int page = GR_Texture_Create(256, 128, pixels.data(), (uint32_t)pixels.size() * 4);
    // The entry is a 30 x 20 piece at (64, 32) of the page, placed at (2, 4) within an original of
    // 40 x 30.
    TexturePageEntry e{64, 32, 30, 20, 2, 4, 30, 20, 40, 30, (int16_t)page};
    PageEntry_Register(&e);
    // A script handle is the entry's address held in a double, exact for addresses up to 2 to the
    // 53rd. The entry must be registered for the address to be accepted.
    double handle = (double)(intptr_t)&e;
    std::vector<double> uvs = Call("texture_get_uvs", {handle}).Reals();
    // Left is 64 / 256 and top 32 / 128, right (64 + 30) / 256 and bottom (32 + 20) / 128. Then
    // come the offsets 2 and 4, and the shares of the original size, 30 / 40 and 20 / 30.
    const double expected[8] = {0.25, 0.25, 0.3671875, 0.40625, 2, 4, 0.75, 20.0 / 30.0};
    ASSERT_EQ(uvs.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(uvs[(size_t)i], expected[i]) << "item " << i;
    EXPECT_EQ(Call("texture_get_uvs", {3}).Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(Call("texture_get_width", {handle}).Real(), 1) << "a page entry is no texture id";
    EXPECT_EQ(Call("texture_get_width", {page}).Real(), 1) << "a 256-wide picture fills its texture";
    // The entry lives on the stack, so it has to leave the register before the test ends. It still
    // exists at the next call, which shows that the register, not the memory, decides.
    PageEntry_Unregister(&e);
    EXPECT_EQ(Call("texture_get_uvs", {handle}).Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}))
        << "an address that is no entry is not read";
    EXPECT_EQ(Call("texture_exists", {page}).v.real, 1);
    EXPECT_EQ(Call("texture_exists", {page + 50}).v.real, 0);
}
}  // namespace
