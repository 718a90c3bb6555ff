// The device on OpenGL 3.3 core. Render targets keep Direct3D's row order (row 0 at
// the top): drawing into a texture flips clip-space y, drawing into the window does
// not. Front faces are the clockwise ones as seen in the target image either way.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "graphics/device.h"
#include "graphics/display.h"
#include "graphics/gl/gl_device.h"
#include "graphics/gl/gl_shaders.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY
// The EXT, ARB and core forms of anisotropic filtering share these two values, so one pair serves
// whichever of the extension names Start finds.
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

// The argument is just a label for the report: the GL work has been done by the lines above, and
// glGetError picks up what they left behind.
#define GL_CHECK(call) GR_D3D_CheckError((int)glGetError(), call, __FILE__, __LINE__)

namespace {
// Uniform-buffer binding points: the constant slots, then the device's own block.
constexpr GLuint BINDING_DEVICE = CONSTANTS_SLOT_COUNT;
// Uploads use a unit no stage uses, so that they never disturb a stage's binding.
constexpr GLenum UPLOAD_UNIT = GL_TEXTURE0 + 15;

// Link ties the built-in shaders' inputs to these locations before linking, so one attribute
// set-up fits any built-in program. DrawLayout relies on ATTR_NORMAL being the highest of them
// when it tidies up after a draw.
enum Attribute : GLuint { ATTR_POSITION = 0, ATTR_COLOUR = 1, ATTR_TEXCOORD = 2, ATTR_NORMAL = 3 };

// The three arguments glTexImage2D needs for one texture kind: how GL stores the texels, then the
// channel layout and number type of the pixels the caller hands over.
struct FormatGL {
    GLenum internal, format, type;
};

// Returns false for an unknown kind and leaves out untouched, which makes CreateTexture refuse the
// texture. UploadTexture asks again with the stored kind, so the pixels must come in the kind's
// own layout: half floats for TEXTURE_KIND_R16F, packed 16-bit texels for TEXTURE_KIND_RGB565.
bool FormatOf(int kind, FormatGL* out) {
    switch (kind) {
        case TEXTURE_KIND_RGBA8: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
        case TEXTURE_KIND_R16F: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT}; return true;
        case TEXTURE_KIND_R32F: *out = {GL_R32F, GL_RED, GL_FLOAT}; return true;
        case TEXTURE_KIND_RGB565: *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
        default: return false;
    }
}

// Turns a blend factor in Direct3D 11's numbering into GL's. Factors 14 and 15 read the constant
// colour, which Start sets to all zeros, so they act as 0 and 1. Value 1 and unlisted numbers give
// GL_ZERO.
GLenum BlendOf(int32_t f) {
    switch (f) {
        case 2: return GL_ONE;
        case 3: return GL_SRC_COLOR;
        case 4: return GL_ONE_MINUS_SRC_COLOR;
        case 5: return GL_SRC_ALPHA;
        case 6: return GL_ONE_MINUS_SRC_ALPHA;
        case 7: return GL_DST_ALPHA;
        case 8: return GL_ONE_MINUS_DST_ALPHA;
        case 9: return GL_DST_COLOR;
        case 10: return GL_ONE_MINUS_DST_COLOR;
        case 11: return GL_SRC_ALPHA_SATURATE;
        case 14: return GL_CONSTANT_COLOR;
        case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ZERO;
    }
}

