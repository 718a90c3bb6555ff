// Walking NUL-terminated UTF-8 texts character by character, and the growable text buffer.
// The lead byte alone decides a character's length (continuation bytes are not validated), but no
// routine ever moves a cursor past the terminating NUL: a sequence cut short by the end of the text
// is one character made of the bytes that are there.
#pragma once
#include <cstdint>

#include "script/value.h"

// The growable text {text, capacity, length}; the holder frees it with TextBuffer_Free.
using StringBuilder = TextBuffer;

// The code point at the cursor; the cursor moves past the character.
uint32_t UTF8_GetChar(const char** cursor);
// Writes the 1-4 byte encoding (above U+10FFFF from the low 21 bits) and moves the cursor; no NUL.
void UTF8_AddChar(char** cursor, uint32_t codePoint);
// Bytes UTF8_AddChar writes for the code point.
int UTF8_EncodedLength(uint32_t codePoint);
// Characters before the terminating NUL.
int32_t UTF8_Length(const char* text);
// Compares at most n characters: 0 when equal, else the difference of the first differing code
// points (a NUL counting as 0).
int32_t UTF8_strncmp(const char* a, const char* b, int32_t n);
// As UTF8_strncmp without a limit, ASCII letters compared without case.
int32_t UTF8_strcasecmp(const char* a, const char* b);
// The first character of text where substring matches; null when text is empty or nothing matches.
// An empty substring matches at the start.
const char* UTF8_StrStr(const char* text, const char* substring);
// 0-based character index of the first match; -1 when either is empty or nothing matches.
int32_t UTF8_StrPos(const char* substring, const char* text);
// The last character equal to c1 or c2, or null.
const char* UTF8_FindLastOf(const char* text, uint32_t c1, uint32_t c2);
// The byte where character index (0-based) starts, or the terminating NUL when the text is shorter.
const char* UTF8_Skip(const char* text, int32_t characters);

// Frees *out and sets it to a new block with at most count characters of text from character start.
void UTF8_Substring(char** out, const char* text, int32_t start, int32_t count);
// Deletes count characters from 1-based index in place (nothing when out of range).
void UTF8_DeleteChars(char* text, int32_t index, int32_t count);
// Replaces *text by a new block holding *text followed by tail (null counts as empty).
void String_Append(char** text, const char* tail);
// Sets *out to a new block: text with the first (or every, left to right) substring replaced.
void String_Replace(char** out, const char* text, const char* substring, const char* replacement, bool all);

// Room for n more bytes; returns the write position (text + length). The capacity grows by half.
char* StringBuilder_Reserve(StringBuilder* builder, int32_t n);
// Appends bytes and keeps the text NUL-terminated.
void StringBuilder_AppendBytes(StringBuilder* builder, const char* bytes, int32_t count);
