// INI documents: sections of keys with text values, read from a text, looked up, changed and
// written back. Scripts use one current document at a time (the ini_ builtins); the runtime reads
// options.ini beside the game file through the same class.
//
// Lists keep the newest item first, as the game has always seen them: a lookup finds the newest
// match, and a written file lists sections and keys in the reverse of the order they were read or
// added. Names compare byte for byte (case-sensitive).
#pragma once
#include <cstddef>
#include <cstdint>

struct IniKey {
    IniKey* next;
    char* name;
    char* value;
};

struct IniSection {
    IniSection* next;
    IniKey* keys;
    char* name;
};

class IniFile {
public:
    // No name, no sections.
    IniFile();
    // Reads the game file name (the save area first, then the game's own files) and parses it; a
    // missing file gives an empty document that keeps the name, so closing it writes it.
    explicit IniFile(const char* fileName);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // A document read from a plain disk path (options.ini beside the game file), or null when
    // the file cannot be read.
    static IniFile* Load(const char* path);

    // Parses the text (up to its first NUL or length bytes) and adds what it holds.
    void ParseText(const char* text, size_t length);
    void ParseText(const char* text);

    IniSection* FindSection(const char* section) const;
    IniKey* FindKey(const char* section, const char* key) const;
    // The value text, or def when the key is missing.
    const char* ReadString(const char* section, const char* key, const char* def) const;
    // The leading decimal integer of the value (0 when there is none), or def.
    int32_t ReadInt(const char* section, const char* key, int32_t def) const;
    // Sets the value (null stores ""). The section "SYSTEM_COMMAND" is a command, never stored:
    // key "INI_FILE_FLUSH" with value "NOW" writes the file at once.
    void WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);

    // Builds the text and, when the document changed and has a name, writes it to the save area
    // (name.tmp renamed over the name). A new NUL-terminated block (MemoryManager_Free).
    char* WriteFile();
    // The text WriteFile builds, without writing (a new block, MemoryManager_Free), and its length.
    char* BuildText(size_t* length) const;
    size_t TextSize() const;

    const char* FileName() const { return m_FileName; }
    bool IsDirty() const { return m_Dirty; }
    IniSection* Sections() const { return m_Sections; }

private:
    char* m_FileName = nullptr;
    IniSection* m_Sections = nullptr;
    bool m_Dirty = false;
};

// The current document of the ini_ builtins (null when none is open).
IniFile* Ini_GetCurrent();
// Makes the document current; the one it replaces is closed first (written back when changed).
void Ini_SetCurrent(IniFile* document);
// Closes the current document (written back when changed); no document is current afterwards.
void Ini_CloseCurrent();