// Entry 0 just pads the table so that the numbers 1 to 8 index it directly: 4 gives GL_LEQUAL.
// Out-of-range numbers compare as GL_ALWAYS, which lets the fragment through.
GLenum ComparisonOf(int32_t f) {
    static const GLenum table[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return (f >= 1 && f <= 8) ? table[f] : GL_ALWAYS;
}

// Numbers 4 and 5 clamp at the ends of the stencil range (GL_INCR, GL_DECR), while 7 and 8 wrap
// round (GL_INCR_WRAP, GL_DECR_WRAP). Out-of-range numbers leave the stencil value as it is.
GLenum StencilOpOf(int32_t op) {
    static const GLenum table[9] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                    GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return (op >= 1 && op <= 8) ? table[op] : GL_KEEP;
}

// Number 1 and anything not listed draw as points. Both Draw and DrawLayout pass the vertex count
// on unchanged, so it counts vertices and not primitives: two separate triangles with topology 4
// need 6.
GLenum TopologyOf(int topology) {
    switch (topology) {
        case 2: return GL_LINES;
        case 3: return GL_LINE_STRIP;
        case 4: return GL_TRIANGLES;
        case 5: return GL_TRIANGLE_STRIP;
        default: return GL_POINTS;
    }
}

// Compiles one built-in shader. On failure the compiler's log goes to stderr under the name in
// what, the shader is deleted and 0 comes back, which Link takes as a reason to give up.
GLuint Compile(GLenum stage, const std::string& source, const char* what) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts zeroed and GL is offered one byte less than its size, so the text
        // stays terminated even if the driver writes no log at all.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        fprintf(stderr, "Built-in shader %s failed to compile:\n%s\n", what, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The constructor just keeps the window: Start makes the context and the shared GL objects and has
// to succeed before other calls are made. Callers hold handles that are an index into one of the
// vectors plus 1, with 0 for none. The device keeps copies of the state it set, so that a clear or
// resolve can put masks back and steady drawing can skip repeated GL calls.
class GLDevice final : public GraphicsDevice {
public:
    explicit GLDevice(SDL_Window* window) : window_(window) {}
    ~GLDevice() override;
    bool Start();

    void SetupBackBuffer(int width, int height) override;
    bool Present(int syncInterval) override;
    bool Lost() override;
    int MaxTextureSide() const override { return maxSide_; }
    uint32_t SupportedSampleMask() const override { return sampleMask_; }

    uint32_t CreateTexture(const DeviceTextureDesc& desc) override;
    void UploadTexture(uint32_t texture, int level, int x, int y, int w, int h, const void* pixels) override;
    void DestroyTexture(uint32_t texture) override;
    bool ReadTexture(uint32_t texture, int x, int y, int w, int h, uint32_t* out) override;

    void SetRenderTargets(const uint32_t* colour4, uint32_t depthOwner) override;
    void SetViewport(int x, int y, int w, int h) override;
    void ClearTargets(bool colour, const float* rgba, bool depthStencil) override;

    void SetBlend(const BlendDesc& desc) override;
    void SetDepthStencil(const DepthStencilDesc& desc) override;
    void SetRasterizer(const RasterizerDesc& desc) override;
    void SetSampler(int stage, const SamplerDesc& desc) override;
    void SetConstants(int slot, const void* data, uint32_t bytes) override;
    void BindTexture(int stage, uint32_t texture) override;

    uint32_t CreateVertexBuffer(uint32_t bytes, bool dynamic) override;
    void* MapVertexBuffer(uint32_t buffer, uint32_t offset, uint32_t bytes, bool discard) override;
    void UnmapVertexBuffer(uint32_t buffer) override;
    void UpdateVertexBuffer(uint32_t buffer, const void* data, uint32_t bytes) override;
    void DestroyVertexBuffer(uint32_t buffer) override;
    void Draw(int topology, int shaderSet, uint32_t buffer, uint32_t byteOffset, uint32_t stride,
              uint32_t vertexCount) override;

    uint32_t CreateProgram(const ProgramDesc& desc, int* failedStage, char* log, uint32_t logSize) override;
    void DestroyProgram(uint32_t program) override;
    uint32_t CreateConstantBuffer(uint32_t bytes) override;
    void UpdateConstantBuffer(uint32_t buffer, const void* data, uint32_t bytes) override;
    void BindConstantBuffer(uint32_t binding, uint32_t buffer) override;
    void DestroyConstantBuffer(uint32_t buffer) override;
    uint32_t CreateInputLayout(const InputElementDesc* elements, int count) override;
    void DestroyInputLayout(uint32_t layout) override;
    void DrawProgram(int topology, uint32_t program, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                     uint32_t stride, uint32_t vertexCount) override;
    void DrawSetWithLayout(int topology, int shaderSet, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                           uint32_t stride, uint32_t vertexCount) override;
    uint32_t ResolveTexture(uint32_t texture) override;

private:
    void DrawLayout(int topology, GLuint program, uint32_t layout, GLuint buffer, uint32_t byteOffset, uint32_t stride,
                    uint32_t vertexCount);
    // One slot of textures_. A single-sampled render target draws straight into id and may own
    // depth; a multisampled one draws into msColour and msDepth, and id receives the picture when
    // ResolveTexture runs. CreateTexture fills either the depth or the ms pair, not both.
    struct Texture {
        GLuint id = 0;
        GLuint depth = 0;   // depth-stencil renderbuffer of a render target
        // A multisampled target draws into these; the texture is what a resolve fills.
        GLuint msColour = 0, msDepth = 0;
        int width = 0, height = 0, kind = 0;
        bool live = false;
        // The depth-stencil buffer holds what a clear left and nothing has written it since.
        bool depthCleared = false;
    };
    // One slot of buffers_. The size is kept so that MapVertexBuffer can check a range without
    // asking GL; a destroyed buffer has id 0 and size 0.
    struct Buffer {
        GLuint id = 0;
        uint32_t size = 0;
    };

    // Turns a handle into its slot, or null for 0, a number past the end or a destroyed texture.
    // The pointer goes into the vector's storage, so it must not be kept across CreateTexture,
    // which may make the vector grow.
    Texture* Find(uint32_t handle) {
        if (handle == 0 || handle > textures_.size() || !textures_[handle - 1].live) return nullptr;
        return &textures_[handle - 1];
    }
    // Gives 0 for a bad handle, and also for a destroyed buffer because DestroyVertexBuffer resets
    // the slot. A non-zero result therefore proves that buffers_[handle - 1] can be indexed.
    GLuint BufferId(uint32_t handle) const {
        return (handle == 0 || handle > buffers_.size()) ? 0 : buffers_[handle - 1].id;
    }
    bool BuildPrograms();
    GLuint Link(const std::string& vs, const char* ps, const char* what);
    void ApplyTargetOrientation();
    void ApplyViewport();
    void SetAttributes(int shaderSet, GLuint buffer, uintptr_t base);
    bool* DepthCleared();
    void NoteDepthWrites();

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    // Asks the context whether the driver reset it; null when the context does not say.
    PFNGLGETGRAPHICSRESETSTATUSPROC resetStatus_ = nullptr;
    // Once set it stays set, so a reset seen by one call to Lost is reported by the later ones
    // too.
    bool lost_ = false;
    int maxSide_ = 2048;
    // Bit n stands for n samples, since the counts are powers of two: support for 2 and 4 gives 6.
    uint32_t sampleMask_ = 0;
    // Stays 0 when the driver lists no anisotropic extension, and SetSampler then leaves the
    // parameter alone.
    float maxAnisotropy_ = 0.0f;
    std::vector<Texture> textures_;
    std::vector<Buffer> buffers_;
    // Indexed by shader set, 1 to 4; entry 0 is unused and stays 0.
    GLuint programs_[5] = {};
    // The same sets' programs without fog and alpha test, used while the pixel material has neither.
    GLuint plainPrograms_[5] = {};
    bool plainPixels_ = false;
    // Picks the program for a set from the pixel constants last seen by SetConstants. A plain
    // program that failed to link is 0, and the full one is used in its place, which draws the
    // same picture with the tests left in.
    GLuint SetProgram(int set) const {
        return plainPixels_ && plainPrograms_[set] ? plainPrograms_[set] : programs_[set];
    }
    // Mirrors what glUseProgram last set. Code that uses another program for a moment has to put
    // this one back, or the next draw would skip glUseProgram and run the wrong shader.
    GLuint currentProgram_ = 0;
    // One uniform buffer for each constant slot and, last, the device's own at BINDING_DEVICE.
    // Start binds each to the binding point of its index, so later updates change the contents
    // without binding a point again.
    GLuint ubos_[CONSTANTS_SLOT_COUNT + 1] = {};
    // Core profile GL refuses to draw without a vertex array object. This one stays bound from
    // Start on, and the attribute cache below describes its contents.
    GLuint vao_ = 0;
    GLuint drawFbo_ = 0, readFbo_ = 0;
    GLuint samplers_[8] = {};
    // Decides three things that must agree: the sign of y in the device block, the front-face
    // winding and whether ApplyViewport turns the rows over.
    bool toTexture_ = false;
    // The texture whose depth-stencil buffer is bound while drawing into textures (0: none), and
    // whether the window's holds what a clear left.
    uint32_t depthOwner_ = 0;
    bool windowDepthCleared_ = false;
    int backWidth_ = 0, backHeight_ = 0;
    // Kept as the caller gave it, with y counted from the top, because the GL rectangle must be
    // worked out again when the target or the window's height changes.
    int viewport_[4] = {};
    // Until the state manager's first apply: what a fresh context does.
    BlendDesc blend_{false, 2, 1, 2, 1, 15};
    // ClearTargets puts the colour, depth and stencil masks back from blend_ and this copy, and
    // NoteDepthWrites reads it too, so both need sensible contents before the first SetBlend or
    // SetDepthStencil.
    DepthStencilDesc depthStencil_{false, true, 2, false, 0xff, 0xff, 1, 1, 1, 8, 0};
    RasterizerDesc rasterizer_{};
    // A start value that differs from the usual intervals -1, 0 and 1, so that the first Present
    // sets the interval.
    int swapInterval_ = -2;
    // Vertex attribute set-up last made (so that steady drawing re-specifies nothing).
    GLuint attribBuffer_ = 0;
    int attribSet_ = 0;
    // These three are the key of the cache in SetAttributes. A change to the vertex array made
    // elsewhere must set attribBuffer_ to 0, which matches no buffer that Draw accepts.
    uintptr_t attribBase_ = ~(uintptr_t)0;
    // Programs, constant buffers and input layouts of the game's own shaders (handle - 1).
    std::vector<GLuint> userPrograms_;
    std::vector<GLuint> constantBuffers_;
    std::vector<std::vector<InputElementDesc>> layouts_;
    // Runs in step with layouts_: one entry is pushed to each for a new layout, and a destroyed
    // layout keeps its place with false here.
    std::vector<bool> layoutLive_;
};

// The vertex text of a program of the game's own, made to draw like the built-in programs: its
// main is renamed and wrapped in one that flips y into textures and moves depth 0..1 into GL's
// clip range. The #line keeps the compiler's line numbers those of the game's file.
std::string WrapUserVertex(const char* source) {
    std::string text = source ? source : "";
    size_t version = text.find("#version");
    size_t insertAt = 0;
    int line = 1;
    // GLSL wants #version ahead of other code, so the added text goes after that line. For a
    // source that begins with "#version 330 core" on its first line, insertAt is 18 and line
    // becomes 2, the number of the line that follows the insertion.
    if (version != std::string::npos) {
        size_t eol = text.find('\n', version);
        insertAt = eol == std::string::npos ? text.size() : eol + 1;
        for (size_t i = 0; i < insertAt; ++i) line += text[i] == '\n';
    } else {
        text.insert(0, "#version 330 core\n");
        insertAt = text.find('\n') + 1;
    }
    std::string head = "layout(std140) uniform DeviceConstantBuffer { vec4 tz_ClipAdjust; };\n#define main tz_UserMain\n#line " +
                       std::to_string(line) + "\n";
    text.insert(insertAt, head);
    // The #undef must come before the real main, or that one would be renamed as well. The leading
    // newline keeps the directive on its own line when the source does not end in one.
    text += "\n#undef main\nvoid main() {\n    tz_UserMain();\n    gl_Position.y *= tz_ClipAdjust.x;\n"
            "    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n}\n";
    return text;
}

// Also runs after a Start that failed half way: without a context there is nothing to delete, and
// ids still at 0 are skipped or ignored by GL. The context is made current first because glDelete
// calls act on the current one, and it goes last because the names belong to it.
GLDevice::~GLDevice() {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    for (Texture& t : textures_) {
        if (t.id) glDeleteTextures(1, &t.id);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    for (Buffer& b : buffers_)
        if (b.id) glDeleteBuffers(1, &b.id);
    for (GLuint p : programs_)
        if (p) glDeleteProgram(p);
    for (GLuint p : plainPrograms_)
        if (p) glDeleteProgram(p);
    for (GLuint p : userPrograms_)
        if (p) glDeleteProgram(p);
    for (GLuint b : constantBuffers_)
        if (b) glDeleteBuffers(1, &b);
    glDeleteBuffers(CONSTANTS_SLOT_COUNT + 1, ubos_);
    glDeleteSamplers(8, samplers_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &drawFbo_);
    glDeleteFramebuffers(1, &readFbo_);
    SDL_GL_DeleteContext(context_);
}

// Builds one built-in program and leaves no program in use, which agrees with currentProgram_
// still being 0 while Start runs. Returns 0 after printing the log if a stage or the link fails.
GLuint GLDevice::Link(const std::string& vs, const char* ps, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, ps, what);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Locations take effect at link time, so these calls must come before glLinkProgram. Naming an
    // input that the shader does not have is harmless, which lets all vertex shaders share the
    // list.
    glBindAttribLocation(p, ATTR_POSITION, "in_Position");
    glBindAttribLocation(p, ATTR_COLOUR, "in_Colour");
    glBindAttribLocation(p, ATTR_TEXCOORD, "in_Texcoord");
    glBindAttribLocation(p, ATTR_NORMAL, "in_Normal");
    glBindFragDataLocation(p, 0, "out_Colour");
    glLinkProgram(p);
    // The linked program no longer needs the shader objects. While still attached they are just
    // marked, and GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        fprintf(stderr, "Built-in shader %s failed to link:\n%s\n", what, log);
        glDeleteProgram(p);
        return 0;
    }
    // GLSL 330 has no binding qualifiers: the blocks are tied to their slots here.
    const struct {
        const char* name;
        GLuint binding;
    } blocks[] = {
        {"ModelViewProjectionConstantBuffer", CONSTANTS_VS_MATRICES},
        {"MaterialConstantBuffer", CONSTANTS_VS_MATERIAL},
        {"LightingConstantBuffer", CONSTANTS_VS_LIGHTS},
        {"PixelMaterialConstantBuffer", CONSTANTS_PS_MATERIAL},
        {"DeviceConstantBuffer", BINDING_DEVICE},
    };
    for (const auto& b : blocks) {
        GLuint index = glGetUniformBlockIndex(p, b.name);
        // A block the shader does not declare, or does not use, has no index. That is normal here,
        // since the same list serves every pair of shaders.
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(p, index, b.binding);
    }
    glUseProgram(p);
    GLint sampler = glGetUniformLocation(p, "simpleTexture");
    // Sampler uniforms hold a texture unit number and not a texture: unit 0 is the one BindTexture
    // fills for stage 0. glUniform1i acts on the program in use, hence the glUseProgram calls on
    // either side.
    if (sampler >= 0) glUniform1i(sampler, 0);
    glUseProgram(0);
    return p;
}

