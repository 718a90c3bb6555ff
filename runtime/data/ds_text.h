// The text form of the structures: upper-case hexadecimal of a little-endian byte stream.
#pragma once
#include <cstdint>

#include "script/value.h"

class CStream;

enum DsReadMode : int32_t { DS_READ_CURRENT = 0, DS_READ_OLD = 1, DS_READ_LEGACY = 2 };

// Appends one encoded value (kind word, then its payload); nesting marks are not written.
void Ds_WriteValue(CStream* stream, const RValue* value);

// A checked cursor over the bytes of a text. Every count it is given is charged against what the
// text can describe (each value takes at least its 4-byte kind word), so a crafted count can
// neither make a huge allocation nor overflow a size; such a text is marked damaged.
class DsTextReader {
public:
    explicit DsTextReader(const char* text);
    ~DsTextReader();
    DsTextReader(const DsTextReader&) = delete;
    DsTextReader& operator=(const DsTextReader&) = delete;

    uint32_t Word();
    // Claims room for count values (times perItem); false, and damaged, when the text cannot hold them.
    bool Take(uint64_t count, uint64_t perItem = 1);
    // Frees the destination and reads one value into it.
    void ReadValue(RValue* destination, DsReadMode mode);
    bool Damaged() const { return m_damaged; }

private:
    void ReadString(RValue* destination);
    void ReadArray(RValue* destination, DsReadMode mode);

    CStream* m_stream;
    uint64_t m_budget;
    int32_t m_depth = 0;
    bool m_damaged = false;
};

// The report a reader gives for a damaged text (non-fatal; the structure is left as it was).
void Ds_ReportDamagedText();
