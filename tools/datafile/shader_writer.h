// Shaders of a game description: the SHDR chunk. Each shader is a GLSL 330 vertex and fragment
// program pair; its blobs carry the program text as their code and tables built from the
// declarations: std140 uniform blocks (members of float, int, vecN, ivecN, mat4 and arrays of
// them), sampler2D uniforms and the vertex inputs in_Position, in_Colour, in_Normal and
// in_TextureCoordN. Anything else a table would need is refused with the file and line.
//
// Uniform kind codes in the blob tables: 1 float, 2 int, 5 float matrix.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

struct ShaderDesc {
    std::string name;
    int type = 2;                        // matrices are written as they come
    std::string vertex, fragment;        // GLSL 330 text
    std::string vertexFile = "vertex", fragmentFile = "fragment";   // for messages
    // A stage the compiler refused: that stage's text is the message and the other offset is 0.
    int failedStage = -1;                // -1 none, 0 vertex, 1 fragment
    std::string failure;
};

// One stage's tables as the blob stores them.
struct ShaderBlockInfo { std::string name; uint32_t slot = 0, size = 0; };
struct ShaderUniformInfo {
    std::string name;
    uint32_t block = 0, offset = 0, size = 0, kind = 0, columns = 0, rows = 0, elements = 0;
};
struct ShaderSamplerInfo { std::string name; uint32_t slot = 0; };
struct ShaderInputInfo { std::string variable, semantic; uint32_t index = 0; };
struct ShaderStageInfo {
    std::vector<ShaderBlockInfo> blocks;
    std::vector<ShaderUniformInfo> uniforms;
    std::vector<ShaderSamplerInfo> samplers;
    std::vector<ShaderInputInfo> inputs;
};

// Reads the declarations of both stages. Blocks are numbered per stage; a block both stages
// declare is listed with the vertex stage only (it is one block of the linked program). Samplers
// are numbered over the program, tz_BaseTexture first. False with "file:line: what" when a
// declaration cannot be tabled.
bool Shader_Reflect(const ShaderDesc& shader, ShaderStageInfo* vertex, ShaderStageInfo* fragment, std::string* error);

// The blob of one stage: a 52-byte header, the tables, the names and the code (NUL-ended).
std::vector<uint8_t> Shader_BuildBlob(const ShaderStageInfo& info, const std::string& code);

// SHDR. A shader whose declarations cannot be tabled is written as a failed vertex stage with
// the reason as its message.
void WriteShaders(DataFileWriter& w, const std::vector<ShaderDesc>& shaders);

}  // namespace datafile
