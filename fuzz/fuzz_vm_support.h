// What the interpreter's fuzz targets share: the runtime's tables with the math, string and
// data-structure builtins only, four variables a to d, one script, and quiet error reports.
#pragma once
#include <cstdint>

// Sets the runtime up once (builtins, variables, the script table over a tiny game data image).
void FuzzVm_Setup();
// Forgets what one input left behind (data structures, the globals' values).
void FuzzVm_Reset();
// The string table the fuzzed blocks may name.
constexpr uint32_t kFuzzStrings = 4;