// Links a full and a plain program for each set. Just the four full ones are required; a missing
// plain one costs speed, as SetProgram falls back to the full one.
bool GLDevice::BuildPrograms() {
    std::string lit = kGLVertexShader3D;
    size_t eol = lit.find('\n');
    // The define goes in after the first line because #version has to stay ahead of it. The lit
    // and unlit 3D programs thus come from one source text.
    lit.insert(eol + 1, "#define LIT\n");
    programs_[SHADER_SET_3D] = Link(kGLVertexShader3D, kGLPixelShaderTextured, "3D");
    programs_[SHADER_SET_3D_LIT] = Link(lit, kGLPixelShaderTextured, "3D lit");
    programs_[SHADER_SET_COLOUR] = Link(kGLVertexShaderColour, kGLPixelShaderColour, "colour");
    programs_[SHADER_SET_TEXTURED] = Link(kGLVertexShaderTextured, kGLPixelShaderTextured, "textured");
    plainPrograms_[SHADER_SET_3D] = Link(kGLVertexShader3D, kGLPixelShaderTexturedPlain, "3D plain");
    plainPrograms_[SHADER_SET_3D_LIT] = Link(lit, kGLPixelShaderTexturedPlain, "3D lit plain");
    plainPrograms_[SHADER_SET_COLOUR] = Link(kGLVertexShaderColour, kGLPixelShaderColourPlain, "colour plain");
    plainPrograms_[SHADER_SET_TEXTURED] = Link(kGLVertexShaderTextured, kGLPixelShaderTexturedPlain, "textured plain");
    for (int set = 1; set <= 4; ++set)
        if (!programs_[set]) return false;
    return true;
}

