// The outline shader's scripts on the packed game with the real OpenGL device (Mesa in the test
// runs): the six uniform handles of shader 1, the values each start gives them, and the shader
// set by a start and given back by the end.
#include <cstring>

#include "game/gui/draw_spy.h"
#include "game_code.h"
#include "graphics/batch.h"
#include "graphics/shader.h"
#include "graphics/surface.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"

namespace gui_test {
namespace {

using namespace tsl;

class OutlineShader : public ::testing::Test {
protected:
    void SetUp() override {
        game.UseWindow(true);
        if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        ASSERT_TRUE(game.Start()) << game.Error();
        game.Step(2);
        frame = new Frame("test", nullptr, nullptr);
        global[g::fntid] = 0;
        TSL_WITH(o::obj_control) { s::outline_init(); }
        spy = new DrawSpy();
    }
    void TearDown() override {
        delete spy;
        delete frame;
    }
    static Value Handle(VarId var) { return o::obj_control[var]; }
    // The values a uniform of shader 1 holds now.
    static std::vector<float> Uniform(VarId var, int count) {
        uint32_t size = 0;
        const uint8_t* bytes = Shader_UniformShadow(1, Handle(var).Int(), &size);
        std::vector<float> out((size_t)count, -1);
        if (bytes && size >= count * sizeof(float)) std::memcpy(out.data(), bytes, (size_t)count * sizeof(float));
        return out;
    }
    static std::vector<float> Floats(std::initializer_list<double> values) {
        std::vector<float> out;
        for (double v : values) out.push_back((float)v);
        return out;
    }
    void Start(std::initializer_list<Value> arguments) {
        std::vector<Value> a(arguments);
        TSL_WITH(o::obj_control) {
            if (a.size() == 2) s::outline_start(a[0], a[1]);
            else if (a.size() == 4) s::outline_start(a[0], a[1], a[2], a[3]);
            else s::outline_start(a[0], a[1], a[2], a[3], a[4]);
        }
    }
    // The uvs the spy saw the last start pass, and the uniform calls in order.
    std::vector<DrawCall> Uniforms() const { return spy->Of("shader_set_uniform_f"); }

    GameHarness game;
    Frame* frame = nullptr;
    DrawSpy* spy = nullptr;
};

TEST_F(OutlineShader, InitLooksUpSixHandlesOfShaderOne) {
    const VarId vars[6] = {v::uni_size, v::uni_thick, v::uni_color, v::uni_acc, v::uni_tol, v::uni_uvs};
    const char* names[6] = {"size", "thick", "oColor", "accuracy", "tol", "uvs"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_GE(Handle(vars[i]).Int(), 0) << names[i];
        EXPECT_EQ(Handle(vars[i]).Int(), Shader_GetUniform(1, names[i])) << names[i];
    }
    EXPECT_EQ(Shader_GetError(1, nullptr), nullptr) << "compiled on the device";
}

TEST_F(OutlineShader, StartSetsTheShaderAndItsUniformsEndGivesTheDefaultBack) {
    Start({2, 255});
    EXPECT_EQ(Shader_CurrentId(), 1);
    Value font = global[g::fnt][0];
    Value texture = b::font_get_texture(font);
    Value uvs = b::font_get_uvs(font);
    EXPECT_EQ(Uniform(v::uni_size, 2),
              Floats({b::texture_get_texel_width(texture).Real(), b::texture_get_texel_height(texture).Real()}));
    EXPECT_EQ(Uniform(v::uni_thick, 1), Floats({2}));
    EXPECT_EQ(Uniform(v::uni_color, 3), Floats({1, 0, 0}));
    EXPECT_EQ(Uniform(v::uni_acc, 1), Floats({16}));
    EXPECT_EQ(Uniform(v::uni_tol, 1), Floats({0}));
    EXPECT_EQ(Uniform(v::uni_uvs, 4),
              Floats({Value(uvs[0]).Real(), Value(uvs[1]).Real(), Value(uvs[2]).Real(), Value(uvs[3]).Real()}));
    // Set in the order size, thick, oColor, accuracy, tol, uvs.
    auto calls = Uniforms();
    ASSERT_EQ(calls.size(), 6u);
    const VarId order[6] = {v::uni_size, v::uni_thick, v::uni_color, v::uni_acc, v::uni_tol, v::uni_uvs};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(calls[(size_t)i].Arg(0), Handle(order[i]).Real()) << i;

    TSL_WITH(o::obj_control) { s::outline_end(); }
    EXPECT_EQ(Shader_CurrentId(), -1);
    EXPECT_EQ(Shader_PendingId(), -1);
    // An end without a start leaves the default shader.
    TSL_WITH(o::obj_control) { s::outline_end(); }
    EXPECT_EQ(Shader_CurrentId(), -1);
}

TEST_F(OutlineShader, OptionalArgumentsAndTheCurrentVariant) {
    for (Value reserved : {Value(0), Value("anything")}) {
        Start({2, 16777215, reserved, 8, 0.5});
        EXPECT_EQ(Uniform(v::uni_color, 3), Floats({1, 1, 1}));
        EXPECT_EQ(Uniform(v::uni_acc, 1), Floats({8}));
        EXPECT_EQ(Uniform(v::uni_tol, 1), Floats({0.5}));
    }
    Start({1, 65280, 0, 4});
    EXPECT_EQ(Uniform(v::uni_color, 3), Floats({0, 1, 0}));
    EXPECT_EQ(Uniform(v::uni_tol, 1), Floats({0})) << "four arguments keep the default tolerance";
    // After the variant changes, the next start passes that variant's font.
    global[g::fntid] = 2;
    global[g::fnt][2] = 12;   // a font on a texture of another size than font 0's
    spy->Clear();
    Start({2, 0});
    Value texture = b::font_get_texture(12), uvs = b::font_get_uvs(12);
    auto calls = Uniforms();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].Arg(1), b::texture_get_texel_width(texture).Real());
    EXPECT_EQ(calls[0].Arg(2), b::texture_get_texel_height(texture).Real());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(calls[5].Arg((size_t)i + 1), Value(uvs[i]).Real()) << i;
    TSL_WITH(o::obj_control) { s::outline_end(); }
}

TEST_F(OutlineShader, SurfaceStartTakesTheWholeSurfaceTexture) {
    int id = Surface_Create(512, 256, -1);
    ASSERT_GE(id, 0);
    Value surface = id;
    TSL_WITH(o::obj_control) { s::outline_start_surface(1, 0, surface); }
    EXPECT_EQ(Shader_CurrentId(), 1);
    EXPECT_EQ(Uniform(v::uni_size, 2), Floats({1.0 / 512, 1.0 / 256}));
    EXPECT_EQ(Uniform(v::uni_thick, 1), Floats({1}));
    EXPECT_EQ(Uniform(v::uni_color, 3), Floats({0, 0, 0}));
    EXPECT_EQ(Uniform(v::uni_acc, 1), Floats({16}));
    EXPECT_EQ(Uniform(v::uni_uvs, 4), Floats({0, 0, 1, 1}));
    TSL_WITH(o::obj_control) { s::outline_end(); }
    EXPECT_EQ(Shader_CurrentId(), -1);
    Surface_Free(id, true);
}

}  // namespace
}  // namespace gui_test
