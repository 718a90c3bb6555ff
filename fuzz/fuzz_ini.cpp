// Any text read as an INI document: reading never runs past the text, the written text reads back
// to the same document, and any value written under a key reads back whole (line ends excepted,
// which the format cannot hold and which become blanks).
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory.h"
#include "data/ini_file.h"

// Writing to the disk is not under test: the document's text is all that is built.
char* IniFile::WriteFile() { return BuildText(nullptr); }

namespace {

std::string Text(const IniFile& f) {
    size_t n = 0;
    char* t = f.BuildText(&n);
    if (n != f.TextSize() || strlen(t) != n) __builtin_trap();
    std::string s(t, n);
    MemoryManager_Free(t);
    return s;
}

std::string ReadBack(const std::string& text) {
    IniFile f;
    f.ParseText(text.c_str(), text.size());
    return Text(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    IniFile f;
    f.ParseText((const char*)data, size);

    // Lists are written newest first, so each read and write reverses them: the first and the
    // third text agree.
    std::string first = Text(f);
    std::string third = ReadBack(ReadBack(first));
    if (first != third) __builtin_trap();

    // The input as a value in a section of its own (a repeated section would be found in the other
    // copy after the order reverses).
    std::string value((const char*)data, strnlen((const char*)data, size));
    const std::string section = "fuzz section";
    const std::string key = "value";
    if (f.FindSection(section.c_str())) return 0;
    f.WriteString(section.c_str(), key.c_str(), value.c_str());
    if (std::string(f.ReadString(section.c_str(), key.c_str(), "")) != value) __builtin_trap();
    IniFile back;
    std::string written = Text(f);
    back.ParseText(written.c_str(), written.size());
    const char* got = back.ReadString(section.c_str(), key.c_str(), nullptr);
    std::string expected = value;
    for (char& c : expected)
        if (c == '\r' || c == '\n') c = ' ';
    if (!got || expected != got) __builtin_trap();

    f.ReadInt(section.c_str(), key.c_str(), 0);
    if (!f.DeleteKey(section.c_str(), key.c_str()) || !f.DeleteSection(section.c_str())) __builtin_trap();
    if (f.Sections() && !f.DeleteSection(f.Sections()->name)) __builtin_trap();
    return 0;
}
