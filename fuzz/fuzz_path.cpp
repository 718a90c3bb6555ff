// The PATH reader over outside bytes: the input is the PATH chunk's body in a fixed game data file;
// every path that loads is then queried along its line, drawn, and edited and transformed as
// scripts do.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/game_data.h"
#include "core/path.h"
#include "fuzz_chunk_file.h"

bool GameData_Fail(const char*, ...) { return false; }

namespace {
void Exercise(const CPath* p) {
    static const float kPlaces[] = {-1, 0, 0.25f, 0.5f, 0.999f, 1, 2, NAN, INFINITY};
    float sum = 0;
    for (float t : kPlaces) {
        float x, y, s;
        p->GetPosition(t, &x, &y, &s);
        sum += x + y + s;
    }
    int count = p->DrawVertexCount();
    if (count > 0 && count <= 4096) {
        std::vector<PathDrawVertex> v((size_t)count);
        p->BuildDrawVertices(3, 4, false, 0, 0xffffffffu, v.data());
        sum += v.back().x;
    }
    // A copy edited the ways scripts edit paths; every change rebuilds the line.
    CPath copy;
    copy.Assign(p);
    copy.SetKind(copy.GetKind() == PATH_KIND_SMOOTH ? PATH_KIND_STRAIGHT : PATH_KIND_SMOOTH);
    copy.SetPrecision(PATH_PRECISION_MAX);
    copy.Reverse();
    copy.Rotate(33);
    copy.Scale(2, -1);
    copy.Mirror();
    copy.Flip();
    copy.InsertPoint(copy.GetCount() / 2, 1, 2, 3);
    copy.DeletePoint(0);
    sum += copy.GetLength() + copy.GetX(0.5f);
    (void)sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::vector<uint8_t> file = FuzzChunkFile("PATH", kFuzzPathBody, data, size);
    g_GameData = file.data();
    g_GameDataSize = (uint32_t)file.size();
    Path_Load(&file[kFuzzPathBody], (uint32_t)size);
    for (int i = 0; i < Path_Count(); ++i) {
        const CPath* p = Path_Data(i);
        if (Path_Find(Path_Name(i)) < 0 && p) __builtin_trap();   // a loaded path is found by its name
        if (p) Exercise(p);
    }
    Path_FreeAll();
    g_GameData = nullptr;
    g_GameDataSize = 0;
    return 0;
}
