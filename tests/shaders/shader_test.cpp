// Shaders: the tables the data-file writer builds from GLSL declarations, the SHDR reader with
// damaged input, uniform and sampler lookups, the register rules of uniform writes, selection and
// its failure report, and the game's shaders drawn on the real device.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/run.h"
#include "data_writer.h"
#include "drawing/drawing_test_support.h"
#include "game_writer.h"
#include "graphics/device_texture.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "pack_shaders.h"
#include "shader_writer.h"

using datafile::ShaderDesc;
using datafile::ShaderStageInfo;

namespace {
// The vertex stage shared by the shaders made here. Its block holds five 4 x 4 matrices of 64
// bytes each, the 320 bytes that later tests expect.
const char* const kVertex =
    "#version 330 core\n"
    "layout(std140) uniform tz_MatrixBuffer { mat4 tz_Matrices[5]; };\n"
    "in vec3 in_Position;\n"
    "in vec4 in_Colour;\n"
    "in vec2 in_TextureCoord0;\n"
    "out vec4 v_Colour;\n"
    "out vec2 v_TextureCoord;\n"
    "void main() {\n"
    "    gl_Position = tz_Matrices[4] * vec4(in_Position, 1.0);\n"
    "    v_Colour = in_Colour;\n"
    "    v_TextureCoord = in_TextureCoord0;\n"
    "}\n";

std::string Fragment(const std::string& block) {
    return "#version 330 core\n" + block +
           "uniform sampler2D tz_BaseTexture;\n"
           "uniform sampler2D sampler__extra;\n"
           "in vec4 v_Colour;\nin vec2 v_TextureCoord;\nout vec4 out_Colour;\n"
           "void main() { out_Colour = texture(tz_BaseTexture, v_TextureCoord) * v_Colour; }\n";
}

// The file names are made from the shader's name because error messages quote them: a shader "s"
// reports as s.vsh or s.fsh.
ShaderDesc Desc(const std::string& name, const std::string& block) {
    ShaderDesc d;
    d.name = name;
    d.vertex = kVertex;
    d.fragment = Fragment(block);
    d.vertexFile = name + ".vsh";
    d.fragmentFile = name + ".fsh";
    return d;
}

// Chosen to meet the std140 rules one by one. b must start on a 16-byte boundary, c fits in the 4
// bytes left behind it, the elements of pair are 16 bytes apart, and _tint skips from 132 to 144.
// The block ends at 160.
const char* const kBlock =
    "layout(std140) uniform Params {\n"
    "    float a;\n"
    "    vec3 b;\n"
    "    float c;\n"
    "    mat4 m;\n"
    "    vec2 pair[2];\n"
    "    int e;\n"
    "    vec4 _tint;\n"
    "};\n";

// A game-data image holding the shaders, set as the loaded game data; the SHDR chunk's body.
struct ShaderImage {
    // The loaded game data and body both point into this vector, so it must not grow or be
    // replaced while the image is in use.
    std::vector<uint8_t> bytes;
    const uint8_t* body = nullptr;
    uint32_t length = 0;
    explicit ShaderImage(const std::vector<ShaderDesc>& shaders) {
        datafile::GameDesc game;
        game.shaders = shaders;
        bytes = datafile::WriteGame(game);
        GameData_Set(bytes.data(), (uint32_t)bytes.size());
        // The file opens with an 8-byte header, then each chunk has a 4-byte tag, a 4-byte length
        // and its body. The loop condition leaves room for a whole chunk header. body stays null
        // if no chunk is tagged SHDR.
        for (uint32_t pos = 8; pos + 8 <= bytes.size();) {
            uint32_t len;
            memcpy(&len, bytes.data() + pos + 4, 4);
            if (!memcmp(bytes.data() + pos, "SHDR", 4)) {
                body = bytes.data() + pos + 8;
                length = len;
            }
            pos += 8 + len;
        }
    }
    // The shaders are freed first, while the data they were loaded from is still set.
    ~ShaderImage() {
        Shader_FreeAll();
        GameData_Set(nullptr, 0);
    }
    // The body is a 32-bit count followed by 32-bit offsets, so entry i is at 4 + 4 * i. The
    // offset it returns counts from the start of the whole image, not of the chunk.
    uint32_t Entry(int i) const {
        uint32_t v;
        memcpy(&v, body + 4 + 4 * i, 4);
        return v;
    }
};

bool Load(const ShaderImage& image) { return Shader_LoadChunk(image.body, image.length); }

TEST(ShaderTables, Std140OffsetsAndSizesAsDeclared) {
    ShaderStageInfo vertex, fragment;
    std::string error;
    ASSERT_TRUE(datafile::Shader_Reflect(Desc("s", kBlock), &vertex, &fragment, &error)) << error;
    ASSERT_EQ(fragment.blocks.size(), 1u);
    EXPECT_EQ(fragment.blocks[0].size, 160u);
    // elements is 0 for anything that is not an array. An array's size leaves out the padding
    // after its last element: pair is 16 + 8 = 24 bytes, although 32 are reserved for it.
    struct Case { const char* name; uint32_t offset, size, kind, columns, rows, elements; };
    const Case cases[] = {
        {"a", 0, 4, 1, 1, 1, 0},     {"b", 16, 12, 1, 3, 1, 0},  {"c", 28, 4, 1, 1, 1, 0},
        {"m", 32, 64, 5, 4, 4, 0},   {"pair", 96, 24, 1, 2, 1, 2},   // two registers, the last one half used
        {"e", 128, 4, 2, 1, 1, 0},   {"_tint", 144, 16, 1, 4, 1, 0},
    };
    // The uniforms are compared by position, so the reader must keep them in the order of
    // declaration.
    ASSERT_EQ(fragment.uniforms.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& u = fragment.uniforms[i];
        const Case& c = cases[i];
        EXPECT_EQ(u.name, c.name);
        EXPECT_EQ(u.offset, c.offset) << c.name;
        EXPECT_EQ(u.size, c.size) << c.name;
        EXPECT_EQ(u.kind, c.kind) << c.name;
        EXPECT_EQ(u.columns, c.columns) << c.name;
        EXPECT_EQ(u.rows, c.rows) << c.name;
        EXPECT_EQ(u.elements, c.elements) << c.name;
    }
    // The matrices block of the vertex stage; the base texture on unit 0; the inputs' semantics.
    ASSERT_EQ(vertex.uniforms.size(), 1u);
    // Five matrices of 64 bytes.
    EXPECT_EQ(vertex.uniforms[0].size, 320u);
    ASSERT_EQ(fragment.samplers.size(), 2u);
    EXPECT_EQ(fragment.samplers[0].name, "tz_BaseTexture");
    EXPECT_EQ(fragment.samplers[0].slot, 0u);
    ASSERT_EQ(vertex.inputs.size(), 3u);
    // The digit that ends in_TextureCoord0 becomes the semantic's index, separate from its name.
    EXPECT_EQ(vertex.inputs[2].semantic, "TEXCOORD");
    EXPECT_EQ(vertex.inputs[2].index, 0u);
}

TEST(ShaderTables, DeclarationsTheTablesCannotHoldAreRefusedWithFileAndLine) {
    struct Case { std::string vertexExtra, fragmentBlock, message; };
    const Case cases[] = {
        {"", "uniform float loose;\n", "s.fsh:2: uniform loose must be inside a layout(std140) uniform block"},
        {"", "layout(std140) uniform P {\n  bool flag;\n};\n", "s.fsh:3: type bool is not float, int, vecN, ivecN or mat4"},
        {"", "uniform P { float x; };\n", "s.fsh:2: uniform block P must be layout(std140)"},
        {"in vec3 in_Tangent;\n", "", "s.vsh:2: vertex input in_Tangent is not in_Position"},
    };
    for (const Case& c : cases) {
        ShaderDesc d = Desc("s", c.fragmentBlock);
        // Replaces the vertex source with a minimal one, so that the extra input is the only thing
        // in it that can be refused.
        d.vertex = "#version 330 core\n" + c.vertexExtra + "void main() {}\n";
        ShaderStageInfo v, f;
        std::string error;
        EXPECT_FALSE(datafile::Shader_Reflect(d, &v, &f, &error)) << c.message;
        // True only if the error begins with the message. More text may follow it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(ShaderChunk, SkippedEntriesMakeNoSlotAndDamagedOnesAreInvalid) {
    ShaderImage image({Desc("first", kBlock), Desc("second", kBlock)});
    ASSERT_NE(image.body, nullptr);
    // Entries 5, 0, 9: two shaders, ids 0 and 1 (the odd offsets hold no real entry).
    const uint32_t odd[4] = {3, 5, 0, 9};
    // The test's own array stands in for the chunk body, while its offsets still refer to the game
    // data set by the image.
    EXPECT_TRUE(Shader_LoadChunk((const uint8_t*)odd, sizeof odd));
    EXPECT_EQ(Shader_Count(), 2);
    EXPECT_TRUE(Shader_Exists(0) && Shader_Exists(1));
    // The real entries with a skipped one between them.
    const uint32_t real[4] = {3, image.Entry(0), 0, image.Entry(1)};
    Shader_LoadChunk((const uint8_t*)real, sizeof real);
    // A load replaces the earlier table and does not add to it. Ids count only the entries kept,
    // so the third entry here gets id 1.
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_STREQ(Shader_GetName(1), "second");
    EXPECT_EQ(Shader_Find("second"), 1);
    // A null error means that the shader loaded without a failure.
    EXPECT_EQ(Shader_GetError(0, nullptr), nullptr);
    // A count past the chunk, an entry past the file, a blob whose tables run off the end.
    const uint32_t cut[2] = {1000, (uint32_t)image.bytes.size() + 16};
    Shader_LoadChunk((const uint8_t*)cut, sizeof cut);
    ASSERT_EQ(Shader_Count(), 1);
    EXPECT_STREQ(Shader_GetError(0, nullptr), "Invalid shader");
    std::vector<uint8_t> damaged = image.bytes;
    uint32_t entry = image.Entry(0), vertexBlob;
    // The entry holds the offset of its vertex blob at byte 32, again counted from the start of
    // the image.
    memcpy(&vertexBlob, damaged.data() + entry + 32, 4);
    const uint32_t huge = 0x7fffffff;
    memcpy(damaged.data() + vertexBlob + 4, &huge, 4);   // constant-buffer count
    // The damaged copy must be the current game data before the load, because the entry is looked
    // up in it.
    GameData_Set(damaged.data(), (uint32_t)damaged.size());
    const uint32_t one[2] = {1, entry};
    Shader_LoadChunk((const uint8_t*)one, sizeof one);
    EXPECT_STREQ(Shader_GetError(0, nullptr), "Invalid shader");
    // Points back to the intact image before the damaged copy goes out of scope.
    GameData_Set(image.bytes.data(), (uint32_t)image.bytes.size());
}

TEST(ShaderBuiltins, LookupsSelectionAndRegisterRules) {
    // Declared before the image so that it is destroyed after it: the shaders are freed while the
    // display still exists.
    DrawingDisplay display;
    ShaderImage image({Desc("plain", kBlock), Desc("other", kBlock)});
    ASSERT_TRUE(Load(image));
    int tint = (int)Call("shader_get_uniform", {0, "tint"}).Real();
    EXPECT_GE(tint, 0) << "found under the name without its underscore";
    EXPECT_EQ(Call("shader_get_uniform", {0, "nothing"}).Real(), -1);
    // sampler__extra is found by the part after its prefix, and its index is its texture unit.
    // tz_BaseTexture is found by its full name on unit 0.
    EXPECT_EQ(Call("shader_get_sampler_index", {0, "extra"}).Real(), 1);
    EXPECT_EQ(Call("shader_get_sampler_index", {0, "tz_BaseTexture"}).Real(), 0);
    Errors bad;
    // Only ids 0 and 1 exist. The uniform lookup reports the bad id and still returns -1, while
    // shader_get_name below raises an error.
    EXPECT_EQ(Call("shader_get_uniform", {7, "tint"}, &bad).Real(), -1);
    EXPECT_TRUE(bad.Reported("Illegal shader handle")) << bad.reported;
    Errors badName;
    Call("shader_get_name", {9}, &badName);
    EXPECT_TRUE(badName.Raised("Illegal shader index 9"));

    Call("shader_set", {-1});
    EXPECT_EQ(Call("shader_current").Real(), -1);
    Call("shader_set", {1});
    EXPECT_EQ(Call("shader_current").Real(), 1) << "before anything is drawn";

    int pair = (int)Call("shader_get_uniform", {1, "pair"}).Real();
    ASSERT_GE(pair, 0);
    uint32_t size = 0;
    // The values as the program keeps them before they go to the device. The pointer is fetched
    // once and read again after each call below.
    const float* shadow = (const float*)Shader_UniformShadow(1, pair, &size);
    ASSERT_EQ(size, 24u);
    // Each vec2 of pair begins a new register of four floats. 1.5 and 2.5 go to floats 0 and 1,
    // and 3.5 opens the second element at float 4, not at float 2.
    Call("shader_set_uniform_f", {pair, 1.5, 2.5, 3.5});
    EXPECT_EQ(shadow[0], 1.5f);
    EXPECT_EQ(shadow[1], 2.5f);
    EXPECT_EQ(shadow[4], 3.5f) << "the odd value goes to the next register";
    // One value does not fill even the first vec2. The call prints a message and leaves the 1.5
    // from before in place.
    std::string little = MainOutputOf([&] { Call("shader_set_uniform_f", {pair, 9.0}); });
    EXPECT_NE(little.find("Trying to set too little data for shader uniform pair..."), std::string::npos);
    EXPECT_EQ(shadow[0], 1.5f);
    // pair holds four floats, so six are refused as a whole and not cut to fit.
    std::string much = MainOutputOf([&] { Call("shader_set_uniform_f_array", {pair, Arg::Array({1, 2, 3, 4, 5, 6})}); });
    EXPECT_NE(much.find("Trying to set too much data for shader uniform pair..."), std::string::npos);
    EXPECT_EQ(shadow[0], 1.5f) << "nothing written";
    Errors empty;
    // An empty array has its own report, different from the one for too little data.
    Call("shader_set_uniform_f_array", {pair, Arg::Array({})}, &empty);
    EXPECT_TRUE(empty.Reported("Illegal array count")) << empty.reported;
    // Matrices go as they come in a shader of type 2.
    int m = (int)Call("shader_get_uniform", {1, "m"}).Real();
    std::vector<double> values;
    for (int i = 0; i < 16; ++i) values.push_back(i);
    Arg matrix = Arg::Array({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    Call("shader_set_uniform_matrix_array", {m, matrix});
    const float* mm = (const float*)Shader_UniformShadow(1, m, nullptr);
    // Element 1 is still 1. Had the matrix been transposed on the way, it would be 4.
    EXPECT_EQ(mm[1], 1.0f);
    // No texture has this number, and the width comes back as 1.
    EXPECT_EQ(Call("texture_get_texel_width", {12345}).Real(), 1.0);
    Call("shader_reset", {0});
    EXPECT_EQ(Call("shader_current").Real(), -1);
}

TEST(ShaderBuiltins, AFailedStageIsReportedWhenSelected) {
    DrawingDisplay display;
    ShaderDesc failed = Desc("broken", "");
    // Marks the fragment stage as failed when the data file was written. The stored text is kept
    // with the shader and shown later.
    failed.failedStage = 1;
    failed.failure = "0:7(12): error: syntax error";
    ShaderDesc refused = Desc("refused", "");
    refused.fragment = "#version 330 core\n#error no\nvoid main() {}\n";   // the recording device refuses it
    ShaderImage image({failed, refused});
    ASSERT_TRUE(Load(image));
    // Both read as not compiled, one because of the failure stored in the data and the other
    // because the device refused its source.
    EXPECT_EQ(Call("shader_is_compiled", {0}).Real(), 0);
    EXPECT_EQ(Call("shader_is_compiled", {1}).Real(), 0);
    Errors errors;
    // Loading went through without a word. The failure is reported only now that the shader is
    // selected, with its name and the stored text.
    Call("shader_set", {0}, &errors);
    EXPECT_TRUE(errors.Reported("FATAL ERROR in Fragment Shader compilation\n\nShaderName: broken\n\n\n"
                                "0:7(12): error: syntax error\n"))
        << errors.reported;
    Errors device;
    Call("shader_set", {1}, &device);
    EXPECT_TRUE(device.Reported("Pixel shader not compatible with this device")) << device.reported;
    Call("shader_reset", {0});
}

TEST(ShaderBuiltins, ACurrentShaderDrawsWithItsProgramAndLayout) {
    DrawingDisplay display;
    ShaderImage image({Desc("plain", kBlock)});
    ASSERT_TRUE(Load(image));
    Call("shader_set", {0});
    // Drops whatever was recorded up to here, so that the one draw counted below is the batch that
    // follows.
    display.Clear();
    VertexColour* v = (VertexColour*)GR_Batch_Alloc(PRIMITIVE_TRIANGLELIST, nullptr, VERTEX_FORMAT_COLOUR, 3);
    for (int i = 0; i < 3; ++i) v[i] = {(float)i, 0, 0, 0xffffffffu};
    std::vector<RecordedDraw> draws = display.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].program, 0u);
    ASSERT_NE(draws[0].layout, 0u);
    // Layouts are numbered from 1, with 0 for none, so the list index is one less. Buffers below
    // are numbered in the same way.
    const std::vector<InputElementDesc>& layout = display.device->layouts[draws[0].layout - 1];
    ASSERT_EQ(layout.size(), 2u) << "position and colour; the program's texture coordinate has no element";
    // The colour follows a position of three 4-byte floats.
    EXPECT_EQ(layout[1].offset, 12u);
    EXPECT_EQ(layout[1].type, INPUT_UBYTE_NORM);
    // tz_Matrices holds the five slots, bound at the vertex blocks' first binding.
    uint32_t buffer = display.device->constantBindings[PROGRAM_BINDING_VERTEX];
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(display.device->constantBuffers[buffer - 1].size(), 320u);
    Call("shader_reset", {0});
}

TEST(ShaderReports, OutsideEveryEventOnlyACompileErrorNamesTheShader) {
    // Names a shader and its stage 0, the vertex stage, which the first report below must use for
    // its heading.
    RuntimeError_SetShaderContext("sh_x", 0);
    // All three set to -1 means that no event is running.
    g_EventContext = EventContext{-1, -1, -1};
    Errors errors;
    // Reports go to a local object through this pointer, so it must be cleared again before the
    // test returns.
    CurrentErrors() = &errors;
    Error_ResetState();
    g_Runner.noErrors = true;
    RuntimeError_Report("bad", false);
    std::string text = Error_LastText() ? Error_LastText()->text : "";
    EXPECT_NE(text.find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_x\n\n\nbad\n"), std::string::npos)
        << text;
    // A note a script or a reader makes there later is no shader's: it says where it was made.
    Error_ResetState();
    // The first report has used up the shader context. This one gets the ordinary heading for a
    // place outside every event.
    RuntimeError_Report("Version 14 only", false);
    text = Error_LastText() ? Error_LastText()->text : "";
    EXPECT_EQ(text.find("Shader"), std::string::npos) << text;
    EXPECT_NE(text.find("\nERROR outside every event:\n\n\nVersion 14 only\n"), std::string::npos) << text;
    CurrentErrors() = nullptr;
    Error_ResetState();
}

// ---- On the real device ----

namespace {
struct GLShaders : testing::Test {
    void SetUp() override {
        RegisterBuiltinsOnce();
        // Without a context the test is skipped and image stays null, which the delete in TearDown
        // accepts.
        if (!Graphics_Init(32, 32, 0, false)) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
        Graphics_BeginFrame();
        // With interpolation off, texels reach the surface unblended, so the tests can compare
        // exact pixel values.
        GR_SetTextureInterpolation(false);
        std::string error;
        ASSERT_TRUE(Pack_ReadShaders(SCRIVLET_DATA_DIR, &shaders, &error)) << error;
        // Made on the heap because it needs the graphics to be running first, and TearDown has to
        // delete it before they are shut down.
        image = new ShaderImage(shaders);
        ASSERT_TRUE(Load(*image));
    }
    void TearDown() override {
        delete image;
        Surface_Reset();
        Graphics_Shutdown();
    }
    std::vector<ShaderDesc> shaders;
    ShaderImage* image = nullptr;
};

std::vector<uint32_t> ReadSurface(int surface, int w, int h) {
    // Draws still waiting in the batch would be missing from the pixels read, so they are sent
    // first.
    GR_Batch_Flush();
    std::vector<uint32_t> out((size_t)w * h);
    uint32_t* p = GR_Texture_ReadPixels(Surface_GetTexture(surface), 0, 0, w, h);
    // If nothing could be read the result stays all zero. Otherwise the pixels are copied and the
    // block returned by the read is freed here.
    if (p) {
        memcpy(out.data(), p, out.size() * 4);
        free(p);
    }
    return out;
}

// The corners run around the rectangle from the top left. The whole texture is stretched over it,
// and white vertices leave its colours unchanged.
void Quad(DeviceTexture* t, float x0, float y0, float x1, float y1) {
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    const uint32_t white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    GR_Texture_WriteQuad(t, corners, 0, 0, 1, 1, white);
}

// Drawing into a surface of w x h with the view over it, as the room draw does.
void TargetSurface(int surface, int w, int h) {
    Surface_PushTarget(0, surface);
    GR_SetViewport(0, 0, w, h);
    GR_SetViewArea(0, 0, (float)w, (float)h, 0);
    // Leaves the surface at 0, the value the outline test expects outside the ring.
    GR_D3D_ClearTargets(0, 1, 0, 7);
}
}  // namespace

TEST_F(GLShaders, EveryGameShaderCompilesWithTheTablesGLReports) {
    ASSERT_EQ(Shader_Count(), (int)shaders.size());
    ASSERT_GE(Shader_Count(), 2);
    // The tests below select these shaders by number, so a new order in the game data must fail
    // here first.
    EXPECT_STREQ(Shader_GetName(0), "sh_0");
    EXPECT_STREQ(Shader_GetName(1), "sh_outline");
    for (int id = 0; id < Shader_Count(); ++id) {
        EXPECT_EQ(Shader_GetError(id, nullptr), nullptr) << Shader_GetName(id) << ": " << Shader_GetError(id, nullptr);
        ShaderStageInfo vertex, fragment;
        std::string error;
        ASSERT_TRUE(datafile::Shader_Reflect(shaders[(size_t)id], &vertex, &fragment, &error));
        // GL's own layout of the same blocks, from a program linked here.
        GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
        const char* vs = shaders[(size_t)id].vertex.c_str();
        const char* fs = shaders[(size_t)id].fragment.c_str();
        glShaderSource(v, 1, &vs, nullptr);
        glShaderSource(f, 1, &fs, nullptr);
        glCompileShader(v);
        glCompileShader(f);
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLint linked = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        // A stage that did not compile cannot be linked, so this one check covers both
        // compilations as well.
        ASSERT_TRUE(linked) << Shader_GetName(id);
        for (const ShaderStageInfo* stage : {&vertex, &fragment}) {
            for (const auto& block : stage->blocks) {
                GLuint index = glGetUniformBlockIndex(p, block.name.c_str());
                ASSERT_NE(index, GL_INVALID_INDEX) << block.name;
                GLint bytes = 0;
                glGetActiveUniformBlockiv(p, index, GL_UNIFORM_BLOCK_DATA_SIZE, &bytes);
                // The size GL gives the linked block must match the one read from the source.
                // Otherwise buffers of that size would not fit the program.
                EXPECT_EQ((uint32_t)bytes, block.size) << block.name;
            }
            for (const auto& u : stage->uniforms) {
                // GL lists an array under the name of its first element, so pair is asked for as
                // pair[0].
                std::string name = u.elements ? u.name + "[0]" : u.name;
                const char* names[1] = {name.c_str()};
                GLuint index = GL_INVALID_INDEX;
                glGetUniformIndices(p, 1, names, &index);
                ASSERT_NE(index, GL_INVALID_INDEX) << name;
                // Starts at -1, so an offset that GL did not fill in cannot match a real one.
                GLint offset = -1;
                glGetActiveUniformsiv(p, 1, &index, GL_UNIFORM_OFFSET, &offset);
                EXPECT_EQ((uint32_t)offset, u.offset) << name;
            }
        }
        glDeleteProgram(p);
        glDeleteShader(v);
        glDeleteShader(f);
    }
}

TEST_F(GLShaders, TheOutlineShaderRingsAnOpaqueSquare) {
    // A 16 x 16 picture: an opaque white 8 x 8 square in a clear 4-pixel margin.
    std::vector<uint32_t> pixels(256, 0);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) pixels[(size_t)y * 16 + x] = 0xffffffffu;
    DeviceTexture* t = GR_D3D_CreateTextureFromPixels(pixels.data(), 16, 16, nullptr);
    ASSERT_NE(t, nullptr);
    // The surface is as large as the picture, so each texel lands on one pixel and the columns can
    // be checked by number.
    int surface = Surface_Create(16, 16, -1);
    TargetSurface(surface, 16, 16);
    Call("shader_set", {1});
    auto uniform = [](const char* name) { return (int)Call("shader_get_uniform", {1, name}).Real(); };
    // The step of one texel in texture coordinates. With thick at 2, the ring reaches two pixels
    // out from the square.
    Call("shader_set_uniform_f", {uniform("size"), 1.0 / 16, 1.0 / 16});
    Call("shader_set_uniform_f", {uniform("thick"), 2});
    Call("shader_set_uniform_f", {uniform("oColor"), 1, 0, 0});
    Call("shader_set_uniform_f", {uniform("accuracy"), 16});
    Call("shader_set_uniform_f", {uniform("tol"), 0});
    Call("shader_set_uniform_f", {uniform("uvs"), 0, 0, 1, 1});
    Quad(t, 0, 0, 16, 16);
    Call("shader_reset", {0});
    Surface_PopTarget();
    std::vector<uint32_t> p = ReadSurface(surface, 16, 16);
    auto at = [&](int x, int y) { return p[(size_t)y * 16 + x]; };
    for (int i : {2, 3, 12, 13}) {
        // Pixels hold red in the lowest byte and alpha in the highest, so 0xff0000ff is the opaque
        // red set through oColor. The square covers 4 to 11, which puts the ring at 2, 3, 12 and
        // 13.
        EXPECT_EQ(at(i, 8), 0xff0000ffu) << "ring column " << i;
        EXPECT_EQ(at(8, i), 0xff0000ffu) << "ring row " << i;
    }
    for (int i : {0, 1, 14, 15}) EXPECT_EQ(at(i, 8), 0u) << "beyond the ring " << i;
    // Walks the diagonal of the square: the shader must leave the picture itself white.
    for (int i = 4; i < 12; ++i) EXPECT_EQ(at(i, i), 0xffffffffu) << "inside " << i;
    GR_D3D_FreeTexture(t);
}

TEST_F(GLShaders, AUserShaderKeepsASurfacesTopRowFirst) {
    // Top half red, bottom half blue, drawn through sh_0 into a surface and read back.
    std::vector<uint32_t> pixels(64, 0xffff0000u);
    // The first 32 pixels are four rows of eight, the top half of the picture.
    for (int i = 0; i < 32; ++i) pixels[(size_t)i] = 0xff0000ffu;
    DeviceTexture* t = GR_D3D_CreateTextureFromPixels(pixels.data(), 8, 8, nullptr);
    int surface = Surface_Create(8, 8, -1);
    TargetSurface(surface, 8, 8);
    Call("shader_set", {0});
    Quad(t, 0, 0, 8, 8);
    Call("shader_reset", {0});
    Surface_PopTarget();
    std::vector<uint32_t> p = ReadSurface(surface, 8, 8);
    // An upside-down result would have blue in the first pixel and red in the last.
    EXPECT_EQ(p[0], 0xff0000ffu) << "row 0 is the top";
    EXPECT_EQ(p[63], 0xffff0000u);
    GR_D3D_FreeTexture(t);
}

TEST_F(GLShaders, AFormatOfTheGamesOwnDrawsWithAndWithoutAShader) {
    // The format has a position and a colour but no texture coordinate, so it differs from the
    // layout of the game's own quads.
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    int format = (int)Call("vertex_format_end").Real();
    int vb = (int)Call("vertex_create_buffer").Real();
    Call("vertex_begin", {vb, format});
    // Two triangles that together cover the whole 8 x 8 surface, so its first and last pixels are
    // both drawn.
    const float corners[6][2] = {{0, 0}, {8, 0}, {8, 8}, {8, 8}, {0, 8}, {0, 0}};
    for (const auto& c : corners) {
        // The values of a vertex are given in the order in which the format declares them.
        Call("vertex_position", {vb, c[0], c[1]});
        Call("vertex_colour", {vb, 0x0000FF, 1});
    }
    Call("vertex_end", {vb});
    // The same buffer is drawn without a shader (-1) and then with sh_0, and must give the same
    // red both times.
    for (int shader : {-1, 0}) {
        int surface = Surface_Create(8, 8, -1);
        TargetSurface(surface, 8, 8);
        Call("shader_set", {shader});
        Call("vertex_submit", {vb, 4, -1});
        Call("shader_reset", {0});
        Surface_PopTarget();
        std::vector<uint32_t> p = ReadSurface(surface, 8, 8);
        EXPECT_EQ(p[0], 0xff0000ffu) << "shader " << shader;
        EXPECT_EQ(p[63], 0xff0000ffu) << "shader " << shader;
        // Each pass makes its own surface, so the second cannot succeed on pixels left by the
        // first.
        Surface_Free(surface, true);
    }
    Call("vertex_delete_buffer", {vb});
}

}  // namespace