// Makes the context, reads the driver's limits, builds the programs and then sets state the other
// methods count on: the vertex array and samplers stay bound, the scissor test is on and
// UPLOAD_UNIT is the active unit. On false the caller deletes the device, and the destructor
// removes what was made.
bool GLDevice::Start() {
    // A context that reports a driver reset lets the display make the device again; drivers
    // without that ability get an ordinary context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (!context_) {
        fprintf(stderr, "No OpenGL 3.3 core context: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3)) {
        fprintf(stderr, "OpenGL %d.%d is too old: 3.3 core is needed\n", major, minor);
        return false;
    }
    Console_Verbose("OpenGL: %s, %s\n", (const char*)glGetString(GL_VERSION), (const char*)glGetString(GL_RENDERER));
    GLint strategy = 0;
    // If the query is unknown, strategy keeps its 0 and resetStatus_ stays null, so Lost goes on
    // answering false.
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    glGetError();   // contexts older than 4.5 without the robustness extension do not know the query
    if (strategy == GL_LOSE_CONTEXT_ON_RESET) {
        // The core name is tried first, then the KHR and ARB ones; the first that gives an address
        // wins.
        for (const char* name : {"glGetGraphicsResetStatus", "glGetGraphicsResetStatusKHR", "glGetGraphicsResetStatusARB"})
            if (!resetStatus_) resetStatus_ = (PFNGLGETGRAPHICSRESETSTATUSPROC)SDL_GL_GetProcAddress(name);
    }
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    // Larger limits are cut to 16384, and CreateTexture refuses sides above the result.
    maxSide_ = side > 16384 ? 16384 : side;
    // Sample counts that work for both the colour and the depth-stencil targets.
    GLint colourSamples = 0, depthSamples = 0;
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &colourSamples);
    glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depthSamples);
    // Tries 2, 4, 8 and 16. With 8 colour samples and 4 depth samples, 2 and 4 pass and the mask
    // is 2 | 4 = 6.
    for (int n = 2; n <= 16; n *= 2)
        if (n <= colourSamples && n <= depthSamples) sampleMask_ |= (uint32_t)n;
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    for (GLint i = 0; i < extensions; ++i) {
        const char* name = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i);
        if (name && (!strcmp(name, "GL_EXT_texture_filter_anisotropic") ||
                     !strcmp(name, "GL_ARB_texture_filter_anisotropic")))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxAnisotropy_);
    }
    if (!BuildPrograms()) return false;

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenFramebuffers(1, &drawFbo_);
    glGenFramebuffers(1, &readFbo_);
    glGenBuffers(CONSTANTS_SLOT_COUNT + 1, ubos_);
    // Bytes for each constant slot in index order, then 16 for the device block, which is one
    // vec4. SetConstants writes with glBufferSubData, which cannot make a buffer grow, so a larger
    // constant block needs a larger number here.
    const GLsizeiptr sizes[CONSTANTS_SLOT_COUNT + 1] = {192, 16, 528, 32, 16};
    for (int i = 0; i <= CONSTANTS_SLOT_COUNT; ++i) {
        glBindBuffer(GL_UNIFORM_BUFFER, ubos_[i]);
        // The buffers start as zeros so that a draw made before the first SetConstants reads
        // defined values.
        std::vector<uint8_t> zero((size_t)sizes[i], 0);
        glBufferData(GL_UNIFORM_BUFFER, sizes[i], zero.data(), GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, (GLuint)i, ubos_[i]);
    }
    glGenSamplers(8, samplers_);
    // A sampler object overrides the texture's own filter and wrap settings on its unit, so what
    // SetSampler sets holds for whatever texture is bound there.
    for (GLuint unit = 0; unit < 8; ++unit) glBindSampler(unit, samplers_[unit]);
    glEnable(GL_SCISSOR_TEST);
    glBlendColor(0, 0, 0, 0);
    glBlendEquation(GL_FUNC_ADD);
    // From here on plain glBindTexture calls in CreateTexture and UploadTexture land on this unit.
    // BindTexture, which has to switch away, switches back.
    glActiveTexture(UPLOAD_UNIT);
    // Writes the device block and the winding for drawing into the window. It needs ubos_ to
    // exist, so it comes after the loop above.
    ApplyTargetOrientation();
    GL_CHECK("OpenGL device set-up");
    return true;
}

// The drawable's size in pixels wins over the arguments, which serve when SDL reports nothing
// usable; on a high-density screen the two can differ. The viewport is applied again because its
// GL row depends on backHeight_.
void GLDevice::SetupBackBuffer(int width, int height) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    backWidth_ = w > 0 ? w : width;
    backHeight_ = h > 0 ? h : height;
    windowDepthCleared_ = false;
    ApplyViewport();
}

// Shows the frame and returns false when the driver refused the interval. A refused value is not
// stored in swapInterval_, so the next Present with it asks again.
bool GLDevice::Present(int syncInterval) {
    bool taken = true;
    if (syncInterval != swapInterval_) {
        // Drivers may refuse intervals above 1 (or any): the frame is shown all the same.
        taken = SDL_GL_SetSwapInterval(syncInterval) == 0;
        if (taken) swapInterval_ = syncInterval;
    }
    SDL_GL_SwapWindow(window_);
    // What the window's buffers hold after a swap is the window system's business.
    windowDepthCleared_ = false;
    return taken;
}

bool GLDevice::Lost() {
    // The driver may answer GL_NO_ERROR again once the reset is over, so the first bad answer is
    // latched and the driver is not asked after that.
    if (!lost_ && resetStatus_) lost_ = resetStatus_() != GL_NO_ERROR;
    return lost_;
}

// Returns a handle, or 0 for an unknown kind, a side that is not positive or too large, or a GL
// error. The storage is made without contents, so the caller uploads or clears before reading it.
uint32_t GLDevice::CreateTexture(const DeviceTextureDesc& desc) {
    FormatGL f;
    if (!FormatOf(desc.kind, &f) || desc.width <= 0 || desc.height <= 0 || desc.width > maxSide_ ||
        desc.height > maxSide_)
        return 0;
    Texture t;
    t.width = desc.width;
    t.height = desc.height;
    t.kind = desc.kind;
    t.live = true;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    int levels = desc.levels < 1 ? 1 : desc.levels;
    int w = desc.width, h = desc.height;
    for (int level = 0; level < levels; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, (GLint)f.internal, w, h, 0, f.format, f.type, nullptr);
        // Each level halves both sides, rounding down and stopping at 1: 8 by 2 goes to 4 by 1, 2
        // by 1 and 1 by 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default top level is far above the levels made here. Without this limit a texture with
    // a short chain would be incomplete for the mipmap filters SetSampler chooses, and would not
    // sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // A count the mask does not hold falls back to one sample: with a mask of 6, a request for 8
    // draws straight into the texture and ResolveTexture has nothing to do.
    bool multisampled = desc.renderTarget && desc.samples > 1 && ((uint32_t)desc.samples & sampleMask_);
    if (multisampled) {
        glGenRenderbuffers(1, &t.msColour);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc.samples, f.internal, desc.width, desc.height);
        if (desc.depth) {
            glGenRenderbuffers(1, &t.msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, desc.samples, GL_DEPTH24_STENCIL8, desc.width,
                                             desc.height);
        }
    } else if (desc.renderTarget && desc.depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, desc.width, desc.height);
    }
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        GR_D3D_CheckError((int)error, "glTexImage2D", __FILE__, __LINE__);
        // On an error everything made so far is given back before a slot is taken, so a refused
        // texture leaves no handle behind.
        glDeleteTextures(1, &t.id);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.msColour) glDeleteRenderbuffers(1, &t.msColour);
        if (t.msDepth) glDeleteRenderbuffers(1, &t.msDepth);
        return 0;
    }
    // Slots of destroyed textures are used again, lowest first, so a handle value can come back
    // for a different texture. Whatever remembers a handle has to forget it in DestroyTexture, as
    // depthOwner_ does.
    for (size_t i = 0; i < textures_.size(); ++i)
        if (!textures_[i].live) {
            textures_[i] = t;
            return (uint32_t)i + 1;
        }
    textures_.push_back(t);
    return (uint32_t)textures_.size();
}

