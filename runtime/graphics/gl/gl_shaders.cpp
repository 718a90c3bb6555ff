/*
 * Builds the GLSL source texts as constant strings by pasting a shared preamble in front of a
 * short main. The vertex texts pass colour, texture coordinate and fog amount to the pixel texts
 * through v_Colour, v_Texcoord and v_Fog, so a name or type changed on one side must change on the
 * other. Matrices, material values and lights arrive in std140 uniform blocks, so the member order
 * here fixes the byte layout that the buffers must be filled with.
 */
#include "graphics/gl/gl_shaders.h"

// Every vertex shader ends the same way: y is flipped when drawing into a texture so
// that row 0 of every render target is its top row, and depth 0..1 is moved into
// OpenGL's -1..1 clip range.
#define VS_COMMON                                                                             \
    "#version 330 core\n"                                                                     \
    "layout(std140) uniform ModelViewProjectionConstantBuffer {\n"                            \
    "    mat4 worldmat; mat4 worldviewmat; mat4 worldviewprojmat; };\n"                       \
    "layout(std140) uniform MaterialConstantBuffer {\n"                                       \
    "    int lightingenable; int fogenable; float fogstart; float rcpfogrange; };\n"          \
    "layout(std140) uniform DeviceConstantBuffer { vec4 tz_ClipAdjust; };\n"                  \
    "out vec4 v_Colour;\n"                                                                    \
    "out vec2 v_Texcoord;\n"                                                                  \
    "out float v_Fog;\n"                                                                      \
    "vec4 FinishPosition(vec4 p) { p.y *= tz_ClipAdjust.x; p.z = p.z * 2.0 - p.w; return p; }\n" \
    "float FogOf(vec4 p) {\n"                                                                 \
    "    if (fogenable == 0) return 0.0;\n"                                                   \
    "    return clamp(((worldviewmat * p).z - fogstart) * rcpfogrange, 0.0, 1.0);\n"          \
    "}\n"

// FinishPosition runs after the projection: with w = 1, depth 0 becomes -1, 0.5 becomes 0 and 1
// stays 1. FogOf works on view-space z, so fogstart 100 and rcpfogrange 0.01 give 0.5 at z = 150.
// The zero v_Texcoord keeps the outputs the same as in the other vertex texts.
const char* const kGLVertexShaderColour =
    VS_COMMON
    "in vec3 in_Position;\n"
    "in vec4 in_Colour;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_Position, 1.0);\n"
    "    gl_Position = FinishPosition(worldviewprojmat * p);\n"
    "    v_Colour = in_Colour;\n"
    "    v_Texcoord = vec2(0.0);\n"
    "    v_Fog = FogOf(p);\n"
    "}\n";

// The inputs have no layout(location), so their order here does not fix the attribute locations.
// They have to be bound or looked up by name.
const char* const kGLVertexShaderTextured =
    VS_COMMON
    "in vec2 in_Texcoord;\n"
    "in vec4 in_Colour;\n"
    "in vec3 in_Position;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_Position, 1.0);\n"
    "    gl_Position = FinishPosition(worldviewprojmat * p);\n"
    "    v_Colour = in_Colour;\n"
    "    v_Texcoord = in_Texcoord;\n"
    "    v_Fog = FogOf(p);\n"
    "}\n";

