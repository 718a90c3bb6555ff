// The achievement cache reader over any bytes: it must stay inside the data, and what it reads must
// write back to bytes that read the same.
#include <cstdlib>

#include "library/platform_builtins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<AchievementEntry> entries = AchievementCache_Parse(data, size);
    std::vector<uint8_t> bytes = AchievementCache_Serialise(entries);
    if (bytes.size() > size) abort();   // the records read are a prefix of the input
    std::vector<AchievementEntry> again = AchievementCache_Parse(bytes.data(), bytes.size());
    if (again.size() != entries.size()) abort();
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i].kind != entries[i].kind || again[i].name != entries[i].name || again[i].value != entries[i].value)
            abort();
    return 0;
}