// Does nothing for a dead handle or null pixels. The rectangle has to lie inside the given level,
// or GL raises an error and writes nothing.
void GLDevice::UploadTexture(uint32_t handle, int level, int x, int y, int w, int h, const void* pixels) {
    Texture* t = Find(handle);
    FormatGL f;
    if (!t || !pixels || !FormatOf(t->kind, &f)) return;
    glBindTexture(GL_TEXTURE_2D, t->id);
    // Rows are tightly packed. With GL's default alignment of 4, a row of three 16-bit texels
    // would be taken as 8 bytes long and not 6, and later rows would be skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, w, h, f.format, f.type, pixels);
}

void GLDevice::DestroyTexture(uint32_t handle) {
    Texture* t = Find(handle);
    if (!t) return;
    // A texture made later in the same slot is not what the bound framebuffer holds.
    if (depthOwner_ == handle) depthOwner_ = 0;
    glDeleteTextures(1, &t->id);
    if (t->depth) glDeleteRenderbuffers(1, &t->depth);
    if (t->msColour) glDeleteRenderbuffers(1, &t->msColour);
    if (t->msDepth) glDeleteRenderbuffers(1, &t->msDepth);
    *t = Texture{};
}

// Reads from the texture itself, so a multisampled target must go through ResolveTexture first to
// show its latest drawing. out needs room for w * h values, each holding the bytes red, green,
// blue, alpha in memory order. Just the read framebuffer is touched, so the current render target
// stays bound.
bool GLDevice::ReadTexture(uint32_t handle, int x, int y, int w, int h, uint32_t* out) {
    Texture* t = Find(handle);
    if (!t) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Texture rows are stored top row first, so GL's row y is the picture's row y.
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    // Detaching the texture keeps readFbo_ from holding on to one that is destroyed later.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        GR_D3D_CheckError((int)error, "glReadPixels", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Four zero handles and no depth owner mean the window; anything else goes to drawFbo_. The flip,
// the winding and the viewport all depend on which it is, so both Apply calls come last, after
// toTexture_ and backHeight_ are settled.
void GLDevice::SetRenderTargets(const uint32_t* colour4, uint32_t depthOwner) {
    bool any = depthOwner != 0;
    for (int i = 0; i < 4; ++i) any = any || colour4[i] != 0;
    if (!any) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        toTexture_ = false;
        // A window manager may size the window after the back buffer was set up (a full-screen
        // request made before the window was first shown is carried out when the manager maps
        // it): the window's rows are counted from its drawable as it is now.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w > 0 && h > 0) backWidth_ = w, backHeight_ = h;
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo_);
        GLenum drawBuffers[4];
        for (int i = 0; i < 4; ++i) {
            Texture* t = Find(colour4[i]);
            if (t && t->msColour) {
                // An attachment point holds one image, and attaching 0 empties it whatever kind it
                // held. The clearing call therefore comes before the real one: the other way round
                // it would remove the new attachment.
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, t->msColour);
            } else {
                glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, 0);
                glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, t ? t->id : 0, 0);
            }
            // Empty places are set to GL_NONE, so shader outputs without a target are dropped
            // while the others keep their index.
            drawBuffers[i] = t ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        }
        glDrawBuffers(4, drawBuffers);
        Texture* owner = Find(depthOwner);
        // The samples of all attachments must agree for the framebuffer to be complete, so a
        // multisampled owner lends its multisampled depth buffer.
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  owner ? (owner->msDepth ? owner->msDepth : owner->depth) : 0);
        // An owner without any depth buffer counts as none, and DepthCleared then returns null.
        depthOwner_ = owner && (owner->msDepth || owner->depth) ? depthOwner : 0;
        toTexture_ = true;
    }
    ApplyTargetOrientation();
    ApplyViewport();
}

void GLDevice::ApplyTargetOrientation() {
    // Flipping y mirrors the picture, and with it the winding GL sees.
    const float adjust[4] = {toTexture_ ? -1.0f : 1.0f, 0, 0, 0};
    // The built-in blocks and the wrapped user shaders read this value from the buffer, so one
    // write turns the picture over for all programs without touching them.
    glBindBuffer(GL_UNIFORM_BUFFER, ubos_[BINDING_DEVICE]);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof adjust, adjust);
    glFrontFace(toTexture_ ? GL_CCW : GL_CW);
}

void GLDevice::ApplyViewport() {
    int x = viewport_[0], y = viewport_[1], w = viewport_[2], h = viewport_[3];
    // The window's rows run bottom-up; a texture's rows (drawn flipped) top-down.
    if (!toTexture_) y = backHeight_ - y - h;
    glViewport(x, y, w, h);
    // The scissor box follows the viewport, which cuts off wide points and lines that would reach
    // past its edge.
    glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

void GLDevice::SetViewport(int x, int y, int w, int h) {
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = w;
    viewport_[3] = h;
    ApplyViewport();
}

// Returns the flag of the depth-stencil buffer now bound: the window's, or that of the texture
// owning it. Null means that no such buffer is bound, and callers then skip the bookkeeping.
bool* GLDevice::DepthCleared() {
    if (!toTexture_) return &windowDepthCleared_;
    Texture* owner = Find(depthOwner_);
    return owner ? &owner->depthCleared : nullptr;
}

// A draw that may write depth or stencil spoils what the last clear left there.
void GLDevice::NoteDepthWrites() {
    // Depth values change only with both the test and writing on, because GL writes no depth while
    // the test is off. The stencil test alone counts as a possible write, whatever its operations
    // and mask are.
    if (!(depthStencil_.depthEnable && depthStencil_.depthWrite) && !depthStencil_.stencilEnable) return;
    if (bool* cleared = DepthCleared()) *cleared = false;
}

// Clears the whole target, not just the viewport. rgba is read only when colour is set; depth goes
// to 1 and stencil to 0. A second depth clear without a depth or stencil draw in between drops
// out, and if nothing else was asked for, glClear is not called.
void GLDevice::ClearTargets(bool colour, const float* rgba, bool depthStencil) {
    // Views and the frame clear depth and stencil whether or not anything drew with them: a
    // buffer that still holds the clear values is left alone, which spares a software driver
    // writing the whole buffer again.
    bool* cleared = DepthCleared();
    if (depthStencil && cleared) {
        if (*cleared) depthStencil = false;
        else *cleared = true;
    }
    GLbitfield bits = 0;
    // glClear obeys the scissor box and the write masks, so the test goes off and each mask is
    // opened for the buffers being cleared. The lines after the clear put all of it back.
    glDisable(GL_SCISSOR_TEST);
    if (colour) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depthStencil) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xff);
        glClearDepth(1.0);
        glClearStencil(0);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (bits) glClear(bits);
    glEnable(GL_SCISSOR_TEST);
    // One bit for each channel, red in the lowest: a mask of 7 writes colour and leaves alpha
    // alone.
    uint32_t m = blend_.writeMask;
    glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    glDepthMask(depthStencil_.depthWrite ? GL_TRUE : GL_FALSE);
    glStencilMask(depthStencil_.writeMask);
}

