// The game data file loader over outside bytes, as the program runs it: the file is read, every
// chunk reader runs, the compiled code is linked and the resources prepared; then every texture
// page is made resident (PNG pages decoded, RAW pages checked) and the game is ended and shut down
// as at the end of a run. Each input is written as a file in a folder of the process's own
// (fuzz_folder.h), which goes however the process ends, one killed in the middle of an input
// among them.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/runner.h"
#include "fuzz_folder.h"
#include "graphics/device_texture.h"
#include "graphics/graphics_internal.h"
#include "graphics/texture.h"
#include "graphics/texture_chunks.h"
#include "script/code.h"

namespace {
// Script rows that do nothing, as many as the script tables of pack's files name, so that a packed
// file links.
constexpr int kRows = 2048;
RValue& Nothing(CInstance*, CInstance*, RValue& result, int, RValue**) { return result; }
std::vector<CodeScriptEntry> Rows() {
    static std::vector<std::string> names;
    std::vector<CodeScriptEntry> rows;
    for (int i = 0; i < kRows; ++i) names.push_back("tsl_fuzz_" + std::to_string(i));
    for (int i = 0; i < kRows; ++i) rows.push_back({names[(size_t)i].c_str(), Nothing, nullptr});
    return rows;
}
void Link(CompiledCodeTables* t) {
    static std::vector<CodeScriptEntry> rows = Rows();
    static CodeVariableEntry* noVariables[] = {nullptr};
    static CodeBuiltinEntry* noBuiltins[] = {nullptr};
    t->functionCount = (int32_t)rows.size();
    t->scripts = rows.data();
    t->variables = noVariables;
    t->builtins = noBuiltins;
    t->stackTraceTop = &StackTrace_Top;
}

std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Code_SetLinkFunction(Link);
    Runner_SetWindowless(true);
    g_path = FuzzFolder_Make("scrivlet-fuzz-data-file") + "/data.win";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (8u << 20)) return 0;
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    std::string error;
    if (Runner_BeginRun("scrivlet", {"-game", g_path, "-noerrors"}, &error)) {
        for (int i = 0; i < Texture_ChunkTextureCount(); ++i) {
            DeviceTexture* t = GR_Texture_GetHandle(Texture_IdOfChunkTexture(i));
            if (!t || !t->sourceData) continue;
            if (Texture_IsPNG(t->sourceData, (size_t)t->sourceSize)) {
                int w = 0, h = 0;
                free(Texture_DecodePNG(t->sourceData, (size_t)t->sourceSize, &w, &h));
            }
            GR_D3D_EnsureResident(t, false, 0);
        }
        Runner_EndRun();
    }
    remove(g_path.c_str());
    return 0;
}
