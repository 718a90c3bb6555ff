// The INI document: the text grammar as the game's files are written, lookups, changes and the
// text form. Reading and writing the disk is in ini_file_disk.cpp.
#include "data/ini_file.h"

#include <cstdlib>
#include <cstring>

#include "core/memory.h"

namespace {

char* CopyText(const char* text, size_t length) {
    char* copy = new char[length + 1];
    if (length) memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}
char* CopyText(const char* text) { return text ? CopyText(text, strlen(text)) : CopyText("", 0); }

void FreeKeys(IniKey* key) {
    while (key) {
        IniKey* next = key->next;
        delete[] key->name;
        delete[] key->value;
        delete key;
        key = next;
    }
}

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// A cursor over the text being parsed; it never reads past its end.
class IniParser {
public:
    IniParser(IniSection** sections, const char* text, size_t length) : sections_(sections), t_(text), n_(length) {}

    void Run() {
        if (n_ >= 3 && (unsigned char)t_[0] == 0xEF && (unsigned char)t_[1] == 0xBB && (unsigned char)t_[2] == 0xBF)
            p_ = 3;
        // Lines before the first section belong to none and are dropped.
        for (;;) {
            SkipBlanks();
            if (p_ >= n_ || t_[p_] == '[') break;
            while (p_ < n_ && !IsLineEnd(t_[p_])) ++p_;
        }
        while (Step()) {}
    }

private:
    // Skips blanks and comments ("#" or ";" to the end of the line); true when a line end was crossed.
    bool SkipBlanks() {
        bool crossed = false;
        while (p_ < n_) {
            char c = t_[p_];
            if (IsBlank(c)) {
                if (IsLineEnd(c)) crossed = true;
                ++p_;
            } else if (c == '#' || c == ';') {
                while (p_ < n_ && !IsLineEnd(t_[p_])) ++p_;
            } else {
                break;
            }
        }
        return crossed;
    }

    // One section header or one entry; false when the text is used up.
    bool Step() {
        SkipBlanks();
        if (p_ >= n_) return false;
        if (t_[p_] == '[') {
            size_t start = ++p_;
            while (p_ < n_ && t_[p_] != ']') ++p_;
            if (p_ >= n_) return false;   // a header without "]" ends the document
            section_ = AddSection(t_ + start, p_ - start);
            ++p_;
            return true;
        }
        // The key runs to the next "=", across line ends; without one the entries end.
        size_t start = p_;
        while (p_ < n_ && t_[p_] != '=') ++p_;
        if (p_ >= n_) return false;
        size_t keyEnd = p_;
        while (keyEnd > start && (IsBlank(t_[keyEnd - 1]) || t_[keyEnd - 1] == '#' || t_[keyEnd - 1] == ';')) --keyEnd;
        ++p_;
        // An empty unquoted value: the entry is dropped.
        if (SkipBlanks() || p_ >= n_) return true;
        char* value = ReadValue();
        AddKey(t_ + start, keyEnd - start, value);
        return true;
    }

    // A quoted value runs to the same quote (a doubled quote stands for one, so values holding
    // both kinds of quote survive a write and read), a line end or the end; the rest of the line
    // after the closing quote is skipped. An unquoted value runs to a line end or a comment, its
    // trailing blanks cut.
    char* ReadValue() {
        char q = t_[p_];
        if (q == '"' || q == '\'') {
            ++p_;
            char* value = new char[n_ - p_ + 1];
            size_t length = 0;
            bool closed = false;
            while (p_ < n_ && !IsLineEnd(t_[p_])) {
                if (t_[p_] == q) {
                    if (p_ + 1 < n_ && t_[p_ + 1] == q) {
                        value[length++] = q;
                        p_ += 2;
                        continue;
                    }
                    closed = true;
                    ++p_;
                    break;
                }
                value[length++] = t_[p_++];
            }
            value[length] = 0;
            if (closed)
                while (p_ < n_ && !IsLineEnd(t_[p_])) ++p_;
            return value;
        }
        size_t start = p_;
        while (p_ < n_ && !IsLineEnd(t_[p_]) && t_[p_] != '#' && t_[p_] != ';') ++p_;
        size_t end = p_;
        while (end > start && (t_[end - 1] == ' ' || t_[end - 1] == '\t')) --end;
        return CopyText(t_ + start, end - start);
    }

    IniSection* AddSection(const char* name, size_t length);
    void AddKey(const char* name, size_t length, char* value);