void GLDevice::SetBlend(const BlendDesc& d) {
    // The copy lets ClearTargets and ResolveTexture put the write mask back after opening it.
    blend_ = d;
    if (d.enable) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFuncSeparate(BlendOf(d.src), BlendOf(d.dest), BlendOf(d.srcAlpha), BlendOf(d.destAlpha));
    glColorMask((d.writeMask & 1) != 0, (d.writeMask & 2) != 0, (d.writeMask & 4) != 0, (d.writeMask & 8) != 0);
}

void GLDevice::SetDepthStencil(const DepthStencilDesc& d) {
    depthStencil_ = d;
    if (d.depthEnable) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(ComparisonOf(d.depthFunc));
    if (d.stencilEnable) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    // The reference is cut to 8 bits, the depth of the stencil part in GL_DEPTH24_STENCIL8.
    glStencilFunc(ComparisonOf(d.func), (GLint)(d.ref & 0xff), d.readMask);
    // The order matters to GL: stencil test failed, stencil passed but depth failed, both passed.
    glStencilOp(StencilOpOf(d.failOp), StencilOpOf(d.depthFailOp), StencilOpOf(d.passOp));
    glStencilMask(d.writeMask);
}

void GLDevice::SetRasterizer(const RasterizerDesc& d) {
    rasterizer_ = d;
    // Core profile accepts no other face argument, so front and back share one fill mode.
    glPolygonMode(GL_FRONT_AND_BACK, d.wireframe ? GL_LINE : GL_FILL);
    if (d.cull == CULL_NONE) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Which winding counts as front is set in ApplyTargetOrientation, so this choice holds for
        // window and texture alike.
        glCullFace(d.cull == CULL_FRONT ? GL_FRONT : GL_BACK);
    }
}

// Writes to the sampler object of the stage, which stays bound to its unit, so the change reaches
// the next draw without a new bind. Stages outside 0 to 7 are ignored.
void GLDevice::SetSampler(int stage, const SamplerDesc& d) {
    if (stage < 0 || stage >= 8) return;
    GLuint s = samplers_[stage];
    // All four choices are mipmap filters. A texture with a single level still works with them,
    // because CreateTexture sets its top level to 0.
    GLenum minFilter = d.minLinear ? (d.mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                   : (d.mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, (GLint)minFilter);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, d.magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, d.clampU ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, d.clampV ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.minLod);
    glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.maxLod);
    glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.lodBias);
    if (maxAnisotropy_ > 0.0f) {
        float a = d.anisotropic ? (float)d.maxAnisotropy : 1.0f;
        if (a < 1.0f) a = 1.0f;
        // The request is held between 1, which means off, and the driver's limit: 16 asked of a
        // driver that allows 8 gives 8.
        if (a > maxAnisotropy_) a = maxAnisotropy_;
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, a);
    }
}

// Copies the data to the start of the slot's buffer; bytes may be less than the buffer holds, and
// the rest then keeps its contents.
void GLDevice::SetConstants(int slot, const void* data, uint32_t bytes) {
    if (slot < 0 || slot >= CONSTANTS_SLOT_COUNT) return;
    // The fog switch is read at byte 0 and the alpha-test switch at byte 16, so at least 20 bytes
    // are needed. Both zero selects the plain programs for the draws that follow; a shorter update
    // leaves the choice as it was.
    if (slot == CONSTANTS_PS_MATERIAL && bytes >= 20) {
        int32_t fog, alphaTest;
        memcpy(&fog, data, 4);
        memcpy(&alphaTest, (const uint8_t*)data + 16, 4);
        plainPixels_ = fog == 0 && alphaTest == 0;
    }
    glBindBuffer(GL_UNIFORM_BUFFER, ubos_[slot]);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, bytes, data);
}

// A dead handle or 0 unbinds the stage's texture. The active unit goes back to UPLOAD_UNIT at the
// end, or the next upload would replace this stage's binding.
void GLDevice::BindTexture(int stage, uint32_t handle) {
    if (stage < 0 || stage >= 8) return;
    Texture* t = Find(handle);
    glActiveTexture(GL_TEXTURE0 + (GLenum)stage);
    glBindTexture(GL_TEXTURE_2D, t ? t->id : 0);
    glActiveTexture(UPLOAD_UNIT);
}

// Adds a slot at the end and does not reuse those of destroyed buffers, so a vertex buffer's
// handle stays unique for the life of the device.
uint32_t GLDevice::CreateVertexBuffer(uint32_t bytes, bool dynamic) {
    Buffer b;
    b.size = bytes;
    glGenBuffers(1, &b.id);
    glBindBuffer(GL_ARRAY_BUFFER, b.id);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    GL_CHECK("glBufferData");
    buffers_.push_back(b);
    return (uint32_t)buffers_.size();
}

// Returns memory to write into, or null for a bad handle, an empty range or one past the end. The
// memory is for writing, not reading, and UnmapVertexBuffer must be called before the buffer is
// drawn from.
void* GLDevice::MapVertexBuffer(uint32_t handle, uint32_t offset, uint32_t bytes, bool discard) {
    GLuint id = BufferId(handle);
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF0 plus 32 bytes would wrap to
    // 16 and pass the check.
    if (!id || (uint64_t)offset + bytes > buffers_[handle - 1].size || bytes == 0) return nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    // Discard orphans the whole buffer; otherwise the range is fresh, so no wait is needed.
    GLbitfield access = GL_MAP_WRITE_BIT | (discard ? GL_MAP_INVALIDATE_BUFFER_BIT
                                                    : (GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT));
    return glMapBufferRange(GL_ARRAY_BUFFER, offset, bytes, access);
}

void GLDevice::UnmapVertexBuffer(uint32_t handle) {
    GLuint id = BufferId(handle);
    if (!id) return;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    glUnmapBuffer(GL_ARRAY_BUFFER);
}

void GLDevice::UpdateVertexBuffer(uint32_t handle, const void* data, uint32_t bytes) {
    GLuint id = BufferId(handle);
    if (!id) return;
    glBindBuffer(GL_ARRAY_BUFFER, id);
    // Replaces bytes from the start of the buffer and cannot make it larger: too many bytes raise
    // a GL error and change nothing.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, data);
}

void GLDevice::DestroyVertexBuffer(uint32_t handle) {
    GLuint id = BufferId(handle);
    if (!id) return;
    glDeleteBuffers(1, &id);
    buffers_[handle - 1] = Buffer{};
    // GL may hand the same name to a later buffer. Without this reset SetAttributes could take the
    // new buffer for the old one and leave the attributes unset.
    if (attribBuffer_ == id) attribBuffer_ = 0;
}

