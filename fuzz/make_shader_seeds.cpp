// Writes seed game data files with SHDR chunks for the shader fuzz target: the game's two shaders,
// one with a failed stage, and one with wide and narrow arrays. make_shader_seeds <corpus folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "data_writer.h"
#include "game_writer.h"
#include "seed_file.h"

namespace {
// Fills one shader description from the two GLSL texts here, varies copies of it, and writes
// complete game files rather than single chunks. Write reports a failure and lets the run go on to
// the next file.
const char* const kVertex =
    "#version 330 core\n"
    "layout(std140) uniform tz_MatrixBuffer { mat4 tz_Matrices[5]; };\n"
    "in vec3 in_Position;\nin vec4 in_Colour;\nin vec2 in_TextureCoord0;\nin vec3 in_Normal;\n"
    "out vec4 v_Colour;\nvoid main() { gl_Position = tz_Matrices[4] * vec4(in_Position, 1.0); v_Colour = in_Colour; }\n";
// Under std140 each array element takes a multiple of 16 bytes: pair starts at 64 with elements at
// 64, 80 and 96, so count lies at 112, and cells follows at 128 and 144.
const char* const kFragment =
    "#version 330 core\n"
    "layout(std140) uniform Params { vec2 size; float thick; vec3 oColor; float accuracy; float tol; vec4 uvs;\n"
    "  vec2 pair[3]; int count; ivec3 cells[2]; mat4 extra[2]; };\n"
    "uniform sampler2D tz_BaseTexture;\nuniform sampler2D sampler__other;\n"
    "in vec4 v_Colour;\nout vec4 out_Colour;\nvoid main() { out_Colour = v_Colour; }\n";

void Write(const std::string& path, const std::vector<datafile::ShaderDesc>& shaders) {
    datafile::GameDesc game;
    game.shaders = shaders;
    std::string error;
    if (!datafile::WriteFileAtomic(path, datafile::WriteGame(game), &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        // Set by hand because this path bypasses WriteSeedFile; without it main would return 0
        // after a failed write.
        g_SeedFileFailed = true;
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: make_shader_seeds <corpus folder>\n");
        return 1;
    }
    std::string dir = argv[1];
    datafile::ShaderDesc a;
    a.name = "sh_a";
    a.vertex = kVertex;
    a.fragment = kFragment;
    // Copied once the texts are set, so the failed shader still carries both sources.
    datafile::ShaderDesc failed = a;
    failed.name = "sh_failed";
    failed.failedStage = 1;
    failed.failure = "0:3(1): error: syntax error";
    // Starts from a again, not from failed, so no failure fields come along.
    datafile::ShaderDesc typeOne = a;
    typeOne.name = "sh_type1";
    typeOne.type = 1;
    Write(dir + "/shaders.win", {a, failed, typeOne});
    Write(dir + "/one.win", {a});
    return SeedFilesExitCode();
}
