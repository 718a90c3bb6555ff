// The SHDR reader and the blob tables over outside bytes: the input is a game data file whose SHDR
// chunk is read; every shader is then selected, looked up, written to and prepared for drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "graphics/shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The 1 MiB cap keeps the 32-bit size and the position sums below from overflowing; an input
    // of 8 to 15 bytes passes but is too short for a chunk header at offset 8.
    if (size < 8 || size > (1u << 20)) return 0;
    std::vector<uint8_t> file(data, data + size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    for (uint32_t pos = 8; pos + 8 <= g_GameDataSize;) {
        uint32_t length;
        memcpy(&length, &file[pos + 4], 4);
        // The loop condition guarantees pos + 8 fits, so this subtraction cannot wrap, whereas
        // adding an untrusted length to pos could.
        if (length > g_GameDataSize - pos - 8) break;
        if (!memcmp(&file[pos], "SHDR", 4)) {
            Shader_LoadChunk(&file[pos + 8], length);
            const double values[4] = {1.5, -2, 3e9, 0.25};
            float matrices[5 * 16] = {};
            // Both ends lie outside the valid ids, so -1 and the count itself are tried too.
            for (int id = -1; id <= Shader_Count(); ++id) {
                Shader_Set(id);
                (void)Shader_GetName(id);
                (void)Shader_GetError(id, nullptr);
                (void)Shader_GetSamplerIndex(id, "tz_BaseTexture");
                int known = Shader_GetUniform(id, "tz_Matrices");
                for (int handle = -1; handle < 40; ++handle) {
                    Shader_SetUniformF(handle, handle & 3, values);
                    Shader_SetUniformI(handle, (handle >> 2) & 3, values);
                    // The remainder keeps its sign: handle -1 passes -1, and handle 5 passes 5,
                    // which is all the array holds.
                    Shader_SetUniformMatrices(handle, handle % 6, matrices);
                }
                (void)known;
                uint32_t program, layout;
                for (int format : {16, 24, 36, 0x1000000}) Shader_PrepareDraw(format, &program, &layout);
            }
            Shader_OnMatricesChanged();
            NativeShader_ReleaseAll();
            NativeShader_RecreateAll();
            break;
        }
        pos += 8 + length;
    }
    Shader_FreeAll();
    // The vector dies on return, so the globals must not keep pointing into it.
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return 0;
}