// Describes the vertex layout of a built-in set to GL, with base as the byte where the batch
// begins. It returns at once if buffer, set and base are those of the last call.
void GLDevice::SetAttributes(int set, GLuint buffer, uintptr_t base) {
    if (buffer == attribBuffer_ && set == attribSet_ && base == attribBase_) return;
    // glVertexAttribPointer records whichever buffer is bound at that moment, so the bind has to
    // come before the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    auto pointer = [base](GLuint attr, GLint n, GLenum type, bool normalised, GLsizei stride, uintptr_t offset) {
        glEnableVertexAttribArray(attr);
        glVertexAttribPointer(attr, n, type, normalised ? GL_TRUE : GL_FALSE, stride, (const void*)(base + offset));
    };
    switch (set) {
        case SHADER_SET_COLOUR:
            // Position takes bytes 0 to 11 and the four colour bytes 12 to 15, 16 in all. Colours
            // are normalised, so 255 reaches the shader as 1.0.
            pointer(ATTR_POSITION, 3, GL_FLOAT, false, 16, 0);
            pointer(ATTR_COLOUR, 4, GL_UNSIGNED_BYTE, true, 16, 12);
            glDisableVertexAttribArray(ATTR_TEXCOORD);
            glDisableVertexAttribArray(ATTR_NORMAL);
            break;
        case SHADER_SET_TEXTURED:
            // Texture coordinates come first here: 8 bytes, then 4 of colour, then 12 of position,
            // 24 in all.
            pointer(ATTR_TEXCOORD, 2, GL_FLOAT, false, 24, 0);
            pointer(ATTR_COLOUR, 4, GL_UNSIGNED_BYTE, true, 24, 8);
            pointer(ATTR_POSITION, 3, GL_FLOAT, false, 24, 12);
            glDisableVertexAttribArray(ATTR_NORMAL);
            break;
        default:
            // Both 3D sets share this layout: position 12, normal 12, colour 4 and texture
            // coordinates 8 bytes make 36.
            pointer(ATTR_POSITION, 3, GL_FLOAT, false, 36, 0);
            pointer(ATTR_NORMAL, 3, GL_FLOAT, false, 36, 12);
            pointer(ATTR_COLOUR, 4, GL_UNSIGNED_BYTE, true, 36, 24);
            pointer(ATTR_TEXCOORD, 2, GL_FLOAT, false, 36, 28);
            break;
    }
    attribBuffer_ = buffer;
    attribSet_ = set;
    attribBase_ = base;
}

void GLDevice::Draw(int topology, int shaderSet, uint32_t buffer, uint32_t byteOffset, uint32_t stride,
                    uint32_t vertexCount) {
    GLuint id = BufferId(buffer);
    // Sets run from 1 to 4, the filled entries of programs_. The stride is just tested for zero
    // here, as SetAttributes fixes the vertex size by set.
    if (!id || shaderSet < 1 || shaderSet > 4 || vertexCount == 0 || stride == 0) return;
    // The program is chosen at draw time and not when the set is named, because a SetConstants
    // call in between may have switched between the full and the plain one.
    if (SetProgram(shaderSet) != currentProgram_) {
        currentProgram_ = SetProgram(shaderSet);
        glUseProgram(currentProgram_);
    }
    // The attributes point at the batch itself and the draw starts at vertex 0. Drawing
    // from a later first vertex instead read the wrong vertices on Mesa once a context
    // had been made and destroyed before in the process.
    SetAttributes(shaderSet, id, byteOffset);
    NoteDepthWrites();
    glDrawArrays(TopologyOf(topology), 0, (GLsizei)vertexCount);
}
}  // namespace

// Builds a program from the game's own shaders and returns its handle, or 0. On failure
// failedStage tells where: 0 for the vertex shader, 1 for the pixel shader, 2 for the link. Both
// failedStage and log may be null.
uint32_t GLDevice::CreateProgram(const ProgramDesc& desc, int* failedStage, char* log, uint32_t logSize) {
    auto compile = [&](GLenum stage, const std::string& text, int which) -> GLuint {
        GLuint s = glCreateShader(stage);
        const char* p = text.c_str();
        glShaderSource(s, 1, &p, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (ok) return s;
        if (log && logSize) glGetShaderInfoLog(s, (GLsizei)logSize, nullptr, log);
        if (failedStage) *failedStage = which;
        glDeleteShader(s);
        return 0;
    };
    // The log is emptied first, so a caller reading it after success finds no stale text.
    if (log && logSize) log[0] = 0;
    GLuint v = compile(GL_VERTEX_SHADER, WrapUserVertex(desc.vertex), 0);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, desc.pixel ? desc.pixel : "", 1);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    for (int i = 0; i < desc.attributeCount; ++i)
        glBindAttribLocation(p, desc.attributes[i].index, desc.attributes[i].name);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (log && logSize) glGetProgramInfoLog(p, (GLsizei)logSize, nullptr, log);
        if (failedStage) *failedStage = 2;
        glDeleteProgram(p);
        return 0;
    }
    GLuint device = glGetUniformBlockIndex(p, "DeviceConstantBuffer");
    // WrapUserVertex added this block, so the device ties it to its own binding point, which lies
    // just past the constant slots.
    if (device != GL_INVALID_INDEX) glUniformBlockBinding(p, device, BINDING_DEVICE);
    for (int i = 0; i < desc.blockCount; ++i) {
        GLuint index = glGetUniformBlockIndex(p, desc.blocks[i].name);
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(p, index, desc.blocks[i].index);
    }
    glUseProgram(p);
    for (int i = 0; i < desc.samplerCount; ++i) {
        GLint location = glGetUniformLocation(p, desc.samplers[i].name);
        if (location >= 0) glUniform1i(location, (GLint)desc.samplers[i].index);
    }
    // The program was in use just to set its samplers. Putting back the one named by
    // currentProgram_ keeps that copy true for the next draw.
    glUseProgram(currentProgram_);
    GL_CHECK("glLinkProgram");
    userPrograms_.push_back(p);
    return (uint32_t)userPrograms_.size();
}

void GLDevice::DestroyProgram(uint32_t program) {
    if (program == 0 || program > userPrograms_.size() || !userPrograms_[program - 1]) return;
    GLuint id = userPrograms_[program - 1];
    // Clearing the copy matters because GL may reuse the name: a new program with the old number
    // would look as if it were already in use.
    if (currentProgram_ == id) {
        currentProgram_ = 0;
        glUseProgram(0);
    }
    glDeleteProgram(id);
    userPrograms_[program - 1] = 0;
}

uint32_t GLDevice::CreateConstantBuffer(uint32_t bytes) {
    GLuint id = 0;
    glGenBuffers(1, &id);
    glBindBuffer(GL_UNIFORM_BUFFER, id);
    // A size of 0 becomes 16 bytes, one vec4, so the buffer has storage. The contents start as
    // zeros.
    std::vector<uint8_t> zero(bytes ? bytes : 16, 0);
    glBufferData(GL_UNIFORM_BUFFER, (GLsizeiptr)zero.size(), zero.data(), GL_DYNAMIC_DRAW);
    GL_CHECK("glBufferData (constants)");
    constantBuffers_.push_back(id);
    return (uint32_t)constantBuffers_.size();
}