// The lighting is compiled only where LIT is defined, and that define has to go after the #version
// line, which GLSL wants first. A light with a zero direction or a range of 0 adds nothing. A
// point light fades linearly: distance 50 in range 200 gives 0.75. A zero normal is not
// normalised, as that would divide by zero, and so receives ambient light only. The sum is clamped
// to 1 before it scales rgb, and alpha is left alone.
const char* const kGLVertexShader3D =
    VS_COMMON
    "struct Light { vec3 posdir; float range; vec4 diffusecol; };\n"
    "layout(std140) uniform LightingConstantBuffer {\n"
    "    vec4 ambientcol; Light m_dirlights[8]; Light m_pointlights[8]; };\n"
    "in vec3 in_Position;\n"
    "in vec3 in_Normal;\n"
    "in vec4 in_Colour;\n"
    "in vec2 in_Texcoord;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_Position, 1.0);\n"
    "    gl_Position = FinishPosition(worldviewprojmat * p);\n"
    "    vec4 colour = in_Colour;\n"
    "#ifdef LIT\n"
    "    if (lightingenable != 0) {\n"
    "        vec3 n = (worldmat * vec4(in_Normal, 0.0)).xyz;\n"
    "        n = dot(n, n) > 0.0 ? normalize(n) : n;\n"
    "        vec3 wp = (worldmat * p).xyz;\n"
    "        vec3 light = ambientcol.rgb;\n"
    "        for (int i = 0; i < 8; ++i) {\n"
    "            vec3 d = m_dirlights[i].posdir;\n"
    "            if (dot(d, d) > 0.0) light += max(dot(n, -normalize(d)), 0.0) * m_dirlights[i].diffusecol.rgb;\n"
    "            vec3 toLight = m_pointlights[i].posdir - wp;\n"
    "            float dist = length(toLight);\n"
    "            float range = m_pointlights[i].range;\n"
    "            if (dist > 0.0 && range > 0.0) {\n"
    "                float att = clamp(1.0 - dist / range, 0.0, 1.0);\n"
    "                light += max(dot(n, toLight / dist), 0.0) * att * m_pointlights[i].diffusecol.rgb;\n"
    "            }\n"
    "        }\n"
    "        colour.rgb *= clamp(light, 0.0, 1.0);\n"
    "    }\n"
    "#endif\n"
    "    v_Colour = colour;\n"
    "    v_Texcoord = in_Texcoord;\n"
    "    v_Fog = FogOf(p);\n"
    "}\n";

// The alpha test comes before the fog and drops a pixel whose alpha equals alpharef, not just
// those below it. Fog mixes rgb only, so alpha reaches the blending unchanged.
#define PS_COMMON                                                                        \
    "#version 330 core\n"                                                                \
    "layout(std140) uniform PixelMaterialConstantBuffer {\n"                             \
    "    int ps_fogenable; float ps_fogr; float ps_fogg; float ps_fogb;\n"               \
    "    int alphatestenable; float alpharef; };\n"                                      \
    "in vec4 v_Colour;\n"                                                                \
    "in vec2 v_Texcoord;\n"                                                              \
    "in float v_Fog;\n"                                                                  \
    "out vec4 out_Colour;\n"                                                             \
    "vec4 Finish(vec4 c) {\n"                                                            \
    "    if (alphatestenable != 0 && c.a <= alpharef) discard;\n"                        \
    "    if (ps_fogenable != 0) c.rgb = mix(c.rgb, vec3(ps_fogr, ps_fogg, ps_fogb), v_Fog);\n" \
    "    return c;\n"                                                                    \
    "}\n"

// The alpha test sees the product of texel and vertex colour: 0.5 times 0.5 is tested as 0.25.
const char* const kGLPixelShaderTextured =
    PS_COMMON
    "uniform sampler2D simpleTexture;\n"
    "void main() { out_Colour = Finish(texture(simpleTexture, v_Texcoord) * v_Colour); }\n";

const char* const kGLPixelShaderColour =
    PS_COMMON
    "void main() { out_Colour = Finish(v_Colour); }\n";

// The same two without fog and alpha test, for the draws that have neither (nearly all): a software
// driver shades their pixels with less work.
#define PS_PLAIN                                                                         \
    "#version 330 core\n"                                                                \
    "in vec4 v_Colour;\n"                                                                \
    "in vec2 v_Texcoord;\n"                                                              \
    "out vec4 out_Colour;\n"

// Gives the same colour as the full version only while ps_fogenable and alphatestenable are both
// 0. The v_Fog written by the vertex stage is simply not read, which GLSL allows.
const char* const kGLPixelShaderTexturedPlain =
    PS_PLAIN
    "uniform sampler2D simpleTexture;\n"
    "void main() { out_Colour = texture(simpleTexture, v_Texcoord) * v_Colour; }\n";

const char* const kGLPixelShaderColourPlain =
    PS_PLAIN
    "void main() { out_Colour = v_Colour; }\n";
