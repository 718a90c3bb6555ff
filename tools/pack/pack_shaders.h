// Shaders: data/shaders.json lists each shader's name and its GLSL vertex and fragment files.
#pragma once
#include <string>
#include <vector>

#include "shader_writer.h"

// A missing shaders.json means no shaders. Every shader's declarations are checked here, so a
// file the tables cannot describe stops the pack with its file and line.
bool Pack_ReadShaders(const std::string& dataDir, std::vector<datafile::ShaderDesc>* shaders, std::string* error);
