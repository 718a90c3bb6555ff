// The text operations behind the string builtins, callable without values. Positions are 1-based and
// count characters, except the byte routines. Every returned text is a new memory-manager block
// (free it with MemoryManager_Free).
#pragma once
#include <cstddef>
#include <cstdint>

// Case mapping by Unicode's simple mappings, whatever the process locale.
char* String_Upper(const char* text);
char* String_Lower(const char* text);
// Bytes the mapped text takes (without the NUL), and the mapping written with its NUL into out,
// which holds that many bytes plus one.
size_t String_CaseLength(const char* text, bool upper);
void String_CaseMap(const char* text, bool upper, char* out);
// Up to count characters from position index (below 1 counts as 1).
char* String_Copy(const char* text, int32_t index, int32_t count);
// The character at max(index, 1), or the empty text past the end.
char* String_CharAt(const char* text, int32_t index);
// The code point at max(index, 1), or -1 past the end.
int32_t String_OrdAt(const char* text, int32_t index);
// The byte at byte position max(index, 1), limited to the last byte; 0 for the empty text.
int32_t String_ByteAt(const char* text, int32_t index);
// A copy with the byte at position index set; *inRange is false (and the copy unchanged) when the
// index lies outside 1 .. byte length.
char* String_SetByteAt(const char* text, int32_t index, int32_t byte, bool* inRange);
char* String_Delete(const char* text, int32_t index, int32_t count);
// text with substring inserted before position index, limited to 1 .. length + 1.
char* String_Insert(const char* substring, const char* text, int32_t index);
// The empty text for count 0 or less; null (after the memory manager's failure report) when the
// result could not be described in 32 bits.
char* String_Repeat(const char* text, int32_t count);
enum StringFilter { STRING_LETTERS = 1, STRING_DIGITS = 2 };
// Only the ASCII characters of the classes given (a mask of StringFilter).
char* String_Filter(const char* text, int classes);
// Occurrences, overlapping ones included; an empty substring counts every character.
int32_t String_Count(const char* substring, const char* text);
// 1-based position of the first occurrence, 0 when absent or when either text is empty.
int32_t String_Pos(const char* substring, const char* text);
// The number right-aligned in total (+ decimals + 1 when decimals > 0) characters with decimals
// digits after the point; at most 255 characters, as the game has always received.
char* String_Format(double value, int32_t total, int32_t decimals);
// Every "#" not directly after a backslash becomes carriage return and line feed.
char* String_HashToNewline(const char* text);
// The UTF-8 encoding of code; codes below 128 (negative ones too) give the byte code AND 0x7F.
char* String_Chr(int32_t code);
// The single byte code AND 0xFF (not UTF-8 encoded); 0 gives the empty text.
char* String_AnsiChar(int32_t code);
// The first code point, 0 for the empty text.
uint32_t String_Ord(const char* text);
