/*
 * Reads the language table into lists of string pointers and answers lookups by index.
 * Language_LoadChunk replaces the whole table, and the getters check their indexes against it. The
 * strings are not copied: they point into the image at g_GameData, which must be set before
 * loading and stay in place while the table is used.
 */
#include "core/language.h"

#include <vector>

#include "core/byte_reader.h"
#include "core/game_data.h"

namespace {
struct Language {
    const char* name;
    const char* region;
    std::vector<const char*> texts;
};
std::vector<const char*> g_entryNames;
std::vector<Language> g_languages;
int32_t g_current = -1;
}  // namespace

void Language_Free() {
    g_entryNames.clear();
    g_languages.clear();
    g_current = -1;
}

bool Language_LoadChunk(const uint8_t* data, uint32_t size, uint32_t body, uint32_t length) {
    // Dropping the old table first means a damaged or empty chunk leaves no languages and a
    // current index of -1.
    Language_Free();
    ByteReader r(data, body + length, body);
    r.U32();
    uint32_t languages = r.U32(), entries = r.U32();
    if (r.failed) return GameData_Fail("The game data file is damaged: the language table does not fit its chunk");
    // The counts are tested as signed, so 0x80000000 or more also ends here, as an empty table and
    // a successful load.
    if ((int32_t)languages < 1 || (int32_t)entries < 1) return true;   // no languages
    // Every record must fit before anything is allocated for it.
    if (!r.Has((uint64_t)entries * 4 + (uint64_t)languages * (8 + (uint64_t)entries * 4)))
        return GameData_Fail("The game data file is damaged: the language table does not fit its chunk");
    // For 2 languages and 3 entries, the size checked above is 12 + 2 * (8 + 12) = 52 bytes.
    g_entryNames.reserve(entries);
    // A null from an unusable offset is stored as well, so entry numbers stay in step with the
    // texts.
    for (uint32_t e = 0; e < entries; ++e) g_entryNames.push_back(GameData_String(r.U32()));
    g_languages.resize(languages);
    for (Language& l : g_languages) {
        l.name = GameData_String(r.U32());
        l.region = GameData_String(r.U32());
        l.texts.reserve(entries);
        for (uint32_t e = 0; e < entries; ++e) l.texts.push_back(GameData_String(r.U32()));
    }
    g_current = 0;
    return true;
}

int32_t Language_Count() { return (int32_t)g_languages.size(); }
int32_t Language_EntryCount() { return (int32_t)g_entryNames.size(); }
int32_t Language_Current() { return g_current; }

const char* Language_Name(int32_t language) {
    return (language >= 0 && (size_t)language < g_languages.size()) ? g_languages[(size_t)language].name : nullptr;
}
const char* Language_Region(int32_t language) {
    return (language >= 0 && (size_t)language < g_languages.size()) ? g_languages[(size_t)language].region : nullptr;
}
const char* Language_EntryName(int32_t entry) {
    return (entry >= 0 && (size_t)entry < g_entryNames.size()) ? g_entryNames[(size_t)entry] : nullptr;
}
const char* Language_Text(int32_t language, int32_t entry) {
    if (language < 0 || (size_t)language >= g_languages.size()) return nullptr;
    const Language& l = g_languages[(size_t)language];
    // Loading gives each language one text per entry name, so both lists accept the same entry
    // numbers.
    return (entry >= 0 && (size_t)entry < l.texts.size()) ? l.texts[(size_t)entry] : nullptr;
}
