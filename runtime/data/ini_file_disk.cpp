// INI documents to and from the disk: names go through the save-area mapping, so a document is
// read from the save area first and then from the game's own files, and is only ever written to
// the save area.
#include <cstring>

#include "core/memory.h"
#include "data/ini_file.h"
#include "data/save_area.h"

namespace {
char* CopyName(const char* name) {
    size_t n = strlen(name);
    char* copy = new char[n + 1];
    memcpy(copy, name, n + 1);
    return copy;
}
}  // namespace

IniFile::IniFile(const char* fileName) {
    if (!fileName) return;
    m_FileName = CopyName(fileName);
    int32_t size = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(fileName)) bytes = LoadSave_ReadSaveFile(fileName, &size);
    else if (LoadSave_BundleFileExists(fileName)) bytes = LoadSave_ReadBundleFile(fileName, &size);
    if (!bytes) return;
    ParseText((const char*)bytes, (size_t)size);
    MemoryManager_Free(bytes);
}

IniFile* IniFile::Load(const char* path) {
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadFile(path, &size);
    if (!bytes) return nullptr;
    IniFile* file = new IniFile();
    file->m_FileName = CopyName(path);
    file->ParseText((const char*)bytes, (size_t)size);
    MemoryManager_Free(bytes);
    return file;
}

char* IniFile::WriteFile() {
    size_t length = 0;
    char* text = BuildText(&length);
    // The folders above the name are made under the mapped name by the writer, never relative to
    // the current directory (which would put them beside the game, or anywhere).
    // A write that fails leaves the old file whole (it is written beside it and renamed over it).
    if (m_Dirty && m_FileName) {
        if (LoadSave_WriteFile(m_FileName, text, (int64_t)length)) m_Dirty = false;
        else LoadSave_ReportFailedWrite();
    }
    return text;
}