    IniSection** sections_;
    const char* t_;
    size_t n_;
    size_t p_ = 0;
    IniSection* section_ = nullptr;
};

// Parsed items go to the front of their lists; a repeated section or key is stored again.
IniSection* IniParser::AddSection(const char* name, size_t length) {
    IniSection* s = new IniSection{*sections_, nullptr, CopyText(name, length)};
    *sections_ = s;
    return s;
}

void IniParser::AddKey(const char* name, size_t length, char* value) {
    if (!section_) {
        delete[] value;
        return;
    }
    section_->keys = new IniKey{section_->keys, CopyText(name, length), value};
}

// How a value is written so that it reads back whole: in double quotes as the game's files have
// always had it; in single quotes when it holds a double quote (readable by any reader of the
// format); with doubled double quotes when it holds both kinds. Line ends cannot be held by any
// form and become blanks.
size_t QuotedValue(const char* value, char* out) {
    bool hasDouble = strchr(value, '"') != nullptr;
    bool hasSingle = strchr(value, '\'') != nullptr;
    char q = hasDouble && !hasSingle ? '\'' : '"';
    size_t n = 0;
    auto put = [&](char c) {
        if (out) out[n] = c;
        ++n;
    };
    put(q);
    for (const char* p = value; *p; ++p) {
        char c = *p;
        if (IsLineEnd(c)) c = ' ';
        if (c == q) put(q);
        put(c);
    }
    put(q);
    return n;
}

// The whole text in list order: "[name]" CR LF, then name="value" CR LF per key. With out null
// only the length is counted.
size_t BuildInto(const IniSection* sections, char* out) {
    size_t n = 0;
    auto put = [&](const char* text, size_t length) {
        if (out) memcpy(out + n, text, length);
        n += length;
    };
    for (const IniSection* s = sections; s; s = s->next) {
        put("[", 1);
        put(s->name, strlen(s->name));
        put("]\r\n", 3);
        for (const IniKey* k = s->keys; k; k = k->next) {
            put(k->name, strlen(k->name));
            put("=", 1);
            n += QuotedValue(k->value, out ? out + n : nullptr);
            put("\r\n", 2);
        }
    }
    return n;
}

}  // namespace

IniFile::IniFile() = default;

IniFile::~IniFile() {
    IniSection* s = m_Sections;
    while (s) {
        IniSection* next = s->next;
        FreeKeys(s->keys);
        delete[] s->name;
        delete s;
        s = next;
    }
    delete[] m_FileName;
}

void IniFile::ParseText(const char* text, size_t length) {
    if (!text) return;
    length = strnlen(text, length);
    IniParser parser(&m_Sections, text, length);
    parser.Run();
}

void IniFile::ParseText(const char* text) {
    if (text) ParseText(text, strlen(text));
}

IniSection* IniFile::FindSection(const char* section) const {
    if (!section) return nullptr;
    for (IniSection* s = m_Sections; s; s = s->next)
        if (strcmp(s->name, section) == 0) return s;
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const {
    IniSection* s = FindSection(section);
    if (!s || !key) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (strcmp(k->name, key) == 0) return k;
    return nullptr;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* def) const {
    IniKey* k = FindKey(section, key);
    return k ? k->value : def;
}

int32_t IniFile::ReadInt(const char* section, const char* key, int32_t def) const {
    IniKey* k = FindKey(section, key);
    if (!k) return def;
    // Leading digits only, saturated: a long digit run must not overflow.
    const char* p = k->value;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > (int64_t)INT32_MAX + 1) v = (int64_t)INT32_MAX + 1;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return (int32_t)v;
}

void IniFile::WriteString(const char* section, const char* key, const char* value) {
    m_Dirty = true;
    if (!section || !key) return;
    if (strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (strcmp(key, "INI_FILE_FLUSH") == 0 && value && strcmp(value, "NOW") == 0)
            MemoryManager_Free(WriteFile());
        return;
    }
    IniSection* s = FindSection(section);
    if (!s) {
        s = new IniSection{m_Sections, nullptr, CopyText(section)};
        m_Sections = s;
    }
    IniKey* k = nullptr;
    for (IniKey* i = s->keys; i; i = i->next)
        if (strcmp(i->name, key) == 0) {
            k = i;
            break;
        }
    if (!k) {
        k = new IniKey{s->keys, CopyText(key), nullptr};
        s->keys = k;
    }
    char* copy = CopyText(value);
    delete[] k->value;
    k->value = copy;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (!s || !key) return false;
    for (IniKey** link = &s->keys; *link; link = &(*link)->next) {
        IniKey* k = *link;
        if (strcmp(k->name, key) != 0) continue;
        *link = k->next;
        k->next = nullptr;
        FreeKeys(k);
        m_Dirty = true;
        return true;
    }
    return false;
}

bool IniFile::DeleteSection(const char* section) {
    if (!section) return false;
    for (IniSection** link = &m_Sections; *link; link = &(*link)->next) {
        IniSection* s = *link;
        if (strcmp(s->name, section) != 0) continue;
        *link = s->next;
        FreeKeys(s->keys);
        delete[] s->name;
        delete s;
        m_Dirty = true;
        return true;
    }
    return false;
}

char* IniFile::BuildText(size_t* length) const {
    size_t n = BuildInto(m_Sections, nullptr);
    char* text = (char*)MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false);
    BuildInto(m_Sections, text);
    text[n] = 0;
    if (length) *length = n;
    return text;
}

size_t IniFile::TextSize() const { return BuildInto(m_Sections, nullptr); }
