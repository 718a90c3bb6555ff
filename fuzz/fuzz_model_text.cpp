// The 3D model text reader over outside bytes: whatever is read is written back in both forms and
// read again, and the second reading must give the same commands in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/model3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<ModelCommand> first;
    ModelText_Parse((const char*)data, size, &first);
    for (bool fileForm : {true, false}) {
        std::string text = ModelText_Write(first, fileForm);
        std::vector<ModelCommand> again;
        ModelText_Parse(text.data(), text.size(), &again);
        if (again.size() != first.size()) abort();
        for (size_t i = 0; i < first.size(); ++i)
            if (again[i].type != first[i].type) abort();
    }
    return 0;
}
