// Small text services shared by many builtins: base64, the "#" newline convention, lists of texts
// with prefix entries, and a few conversions.
#pragma once
#include <cstddef>
#include <cstdint>

struct RValue;

// Standard base64 with "=" padding and a terminating zero; out holds at least 4 * ceil(length / 3) + 1 bytes.
void Base64_Encode(const uint8_t* bytes, size_t length, char* out);
// Decodes up to the end, the first "=" or the first character outside the alphabet. With terminate at
// most size - 1 bytes are written and a zero follows; without it at most size. Returns the bytes written.
int Base64_Decode(const char* text, int size, uint8_t* out, bool terminate);
// The byte count decoding the text gives, judged from its length and its last group.
int Base64_DecodedSize(const char* text);

// Outside version-2 mode rewrites "#" as a newline in place ("\#" gives "#"); returns the UTF-8
// character count of the result.
int Text_ConvertHashNewlines(char* text);

struct StringList {
    StringList* next;
    char* text;
    bool prefix;
};
void StringList_Add(StringList** list, const char* text, bool prefix);
// True when a prefix entry begins the text.
bool StringList_MatchesPrefix(const StringList* list, const char* text);
// True when a prefix entry begins the text or a plain entry equals it.
bool StringList_Matches(const StringList* list, const char* text);
void StringList_Free(StringList** list);

// The low byte of each UTF-16 unit, in a new memory-manager block.
char* Text_WideToNarrow(const uint16_t* wide);
// A new memory-manager block with the variable's value, or null; names match regardless of case.
char* Platform_GetEnvironmentVariable(const char* name);
// Sets the value to the path, with "\" added when it ends in neither "/" nor "\".
void Value_SetDirectory(RValue* value, const char* path);
// The smallest power of two not below n (0 for 0).
uint32_t NextPowerOfTwo(uint32_t n);

// A growable text on the system heap.
struct TextBuilder {
    char* storage;
    int32_t capacity;
    int32_t length;
};
// Makes room for needed more bytes (text and its zero) by the 3/2 rule.
void TextBuilder_Grow(TextBuilder* builder, int32_t needed);
void TextBuilder_Append(TextBuilder* builder, const char* text);
void TextBuilder_Free(TextBuilder* builder);