void GLDevice::UpdateConstantBuffer(uint32_t buffer, const void* data, uint32_t bytes) {
    if (buffer == 0 || buffer > constantBuffers_.size() || !constantBuffers_[buffer - 1]) return;
    glBindBuffer(GL_UNIFORM_BUFFER, constantBuffers_[buffer - 1]);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, bytes, data);
}

void GLDevice::BindConstantBuffer(uint32_t binding, uint32_t buffer) {
    if (buffer == 0 || buffer > constantBuffers_.size()) return;
    // A destroyed buffer's entry is 0, so binding its handle leaves the binding point empty.
    // Handle 0 and unknown ones change nothing.
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, constantBuffers_[buffer - 1]);
}

void GLDevice::DestroyConstantBuffer(uint32_t buffer) {
    if (buffer == 0 || buffer > constantBuffers_.size() || !constantBuffers_[buffer - 1]) return;
    glDeleteBuffers(1, &constantBuffers_[buffer - 1]);
    constantBuffers_[buffer - 1] = 0;
}

// Copies the elements, so the caller's array may go away afterwards. One bad element refuses the
// whole layout.
uint32_t GLDevice::CreateInputLayout(const InputElementDesc* elements, int count) {
    if (!elements || count <= 0) return 0;
    for (int i = 0; i < count; ++i)
        if (elements[i].components < 1 || elements[i].components > 4 || elements[i].location >= 16) return 0;
    layouts_.emplace_back(elements, elements + count);
    layoutLive_.push_back(true);
    return (uint32_t)layouts_.size();
}

void GLDevice::DestroyInputLayout(uint32_t layout) {
    if (layout == 0 || layout > layouts_.size()) return;
    // The entry is emptied but kept, so the handles of the other layouts still match their places.
    layouts_[layout - 1].clear();
    layoutLive_[layout - 1] = false;
}

// Looks up the game's program and leaves the remaining checks to DrawLayout: BufferId turns a bad
// buffer handle into 0, which is refused there.
void GLDevice::DrawProgram(int topology, uint32_t program, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                           uint32_t stride, uint32_t vertexCount) {
    if (program == 0 || program > userPrograms_.size() || !userPrograms_[program - 1]) return;
    DrawLayout(topology, userPrograms_[program - 1], layout, BufferId(buffer), byteOffset, stride, vertexCount);
}

// Draws with a built-in program, full or plain as SetProgram decides, but takes the vertex layout
// from the caller. The layout's locations must then be those of the Attribute enum.
void GLDevice::DrawSetWithLayout(int topology, int shaderSet, uint32_t layout, uint32_t buffer, uint32_t byteOffset,
                                 uint32_t stride, uint32_t vertexCount) {
    if (shaderSet < 1 || shaderSet > 4) return;
    DrawLayout(topology, SetProgram(shaderSet), layout, BufferId(buffer), byteOffset, stride, vertexCount);
}

// Sets the attributes up afresh for each call, without the cache that SetAttributes uses. Any zero
// or dead argument makes it return before GL state is touched.
void GLDevice::DrawLayout(int topology, GLuint p, uint32_t layout, GLuint id, uint32_t byteOffset, uint32_t stride,
                          uint32_t vertexCount) {
    if (!id || !p || layout == 0 || layout > layouts_.size() || !layoutLive_[layout - 1] || vertexCount == 0 ||
        stride == 0)
        return;
    if (p != currentProgram_) {
        currentProgram_ = p;
        glUseProgram(p);
    }
    glBindBuffer(GL_ARRAY_BUFFER, id);
    // All 16 go off first, so an array left on by an earlier draw cannot feed this one from
    // another buffer.
    for (GLuint a = 0; a < 16; ++a) glDisableVertexAttribArray(a);
    // An attribute the layout leaves out reads as (0, 0, 0, 1), except a colour, which is white.
    glVertexAttrib4f(ATTR_COLOUR, 1, 1, 1, 1);
    for (const InputElementDesc& e : layouts_[layout - 1]) {
        glEnableVertexAttribArray(e.location);
        // The batch's start is added to each element's offset, so the draw can begin at vertex 0
        // as in Draw: a batch at byte 480 with an element at 12 is read from byte 492.
        const void* at = (const void*)((uintptr_t)byteOffset + e.offset);
        switch (e.type) {
            case INPUT_UBYTE_NORM:
                glVertexAttribPointer(e.location, e.components, GL_UNSIGNED_BYTE, GL_TRUE, (GLsizei)stride, at);
                break;
            case INPUT_UBYTE:
                // Not normalised: a byte of 255 arrives as 255.0 here, and as 1.0 in the case
                // above. Shorts likewise keep their value as floats.
                glVertexAttribPointer(e.location, e.components, GL_UNSIGNED_BYTE, GL_FALSE, (GLsizei)stride, at);
                break;
            case INPUT_SHORT:
                glVertexAttribPointer(e.location, e.components, GL_SHORT, GL_FALSE, (GLsizei)stride, at);
                break;
            default: glVertexAttribPointer(e.location, e.components, GL_FLOAT, GL_FALSE, (GLsizei)stride, at); break;
        }
    }
    // The built-in programs set their attributes up again after this.
    attribBuffer_ = 0;
    attribSet_ = 0;
    NoteDepthWrites();
    glDrawArrays(TopologyOf(topology), 0, (GLsizei)vertexCount);
    for (const InputElementDesc& e : layouts_[layout - 1])
        if (e.location > ATTR_NORMAL) glDisableVertexAttribArray(e.location);
}

// Averages the samples of a multisampled target into its texture, so that it can be sampled or
// read. Other handles come straight back, which lets callers pass any texture. Depth is not
// copied.
uint32_t GLDevice::ResolveTexture(uint32_t handle) {
    Texture* t = Find(handle);
    if (!t || !t->msColour) return handle;
    GLint drawn = 0;
    // The target in use is remembered and bound again at the end, so a resolve can be made between
    // draws without a new SetRenderTargets.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    GLuint fbos[2];
    glGenFramebuffers(2, fbos);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->msColour);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id, 0);
    // The blit obeys the scissor and the colour mask: neither may cut the copy short.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A resolving blit needs source and destination rectangles of the same size, so the whole
    // picture is copied one to one.
    glBlitFramebuffer(0, 0, t->width, t->height, 0, 0, t->width, t->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_SCISSOR_TEST);
    uint32_t m = blend_.writeMask;
    glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)drawn);
    glDeleteFramebuffers(2, fbos);
    GL_CHECK("glBlitFramebuffer");
    return handle;
}

// Returns null without a window or when Start fails; the delete then releases whatever Start had
// made. On success the caller owns the device. The window is not owned by it and must outlive it,
// because the destructor makes the context current on that window.
GraphicsDevice* GLDevice_Create(void* window) {
    if (!window) return nullptr;
    GLDevice* device = new GLDevice((SDL_Window*)window);
    if (!device->Start()) {
        delete device;
        return nullptr;
    }
    return device;
}
