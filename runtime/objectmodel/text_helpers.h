// Text helpers of the script object model: the UTF-16 copy String objects keep, and the small
// append routines the builders of texts use.
#pragma once
#include <cstdint>

#include "script/value.h"

// Base of the objects the script runtime owns; an owning pointer value deletes it through its
// virtual destructor.
class COwnedObject : public OwnedPointer {
public:
    ~COwnedObject() override = default;
};

// The UTF-16 code units of a UTF-8 text, as the object model's string operations count positions.
class C_UTF16String : public COwnedObject {
public:
    // Decodes up to the terminating NUL; a sequence cut short by the NUL ends the text there.
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;

    // Position of needle at or after start (raw 16-bit units), or -1; an empty needle gives
    // min(start, length).
    int32_t IndexOf(const C_UTF16String& needle, int32_t start) const;

    uint16_t* units = nullptr;
    int32_t length = 0;
};

// The code point at *reader; the reader moves past it. A sequence cut short by the NUL gives 0 and
// leaves the reader on the NUL.
uint32_t UTF8_StepDecode(const char** reader);
// Appends a NUL-terminated text to a growable text buffer; null appends nothing.
void StringBuilder_Append(TextBuffer* buffer, const char* text);
// Append to the NUL-terminated text in a buffer the caller sized (no room is checked).
// AppendChar returns 2 (the character and its terminator), or 1 for NUL, which changes nothing.
int32_t TextBuffer_AppendChar(char* text, char character);
// Returns the text's length + 1.
int32_t TextBuffer_AppendText(char* text, const char* tail);
